#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The keys and codes every school-owned table shares: fixed-position key texts, level
// letters, grading forms, row kinds, student states, conditions, absence types, exam periods.
// Positions in comments are 1-based, as the keys are documented.
namespace keys {

inline constexpr int kCourseKeyWidth = 12;      // clave_curso
inline constexpr int kPlanKeyWidth = 15;        // clave_plan
inline constexpr int kPlanCourseKeyWidth = 18;  // clave_plan_curso
inline constexpr int kSubjectKeyWidth = 4;      // clave_materia
inline constexpr int kSubjectCodeWidth = 3;
inline constexpr int kPostKeyWidth = 19;  // cargos.clave
inline constexpr int kSchoolWidth = 4;    // colegio
inline constexpr int kDocumentWidth = 8;  // student and teacher documents

// ---- course key (clave_curso, 12): grade 1-2, division 3-4, shift 5, modality 6-9,
// level letter 10, further characters 11-12.
struct CourseKey {
    QString grade;     // " 1" .. " 7" (right-aligned)
    QString division;  // 2
    QString shift;     // 1
    QString modality;  // 4 (modali.codigo)
    QChar level;       // I, P, M, T (blank when the key is short)
    QString extra;     // 2

    static CourseKey parse(QStringView key);
    QString text() const;  // the 12-character key again
    // Positions 3-5: division and shift, as they follow the plan key in a grade row's course.
    QString divisionAndShift() const { return division + shift; }
};

// ---- plan key (clave_plan, 15): plan 1-4, grade 5-6, modality 7-10, level 11, further 12-15.
struct PlanKey {
    QString plan;      // 4
    QString grade;     // 2
    QString modality;  // 4
    QChar level;
    QString extra;  // 4

    static PlanKey parse(QStringView key);
    QString text() const;
};

// The course of a grade row (clave_plan_curso, 18): the course's plan key followed by
// positions 3-5 of its course key.
QString planCourseKey(QStringView planKey, QStringView courseKey);
// Its parts again: the plan key (1-15), division (16-17) and shift (18).
QString planOfPlanCourse(QStringView planCourseKey);

// ---- levels
enum class Level { Inicial, Primario, Medio, Terciario };
// The level of a letter: I, P and M are their own levels; any other letter is tertiary.
Level levelOf(QChar letter);
QChar levelLetter(Level level);
// "NIVEL INICIAL", "NIVEL PRIMARIO", "NIVEL MEDIO", "NIVEL TERCIARIO".
QString levelName(QChar letter);
// The grade table of a level letter: inicial, primario, medio; any other letter terciari.
QString gradeTable(QChar letter);
// The subject family (decual): "I" for the kindergarten level, "L" otherwise.
QChar decual(QChar levelLetter);
// The level letter of a course key (position 10), a post key (17), a plan key (11).
QChar levelOfCourse(QStringView courseKey);
QChar levelOfPost(QStringView postKey);
QChar levelOfPlan(QStringView planKey);

// ---- subjects
// The subject key (clave_materia): decual of the level followed by the 3-character code.
QString subjectKey(QChar levelLetter, QStringView subjectCode);
// The 3-character code of a subject key (positions 2-4).
QString subjectCodeOf(QStringView subjectKey);

// ---- posts (cargos.clave, 19): 1-4 subject key, 5-7 further, 8-19 the post's course key.
QString courseOfPost(QStringView postKey);
QString subjectOfPost(QStringView postKey);
// A post is listed among the teacher's posts only when its key begins with "L".
bool isListedPost(QStringView postKey);

// ---- grading forms (cursos.forma_calificacion)
enum class GradingForm { E, O, T, C, B, R, D, A, U, Other };
GradingForm gradingForm(QChar letter);
QChar gradingFormLetter(GradingForm form);

// ---- row kind of a secondary grade row
// numolet: "N" or blank numeric, "L" letter marks, "A" adults, "U" annual modules.
enum class MarkKind { Numeric, Letter, Adult, AnnualModule };
MarkKind markKind(QStringView numolet);
// areaomodu: blank for an ordinary subject, else a type letter and the parent's 3-character code.
struct AreaOrModule {
    QChar type;      // 'M' module, 'A'/'R'/'C' area member ('R' the head of the area), ' ' none
    QString parent;  // 3 characters, blank for none
    static AreaOrModule parse(QStringView areaomodu);
    bool isNone() const { return type == u' ' || type.isNull(); }
    bool isModule() const { return type == u'M'; }
    bool isAreaMember() const { return type == u'A' || type == u'R' || type == u'C'; }
    bool isAreaHead() const { return type == u'R'; }
};

// ---- student state (alumnos.cursado, 3 characters)
// Position 1: this year's registration; "NO CURSA " is followed by the year.
QString registrationText(QChar c, int year);
// Position 2: how the previous year ended ("DESCONOCIDO" for a blank).
QString previousYearText(QChar c);
// Position 3: how this year ends ("CURSANDO" for a blank).
QString exitText(QChar c);
// A student on the roll who has not left this year: borra 0 and a blank third character.
bool isActive(int borra, QStringView cursado);
// Active and enrolled this year (first character "0"), as the lists of this year's students ask.
bool isActiveThisYear(int borra, QStringView cursado);

// ---- condition of a grade row (condicion, 6 characters; compared whole)
namespace condicion {
inline constexpr QStringView kRegular = u"REG.";
inline constexpr QStringView kLibre = u"LIB.";
inline constexpr QStringView kPreviousLibre = u"P.LIB.";
inline constexpr QStringView kCursa = u"CURSA";
inline constexpr QStringView kNoRegular = u"NO REG";
inline constexpr QStringView kEgresoPase = u"EGPASE";
inline constexpr QStringView kTrayecto = u"TRAY.";
inline constexpr QStringView kColoquio = u"COLOQ.";
inline constexpr QStringView kTea = u"T.E.A.";
}  // namespace condicion
// Whole comparison ignoring the blanks that pad the column: is(" REG.  "?) no; ("REG.  ", "REG.")
// yes.
bool conditionIs(QStringView stored, QStringView condition);
bool conditionIsNone(QStringView stored);  // blank or NULL

// ---- absence types (tipofalta)
// 1 "Ausente (TURNO)" ... 7 "Otras novedades"; "" outside 1-7.
QString absenceTypeName(int tipofalta);
// Types 1 to 4 share one accumulation rule.
inline bool isPooledAbsenceType(int tipofalta) {
    return tipofalta >= 1 && tipofalta <= 4;
}

// ---- student events (novealu.tipo, one letter)
enum class StudentEvent : char16_t {
    EntryWithTransfer = u'I',
    EntryWithTransferRepeater = u'E',
    CourseChange = u'U',    // to another course within the modality
    ModalityChange = u'K',  // to a course of another modality
    Repeater = u'R',
    LibreByAbsences = u'F',     // lost regular status by absences
    LibreByAbandonment = u'A',  // by abandonment
    LibreBySanctions = u'S',    // by sanctions
    Death = u'M',
    TeachersBoard = u'D',  // a teachers' board decision
    TransferOut = 0,       // any other letter: a transfer to another school
};
// The event of a stored letter (compared exactly); any letter not above is TransferOut.
StudentEvent studentEvent(QChar tipo);
// The letter written for an event; TransferOut has none of its own (a blank).
QChar studentEventLetter(StudentEvent event);
// "U" and "K": a change of course.
bool isCourseChange(StudentEvent event);

// One novealu row as the rule below reads it.
struct StudentEventRow {
    QDate fecha;  // the empty date counts as earlier than any date
    QChar tipo;
    bool libre = false;  // the event took regular status away
};
// The latest event by date decides the student's state: the index of that event in `events`
// (of several on the latest date, the one that comes last, i.e. the later recorded when rows
// are read in the order they were written); -1 when there is none.
qsizetype decidingEvent(const QList<StudentEventRow>& events);
// True when the deciding event took regular status away (the student is LIBRE).
bool isLibre(const QList<StudentEventRow>& events);

// ---- student order (niveles.orden): the ORDER BY of a student list.
// "F" girls first, "M" boys first, otherwise by name. `prefix` qualifies the columns ("a.").
QString studentOrderBy(QChar orden, QStringView prefix = {});

// ---- exam periods: period * 10000 + year.
int examPeriodNumber(int period, int year);
int examPeriodOf(int number);
int examYearOf(int number);
// The number written in 6 places, right-aligned, with "/" between the first two and the last
// four characters: 32024 gives " 3/2024".
QString examPeriodText(int number);

// ---- exam rows against courses: grade = 5-6, division and shift = 16-18, modality = 7-10 of
// the exam's course, against 1-2, 3-5 and 6-9 of the course key.
bool examMatchesCourse(QStringView examCourse, QStringView courseKey);

// ---- labels and documents
// grade + "º '" + division + "' " + shift + " " + modality.
QString courseLabel(QStringView courseKey);
// A student document as a key: eight digits, zero-filled.
QString studentDocument(qint64 number);
// The document number of a typed text when it is all digits (after trimming), else nullopt.
std::optional<qint64> documentNumber(QStringView text);

// ---- flags
// Text flags "S"/"N": tested for "S" or "s" (and "N" or "n") in their first character.
bool isYes(QStringView flag);
bool isNo(QStringView flag);

}  // namespace keys
