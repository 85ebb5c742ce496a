// The absence dialog of the book (add and modify) and the deletion of an absence.
#include "app/activity.h"
#include "attendance/absence_entry.h"
#include "attendance/absence_entry_queries.h"
#include "attendance/attendance_book.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/libre.h"
#include "base/text.h"
#include "db/transaction.h"
#include "grading/absences.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace attendance {

namespace {

const QString kInformation = QStringLiteral("Información");

enum Control {
    kKind = 101,
    kDate = 102,
    kForm = 103,
    kQuantity = 104,
    kJustified = 105,
    kUnjustified = 106,
    kRemark = 107,
    kSave = 108,
    kExit = 109,
    kSaveLibre = 110,
    kRemarkLabel = 111,
    kSubject = 112,
    kWholeDayCheck = 4001,
    kHour1 = 4002,
    kHour2 = 4003,
    kHour3 = 4004,
    kHourLabel = 4005,
};

const gui::DeclareControls kEntryControls(QStringLiteral("ABMINASISTENCIAS"),
                                          {{kKind, gui::Kind::Combo},
                                           {kDate, gui::Kind::Date},
                                           {kForm, gui::Kind::Combo},
                                           {kQuantity, gui::Kind::Edit},
                                           {kJustified, gui::Kind::Radio},
                                           {kUnjustified, gui::Kind::Radio},
                                           {kRemark, gui::Kind::Edit},
                                           {kSave, gui::Kind::Button},
                                           {kExit, gui::Kind::Button},
                                           {kSaveLibre, gui::Kind::Button},
                                           {kRemarkLabel, gui::Kind::Label},
                                           {kSubject, gui::Kind::Combo},
                                           {kWholeDayCheck, gui::Kind::Check},
                                           {kHour1, gui::Kind::Radio},
                                           {kHour2, gui::Kind::Radio},
                                           {kHour3, gui::Kind::Radio},
                                           {kHourLabel, gui::Kind::Label}});

enum class Action { Save = kSaveAction, SaveAndLibre = kSaveAndLibreAction };

QString windowClosedText() {
    return QStringLiteral(
        "La fecha de Registración de Ausentismo ha expirado para su Establecimiento, Asignatura "
        "y Curso seleccionado - Verifique...");
}

bool windowOpen(const AttendanceBookModel& m) {
    return registrationWindowOpen(m, windowClosedText());
}

QString quantityText(Decimal quantity) {
    return base::str(quantity, 5, 2);
}

// The absences on `date` other than the row `except`.
int absencesOn(const QList<AbsenceListRow>& rows, const QDate& date, qint64 except) {
    // saveRows passes 0 for an add, which leaves out no stored row; a modify passes its own id so
    // that the edited absence does not count against itself.
    return int(std::count_if(rows.begin(), rows.end(), [&](const AbsenceListRow& a) {
        return a.row.date == date && a.row.rowId != except;
    }));
}

// The total of the rows with the saved absence in its place, counted by the school's types.
Decimal totalWith(QList<AbsenceListRow> rows, const AbsenceValues& v,
                  grading::AbsenceTypeTable types) {
    // On a modify the old version of the row is taken out. On an add nothing is, because `rows`
    // was read before the insert and lacks the new id.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const AbsenceListRow& a) { return a.row.rowId == v.rowId; }),
               rows.end());
    AbsenceListRow saved;
    saved.row = {v.date, v.formCode, v.quantity, v.justified, v.kind, v.rowId};
    // Needs `rows` in ascending date order. The saved row goes after those of its own date: among
    // days 3, 10, 10 and 12, a row for day 10 becomes the fourth.
    const auto at =
        std::upper_bound(rows.begin(), rows.end(), v.date,
                         [](const QDate& d, const AbsenceListRow& a) { return d < a.row.date; });
    rows.insert(at, saved);
    QList<grading::AbsenceRow> counted;
    for (const AbsenceListRow& a : rows) counted << a.row;
    Decimal justified, unjustified;
    grading::CUENTAFALTAS(counted, types, justified, unjustified);
    return justified + unjustified;
}

// Holds one run of the dialog, for an add or a modify. run() calls prepare() to fill the fields,
// bindControls() to tie them to the controls, and then activates; the save buttons call save(),
// which checks and hands the values to saveRows(). The controls are bound to fields of this object
// and the callbacks capture it, so it must outlive the gui::Dialog.
class AbsenceDialog {
  public:
    AbsenceDialog(AttendanceBook& reg, EntryMode mode)
        : reg_(reg), m_(reg.model()), conn_(reg.connection()), mode_(mode) {}

    void run();

  private:
    bool prepare();
    void bindControls(gui::Dialog& dlg);
    void loadForms(gui::Dialog& dlg);
    void applyForm(gui::Dialog& dlg, bool opening = false);
    void showStates(gui::Dialog& dlg);
    void hourChanged(gui::Dialog& dlg);
    bool save(gui::Dialog& dlg, Action action);
    bool saveRows(Action action, AbsenceValues& values);
    const AbsenceForm* form() const {
        return formIndex_ >= 1 && formIndex_ <= forms_.size() ? &forms_[formIndex_ - 1] : nullptr;
    }
    // Whole day gives 'T', otherwise the hour as a digit: hour_ 2 gives '2'. The clamp keeps the
    // character within '1' to '3'.
    QChar hourCode() const { return wholeDay_ ? kWholeDay : QChar(u'0' + std::clamp(hour_, 1, 3)); }
    QString reasonToSave() const;
    QString subjectKey() const;

    AttendanceBook& reg_;
    AttendanceBookModel& m_;
    sql::Connection& conn_;
    EntryMode mode_;

    bool perSubject_ = false;
    QList<SubjectChoice> subjects_;
    // 1-based; 0 in a modify means the stored subject is not among the teacher's, and the stored
    // reason then supplies key and text.
    int subjectIndex_ = 1;
    int kind_ = 1;
    QList<AbsenceForm> forms_;
    int formIndex_ = 0;
    // A stored absence whose form the school no longer has keeps its form code until the
    // teacher picks a form or another kind.
    QString keptFormCode_;
    AbsenceEntryState state_;
    // The text in the quantity field. applyForm parses it into state_.quantity and showStates
    // writes it back; save reads this text, so it is the value that counts.
    QString quantity_;
    QString remark_;
    bool wholeDay_ = true;
    int hour_ = 1;
    AbsenceListRow edited_;  // modify mode
    qint64 savedRowId_ = 0;
};

// Fills the fields the controls will show, before the dialog is created; false means it must not
// open. The forms are read last because they depend on kind_, which a modify takes from the stored
// row.
bool AbsenceDialog::prepare() {
    if (!windowOpen(m_)) return false;
    state_.date = m_.ctx.today;
    // A refused read has been reported: the dialog does not open.
    const std::optional<bool> perSubject =
        perSubjectAttendance(conn_, m_.ctx.school, m_.student.course);
    if (!perSubject) return false;
    perSubject_ = *perSubject;

    const ListScan scan = scanAbsences(m_.absences, m_.level, m_.absenceTotal());
    // Applies to both modes: while the list holds an abandonment, no absence can be added or
    // modified here. BA_AUSEW has no such check, so this does not stop a deletion.
    if (scan.abandonment) {
        gui::msgAlert(abandonmentText(m_.student.name), gui::kAttentionTitle);
        return false;
    }
    state_.proposal = scan.proposal;

    if (perSubject_) {
        const std::optional<QList<GradeSubjectRow>> rows =
            readGradeSubjects(conn_, m_.ctx, m_.level.letter(), m_.student.code);
        if (!rows) return false;
        subjects_ = taughtSubjects(*rows, m_.posts);
        if (subjects_.isEmpty()) {
            gui::msgAlert(QStringLiteral("No tiene Asignaturas a su cargo en el curso del Alumno "
                                         "para registrar inasistencias - Verifique..."),
                          gui::kAttentionTitle);
            return false;
        }
    }

    QString formCode;
    if (mode_ == EntryMode::Modify) {
        const int at = reg_.current();
        if (at < 0 || at >= m_.absences.size()) return false;
        edited_ = m_.absences[at];
        formCode = edited_.row.code;
        kind_ = std::clamp(edited_.row.kind, 1, 7);
        state_.date = edited_.row.date;
        state_.quantity = edited_.row.amount;
        // Remembered apart from the quantity because the book's total already includes it. With a
        // total of 12, a stored 1 and a form of 0.5, the new total is 12 - 1 + 0.5 = 11.5.
        state_.counted = edited_.row.amount;
        state_.justified = edited_.row.justified ? 1 : 2;
        remark_ = edited_.reason;
        if (perSubject_) {
            const QString key = subjectKeyOfReason(edited_.reason);
            subjectIndex_ = 0;
            for (int i = 0; i < subjects_.size(); ++i)
                if (base::trimRight(subjects_[i].key) == key) subjectIndex_ = i + 1;
            const QChar hour = hourOfReason(edited_.reason);
            // Anything but a digit from 1 up reads as the whole day; a digit above 3 is brought
            // down to 3, so '7' opens as hour 3.
            wholeDay_ = hour == kWholeDay || !hour.isDigit() || hour == u'0';
            if (!wholeDay_) hour_ = std::clamp(hour.digitValue(), 1, 3);
        }
    }
    std::optional<QList<AbsenceForm>> forms = readAbsenceForms(conn_, m_.ctx.school, kind_);
    if (!forms) return false;
    forms_ = std::move(*forms);
    // 0 selects nothing: the kind has no forms, or the stored code is not among them. An add
    // starts on the first form.
    formIndex_ =
        forms_.isEmpty() ? 0 : (mode_ == EntryMode::Modify ? formPosition(forms_, formCode) : 1);
    if (mode_ == EntryMode::Modify && formIndex_ == 0) keptFormCode_ = formCode;
    if (mode_ == EntryMode::Add && readmissionReached(m_.level, m_.absenceTotal()))
        state_.proposal = {m_.ctx.today, u'F'};
    quantity_ = quantityText(state_.quantity);
    return true;
}

void AbsenceDialog::loadForms(gui::Dialog& dlg) {
    QStringList names;
    for (const AbsenceForm& f : forms_) names << base::trimRight(f.name);
    dlg.combo(kForm).items(names).setValue(formIndex_);
}

void AbsenceDialog::showStates(gui::Dialog& dlg) {
    quantity_ = quantityText(state_.quantity);
    dlg.edit(kQuantity).enable(state_.quantityEnabled).refresh();
    dlg.radio(kJustified).enable(state_.justifiedEnabled).refresh();
    dlg.edit(kRemark).enable(state_.remarkEnabled);
    dlg.button(kSaveLibre).enable(state_.libreButton);
}

void AbsenceDialog::applyForm(gui::Dialog& dlg, bool opening) {
    // The field's text is taken first because VERICNT works on state_.quantity. With no form
    // chosen VERICNT changes nothing, and the teacher's number comes back with two decimals.
    state_.quantity = base::val(quantity_);
    VERICNT(mode_, form(), perSubject_, m_.level, m_.absenceTotal(), state_);
    // A stored absence opens with the quantity it was saved with (a typed one, or the form's
    // of that day); the form's quantity applies when the teacher picks a form.
    if (opening && mode_ == EntryMode::Modify) state_.quantity = edited_.row.amount;
    showStates(dlg);
}

// One hour counts as quantity 1 and the field is locked on it. Going back to the whole day unlocks
// the field and leaves the number in it.
void AbsenceDialog::hourChanged(gui::Dialog& dlg) {
    dlg.radio(kHour1).enable(!wholeDay_);
    if (wholeDay_) {
        dlg.edit(kQuantity).enable();
    } else {
        quantity_ = quantityText(1);
        dlg.edit(kQuantity).disable().refresh();
    }
}

void AbsenceDialog::bindControls(gui::Dialog& dlg) {
    dlg.title((mode_ == EntryMode::Add ? QStringLiteral("Alta") : QStringLiteral("Modificación")) +
              QStringLiteral(" de Inasistencias del Alumno"))
        .font({QStringLiteral("Tahoma"), 11});
    dlg.combo(kKind).items(absenceKindLabels()).bind(kind_).onChange([this, &dlg] {
        // The new kind's first form is taken.
        keptFormCode_.clear();
        std::optional<QList<AbsenceForm>> forms = readAbsenceForms(conn_, m_.ctx.school, kind_);
        // A refused read closes the dialog: no form was read for the kind chosen.
        if (!forms) {
            dlg.end();
            return;
        }
        forms_ = std::move(*forms);
        // With no forms for the kind the position is 0 and the kept code is already cleared, so
        // save() refuses until another kind is chosen.
        formIndex_ = forms_.isEmpty() ? 0 : 1;
        loadForms(dlg);
        applyForm(dlg);
    });
    dlg.date(kDate).bind(state_.date).onChange([this] {
        // An existing proposal takes the newly chosen date, which is then what save() hands to the
        // LIBRE steps.
        if (state_.proposal.exists()) state_.proposal.date = state_.date;
    });
    dlg.combo(kForm).bind(formIndex_).onChange([this, &dlg] { applyForm(dlg); });
    loadForms(dlg);
    dlg.edit(kQuantity).bind(quantity_).picture(QStringLiteral("99.99"));
    dlg.radio({kJustified, kUnjustified}).bind(state_.justified);
    dlg.edit(kRemark).bind(remark_).maxLength(40);
    QStringList subjectNames;
    for (const SubjectChoice& s : subjects_) subjectNames << base::trimRight(s.name);
    dlg.combo(kSubject).items(subjectNames).bind(subjectIndex_);
    dlg.check(kWholeDayCheck).bind(wholeDay_).color(gui::rgb(255, 0, 0)).onChange([this, &dlg] {
        hourChanged(dlg);
    });
    dlg.radio({kHour1, kHour2, kHour3}).bind(hour_);

    if (!perSubject_) {
        dlg.label(kRemarkLabel).setText(QStringLiteral("Observaciones"));
        dlg.label(kHourLabel).hide();
        dlg.combo(kSubject).hide();
        dlg.check(kWholeDayCheck).hide();
        dlg.radio(kHour1).hide();
    } else {
        dlg.label(kRemarkLabel).setText(QStringLiteral("Asignatura"));
        dlg.radio(kHour1).enable(!wholeDay_);
        if (!wholeDay_) dlg.edit(kQuantity).disable();
        // An add picks the subject from the combo. A modify hides the combo and shows the stored
        // reason in its place, so the subject stays as stored.
        if (mode_ == EntryMode::Add)
            dlg.edit(kRemark).hide();
        else
            dlg.combo(kSubject).hide();
    }
    const QChar level = m_.level.letter();
    state_.libreButton = (level == u'M' || level == u'T') && state_.proposal.exists();
    dlg.button(kSaveLibre).enable(state_.libreButton);
    // Read back from the control because the per-hour case above may have disabled it; with the
    // default true, showStates could enable it again.
    state_.quantityEnabled = dlg.edit(kQuantity).isEnabled();
    state_.justifiedEnabled = true;
    state_.remarkEnabled = true;
    applyForm(dlg, true);

    bindSaveButtons(dlg, kSave, kExit, kSaveLibre,
                    [this, &dlg](int action) { return save(dlg, Action(action)); });
}

QString AbsenceDialog::subjectKey() const {
    if (subjectIndex_ >= 1 && subjectIndex_ <= subjects_.size())
        return subjects_[subjectIndex_ - 1].key;
    // Position 0: the key comes from the stored reason, where (123) gives L123.
    return subjectKeyOfReason(edited_.reason);
}

QString AbsenceDialog::reasonToSave() const {
    if (!perSubject_) return remark_;
    // The hour falls on character 39: parenthesis 1, code 2 to 4, parenthesis and blank 5 and 6,
    // name 7 to 36, blank and dash 37 and 38. hourOfReason reads it back from there.
    if (subjectIndex_ >= 1 && subjectIndex_ <= subjects_.size())
        return subjectReason(subjects_[subjectIndex_ - 1], hourCode());
    // A subject the teacher no longer has keeps its stored text.
    return reasonWithHour(edited_.reason, hourCode());
}

// Runs when a save button is pressed. The checks and questions come first, on the book's list as
// last loaded and before the save's transaction, so its locks are not held while the teacher
// answers. saveRows() then repeats the same-date limit on locked rows and writes.
bool AbsenceDialog::save(gui::Dialog& dlg, Action action) {
    const QString& name = m_.student.name;
    // A refused read of the timetable (its error shown) stops the save, as a No would.
    const std::optional<bool> timetable =
        perSubject_ ? hasTimetable(conn_, m_.ctx, m_.student.course, state_.date, subjectKey())
                    : std::optional<bool>(true);
    if (!timetable) return false;
    if (!*timetable &&
        !gui::msgYesNo(QStringLiteral("El Día seleccionado, no tiene Carga Horaria registrada de "
                                      "la Asignatura, aún así desea registrar la inasistencia?"),
                       gui::kAttentionTitle))
        return false;
    if (action == Action::SaveAndLibre &&
        !confirmLibre(conn_, m_.ctx, m_.student, m_.level, state_.proposal.date))
        return false;
    if (!form() && keptFormCode_.isEmpty()) {
        gui::msgAlert(QStringLiteral("Debe seleccionar al menos un tipo de Falta..."),
                      gui::kAttentionTitle);
        dlg.combo(kForm).focus();
        return false;
    }
    // Per-subject attendance skips this limit, so several subjects or hours on one date raise no
    // question. Otherwise two other absences on the date ask for a Yes and three refuse the save.
    if (!perSubject_) {
        const int count = absencesOn(m_.absences, state_.date, edited_.row.rowId);
        if (sameDateRefuses(count)) {
            gui::msgAlert(sameDateText(name, count), gui::kAttentionTitle);
            return false;
        }
        if (count > 0 && !gui::msgYesNo(sameDateText(name, count), gui::kAttentionTitle)) {
            dlg.date(kDate).focus();
            return false;
        }
    }
    if (!dateAccepted(m_, state_.date)) return false;
    if (action == Action::SaveAndLibre && CTROLANOTA(conn_, m_.ctx, m_.student)) return false;

    AbsenceValues values;
    // 0 makes writeAbsence insert; it then puts the new id here, and run() passes it to the book's
    // reload.
    values.rowId = mode_ == EntryMode::Modify ? edited_.row.rowId : 0;
    values.date = state_.date;
    values.formCode = form() ? form()->code : keptFormCode_;
    // From the text, since a number typed after the last applyForm is not yet in state_.quantity.
    values.quantity = base::val(quantity_);
    values.reason = reasonToSave();
    values.justified = state_.justified == 1;
    values.kind = kind_;
    if (!saveRows(action, values)) return false;
    savedRowId_ = values.rowId;
    return true;
}

// The save's transaction: the limits checked again on the locked rows, the absence written,
// and with the LIBRE button the LIBRE steps.
bool AbsenceDialog::saveRows(Action action, AbsenceValues& values) {
    using db::SaveDecision;
    // Only a proposal by absences rests on the total, so one by abandonment skips the limit check
    // after the write.
    const bool byAbsences = action == Action::SaveAndLibre && state_.proposal.type == u'F';
    // A limit the locked rows refuse the save by is said alone, after the rollback.
    const auto refuse = [](const QString& text) {
        return SaveDecision::refuse(db::MessageKind::Warning, gui::kAttentionTitle, text);
    };
    // Runs inside the transaction and in this order: lock first, so the rows counted cannot change
    // before the commit; then the listed row and the date; then the write. save() builds new
    // values on each try, so an id left by a rolled-back insert is not used again.
    const auto saveRow = [&] {
        const std::optional<QList<AbsenceListRow>> rows =
            lockAbsences(conn_, m_.ctx, m_.student, m_.level, m_.subjectFilter);
        if (!rows) return SaveDecision::Fail;
        if (mode_ == EntryMode::Modify) {
            const SaveDecision listed = checkListedRow(conn_, m_, values.rowId);
            if (listed != SaveDecision::Write) return listed;
        }
        if (!perSubject_) {
            const int count = absencesOn(*rows, values.date, values.rowId);
            if (sameDateRefuses(count)) return refuse(sameDateText(m_.student.name, count));
        }
        if (!writeAbsence(conn_, m_.ctx, m_.student, values)) return SaveDecision::Fail;
        // Checked after the write, so a refusal here rolls the absence back too. The locked rows
        // still hold the state before the write, and totalWith puts the saved values in.
        if (byAbsences && !readmissionReached(m_.level, totalWith(*rows, values, m_.types)))
            return refuse(QStringLiteral("Las inasistencias del Alumno ") +
                          base::trim(m_.student.name) +
                          QStringLiteral(" cambiaron mientras se registraba la novedad: ya no "
                                         "alcanzan el límite de reincorporación."));
        return SaveDecision::Write;
    };
    return action == Action::SaveAndLibre
               ? saveWithLibre(conn_, m_.ctx, m_.student, m_.level, state_.proposal.date,
                               state_.proposal.by(), saveRow)
               : db::saveInTransaction(conn_, saveRow);
}

// Opens the dialog and brings the book up to date after a save. A save with LIBRE closes the book
// and returns, so neither the reload nor the notice follows.
void AbsenceDialog::run() {
    if (!prepare()) return;
    gui::Dialog dlg(QStringLiteral("ABMINASISTENCIAS"));
    bindControls(dlg);
    if (!dlg.activate()) return;
    if (dlg.result() == int(Action::SaveAndLibre)) {
        reg_.close();
        return;
    }
    // m_ refers to the book's own model, so the reload has to come before the total and the
    // abandonment are read for the notice.
    reg_.reload(savedRowId_);
    const bool abandonment = std::any_of(
        m_.absences.begin(), m_.absences.end(),
        [](const AbsenceListRow& a) { return a.row.amount == Decimal(kAbandonmentAmount); });
    const QString notice =
        readmissionNotice(m_.student.name, m_.level, m_.absenceTotal(), abandonment);
    if (!notice.isEmpty()) gui::msgInfo(notice, kInformation);
    reg_.focusList();
}

}  // namespace

void MO_AUSEW(AttendanceBook& reg, EntryMode mode) {
    AbsenceDialog(reg, mode).run();
}

// Deletes the selected absence. The registration window, the subject rule and the teacher's Yes
// come before the transaction, so its locks do not wait on an answer. Without a selected row it
// does nothing.
void BA_AUSEW(AttendanceBook& reg) {
    AttendanceBookModel& m = reg.model();
    sql::Connection& conn = reg.connection();
    const int at = reg.current();
    if (at < 0 || at >= m.absences.size()) return;
    if (!windowOpen(m)) return;
    const AbsenceListRow row = m.absences[at];
    if (deletesOnlyOwnSubjects(base::trim(m.ctx.school))) {
        const std::optional<QList<GradeSubjectRow>> rows =
            readGradeSubjects(conn, m.ctx, m.level.letter(), m.student.code);
        if (!rows) return;
        const QList<SubjectChoice> own = taughtSubjects(*rows, m.posts);
        // Compares the three-character code alone: a reason starting (123) and a key L123 both
        // give 123. A teacher with no subjects here matches nothing and is refused.
        const QString code = base::substr(row.reason, 2, 3);
        const bool mine = std::any_of(own.begin(), own.end(), [&](const SubjectChoice& s) {
            return base::substr(s.key, 2, 3) == code;
        });
        if (!mine) {
            gui::msgAlert(QStringLiteral("No puede eliminar una Inasistencia cargada por otro "
                                         "Docente - Verifique..."),
                          gui::kAttentionTitle);
            return;
        }
    }
    if (!gui::msgYesNo(QStringLiteral("Desea borrar la Inasistencia selecionada?"),
                       gui::kAttentionTitle))
        return;
    // The row is checked again inside the transaction, and a decision other than Write goes back
    // unchanged without deleting. The list is reloaded only after a successful save; the focus
    // returns to it either way.
    if (db::saveInTransaction(conn, [&] {
            const db::SaveDecision listed = checkListedRow(conn, m, row.row.rowId);
            if (listed != db::SaveDecision::Write) return listed;
            return deleteAbsenceRow(conn, row.row.rowId) ? db::SaveDecision::Write
                                                         : db::SaveDecision::Fail;
        }))
        reg.reload();
    reg.focusList();
}

}  // namespace attendance
