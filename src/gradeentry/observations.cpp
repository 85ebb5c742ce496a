#include "gradeentry/observations.h"

#include "app/activity.h"
#include "base/text.h"
#include "db/transaction.h"
#include "gradeentry/grade_save_queries.h"
#include "gradeentry/observation_queries.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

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
    MODIMEMOBS(conn, ctx, student, level, texts, extendedDay, stage, editable);
}

bool MODIMEMOBS(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, ObservationTexts& texts, bool extendedDay, int stage, bool editable) {
    gui::Dialog dlg(QStringLiteral("OBSERVACIONESCUATRI"));
    dlg.font(gui::palette::dialogFont(13))
        .title(QStringLiteral("Observaciones: ") + base::trim(student.name));
    dlg.label(100).color(kRed);
    gui::Memo& first = dlg.memo(101).bind(texts[0]).color(kDarkBlue);
    gui::Memo& second = dlg.memo(102).bind(texts[1]).color(kDarkBlue);
    first.setEnabled(stage == 1);
    second.setEnabled(stage != 1);
    bool saved = false;
    dlg.button(104).show(editable).onClick([&] {
        if (!app::CLICK()) return;
        if (GRABAMEMO(conn, ctx, student, level, texts, extendedDay, stage)) {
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
               QChar level, const ObservationTexts& texts, bool extendedDay, int stage) {
    const bool stages = level == u'I' || level == u'P';
    const bool extended = extendedDay && level == u'P';
    const int k = stage == 1 ? 0 : 1;
    const QStringList columns{QStringLiteral("obs_%1%2").arg(k + 1).arg(extended ? "_j" : "")};
    const QList<base::Value> values{base::Value::text(texts[size_t(k)])};
    const QList<ColumnValue> flags{{QStringLiteral("etapa_%1").arg(k + 1),
                                    base::Value::logical(!base::isBlank(texts[size_t(k)]))}};
    return db::saveInTransaction(conn, [&] {
        const ObservationRow r = readObservations(conn, ctx.school, student.code, true);
        if (!r.ok) return false;
        const bool written =
            r.found ? updateObservations(conn, r.rowId, columns, values)
                    : insertObservations(conn, ctx.school, student.code, columns, values);
        if (!written) return false;
        return !stages || updateStageFlags(conn, student.rowId, flags, ctx.teacher);
    });
}

}  // namespace gradeentry
