/*
 * Shows a teacher's salary receipts in a dialog, one school at a time, and reprints the selected
 * one. SUELDOS reads the schools first, then RECARGARECIBO fills one SchoolReceipts for the chosen
 * school; the browse columns, the combo and the print button share that object. Picking another
 * school reloads it, and printing hands it to IMP_SUELDOS, which reads the lines, the header rows
 * and the logo before it creates the printer. A refused read stops the step it belongs to, while
 * an absent row or logo is replaced by an empty value.
 */
#include "app/activity.h"
#include "app/app.h"
#include "app/support_files.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/print/print.h"
#include "staff_services/salary_print.h"
#include "staff_services/salary_queries.h"
#include "staff_services/staff.h"

#include <algorithm>

namespace services {
namespace {

using gui::Align;
using gui::Kind;
namespace palette = gui::palette;

enum ReceiptsControl { kSchoolCombo = 101, kPrintButton = 102, kReceiptBrowse = 103, kExit = 104 };
// The name and the ids are those of the dialog built in SUELDOS, and the kinds agree with the
// accessors called there. A control added to that dialog belongs in this list too.
const gui::DeclareControls kReceiptsControls(QStringLiteral("SUELDOS"),
                                             {{kSchoolCombo, Kind::Combo},
                                              {kPrintButton, Kind::Button},
                                              {kReceiptBrowse, Kind::Browse},
                                              {kExit, Kind::Button}});

// The receipts of one school as the screen holds them.
struct SchoolReceipts {
    SalaryTables tables;
    std::vector<Receipt> receipts;
    // Built from the two members above. A row's position is the 1-based index of its receipt in
    // receipts, so the three are replaced together.
    std::vector<ReceiptListRow> rows;
};

// "20111222" as "20.111.222".
QString dottedDocument(const QString& document) {
    // The padding keeps the dots in place for seven digits: "1234567" becomes " 1234567" and gives
    // " 1.234.567".
    const QString d = base::padLeft(base::trim(document), 8);
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3);
}

// False when a read was refused: the screen then holds no receipt to print.
bool RECARGARECIBO(sql::Connection& conn, SchoolReceipts& held, const QString& school,
                   const QString& document, gui::Browse& brw) {
    bool read = false;
    {
        gui::WaitCursor wait;
        // Emptied before the reads, so that after a refusal the browse, which counts held.rows,
        // shows nothing of the school chosen before.
        held = {};
        std::optional<SalaryTables> tables = salaryTables(conn, school);
        // Without the tables the receipts are not asked for; nullopt then counts as a refusal in
        // the test below.
        db::Rows<Receipt> receipts =
            tables ? teacherReceipts(conn, school, document) : std::nullopt;
        if (receipts) {
            held.tables = std::move(*tables);
            held.receipts = std::move(*receipts);
            held.rows = receiptListRows(held.receipts, held.tables);
            read = true;
        }
    }
    brw.refresh();
    // The last row is selected: 12 rows give index 11, and an empty list gives -1, no row.
    brw.select(int(held.rows.size()) - 1);
    brw.focus();
    return read;
}

// The school's logo, read into memory; a missing one is reported as a failed fetch and the
// receipt prints without it. Nothing when the read was refused.
std::optional<QByteArray> logo(sql::Connection& conn, const QString& school,
                               const SalaryLevel* level) {
    const QString name = logoName(school, level);
    // No logo name is not a failure: the empty array lets the print go on without a fetch or a
    // message, whereas nullopt makes IMP_SUELDOS stop.
    if (name.isEmpty()) return QByteArray();
    const app::StoredFile file = app::storedFile(conn, name);
    if (file.refused) return std::nullopt;
    if (!file.bytes) {
        gui::msgAlert(QStringLiteral("No pudo descargarse el Archivo '") + name +
                          QStringLiteral("', el Sistema se detendrá..."),
                      gui::kAttentionTitle);
        return QByteArray();
    }
    return *file.bytes;
}

// Reprints one receipt after a confirmation. The position is 1-based: with 3 receipts, 3 reads
// held.receipts[2], while 0 or 4 returns before the question is asked. The reads all come before
// the printer is created, so a refused one leaves no print job half made.
void IMP_SUELDOS(sql::Connection& conn, const QString& school, const QString& document,
                 const SchoolReceipts& held, int position) {
    if (position < 1 || position > int(held.receipts.size())) return;
    if (!gui::msgYesNo(QStringLiteral("Desea reimprimir el Recibo de Sueldo seleccionado?"),
                       QStringLiteral("Información")))
        return;
    const Receipt& receipt = held.receipts[size_t(position - 1)];
    gui::WaitCursor wait;
    db::Rows<ReceiptLine> lines = receiptLines(conn, school, receipt.number);
    if (!lines) return;
    const db::FirstRow<ReceiptSchool> schoolRow = receiptSchool(conn, school);
    // Only a refusal ends the print. A school that simply has no row goes on as a default
    // ReceiptSchool, and the teacher's row is treated the same way.
    if (schoolRow.refused) return;
    const db::FirstRow<ReceiptTeacher> teacher = receiptTeacher(conn, document);
    if (teacher.refused) return;
    std::optional<QByteArray> logoBytes = logo(conn, school, headerLevel(receipt.key, held.tables));
    if (!logoBytes) return;
    ReceiptPrint r =
        receiptPrint(school, receipt, held.tables, schoolRow.row.value_or(ReceiptSchool{}),
                     teacher.row.value_or(ReceiptTeacher{}), std::move(*lines));
    r.logo = std::move(*logoBytes);
    print::Printer prn(QStringLiteral("Recibo_de_Sueldo"), print::Paper::A4,
                       print::Orientation::Landscape);
    IMPR_X(prn, r);
    print::RPREVIEW(prn.end());
}

}  // namespace

// Returns before any dialog is built when there is no connection, the read is refused or no school
// has receipts. From there on schools is never empty, which the clamp in schoolCode depends on.
void SUELDOS() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    const QString document = app::OMAIN().mDOCU;
    std::vector<SalarySchool> schools;
    {
        gui::WaitCursor wait;
        db::Rows<SalarySchool> read = receiptSchools(*conn, document);
        if (!read) return;
        schools = std::move(*read);
    }
    if (schools.empty()) {
        gui::msgAlert(QStringLiteral("No posee Recibos de Sueldos generados por el o los "
                                     "Establecimientos donde desempeña actividades..."),
                      gui::kAttentionTitle);
        return;
    }
    QStringList names;
    for (const SalarySchool& s : schools) names << s.name;
    int chosen = 1;  // 1-based, the first school
    // Declared before dlg, like schools and chosen, because the dialog's callbacks keep references
    // to them.
    SchoolReceipts held;
    gui::Dialog dlg(QStringLiteral("SUELDOS"));
    dlg.title(QStringLiteral("Recibos de Sueldo de: ") + dottedDocument(document) +
              QStringLiteral("-") + base::trim(app::OMAIN().mPROFE))
        .font({QStringLiteral("Tahoma"), 11});
    gui::Browse& brw = dlg.browse(kReceiptBrowse);
    const auto at = [&held](int r) -> const ReceiptListRow& { return held.rows[size_t(r)]; };
    // The columns read held at each call, so a reload needs no new columns. The sixth one, index
    // 5, carries the position and is hidden; a column inserted before it would shift that index.
    brw.rowCount([&held] { return int(held.rows.size()); })
        .column(
            QStringLiteral("Nº Recibo"), 80, [at](int r) { return at(r).number; }, Align::Center)
        .column(
            QStringLiteral("Mes/Año"), 80, [at](int r) { return at(r).period; }, Align::Center)
        .column(
            QStringLiteral("Fecha Liq."), 80, [at](int r) { return at(r).liquidated; },
            Align::Center)
        .column(QStringLiteral("Denominación del Cargo"), 210, [at](int r) { return at(r).post; })
        .column(
            QStringLiteral("Sueldo Neto"), 100, [at](int r) { return at(r).net; }, Align::Right)
        .color([](int) { return palette::kRed; })
        .column(QString(), 0, [at](int r) { return QString::number(at(r).position); })
        .setColumnHidden(5, true)
        .frozenColumns(1)
        .colors(palette::kNavy, Qt::white)
        .selectionColors(palette::kNavy, palette::kSelection);
    // Turns the 1-based choice into an index: of 3 schools, 2 gives index 1. The clamp holds other
    // values in range, so 0 gives the first school and 4 the last.
    const auto schoolCode = [&] {
        return schools[size_t(std::clamp(chosen, 1, int(schools.size())) - 1)].code;
    };
    dlg.combo(kSchoolCombo).items(names).bind(chosen).onChange([&] {
        // A refused read leaves the list empty: nothing to print.
        RECARGARECIBO(*conn, held, schoolCode(), document, brw);
    });
    dlg.button(kPrintButton)
        .picture(QStringLiteral("B_PRINT"))
        .tooltip(QStringLiteral("Imprime el Recibo de Sueldo seleccionado"))
        .onClick([&] {
            if (!app::CLICK()) return;
            if (brw.current() < 0) return;
            // The row's own position is passed, not the browse index, because IMP_SUELDOS looks in
            // held.receipts and not in held.rows.
            IMP_SUELDOS(*conn, schoolCode(), document, held, at(brw.current()).position);
            brw.focus();
        });
    dlg.button(kExit).onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    // The first load comes after the browse is set up, since it refreshes and selects there, and
    // before activate, so that a refusal ends without showing the dialog.
    if (!RECARGARECIBO(*conn, held, schoolCode(), document, brw)) return;
    dlg.activate();
}

}  // namespace services
