#pragma once

#include "base/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The rules of the exam records: which school-levels a teacher may grade in and with which
// exam turns, which records are listed, the texts of the lines, the marks of the students and
// the check before a record is saved. Pure functions of the rows the queries read.
namespace exams {

using base::Decimal;

// A teaching post of the teacher at level M or T: school, course key (12), subject code (3).
struct TeachingPost {
    QString school;
    QString course;
    QString subject;
};

// The teacher's posts: the assignments (cargosnd) in their order, then each active post
// (cargos) that is not among them yet.
std::vector<TeachingPost> mergeTeachingPosts(const std::vector<TeachingPost>& assignments,
                                             const std::vector<TeachingPost>& positions);
// The schools of the posts, in order of first appearance.
std::vector<QString> postSchools(const std::vector<TeachingPost>& posts);

// A school's parametros row as the exam records read it.
struct SchoolRow {
    QString code;
    QString name;
    bool secondary = false;  // med
    bool tertiary = false;   // ter
    int year = 0;            // c_lectivo
    bool examsClosed = false;
    bool yearClosed = false;
};

// One entry of the school-level list.
struct SchoolLevel {
    QString name;  // "ESCUELA ...-(Nivel Medio)"
    QString school;
    QChar level;  // M or T
    int year = 0;
    bool examsClosed = false;  // cierre_examenes
    bool yearClosed = false;   // cierre_clectivo
};

// The school-levels of the schools' rows (given in order of the school's name): the secondary
// level of a school with med, then its tertiary level with ter.
std::vector<SchoolLevel> schoolLevels(const std::vector<SchoolRow>& schools);

// True when `today` is after day `day` of `year`, or in a later year.
bool pastDayOfYear(const QDate& today, int year, int day);
// A school-level is open for grading when its school year is closed, or when `today` is past
// the 100th day of `year` (the school year the screen works in).
bool isOpenForGrading(const SchoolLevel& level, int year, const QDate& today);
// The school year whose exam turns are offered: `year`, or the year before while the school
// year has just begun and the exams are not closed.
int examTurnYear(const SchoolLevel& level, int year, const QDate& today);
// The school year of the records listed: the school-level's, or the one before in the first
// half of a new year while the exams are not closed.
int recordsYear(const SchoolLevel& level, const QDate& today);

// An exam turn of a school-level (turnexa).
struct ExamTurn {
    QString name;
    int turn = 0;
    int year = 0;  // c_lectivo: the year of the period number
    QDate from;
    QDate to;
};
// The period number of the turn's records and registrations: turn as two digits, year as four.
int periodNumber(const ExamTurn& turn);
// The last exam turn whose days contain `today`; -1 when none.
int currentExamTurn(const std::vector<ExamTurn>& turns, const QDate& today);
// A student's exam date must lie within the exam turn's days (a day the turn leaves empty
// bounds nothing); the empty date (not examined) is always accepted.
bool inExamPeriod(const QDate& date, const ExamTurn& turn);
// A typed exam date is read or the field was left blank: a date that was typed and cannot be
// read ("17-12-202", "31-04-2026") is never taken as "not examined".
bool examDateReadable(const QDate& date, bool fieldBlank);

// A record (actas) as the records query reads it.
struct RecordRow {
    int number = 0;  // nroacta
    QString subjectName;
    QString course;   // clave_plan_curso (18)
    QString subject;  // clave_materia (4)
    QString condition;
    int period = 0;  // turnoexa
    QDate date;      // fecreg
    QString book;
    int folio = 0;
    bool printed = false;
    bool processed = false;
    int rowId = 0;
    QString planName;  // c_plan.plan
};

// Course text: course year, "º ", division, shift, "-", modality.
QString recordCourseText(const QString& course);
// "Impresa"/"No Impresa" "/" "Procesada"/"No Procesada".
QString recordStateText(bool printed, bool processed);
// "Por Cursos", "Por Divisiones y por Turnos" or "Por Cursos y por Divisiones".
QString recordGroupingText(const QString& course);
// Characters 7-10 of the record's course: "----" when the record spans modalities.
QString recordModality(const QString& course);
bool spansModalities(const QString& course);
QChar recordLevel(const QString& course);
QString recordPlan(const QString& course);        // characters 1-15
QString recordCourseYear(const QString& course);  // characters 5-6

// Whether one of the posts teaches the record's subject in the record's course.
bool recordMatchesPosts(const RecordRow& record, const QString& school,
                        const std::vector<TeachingPost>& posts);

enum class RecordFilter { All = 1, Processed = 2, Unprocessed = 3 };

// A line of the records browse.
struct RecordLine {
    RecordRow record;
    QString courseText;
    QString stateText;
    QString groupingText;
    bool empty() const { return record.number == 0; }
};

// The lines of the records listed for a school, an exam turn's period number (0 for no exam
// turn chosen) and a filter; one empty line when none qualifies.
std::vector<RecordLine> recordLines(const std::vector<RecordRow>& rows, const QString& school,
                                    const std::vector<TeachingPost>& posts, int period,
                                    RecordFilter filter);

// A student's registration in a record, as the grading dialog shows it.
struct GradingLine {
    int permit = 0;  // nropermiso
    QString name;
    QString markText;  // " 7.50", "Ausente" or "--.--"
    QString student;   // codigo
    QDate date;        // fecharindi
    int rowId = 0;
    bool changed = false;
    // The mark and exam date the row held when it was read: the save refuses when another
    // user changed them since.
    Decimal loadedMark;
    QDate loadedDate;
};

inline const QString kAbsentText = QStringLiteral("Ausente");
inline const QString kUngradedText = QStringLiteral("--.--");

// The mark text of a loaded registration: the mark when above 0, "Ausente" when 0 with an
// exam date, else "--.--".
QString loadedMarkText(Decimal mark, const QDate& date);
// The mark text after the student's mark is entered: the mark in 5 characters with 2
// decimals when above 0, "--.--" without an exam date, else "Ausente".
QString enteredMarkText(Decimal mark, const QDate& date);
// The mark a line writes: the value of its mark text ("Ausente" and "--.--" give 0).
Decimal markOf(const QString& markText);
// A mark can be entered from 0 to 10.
bool isValidMark(Decimal mark);

// A grade row (medio or terciari) of a student, as the save's check reads it.
struct GradeRowKey {
    QString student;
    QString subject;
    QString condition;
};
// The first line (in list order) whose student has no grade row with the record's subject
// and condition; -1 when every student has one.
int firstWithoutGradeRow(const std::vector<GradingLine>& lines,
                         const std::vector<GradeRowKey>& gradeRows, const QString& subject,
                         const QString& condition);

// A registration's mark and exam date as the save reads them under lock.
struct StoredMark {
    int rowId = 0;
    Decimal mark;
    QDate date;
};
// The lines this user changed whose registration another user changed since it was read
// (another mark or date) or deleted, in list order.
std::vector<size_t> linesChangedMeanwhile(const std::vector<GradingLine>& lines,
                                          const std::vector<StoredMark>& stored);
// After a save refused for those lines: each takes what its registration holds now (and is no
// longer a change of this user); a line whose registration is gone leaves the list.
void takeStoredMarks(std::vector<GradingLine>& lines, const std::vector<size_t>& meanwhile,
                     const std::vector<StoredMark>& stored);
// The lines this user did not change whose registration another user changed since it was
// read (graded it) or deleted, in list order: they take what is stored (takeStoredMarks).
std::vector<size_t> othersChangedMeanwhile(const std::vector<GradingLine>& lines,
                                           const std::vector<StoredMark>& stored);
// The names of the students of the lines this user did not change whose registration holds
// neither a mark nor an exam date: the lines that are really ungraded when the save begins.
QStringList ungradedStudents(const std::vector<GradingLine>& lines,
                             const std::vector<StoredMark>& stored);

// Texts of the save.
// The question before a save that leaves students ungraded, naming them.
QString ungradedQuestion(const QStringList& students);
QString missingGradeRowText(int recordNumber, const QString& studentName);
QString processedMeanwhileText(int recordNumber);

}  // namespace exams
