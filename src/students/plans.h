#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

// The study plans and subjects of a student: which plan the student follows in each school
// year of the level, and the subjects of those plans with the ones taken this year ticked.
// The record form holds them while it is open and its save turns them into grade and
// transcript rows; the enrolment builds its own list with the same entries. Pure rules over
// rows already read (plan_queries.h reads them).
namespace students {

inline constexpr int kPlanYears = 7;

// ---- what the rules read

// A plan offered (c_plan).
struct PlanRow {
    QString key;   // codigo (clave_plan, 15)
    QString name;  // plan, without the blanks that pad it
};
// A course of the level (cursos), in `codigo` order.
struct CourseRow {
    QString key;   // codigo (clave_curso, 12)
    QString plan;  // plan (clave_plan)
};
// A subject of the school's catalogue (materias).
struct SubjectRow {
    QString decual;      // "I" kindergarten learning area, "L" otherwise
    QString code;        // codigo, 3 characters
    QString name;        // nombre
    QString additional;  // adicional: the name used at the kindergarten level
    QString digit;       // digito
};
// A subject of a plan (m_plan or a_plan), in `codigo`, `posicion` order.
struct PlanSubjectRow {
    QString plan;       // codigo (clave_plan)
    QString subject;    // materia, 3 characters
    int position = 0;   // posicion
    QString numolet;    // grading or row kind
    QString reference;  // referencia, 3 characters, blank for none
    QString promexa;    // 1 character
    QString areacon;    // area code
};
// The school's subjects and the plan rows of a level.
struct PlanCatalogue {
    std::vector<SubjectRow> subjects;
    std::vector<PlanSubjectRow> mainRows;         // m_plan
    std::vector<PlanSubjectRow> alternativeRows;  // a_plan
};
// A grade row of the student this school year: its plan (curso 1-15) and subject code
// (materia 2-4).
struct GradeRowKey {
    QString plan;
    QString subject;
    QString grading;  // medio: numolet as stored
};

// ---- the model

// The plans offered for one school year of the level and the one chosen.
struct YearPlans {
    QStringList keys;   // clave_plan
    QStringList names;  // c_plan.plan
    int chosen = 0;     // 1-based index into the lists, 0 while the year offers none

    bool offersPlans() const { return !keys.isEmpty(); }
    QString chosenKey() const;  // empty when none is chosen
};
// Years 1º to 7º of the level (index 0 is 1º).
struct YearPlanChoices {
    std::array<YearPlans, kPlanYears> years;

    YearPlans& year(int number) { return years.at(size_t(number - 1)); }
    const YearPlans& year(int number) const { return years.at(size_t(number - 1)); }
    // The keys of the chosen plans of years 1 to 7 in order, skipping years without one.
    QStringList chosenKeys() const;
};

// One subject of a chosen plan.
struct PlanSubject {
    QString name;           // 1 materias.adicional at level I, else materias.nombre
    QString code;           // 2 decual + codigo + digito (the first four are the clave_materia)
    QString yearLabel;      // 3 characters 5-6 of the plan key and "º"
    bool takes = false;     // 4 the student takes it this year
    QString plan;           // 5 the plan key
    QString grading;        // 6 numolet: "N" numbers, "L" letters, or another row kind
    QString reference;      // 7 4 characters: "A" + referencia (m_plan), promexa + referencia
                            //   (a_plan), or 4 blanks
    QString promexa;        // 8
    int tertiaryStage = 0;  // 9 1 at level T when areacon begins with "C"
    int position = 0;       // 10 m_plan.posicion, or the entry's number in its year (a_plan)
    qint64 gradeRowId = 0;  // 11 (enrolment) the student's grade row of it this year, 0 none

    QString subjectKey() const { return code.left(4); }     // clave_materia
    QString subjectCode() const { return code.mid(1, 3); }  // the 3-character code
    bool operator==(const PlanSubject&) const = default;
};
using PlanSubjectList = std::vector<PlanSubject>;

// ---- rules

// The plans per year for a course, walking the level's courses from that one back to the first
// (RECARGUEITOR_1's walk): each course of a grade " 1" to " 7" whose plan is offered adds the
// plan to its year; a year's chosen plan is the last plan of the course's modality added in the
// walk, or else the plan of the first course of that year met. A course key missing from
// `courses` gives no plans.
YearPlanChoices choosePlans(const std::vector<PlanRow>& plans,
                            const std::vector<CourseRow>& courses, QStringView courseKey);

// What the subject list is built for.
struct SubjectListRequest {
    int mode = 1;                        // 1 new, 2 change
    int courseGrade = 0;                 // the course's grade number (characters 1-2 of its key)
    bool alternatives = false;           // the student takes the plans' alternative subjects
    bool attending = true;               // the student attends this school year
    int divisionChange = 0;              // 2 after a confirmed division change
    QString studentCourse;               // change mode: the student's stored course key (clave)
    std::vector<GradeRowKey> gradeRows;  // change mode: the student's grade rows this year
};

// Appends the subjects of one plan (GRABAPLEN): the plan's rows in order, a_plan rows only
// with a blank reference for a student who takes alternatives and only with one for a student
// who does not, each whose subject is in the catalogue; `running` counts the year's entries.
void GRABAPLEN(PlanSubjectList& list, const std::vector<PlanSubjectRow>& rows,
               const std::vector<SubjectRow>& subjects, const QString& planKey, bool takes,
               bool alternativeRows, bool alternatives, int& running);

// The subject list of the chosen plans (RECAPLANES): years 1 to 7, each year's m_plan subjects
// then its a_plan subjects; ticked in the course's grade when the student attends; in change
// mode ticked exactly where the student has a grade row this year (or, after a division
// change, where the plan's grade is the grade of the student's course), and graded as that
// row is where it holds a grading.
PlanSubjectList RECAPLANES(const SubjectListRequest& request, const YearPlanChoices& choices,
                           const PlanCatalogue& catalogue);

// Whether a plan offers alternative subjects (`blankReference` true: an a_plan row of the plan
// with a blank reference; false: one with a reference).
bool offersAlternatives(const std::vector<PlanSubjectRow>& alternativeRows, QStringView planKey,
                        bool blankReference = true);

// The picture of a subject's "Cursa?" cell: "ON" when it is taken, else "OFF".
QString RG_BMP_1(const PlanSubjectList& list, int row);

// The column of the subject browse that switches the grading at level M ("Califica en?",
// the fourth; 0-based 3).
inline constexpr int kGradingColumn = 3;
// A double click (on `column`, 0-based; -1 for Enter) on a subject (SELECCION_1): at level M
// the grading column turns "N" into "L" and anything else into "N"; any other click turns the
// takes flag over. Returns whether any subject is ticked afterwards (the "Aceptar" button).
bool SELECCION_1(PlanSubjectList& list, int row, int column, QChar level);
bool anyTaken(const PlanSubjectList& list);

// The grade number of a course key (characters 1-2 as a number).
int courseGrade(QStringView courseKey);

}  // namespace students
