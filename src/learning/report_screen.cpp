/*
 * Shows a student's report as a list of subjects and lets the user edit the texts of one subject
 * at a time. MODI_INF_PED reads the student, applies the deadline, then reads the sources and
 * builds the list; selecting a row opens INFORME_DEL_ALUMNO, which hands the edited texts to
 * saveReportTexts. Both dialogs work on the same list and the same snapshot of stored rows by
 * reference. A successful save therefore shows on refresh and becomes the basis of the next one.
 */
#include "learning/report_screen.h"

#include "app/activity.h"
#include "app/app.h"
#include "db/session.h"
#include "learning/report_print_queries.h"
#include "learning/report_queries.h"
#include "platform/gui/browse.h"
#include "platform/gui/gui.h"
#include "platform/gui/palette.h"

namespace learning {

namespace {

const QString kExpired = QStringLiteral(
    "La fecha de Registración de Calificaciones ha expirado para su Establecimiento, Asignatura "
    "y Curso seleccionado - Verifique...");

enum ListControl { kExport = 101, kExit = 102, kPrint = 103, kList = 999 };
const gui::DeclareControls kListControls(QStringLiteral("INFORME"), {{kExport, gui::Kind::Button},
                                                                     {kExit, gui::Kind::Button},
                                                                     {kPrint, gui::Kind::Button},
                                                                     {kList, gui::Kind::Browse}});

// Memos and labels are reached as kText1 + i and kLabel1 + i, so 101 to 104 and 201 to 204 must
// stay consecutive and in the order of the texts.
enum DetailControl { kText1 = 101, kSave = 105, kLeave = 106, kLabel1 = 201 };
const gui::DeclareControls kDetailControls(QStringLiteral("INFORME_DETALLE"),
                                           {{101, gui::Kind::Memo},
                                            {102, gui::Kind::Memo},
                                            {103, gui::Kind::Memo},
                                            {104, gui::Kind::Memo},
                                            {kSave, gui::Kind::Button},
                                            {kLeave, gui::Kind::Button},
                                            {201, gui::Kind::Label},
                                            {202, gui::Kind::Label},
                                            {203, gui::Kind::Label},
                                            {204, gui::Kind::Label}});

// Indexed like ReportRow::texts, and used both for the editor's labels and for the list's column
// headings.
const QString kStageLabels[kTexts] = {QStringLiteral("1er.Etapa"), QStringLiteral("2da.Etapa"),
                                      QStringLiteral("3er.Etapa"),
                                      QStringLiteral("Valoración Final")};

// INFORME_DEL_ALUMNO: edits the texts of list[current]; true when they were saved.
// `asRead` holds the stored rows as the list was read.
bool INFORME_DEL_ALUMNO(const ReportContext& ctx, const ReportStudent& student, ReportList& list,
                        int current, db::RowsAsRead& asRead) {
    // Also covers the -1 selected when the list is empty.
    if (current < 0 || current >= list.size()) return false;
    // The memos edit this copy, so leaving without saving does not touch the list. Blank texts are
    // emptied by the same rule the save applies.
    std::array<QString, kTexts> texts = list[current].texts;
    for (QString& t : texts) t = t.trimmed().isEmpty() ? QString() : t;
    gui::Dialog dlg(QStringLiteral("INFORME_DETALLE"));
    dlg.title(QStringLiteral("Alumno: ") + student.name.trimmed() +
              QStringLiteral(" Espacio Curricular: ") + list[current].name.trimmed())
        .font(gui::palette::dialogFont(13));
    for (int i = 0; i < kTexts; ++i) {
        dlg.label(kLabel1 + i).setText(kStageLabels[i]);
        // Typing in a text counts as activity for the idle lock.
        dlg.memo(kText1 + i).bind(texts[i]).color(QColor(0, 0, 94)).onChange([] { app::CLICK(); });
    }
    bool saved = false;
    // A refused or failed save returns before dlg.end(), so the dialog stays open with what was
    // typed.
    dlg.button(kSave).onClick([&] {
        if (!app::CLICK()) return;
        if (!saveReportTexts(*db::server(), ctx, student, list, current, texts, asRead)) return;
        saved = true;
        dlg.end();
    });
    dlg.button(kLeave).cancel().onClick([&dlg] { dlg.cancel(); });
    dlg.activate();
    return saved;
}

}  // namespace

void MODI_INF_PED(const ReportLevel& level, const QString& studentDocument) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    ReportContext ctx{app::CODI_COLEGIO.value_or(QString()), app::C_LECTIVO.value_or(0),
                      app::OMAIN().mDOCU};
    const auto student = readReportStudent(*conn, ctx, studentDocument);
    // A refused statement and an unknown student both end here without opening the list.
    if (!student || student->document.isEmpty()) return;
    // The deadline uses the level and dates of the caller's level row with the form of the
    // student's course. The list below takes its level from the student's course key instead.
    if (reportRefused(level.level, student->form, level.close1, level.close2, app::FECHASIS)) {
        gui::msgAlert(kExpired, gui::kAttentionTitle);
        return;
    }
    const auto sources = readReportSources(*conn, ctx, *student);
    if (!sources) return;
    ReportList list = buildReport(*sources, student->level());
    // The sources are const, while saves must renew the snapshot, hence a copy. It has a value
    // here, since readReportSources returns nothing when that read fails.
    db::RowsAsRead asRead = *sources->storedAsRead;

    gui::Dialog dlg(QStringLiteral("INFORME"));
    dlg.title(QStringLiteral("Informe Cualitativo del Alumno: ") + student->name)
        .font(gui::palette::dialogFont(11));
    gui::Browse& brw = dlg.browse(kList);
    // Turns a getter on a ReportRow into one on a row number. It reads the list at each call, so a
    // refresh picks up saved texts without rebuilding the columns.
    auto cell = [&list](auto get) { return [&list, get](int r) { return get(list[r]); }; };
    brw.rowCount([&list] { return int(list.size()); })
        .column(QString(), 0, cell([](const ReportRow& r) { return QString::number(r.position); }))
        .column(QString(), 0, cell([](const ReportRow& r) { return r.key; }))
        .column(QStringLiteral("Espacio Curricular"), 250,
                cell([](const ReportRow& r) { return r.name; }))
        .column(QString(), 0, cell([](const ReportRow& r) { return r.secondLine; }));
    for (int i = 0; i < kTexts; ++i)
        brw.column(kStageLabels[i], 300, cell([i](const ReportRow& r) { return r.texts[i]; }));
    brw.column(QString(), 0, cell([](const ReportRow& r) { return QString::number(r.rowId); }));
    // Columns count from 0 in the order added: position, key, name, second line, four texts at 4
    // to 7, row id at 8. Adding or moving a column means renumbering these.
    for (int hidden : {0, 1, 3, 8}) brw.setColumnHidden(hidden, true);
    brw.frozenColumns(3)
        .rowHeight(55)
        .colors(gui::palette::kNavy, Qt::white)
        .selectionColors(gui::palette::kNavy, QColor(0, 162, 232))
        .onSelect([&] {
            if (!app::CLICK()) return;
            const int row = brw.current();
            // The browse is redrawn only after a save, as otherwise the list has not changed.
            if (INFORME_DEL_ALUMNO(ctx, *student, list, row, asRead)) brw.refresh();
        });
    dlg.button(kExport)
        .picture(QStringLiteral("B_EXCEL"))
        .tooltip(QStringLiteral("Envía el Listado a MS Excel"))
        .onClick([&brw] {
            if (!app::CLICK()) return;
            brw.exportToSpreadsheet();
        });
    dlg.button(kExit).picture(QStringLiteral("SALIDA")).onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    // Only the level, kind and document are passed on; the list held by this dialog is not what
    // gets printed.
    dlg.button(kPrint).onClick([&level, &student] {
        if (!app::CLICK()) return;
        PRINFORME(level.level, PrintKind::Stage, student->document);
    });
    // -1 stands for no row, which the editor's range check turns away.
    brw.select(list.isEmpty() ? -1 : 0);
    dlg.onInit([&brw] { brw.focus(); });
    dlg.activate();
}

}  // namespace learning
