#pragma once

#include "gradeentry/choice.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_rules.h"
#include "grading/context.h"
#include "register/register_row.h"

#include <QList>
#include <functional>
#include <memory>

namespace sql {
class Connection;
}

// The grade-entry engine: one run of one dialog over one register row. It loads the dialog's
// values from the row (the dialog's load table), binds the template's controls (its control
// table), locks the closed periods (its lock table), wires the buttons by role and runs the
// dialog's own setup; the save button saves through GRABATOR.
namespace gradeentry {

// What one opening of the editor works with.
struct EditorSession {
    EntryContext context;
    LevelInfo level;
    CourseInfo course;
    QChar form;        // the grading form in force
    int grouping = 1;  // 1 by subject, 2 by student
    StudentRow student;
    int period = 1;  // the current period
    reg::RegisterRowList* rows = nullptr;
    int index = 0;  // the edited row in `rows`
    QList<PlanRow> plan;
    QList<PlanRow> secondPlan;
    grading::ModalityFlags modality;

    reg::RegisterRow& row() { return (*rows)[index]; }
};

class DialogRun {
  public:
    DialogRun(const DialogSpec& spec, EditorSession& session, sql::Connection& connection);
    ~DialogRun();

    // Shows the dialog until a save succeeds (true) or the teacher leaves (false).
    bool run();

    gui::Dialog& dialog();
    GradeEntryValues& values() { return values_; }
    EditorSession& session() { return session_; }
    const DialogSpec& spec() const { return spec_; }
    sql::Connection& connection() { return connection_; }
    // Called by a setup whose read was refused (its error shown): the dialog does not open.
    void refuseOpening() { refused_ = true; }
    // The stage handed to the observations: the current period unless the dialog lets the
    // teacher choose one.
    int stage = 1;

  private:
    void bindControls();
    void bindShared();
    void bindButtons();
    void applyLocks();
    const DialogSpec& spec_;
    EditorSession& session_;
    sql::Connection& connection_;
    GradeEntryValues values_;
    std::vector<int> loadedLater_;  // the later special grades as loaded (the "NO" rule)
    std::unique_ptr<gui::Dialog> dialog_;
    bool saved_ = false;
    bool refused_ = false;
};

// "Ha llegado al límite para escribir en el texto..."
QString remarkLimitText();

// The consultation of the student's whole grade record (button 4020). Until one is set the
// button is disabled.
using Consultation = std::function<void(const StudentRow&, const LevelInfo&)>;
void setConsultation(Consultation consultation);

// The scale list a dialog's combos choose from, for the school and course.
QStringList scaleFor(const DialogSpec& spec, const EditorSession& session);

}  // namespace gradeentry
