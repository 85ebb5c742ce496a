// The observation dialog of the book (add and modify).
#include "app/activity.h"
#include "app/app.h"
#include "attendance/absence_entry.h"
#include "attendance/attendance_book.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/libre.h"
#include "attendance/sanctions.h"
#include "attendance/sanctions_queries.h"
#include "base/text.h"
#include "db/transaction.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace attendance {

namespace {

// Used both to pad the teacher text and to limit its edit control, so the two must stay equal.
constexpr int kTeacherWidth = 50;

enum Control {
    kDate = 101,
    kEvent = 102,
    kDecisions = 103,
    kRecord = 104,
    kTeacher = 105,
    kSave = 106,
    kExit = 107,
};
const gui::DeclareControls kObservationControls(QStringLiteral("ABMOBSERVACIONES"),
                                                {{kDate, gui::Kind::Date},
                                                 {kEvent, gui::Kind::Memo},
                                                 {kDecisions, gui::Kind::Memo},
                                                 {kRecord, gui::Kind::Memo},
                                                 {kTeacher, gui::Kind::Edit},
                                                 {kSave, gui::Kind::Button},
                                                 {kExit, gui::Kind::Button}});

// The checks of GRABOBSW in their order; true when the observation may be written.
bool observationChecks(gui::Dialog& dlg, const AttendanceBookModel& m, const ObservationValues& v) {
    // Compares with the list in memory and leaves out the row being edited. With rows 7 and 9 on
    // the same date, modifying row 7 asks because of row 9; if row 7 is alone on that date,
    // nothing is asked.
    const bool sameDate =
        std::any_of(m.observations.begin(), m.observations.end(),
                    [&](const auto& o) { return o.date == v.date && o.rowId != v.rowId; });
    if (sameDate && !gui::msgYesNo(observationSameDateText(m.student.name), gui::kAttentionTitle)) {
        dlg.date(kDate).focus();
        return false;
    }
    if (!dateAccepted(m, v.date)) return false;
    // Tests the text as it will be written, because the save handler passes its converted copy and
    // not the one bound to the memo.
    if (base::isBlank(v.event)) {
        gui::msgAlert(QStringLiteral("El Suceso de la Observación, no debe estar en blanco..."),
                      gui::kAttentionTitle);
        dlg.memo(kEvent).focus();
        return false;
    }
    return true;
}

}  // namespace

// Fills v from today's date or from the current list row, lets the dialog edit it in place, and
// saves from inside the save button's handler. The dialog therefore closes through that button
// only once the transaction has succeeded, and the list is reloaded afterwards.
void MO_OBSEW(AttendanceBook& reg, EntryMode mode) {
    AttendanceBookModel& m = reg.model();
    sql::Connection& conn = reg.connection();
    ObservationValues v;
    v.date = m.ctx.today;
    // The author is the logged-in teacher; an observation being changed keeps its author.
    v.teacher = base::trim(app::OMAIN().mPROFE);
    if (mode == EntryMode::Modify) {
        const int at = reg.current();
        // Without a valid current row, as in an empty list, there is nothing to modify and no
        // dialog opens.
        if (at < 0 || at >= m.observations.size()) return;
        const ObservationListRow& o = m.observations[at];
        // The values are matched by position, so their order must follow the members of
        // ObservationValues.
        v = {o.rowId,
             o.date,
             base::trimRight(o.event),
             base::trimRight(o.decisions),
             base::trimRight(o.record),
             base::trim(o.teacher)};
    }
    // This padded copy only feeds the read-only control; the save takes the author from v.teacher.
    QString teacher = base::padRight(v.teacher, kTeacherWidth);

    gui::Dialog dlg(QStringLiteral("ABMOBSERVACIONES"));
    dlg.title((mode == EntryMode::Add ? QStringLiteral("Alta") : QStringLiteral("Modificación")) +
              QStringLiteral(" de Observaciones del Alumno"))
        .font(gui::palette::dialogFont(11));
    dlg.date(kDate).bind(v.date);
    const ObservationWidths widths = observationWidths(conn);
    dlg.memo(kEvent).bind(v.event).maxLength(widths.event).color(gui::palette::kNavy);
    dlg.memo(kDecisions).bind(v.decisions).maxLength(widths.decisions).color(gui::palette::kNavy);
    dlg.memo(kRecord).bind(v.record).maxLength(widths.record).color(gui::palette::kNavy);
    dlg.edit(kTeacher).bind(teacher).maxLength(kTeacherWidth).readOnly();
    dlg.button(kSave).onClick([&] {
        if (!app::CLICK()) return;
        // The conversion is done on a copy, so after a refused check or save the memos still hold
        // the text as typed.
        ObservationValues row = v;
        row.event = breaksAsBlanks(v.event);
        row.decisions = breaksAsBlanks(v.decisions);
        row.record = breaksAsBlanks(v.record);
        // The questions come before the transaction opens, so no row stays locked while the user
        // is answering.
        if (!observationChecks(dlg, m, row)) return;
        if (!db::saveInTransaction(conn, [&] {
                // A new observation has no listed row to compare. For an existing one, the check
                // shares the transaction with the write, so the lock it takes still holds when the
                // row is rewritten.
                if (row.rowId > 0) {
                    const db::SaveDecision listed = checkListedRow(conn, m, row.rowId);
                    if (listed != db::SaveDecision::Write) return listed;
                }
                return writeObservation(conn, m.ctx, m.student, row) ? db::SaveDecision::Write
                                                                     : db::SaveDecision::Fail;
            }))
            return;
        // Brings the id back from the copy, since the reload after the dialog uses v.rowId.
        v.rowId = row.rowId;
        dlg.end();
    });
    dlg.button(kExit).cancel().onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    // Leaving without a save drops the edits in v and skips the reload.
    if (!dlg.activate()) return;
    reg.reload(v.rowId);
    reg.focusList();
}

}  // namespace attendance
