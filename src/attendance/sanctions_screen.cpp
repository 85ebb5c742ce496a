// The sanction dialog of the book (add and modify), the list of sanctions not in force,
// and the deletion of a sanction or an observation.
#include "app/activity.h"
#include "attendance/absence_entry.h"
#include "attendance/attendance_book.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/libre.h"
#include "attendance/sanctions.h"
#include "attendance/sanctions_queries.h"
#include "base/text.h"
#include "db/transaction.h"
#include "platform/gui/gui.h"

#include <iterator>

namespace attendance {

namespace {

const QString kInformation = QStringLiteral("Información");

enum Control {
    kDate = 101,
    kReason = 102,
    kQuantity = 103,
    kPart = 104,
    kSave = 105,
    kExit = 106,
    kSaveLibre = 107,
};
// The dialog name is the text run() gives gui::Dialog, and the ids are those bindControls and save
// look the controls up by.
const gui::DeclareControls kSanctionControls(QStringLiteral("ABMSANCIONES"),
                                             {{kDate, gui::Kind::Date},
                                              {kReason, gui::Kind::Memo},
                                              {kQuantity, gui::Kind::Edit},
                                              {kPart, gui::Kind::Edit},
                                              {kSave, gui::Kind::Button},
                                              {kExit, gui::Kind::Button},
                                              {kSaveLibre, gui::Kind::Button}});

enum PickControl { kPickClose = 101, kPickList = 102 };
const gui::DeclareControls kPickControls(QStringLiteral("SANCIONESNOFIRMES"),
                                         {{kPickClose, gui::Kind::Button},
                                          {kPickList, gui::Kind::Browse}});

// The enumerators take the values of kSaveAction and kSaveAndLibreAction, so the int handed to the
// save handler casts straight to Action and run() can compare it with dlg.result().
enum class Action { Save = kSaveAction, SaveAndLibre = kSaveAndLibreAction };

// The columns of the list of sanctions not in force.
struct PickColumn {
    const char* header;
    int width;
};
// The order is that of the cells from notInForceCells: column c shows cell c.
const PickColumn kPickColumns[] = {
    {"Fecha", 70}, {"Motivo", 300}, {"Cantidad", 50}, {"Parte", 40}, {"Observaciones", 150}};

// The list of sanctions not in force: the picked row, -1 when closed without a pick.
int pickNotInForce(const QList<SanctionListRow>& pending) {
    gui::Dialog dlg(QStringLiteral("SANCIONESNOFIRMES"));
    dlg.font(gui::palette::dialogFont(11));
    // Stays -1 unless a row is selected, so both ways of cancelling end with the same answer.
    int picked = -1;
    gui::Browse& list = dlg.browse(kPickList);
    list.rowCount([&] { return int(pending.size()); });
    for (int c = 0; c < int(std::size(kPickColumns)); ++c) {
        // `c` is captured by value because the cell callback is called after the loop variable has
        // gone; `pending` can be a reference since it outlives the dialog.
        list.column(
            QString::fromUtf8(kPickColumns[c].header), kPickColumns[c].width,
            [&pending, c](int r) { return notInForceCells(pending[r]).value(c); },
            c == 1 || c == 4 ? gui::Align::Left : gui::Align::Center);
    }
    list.onSelect([&] {
        // When app::CLICK() gives false the selection is dropped: nothing is picked and the list
        // stays open.
        if (!app::CLICK()) return;
        picked = list.current();
        dlg.end();
    });
    list.onEscape([&] { dlg.cancel(); });
    dlg.button(kPickClose).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    list.refresh();
    if (!pending.isEmpty()) list.select(0);
    dlg.activate();
    return picked;
}

// One run of the dialog. run() calls prepare() to fill the fields, bindControls() to tie them to
// the controls, and the save button then leads through save() (questions and checks) to saveRows()
// (the transaction). An object serves a single run, since mode_, edited_ and picked_ change on the
// way.
class SanctionDialog {
  public:
    SanctionDialog(AttendanceBook& reg, EntryMode mode)
        : reg_(reg), m_(reg.model()), conn_(reg.connection()), mode_(mode) {}
    void run();

  private:
    bool prepare();
    void bindControls(gui::Dialog& dlg);
    bool save(gui::Dialog& dlg, Action action);
    bool saveRows(Action action, SanctionValues& values, bool& overLimit);
    // Reads the text as typed, so the checks don't depend on quantity_ being up to date; an empty
    // or non-numeric text counts as 0.
    int quantityIn(gui::Dialog& dlg) const { return dlg.edit(kQuantity).text().trimmed().toInt(); }

    AttendanceBook& reg_;
    AttendanceBookModel& m_;
    sql::Connection& conn_;
    EntryMode mode_;
    SanctionListRow edited_;  // modify mode (or the picked sanction)
    // Goes into SanctionValues::makeFirm: it tells a sanction picked from the pending list from
    // one opened by a plain modify, as both run in Modify mode.
    bool picked_ = false;
    QDate date_;
    QString reason_;
    int quantity_ = 0;
    int part_ = 0;
    // Set after a successful save, and then used by run() to reload the book at that row.
    qint64 savedRowId_ = 0;
};

// Chooses between a new row and an existing one and loads the fields; false means that no dialog
// is to be opened.
bool SanctionDialog::prepare() {
    if (!registrationWindowOpen(
            m_, QStringLiteral("La fecha de Registración de Sanciones ha expirado para "
                               "su Establecimiento, Asignatura y Curso seleccionado - "
                               "Verifique...")))
        return false;
    date_ = m_.ctx.today;
    m_.recount();
    if (mode_ == EntryMode::Add) {
        const QList<SanctionListRow> pending = sanctionsNotInForce(m_.sanctions);
        if (!pending.isEmpty()) {
            const int at = pickNotInForce(pending);
            if (at >= 0) {
                // From here the pick is handled as a modification, so the save updates the pending
                // row instead of inserting a second one.
                mode_ = EntryMode::Modify;
                edited_ = pending[at];
                picked_ = true;
            } else if (!gui::msgYesNo(
                           QStringLiteral("No seleccionó ninguna de las Sanciones/Observaciones "
                                          "que NO ESTÁN EN FIRME\r\nProcede a registrar una nueva "
                                          "Sanción/Observación?"),
                           gui::kAttentionTitle)) {
                reg_.focusList();
                return false;
            }
        }
    } else {
        const int at = reg_.current();
        // Without a valid current row there is nothing to modify, and the index would fall outside
        // m_.sanctions.
        if (at < 0 || at >= m_.sanctions.size()) return false;
        edited_ = m_.sanctions[at];
    }
    // Tested anew rather than joined to the branch above, because picking a pending sanction has
    // just turned Add into Modify.
    if (mode_ == EntryMode::Modify) {
        date_ = edited_.date;
        quantity_ = edited_.amount;
        reason_ = base::trimRight(edited_.reason);
        part_ = edited_.part;
    }
    return true;
}

void SanctionDialog::bindControls(gui::Dialog& dlg) {
    dlg.title((mode_ == EntryMode::Add ? QStringLiteral("Alta") : QStringLiteral("Modificación")) +
              QStringLiteral(" de Sanciones/Observaciones del Alumno"))
        .font(gui::palette::dialogFont(11));
    dlg.date(kDate).bind(date_);
    dlg.memo(kReason).bind(reason_).color(gui::palette::kNavy);
    // The row being edited is left out, so its old quantity isn't added to the new one. If it
    // holds 3 of a total of 10, typing 5 must compare 7 + 5 = 12, not 15.
    const Decimal others = inForceWithout(m_.sanctions, m_.inForce, edited_.rowId);
    dlg.edit(kQuantity)
        .bind(quantity_)
        .picture(QStringLiteral("99"))
        .valid([this, &dlg] {
            // Looks at this quantity alone; the sum with the student's other sanctions is left to
            // save().
            const int q = quantityIn(dlg);
            return q >= 0 && (!hasSanctionLimit(m_.level) || q <= m_.level.sanctionLimit);
        })
        .onChange([this, &dlg, others] {
            // `others` is captured by value, since the local ends with bindControls while this
            // callback runs for as long as the dialog is open.
            dlg.button(kSaveLibre)
                .enable(sanctionLimitReached(m_.level, others + Decimal(quantityIn(dlg))));
        });
    dlg.edit(kPart).bind(part_).picture(QStringLiteral("999")).valid([this, &dlg] {
        // An empty part reads as 0 and is accepted.
        const int p = dlg.edit(kPart).text().trimmed().toInt();
        return p >= 0 && p <= 999;
    });
    const QChar level = m_.level.letter();
    dlg.button(kSaveLibre)
        .enable((level == u'M' || level == u'T') && sanctionLimitReached(m_.level, m_.inForce));
    bindSaveButtons(dlg, kSave, kExit, kSaveLibre,
                    [this, &dlg](int action) { return save(dlg, Action(action)); });
}

// Runs the questions and checks from the list already in memory, then the transaction. Each
// refusal returns false before anything is written, and most put the focus on the control to
// correct.
bool SanctionDialog::save(gui::Dialog& dlg, Action action) {
    const QString& name = m_.student.name;
    quantity_ = quantityIn(dlg);
    part_ = dlg.edit(kPart).text().trimmed().toInt();
    // The LIBRE confirmation comes first, so declining it spares the user the remaining questions.
    if (action == Action::SaveAndLibre && !confirmLibre(conn_, m_.ctx, m_.student, m_.level, date_))
        return false;
    // Gives both the same-date flag and the sum that the limit check below uses, without the
    // edited row.
    const SanctionsInForce others = sanctionsInForce(m_.sanctions, date_, edited_.rowId);
    if (others.sameDate && !gui::msgYesNo(sanctionSameDateText(name), gui::kAttentionTitle)) {
        dlg.date(kDate).focus();
        return false;
    }
    if (!dateAccepted(m_, date_)) return false;
    // Breaks are replaced before the blank test, so a reason made only of line breaks is refused
    // too.
    const QString reason = breaksAsBlanks(reason_);
    if (base::isBlank(reason)) {
        gui::msgAlert(QStringLiteral("El Motivo de la Sanción/Observación, no debe estar en "
                                     "blanco..."),
                      gui::kAttentionTitle);
        dlg.memo(kReason).focus();
        return false;
    }
    // An early answer from the list as it was read; saveRows() decides again from the table.
    if (sanctionLimitExceeded(m_.level, quantity_, others.sum)) {
        gui::msgInfo(sanctionLimitText(name), kInformation);
        dlg.edit(kQuantity).focus();
        return false;
    }
    // A true result stops the save before its transaction starts.
    if (action == Action::SaveAndLibre && CTROLANOTA(conn_, m_.ctx, m_.student)) return false;

    // Row id 0 asks for an insert. The initialisers follow the field order of SanctionValues, so a
    // field added there has to be matched here.
    SanctionValues values{
        mode_ == EntryMode::Modify ? edited_.rowId : 0, date_, reason, quantity_, part_, picked_};
    bool overLimit = false;
    if (!saveRows(action, values, overLimit)) {
        if (overLimit)
            dlg.edit(kQuantity).focus();
        else
            dlg.button(kSaveLibre).focus();
        return false;
    }
    // After an insert this is the id that writeSanction put into `values`.
    savedRowId_ = values.rowId;
    return true;
}

// The save's transaction: the student locked, the limit checked again against the sanctions
// in force as stored (another teacher may have added one since the list was read), the
// sanction written, the uncounted notes accumulated, and with the LIBRE button the LIBRE steps.
bool SanctionDialog::saveRows(Action action, SanctionValues& values, bool& overLimit) {
    using db::SaveDecision;
    const auto saveRow = [&] {
        // The lock comes before the reads, so two saves for one student run one after the other
        // and the second sees what the first stored.
        if (!lockStudent(conn_, m_.student)) return SaveDecision::Fail;
        // A new sanction has no stored row to check. For an existing one, any decision other than
        // Write is passed on as it is, with the message it may carry.
        if (values.rowId > 0) {
            const SaveDecision listed = checkListedRow(conn_, m_, values.rowId);
            if (listed != SaveDecision::Write) return listed;
        }
        const std::optional<int> others =
            sanctionsInForceNow(conn_, m_.ctx, m_.student, edited_.rowId);
        // No value means a refused statement, which is not the same as a sum of 0.
        if (!others) return SaveDecision::Fail;
        // If the list showed 14 in force and another teacher has since stored 6, `others` is 20
        // here, while the check in save() still used 14.
        if (sanctionLimitExceeded(m_.level, values.quantity, *others)) {
            // The limit reached by a sanction stored meanwhile: said alone, after the rollback.
            overLimit = true;
            return SaveDecision::refuse(db::MessageKind::Information, kInformation,
                                        sanctionLimitText(m_.student.name));
        }
        if (!writeSanction(conn_, m_.ctx, m_.student, values)) return SaveDecision::Fail;
        if (!accumulatesNotes(m_.level)) return SaveDecision::Write;
        // Read after the sanction is written, so that a quantity-0 note saved just now can
        // complete a group.
        const std::optional<QList<SanctionListRow>> notes =
            lockUncountedNotes(conn_, m_.ctx, m_.student);
        if (!notes) return SaveDecision::Fail;
        for (const QList<qint64>& group : accumulations(*notes, m_.level.notesPerSanction)) {
            // A group carries row ids without dates, so the date of its last note is looked up in
            // `notes`. The group 11, 14, 20 gives a sanction dated as note 20.
            QDate last;
            for (const SanctionListRow& n : *notes)
                if (n.rowId == group.last()) last = n.date;
            // A failure here fails the whole save, the sanction written above included.
            if (!writeAccumulation(conn_, m_.ctx, m_.student, m_.level, group, last))
                return SaveDecision::Fail;
        }
        return SaveDecision::Write;
    };
    // Both ways run the same saveRow; saveWithLibre joins it to the LIBRE steps, so they succeed
    // or fail together.
    return action == Action::SaveAndLibre ? saveWithLibre(conn_, m_.ctx, m_.student, m_.level,
                                                          date_, LibreBy::Sanctions, saveRow)
                                          : db::saveInTransaction(conn_, saveRow);
}

void SanctionDialog::run() {
    if (!prepare()) return;
    gui::Dialog dlg(QStringLiteral("ABMSANCIONES"));
    bindControls(dlg);
    if (!dlg.activate()) return;
    // With LIBRE the book is closed, so there is no list left to reload or focus.
    if (dlg.result() == int(Action::SaveAndLibre)) {
        reg_.close();
        return;
    }
    reg_.reload(savedRowId_);
    // Tested after the reload, because m_.inForce would otherwise still be the sum from before
    // this save.
    if (sanctionLimitReached(m_.level, m_.inForce))
        gui::msgInfo(sanctionMaximumText(m_.student.name), kInformation);
    reg_.focusList();
}

}  // namespace

void MO_SANCW(AttendanceBook& reg, EntryMode mode) {
    SanctionDialog(reg, mode).run();
}

// Deletes the current row of either list: `kind` chooses the question and the delete statement,
// while the window check and the transaction are common to both.
void BA_SANCW(AttendanceBook& reg, RegisterKind kind) {
    AttendanceBookModel& m = reg.model();
    sql::Connection& conn = reg.connection();
    const int at = reg.current();
    const bool sanction = kind == RegisterKind::Sanctions;
    const qint64 rowId = m.rowIdAt(at);
    // No stored row at the current position: leaves before any message is shown.
    if (rowId <= 0) return;
    if (!registrationWindowOpen(
            m, QStringLiteral("La fecha de Registración de Sanciones/Observaciones ha "
                              "expirado para su Establecimiento, Asignatura y Curso "
                              "seleccionado - Verifique...")))
        return;
    if (!gui::msgYesNo(sanction ? QStringLiteral("Desea borrar la Sanción/Observación selecionada?")
                                : QStringLiteral("Desea borrar la Observación selecionada?"),
                       gui::kAttentionTitle))
        return;
    if (db::saveInTransaction(conn, [&] {
            // Checked inside the transaction, since the row may have changed between the reading
            // of the list and the user's answer.
            const db::SaveDecision listed = checkListedRow(conn, m, rowId);
            if (listed != db::SaveDecision::Write) return listed;
            const bool deleted =
                sanction ? deleteSanctionRow(conn, rowId) : deleteObservationRow(conn, rowId);
            return deleted ? db::SaveDecision::Write : db::SaveDecision::Fail;
        }))
        reg.reload();
    // Reached whether or not the deletion went through; a failed one leaves the list as it was.
    reg.focusList();
}

}  // namespace attendance
