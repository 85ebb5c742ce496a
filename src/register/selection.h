#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <vector>

// The teacher's work selector: the teacher's posts, the selectable lines of one level and the
// rows of the selector's list, as the selector hands them on to the grade grid, the absence and
// sanction register, the planning files and the learning contents.
//
// Hand-offs. REGISTRO takes a Handoffs whose slots the shell fills in; an empty slot leaves
// its control (or the Enter/double-click of its mode) disabled. Every slot is called after
// CLICK returned true, while the selector stays open underneath. `index` is always the 0-based
// position of the chosen entry in SelectionRows (the list row's `index`, cell 5), never the
// list row's own position.
//
//   grades(rows, index, grouping, posts, forcedForm)         mode 1  -> EDITORS
//       forcedForm is "" (the course's own grading form) or "O" (forced by button IEF, level M)
//   attendance(kind, rows, index, posts)                     mode 2  -> AUSESANCI
//       kind: 1 absences, 2 sanctions, 3 observations (always 1 at level M)
//   planning(listRows, rows, mode, listRow)                  modes 3 and 4 -> PLANIFICACIONES
//       may change `column4` of listRows[listRow] (and the entry's fileName); the selector
//       shows the list again afterwards. listRow is the 0-based position in the shown list.
//   learningContents(listRows, listRow)                      button 5004
//       reads level, school, courseKey and subjectKey of listRows[listRow]
//   notifications()                                          button 4007 -> NOTIFICA
//
// `register` is a C++ keyword: the namespace of this folder is `reg`.
namespace reg {

// ---- codes
enum class Mode { Grades = 1, Attendance = 2, Planning = 3, Programmes = 4 };
enum class Grouping { BySubject = 1, ByStudent = 2 };
enum class RegisterKind { Absences = 1, Sanctions = 2, Observations = 3 };

// ---- the course text: the 12-character display form of a course key (clave_curso):
// characters 1-2 of the key, "º", characters 3-4, a blank, character 5, a blank, characters
// 6-9. Positions in it: 1-2 grade, 3 "º", 4-5 division, 7 shift, 9-12 modality.
inline constexpr int kCourseTextWidth = 12;
QString courseText(QStringView courseKey);
QString gradeOfCourseText(QStringView text);     // positions 1-2
QString divisionOfCourseText(QStringView text);  // positions 4-5
QString shiftOfCourseText(QStringView text);     // position 7
QString modalityOfCourseText(QStringView text);  // positions 9-12

// ---- the teacher's posts
// One post; the field numbers are those the selector and its readers use.
struct TeacherAssignment {
    QString courseText;     // 1  course text of the post's course
    QString subjectKey;     // 2  subject key (4): decual + 3-character code
    QString subjectName;    // 3  materias.adicional at level I, else materias.nombre; "" if none
    QChar level;            // 4  level letter (position 10 of the course key)
    qint64 planningId = 0;  // 5  sql_rowid of this year's planificaciones row, or 0
    QString school;         // 6  school code
    QString fileName;       // 7  nom_archivo (mode 3) / nom_programa (others); 80 blanks if none
    QString field8;         // 8  empty
    QString field9;         // 9  empty
    QString field10;        // 10 empty
    QString courseSubject;  // 11 course key (12) followed by the subject key (4)

    QString courseKey() const { return courseSubject.left(12); }
};
using TeacherAssignmentList = std::vector<TeacherAssignment>;

// ---- the selectable lines of the current level
// Two layouts: by subject (always in modes 3 and 4) and by student.
struct SelectionRow {
    QString courseText;     // 1  by subject: post field 1; by student: course text of alumnos.clave
    QString name;           // 2  by subject: subject name with each "\r\n" (4 characters) made
                            //    one blank; by student: alumnos.nombre
    qint64 planningId = 0;  // 3  by subject: planificaciones row id (post field 5)
    QString document;       // 3  by student: alumnos.codigo (8)
    QString schoolShortName;  // 4  niveles.nomabrevia of the school and level (padded)
    QString fileName;  // 5  modes 3 and 4 by subject: stored file name (post field 7); else ""
                       //    (in modes 1 and 2 field 5 is the school code: see `school`)
    QString courseSubjectText;  // 6  by subject: course text + subject key; by student: ""
    QChar level;                // 7  level letter
    QString school;             // 8  school code (also field 5 in modes 1 and 2)
    QString courseKey;          // 9  characters 1-12: course key (alumnos.clave by student)
    QString subjectKey;         // 9  characters 13-16: subject key; "" by student
    bool levelFlag = false;     // 10 by subject: the level list's flag (true); by student: false

    bool byStudent() const { return !document.isEmpty(); }
};
using SelectionRows = std::vector<SelectionRow>;

// ---- one row of the selector's list; the list holds one per SelectionRows entry, sorted
// (stably) ascending by sortKey.
struct SelectionListRow {
    QString name;             // 1  entry field 2 (subject or student name)
    QString courseText;       // 2  entry field 1
    QString schoolShortName;  // 3  entry field 4 trimmed
    QString column4;          // 4  modes 1, 2: student document / planning row id; 3, 4: file
    int index = 0;            // 5  0-based position of the entry in SelectionRows
    QString sortKey;          // 6  cell 3 followed by the course text
    QChar level;              // 7  entry field 7
    QString school;           // 8  entry field 8
    QString courseKey;        // 9  characters 1-12 of entry field 9
    QString subjectKey;       // 10 characters 13-16 of entry field 9 ("" by student)
    bool levelFlag = false;   // 11 entry field 10
};
using SelectionList = std::vector<SelectionListRow>;

// ---- the level list: one element per level letter met among the posts, in order of first
// appearance.
struct LevelEntry {
    QChar letter;
    QString name;  // "NIVEL INICIAL", "NIVEL PRIMARIO", "NIVEL MEDIO", "NIVEL TERCIARIO"
    bool flag = true;
};
using LevelList = std::vector<LevelEntry>;

// A school and level whose notice is shown when the teacher opens grades.
struct SchoolLevel {
    QString school;
    QChar level;
    bool operator==(const SchoolLevel&) const = default;
};

// ---- rows read from the database (see selection_queries.h)
// A row of the teacher's assignments (cargosnd) or active posts (cargos), with the joined
// subject (empty texts when the subject is not in materias).
struct AssignmentRow {
    qint64 rowId = 0;
    QString school;
    QString courseKey;   // cargosnd.curso, or characters 8-19 of cargos.clave
    QString subjectKey;  // decual of the course's level + cargosnd.materia, or 1-4 of cargos.clave
    QString name;        // materias.nombre
    QString longName;    // materias.adicional
};
// This year's planificaciones row of the teacher.
struct PlanningRow {
    qint64 rowId = 0;
    QString school;  // colegio: a post takes only its own school's row
    QString courseKey;
    QString subjectKey;
    QString planningFile;   // nom_archivo
    QString programmeFile;  // nom_programa
};
// A course of the teacher at one level (by-student lists).
struct TeacherCourse {
    QString school;
    QString courseKey;
    bool operator==(const TeacherCourse&) const = default;
};
// A niveles row of one school and level.
struct SelectorLevelRow {
    QString school;
    QChar level;
    QString shortName;  // nomabrevia
    QString notice;     // mensaje
    QString order;      // orden: "F", "M" or "A"
};
// A student of one of the teacher's courses.
struct SelectorStudentRow {
    QString school;
    QString document;   // codigo (8)
    QString name;       // nombre
    QString courseKey;  // clave
    QString shortName;  // nomabrevia of the school and level
};
// A closing-date line: the school's short name and cierre_fin_1 to cierre_fin_4.
struct ClosingDatesLine {
    QString shortName;
    std::array<QDate, 4> closing;
};

// ---- the rules
// The posts, their levels and the school-and-level pairs, from query 1 (cargosnd), query 2
// (planificaciones of the year) and query 3 (active cargos), in their orders.
struct TeacherPosts {
    TeacherAssignmentList posts;
    LevelList levels;
    std::vector<SchoolLevel> noticePairs;
};
TeacherPosts buildPosts(Mode mode, const std::vector<AssignmentRow>& assignments,
                        const std::vector<PlanningRow>& planning,
                        const std::vector<AssignmentRow>& positions);
// The attendance register takes a level-M post only for physical education or at the three
// schools that keep attendance per subject; every other post of any mode is taken.
bool takesPost(Mode mode, QChar level, QStringView subjectName, QStringView school);

// The grouping a level starts with (at the dialog's start and after a change of level).
Grouping defaultGrouping(Mode mode, QChar level);
// The grouping radio works only in mode 1 at levels I, P and M.
bool groupingEnabled(Mode mode, QChar level);
// The IPE/IEF buttons and their label show only in mode 1 at level M.
bool gradingFormControlsShown(Mode mode, QChar level);
// The register-kind radio shows in mode 2 except at level M (where the kind is absences).
bool registerKindShown(Mode mode, QChar level);
// Whether the rows are laid out by student.
bool listsStudents(Mode mode, Grouping grouping);
// The caption of the first grouping item and of the list's first column by subject.
QString subjectCaption(QChar level);

// The notices of step 7: one per pair, in the pairs' order, when its niveles row has one.
struct SchoolNotice {
    QString title;
    QString text;
};
std::vector<SchoolNotice> schoolNotices(const std::vector<SchoolLevel>& pairs,
                                        const std::vector<SelectorLevelRow>& levels);

// The selectable lines by subject: the posts of the level whose school has a niveles row of
// the level, in the posts' order.
SelectionRows subjectRows(Mode mode, QChar level, const TeacherAssignmentList& posts,
                          const std::vector<SelectorLevelRow>& levels);
// The distinct courses (with their school) of the teacher's assignments and posts at a level,
// in order of first appearance, and their distinct schools.
std::vector<TeacherCourse> distinctCourses(const std::vector<TeacherCourse>& assignments,
                                           const std::vector<TeacherCourse>& positions);
QStringList schoolsOf(const std::vector<TeacherCourse>& courses);
// The selectable lines by student: the students grouped by school in the schools' order,
// each school's students in the order they were read.
SelectionRows studentRows(QChar level, const QStringList& schools,
                          const std::vector<SelectorStudentRow>& students);
// The list rows of the selection, sorted (stably) by school short name and course text.
SelectionList listRows(Mode mode, const SelectionRows& rows);
// Name search: the last entry whose name begins with the typed text in capitals (after
// trimming), or -1; -1 also for an empty text.
int findByName(const SelectionRows& rows, QStringView typed);
// The list row that holds the entry `index`, or -1.
int listRowOf(const SelectionList& list, int index);

// ---- the list's columns
enum class ColumnAlign { Left, Center };
struct ListLayout {
    std::array<QString, 4> headers;
    std::array<int, 4> widths{};
    ColumnAlign othersAlign = ColumnAlign::Center;  // columns 2-4; the first is always left
    bool fourthHidden = false;
    int rowHeight = 17;
};
// The columns at the dialog's start, for the first level.
ListLayout startLayout(Mode mode, QChar level, Grouping grouping);
// The columns after a rebuild from the dialog (a change of level or grouping).
void relayout(ListLayout& layout, Mode mode, QChar level, Grouping grouping);

// ---- closing dates
struct ClosingDatesColumn {
    QString header;
    int width = 80;
    ColumnAlign align = ColumnAlign::Center;
    bool hidden = false;
};
std::vector<ClosingDatesColumn> closingDatesColumns(QChar level);
// dd-mm-yyyy, blank for an empty date.
QString closingDateText(const QDate& date);

// ---- the hand-offs (see the top of this file)
struct Handoffs {
    std::function<void(const SelectionRows& rows, int index, Grouping grouping,
                       const TeacherAssignmentList& posts, const QString& forcedForm)>
        grades;
    std::function<void(RegisterKind kind, const SelectionRows& rows, int index,
                       const TeacherAssignmentList& posts)>
        attendance;
    std::function<void(SelectionList& listRows, SelectionRows& rows, Mode mode, int listRow)>
        planning;
    std::function<void(const SelectionList& listRows, int listRow)> learningContents;
    std::function<void()> notifications;
};

}  // namespace reg
