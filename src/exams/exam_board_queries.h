#pragma once

#include <optional>
#include "base/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The SQL of the exam boards: the teacher's boards, the names they show, the registrations
// that count for each board and the students of one board.
namespace exams {

struct BoardLine;

// Which of the teacher's published boards are read.
enum class BoardWindow {
    SchoolYear,  // every board of `year`, by period, date, hour and course
    ComingDays,  // the boards from `today` to `today` + `days`, by date, hour and course
};

// The published horario_examen rows on which `document` sits (president, either member or
// substitute).
std::unique_ptr<sql::QueryResult> teacherBoards(sql::Connection& conn, const QString& document,
                                                BoardWindow window, int year, const QDate& today,
                                                int days);

// The statement of the ComingDays boards counted from the server's date when it runs, for a
// batch sent before the program has read that date (the login's check).
QString comingBoardsStatement(const QString& document, int days);

// School names by trimmed code (parametros.colegio), for the given school codes. This read and
// those below give nothing when the server refused them (the error routine has spoken).
[[nodiscard]] std::optional<QHash<QString, QString>> schoolNames(sql::Connection& conn,
                                                                 const QStringList& schools);
// Subject names by trimmed school code followed by the subject code, for the given schools.
[[nodiscard]] std::optional<QHash<QString, QString>> subjectNames(sql::Connection& conn,
                                                                  const QStringList& schools);

// What counts for one board: the registrations of its course year, division, shift and
// modality, subject and condition that are not annulled, and the course key of one of them.
struct BoardRegistrations {
    int count = 0;
    QString course;
};
// The registrations of each of the boards (by horario_examen.sql_rowid), in one statement
// whatever their number. Boards without registrations are missing from the result.
[[nodiscard]] std::optional<QHash<int, BoardRegistrations>> registrationsByBoard(
    sql::Connection& conn, const QList<int>& boardIds);

// The registered students of one board: code, name, permit number and condition, by name.
[[nodiscard]] std::optional<QList<QList<base::Value>>> boardStudents(sql::Connection& conn,
                                                                     const BoardLine& board);

}  // namespace exams
