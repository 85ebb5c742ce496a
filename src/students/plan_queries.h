#pragma once

#include "db/rows.h"
#include "students/plans.h"

#include <QString>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// The reads of the study plans and subjects of a student, and the rebuilds that read and then
// apply the plan rules.
namespace students {

// The school whose plans are read and its school year.
struct PlanContext {
    QString school;  // CODI_COLEGIO
    int year = 0;    // C_LECTIVO
};

// The plans (c_plan) and courses (cursos) of a level, current ones (actual 1) or past ones.
// Nothing when the read was refused.
[[nodiscard]] db::Rows<PlanRow> levelPlans(sql::Connection& conn, const QString& school,
                                           QChar level, bool current);
[[nodiscard]] db::Rows<CourseRow> levelCourses(sql::Connection& conn, const QString& school,
                                               QChar level, bool current);
// The school's subjects and the plan rows (m_plan, a_plan) of a level, in plan and position
// order.
// Nothing when a read was refused.
[[nodiscard]] std::optional<PlanCatalogue> planCatalogue(sql::Connection& conn,
                                                         const QString& school, QChar level);
// The student's grade rows of a school year in the grade table of a level; nothing when the
// read was refused.
[[nodiscard]] db::Rows<GradeRowKey> studentGradeRows(sql::Connection& conn, const PlanContext& ctx,
                                                     const QString& document, QChar level);

// BUSCALTERN: whether the school's a_plan has a row of the plan with a blank reference (true)
// or with one (false); nothing when the read was refused.
[[nodiscard]] std::optional<bool> BUSCALTERN(sql::Connection& conn, const QString& school,
                                             const QString& planKey, bool blankReference = true);

// The plans and subjects of one student in one course, as the record form holds them.
struct StudentPlans {
    YearPlanChoices years;
    PlanSubjectList subjects;
};

// What a rebuild is asked for.
struct PlanRequest {
    int mode = 1;               // 1 new, 2 change
    QString document;           // change mode: the student's document (codigo)
    QString studentCourse;      // change mode: the student's stored course key (clave)
    QString course;             // the course key the plans are built for
    bool alternatives = false;  // the student takes alternative subjects
    bool attending = true;      // the student attends this school year
    int currentCourses = 1;     // 1 current courses and plans, 2 past ones
    int divisionChange = 0;     // 2 after a confirmed division change
};

// RECAPLANES over the database: the subject list of the chosen plans (the grade rows of this
// school year read in change mode). False when a read was refused (its error shown): the list
// is then not built.
[[nodiscard]] bool RECAPLANES(sql::Connection& conn, const PlanContext& ctx,
                              const PlanRequest& request, StudentPlans& plans);

// RECARGUEITOR_1: the plans per year for the request's course (the backward walk over the
// level's courses), then the subject list. A course missing from the level's courses, or a
// blank course, gives no plans and an empty list. False when a read was refused (its error
// shown): the plans are then left empty.
[[nodiscard]] bool RECARGUEITOR_1(sql::Connection& conn, const PlanContext& ctx,
                                  const PlanRequest& request, StudentPlans& plans);

}  // namespace students
