#include "attendance/libre.h"

#include "app/activity.h"
#include "attendance/absence_entry.h"
#include "attendance/regular_status_queries.h"
#include "base/text.h"
#include "db/transaction.h"
#include "platform/gui/gui.h"

namespace attendance {

namespace {

const QString kAttention = QStringLiteral("Atención");

}  // namespace

bool CTROLANOTA(sql::Connection& conn, const Context& ctx, const StudentRow& student) {
    const QString refusal =
        pendingExamMessage(readExamRegistrations(conn, ctx.school, student.code));
    if (refusal.isEmpty()) return false;
    gui::msgAlert(refusal, kAttention);
    return true;
}

bool confirmLibre(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  const LevelRecord& level, const QDate& date) {
    return gui::msgYesNo(libreQuestionText(previewLibre(conn, ctx, student, level, date)),
                         kAttention);
}

bool saveWithLibre(sql::Connection& conn, const Context& ctx, StudentRow& student,
                   const LevelRecord& level, const QDate& date, LibreBy by,
                   const std::function<bool()>& saveRow) {
    StudentRow changed = student;
    LibreOutcome outcome = LibreOutcome::Failed;
    NewsRow blocking;
    const bool saved = db::saveInTransaction(conn, [&] {
        if (!saveRow()) return false;
        changed = student;
        outcome = applyLibreSteps(conn, ctx, changed, level, date, by, &blocking);
        return outcome != LibreOutcome::Failed;
    });
    if (!saved) return false;
    student = changed;
    if (outcome == LibreOutcome::Skipped)
        gui::msgAlert(libreSkippedText(student.name, blocking), kAttention);
    return true;
}

bool registrationWindowOpen(const AttendanceBookModel& m, const QString& closedText) {
    if (registrationOpen(base::trim(m.ctx.school), m.level, m.ctx.today)) return true;
    gui::msgAlert(closedText, kAttention);
    return false;
}

bool dateAccepted(const AttendanceBookModel& m, const QDate& date) {
    const QString weekend = weekendQuestion(date);
    if (!weekend.isEmpty() && !gui::msgYesNo(weekend, kAttention)) return false;
    if (!dateInRange(date, m.student.entryDate, m.ctx.yearStart(), m.level.rules.yearEnd,
                     m.ctx.today)) {
        gui::msgAlert(QStringLiteral("La fecha ingresada es errónea..."), kAttention);
        return false;
    }
    return true;
}

void bindSaveButtons(gui::Dialog& dlg, int saveId, int exitId, int saveLibreId,
                     const std::function<bool(int action)>& save) {
    for (const auto& [id, action] :
         {std::pair{saveId, kSaveAction}, std::pair{saveLibreId, kSaveAndLibreAction}}) {
        dlg.button(id).onClick([&dlg, save, action = action] {
            if (!app::CLICK()) return;
            if (save(action)) dlg.end(action);
        });
    }
    dlg.button(exitId).cancel().onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
}

}  // namespace attendance
