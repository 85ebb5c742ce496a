// Salary receipts: the amount in words, the list's rules, golden page models of receipts with
// 18, 19, 26 and 40 lines, a PDF read back, and the screen against the private MariaDB server.
#include "staff_services/salary.h"
#include "staff_services/salary_print.h"
#include "staff_services/staff.h"

#include "app/app.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QImage>

namespace {

using base::Decimal;
using gui::MsgKind;
using gui::Screen;
using namespace services;

// The parse result is dereferenced without a check, so a text passed here must be a valid decimal
// number such as "-1234.5".
Decimal amount(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST(SalaryWords, AmountsInWords) {
    // Each amount is checked in two wordings: words is what NUMLETRA returns and line is what
    // amountInWordsLine returns. Both hold accented letters, so they are compared as UTF-8.
    struct Case {
        const char* amount;
        const char* words;
        const char* line;
    };
    // The two wordings treat cents differently. For 1234.50 NUMLETRA spells them out and ends with
    // a full stop, while the line shows 50/100. Without cents NUMLETRA keeps its trailing blank,
    // and zero gives no words at all, which leaves two blanks before "con". A final one is UNO,
    // but it becomes ÚN before MIL, MILLON or CENTAVO. Only the line shows the sign of a negative
    // amount, as "(-)".
    const Case cases[] = {
        {"0", "", "Son Pesos:  con 00/100"},
        {"1", "UNO ", "Son Pesos: UNO con 00/100"},
        {"21", "VEINTIUNO ", "Son Pesos: VEINTIUNO con 00/100"},
        {"26", "VEINTISÉIS ", "Son Pesos: VEINTISÉIS con 00/100"},
        {"100", "CIEN ", "Son Pesos: CIEN con 00/100"},
        {"101", "CIENTO UNO ", "Son Pesos: CIENTO UNO con 00/100"},
        {"115", "CIENTO QUINCE ", "Son Pesos: CIENTO QUINCE con 00/100"},
        {"1000", "MIL ", "Son Pesos: MIL con 00/100"},
        {"1234.50", "MIL DOSCIENTOS TREINTA Y CUATRO CON CINCUENTA CENTAVO(S).",
         "Son Pesos: MIL DOSCIENTOS TREINTA Y CUATRO con 50/100"},
        {"21000", "VEINTIÚN MIL ", "Son Pesos: VEINTIÚN MIL con 00/100"},
        {"31000", "TREINTA Y ÚN MIL ", "Son Pesos: TREINTA Y ÚN MIL con 00/100"},
        {"100000", "CIEN MIL ", "Son Pesos: CIEN MIL con 00/100"},
        {"1000000", "ÚN MILLON ", "Son Pesos: ÚN MILLON con 00/100"},
        {"1001000", "ÚN MILLON ÚN MIL ", "Son Pesos: ÚN MILLON ÚN MIL con 00/100"},
        {"2000000", "DOS MILLONES ", "Son Pesos: DOS MILLONES con 00/100"},
        {"21000000", "VEINTIÚN MILLONES ", "Son Pesos: VEINTIÚN MILLONES con 00/100"},
        {"1000000000", "MIL MILLONES ", "Son Pesos: MIL MILLONES con 00/100"},
        {"0.01", "CON ÚN CENTAVO(S).", "Son Pesos:  con 01/100"},
        {"0.21", "CON VEINTIÚN CENTAVO(S).", "Son Pesos:  con 21/100"},
        {"12.35", "DOCE CON TREINTA Y CINCO CENTAVO(S).", "Son Pesos: DOCE con 35/100"},
        {"40.999", "CUARENTA Y UNO ", "Son Pesos: CUARENTA Y UNO con 00/100"},  // rounded
        // A piece that would pass the sixtieth character starts the second line.
        {"888888.88",
         "OCHOCIENTOS OCHENTA Y OCHO MIL OCHOCIENTOS OCHENTA Y OCHO   CON OCHENTA Y OCHO "
         "CENTAVO(S).",
         "Son Pesos: OCHOCIENTOS OCHENTA Y OCHO MIL OCHOCIENTOS OCHENTA Y OCHO con 88/100"},
        {"-1234.5", "MIL DOSCIENTOS TREINTA Y CUATRO CON CINCUENTA CENTAVO(S).",
         "Son Pesos: (-) MIL DOSCIENTOS TREINTA Y CUATRO con 50/100"},
    };
    for (const Case& c : cases) {
        // Every case fails on the same two source lines, so the trace tells which amount was being
        // checked.
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(NUMLETRA(amount(c.amount)), QString::fromUtf8(c.words));
        EXPECT_EQ(amountInWordsLine(amount(c.amount)), QString::fromUtf8(c.line));
    }
}

TEST(SalaryRules, ListRowsBankAndDeposit) {
    SalaryTables t;
    // The third field is empty in both levels; the logo checks at the end of this test compare
    // them with a level that has it filled.
    t.levels = {{"Medio", "M", "", "", "ESC. NORMAL"}, {"Primario", "P", "", "", "ESC. P"}};
    t.subjects = {{"M", "001", "MATEMATICA"}};
    // The key starts with level M and subject 001, which matches the one entry in t.subjects, so
    // the list shows MATEMATICA as the post.
    Receipt subject{
        123,          3,         2026, "M001A-- 3A M0101M  ", amount("1234.5"), QDate(2026, 3, 31),
        amount("12"), "PROF. HS"};
    // This key has level P and blanks where the subject code would stand, so the post falls back
    // to "DOCENTE: " and the level's name.
    Receipt nonSubject{
        124,         1,        2026, "P   T--------------", amount("-5"), QDate(2026, 1, 15),
        amount("1"), "MAESTRO"};
    const std::vector<ReceiptListRow> rows = receiptListRows({subject, nonSubject}, t);
    // An assertion and not an expectation, because the lines below index rows[0] and rows[1].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "00000123");
    EXPECT_EQ(rows[0].period, "03/2026");
    EXPECT_EQ(rows[0].liquidated, "31-03-2026");
    EXPECT_EQ(rows[0].post, "MATEMATICA");
    // After the dollar sign the amount is right-aligned in ten characters: three blanks and the
    // seven of 1234.50.
    EXPECT_EQ(rows[0].net, "$   1234.50");
    EXPECT_EQ(rows[1].post, "DOCENTE: Primario");
    // Positions count from 1, so the row at index 1 has position 2.
    EXPECT_EQ(rows[1].position, 2);
    EXPECT_EQ(receiptListRows({}, t).size(), 1u);  // no receipt: one empty row
    // A zero amount prints as dashes, in the same ten characters that 7.50 takes below, so a
    // column of amounts stays aligned.
    EXPECT_EQ(lineAmountText(Decimal()), "     --.--");
    EXPECT_EQ(lineAmountText(amount("7.5")), "      7.50");

    EXPECT_EQ(bankName("0032"), "INTERBANKING");
    EXPECT_EQ(bankName("0091"), "BANCO MACRO S.A.");
    EXPECT_EQ(bankName("0150"), "BANCO DE LA PROV. DE CÓRDOBA");
    EXPECT_EQ(TMES(9), "Setiembre ");
    // The step changes between 18 and 19 lines: 18 lines at 0.5 take 9.0, while 19 lines at 0.35
    // take only 6.65. The golden receipts below include both sizes for the same limit.
    EXPECT_EQ(lineStep(18), 0.5);
    EXPECT_EQ(lineStep(19), 0.35);

    struct DepositCase {
        int month, year;
        QDate liquidated;
        const char* period;
        const char* date;
    };
    // The period is the month before the receipt's month, and the date is the liquidation day
    // moved back one month. They are worked out separately: in the last case month 4 gives MARZO,
    // while 30 March 2028 gives 29 February.
    const DepositCase deposits[] = {
        {3, 2026, QDate(2026, 3, 10), "FEBRERO 2026", "10-02-26"},
        {1, 2026, QDate(2026, 1, 20), "DICIEMBRE 2025", "20-12-25"},  // paid in January
        {3, 2026, QDate(2026, 3, 31), "FEBRERO 2026", "28-02-26"},    // held to the month's end
        {4, 2028, QDate(2028, 3, 30), "MARZO 2028", "29-02-28"},      // a leap February
    };
    for (const DepositCase& d : deposits) {
        const PensionDeposit p = lastPensionDeposit(d.month, d.year, d.liquidated);
        EXPECT_EQ(p.period, QString::fromUtf8(d.period));
        EXPECT_EQ(p.date, QString::fromUtf8(d.date));
    }

    // The logo's name is made only of a four-digit school code and a level letter.
    SalaryLevel own{"Medio", "M", "30-11111111-1", "", ""};
    // The level's letter joins the name only for the level whose third field is filled. With no
    // level, or with that field empty, the school's code alone is used.
    EXPECT_EQ(logoName("0150", nullptr), "0150.BMP");
    EXPECT_EQ(logoName("0150", &t.levels[0]), "0150.BMP");
    EXPECT_EQ(logoName("0150", &own), "0150_M.BMP");
    EXPECT_EQ(logoName("../x", nullptr), "");
    // This must stay after the 0150_M.BMP check, which needs the valid letter. A bad letter gives
    // an empty name; it does not fall back to 0150.BMP.
    own.letter = "/";
    EXPECT_EQ(logoName("0150", &own), "");
}

// Encodes a small one-colour picture in memory in the format named, so the receipts below need no
// picture files.
QByteArray pictureBytes(const char* format) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array is filled once save has run.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Builds a January 2026 receipt with the given number of lines and both pictures set. The tests in
// this file change only the line count or the logo.
ReceiptPrint receipt(int lines) {
    SalaryTables t;
    t.levels = {{"Medio", "M", "30-70000000-1", "AV. COLÓN 100 - TELEFAX 4223344", "ESC. NORMAL"}};
    t.subjects = {{"M", "001", "MATEMATICA"}};
    t.situations = {{"T", "TITULAR"}};
    // The net amount is left at zero here, yet the PDF test expects 99 in words, so the printed
    // total comes from the lines and not from this field.
    const Receipt r{
        123,          1,         2026, "M001T-- 3A M0101M  ", Decimal(), QDate(2026, 1, 31),
        amount("12"), "PROF. HS"};
    std::vector<ReceiptLine> l;
    for (int i = 0; i < lines; ++i) {
        // Line i is worth 100 + i, which makes each amount distinct. The amounts rotate through
        // three columns: with three lines, 100 goes to the first, 101 to the second and 102 to the
        // third.
        const Decimal v = Decimal(100 + i);
        // The golden test finds and counts lines by the "CONCEPTO " prefix, so a change to this
        // text must be made there too.
        l.push_back({QString::number(i), QStringLiteral("CONCEPTO %1").arg(i + 1),
                     i % 3 == 0 ? v : Decimal(), i % 3 == 1 ? v : Decimal(),
                     i % 3 == 2 ? v : Decimal()});
    }
    ReceiptPrint p = receiptPrint(
        "0150", r, t,
        {"ESCUELA NORMAL", "AV. COLÓN 100", "30-11111111-1", pictureBytes("JPG"), "DIRECTORA"},
        {"GÓMEZ, LAURA BEATRIZ", "27-20111222-3", QDate(2001, 3, 1)}, std::move(l));
    p.logo = pictureBytes("BMP");
    return p;
}

// Draws one receipt on a landscape A4 printer and returns the finished job, so tests can inspect
// its pages and items without a real printer.
print::Job printed(const ReceiptPrint& r) {
    print::Printer prn(QStringLiteral("Recibo_de_Sueldo"), print::Paper::A4,
                       print::Orientation::Landscape);
    IMPR_X(prn, r);
    return prn.end();
}

TEST(SalaryReceipt, GoldenPagesKeepEveryLineAboveTheTotals) {
    // 18 and 19 lie on either side of the change in line step, and 40 is enough to need a second
    // page, as the last check confirms.
    for (int lines : {18, 19, 26, 40}) {
        SCOPED_TRACE(lines);
        const print::Job job = printed(receipt(lines));
        reporttest::expectGolden(QStringLiteral("recibo_%1.txt").arg(lines),
                                 reporttest::dumpJob(job, true));
        // No line's text reaches the totals' line (14 cm) on any page.
        print::Printer scale(QStringLiteral("x"), print::Paper::A4, print::Orientation::Landscape);
        // The scale printer prints nothing. It has the same paper and orientation as the job, so
        // its rows and text heights can be compared with the positions of the job's items.
        const int totalsRow = scale.cmToRow(14.0);
        int printedLines = 0;
        for (const print::Page& page : job.pages)
            for (const print::Item& item : page.items)
                if (const auto* t = std::get_if<print::TextItem>(&item);
                    t && t->text.startsWith(QStringLiteral("CONCEPTO "))) {
                    ++printedLines;
                    // The bottom edge is compared, not the top: a text that starts above the
                    // totals could still run into them.
                    EXPECT_LT(t->topLeft.y() + scale.textHeight(t->font), totalsRow)
                        << t->text.toStdString();
                }
        // With 18 lines this expects 36 texts. It also catches lines that were dropped, and keeps
        // the position check above from passing because nothing matched the prefix.
        EXPECT_EQ(printedLines, 2 * lines);  // both copies
    }
    EXPECT_EQ(printed(receipt(40)).pages.size(), 2u);
}

TEST(SalaryReceipt, PdfReadsBack) {
    ReceiptPrint r = receipt(3);
    r.logo = "not a picture";  // prints without it
    const QString text = reporttest::pdfText(printed(r));
    // The three lines are 100, 101 and 102; the first two are added and the third is deducted, so
    // the total is 99.
    EXPECT_TRUE(text.contains("Son Pesos: NOVENTA Y NUEVE con 00/100")) << text.toStdString();
    EXPECT_TRUE(text.contains("Período: 30 Días ENERO de 2026"));
    // The receipt is for January 2026 and was liquidated on the 31st, so the last deposit falls in
    // the previous year, on 31-12-25.
    EXPECT_TRUE(text.contains("DICIEMBRE 2025"));
    EXPECT_TRUE(text.contains("31-12-25"));
    EXPECT_TRUE(text.contains("ESC. NORMAL"));
    EXPECT_TRUE(text.contains("Escalafón: 03-2001"));
    EXPECT_TRUE(text.contains("Cargo : MATEMATICA (PROF. HS)"));
}

// Opens each test with a database connection and a teacher already identified in the program's
// globals, since SUELDOS takes no arguments.
class SalaryScreen : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        // This document number decides which receipts are listed, and it appears with dots in the
        // screen's title. Test rows for this teacher must use the same number.
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        app::OMAIN().mPROFE = QStringLiteral("GÓMEZ, LAURA BEATRIZ");
    }
};

// No receipt is inserted for the teacher, so SUELDOS ends with one alert, and no handler for the
// screen is registered.
TEST_F(SalaryScreen, NoReceipts) {
    SUELDOS();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(SalaryScreen, ListsEachSchoolAndReprintsTheChosenReceipt) {
    // Receipt 9 has its lines inserted as deduction, bonus and remuneration, all with posicion 1,
    // so the printed order checked below must come from the concept's tipo. Its amounts agree with
    // the net: 1200 + 200 - 165.50 = 1234.50. Receipt 8 belongs to another teacher and must stay
    // out of the list.
    db.exec(
        "INSERT INTO parametros (codigo, colegio, direccion, cuit, detalle_firma) VALUES "
        "('0150', 'ESCUELA NORMAL', 'AV. COLÓN 100', '30-11111111-1', 'DIRECTORA'),"
        "('0087', 'ESCUELA SARMIENTO', 'SAN JUAN 5', '30-22222222-2', '');\n"
        "INSERT INTO niveles (colegio, codigo, nombre, nomabrevia) VALUES "
        "('0150', 'M', 'Medio', 'ESC. NORMAL'), ('0087', 'P', 'Primario', 'ESC. SARMIENTO');\n"
        "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
        "('0150', 'M', '001', 'MATEMATICA');\n"
        "INSERT INTO condicio (codigo, nombre) VALUES ('T', 'TITULAR');\n"
        "INSERT INTO personal (codigo, nombre, cuil, antiguedad) VALUES "
        "('20111222', 'GÓMEZ, LAURA BEATRIZ', '27-20111222-3', '2001-03-01');\n"
        "INSERT INTO codsuel (codigo, nombre, tipo, remune) VALUES ('0100', 'SUELDO BASICO', 1, 1),"
        "('0500', 'APORTE JUBILATORIO', 3, 0), ('0300', 'FONID', 2, 0);\n"
        "INSERT INTO e_sueldo (colegio, codigo, numero, mes, ano, clave, neto, fec_liq, horas, "
        "denoca) VALUES "
        "('0150', '20111222', 7, 2, 2026, 'M001T-- 3A M0101M  ', 1000.00, '2026-02-27', 12, "
        "'PROF'),"
        "('0150', '20111222', 9, 3, 2026, 'M001T-- 3A M0101M  ', 1234.50, '2026-03-31', 12, "
        "'PROF'),"
        "('0150', '30111222', 8, 3, 2026, 'M001T-- 3A M0101M  ', 999.00, '2026-03-31', 12, 'PROF'),"
        "('0087', '20111222', 4, 3, 2026, 'P   T--------------', 500.00, '2026-03-31', 20, 'MG');\n"
        "INSERT INTO c_sueldo (colegio, numero, codsuel, imp1, imp2, imp3, posicion) VALUES "
        "('0150', 9, '0500', 0, 0, 165.50, 1), ('0150', 9, '0300', 0, 200, 0, 1),"
        "('0150', 9, '0100', 1200, 0, 0, 1), ('0150', 7, '0100', 1000, 0, 0, 1)");
    print::PreviewRecorder recorder;
    // The handler has to be registered before SUELDOS is called, because it drives the screen
    // while that call is running.
    drv.once("SUELDOS", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Recibos de Sueldo de: 20.111.222-GÓMEZ, LAURA BEATRIZ");
        auto brw = s.browse(103);
        // A failed assertion inside the lambda leaves only the lambda; the checks after SUELDOS
        // still run.
        ASSERT_EQ(brw.rows(), 1);  // school 0087 first
        EXPECT_EQ(brw.cell(0, 3), "DOCENTE: Primario");
        // The second choice is school 0150, although it was inserted first. The same browse object
        // then shows the new school's rows.
        s.choose(101, 2);
        ASSERT_EQ(brw.rows(), 2);     // the other teacher's receipt is not listed
        EXPECT_EQ(brw.current(), 1);  // the highest number
        EXPECT_EQ(brw.cell(1, 0), "00000009");
        EXPECT_EQ(brw.cell(1, 4), "$   1234.50");
        s.press(102);  // reprint receipt 9
        s.press(104);
    });
    // The answer is prepared before the call. The question it answers is the first recorded
    // message, which is why the logo failure is looked up at index 1.
    drv.answerYes();
    SUELDOS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_EQ(recorder.jobs().size(), 1u);
    const print::Job& job = recorder.jobs()[0];
    EXPECT_EQ(job.document, "Recibo_de_Sueldo");
    ASSERT_EQ(job.pages.size(), 1u);
    const QStringList texts = job.pages[0].texts();
    // Lines by concept kind: remunerations, bonuses, deductions.
    const int basic = int(texts.indexOf("SUELDO BASICO"));
    const int fonid = int(texts.indexOf("FONID"));
    const int pension = int(texts.indexOf("APORTE JUBILATORIO"));
    // indexOf gives -1 for a missing text. Requiring basic to be at least 0 and the others to
    // increase from it also proves that all three were found.
    EXPECT_TRUE(basic >= 0 && basic < fonid && fonid < pension) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Son Pesos: MIL DOSCIENTOS TREINTA Y CUATRO con 50/100"));
    EXPECT_TRUE(texts.contains("Sit.Rev.: TITULAR"));
    // The logo 0150.BMP is not in the file table: the fetch failure is reported, the receipt
    // prints without it.
    ASSERT_GE(drv.messages().size(), 2);
    EXPECT_EQ(drv.messages()[1].text,
              "No pudo descargarse el Archivo '0150.BMP', el Sistema se detendrá...");
}

TEST_F(SalaryScreen, DemoTeacherPrintsHerReceiptWithTheLogo) {
    db.loadDemo();
    print::PreviewRecorder recorder;
    drv.once("SUELDOS", [&](Screen& s) {
        ASSERT_EQ(s.browse(103).rows(), 2);
        // No row is chosen first: the list opens on the receipt with the highest number.
        s.press(102);  // the last receipt: twenty lines
        s.press(104);
    });
    drv.answerYes();
    SUELDOS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_EQ(drv.messages().size(), 1) << trace();  // the question only: the logo was found
    ASSERT_EQ(recorder.jobs().size(), 1u);
    const QStringList texts = recorder.jobs()[0].pages.at(0).texts();
    EXPECT_TRUE(texts.contains(
        "Son Pesos: SEISCIENTOS NOVENTA Y SIETE MIL CUATROCIENTOS CUARENTA Y TRES con 25/100"))
        << texts.join('|').toStdString();
    int pictures = 0;
    for (const print::Item& item : recorder.jobs()[0].pages.at(0).items)
        pictures += std::holds_alternative<print::PictureItem>(item) ? 1 : 0;
    EXPECT_EQ(pictures, 2);  // the logo on each copy
}

}  // namespace
