/*
 * Carries out a save that also sets a student LIBRE, with the questions and refusals that come
 * before it. CTROLANOTA and confirmLibre put the results of unshared queries into dialogs, and
 * saveWithLibre then runs the caller's row write and the LIBRE steps in one transaction. The
 * window and date checks use only the book's model. bindSaveButtons ties a dialog's buttons to a
 * save callback, whose result decides whether the dialog closes.
 */
#include "attendance/libre.h"

#include "app/activity.h"
#include "attendance/absence_entry.h"
#include "attendance/regular_status_queries.h"
#include "base/text.h"
#include "db/transaction.h"
#include "platform/gui/gui.h"

namespace attendance {

namespace {}  // namespace

bool CTROLANOTA(sql::Connection& conn, const Context& ctx, const StudentRow& student) {
    // A refused read stops as the check would: its error has been shown.
    const std::optional<QList<ExamRegistration>> registrations =
        readExamRegistrations(conn, ctx.school, student.code);
    if (!registrations) return true;
    const QString refusal = pendingExamMessage(*registrations);
    if (refusal.isEmpty()) return false;
    gui::msgAlert(refusal, gui::kAttentionTitle);
    return true;
}

bool confirmLibre(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  const LevelRecord& level, const QDate& date) {
    const std::optional<LibrePreview> preview = previewLibre(conn, ctx, student, level, date);
    if (!preview) return false;
    return gui::msgYesNo(libreQuestionText(*preview), gui::kAttentionTitle);
}

bool saveWithLibre(sql::Connection& conn, const Context& ctx, StudentRow& student,
                   const LevelRecord& level, const QDate& date, LibreBy by,
                   const std::function<db::SaveDecision()>& saveRow) {
    // The steps work on a copy, so the caller's student keeps its old values when the transaction
    // does not commit.
    StudentRow changed = student;
    LibreOutcome outcome = LibreOutcome::Failed;
    NewsRow blocking;
    const bool saved = db::saveInTransaction(conn, [&] {
        // Anything but Write goes straight back to the transaction, so the LIBRE steps never run
        // without the row they belong to.
        if (const db::SaveDecision row = saveRow(); row != db::SaveDecision::Write) return row;
        changed = student;
        outcome = applyLibreSteps(conn, ctx, changed, level, date, by, &blocking);
        // Skipped counts as Write here: only Failed undoes the row that saveRow has just written.
        return outcome != LibreOutcome::Failed ? db::SaveDecision::Write : db::SaveDecision::Fail;
    });
    if (!saved) return false;
    student = changed;
    if (outcome == LibreOutcome::Skipped)
        gui::msgAlert(libreSkippedText(student.name, blocking), gui::kAttentionTitle);
    return true;
}

bool registrationWindowOpen(const AttendanceBookModel& m, const QString& closedText) {
    if (registrationOpen(base::trim(m.ctx.school), m.level, m.ctx.today)) return true;
    gui::msgAlert(closedText, gui::kAttentionTitle);
    return false;
}

bool dateAccepted(const AttendanceBookModel& m, const QDate& date) {
    const QString weekend = weekendQuestion(date);
    // An empty text means there is nothing to ask. Answering No ends the check without a further
    // message.
    if (!weekend.isEmpty() && !gui::msgYesNo(weekend, gui::kAttentionTitle)) return false;
    if (!dateInRange(date, m.student.entryDate, m.ctx.yearStart(), m.level.rules.yearEnd,
                     m.ctx.today)) {
        gui::msgAlert(QStringLiteral("La fecha ingresada es errónea..."), gui::kAttentionTitle);
        return false;
    }
    return true;
}

void bindSaveButtons(gui::Dialog& dlg, int saveId, int exitId, int saveLibreId,
                     const std::function<bool(int action)>& save) {
    for (const auto& [id, action] :
         {std::pair{saveId, kSaveAction}, std::pair{saveLibreId, kSaveAndLibreAction}}) {
        // The handler runs after this function has returned, so it holds its own copies of save
        // and action. The dialog is held by reference and must outlive its handlers.
        dlg.button(id).onClick([&dlg, save, action = action] {
            if (!app::CLICK()) return;
            // When save returns false the dialog stays open with its entries.
            if (save(action)) dlg.end(action);
        });
    }
    dlg.button(exitId).cancel().onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
}

}  // namespace attendance
