#pragma once

#include "db/rows.h"
#include "students/record_form.h"

#include <QString>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// The reads of the student record form.
namespace students {

// The reads below give nothing when the server refused them (the error routine has spoken).

// The level row (niveles) of a school and level letter.
[[nodiscard]] std::optional<LevelValues> recordLevel(sql::Connection& conn, const QString& school,
                                                     QChar level);

// A student's `alumnos` row of a school, by row id or by document; empty when there is none,
// nothing when the server refused the read (the error routine has spoken).
[[nodiscard]] std::optional<StudentRow> studentById(sql::Connection& conn, const QString& school,
                                                    qint64 rowId);
[[nodiscard]] std::optional<StudentRow> studentByDocument(sql::Connection& conn,
                                                          const QString& school,
                                                          const QString& document);
// Inside a save: the student's row locked until the transaction ends (nullopt when the
// server refused the read; an empty row when it is gone).
std::optional<StudentRow> lockStudentById(sql::Connection& conn, const QString& school,
                                          qint64 rowId);
// Inside a save, under the creators' lock: the school's student of the document (nullopt when
// the server refused the read, an empty row for none).
std::optional<StudentRow> lockedStudentByDocument(sql::Connection& conn, const QString& school,
                                                  const QString& document);
// The first `alumnos` row of any school with the document (ordered by sql_rowid); nothing when
// the read was refused.
[[nodiscard]] std::optional<StudentRow> studentAnywhere(sql::Connection& conn,
                                                        const QString& document);

// The characters the `alumnos` column holds (-1 when it is not text or cannot be read).
int studentColumnWidth(sql::Connection& conn, const QString& column);

// The selection lists of the form: document types, towns, occupations, blood groups, fee
// categories and collectors of the school.
[[nodiscard]] std::optional<SelectionLists> selectionLists(sql::Connection& conn,
                                                           const QString& school);

// The school's courses (cursos) whose key is `course`, ordered by key.
[[nodiscard]] db::Rows<SchoolCourse> schoolCourses(sql::Connection& conn, const QString& school,
                                                   const QString& course);

// The positions in the vaccine catalogue (ordered by identi) of the student's vaccines at a
// school; a vaccine missing from the catalogue is skipped.
[[nodiscard]] std::optional<QList<int>> studentVaccines(sql::Connection& conn,
                                                        const QString& school,
                                                        const QString& document);

// The student's scanned documents at a school; one blank row when there is none.
// One vaccine of the catalogue.
struct VaccineRow {
    QString code;  // identi
    QString description;
};
// The vaccine catalogue ordered by identi (positions in it are 1-based in the vaccine list).
[[nodiscard]] db::Rows<VaccineRow> vaccineCatalogue(sql::Connection& conn);

// The stored photo archive of a document (shared by every school); empty when none.
[[nodiscard]] std::optional<QByteArray> studentPhoto(sql::Connection& conn,
                                                     const QString& document);
[[nodiscard]] db::Rows<DocumentRow> studentDocuments(sql::Connection& conn, const QString& school,
                                                     const QString& document);

}  // namespace students

namespace students {

// The first `alumnos` row of a school's level (character 10 of clave) holding a file number:
// its document and name; an empty document when there is none, nothing when the read was
// refused.
struct FileNumberHolder {
    QString document;
    QString name;
};
[[nodiscard]] std::optional<FileNumberHolder> fileNumberHolder(sql::Connection& conn,
                                                               const QString& school, QChar level,
                                                               int fileNumber);

}  // namespace students
