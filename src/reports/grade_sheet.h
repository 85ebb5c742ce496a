#pragma once

#include "register/grid_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace print {
class Printer;
}

// The printed grade sheet of a grade grid: a title block, the column headings of the level and
// grading form, one fixed-width line per register row laid on a grid of character cells, and
// for secondary courses the counts of approved students, students due at the December and the
// February-March exams and students not yet graded, the signature line and the print date.
//
// The sheet is built as a page model of numbered text lines (buildGradeSheet, pure), then drawn
// (drawGradeSheet) and shown in the preview (IMPRCALI). A course longer than a page goes on on
// further pages with the title block and the headings repeated; the counts, the signatures and
// the date close the last page.
namespace reports {

// Lines per page: line n is printed n units of a 75th of the printable height from its top;
// the last line that fits whole is 74.
inline constexpr int kSheetLines = 75;
inline constexpr int kLastSheetLine = 74;

// The row classes that feed the counts of a secondary sheet.
enum class RowClass { None, Approved, December, March };

struct SheetCounts {
    int approved = 0;
    int december = 0;
    int march = 0;
    int notGraded = 0;
    bool operator==(const SheetCounts&) const = default;
};

// What the sheet reads besides the grid.
struct GradeSheetOptions {
    QDate today;        // FECHASIS as it stood before printing: gives the current period
    QString teacher;    // the teacher's name (mPROFE)
    QString printDate;  // dd-mm-yyyy, from the server
    QString printTime;  // hh:mm:ss, from the server
};

struct SheetLine {
    int line = 0;  // 1..74
    QString text;
    bool operator==(const SheetLine&) const = default;
};

struct SheetPage {
    QStringList title;  // the five lines of the title block (rows 1, 1.35, 1.7, 2.05, 2.4 cm)
    QList<SheetLine> lines;
};

struct GradeSheet {
    QChar level;
    bool landscape = false;
    int cellsPerLine = 92;   // the horizontal unit is the printable width / cellsPerLine
    double tablePoints = 8;  // "Courier New" size of the table lines
    QList<SheetPage> pages;
};

// The current period by the level's closing dates (cierre_fin_1..3; an empty one has passed).
int currentPeriod(const reg::Record& niveles, const QDate& today);
// The class of a level-M row under `form` (it only feeds the counts).
RowClass classifyRow(const reg::RegisterRow& row, const QString& form, bool noRounding,
                     base::Decimal passMark);
// The counts of a level-M sheet.
SheetCounts countRows(const reg::GridContext& grid, int period);

GradeSheet buildGradeSheet(const reg::GridContext& grid, const GradeSheetOptions& options);
// The page model as text: a header per page, the title block, then "NN|text" per line.
QString dumpGradeSheet(const GradeSheet& sheet);
void drawGradeSheet(print::Printer& prn, const GradeSheet& sheet);

// Button 118 of the grade grid: reads the server's clock, prints the sheet of what the grid
// shows and opens the (modal) preview.
void IMPRCALI(reg::GridContext& grid);

}  // namespace reports
