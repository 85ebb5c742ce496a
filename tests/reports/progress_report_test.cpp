// The kindergarten progress report: this year's data read from the server, the absences per
// stage, golden page models of a stage report with a page break and of a booklet with an odd
// number of areas, the PDF, and the grid's button.
#include "reports/progress_report.h"
#include "reports/progress_report_queries.h"

#include "app/app.h"
#include "print_sweep.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <variant>

namespace {

using namespace reports;
using base::Decimal;

using reporttest::dumpJob;

TEST(ProgressReport, AbsencesPerStageOnTheStageEnd) {
    const QDate fin1(2026, 7, 3);
    const StageAbsences a =
        countStageAbsences({{QDate(2026, 7, 3), true, 1},
                            {QDate(2026, 7, 3), false, Decimal::fromDouble(0.5)},
                            {QDate(2026, 7, 4), false, 2},
                            {QDate(2026, 3, 10), false, 1}},
                           fin1);
    EXPECT_EQ(a.justified[0], Decimal(1));
    EXPECT_EQ(a.unjustified[0], Decimal::fromDouble(1.5));
    EXPECT_EQ(a.justified[1], Decimal(0));
    EXPECT_EQ(a.unjustified[1], Decimal(2));
    EXPECT_EQ(absenceCountText(Decimal(0)), QStringLiteral("---"));
    EXPECT_EQ(absenceCountText(Decimal(2)), QStringLiteral("  2"));
}

QString longText(int words) {
    QStringList w;
    for (int i = 0; i < words; ++i) w << QStringLiteral("palabra%1").arg(i);
    return w.join(u' ');
}

class ProgressReportDb : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, tit1, tit2, tit3, tit4, ciudad) "
            "VALUES ('0150', 'ESCUELA NORMAL', 2026, 'Gobierno de la Provincia', 'Ministerio de "
            "Educación', 'Dirección de Nivel Inicial', 'Informe anual', '5900')"));
        db.exec(
            QStringLiteral("INSERT INTO locali (codigo, ciudad, provincia, pais, departa) VALUES "
                           "('5900', 'VILLA MARIA', 'CORDOBA', 'ARGENTINA', 'GENERAL SAN MARTIN'), "
                           "('2400', 'SAN FRANCISCO', 'CORDOBA', 'ARGENTINA', 'SAN JUSTO')"));
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (colegio, codigo, tido, sexo, sft_nombr, sft_apell, cod_ciu_na, "
            "fechanaci, clave, direccion, num_mat) VALUES ('0150', '55123456', 'DNI', 'F', 'ANA "
            "LUZ', 'PEREZ', '2400', '2021-04-05', ' 5A M0002I  ', 'SAN JUAN 12', '1234')"));
        db.exec(QStringLiteral(
            "INSERT INTO materias (colegio, decual, codigo, nombre, adicional, area) VALUES "
            "('0150', 'I', '101', 'LENGUA', 'Escucha y narra cuentos.', 1), "
            "('0150', 'I', '102', 'MATEMATICA', 'Cuenta objetos.', 2), "
            "('0150', 'I', '103', 'PLASTICA', 'Dibuja y modela.', 3)"));
        db.exec(
            QStringLiteral(
                "INSERT INTO inicial (colegio, codigo, materia, c_lectivo, posicion, a_1, a_2) "
                "VALUES "
                "('0150', '55123456', 'I101', 2026, 1, 'Narra con detalle.', 'Lee su nombre.'), "
                "('0150', '55123456', 'I102', 2026, 2, '%1', 'Suma con objetos.'), "
                "('0150', '55123456', 'I103', 2026, 3, 'Usa colores.', '%2'), "
                "('0150', '55123456', 'I101', 2025, 1, 'DEL AÑO PASADO', 'DEL AÑO PASADO')")
                .arg(longText(700), longText(400)));
        db.exec(QStringLiteral(
            "INSERT INTO inicobs (colegio, codigo, obs_1, obs_2) VALUES ('0150', '55123456', "
            "'Se integra muy bien.', 'Avanza con entusiasmo.')"));
        db.exec(QStringLiteral(
            "INSERT INTO ausentes (colegio, codigo, fecha, justifica, cantidad) VALUES "
            "('0150', '55123456', '2026-07-03', 1, 1), ('0150', '55123456', '2026-07-06', 0, 2), "
            "('0150', '55123456', '2025-11-03', 0, 5)"));
        levelI.set(QStringLiteral("nomcolegio"),
                   base::Value::text(QStringLiteral("ESCUELA NORMAL SUPERIOR")));
        levelI.set(QStringLiteral("direcole"), base::Value::text(QStringLiteral("Bv. España 120")));
        levelI.set(QStringLiteral("sft_domic"),
                   base::Value::text(QStringLiteral("Bv. España 120")));
        levelI.set(QStringLiteral("fin_1"), base::Value::date(QDate(2026, 7, 3)));
        levelI.set(QStringLiteral("final"), base::Value::date(QDate(2026, 12, 18)));
    }
    ProgressReportData read(const QString& document = QStringLiteral("55123456")) {
        return readProgressReport(*db::server(), QStringLiteral("0150"), 2026, levelI, document)
            .value();
    }
    // The grid by student of the kindergarten's student.
    reg::GridContext studentGrid() const {
        reg::GridContext g = reporttest::grid(u'I', QString(), reg::Grouping::ByStudent);
        g.niveles = levelI;
        g.studentDocument = QStringLiteral("55123456");
        return g;
    }
    reg::Record levelI;
};

// This year's areas only, the observations, the absences from 1 January, the school's place
// and department; a document with a quote reads nothing and fails nothing.
TEST_F(ProgressReportDb, ReadsThisYearsData) {
    const ProgressReportData d = read();
    EXPECT_EQ(base::trim(d.schoolPlace.city), QStringLiteral("VILLA MARIA"));
    EXPECT_EQ(base::trim(d.schoolPlace.department), QStringLiteral("GENERAL SAN MARTIN"));
    ASSERT_EQ(d.students.size(), 1);
    const ReportStudent& s = d.students[0];
    ASSERT_EQ(s.areas.size(), 3);
    EXPECT_EQ(s.areas[0].learning, QStringLiteral("Escucha y narra cuentos."));
    EXPECT_EQ(s.areas[0].field, reg::SACACAMPO(1));
    EXPECT_EQ(s.observations2, QStringLiteral("Avanza con entusiasmo."));
    EXPECT_EQ(s.absences.justified[0], Decimal(1));
    EXPECT_EQ(s.absences.unjustified[0], Decimal(0));  // last year's absence is not counted
    EXPECT_EQ(s.absences.unjustified[1], Decimal(2));
    EXPECT_EQ(base::trim(s.birthPlace.city), QStringLiteral("SAN FRANCISCO"));
    EXPECT_EQ(studentDocument(s), QStringLiteral("DNI - 55.123.456"));
    EXPECT_EQ(studentName(s), QStringLiteral("ANA LUZ PEREZ"));
    EXPECT_TRUE(read(QStringLiteral("5512'456")).students.isEmpty());
}

TEST_F(ProgressReportDb, GoldenStageReportAndBooklet) {
    const ProgressReportData d = read();
    print::Printer stage(QStringLiteral("Informe"));
    drawStageReport(stage, d, 1);
    const print::Job stageJob = stage.end();
    EXPECT_GE(stageJob.pages.size(), 2u);  // the long narrative goes on on the next page
    // The area of the long narrative starts below the first one, on the first page, and its
    // narrative runs from there on to the next page.
    ASSERT_GE(stageJob.pages.size(), 2u);
    const QStringList first = stageJob.pages[0].texts(), second = stageJob.pages[1].texts();
    EXPECT_TRUE(first.contains(reg::SACACAMPO(2))) << first.join(u'|').toStdString();
    EXPECT_TRUE(first.join(u' ').contains(QStringLiteral("palabra0 ")));
    EXPECT_TRUE(second.join(u' ').contains(QStringLiteral("palabra699")));
    reporttest::expectGolden(QStringLiteral("informe_stage.txt"), dumpJob(stageJob));
    // No text runs below the page.
    for (const print::Page& p : stageJob.pages)
        for (const print::Item& item : p.items)
            if (const auto* t = std::get_if<print::TextItem>(&item)) {
                EXPECT_LT(t->topLeft.y(), p.printableSize().height()) << t->text.toStdString();
            }

    print::Printer booklet(QStringLiteral("Informe"));
    drawBooklet(booklet, d);
    const print::Job bookletJob = booklet.end();
    ASSERT_EQ(bookletJob.pages.size(), 4u);  // cover, two area pages (the second half empty), last
    reporttest::expectGolden(QStringLiteral("informe_booklet.txt"), dumpJob(bookletJob));
    const QString text = reporttest::pdfText(bookletJob);
    EXPECT_TRUE(text.contains(QStringLiteral("GENERAL SAN MARTIN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(...)")));  // the long narrative is cut with a mark
    EXPECT_TRUE(text.contains(QStringLiteral("INFORME DE PROGRESO ESCOLAR")));
}

TEST_F(ProgressReportDb, ButtonPrintsTheStudentsReport) {
    reg::GridContext g = studentGrid();
    app::CODI_COLEGIO = QStringLiteral("0087");
    print::PreviewRecorder rec;
    ININFORME(g, 1, 2);
    ASSERT_EQ(rec.jobs().size(), 1u);
    EXPECT_TRUE(rec.jobs()[0].modal);
    EXPECT_FALSE(rec.jobs()[0].pages[0].landscape());
    EXPECT_TRUE(rec.jobs()[0].pages[0].texts().contains(QStringLiteral("Segunda Etapa/2026")));
    EXPECT_EQ(app::CODI_COLEGIO, QStringLiteral("0150"));
    ININFORME(g, 2, 0);
    ASSERT_EQ(rec.jobs().size(), 2u);
    EXPECT_TRUE(rec.jobs()[1].pages[0].landscape());
}

// Each read of the report refused in turn: the one error box and no preview, never a report
// without the student's areas, observations or absences.
TEST_F(ProgressReportDb, ARefusedReadPrintsNothing) {
    reg::GridContext g = studentGrid();
    const testsupport::ReadSweep r =
        testsupport::sweepPrintout(db, *db::server(), drv, [&] { ININFORME(g, 1, 1); });
    EXPECT_EQ(r.statements, 7);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

}  // namespace
