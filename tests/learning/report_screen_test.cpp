// The pedagogical report's dialogs driven offscreen against the private MariaDB server.
#include "learning/report_screen.h"

#include "db/rows_as_read.h"
#include "platform/print/print.h"
#include "read_sweep.h"
#include "screen_fixture.h"

namespace {

using gui::Screen;

class ReportScreen : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();  // FECHASIS 13-05-2026
        app::CODI_COLEGIO = QStringLiteral("0150");
        app::C_LECTIVO = 2026;
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (colegio, codigo, nombre, clave) VALUES "
            "('0150', '40000001', 'PEREZ, ANA', '123456789M01');\n"
            "INSERT INTO cursos (colegio, codigo, plan, forma_calificacion) VALUES "
            "('0150', '123456789M01', 'PLANM', 'R');\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0150', 'L', '101', 'MATEMATICA'), ('0150', 'L', '102', 'LENGUA');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, areacon) VALUES "
            "('0150', 'PLANM', '101', 1, ''), ('0150', 'PLANM', '102', 2, 'G1');\n"
            "INSERT INTO medio (colegio, codigo, materia, c_lectivo) VALUES "
            "('0150', '40000001', 'L101', 2026), ('0150', '40000001', 'L102', 2026)"));
    }
    const learning::ReportLevel open{u'M', QDate(2026, 6, 30), QDate(2026, 11, 30)};
};

TEST_F(ReportScreen, EditsAndSavesOneSubject) {
    int lists = 0;
    drv.on("INFORME", [&](Screen& s) {
        ++lists;
        EXPECT_EQ(s.title().trimmed(),
                  QStringLiteral("Informe Cualitativo del Alumno: PEREZ, ANA"));
        auto b = s.browse(999);
        EXPECT_EQ(b.rows(), 2);
        EXPECT_EQ(b.cell(1, 2), QStringLiteral("LENGUA y LITERATURA"));
        EXPECT_TRUE(b.columnHidden(0));
        b.select(0);
        b.enter();
        EXPECT_EQ(s.browse(999).cell(0, 4), QStringLiteral("Avanza bien"));
        s.press(103);  // the saved stage text is printed
        s.press(102);
    });
    drv.on("INFORME_DETALLE", [&](Screen& s) {
        EXPECT_EQ(s.title(), QStringLiteral("Alumno: PEREZ, ANA Espacio Curricular: MATEMATICA"));
        EXPECT_EQ(s.text(204), QStringLiteral("Valoración Final"));
        s.type(101, QStringLiteral("Avanza bien"));
        s.press(105);
        EXPECT_FALSE(s.isOpen());
    });
    print::PreviewRecorder rec;
    learning::MODI_INF_PED(open, QStringLiteral("40000001"));
    EXPECT_EQ(lists, 1) << trace();
    ASSERT_EQ(rec.jobs().size(), 1u);
    EXPECT_TRUE(rec.jobs()[0].pages[0].texts().contains(QStringLiteral("Avanza bien")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM informe_pedagogico"), "2");
    EXPECT_EQ(db.scalar("SELECT t_1 FROM informe_pedagogico WHERE materia='L101'"), "Avanza bien");
}

// Another teacher writes a text of the same subject (in a session of its own) while this one
// has its dialog open. The save writes only the texts this teacher changed: the other's stage
// text stays, and the list shows it; a text both wrote is refused and nothing is written. The
// same teacher's next save from the same list is no other user's.
TEST_F(ReportScreen, AnotherTeachersTextSavedMeanwhileIsNeverOverwritten) {
    db.exec(
        "INSERT INTO informe_pedagogico (colegio, codigo, materia, posicion, c_lectivo, t_2) "
        "VALUES ('0150', '40000001', 'L101', 1, 2026, 'Dos'), "
        "('0150', '40000001', 'G1', 2, 2026, NULL)");
    struct Case {
        const char* otherColumn;
        bool refused;
        QStringList stored;  // t_1 to t_4 of L101 after the saves
    };
    const Case cases[] = {
        {"t_3", false, {"Avanza", "Dos", "Otro", "Final"}},
        {"t_1", true, {"Otro", "Dos", QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherColumn);
        db.exec("UPDATE informe_pedagogico SET t_1 = NULL, t_2 = 'Dos', t_3 = NULL, t_4 = NULL");
        drv.clear();
        int details = 0;
        QString shownStage3;
        drv.on("INFORME", [&](Screen& s) {
            s.browse(999).select(0);
            s.browse(999).enter();
            shownStage3 = s.browse(999).cell(0, 6);
            if (!c.refused) s.browse(999).enter();  // the same row again
            s.press(102);
        });
        drv.on("INFORME_DETALLE", [&](Screen& s) {
            if (++details == 1) {
                db.exec(QStringLiteral("UPDATE informe_pedagogico SET %1 = 'Otro', "
                                       "usuario_q = '30222333' WHERE materia = 'L101'")
                            .arg(QLatin1String(c.otherColumn)));
                s.type(101, QStringLiteral("Avanza"));
            } else {
                s.type(104, QStringLiteral("Final"));
            }
            s.press(105);
            EXPECT_EQ(s.isOpen(), c.refused);
            if (s.isOpen()) s.press(106);
        });
        learning::MODI_INF_PED(open, QStringLiteral("40000001"));
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
        const QStringList notices = testsupport::noticeTexts(drv);
        EXPECT_EQ(notices, c.refused ? QStringList{db::changedByAnotherUserText()} : QStringList{})
            << trace();
        EXPECT_EQ(db.rows("SELECT t_1, t_2, t_3, t_4 FROM informe_pedagogico WHERE "
                          "materia = 'L101'"),
                  QList<QStringList>{c.stored});
        if (!c.refused) {
            EXPECT_EQ(shownStage3, QStringLiteral("Otro"));
        }
    }
}

TEST_F(ReportScreen, RefusedAfterTheClosingDate) {
    app::FECHASIS = QDate(2026, 7, 1);  // form R closes with cierre_fin_1
    learning::MODI_INF_PED(open, QStringLiteral("40000001"));
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Atención"));
    EXPECT_TRUE(drv.messages()[0].text.startsWith(
        QStringLiteral("La fecha de Registración de Calificaciones ha expirado")));
    EXPECT_FALSE(drv.events().join(u'\n').contains(QStringLiteral("dialog INFORME")));
}

// Each read of the report's opening refused in turn: the one error box, and no list opened on
// what was not read, nor texts saved from it.
TEST_F(ReportScreen, EachRefusedReadOfTheOpeningShowsOneErrorAndWritesNothing) {
    bool write = false;
    testsupport::ReadSweeper* sweeper = nullptr;
    drv.on("INFORME", [&](Screen& s) {
        auto b = s.browse(999);
        if (b.rows() > 0) {
            b.select(0);
            b.enter();
        }
        s.press(102);
    });
    drv.on("INFORME_DETALLE", [&](Screen& s) {
        if (write) {
            sweeper->writing();
            s.type(101, QStringLiteral("Avanza bien"));
            s.press(105);
        }
        if (s.isOpen()) s.press(106);
    });
    testsupport::ReadSweeper sweep(db, *db::server(), drv, {"informe_pedagogico"}, [&](bool w) {
        write = w;
        learning::MODI_INF_PED(open, QStringLiteral("40000001"));
    });
    sweeper = &sweep;
    const testsupport::ReadSweep r = sweep.run();
    EXPECT_EQ(r.statements, 6);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

}  // namespace
