#pragma once

#include "base/decimal.h"
#include "learning/report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QTime>
#include <array>

namespace print {
class Printer;
}

// The printed pedagogical report of one student: the stage report (layout A, A4 portrait), the
// complete booklet (layout B, Legal portrait) and, for one school's secondary students, the
// report card with marks and absences (layout C, A4 landscape). The drawing works on the data
// below only; report_print_queries reads it and runs the printout.
namespace learning {

enum class PrintKind : int { Stage = 1, Booklet = 2 };
enum class PrintLayout { A, B, C };

// A report row as printed: its key, names and the four texts.
struct PrintRow {
    QString key;  // materia
    QString name;
    QString secondLine;
    std::array<QString, kTexts> texts;
};

// A grade row of the report card: subject and marks as stored (marks times ten).
struct CardSubject {
    QString code;  // 3 characters
    QString name;
    std::array<base::Decimal, 4> marks{};
    base::Decimal final;
};

struct CardAbsence {
    QDate date;
    QString subject;  // 3 characters (motivo, characters 2 to 4)
    bool justified = false;
    base::Decimal amount;
};

// Absence sums of one subject per bimester ([0] to [3]).
struct CardAbsenceSums {
    std::array<base::Decimal, 4> justified{};
    std::array<base::Decimal, 4> unjustified{};
};

struct PrintStudent {
    QString docType, sex, code, mainCode, firstNames, surnames, courseKey;
};

struct PrintedReport {
    QString school;  // 4-digit code
    int year = 0;
    QChar level;  // niveles.codigo
    PrintKind kind = PrintKind::Stage;
    bool privateSchool = false;
    bool technical = false;  // level M: the school's inspection is technical
    QString modality;        // modali.nombre (used at one school)
    QString schoolName, schoolAddress, director;
    std::array<QDate, 4> bimesterEnds;  // niveles.fin_1 .. fin_4
    PrintStudent student;
    QList<PrintRow> rows;         // the rows of the kind, in order
    QStringList studentSubjects;  // the keys (materia) of the student's grade rows
    QList<CardSubject> cardSubjects;
    QList<CardAbsence> absences;
    QImage logo, levelPicture, signature;  // null when missing or not decodable
    QDate printedOn;
    QTime printedAt;
};

// The layout of a report: C only for level-M students of the report-card school; B for the
// complete booklet; A otherwise.
PrintLayout printLayout(const PrintedReport& r);
bool isReportCardSchool(const QString& school);

// The rows layouts A and B print: subjects the student takes and the two areas.
QList<PrintRow> printableRows(const QList<PrintRow>& rows, const QStringList& studentSubjects);

// "DNI - 12.345.678" (the main document when there is one).
QString printedDocument(const PrintStudent& s);
// " 3B T..." gives "3 'B'- TARDE" (and " - " + modality when given).
QString printedCourse(const QString& courseKey, const QString& modality);

// The text of a booklet row: the stage parts and the final valuation.
QString bookletText(const PrintRow& row, const QString& school);
// The observations of the report card.
QString cardObservations(const QList<PrintRow>& rows);

// Absence sums per subject code; bimester by the end dates; later dates are not counted.
QHash<QString, CardAbsenceSums> cardAbsenceSums(const QList<CardSubject>& subjects,
                                                const QList<CardAbsence>& absences,
                                                const std::array<QDate, 4>& ends);
QString cardMarkText(base::Decimal stored);   // 75 gives "7.5", "-.-" when not above 0
QString cardFinalText(base::Decimal stored);  // 75 gives "7.50", 100 "  10", "--.-" for 0
QString cardAbsenceText(base::Decimal n);     // " 2.00", "--.--" when not above 0

// The page footer: a thin line, the school's name and the printing line.
struct FooterPlace {
    double centre = 10.5, row = 28.3, lineEnd = 18.3;  // lineEnd: the line's end minus 1.4
};
void PIE_PAGINA(print::Printer& prn, const FooterPlace& place, int page, int form,
                const QString& schoolName, const QDate& date, const QTime& time);

// Draws the student's page(s) in the report's layout on `prn`.
void drawReport(print::Printer& prn, const PrintedReport& r);

}  // namespace learning
