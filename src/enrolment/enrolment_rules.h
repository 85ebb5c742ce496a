#pragma once

#include "students/plans.h"

#include <QChar>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The rules of the enrolment of the school's students into this school year's courses: when
// the enrolment is open, the state texts of the list, the course rules with the preceptor's
// answers, the subject list of the chosen course, the owed subjects, and what the save and
// the annulment write. Pure functions of rows already read (enrolment_queries.h reads and
// writes them); the questions go through an Asker, so that a test can script the answers.
namespace enrolment {

// ---- course keys (clave_curso, 12): grade 1-2, division 3-4, shift 5, modality 6-9, level 10
QString gradeOf(QStringView courseKey);
QString divisionOf(QStringView courseKey);
QString shiftOf(QStringView courseKey);
QString modalityOf(QStringView courseKey);
QChar levelOf(QStringView courseKey);
bool isBlankCourse(QStringView courseKey);
// The label of a course in the messages: grade trimmed, "º '", division trimmed, "' ", shift,
// "-" and modality.
QString courseLabel(QStringView courseKey);
// The label of the enrolment list's "Sala/Grado/Curso" column: grade, "º ", division, a blank,
// shift, "-", modality.
QString listCourseLabel(QStringView courseKey);
// The label of a course in the enrolment dialog's course list: grade, "º '", division, "' ",
// shift, a blank, modality.
QString dialogCourseLabel(QStringView courseKey);

// ---- student state (alumnos.cursado)
// Enrolled this year: the first character is "0".
bool enrolledThisYear(QStringView cursado);
// Enrolled and attending this year: "0" first and a blank third character.
bool attendingThisYear(QStringView cursado);

// ---- opening of the enrolment
enum class Opening {
    Open,
    YearNotClosed,  // the school year is not the year of the server's date
    NotConfigured,  // the first level has no first day of the school year
    OutOfTerm,      // more than 90 days after the first level's first day
};
inline constexpr int kEnrolmentDays = 90;
Opening enrolmentOpening(const QDate& today, int schoolYear, const QDate& firstLevelStart);
QString openingMessage(Opening opening, int schoolYear);

// ---- state texts of the list (RETORBO)
enum class StateKind { Current = 1, Previous = 2 };
// The text of one kind for a `cursado`; the school year goes after "NO CURSA ".
QString stateText(StateKind kind, QStringView cursado, int year);
// The SQL expression that gives the same texts from the `cursado` column of `alias` (nested
// if() tests on single characters); the year is written into it as a number. The stored
// column drops its trailing blanks, so it is read padded to three characters (cursadoColumn).
QString cursadoColumn(QStringView alias);
QString RETORBO(StateKind kind, QStringView alias, int year);

// ---- the questions
// OPCIO_MATRI and the message boxes, as the rules ask them. A test scripts the answers.
class Asker {
  public:
    virtual ~Asker() = default;
    // A choice box titled "Atención": the 1-based number of the button pressed, 0 when closed.
    virtual int choose(const QStringList& options, const QString& text) = 0;
    // A Yes/No box, titled "Atención" or, with `defaultTitle`, the platform's own title.
    virtual bool yesNo(const QString& text, bool defaultTitle = false) = 0;
    // A stop message titled "Atención".
    virtual void stop(const QString& text) = 0;
};

// ---- course rules (VALIDADOR)
enum class EnrolmentType {
    Refused = 0,
    Ordinary = 1,
    Cancelled = 2,
    Repeater = 3,
    PlanChange = 4,
    Transfer = 5,
    TransferRepeater = 6,
};
bool isAccepted(int type);

struct ModalityRow {
    bool found = false;
    int start = 0;     // comienzo
    int duration = 0;  // duracion
};
struct HistoryRow {
    bool found = false;
    int borra = 0;
    QString cursado;
};

struct CourseRulesInput {
    QString current;          // C, alumnos.clave
    QString chosen;           // K
    QString preRegistration;  // P, alumnos.preinscur
    QString cursado;
    int year = 0;                      // C_LECTIVO
    QHash<QChar, QString> levelNames;  // niveles.nombre by level letter
    ModalityRow currentModality;       // modali of C's modality
    HistoryRow lastHistory;            // the most recent h_alumnos row before this year
};
struct CourseRulesResult {
    int type = int(EnrolmentType::Ordinary);
    bool courseChange = false;
    bool accepted() const { return isAccepted(type); }
};
CourseRulesResult VALIDADOR(const CourseRulesInput& in, Asker& ask);

// ---- subject list (RECARGUEITOR_2)
enum class SubjectListMode { Empty, Fresh, Existing };
// The mode for the student's course C and state and the chosen plan course Q.
SubjectListMode subjectListMode(QStringView current, QStringView cursado, QStringView planKey);

// A grade row of the student this school year (existing mode).
struct ExistingGradeRow {
    QString plan;     // curso 1-15
    QString subject;  // materia 2-4
    QString numolet;
    qint64 rowId = 0;
};
struct SubjectListInput {
    QString current;  // C
    QString cursado;
    QString planKey;  // Q, the chosen course's clave_plan
    bool alternatives = false;
    students::PlanCatalogue catalogue;  // of Q's level
    std::vector<ExistingGradeRow> gradeRows;
};
students::PlanSubjectList RECARGUEITOR_2(const SubjectListInput& in);

// ---- owed subjects
struct OwedRow {
    QString condition;    // medio.condicion
    QString subject;      // materias.nombre
    QString course;       // the course label
    int year = 0;         // c_lectivo
    QString planName;     // c_plan.plan
    int order = -1;       // condi.orden of the condition (-1 when it has none)
    QString plan;         // curso 1-15 (clave_plan)
    QString subjectCode;  // materia 2-4
};
// Owed units: a subject whose plan row (m_plan, else a_plan) has no area code counts one, the
// subjects that share an area code count one together, a subject in neither table none.
int owedUnits(const std::vector<OwedRow>& rows, const students::PlanCatalogue& catalogue);
// The rows whose condition's order is 0 or 5 do not count against the student.
int excusedCount(const std::vector<OwedRow>& rows);
// The warning shown when the units less the excused exceed `maxOwed` (niveles.c_mat_repi); empty
// when the student may be enrolled. The number in it is the units less the excused.
QString owedWarning(const std::vector<OwedRow>& rows, const students::PlanCatalogue& catalogue,
                    int maxOwed, const QString& name);

// ---- the save (GR_MATRI)
// The new `cursado` of an enrolled student.
QString newCursado(QStringView cursado, int type, bool transfer);
// The entry event ('I', 'E') or a null character for none.
QChar entryEvent(int type, bool transfer);
// The entry event the save writes: none for a student enrolled this year whose `cursado`
// already records that entry, so that saving the enrolment again writes no second event.
QChar entryEventToWrite(QStringView cursado, int type, bool transfer);

// Whether K moves an enrolled student to another grade, modality or level.
bool movesCourse(QStringView current, QStringView chosen);

struct GradeRow {
    qint64 rowId = 0;
    QString curso;
};
// BOARCH: the rows of the student's previous grade table that a repeater (type 3: the rows of
// C's grade) or a change of study plan (type 4: the rows of C's modality from C's grade on)
// replaces; none for a student enrolled and attending this year and for other types.
std::vector<qint64> BOARCH(const std::vector<GradeRow>& rows, QStringView current,
                           QStringView cursado, int type);

// What happens to one entry of the subject list.
enum class RowAction { None, Insert, Update, Delete };
// Fresh: a ticked entry is inserted. Staying in the course (levels M and T): a ticked entry
// without a row is inserted, with one updated (level M only), an unticked entry with a row is
// deleted.
RowAction rowAction(const students::PlanSubject& entry, bool stays, QChar level);
// The `curso` of a written grade row: the entry's plan key and K's division and shift.
QString gradeRowCourse(const students::PlanSubject& entry, QStringView chosen);

// The change-date dialog's caption and rule.
QString changeDateCaption(QStringView current, QStringView chosen);
bool changeDateValid(const QDate& date, const QDate& entryDate, const QDate& levelEnd);

// ---- the annulment
// The outcomes of the previous year, as the dialog's radio buttons stand (control, caption,
// code).
struct Outcome {
    int control;
    const char* caption;
    QChar code;
};
const std::vector<Outcome>& outcomes();
QString annulledCursado(QChar outcome);
QString annulmentQuestion(QStringView sexo, QStringView name);

}  // namespace enrolment
