/*
 * Runs the dialogs of the staff directory, a teacher's card, a post's timetable, the school mails
 * and the forms. The list screens read their rows into a local vector under a wait cursor, build a
 * dialog whose callbacks refer to that vector, and activate it last. From the directory, a
 * selected row opens INDIVIDUAL by document, and a selected post there opens CONSUHORARIO. The
 * forms take another path: each button calls FORMU, which asks for a folder and writes one file. A
 * refused read ends a screen before its dialog is built.
 */
#include "app/activity.h"
#include "app/app.h"
#include "app/support_files.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/os/paths.h"
#include "staff_services/staff.h"
#include "staff_services/staff_directory_queries.h"

#include <QDir>
#include <QFileInfo>

namespace services {
namespace {

using gui::Align;
using gui::Kind;
namespace palette = gui::palette;

enum DirectoryControl { kStaffBrowse = 101, kSearchLabel = 102, kDirectoryExit = 111 };
// Ids need to be unique only within one dialog: 4001 is also the timetable's label and the mail
// list's exit button, and 102 is the directory's search label.
enum CardControl {
    kCardDocument = 4001,
    kCardName = 4002,
    kCardAddress = 4003,
    kCardCity = 4004,
    kCardPhone = 4005,
    kCardSex = 4006,
    kCardEmail = 4011,
    kPostBrowse = 999,
    kCardExit = 102,
    kCardTimetable = 103,
};
enum TimetableControl { kPostLabel = 4001, kTimetableText = 4002, kTimetableExit = 4003 };
enum MailsControl { kMailBrowse = 100, kMailsExit = 4001 };
enum FormsControl { kFormsExit = 111 };

// The declarations from here on pair with the dialogs by name: the text is the one given to
// gui::Dialog, and the kinds match the accessors used on it, such as label or browse.
const gui::DeclareControls kDirectoryControls(QStringLiteral("DOCENTES"),
                                              {{kStaffBrowse, Kind::Browse},
                                               {kSearchLabel, Kind::Label},
                                               {kDirectoryExit, Kind::Button}});
const gui::DeclareControls kCardControls(QStringLiteral("FICHAINDIVIDUAL"),
                                         {{kCardDocument, Kind::Label},
                                          {kCardName, Kind::Label},
                                          {kCardAddress, Kind::Label},
                                          {kCardCity, Kind::Label},
                                          {kCardPhone, Kind::Label},
                                          {kCardSex, Kind::Label},
                                          {kCardEmail, Kind::Label},
                                          {kPostBrowse, Kind::Browse},
                                          {kCardExit, Kind::Button},
                                          {kCardTimetable, Kind::Button}});
const gui::DeclareControls kTimetableControls(QStringLiteral("HORARIO"),
                                              {{kPostLabel, Kind::Label},
                                               {kTimetableText, Kind::Memo},
                                               {kTimetableExit, Kind::Button}});
const gui::DeclareControls kMailsControls(QStringLiteral("EMAILS"), {{kMailBrowse, Kind::Browse},
                                                                     {kMailsExit, Kind::Button}});
// The numbers 112 to 118 are the button ids in formFiles(), which FORMULARIOS uses to find its
// buttons, so a form added there needs an entry here.
const gui::DeclareControls kFormsControls(QStringLiteral("FORMULARIOS"),
                                          {{112, Kind::Button},
                                           {113, Kind::Button},
                                           {114, Kind::Button},
                                           {115, Kind::Button},
                                           {116, Kind::Button},
                                           {117, Kind::Button},
                                           {118, Kind::Button},
                                           {kFormsExit, Kind::Button}});

constexpr int kMailsHelpTopic = 8;
constexpr int kFormsHelpTopic = 12;

const gui::Font kTahoma11{QStringLiteral("Tahoma"), 11};

// The directory's columns: header, width, alignment.
struct ColumnLayout {
    // Kept as UTF-8 bytes so that the tables can be constexpr; the screens convert it with
    // QString::fromUtf8.
    const char* header;
    int width;
    Align align;
};
// In the order of StaffColumn: BASEDOCENTES casts the index of an entry to that enum, both to
// fetch the cell and to sort on a header click.
constexpr ColumnLayout kStaffColumns[] = {
    {"Apellido y Nombre del Agente", 250, Align::Left},
    {"Nº de Documento", 80, Align::Center},
    {"Dirección", 200, Align::Left},
    {"Localidad", 150, Align::Left},
    {"Teléfono", 100, Align::Center},
    {"Celular", 100, Align::Center},
    {"e-mail", 200, Align::Center},
};
// In the order of the cell array in INDIVIDUAL. The last entry, index 5, is the timetable text; it
// has no header or width and is hidden there.
constexpr ColumnLayout kPostColumns[] = {
    {"Establecimiento", 210, Align::Left}, {"Nombre Asignatura", 200, Align::Left},
    {"Grado/Curso", 80, Align::Center},    {"Nivel", 70, Align::Left},
    {"Horas", 60, Align::Center},          {"", 0, Align::Left},
};
// In the order tested by the cell function of CONSUEMAILS: school, e-mail, then levels for
// whatever follows.
constexpr ColumnLayout kMailColumns[] = {
    {"Colegio/Escuela", 200, Align::Left},
    {"Correo Electrónico", 200, Align::Center},
    {"Nivel", 140, Align::Center},
};

// A closing button: CLICK first, then the dialog ends.
void exitButton(gui::Dialog& dlg, int id) {
    // The handler keeps a reference to the dialog, so dlg must be the caller's own living object
    // and not a temporary.
    dlg.button(id).onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.end();
    });
}

// Shows the timetable text of one post, read only. The index is not checked here, so the caller
// must pass a valid one; the post is used by reference and the list must stay unchanged while the
// dialog is open.
void CONSUHORARIO(const std::vector<PostLine>& posts, int index, const QString& teacher) {
    const PostLine& post = posts[size_t(index)];
    gui::Dialog dlg(QStringLiteral("HORARIO"));
    dlg.title(QStringLiteral("Docente: ") + teacher).font({QStringLiteral("Courier New"), 16});
    dlg.label(kPostLabel)
        .setText(base::trim(post.school) + QStringLiteral(" - ") + base::trim(post.subject) +
                 QStringLiteral(" - ") + base::trim(post.course));
    dlg.memo(kTimetableText).readOnly().color(palette::kDarkBlue).setText(post.timetable);
    exitButton(dlg, kTimetableExit);
    dlg.activate();
}

// Opens the card of one teacher. The staff row, the posts and the timetable are read before
// anything is shown, so the card appears complete or not at all.
void INDIVIDUAL(const QString& document) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    std::optional<StaffCard> card;
    std::vector<PostLine> posts;
    {
        gui::WaitCursor wait;
        db::FirstRow<StaffCard> read = staffCard(*conn, document);
        // An empty row covers two cases, a refused read and a document with no staff row; both end
        // here without a card.
        if (!read.row) return;
        card = std::move(read.row);
        const db::Rows<PostRow> postRows = teacherPosts(*conn, document);
        if (!postRows) return;
        // Only the rows of the year of app::FECHASIS are read, so a post with none in that year
        // shows an empty timetable.
        const db::Rows<TimetableRow> timetable =
            teacherTimetable(*conn, document, base::year(app::FECHASIS));
        if (!timetable) return;
        posts = postLines(*postRows, *timetable);
    }
    const QString name = base::trim(card->name);
    gui::Dialog dlg(QStringLiteral("FICHAINDIVIDUAL"));
    dlg.title(QStringLiteral("Docente: ") + name).font(kTahoma11);
    const gui::Font value{QStringLiteral("Tahoma"), 12, true};
    const std::pair<int, QString> values[] = {
        {kCardDocument, card->document}, {kCardName, card->name},   {kCardAddress, card->address},
        {kCardCity, card->city},         {kCardPhone, card->phone}, {kCardSex, card->sex},
        {kCardEmail, card->email},
    };
    for (const auto& [id, text] : values)
        dlg.label(id).setText(base::trim(text)).font(value).color(palette::kNavy);

    gui::Browse& brw = dlg.browse(kPostBrowse);
    gui::Button& timetable = dlg.button(kCardTimetable);
    // Shared by the browse's selection and the timetable button, so both apply the same checks.
    // The test on current() guards the index that CONSUHORARIO uses unchecked.
    const auto openTimetable = [&] {
        if (!app::CLICK()) return;
        if (brw.current() < 0) return;
        CONSUHORARIO(posts, brw.current(), name);
        brw.focus();
    };
    const auto cell = [&posts](int row, int column) -> QString {
        const PostLine& p = posts[size_t(row)];
        // Pointers, so that only the requested text is copied. The order is that of kPostColumns:
        // column 2 gives the course and column 5 the timetable.
        const QString* cells[] = {&p.school, &p.subject, &p.course,
                                  &p.level,  &p.hours,   &p.timetable};
        return *cells[column];
    };
    brw.rowCount([&posts] { return int(posts.size()); });
    // Each column's function takes c by value; a reference would be left pointing at a loop
    // variable that no longer exists when the browse asks for cells.
    for (int c = 0; c < int(std::size(kPostColumns)); ++c)
        brw.column(
            QString::fromUtf8(kPostColumns[c].header), kPostColumns[c].width,
            [cell, c](int r) { return cell(r, c); }, kPostColumns[c].align);
    brw.setColumnHidden(5, true)
        .frozenColumns(2)
        .colors(palette::kNavy, Qt::white)
        .selectionColors(palette::kNavy, palette::kSelection)
        .onSelect(openTimetable);
    timetable.onClick(openTimetable);
    // With no posts there is nothing to select, so the browse is hidden and the timetable button
    // disabled; otherwise the first post is selected and the button works at once.
    if (posts.empty()) {
        brw.setVisible(false);
        timetable.disable();
    } else {
        brw.select(0);
    }
    exitButton(dlg, kCardExit);
    dlg.activate();
}

}  // namespace

// Shows the whole directory from one read: header clicks sort the rows in memory and typing
// searches them, with no further statement.
void BASEDOCENTES() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    std::vector<StaffRow> rows;
    {
        gui::WaitCursor wait;
        db::Rows<StaffRow> read = staffDirectory(*conn);
        if (!read) return;
        rows = std::move(*read);
    }
    // Shared by the header click, which sets it, and the search, which looks in the column last
    // sorted by. It starts as Name because the query returns the rows by name.
    StaffColumn order = StaffColumn::Name;
    gui::Dialog dlg(QStringLiteral("DOCENTES"));
    dlg.title(QStringLiteral("Consulta de Datos de Docentes")).font(kTahoma11);
    gui::Label& searching =
        dlg.label(kSearchLabel).font({QStringLiteral("Tahoma"), 12, true}).color(palette::kRed);
    gui::Browse& brw = dlg.browse(kStaffBrowse);
    brw.rowCount([&rows] { return int(rows.size()); });
    for (int c = 0; c < int(std::size(kStaffColumns)); ++c)
        brw.column(
            QString::fromUtf8(kStaffColumns[c].header), kStaffColumns[c].width,
            [&rows, c](int r) { return staffCell(rows[size_t(r)], StaffColumn(c)); },
            kStaffColumns[c].align);
    brw.frozenColumns(2)
        .colors(palette::kNavy, Qt::white)
        .selectionColors(palette::kNavy, palette::kSelection)
        .onHeaderClick([&](int column) {
            const int current = brw.current();
            // The document is copied before the sort, since the sort moves the rows and the old
            // index then points at another teacher. If the current teacher goes from row 5 to row
            // 40, the loop below finds the document there and selects 40.
            const QString document = current >= 0 ? rows[size_t(current)].document : QString();
            order = StaffColumn(column);
            sortStaff(rows, order);
            brw.refresh();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].document == document) brw.select(int(i));
        })
        .onSearch([&](const QString& typed) {
            searching.setText(typed.isEmpty() ? QString() : QStringLiteral("Buscando ") + typed);
            // When nothing matches, the result is -1 and the selection stays where it was, while
            // the label still shows the typed text.
            const int found = findStaff(rows, order, typed);
            if (found >= 0) brw.select(found);
        })
        .onSelect([&] {
            if (brw.current() < 0) return;
            // The card opens on top of the directory, and the focus returns to the browse once it
            // is closed.
            INDIVIDUAL(rows[size_t(brw.current())].document);
            brw.focus();
        });
    exitButton(dlg, kDirectoryExit);
    if (!rows.empty()) brw.select(0);
    brw.focus();
    dlg.activate();
}

// Lists the schools' addresses for reading only: no row opens anything, so the browse has no
// selection handler.
void CONSUEMAILS() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    std::vector<SchoolMailRow> rows;
    {
        gui::WaitCursor wait;
        db::Rows<SchoolMailRow> read = schoolMails(*conn);
        if (!read) return;
        rows = std::move(*read);
    }
    gui::Dialog dlg(QStringLiteral("EMAILS"));
    dlg.title(QStringLiteral("Direcciones de Correo Electrónico importantes"))
        .helpTopic(kMailsHelpTopic)
        .rightClickHelp(kMailsHelpTopic);
    gui::Browse& brw = dlg.browse(kMailBrowse);
    brw.rowCount([&rows] { return int(rows.size()); });
    const auto cell = [&rows](int r, int c) -> QString {
        const SchoolMailRow& m = rows[size_t(r)];
        return c == 0 ? m.school : c == 1 ? m.email : m.levels;
    };
    for (int c = 0; c < int(std::size(kMailColumns)); ++c)
        brw.column(
            QString::fromUtf8(kMailColumns[c].header), kMailColumns[c].width,
            [cell, c](int r) { return cell(r, c); }, kMailColumns[c].align);
    brw.frozenColumns(1);
    exitButton(dlg, kMailsExit);
    dlg.activate();
}

// Downloads one form, and returns true only once the file is written. Each step can end it with
// false: a number outside the list, no folder picked, no usable path, a refused replacement or a
// failed download. Number 1 is the first entry of formFiles().
bool FORMU(int number) {
    const std::vector<FormFile>& files = formFiles();
    if (number < 1 || number > int(files.size())) return false;
    const QString name = QString::fromUtf8(files[size_t(number - 1)].file);
    QString folder = gui::pickFolder(
        QStringLiteral("Seleccione carpeta donde descargar el Archivo"), QDir::currentPath());
    if (folder.isEmpty()) return false;
    // The separator is added before the path is built, and the closing message shows the folder in
    // this same form.
    folder = withTrailingSeparator(folder);
    const QString target = os::pathInFolder(folder, name);
    if (target.isEmpty()) return false;
    // Asked before the download, so that a refusal leaves an existing file as it was.
    if (!gui::confirmReplace(target, gui::kAttentionTitle)) return false;
    // The form's name serves twice: as the file name within target and as the key of the stored
    // file to fetch.
    if (!app::ACTUALIZA_ARCHIVO(target, name)) return false;
    gui::msgInfo(QStringLiteral("El archivo ha sido descargado exitósamente en ") +
                 base::trim(QDir::toNativeSeparators(folder)));
    return true;
}

void FORMULARIOS() {
    gui::Dialog dlg(QStringLiteral("FORMULARIOS"));
    dlg.title(QStringLiteral("Descarga de Formularios"))
        .helpTopic(kFormsHelpTopic)
        .rightClickHelp(kFormsHelpTopic);
    const std::vector<FormFile>& files = formFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const int number = int(i) + 1;
        // The number is captured by value because it lives for one turn of the loop, while the
        // handler runs later. FORMU's result is not used: the dialog stays open either way, ready
        // for another form.
        dlg.button(files[i].button).onClick([number] {
            if (!app::CLICK()) return;
            FORMU(number);
        });
    }
    exitButton(dlg, kFormsExit);
    dlg.activate();
}

}  // namespace services
