/*
 * Turns a DialogSpec's tables into a live dialog over one register row. The constructor fills
 * values_, and run() then binds controls straight to those values, adds the shared behaviours,
 * applies period locks and wires the buttons before handing control to the dialog. Because
 * controls and handlers hold references into values_ and spec_, both must stay in place while the
 * dialog exists. A save goes through GRABATOR, and its result reaches the caller through saved_.
 */
#include "gradeentry/entry_dialog.h"

#include "app/activity.h"
#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/number_fields.h"
#include "gradeentry/observations.h"
#include "gradeentry/scales.h"
#include "grading/absences.h"
#include "platform/gui/gui.h"

#include <map>
#include <memory>

namespace gradeentry {

namespace {

using namespace gui::palette;

// One function-local static holds the callback for the whole program, so a consultation set once
// serves every later dialog.
Consultation& consultation() {
    static Consultation c;
    return c;
}

// Null means the id has no row in the control table; applyLocks reads that as a button.
const ControlSpec* findControl(const DialogSpec& spec, int id) {
    for (const ControlSpec& c : spec.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// Returns a reference, not a copy, so a combo bound to it writes the teacher's choice directly
// into values_. Sources other than Selection and Pair use the index of the slot.
int& boundIndex(GradeEntryValues& v, const Ref& r) {
    switch (r.source) {
        case Source::Selection:
            return v.selectionAt(r.n);
        case Source::Pair:
            return v.pair.at(r.n);
        default:
            return v.at(r.n).index;
    }
}

}  // namespace

QString remarkLimitText() {
    return QStringLiteral("Ha llegado al límite para escribir en el texto...");
}

void setConsultation(Consultation c) {
    consultation() = std::move(c);
}

QStringList scaleFor(const DialogSpec& spec, const EditorSession& s) {
    switch (spec.scale) {
        case ScaleKind::Primary:
            return primaryScale(s.context.school, s.course.key);
        case ScaleKind::Attendance: {
            // Only trailing empty options are dropped. An empty one in the middle stays, so that
            // the positions of those after it do not shift: "A", "", "B", "" becomes "A", "", "B".
            QStringList options = grading::attendanceOptions(s.context.school);
            while (!options.isEmpty() && options.last().isEmpty()) options.removeLast();
            return options;
        }
        case ScaleKind::None:
            break;
    }
    return {};
}

DialogRun::DialogRun(const DialogSpec& spec, EditorSession& session, sql::Connection& connection)
    : spec_(spec), session_(session), connection_(connection) {
    // The order matters: the spec's loader and prepare hooks receive values already filled from
    // the row and may change them, and the later special grades are remembered only after both
    // have run. Taking that snapshot earlier would make the "NO" rule restore outdated choices.
    values_ = loadValues(spec, session.row(), scaleFor(spec, session));
    if (spec.loader) spec.loader(session, values_);
    if (spec.prepare) spec.prepare(connection, session, values_);
    if (spec.noRule)
        for (const Ref& r : spec.noRule->later) loadedLater_.push_back(boundIndex(values_, r));
    // A default only: stage is public, so a dialog's setup can replace it.
    stage = session.period;
}

// Defined here, where gui::Dialog is a complete type, as the unique_ptr member needs in order to
// delete it.
DialogRun::~DialogRun() = default;

// Valid only once run() has created the dialog; before that the pointer is null.
gui::Dialog& DialogRun::dialog() {
    return *dialog_;
}

bool DialogRun::run() {
    dialog_ = std::make_unique<gui::Dialog>(templateName(spec_.kind));
    gui::Dialog& dlg = *dialog_;
    dlg.font(spec_.font).title(QStringLiteral("Alumno: ") + base::trim(session_.student.name));
    dlg.label(spec_.captionId)
        .setText(spec_.captionPrefix + base::trim(session_.row().text(spec_.captionCell)))
        .color(kRed)
        .font(spec_.captionFont);
    // Binding comes first, since the later steps act on controls already tied to their values. The
    // spec's setup runs last and so can override any of the shared wiring.
    bindControls();
    bindShared();
    applyLocks();
    bindButtons();
    if (spec_.setup) spec_.setup(*this);
    // A setup that called refuseOpening() stops here, before the dialog is activated.
    if (refused_) return false;
    dlg.activate();
    // Set only by the save button's handler, so every other way of closing returns false.
    return saved_;
}

void DialogRun::bindControls() {
    gui::Dialog& dlg = *dialog_;
    for (const ControlSpec& c : spec_.controls) {
        switch (c.kind) {
            case gui::Kind::Memo: {
                gui::Memo& m = dlg.memo(c.id).bind(values_.at(c.value.n).text).readOnly(c.readOnly);
                if (c.look == Look::Narrative) m.color(kBlack, kPaleBlue);
                if (c.look == Look::Description) m.color(kBlue, kPaleBlue);
                if (c.look == Look::TermText) m.color(kDarkBlue, kPaleBlue);
                break;
            }
            case gui::Kind::Edit: {
                gui::Edit& e = dlg.edit(c.id);
                // Number pictures are finished here and leave the case early, because they bind to
                // a numeric value and pass their check to bindNumber instead of using the text
                // handlers below.
                if (isNumberPicture(c.picture)) {
                    bindNumber(e, numberOf(values_, c.value), c.picture, c.check);
                    e.readOnly(c.readOnly);
                    break;
                }
                // The date picture is not passed to picture(); it selects the binding to a date
                // value instead of text.
                if (!c.picture.isEmpty() && c.picture != u"99-99-9999") e.picture(c.picture);
                if (c.picture == u"99-99-9999")
                    e.bind(values_.at(c.value.n).date);
                else
                    e.bind(values_.at(c.value.n).text);
                if (c.picture == u"@!") e.maxLength(2);
                e.readOnly(c.readOnly);
                if (c.check == FieldCheck::TertiaryMark)
                    e.valid([&e] { return tertiaryMarkValid(e.text()); });
                if (c.check == FieldCheck::DateInSchoolYear) {
                    // The year is copied into the handler, so the check needs nothing from the
                    // session when it runs.
                    const int year = session_.context.year;
                    e.valid([&e, year] {
                        const QString t = e.text();
                        // An untouched date holds only hyphens and blanks and is accepted, so the
                        // date may be left empty. Otherwise it must be a real date in the school
                        // year: in 2024, a date from 2023 is refused.
                        if (base::isBlank(QString(t).remove(u'-'))) return true;
                        const QDate d = base::textToDate(t);
                        return d.isValid() && d.year() == year;
                    });
                }
                break;
            }
            case gui::Kind::Combo:
                // The items come from the values, not just the spec, since the scale and the
                // conditions differ from row to row. The bound index is a position in this same
                // list.
                dlg.combo(c.id)
                    .items(listTexts(c.list, values_))
                    .bind(boundIndex(values_, c.value));
                break;
            case gui::Kind::Check:
                dlg.check(c.id).bind(values_.at(c.value.n).flag);
                break;
            case gui::Kind::Date:
                dlg.date(c.id).bind(values_.at(c.value.n).date);
                break;
            default:
                break;
        }
    }
}

void DialogRun::bindShared() {
    // Handlers are collected first and attached at the end, once per combo, and run in the order
    // they were added.
    gui::Dialog& dlg = *dialog_;
    // Handlers by control, so that two behaviours of one combo both run.
    std::map<int, std::vector<gui::Action>> onChange, onLeave;

    // The remark warning, once when the text passes the limit.
    for (const ControlSpec& c : spec_.controls) {
        if (!c.remarkLimit) continue;
        // Held by a shared pointer so the last text seen survives between calls of the handler. It
        // is updated on each change, so going from the limit to one character over warns, the next
        // character does not, and shortening the text below the limit arms the warning again.
        auto before = std::make_shared<QString>(values_.at(c.value.n).text);
        QString& text = values_.at(c.value.n).text;
        const gui::Action warn = [before, &text] {
            if (remarkPassesLimit(*before, text))
                gui::msgStop(remarkLimitText(), gui::kAttentionTitle);
            *before = text;
        };
        if (c.kind == gui::Kind::Memo) dlg.memo(c.id).onChange(warn);
        if (c.kind == gui::Kind::Edit) dlg.edit(c.id).onChange(warn);
    }
    // The "NO" rule, before the conduct follows the special grade.
    if (spec_.noRule) {
        // Kept by reference into spec_, which therefore has to outlive the dialog's handlers.
        const NoRule& rule = *spec_.noRule;
        (rule.when == LinkTrigger::Change ? onChange : onLeave)[rule.firstId].push_back(
            [this, &dlg, &rule] {
                applyNoRule(rule, loadedLater_, values_);
                // applyNoRule changes the integers behind the combos, not the controls, so each
                // one must be refreshed to show its new choice.
                for (int id : rule.laterIds) dlg.combo(id).refresh();
            });
    }
    // Conduct and special grade.
    const bool conduct = session_.level.withConduct;
    for (const ConductLink& link : spec_.conductLinks) {
        // At a level that does not grade conduct the combo starts disabled, and the handler below
        // cannot enable it, because conductEnabled is false whatever the special grade.
        if (!conduct) dlg.combo(link.conductId).disable();
        const gui::Action follow = [&dlg, link, conduct] {
            dlg.combo(link.conductId)
                .setEnabled(conductEnabled(dlg.combo(link.specialId).value(), conduct));
        };
        (link.when == LinkTrigger::Change ? onChange : onLeave)[link.specialId].push_back(follow);
    }
    // The action list is captured by copy because the map is local and is gone when this function
    // returns, long before the combo changes.
    for (auto& [id, actions] : onChange)
        dlg.combo(id).onChange([actions] {
            for (const gui::Action& a : actions) a();
        });
    for (auto& [id, actions] : onLeave)
        dlg.combo(id).onLostFocus([actions] {
            for (const gui::Action& a : actions) a();
        });
}

void DialogRun::applyLocks() {
    // The period becomes a single digit to look up in the lock's periods: period 2 gives '2', so a
    // lock listing 2 and 3 leaves its control enabled and one listing only 1 disables it.
    const QChar period = QChar(u'0' + session_.period);
    for (const PeriodLock& lock : spec_.locks) {
        const ControlSpec* c = findControl(spec_, lock.id);
        const bool on = lock.periods.contains(period);
        // Ids missing from the control table fall to the default branch and are locked as buttons,
        // which have a table of their own.
        switch (c ? c->kind : gui::Kind::Button) {
            case gui::Kind::Memo:
                dialog_->memo(lock.id).setEnabled(on);
                break;
            case gui::Kind::Edit:
                dialog_->edit(lock.id).setEnabled(on);
                break;
            case gui::Kind::Combo:
                dialog_->combo(lock.id).setEnabled(on);
                break;
            case gui::Kind::Check:
                dialog_->check(lock.id).setEnabled(on);
                break;
            case gui::Kind::Date:
                dialog_->date(lock.id).setEnabled(on);
                break;
            default:
                dialog_->button(lock.id).setEnabled(on);
                break;
        }
    }
}

void DialogRun::bindButtons() {
    gui::Dialog& dlg = *dialog_;
    for (const ButtonSpec& b : spec_.buttons) {
        gui::Button& button = dlg.button(b.id);
        // "Salir" always closes, whatever the field being left holds.
        if (b.skipsChecks || b.role == Role::Exit) button.cancel();
        const bool click = b.click;
        // Buttons not marked for the click call act at once; the others act only if app::CLICK()
        // returns true.
        const auto go = [click] { return !click || app::CLICK(); };
        switch (b.role) {
            case Role::Save:
                button.onClick([this, go] {
                    if (!go()) return;
                    // Lets the save routine send the cursor to the field of a given slot. Only
                    // Edit controls bound to a slot are considered, so other slots leave the focus
                    // alone.
                    const auto focusSlot = [this](int slot) {
                        for (const ControlSpec& c : spec_.controls)
                            if (c.value.source == Source::Slot && c.value.n == slot &&
                                c.kind == gui::Kind::Edit)
                                dialog_->edit(c.id).focus();
                    };
                    // When the save returns false the dialog stays open with the entered values
                    // still in place, so the teacher can correct them and try again.
                    if (GRABATOR(connection_, spec_, session_, values_, focusSlot)) {
                        saved_ = true;
                        dialog_->end(1);
                    }
                });
                break;
            case Role::Exit:
                button.onClick([this, go] {
                    if (go()) dialog_->cancel();
                });
                break;
            case Role::Consultation:
                // Enabled according to what is set at wiring time; the handler tests the callback
                // again, because calling an empty std::function throws.
                button.setEnabled(bool(consultation()));
                button.onClick([this, go] {
                    if (go() && consultation()) consultation()(session_.student, session_.level);
                });
                break;
            case Role::Observations:
            case Role::ExtendedDayObservations: {
                const bool extended = b.role == Role::ExtendedDayObservations;
                // stage is read through this at click time rather than captured, so a period
                // chosen in the dialog after wiring is the one used.
                button.onClick([this, go, extended] {
                    if (go())
                        MODIOBSINI(connection_, session_.context, session_.student,
                                   session_.level.letter(), stage, extended, true);
                });
                break;
            }
        }
    }
}

}  // namespace gradeentry
