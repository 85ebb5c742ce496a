#pragma once

#include "register/grid_context.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace print {
class Printer;
}

// The blank class sheets of a grade grid: an attendance sheet with a column per school day
// (kind 1) or a grade sheet with the empty columns of the course's grading form (kind 2), for
// the course's active students who have a grade row of the subject, then four empty rows, and
// optionally the teacher's weekly timetable of the course and subject. A page holds 23 rows;
// the preview does not block the program.
namespace reports {

enum class SheetKind : int { Attendance = 1, Grades = 2 };

// An active student of the course (alumnos) and a grade row of the subject.
struct ClassStudent {
    QString code;
    QString name;
    QString sex;
};
struct SubjectGradeRow {
    QString code;
    QString areaOrModule;  // areaomodu at level M, else ""
};
// One hs_profe row.
struct TimetableRow {
    int day = 0;  // 1 Sunday .. 7 Saturday
    QString from, to;
};

// The rows of the sheet: the 30-character names in the school's list order, then four blank
// rows; and whether a level-M subject has area or module rows.
struct ClassSheetRows {
    QStringList names;
    bool areaOrModule = false;
};
ClassSheetRows classSheetRows(const QList<ClassStudent>& students,
                              const QList<SubjectGradeRow>& gradeRows, QChar orden, QChar level);

// The heading (the rule at 4 cm and the lines at 4.3, 4.6, 4.9 and 5.2 cm), the cells of a row
// after the name and the separator between rows ("" = derived from the row).
struct BlankLayout {
    QString rule;
    QStringList heading;
    QString cells;
    QString separator;
};
std::optional<BlankLayout> blankLayout(SheetKind kind, QChar level, const QString& form,
                                       int courseYear, bool areaOrModule, bool notareal);

// Everything the sheet prints.
struct ClassSheetInput {
    SheetKind kind = SheetKind::Attendance;
    QChar level;
    QString form;
    QString courseCode;  // 12
    QString subjectName;
    QString schoolName;  // niveles.nomabrevia
    QString address;     // niveles.direcole
    bool notareal = false;
    QString teacher;
    QString modalityName;
    ClassSheetRows rows;
    QList<TimetableRow> timetable;  // printed when not empty
};

// A text at (row, column) in centimetres; header texts in "Tahoma" 10 bold, the rest in
// "Courier New" 8.
struct PlacedText {
    double row = 0;
    double column = 1;
    QString text;
    bool header = false;
};
struct ClassSheetPage {
    QList<PlacedText> texts;
};
QList<ClassSheetPage> buildClassSheet(const ClassSheetInput& in);
QString dumpClassSheet(const QList<ClassSheetPage>& pages);
void drawClassSheet(print::Printer& prn, const QList<ClassSheetPage>& pages);

// The five Monday-to-Friday lists of timetable entries ("hh:mm-hh:mm " + 18 characters of the
// subject), 30 characters each.
std::array<QStringList, 5> timetableLists(const QList<TimetableRow>& rows,
                                          const QString& subjectName);

// Buttons 4004 (kind 1) and 4005 (kind 2) of the grade grid.
void PLANILLA(reg::GridContext& grid, int kind);

}  // namespace reports
