#pragma once

#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The qualitative pedagogical report of a student: one row per subject the student takes (the
// language and arts areas as one row each) with a text per stage and a final valuation. The
// rules here build the list and decide the deadline; report_queries reads and writes it.
namespace learning {

inline constexpr int kTexts = 4;  // three stages and the final valuation

// One row of the report on the screen.
struct ReportRow {
    int position = 0;    // posicion
    QString key;         // materia: level letter ("L", "I" at kindergarten) + code, or "G1"/"G2"
    QString name;        // the subject's name (the area's name)
    QString secondLine;  // the areas' second name line
    std::array<QString, kTexts> texts;
    qint64 rowId = 0;  // sql_rowid; 0 while the report was never saved
    QString code;      // the 3-character subject code (empty for an area row)
};
using ReportList = QList<ReportRow>;

// The two areas reported as one row.
struct Area {
    QString key, name, secondLine;
};
const QList<Area>& areas();
const Area* area(const QString& key);

// The materias decual under which the report names and keys its subjects: kindergarten's own
// "I" at level I (as its grade rows are keyed), "L" elsewhere.
QChar subjectLetter(QChar level);

// A subject of the study plan (m_plan or a_plan) with its name from materias.
struct PlanSubject {
    QString code;  // 3 characters
    QString area;  // areacon
    QString name;
};

// A stored informe_pedagogico row.
struct StoredRow {
    int position = 0;
    QString key;
    std::array<QString, kTexts> texts;
    qint64 rowId = 0;
};

// The first report: the plan's subjects in order (the areas once, where their first subject
// stands), then the alternative subjects; numbered 1, 2, ... in that order, then reduced to the
// student's subjects and the two areas.
ReportList reportFromPlan(const QList<PlanSubject>& plan, const QList<PlanSubject>& alternative,
                          const QStringList& studentSubjects, QChar letter);
// A saved report: its stored rows whose subject the student still takes, and the areas; names
// by code from `names` (materias of the school under `letter`).
ReportList reportFromStored(const QList<StoredRow>& stored, const QHash<QString, QString>& names,
                            const QStringList& studentSubjects);

// The closing date that ends the report for a level and grading form; the null date when the
// report is never refused there. The level row's cierre_fin_1 and cierre_fin_2 are given.
QDate reportClosingDate(QChar level, const QString& form, const QDate& close1, const QDate& close2);
// True when the report is refused on `today`. An empty closing date refuses nothing: the
// school has not closed that period.
bool reportRefused(QChar level, const QString& form, const QDate& close1, const QDate& close2,
                   const QDate& today);

}  // namespace learning
