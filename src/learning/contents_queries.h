#pragma once

#include "db/rows.h"
#include "db/rows_as_read.h"
#include "learning/contents.h"

#include <QString>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// The reads and writes of the learning contents, the students' checklists and the notes on a
// student. Saves run in one transaction each and show nothing: the screen reports the result.
namespace learning {

// Where: the school (CODI_COLEGIO), the school year (C_LECTIVO) and the teacher writing.
struct LearningContext {
    QString school;
    int year = 0;
    QString teacher;
};

// How a save ended.
enum class SaveResult {
    Saved,
    Refused,  // a statement was refused: everything was rolled back
    Missing,  // the row addressed by id is gone (deleted meanwhile): everything was rolled back
    Changed,  // another user stored rows meanwhile that this save did not read: rolled back
};

// ---- the template
// The first parametros row of a school: its code and school year.
[[nodiscard]] db::FirstRow<LearningContext> readSchoolYear(sql::Connection& conn,
                                                           const QString& school);
struct NamedCode {
    QString code;
    QString name;
};
// niveles.nombre of the school and level; empty when none, nothing when refused.
[[nodiscard]] std::optional<QString> readLevelName(sql::Connection& conn, const QString& school,
                                                   QChar level);
// The current plans (c_plan with actual = 1) of the course's current cursos row, by codigo.
[[nodiscard]] db::Rows<NamedCode> readCoursePlans(sql::Connection& conn, const QString& school,
                                                  const QString& courseKey);
// The subject list of a plan (see subjectList): m_plan and a_plan codes by posicion, names under
// the naming letter; nothing when a read was refused.
[[nodiscard]] std::optional<SubjectList> readSubjectList(sql::Connection& conn,
                                                         const QString& school, const QString& plan,
                                                         const QString& subjectKey);
// The pairs of a plan, subject and stage by posicion (no placeholder); std::nullopt when refused.
std::optional<PairList> readPairs(sql::Connection& conn, const LearningContext& ctx,
                                  const QString& plan, const SubjectEntry& subject, int stage);
// Stores a new pair of plan, subject and stage with the texts of `pair`; its posicion follows
// the last one stored, read under lock inside the transaction, so that two teachers adding at
// once get positions of their own. On success `pair` takes its id and posicion.
SaveResult addPair(sql::Connection& conn, const LearningContext& ctx, int stage, Pair& pair);
// Changes the texts of `pair` (as the screen read it) that differ from those read, provided
// they are still stored as read: another user's change of them refuses the save (Changed).
SaveResult changePair(sql::Connection& conn, const Pair& pair, const QString& content,
                      const QString& learning);

// ---- the checklist of a student
struct ChecklistKey {
    QString plan;     // clave_plan
    QString subject;  // the 3-character code
    QString student;  // document
    int stage = 1;
};
// The stored checklist by posicion, its texts read through id_contenido (empty when the pair
// is gone); std::nullopt when refused.
std::optional<Checklist> readStoredChecklist(sql::Connection& conn, const LearningContext& ctx,
                                             const ChecklistKey& key);
// The template as a checklist without states; std::nullopt when refused.
std::optional<Checklist> readTemplateChecklist(sql::Connection& conn, const LearningContext& ctx,
                                               const ChecklistKey& key);
// The names the checklist's header shows.
struct ChecklistHeader {
    QString levelName;
    QString planName;
    QString studentName;
    QString subjectName;
};
// Nothing when a read was refused.
[[nodiscard]] std::optional<ChecklistHeader> readChecklistHeader(sql::Connection& conn,
                                                                 const LearningContext& ctx,
                                                                 const QString& student,
                                                                 const QString& plan,
                                                                 const QString& subjectKey);
// Saves the checklist. The saves of one student's checklists take turns on the student's row,
// so a second save waits for the first. With `replaced` (the stored rows as the screen read
// them, which the list replaces), the stored rows of the key are deleted and every row is
// inserted; without it, rows not stored yet are inserted (a first save) and the stored rows
// whose state this user changed are updated, and nothing else. The rows the save rewrites must
// be stored as the rows read them (their ids and states; none for a first save): another user's
// change, deletion or first save meanwhile refuses the save (Changed), and nothing is written.
// On success inserted rows take their ids and every row's state is the one stored.
SaveResult saveChecklist(sql::Connection& conn, const LearningContext& ctx, const ChecklistKey& key,
                         Checklist& list, const Checklist* replaced = nullptr);

// ---- notes on a student
struct StudentNotes {
    qint64 rowId = 0;  // alumnos.sql_rowid; 0 when the student was not found
    QString name;
    QString notes;
    // The student's rows as read, which the save compares under lock with what it rewrites.
    std::optional<db::RowsAsRead> asRead;
};
std::optional<StudentNotes> readStudentNotes(sql::Connection& conn, const QString& school,
                                             const QString& document);
// Writes the notes (an empty text as NULL) and the teacher into the student's row, when they
// differ from those read, provided the row's notes are still as read: another user's notes
// saved meanwhile refuse the save (Changed) and nothing is written. On success `student` takes
// the notes as the ones read.
SaveResult saveStudentNotes(sql::Connection& conn, StudentNotes& student, const QString& notes,
                            const QString& teacher);

}  // namespace learning
