#pragma once

#include "db/rows_as_read.h"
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
    QStringList studentSubjects;  // codes of the student's grade rows of the year
    QList<StoredRow> stored;      // by posicion
    // The stored rows as read, which the saves compare under lock with what they rewrite.
    std::optional<db::RowsAsRead> storedAsRead;
    QList<PlanSubject> plan;         // m_plan by posicion, names under the report's letter
    QList<PlanSubject> alternative;  // a_plan by posicion
    QHash<QString, QString> names;   // materias of the school under the report's letter
};
std::optional<ReportSources> readReportSources(sql::Connection& conn, const ReportContext& ctx,
                                               const ReportStudent& student);

// The list as the report shows it: from the stored rows when there are any, else from the plan.
ReportList buildReport(const ReportSources& sources, QChar level);

// Saves the texts of list[current] that differ from those the list shows, in one transaction;
// `asRead` holds the stored rows as the list was read. A first save (rowId 0) stores every row
// of the list, only the current one with texts, after checking under a lock on the student that
// no other first save stored the report meanwhile (when one did, its rows are taken and the
// current row is updated instead, provided the texts this save writes are still empty there).
// A later save updates only the changed texts of the row, provided another user did not change
// them since they were read (nor deleted the row): otherwise it is refused with the "another
// user" message and writes nothing. On success the list rows take their ids, and the saved
// rows their stored texts, and `asRead` what the save left stored; on failure the transaction is
// rolled back, the failure shown and the list is left unchanged.
bool saveReportTexts(sql::Connection& conn, const ReportContext& ctx, const ReportStudent& student,
                     ReportList& list, int current, const std::array<QString, kTexts>& texts,
                     db::RowsAsRead& asRead);

}  // namespace learning
