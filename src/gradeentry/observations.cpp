/*
 * Opens the dialog with a student's stage observations and saves the one text that may be edited.
 * MODIOBSINI reads the texts, MODIMEMOBS shows them, and its save button calls GRABAMEMO, which
 * writes in one transaction. The rows of the edited text, read before the dialog opens, travel
 * along as `asRead` so that the save can tell whether the text changed in the meantime.
 * stageTextColumn names the column for both that read and the write, which keeps them on the same
 * text.
 */
#include "gradeentry/observations.h"

#include "app/activity.h"
#include "base/text.h"
#include "db/rows_as_read.h"
#include "db/transaction.h"
#include "gradeentry/grade_save_queries.h"
#include "gradeentry/observation_queries.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

// These ids must match the ones MODIMEMOBS uses: 101 and 102 hold the two texts, 104 saves and 105
// cancels.
const gui::DeclareControls kControls(QStringLiteral("OBSERVACIONESCUATRI"),
                                     {{100, gui::Kind::Label},
                                      {101, gui::Kind::Memo},
                                      {102, gui::Kind::Memo},
                                      {104, gui::Kind::Button},
                                      {105, gui::Kind::Button}});

using gui::palette::kDarkBlue;
using gui::palette::kRed;

}  // namespace

void MODIOBSINI(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, int stage, bool extendedDay, bool editable) {
    ObservationTexts texts;
    const ObservationRow r = readObservations(conn, ctx.school, student.code);
    // Opened empty, a save would blank the stored texts.
    if (!r.ok) return;
    if (r.found) {
        texts[0] = extendedDay ? r.obs1Extended : r.obs1;
        texts[1] = extendedDay ? r.obs2Extended : r.obs2;
    }
    // Without a save there is nothing to compare later, so the second read is skipped.
    if (!editable) {
        MODIMEMOBS(conn, ctx, student, level, texts, extendedDay, stage, editable);
        return;
    }
    // The text the teacher may edit, read as its save will compare it: the dialog shows it as
    // read there.
    const std::optional<db::RowsAsRead> edited = db::RowsAsRead::read(
        conn, stageTextRows(ctx.school, student.code, stageTextColumn(level, extendedDay, stage)));
    if (!edited) return;
    // Replaces the text of the first read, as the row may have changed between the two. With no
    // row yet the text stays empty and the save will insert one.
    if (!edited->empty()) texts[stage == 1 ? 0 : 1] = edited->rows().front().at(1).toText();
    // The dialog only borrows `edited`, which lives here until MODIMEMOBS returns.
    MODIMEMOBS(conn, ctx, student, level, texts, extendedDay, stage, editable, &*edited);
}

QString stageTextColumn(QChar level, bool extendedDay, int stage) {
    const bool extended = extendedDay && level == u'P';
    return QStringLiteral("obs_%1%2").arg(stage == 1 ? 1 : 2).arg(extended ? "_j" : "");
}

bool MODIMEMOBS(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, ObservationTexts& texts, bool extendedDay, int stage, bool editable,
                const db::RowsAsRead* asRead) {
    gui::Dialog dlg(QStringLiteral("OBSERVACIONESCUATRI"));
    dlg.font(gui::palette::dialogFont(13))
        .title(QStringLiteral("Observaciones: ") + base::trim(student.name));
    dlg.label(100).color(kRed);
    // The memos are bound to the caller's strings, the same array the save button hands to
    // GRABAMEMO.
    gui::Memo& first = dlg.memo(101).bind(texts[0]).color(kDarkBlue);
    gui::Memo& second = dlg.memo(102).bind(texts[1]).color(kDarkBlue);
    first.setEnabled(stage == 1);
    second.setEnabled(stage != 1);
    bool saved = false;
    dlg.button(104).show(editable).onClick([&] {
        if (!app::CLICK()) return;
        // A save that fails leaves the dialog open, so the typed text is not lost and can be saved
        // again.
        if (GRABAMEMO(conn, ctx, student, level, texts, extendedDay, stage, asRead)) {
            saved = true;
            dlg.end(1);
        }
    });
    dlg.button(105).onClick([&] {
        if (app::CLICK()) dlg.cancel();
    });
    if (!editable) {
        first.readOnly();
        second.readOnly();
    }
    dlg.activate();
    return saved;
}

bool GRABAMEMO(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
               QChar level, const ObservationTexts& texts, bool extendedDay, int stage,
               const db::RowsAsRead* asRead) {
    const bool stages = level == u'I' || level == u'P';
    const int k = stage == 1 ? 0 : 1;
    const QStringList columns{stageTextColumn(level, extendedDay, stage)};
    const QList<base::Value> values{base::Value::text(texts[size_t(k)])};
    // Stage 2 gives k = 1 and so etapa_2. The flag follows the text: saving a blank one clears it.
    const QList<ColumnValue> flags{{QStringLiteral("etapa_%1").arg(k + 1),
                                    base::Value::logical(!base::isBlank(texts[size_t(k)]))}};
    return db::saveInTransaction(conn, [&] {
        if (asRead) {
            // Must come before the writes: a decision other than Write goes straight back and
            // nothing has been touched.
            const db::SaveDecision same = asRead->checkLockedNow(conn);
            if (same != db::SaveDecision::Write) return same;
        }
        // Read again under lock, because a row may have been inserted since the dialog opened;
        // `found` then picks UPDATE instead of a second INSERT.
        const ObservationRow r = readObservations(conn, ctx.school, student.code, true);
        if (!r.ok) return db::SaveDecision::Fail;
        const bool written =
            r.found ? updateObservations(conn, r.rowId, columns, values)
                    : insertObservations(conn, ctx.school, student.code, columns, values);
        if (!written) return db::SaveDecision::Fail;
        // A refused flag update fails the whole save, so that a text is not stored without its
        // flag.
        return !stages || updateStageFlags(conn, student.rowId, flags, ctx.teacher)
                   ? db::SaveDecision::Write
                   : db::SaveDecision::Fail;
    });
}

}  // namespace gradeentry
