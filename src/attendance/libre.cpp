#include "attendance/libre.h"

#include "attendance/regular_status_queries.h"
#include "db/transaction.h"
#include "platform/gui/messages.h"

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

}  // namespace attendance
