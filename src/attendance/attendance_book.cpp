/*
 * Opens the book of one student and runs its dialog, which lists one of three registers. openBook
 * gets the connection, openModel switches the working school and year and fills an
 * AttendanceBookModel, and showBook lays the column table and buttons of the chosen kind over it.
 * The model is shared by reference between the list, the labels and the entry dialogs, so a change
 * made in memory shows once refresh() runs, while reload() reads the database first. A click runs
 * an entry dialog from entryDialogs() and then brings the book up to date.
 */
#include "attendance/attendance_book.h"

#include "app/activity.h"
#include "app/app.h"
#include "attendance/absence_entry.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/regular_status.h"
#include "attendance/sanctions.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace attendance {

namespace {

using gui::Align;

const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kLightBlue = gui::rgb(0, 162, 232);
const QColor kWhite = gui::rgb(255, 255, 255);
const QColor kBlue = gui::rgb(0, 0, 255);
const QColor kRed = gui::rgb(255, 0, 0);
const gui::Font kTotalFont{QStringLiteral("Tahoma"), 13, true};

// Both dialog templates use the same ids, so the same code can drive either of them.
enum Control {
    kAdd = 101,
    kDelete = 102,
    kModify = 103,
    kList = 105,
    kExit = 106,
    kTotal1 = 111,
    kTotal2 = 112,
    // Only the INASISTENCIAS template declares this label, so code that touches it must first
    // check for the Absences kind.
    kTotal3 = 113,
};

const gui::DeclareControls kAbsenceControls(QStringLiteral("INASISTENCIAS"),
                                            {{kAdd, gui::Kind::Button},
                                             {kDelete, gui::Kind::Button},
                                             {kModify, gui::Kind::Button},
                                             {kList, gui::Kind::Browse},
                                             {kExit, gui::Kind::Button},
                                             {kTotal1, gui::Kind::Label},
                                             {kTotal2, gui::Kind::Label},
                                             {kTotal3, gui::Kind::Label}});
const gui::DeclareControls kSanctionControls(QStringLiteral("SANCIONES"),
                                             {{kAdd, gui::Kind::Button},
                                              {kDelete, gui::Kind::Button},
                                              {kModify, gui::Kind::Button},
                                              {kList, gui::Kind::Browse},
                                              {kExit, gui::Kind::Button},
                                              {kTotal1, gui::Kind::Label},
                                              {kTotal2, gui::Kind::Label}});

// ---- the columns of the three lists

using CellText = QString (*)(const AttendanceBookModel&, int);
using CellColor = QColor (*)(const AttendanceBookModel&, int);

struct ListColumn {
    const char* header;
    int width;
    Align align;
    CellText text;
    CellColor color = nullptr;  // text colour on white
    bool hidden = false;
};

QString justifiedText(bool justified) {
    return justified ? QStringLiteral("Justificada") : QStringLiteral("Injustificada");
}

const AbsenceListRow& absence(const AttendanceBookModel& m, int r) {
    return m.absences[r];
}
const SanctionListRow& sanction(const AttendanceBookModel& m, int r) {
    return m.sanctions[r];
}
const ObservationListRow& observation(const AttendanceBookModel& m, int r) {
    return m.observations[r];
}

// The type name and the accumulated total are taken from m.running at the row's own index, not
// from the row itself. They match only if recount() has run over the absences in their present
// order. The last three columns are hidden and carry the absence code, the row id and the kind as
// text.
const ListColumn kAbsenceColumns[] = {
    {"Fecha", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) { return base::dateToText(absence(m, r).row.date); }},
    {"Et.", 30, Align::Center,
     [](const AttendanceBookModel& m, int r) { return absence(m, r).term; }},
    {"Forma de Inasistencia", 150, Align::Left,
     [](const AttendanceBookModel& m, int r) { return m.running.typeNames.value(r); }},
    {"Cantidad", 50, Align::Center,
     [](const AttendanceBookModel& m, int r) { return absence(m, r).row.amount.toString(2); }},
    {"Acumuladas", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) { return m.running.totals.value(r); }},
    {"T.Inasist", 100, Align::Center,
     [](const AttendanceBookModel& m, int r) { return justifiedText(absence(m, r).row.justified); },
     [](const AttendanceBookModel& m, int r) {
         return absence(m, r).row.justified ? kBlue : kRed;
     }},
    {"Tipo de Falta", 150, Align::Left,
     [](const AttendanceBookModel& m, int r) { return absence(m, r).kindLabel; }},
    {"Observaciones", 200, Align::Left,
     [](const AttendanceBookModel& m, int r) { return absence(m, r).reason; }},
    {"", 0, Align::Left, [](const AttendanceBookModel& m, int r) { return absence(m, r).row.code; },
     nullptr, true},
    {"", 0, Align::Left,
     [](const AttendanceBookModel& m, int r) { return QString::number(absence(m, r).row.rowId); },
     nullptr, true},
    {"", 0, Align::Left,
     [](const AttendanceBookModel& m, int r) { return QString::number(absence(m, r).row.kind); },
     nullptr, true},
};

// The amount decides its own colour: an amount of 2 shows red, while 0 shows blue. The row id
// travels in the hidden last column.
const ListColumn kSanctionColumns[] = {
    {"Fecha", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) { return base::dateToText(sanction(m, r).date); }},
    {"Et.", 30, Align::Center,
     [](const AttendanceBookModel& m, int r) { return sanction(m, r).term; }},
    {"Cantidad", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) { return QString::number(sanction(m, r).amount); },
     [](const AttendanceBookModel& m, int r) { return sanction(m, r).amount > 0 ? kRed : kBlue; }},
    {"Motivo de la Sanción", 450, Align::Left,
     [](const AttendanceBookModel& m, int r) { return sanction(m, r).reason; }},
    {"Parte", 40, Align::Center,
     [](const AttendanceBookModel& m, int r) { return QString::number(sanction(m, r).part); }},
    {"En Firme?", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) {
         return sanction(m, r).firm ? QStringLiteral("SI") : QStringLiteral("NO");
     }},
    {"", 0, Align::Left,
     [](const AttendanceBookModel& m, int r) { return QString::number(sanction(m, r).rowId); },
     nullptr, true},
};

const ListColumn kObservationColumns[] = {
    {"Fecha", 60, Align::Center,
     [](const AttendanceBookModel& m, int r) { return base::dateToText(observation(m, r).date); }},
    {"Suceso", 250, Align::Left,
     [](const AttendanceBookModel& m, int r) { return observation(m, r).event; }},
    {"Intervención", 250, Align::Left,
     [](const AttendanceBookModel& m, int r) { return observation(m, r).decisions; }},
    {"Registro", 250, Align::Left,
     [](const AttendanceBookModel& m, int r) { return observation(m, r).record; }},
    {"", 0, Align::Left,
     [](const AttendanceBookModel& m, int r) { return observation(m, r).teacher; }, nullptr, true},
};

// N is deduced from the array, so a column added to a table needs no count to be updated
// elsewhere.
template <size_t N>
std::vector<ListColumn> columns(const ListColumn (&table)[N]) {
    return std::vector<ListColumn>(table, table + N);
}

std::vector<ListColumn> columnsOf(RegisterKind kind) {
    switch (kind) {
        case RegisterKind::Absences:
            return columns(kAbsenceColumns);
        case RegisterKind::Sanctions:
            return columns(kSanctionColumns);
        case RegisterKind::Observations:
            return columns(kObservationColumns);
    }
    return {};
}

// ---- the buttons of the three registers: bitmap, tooltip, and the entry dialog they open

struct BookButton {
    int id;
    const char* bitmap;
    const char* tooltip;
};

struct KindSetup {
    const char* templateName;
    const char* caption;
    BookButton add, remove, modify;
};

// Sanctions and observations share one template, so their books differ in captions, tooltips,
// columns and entry dialogs, not in layout.
KindSetup setupOf(RegisterKind kind) {
    switch (kind) {
        case RegisterKind::Absences:
            return {"INASISTENCIAS",
                    "Inasistencias de ",
                    {kAdd, "B_NUEVO", "Alta de inasistencia"},
                    {kDelete, "B_BORRA", "Borra inasistencia"},
                    {kModify, "B_MODIF", "Modificación de inasistencia"}};
        case RegisterKind::Sanctions:
            return {"SANCIONES",
                    "Sanciones u Observaciones de ",
                    {kAdd, "B_NUEVO", "Alta de sanciones u observaciones"},
                    {kDelete, "B_BORRA", "Borra sanción u observación"},
                    {kModify, "B_MODIF", "Modificación de sanción u observación"}};
        case RegisterKind::Observations:
            return {"SANCIONES",
                    "Observaciones de ",
                    {kAdd, "B_NUEVO", "Alta de observaciones"},
                    {kDelete, "B_BORRA", "Borra observación"},
                    {kModify, "B_MODIF", "Modificación de observación"}};
    }
    return {};
}

// The entry dialog behind each button of a kind; an empty function when its slot is empty.
std::function<void(AttendanceBook&)> actionOf(RegisterKind kind, int button) {
    // The slots are looked up on each call. refresh() calls this again to decide whether a button
    // is enabled, while showBook keeps the function it got when it wired the button.
    const EntryDialogs& d = entryDialogs();
    const auto withMode = [](const std::function<void(AttendanceBook&, EntryMode)>& slot,
                             EntryMode mode) -> std::function<void(AttendanceBook&)> {
        // An empty slot must stay an empty function: wrapped in a lambda it would test as set, and
        // its button would be enabled and throw when clicked.
        if (!slot) return {};
        return [slot, mode](AttendanceBook& r) { slot(r, mode); };
    };
    const auto deleting = [&d](RegisterKind k) -> std::function<void(AttendanceBook&)> {
        if (!d.deleteSanctionOrObservation) return {};
        return [slot = d.deleteSanctionOrObservation, k](AttendanceBook& r) { slot(r, k); };
    };
    const std::function<void(AttendanceBook&, EntryMode)>& entry =
        kind == RegisterKind::Absences    ? d.absence
        : kind == RegisterKind::Sanctions ? d.sanction
                                          : d.observation;
    switch (button) {
        case kAdd:
            return withMode(entry, EntryMode::Add);
        case kModify:
            return withMode(entry, EntryMode::Modify);
        case kDelete:
            // The absence slot takes no kind and is returned as it is. The other two registers
            // share one delete slot and need their kind passed along.
            if (kind == RegisterKind::Absences) return d.deleteAbsence;
            return deleting(kind);
    }
    return {};
}

QString total(Decimal value, int width) {
    return base::str(value, width, 2);
}

// Everything the dialog works on lives in this stack frame. The handlers below keep references to
// m, dlg and reg, so none of them may be called after this function has returned.
void showBook(sql::Connection& conn, AttendanceBookModel& m) {
    const KindSetup setup = setupOf(m.kind);
    gui::Dialog dlg(QString::fromUtf8(setup.templateName));
    dlg.title(QString::fromUtf8(setup.caption) + base::trim(m.student.name))
        .font({QStringLiteral("Tahoma"), 11});
    AttendanceBook reg(m, dlg, conn);

    gui::Browse& list = dlg.browse(kList);
    list.rowCount([&m] { return m.listSize(); });
    const std::vector<ListColumn> cols = columnsOf(m.kind);
    for (size_t c = 0; c < cols.size(); ++c) {
        const ListColumn& col = cols[c];
        list.column(
            QString::fromUtf8(col.header), col.width,
            [&m, text = col.text](int r) { return text(m, r); }, col.align);
        // color() names no column, so it has to follow the column() call it belongs to.
        if (col.color)
            list.color([&m, color = col.color](int r) { return color(m, r); },
                       [](int) { return kWhite; });
        if (col.hidden) list.setColumnHidden(int(c), true);
    }
    list.selectionColors(kNavy, kLightBlue).frozenColumns(1);

    for (int id : {kTotal1, kTotal2, kTotal3}) {
        if (m.kind == RegisterKind::Absences || id != kTotal3)
            dlg.label(id).color(kRed).font(kTotalFont);
    }

    for (const BookButton& b : {setup.add, setup.remove, setup.modify}) {
        const std::function<void(AttendanceBook&)> action = actionOf(m.kind, b.id);
        gui::Button& button = dlg.button(b.id);
        button.tooltip(QString::fromUtf8(b.tooltip)).picture(QString::fromUtf8(b.bitmap));
        if (!action) continue;
        button.onClick([&reg, &dlg, &m, action] {
            if (!app::CLICK()) return;
            action(reg);
            // The entry dialog may have closed the book through reg.close(), and then there is
            // nothing left to update.
            if (!dlg.isOpen()) return;
            // A save refused because another user changed its row: the list shows what is
            // stored now.
            if (m.listStale) reg.reload();
            // reload() ends the dialog when its read is refused, so the state is checked once
            // more. This refresh also covers the ordinary case, in which the entry dialog changed
            // the model in memory and nothing was stale.
            if (dlg.isOpen()) reg.refresh();
        });
    }
    dlg.button(kExit).cancel().onClick([&dlg, kind = m.kind] {
        // For observations the first test already fails, so CLICK() is not called and the book
        // just closes.
        if (kind != RegisterKind::Observations && !app::CLICK()) return;
        dlg.end();
    });

    reg.refresh();
    if (m.listSize() > 0) list.select(0);
    dlg.activate();
}

}  // namespace

// ---- AttendanceBook

AttendanceBook::AttendanceBook(AttendanceBookModel& model, gui::Dialog& dialog,
                               sql::Connection& connection)
    : model_(model), dlg_(dialog), conn_(connection) {}

int AttendanceBook::current() const {
    return dlg_.browse(kList).current();
}

// An index outside the list is ignored and the current row stays as it is, so reload() may pass 0
// for an empty list.
void AttendanceBook::select(int index) {
    if (index >= 0 && index < model_.listSize()) dlg_.browse(kList).select(index);
}

void AttendanceBook::reload(qint64 rowId) {
    const int was = current();
    // A refused read closes the book: it would show a list it does not hold, and its limits
    // would count rows that were never read.
    if (!reloadList(conn_, model_)) {
        dlg_.end();
        return;
    }
    refresh();
    // With no id the old position is kept, but not past the end: with row 4 current and 4 rows
    // left, min(4, 3) gives 3. An id that is no longer listed and a list without a current row
    // both give -1, which becomes the first row.
    const int at = rowId > 0 ? model_.indexOf(rowId) : std::min(was, model_.listSize() - 1);
    select(at < 0 ? 0 : at);
}

void AttendanceBook::refresh() {
    dlg_.browse(kList).refresh();
    const AttendanceBookModel& m = model_;
    switch (m.kind) {
        case RegisterKind::Absences:
            dlg_.label(kTotal1).setText(total(m.justified, 6));
            dlg_.label(kTotal2).setText(total(m.unjustified, 6));
            dlg_.label(kTotal3).setText(total(m.absenceTotal(), 6));
            break;
        case RegisterKind::Sanctions:
            dlg_.label(kTotal1).setText(total(m.inForce, 5));
            break;
        case RegisterKind::Observations:
            dlg_.label(kTotal2).setText(QString());
            break;
    }
    // The school is trimmed because the rule compares it with four-character literals for exact
    // equality, and a padded code would match none of them.
    const BookButtons b =
        bookButtons(m.kind, m.libre, m.level.letter(), base::trim(m.ctx.school), m.rowCount);
    dlg_.button(kAdd).enable(b.addActs && bool(actionOf(m.kind, kAdd)));
    // Delete and modify disappear when the rules forbid them, but with an empty slot they stay
    // visible and are merely disabled.
    for (int id : {kDelete, kModify}) {
        dlg_.button(id).show(b.changesShown).enable(b.changesShown && bool(actionOf(m.kind, id)));
    }
}

void AttendanceBook::focusList() {
    dlg_.browse(kList).focus();
}

void AttendanceBook::close() {
    dlg_.end();
}

EntryDialogs standardEntryDialogs() {
    EntryDialogs d;
    d.absence = MO_AUSEW;
    d.deleteAbsence = BA_AUSEW;
    d.sanction = MO_SANCW;
    d.observation = MO_OBSEW;
    d.deleteSanctionOrObservation = BA_SANCW;
    return d;
}

// The table is built at the first call and shared by the whole program. It is returned by
// non-const reference, so a caller can replace a slot; books opened later use the new one.
EntryDialogs& entryDialogs() {
    static EntryDialogs dialogs = standardEntryDialogs();
    return dialogs;
}

// ---- opening

std::optional<AttendanceBookModel> openModel(sql::Connection& conn, const BookInput& input) {
    // The working school changes before anything is read and stays changed even when the book does
    // not open. The working year follows only after it was found.
    app::CODI_COLEGIO = input.school;
    // Two round trips: the rows the book opens on, then its list by the level's periods.
    const bool absences = input.kind == RegisterKind::Absences;
    const QString teacher = app::OMAIN().mDOCU;
    // The teacher is passed only for absences at a school that lists them by subject; otherwise
    // the empty text makes readOpening leave out the query for the teacher's post.
    const Opening o = readOpening(
        conn, {input.school, input.student, input.level, absences,
               absences && listsAbsencesBySubject(base::trim(input.school)) ? teacher : QString()});
    // A refused read has been reported: the book does not open on rows it could not read
    // (a LIBRE student would show as regular), and says nothing of rows it did not find.
    if (!o.read) return std::nullopt;
    // Year, student and level are checked in this order, and the first one missing ends the
    // opening. After the three checks the optionals can be dereferenced.
    if (!o.year) {
        gui::msgAlert(QStringLiteral("No se encontraron los datos del Establecimiento ") +
                          base::trim(input.school) + QStringLiteral(" - Verifique..."),
                      gui::kAttentionTitle);
        return std::nullopt;
    }
    app::C_LECTIVO = *o.year;
    if (!o.student) {
        gui::msgAlert(QStringLiteral("No se encontraron los datos del Alumno ") +
                          base::trim(input.student) +
                          QStringLiteral(" en el Establecimiento - Verifique..."),
                      gui::kAttentionTitle);
        return std::nullopt;
    }
    if (!o.level) {
        gui::msgAlert(QStringLiteral("No se encontraron los datos del Nivel ") + input.level +
                          QStringLiteral(" del Establecimiento - Verifique..."),
                      gui::kAttentionTitle);
        return std::nullopt;
    }
    AttendanceBookModel m;
    m.kind = input.kind;
    m.ctx = Context{input.school, *o.year, teacher, app::FECHASIS};
    m.student = *o.student;
    m.level = *o.level;
    m.posts = input.posts;

    NewsRow deciding;
    // Without events the student counts as regular and LIBRES_0 is not called. When it returns
    // true, the reason and the date of the deciding row go into the notice, and the book still
    // opens, but read-only.
    if (!o.events.isEmpty() && LIBRES_0(o.events, o.level->start, m.libreReason, &deciding)) {
        m.libre = true;
        gui::msgAlert(libreNoticeText(o.student->name, m.libreReason, deciding.date),
                      gui::kAttentionTitle);
    }

    // This has to come before reloadList: the filter goes into the query, and the recount after
    // the read needs the type table to add up the absences.
    if (absences) {
        m.types = o.types;
        m.subjectFilter = absenceSubjectFilter(base::trim(input.school), o.post);
    }
    // The list is read last, from the context, student, level and filter set above. If the read is
    // refused no book opens, even after a LIBRE notice.
    if (!reloadList(conn, m)) return std::nullopt;
    return m;
}

void openBook(const BookInput& input) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    std::optional<AttendanceBookModel> model = openModel(*conn, input);
    if (model) showBook(*conn, *model);
}

void AUSESANCI(RegisterKind kind, const reg::SelectionRows& rows, int index,
               const reg::TeacherAssignmentList& posts) {
    // An index outside the rows, such as -1, opens nothing.
    if (index < 0 || index >= int(rows.size())) return;
    const reg::SelectionRow& line = rows[size_t(index)];
    openBook(BookInput{kind, line.school, line.document, line.level, posts});
}

}  // namespace attendance
