// The small dialogs of the enrolment: the choice box, the one-column list, the owed
// subjects, the subject selection and the change-date dialog.

#include "app/activity.h"
#include "enrolment/enrolment.h"
#include "platform/gui/gui.h"

namespace enrolment {

namespace {

using gui::palette::kNavy;
using gui::palette::kRed;
using gui::palette::kSelection;
using gui::palette::kWhite;

// The option buttons have consecutive numbers from kFirstOption, so option i (from 0) is control
// 102 + i. OPCIO_MATRI relies on this for its loop over the buttons.
enum Choice { kChoiceText = 101, kFirstOption = 102 };
// The three boxes differ in how many buttons they declare. The number at the end of the name must
// equal that count, because OPCIO_MATRI builds the name from the number of options.
const gui::DeclareControls kOptions1(QStringLiteral("OPCIONES_1"),
                                     {{101, gui::Kind::Label}, {102, gui::Kind::Button}});
const gui::DeclareControls kOptions2(QStringLiteral("OPCIONES_2"), {{101, gui::Kind::Label},
                                                                    {102, gui::Kind::Button},
                                                                    {103, gui::Kind::Button}});
const gui::DeclareControls kOptions3(QStringLiteral("OPCIONES_3"), {{101, gui::Kind::Label},
                                                                    {102, gui::Kind::Button},
                                                                    {103, gui::Kind::Button},
                                                                    {104, gui::Kind::Button}});

enum Owed { kOwedText = 101, kOwedList = 102, kOwedExit = 103 };
const gui::DeclareControls kOwedControls(QStringLiteral("MATERIAS_ADEUDADAS"),
                                         {{kOwedText, gui::Kind::Label},
                                          {kOwedList, gui::Kind::Browse},
                                          {kOwedExit, gui::Kind::Button}});

enum Subjects { kSubjectList = 101, kSubjectHint = 102, kGradingNote = 103, kAccept = 104 };
const gui::DeclareControls kSubjectControls(QStringLiteral("HABILITAMATE"),
                                            {{kSubjectList, gui::Kind::Browse},
                                             {kSubjectHint, gui::Kind::Label},
                                             {kGradingNote, gui::Kind::Label},
                                             {kAccept, gui::Kind::Button}});

enum ChangeDate { kDateCaption = 101, kDate = 102, kDateAccept = 103, kDateCancel = 104 };
const gui::DeclareControls kChangeDateControls(QStringLiteral("CAMBIAFECHA"),
                                               {{kDateCaption, gui::Kind::Label},
                                                {kDate, gui::Kind::Date},
                                                {kDateAccept, gui::Kind::Button},
                                                {kDateCancel, gui::Kind::Button}});

enum ListDialog { kListBrowse = 101, kListExit = 102 };

// The columns of the owed subjects.
struct OwedColumn {
    const char16_t* header;
    int width;
    gui::Align align;
    // A plain function pointer, so the lambdas in the table below cannot capture anything: a
    // cell's text comes from its row alone.
    QString (*cell)(const OwedRow&);
};
const OwedColumn kOwedColumns[] = {
    {u"Condic", 60, gui::Align::Center, [](const OwedRow& r) { return r.condition; }},
    {u"Asignatura", 200, gui::Align::Left, [](const OwedRow& r) { return r.subject; }},
    {u"Curso", 90, gui::Align::Center, [](const OwedRow& r) { return r.course; }},
    {u"C.Lect.", 60, gui::Align::Center, [](const OwedRow& r) { return QString::number(r.year); }},
    {u"P.Estudio", 150, gui::Align::Center, [](const OwedRow& r) { return r.planName; }},
};

}  // namespace

// Opens the box that fits the number of options and waits for it to close. The answer is the
// 1-based number of the button; any way of closing the box without pressing one leaves 0, which
// callers must treat as no choice.
int OPCIO_MATRI(const QStringList& options, const QString& text) {
    // The count is held between 1 and 3, the boxes that exist. An empty list still opens
    // OPCIONES_1, with a button without text, and of five options the last two are not shown.
    const int n = int(std::min<qsizetype>(std::max<qsizetype>(options.size(), 1), 3));
    gui::Dialog dlg(QStringLiteral("OPCIONES_%1").arg(n));
    dlg.title(gui::kAttentionTitle).font(gui::palette::dialogFont());
    dlg.label(kChoiceText)
        .setText(text)
        .color(kRed)
        .font(gui::palette::dialogFont(13, true))
        .align(gui::Align::Center);
    int pressed = 0;
    // `i` is captured by value because each button needs its own number; by reference, the
    // handlers would refer to a loop variable that is gone when they run. `pressed` is shared by
    // reference and read after activate() returns.
    for (int i = 0; i < n; ++i)
        dlg.button(kFirstOption + i).setText(options.value(i)).onClick([&, i] {
            if (!app::CLICK()) return;
            pressed = i + 1;
            dlg.end();
        });
    dlg.activate();
    return pressed;
}

void ACHO(const QStringList& rows, const QString& title, const QString& header) {
    gui::Dialog dlg(QStringLiteral("BROW_CHIQUITO"));
    dlg.title(title).font(gui::palette::dialogFont());
    gui::Browse& b = dlg.browse(kListBrowse);
    // The callbacks refer to the caller's list without copying it, which works because the dialog
    // is run to its end inside this function. QStringList::value() gives an empty text for a row
    // outside the list.
    b.rowCount([&] { return int(rows.size()); })
        .column(header, 350, [&](int r) { return rows.value(r); })
        .colors(kNavy, kWhite)
        .selectionColors(kNavy, kSelection)
        .frozenColumns(1)
        .lines(true);
    dlg.button(kListExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

// Shows the rows as they come, without sorting or changing them. The columns are built from
// kOwedColumns, so a new column needs only a new entry there.
void VISUMATADEU(const std::vector<OwedRow>& rows, const QString& text) {
    gui::Dialog dlg(QStringLiteral("MATERIAS_ADEUDADAS"));
    dlg.title(QStringLiteral("Asignaturas adeudadas")).font(gui::palette::dialogFont());
    dlg.label(kOwedText).setText(text).color(kRed).font(gui::palette::dialogFont(13, true));
    gui::Browse& b = dlg.browse(kOwedList);
    b.rowCount([&] { return int(rows.size()); });
    for (const OwedColumn& c : kOwedColumns) {
        // The closure takes a copy of the function pointer and a reference to `rows`, the caller's
        // vector, which must stay unchanged while the dialog is open.
        const auto cell = c.cell;
        b.column(
            QString::fromUtf16(c.header), c.width,
            [&rows, cell](int r) {
                return r < int(rows.size()) ? cell(rows[size_t(r)]) : QString();
            },
            c.align);
    }
    b.colors(kNavy, kWhite).selectionColors(kNavy, kSelection).frozenColumns(2).lines(true);
    dlg.button(kOwedExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

// Each selection changes the caller's list at once, and nothing is undone on closing. There is no
// cancel result: whatever way the dialog is left, the list keeps the marks made so far.
void VISUAMATE(students::PlanSubjectList& list, const QString& course) {
    const QChar level = levelOf(course);
    // Level M has a fourth column for the way of grading, and the other three are narrower to make
    // room: 45 + 185 + 60 + 100 = 390, against 60 + 240 + 85 = 385 without it.
    const bool secondary = level == u'M';
    // The dialogs' gradient while it is open.
    const bool hadGradient = gui::gradientOn();
    gui::DARKGRAD();
    gui::Dialog dlg(QStringLiteral("HABILITAMATE"));
    dlg.title(QStringLiteral("Plan de Estudio y Asignaturas seleccionadas"))
        .font(gui::palette::dialogFont());
    gui::Browse& b = dlg.browse(kSubjectList);
    gui::Button& accept = dlg.button(kAccept);
    // Gives nullptr for a row outside the list, also for a negative one. The cell callbacks and
    // the selection go through it before they touch a subject.
    const auto at = [&list](int r) -> const students::PlanSubject* {
        return r >= 0 && r < int(list.size()) ? &list[size_t(r)] : nullptr;
    };
    b.rowCount([&] { return int(list.size()); })
        .column(
            QStringLiteral("Cursa?"), secondary ? 45 : 60, [](int) { return QString(); },
            gui::Align::Center)
        .picture([&](int r) { return students::RG_BMP_1(list, r); })
        .column(
            QStringLiteral("Asignatura"), secondary ? 185 : 240,
            [&](int r) { return at(r) ? at(r)->name : QString(); }, gui::Align::Left)
        .column(
            QStringLiteral("Gra/Cur"), secondary ? 60 : 85,
            [&](int r) { return at(r) ? at(r)->yearLabel : QString(); }, gui::Align::Center);
    if (secondary)
        b.column(
            QStringLiteral("Califica en?"), 100,
            [&](int r) {
                // Only the exact value N is shown as numbers; any other value, an empty one
                // included, is shown as letters.
                if (!at(r)) return QString();
                return at(r)->grading == u"N" ? QStringLiteral("Números")
                                              : QStringLiteral("Letras");
            },
            gui::Align::Center);
    // columnCount() is asked here, after the optional column has been added, so that every column
    // is frozen: three, or four for level M. Placed earlier it would count too few.
    b.colors(kNavy, kWhite)
        .selectionColors(kNavy, kSelection)
        .frozenColumns(b.columnCount())
        .rowHeight(17)
        .lines(true);
    b.onSelect([&] {
        if (!app::CLICK()) return;
        const int row = b.current();
        if (!at(row)) return;
        // SELECCION_1 gets the clicked column and the level along with the row, and its result
        // decides whether Accept can be pressed. The row is drawn again afterwards to show its new
        // state.
        accept.enable(students::SELECCION_1(list, row, b.clickedColumn(), level));
        b.refreshRow(row);
    });
    dlg.label(kSubjectHint)
        .setText(QStringLiteral("Doble Click o Enter para seleccionar la Asignatura a Cursar"));
    dlg.label(kGradingNote)
        .setText(QStringLiteral("(*) Si necesita cambiar la forma de Calificación de la "
                                "Asignatura, hacer Doble Click sobre la columna \"Califica en\""))
        .color(kRed)
        .show(secondary);
    // Sets the button for the list as it was passed in; later selections set it again through
    // SELECCION_1.
    accept.enable(students::anyTaken(list)).onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
    // The gradient is switched off only if it was off on entry, so a caller that already had it on
    // keeps it.
    if (!hadGradient) gui::noGradient();
}

// Works on a local copy of the start date, bound to the date box. The limits are judged by
// changeDateValid() alone, and a cancelled dialog gives nullopt, never the start date.
std::optional<QDate> changeDateDialog(const QString& caption, const QDate& start,
                                      const QDate& entryDate, const QDate& levelEnd) {
    gui::Dialog dlg(QStringLiteral("CAMBIAFECHA"));
    dlg.title(QStringLiteral("Opción única para Cambio de División o Especialidad"))
        .font(gui::palette::dialogFont());
    QDate date = start;
    dlg.label(kDateCaption).setText(caption);
    gui::DateBox& box = dlg.date(kDate).bind(date);
    gui::Button& accept = dlg.button(kDateAccept);
    const auto check = [&] { accept.enable(changeDateValid(date, entryDate, levelEnd)); };
    box.onChange(check);
    accept.onClick([&] {
        if (!app::CLICK()) return;
        // The date is tested again at the press, so the dialog cannot end as accepted with a date
        // outside the limits even if the button's state lags behind the box.
        if (changeDateValid(date, entryDate, levelEnd)) dlg.end();
    });
    dlg.button(kDateCancel).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    // onChange covers later edits only; this call sets the button for the start date, which may
    // itself be outside the limits.
    check();
    if (!dlg.activate()) return std::nullopt;
    return date;
}

// The rules see only the Asker interface, and through this class their questions become modal
// boxes. The 0 of a closed box is passed on unchanged.
int DialogAsker::choose(const QStringList& options, const QString& text) {
    return OPCIO_MATRI(options, text);
}
bool DialogAsker::yesNo(const QString& text, bool defaultTitle) {
    return gui::msgYesNo(text, defaultTitle ? QString() : gui::kAttentionTitle);
}
void DialogAsker::stop(const QString& text) {
    gui::msgStop(text, gui::kAttentionTitle);
}

}  // namespace enrolment
