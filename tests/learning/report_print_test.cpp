// The printed pedagogical report: the report card's absence sums and mark texts, golden page
// models of the stage report (with a page break), the booklet and the report card with one, two
// and three grade rows, the PDFs read back, and the data read from the server.
#include "learning/report_print.h"
#include "learning/report_print_queries.h"

#include "app/app.h"
#include "platform/print/print.h"
#include "print_sweep.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <variant>

namespace {

using namespace learning;
using base::Decimal;

// The page model of a job as text: texts, lines, boxes and pictures with their positions.
QString dumpJob(const print::Job& job) {
    QString out;
    for (size_t p = 0; p < job.pages.size(); ++p) {
        const print::Page& page = job.pages[p];
        out += QStringLiteral("=== page %1 %2 %3\n")
                   .arg(p + 1)
                   .arg(page.paper == print::Paper::Legal ? "legal" : "a4")
                   .arg(page.landscape() ? "landscape" : "portrait");
        for (const print::Item& item : page.items) {
            if (const auto* t = std::get_if<print::TextItem>(&item))
                out += QStringLiteral("T %1,%2 %3 %4%5%6|%7\n")
                           .arg(t->topLeft.y())
                           .arg(t->topLeft.x())
                           .arg(t->font.face)
                           .arg(t->font.points)
                           .arg(t->font.bold ? "b" : "")
                           .arg(t->font.italic ? "i" : "")
                           .arg(t->text);
            else if (const auto* l = std::get_if<print::LineItem>(&item))
                out += QStringLiteral("L %1,%2 %3,%4 %5\n")
                           .arg(l->from.y())
                           .arg(l->from.x())
                           .arg(l->to.y())
                           .arg(l->to.x())
                           .arg(l->pen.points);
            else if (const auto* b = std::get_if<print::BoxItem>(&item))
                out += QStringLiteral("B %1,%2 %3,%4\n")
                           .arg(b->rect.top())
                           .arg(b->rect.left())
                           .arg(b->rect.bottom())
                           .arg(b->rect.right());
            else if (const auto* pic = std::get_if<print::PictureItem>(&item))
                out += QStringLiteral("P %1,%2 %3x%4\n")
                           .arg(pic->rect.top())
                           .arg(pic->rect.left())
                           .arg(pic->rect.width())
                           .arg(pic->rect.height());
        }
    }
    return out;
}

void expectGolden(const QString& name, const QString& text) {
    const QString path = qEnvironmentVariable("PRADELIX_SOURCE_DIR") +
                         QStringLiteral("/tests/learning/golden/") + name;
    QFile f(path);
    if (qEnvironmentVariableIsSet("PRADELIX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), text.toStdString())
        << name.toStdString();
}

QString pdfText(const print::Job& job) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    if (!print::writePdf(job, pdf)) return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every text of the job lies on its page; no two texts of a page start at the same place.
void expectOnThePage(const print::Job& job) {
    for (const print::Page& p : job.pages) {
        QSet<QPair<int, int>> starts;
        for (const print::Item& item : p.items)
            if (const auto* t = std::get_if<print::TextItem>(&item)) {
                EXPECT_LT(t->topLeft.y(), p.printableSize().height()) << t->text.toStdString();
                EXPECT_FALSE(starts.contains({t->topLeft.y(), t->topLeft.x()}))
                    << t->text.toStdString();
                starts.insert({t->topLeft.y(), t->topLeft.x()});
            }
    }
}

QString words(int n) {
    QStringList w;
    for (int i = 0; i < n; ++i) w << QStringLiteral("palabra%1").arg(i);
    return w.join(u' ');
}

QImage square() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::gray);
    return img;
}

PrintedReport report(const QString& school, QChar level) {
    PrintedReport r;
    r.school = school;
    r.year = 2020;
    r.level = level;
    r.schoolName = QStringLiteral("ESCUELA GENERAL PAZ   ");
    r.schoolAddress = QStringLiteral("Bv. España 120");
    r.director = QStringLiteral("Lic. Ana Ríos");
    r.bimesterEnds = {QDate(2020, 5, 15), QDate(2020, 7, 10), QDate(2020, 9, 25),
                      QDate(2020, 11, 27)};
    r.student = {QStringLiteral("DNI"),
                 QStringLiteral("F"),
                 QStringLiteral("45123456"),
                 QString(),
                 QStringLiteral("ANA LUZ "),
                 QStringLiteral("PEREZ "),
                 QStringLiteral(" 3B T0101") + level + QStringLiteral("  ")};
    r.rows = {{QStringLiteral("G1"),
               QStringLiteral("LENGUA y LITERATURA"),
               QStringLiteral("Oralidad, Lectura y Escritura"),
               {QStringLiteral("Lee con fluidez."), QStringLiteral("Escribe textos breves."),
                QString(), QStringLiteral("Muy bien.")}},
              {QStringLiteral("L101"),
               QStringLiteral("MATEMATICA"),
               QString(),
               {words(40), QString(), QStringLiteral("Resuelve problemas."), QString()}},
              {QStringLiteral("L109"),
               QStringLiteral("DEJADA"),
               QString(),
               {QStringLiteral("NO SE IMPRIME"), {}, {}, {}}}};
    r.studentSubjects = {QStringLiteral("L101"), QStringLiteral("L102")};
    r.logo = square();
    r.levelPicture = square();
    r.signature = square();
    r.printedOn = QDate(2020, 7, 3);
    r.printedAt = QTime(10, 20, 30);
    return r;
}

print::Job draw(const PrintedReport& r) {
    print::Printer prn(QStringLiteral("Informe"));
    drawReport(prn, r);
    return prn.end();
}

TEST(ReportPrint, CardAbsencesByBimesterEnd) {
    const std::array<QDate, 4> ends = {QDate(2020, 5, 15), QDate(2020, 7, 10), QDate(2020, 9, 25),
                                       QDate(2020, 11, 27)};
    const QList<CardSubject> subjects = {{QStringLiteral("101"), {}, {}, {}},
                                         {QStringLiteral("102"), {}, {}, {}}};
    const struct {
        QDate date;
        QString subject;
        bool justified;
        double amount;
        int bimester;  // 0: not counted
    } cases[] = {
        {QDate(2020, 5, 15), QStringLiteral("101"), true, 1, 1},  // on the end date
        {QDate(2020, 5, 14), QStringLiteral("101"), true, 1, 1},  // 2.00 in all
        {QDate(2020, 5, 16), QStringLiteral("101"), false, 0.5, 2},
        {QDate(2020, 9, 25), QStringLiteral("101"), false, 1, 3},
        {QDate(2020, 11, 27), QStringLiteral("101"), true, 3, 4},
        {QDate(2020, 11, 28), QStringLiteral("101"), true, 7, 0},  // after the last bimester
        {QDate(2020, 4, 1), QStringLiteral("999"), true, 9, 0},    // not one of the subjects
        {QDate(2020, 7, 1), QStringLiteral("102"), false, 2, 2},
    };
    QList<CardAbsence> rows;
    for (const auto& c : cases)
        rows << CardAbsence{c.date, c.subject, c.justified, Decimal::fromDouble(c.amount)};
    const auto sums = cardAbsenceSums(subjects, rows, ends);
    ASSERT_EQ(sums.size(), 2);
    const CardAbsenceSums a = sums.value(QStringLiteral("101"));
    EXPECT_EQ(cardAbsenceText(a.justified[0]), QStringLiteral(" 2.00"));
    EXPECT_EQ(cardAbsenceText(a.unjustified[0]), QStringLiteral("--.--"));
    EXPECT_EQ(cardAbsenceText(a.unjustified[1]), QStringLiteral(" 0.50"));
    EXPECT_EQ(cardAbsenceText(a.unjustified[2]), QStringLiteral(" 1.00"));
    EXPECT_EQ(cardAbsenceText(a.justified[3]), QStringLiteral(" 3.00"));
    EXPECT_EQ(cardAbsenceText(sums.value(QStringLiteral("102")).unjustified[1]),
              QStringLiteral(" 2.00"));
    EXPECT_EQ(cardAbsenceText(sums.value(QStringLiteral("102")).justified[1]),
              QStringLiteral("--.--"));

    EXPECT_EQ(cardMarkText(Decimal(75)), QStringLiteral("7.5"));
    EXPECT_EQ(cardMarkText(Decimal(100)), QStringLiteral(" 10"));  // not "10."
    EXPECT_EQ(cardMarkText(Decimal(0)), QStringLiteral("-.-"));
    EXPECT_EQ(cardFinalText(Decimal(75)), QStringLiteral("7.50"));
    EXPECT_EQ(cardFinalText(Decimal(100)), QStringLiteral("  10"));  // as a bimester's 10
    EXPECT_EQ(cardFinalText(Decimal(0)), QStringLiteral("--.-"));
    EXPECT_EQ(printedCourse(QStringLiteral(" 3B T0101P  "), QString()),
              QStringLiteral("3 'B'- TARDE"));
    PrintStudent s{QStringLiteral("DNI"), {}, QStringLiteral("45123456"), {}, {}, {}, {}};
    EXPECT_EQ(printedDocument(s), QStringLiteral("DNI - 45.123.456"));
    s.mainCode = QStringLiteral("30999888");
    EXPECT_EQ(printedDocument(s), QStringLiteral("DNI - 30.999.888"));
}

// Layout A: the taken subjects and the areas only; a text longer than the page goes on on the
// next one; the footer; the school variants.
TEST(ReportPrint, GoldenStageReport) {
    PrintedReport r = report(QStringLiteral("0150"), u'P');
    r.rows[1].texts[0] = words(1500);
    const print::Job job = draw(r);
    ASSERT_GE(job.pages.size(), 2u);
    expectOnThePage(job);
    EXPECT_FALSE(job.pages[0].texts().join(u'\n').contains(QStringLiteral("NO SE IMPRIME")));
    expectGolden(QStringLiteral("informe_a_primary.txt"), dumpJob(job));
    const QString pdf = pdfText(job);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Síntesis de Evidencias de Aprendizajes")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("palabra1499")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Impreso el 03-07-2020 - Hora 10:20:30 (Frm-0143)")));

    for (const auto& [school, level, file] :
         {std::tuple{QStringLiteral("0085"), u'M', QStringLiteral("informe_a_0085.txt")},
          std::tuple{QStringLiteral("0053"), u'M', QStringLiteral("informe_a_0053.txt")},
          std::tuple{QStringLiteral("0061"), u'M', QStringLiteral("informe_a_0061.txt")},
          std::tuple{QStringLiteral("0065"), u'P', QStringLiteral("informe_a_0065.txt")}}) {
        PrintedReport v = report(school, level);
        v.modality = QStringLiteral("BACHILLER EN ECONOMIA");
        v.technical = school == QStringLiteral("0053");
        const print::Job vj = draw(v);
        expectOnThePage(vj);
        expectGolden(file, dumpJob(vj));
    }
}

// Layout B on Legal paper: every stage's text; school 0013 only stage 3 and the final valuation.
TEST(ReportPrint, GoldenBooklet) {
    PrintedReport r = report(QStringLiteral("0150"), u'M');
    r.kind = PrintKind::Booklet;
    const print::Job job = draw(r);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].paper, print::Paper::Legal);
    expectOnThePage(job);
    expectGolden(QStringLiteral("informe_b.txt"), dumpJob(job));
    const QString pdf = pdfText(job);
    EXPECT_TRUE(pdf.contains(QStringLiteral("2º Etapa: Escribe textos breves.")));
    EXPECT_EQ(bookletText(r.rows[0], QStringLiteral("0013")),
              QStringLiteral("Valoración Final: Muy bien."));
    r.school = QStringLiteral("0013");
    expectGolden(QStringLiteral("informe_b_0013.txt"), dumpJob(draw(r)));
    // School 0065 at level P: the year-end letter to the student; 0085 keeps the captions.
    for (const auto& [school, level] :
         {std::pair{QStringLiteral("0065"), u'P'}, std::pair{QStringLiteral("0085"), u'M'}}) {
        PrintedReport v = report(school, level);
        v.kind = PrintKind::Booklet;
        v.modality = QStringLiteral("BACHILLER EN ECONOMIA");
        const print::Job vj = draw(v);
        expectOnThePage(vj);
        expectGolden(QStringLiteral("informe_b_%1.txt").arg(school), dumpJob(vj));
    }
}

// Layout C: one, two and three grade rows; the third goes on on a page of its own; a level-P
// student of the same school gets layout A.
TEST(ReportPrint, GoldenReportCard) {
    PrintedReport r = report(QStringLiteral("0087"), u'M');
    r.cardSubjects = {{QStringLiteral("101"),
                       QStringLiteral("MATEMATICA"),
                       {Decimal(75), Decimal(80), Decimal(0), Decimal(0)},
                       Decimal(0)},
                      {QStringLiteral("102"),
                       QStringLiteral("LENGUA"),
                       {Decimal(60), Decimal(70), Decimal(80), Decimal(90)},
                       Decimal(75)},
                      {QStringLiteral("103"),
                       QStringLiteral("HISTORIA"),
                       {Decimal(100), Decimal(0), Decimal(0), Decimal(0)},
                       Decimal(0)}};
    r.absences = {{QDate(2020, 4, 2), QStringLiteral("101"), true, Decimal(1)},
                  {QDate(2020, 4, 3), QStringLiteral("101"), true, Decimal(1)},
                  {QDate(2020, 8, 3), QStringLiteral("103"), false, Decimal(1)}};
    r.rows[1].texts[0] = words(900);  // the observations box cuts it with a mark
    for (int n = 1; n <= 3; ++n) {
        PrintedReport c = r;
        c.cardSubjects = r.cardSubjects.mid(0, n);
        const print::Job job = draw(c);
        ASSERT_EQ(job.pages.size(), n == 3 ? 2u : 1u);
        EXPECT_TRUE(job.pages[0].landscape());
        expectOnThePage(job);
        expectGolden(QStringLiteral("informe_c_%1.txt").arg(n), dumpJob(job));
        if (n == 3) {
            const QString pdf = pdfText(job);
            EXPECT_TRUE(pdf.contains(QStringLiteral("HISTORIA"))) << pdf.toStdString();
            EXPECT_TRUE(pdf.contains(QStringLiteral("(...)")));
            EXPECT_TRUE(pdf.contains(QStringLiteral("2.00")));
        }
    }
    PrintedReport p = report(QStringLiteral("0087"), u'P');
    EXPECT_EQ(printLayout(p), PrintLayout::A);
    p.level = u'M';  // a level-M row for a student of another level
    EXPECT_EQ(printLayout(p), PrintLayout::A);
}

class ReportPrintDb : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray jpg;
        QBuffer buf(&jpg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        jpgHex = QString::fromLatin1(jpg.toHex());
        db.exec(
            QStringLiteral("INSERT INTO parametros (codigo, privado, libreta_completa) VALUES "
                           "('0087', 0, 0)"));
        db.exec(
            QStringLiteral(
                "INSERT INTO niveles (colegio, codigo, nomcolegio, direcole, director, fin_1, "
                "fin_2, "
                "fin_3, fin_4, firma_director) VALUES ('0087', 'M', 'COLEGIO NACIONAL', 'San "
                "Martín "
                "5', 'Prof. Ruiz', '2026-05-15', '2026-07-10', '2026-09-25', '2026-11-27', x'%1')")
                .arg(jpgHex));
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (colegio, codigo, tido, sexo, sft_nombr, sft_apell, clave) "
            "VALUES ('0087', '45123456', 'DNI', 'M', 'JUAN', 'GOMEZ', ' 2A M0101M  ')"));
        db.exec(
            QStringLiteral("INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
                           "('0087', 'L', '101', 'MATEMATICA'), ('0087', 'L', '102', "
                           "'LENGUA')"));
        db.exec(QStringLiteral(
            "INSERT INTO medio (colegio, codigo, materia, c_lectivo, posicion, e1_1, e1_2, "
            "definitiva) VALUES ('0087', '45123456', 'L101', 2026, 1, 75, 80, 0), "
            "('0087', '45123456', 'L102', 2026, 2, 60, 0, 70)"));
        db.exec(QStringLiteral(
            "INSERT INTO ausentes (colegio, codigo, fecha, motivo, justifica, cantidad) VALUES "
            "('0087', '45123456', '2026-04-01', 'L101', 1, 2), "
            "('0087', '45123456', '2025-11-01', 'L101', 1, 5)"));
        db.exec(QStringLiteral(
            "INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, materia, posicion, t_1, "
            "t_2) VALUES ('0087', 2026, '45123456', 'L101', 1, 'Trabaja bien.', NULL), "
            "('0087', 2026, '45123456', 'G1', 2, NULL, 'Solo segunda etapa.')"));
        db.exec(QStringLiteral("INSERT INTO archivos (nombre, archivo, tamano) VALUES "
                               "('0087_M.BMP', x'%1', %2), ('LOGOCBA.JPG', x'00', 1)")
                    .arg(jpgHex)
                    .arg(jpgHex.size() / 2));
    }
    QString jpgHex;
};

// The card's data from the server; pictures decoded in memory; the stage report takes only the
// rows with a stage-1 text; a quote in the document reads nothing.
TEST_F(ReportPrintDb, ReadsTheCardAndPrintsIt) {
    auto rep = readPrintedReport(*db::server(), QStringLiteral("0087"), 2026, u'M',
                                 PrintKind::Stage, QStringLiteral("45123456"));
    ASSERT_TRUE(rep);
    EXPECT_EQ(printLayout(*rep), PrintLayout::C);
    ASSERT_EQ(rep->rows.size(), 1);
    EXPECT_EQ(rep->rows[0].name, QStringLiteral("MATEMATICA"));
    ASSERT_EQ(rep->cardSubjects.size(), 2);
    EXPECT_EQ(cardMarkText(rep->cardSubjects[0].marks[0]), QStringLiteral("7.5"));
    EXPECT_EQ(rep->absences.size(), 1);  // last year's absence is left out
    EXPECT_FALSE(rep->signature.isNull());
    EXPECT_FALSE(rep->levelPicture.isNull());
    EXPECT_EQ(storedPicture(*db::server(), QStringLiteral("LOGOCBA.JPG"))->isNull(), true);
    EXPECT_EQ(levelPictureName(QStringLiteral("0'87"), u'M'), QString());
    EXPECT_EQ(levelPictureName(QStringLiteral("0087"), u'M'), QStringLiteral("0087_M.BMP"));
    auto booklet = readPrintedReport(*db::server(), QStringLiteral("0087"), 2026, u'M',
                                     PrintKind::Booklet, QStringLiteral("45123456"));
    ASSERT_TRUE(booklet);
    EXPECT_EQ(booklet->rows.size(), 2);
    auto none = readPrintedReport(*db::server(), QStringLiteral("0087"), 2026, u'M',
                                  PrintKind::Stage, QStringLiteral("4512'456"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.isEmpty());

    app::CODI_COLEGIO = QStringLiteral("0087");
    app::C_LECTIVO = 2026;
    print::PreviewRecorder rec;
    PRINFORME(u'M', PrintKind::Stage, QStringLiteral("45123456"));
    ASSERT_EQ(rec.jobs().size(), 1u);
    const print::Job& job = rec.jobs()[0];
    EXPECT_EQ(job.document,
              QStringLiteral("Vista previa impresión del Informe de Calificaciones..."));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].landscape());
    const QString text = pdfText(job);
    EXPECT_TRUE(text.contains(QStringLiteral("1º Bimestre: Trabaja bien."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.00")));
}

// The level-I report names its subjects from the kindergarten's own rows ("I" + code), as the
// report screen stores them.
TEST_F(ReportPrintDb, KindergartenReportPrintsItsSubjectNames) {
    db.exec(QStringLiteral(
        "INSERT INTO alumnos (colegio, codigo, tido, sexo, sft_nombr, sft_apell, clave) "
        "VALUES ('0087', '52100001', 'DNI', 'F', 'SOL', 'ROJAS', ' 5A M0002I  ')"));
    db.exec(QStringLiteral(
        "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
        "('0087', 'I', '001', 'AMBIENTE NATURAL Y SOCIAL'), ('0087', 'L', '001', 'OTRA')"));
    db.exec(
        QStringLiteral("INSERT INTO inicial (colegio, codigo, materia, c_lectivo, posicion) "
                       "VALUES ('0087', '52100001', 'I001', 2026, 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, materia, posicion, t_1) "
        "VALUES ('0087', 2026, '52100001', 'I001', 1, 'Explora el patio.')"));
    const auto rep = readPrintedReport(*db::server(), QStringLiteral("0087"), 2026, u'I',
                                       PrintKind::Stage, QStringLiteral("52100001"));
    ASSERT_TRUE(rep);
    ASSERT_EQ(rep->rows.size(), 1);
    EXPECT_EQ(rep->rows[0].name, QStringLiteral("AMBIENTE NATURAL Y SOCIAL"));
    EXPECT_TRUE(
        draw(*rep).pages.at(0).texts().contains(QStringLiteral("AMBIENTE NATURAL Y SOCIAL")));
}

// Each read of the printout refused in turn, for the report card (its absences, the school's
// inspection and level picture) and for a primary report (the province's logo): the one error
// box and no preview.
TEST_F(ReportPrintDb, ARefusedReadPrintsNothing) {
    db.exec(QStringLiteral(
        "INSERT INTO alumnos (colegio, codigo, tido, sexo, sft_nombr, sft_apell, clave) "
        "VALUES ('0087', '31222333', 'DNI', 'F', 'ANA', 'SOSA', ' 4B T0101P  ')"));
    db.exec(QStringLiteral(
        "INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, materia, posicion, t_1) "
        "VALUES ('0087', 2026, '31222333', 'L101', 1, 'Lee en voz alta.')"));
    app::CODI_COLEGIO = QStringLiteral("0087");
    app::C_LECTIVO = 2026;
    const struct {
        QChar level;
        const char* document;
        int statements;
    } cases[] = {{u'M', "45123456", 9}, {u'P', "31222333", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const testsupport::ReadSweep r = testsupport::sweepPrintout(
            db, *db::server(), drv, [&] { PRINFORME(c.level, PrintKind::Stage, c.document); });
        EXPECT_EQ(r.statements, c.statements);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    }
    // A server that refuses everything from the report's rows on: the printout stops at the
    // first refusal, with one box.
    drv.clear();
    print::PreviewRecorder rec;
    db::server()->failStatements({4, 5, 6, 7, 8, 9});
    PRINFORME(u'M', PrintKind::Stage, QStringLiteral("45123456"));
    db::server()->failStatements({});
    EXPECT_TRUE(rec.jobs().empty());
    EXPECT_EQ(drv.messages().size(), 1) << trace();
}

}  // namespace
