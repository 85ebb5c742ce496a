#pragma once

#include "learning/report.h"

#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The reads and writes of the pedagogical report.
namespace learning {

// Who and where: the school (CODI_COLEGIO), the school year (C_LECTIVO), the teacher writing.
struct ReportContext {
    QString school;
    int year = 0;
    QString teacher;
};

// The student (first alumnos row of the school and document) and the student's course.
struct ReportStudent {
    QString document;
    QString name;
    QString courseKey;  // clave
    QString plan;
    QString form;  // forma_calificacion of the course
    // The level letter of the student's course (character 10 of clave).
    QChar level() const;
};
// std::nullopt when a statement is refused; a student with an empty document when not found.
std::optional<ReportStudent> readReportStudent(sql::Connection& conn, const ReportContext& ctx,
                                               const QString& document);

// Everything the list is built from.
struct ReportSources {
    QStringList studentSubjects;     // codes of the student's grade rows of the year
    QList<StoredRow> stored;         // by posicion
    QList<PlanSubject> plan;         // m_plan by posicion, names under the report's letter
    QList<PlanSubject> alternative;  // a_plan by posicion
    QHash<QString, QString> names;   // materias of the school under the report's letter
};
std::optional<ReportSources> readReportSources(sql::Connection& conn, const ReportContext& ctx,
                                               const ReportStudent& student);

// The list as the report shows it: from the stored rows when there are any, else from the plan.
ReportList buildReport(const ReportSources& sources, QChar level);

// Saves the texts of list[current] in one transaction. A first save (rowId 0) stores every row
// of the list, only the current one with texts, after checking under a lock on the student that
// no other first save stored the report meanwhile (when one did, its rows are taken and the
// current row is updated instead). A later save updates the row; a row that is gone is a
// failure. On success the list rows take their ids and the current row the texts; on failure
// the transaction is rolled back, the save-failed notice shown and the list is left unchanged.
bool saveReportTexts(sql::Connection& conn, const ReportContext& ctx, const ReportStudent& student,
                     ReportList& list, int current, const std::array<QString, kTexts>& texts);

}  // namespace learning
