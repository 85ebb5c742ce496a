/*
 * Supplies what the secondary numeric dialogs share: a spec that loads and saves a numeric row,
 * and helpers that work on a running dialog. The spec's prepare step fills the slots, including
 * the approval date in slot 24 that keepApprovalDateInYear later guards.
 */
#include "gradeentry/numeric_dialogs.h"

#include "app/app.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/numeric_forms.h"
#include "gradeentry/secondary_save.h"
#include "platform/gui/gui.h"

namespace gradeentry {

DialogSpec numericDialog(DialogKind kind) {
    DialogSpec d = levelMDialog(kind);
    d.captionFont = gui::palette::dialogFont(14, true);
    d.saver = secondarySaver();
    // Runs with the session of the dialog being opened, so s.index must be a valid position in
    // s.rows.
    d.prepare = [](sql::Connection&, const EditorSession& s, GradeEntryValues& v) {
        loadNumericRow((*s.rows)[s.index], s.level, s.form, v);
    };
    return d;
}

void labelMarkSix(DialogRun& run, std::initializer_list<int> labelIds) {
    const QString text = run.session().level.realMarks ? QStringLiteral("Integración")
                                                       : QStringLiteral("Calificación 6");
    for (int id : labelIds) run.dialog().label(id).setText(text);
}

// The last accepted date lives in a shared pointer because the change handler needs it after this
// function has returned. An empty date is accepted and becomes the held one. The opening date is
// held without being checked.
void keepApprovalDateInYear(DialogRun& run, int id) {
    gui::DateBox& box = run.dialog().date(id);
    QDate& date = run.values().at(24).date;
    auto held = std::make_shared<QDate>(date);
    const QDate first = run.session().level.start;
    const QDate last = run.session().level.closing.yearEnd;
    box.onChange([&box, &date, held, first, last] {
        const bool inYear = !date.isValid() || ((!first.isValid() || date >= first) &&
                                                (!last.isValid() || date <= last));
        if (inYear) {
            *held = date;
            return;
        }
        // The slot gets its old date back before the refresh, so that the box redraws the held
        // date and not the refused one.
        gui::beep();
        date = *held;
        box.refresh();
    });
}

void redraw(DialogRun& run, std::initializer_list<int> ids) {
    for (int id : ids) run.dialog().edit(id).refresh();
}

}  // namespace gradeentry
