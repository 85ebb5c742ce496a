#pragma once

#include "db/transaction.h"
#include "gradeentry/choice.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_values.h"
#include "grading/marks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace sql {
class Batch;
class Connection;
}  // namespace sql

// The grade save of levels I, P (forms other than O) and T, and the area group of a subject.
namespace gradeentry {

struct EditorSession;

// The texts of the save's refusals.
QString closedText();
QString notTeachersSubjectText();
QString missingGradeRowText();
using grading::changedMeanwhileText;

// Why a save in a transaction stopped before writing, when the stored rows stopped it.
enum class StoredRefusal { None, Missing, ChangedMeanwhile };

// How a save refused by the stored rows ends: with `missingGradeRowText()` or `changedText`,
// shown once the transaction is rolled back; Write when they did not refuse it.
db::SaveDecision storedRefusal(StoredRefusal refusal, const QString& changedText);

// The checks every grade save makes before it writes: the teacher's post, then the closing rule
// with the server's date of now. A save adds their statements to its first batch (add) and
// reads them from its answers: `verdict` inside the save's transaction (Write, a refusal said
// after the rollback, or Fail), `pass` outside one (false when they stop the save, which it has
// said).
class SaveChecks {
  public:
    explicit SaveChecks(EditorSession& session) : s_(session) {}
    void add(sql::Batch& b);
    db::SaveDecision verdict(sql::Batch& b) const;
    bool pass(sql::Batch& b) const;

  private:
    EditorSession& s_;
    int post_ = -1;
    int today_ = -1;
};

// Saves the dialog's values for the edited row. The teacher's post and the closing rule are
// checked again with the server's date; a dialog with a save of its own (DialogSpec::saver)
// runs it, given the checks to send with its first statements. Otherwise, in one transaction, the
// grade row is re-read and locked, and when another user changed what this save writes, or the row
// is gone, nothing is written and the row in memory takes what the table holds; otherwise the grade
// row and the student's stage flags are written. The register row changes only after the commit.
// True when saved; false leaves the dialog open with the values as typed. Under form A the
// adult-row marks are checked first (formAMarksRefusal): a refusal is shown and `focusSlot` puts
// the focus on the field of the slot.
bool GRABATOR(sql::Connection& conn, const DialogSpec& spec, EditorSession& session,
              GradeEntryValues& values, const std::function<void(int slot)>& focusSlot = {});

// The area group of a subject: every plan row sharing its area code, as "L" + subject, in
// plan-row order; empty when the subject has no area (or a tertiary plan's own area codes).
void SARERO(const QString& subject, QStringList& group, const QList<PlanRow>& plan,
            const QList<PlanRow>& secondPlan);

}  // namespace gradeentry
