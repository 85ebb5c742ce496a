#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace gui {
class Browse;
}
namespace sql {
class QueryResult;
}

namespace exams {

// One line of the board dialog: a board on which the teacher sits.
struct BoardLine {
    QString period;      // "MM/YYYY"
    QString schoolName;  // parametros.colegio
    QDate date;
    QString time;
    QString subject;  // the subject's name; empty when the catalogue has none
    QString course;   // "1º 'A' M 0001"
    QString condition;
    QString role;        // "PRESIDENTE", "1º VOCAL", "2º VOCAL" or "SUPLENTE"
    int registered = 0;  // students registered for the board
    // Hidden: the board's school, period, subject, its course key (12) and the course key of
    // one of its registrations (18).
    QString school;
    int periodNumber = 0;
    QString subjectKey;
    QString boardCourse;
    QString registrationCourse;
    int boardId = 0;  // horario_examen.sql_rowid
};

// The school year whose boards the toolbar lists: the one a screen has set, else the year of
// the server's date (before any screen has chosen a school).
int boardYear(const std::optional<int>& schoolYear, const QDate& today);

// The exam boards on which the logged-in teacher sits. true: every published board of the
// school year (toolbar "H.Exámenes" and its menu item); false: the boards of the next 45 days,
// offered with a question (after login).
void CONSUHORARIOEXA(bool fromToolbar);

// The after-login part of CONSUHORARIOEXA(false) over boards read with another statement (the
// login's check): the read of comingBoardsStatement, offered with the question when there are
// any. The statement reads the boards of the next 45 days from the server's date.
QString comingBoardsStatement(const QString& document);
void offerComingBoards(std::unique_ptr<sql::QueryResult> boards);

// The board dialog over the rows of a horario_examen query.
void C_ACTAS_EXAMENES(sql::QueryResult& boards);

// The students registered for the board of the browse's current line.
void MUESTRALUMNOS(const std::vector<BoardLine>& lines, gui::Browse& browse);

}  // namespace exams
