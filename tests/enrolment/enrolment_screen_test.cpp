// The enrolment screens under the kit's driver: the opening refusals, the list's colours and
// filters, the enrolment dialog and the way to the annulment.
#include "enrolment/enrolment.h"
#include "students/students.h"

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using gui::Screen;

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kLightBlue(203, 223, 254);
const QColor kWhite(255, 255, 255);

class EnrolmentScreen : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        app::OMAIN().mDOCU = "20111222";
        students::studentListHooks() = {};
        enrolment::installEnrolment();
        db.exec(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, ciudad, mes_i_coop, mes_f_coop) "
            "VALUES ('0150', 'ESCUELA NORMAL', 2026, '5500', 3, 12);\n"
            "INSERT INTO niveles (colegio, codigo, nombre, orden, inicio, final, c_mat_repi) "
            "VALUES "
            "('0150', 'M', 'NIVEL MEDIO', 'A', '2026-03-02', '2026-12-18', 2), "
            "('0150', 'P', 'NIVEL PRIMARIO', 'F', '2026-03-02', '2026-12-18', 0);\n"
            "INSERT INTO c_prece (codigo, colegio, curso) VALUES "
            "('20111222', '0150', ' 1A M0001P'), ('20111222', '0150', ' 2A M0001P'), "
            "('20111222', '0150', ' 1A M0001M');\n"
            "INSERT INTO prece (codigo, nombre) VALUES ('20111222', 'GÓMEZ, LAURA');\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
            "('0150', ' 1A M0001P', 'P002 1M0001P   ', 1), ('0150', ' 2A M0001P', "
            "'P002 2M0001P   ', 1), ('0150', ' 1A M0001M', 'P001 1M0001M   ', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre, digito) VALUES "
            "('0150', 'L', '101', 'MATEMATICA', '1'), ('0150', 'L', '102', 'LENGUA', '2');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet) VALUES "
            "('0150', 'P002 2M0001P   ', '101', 1, 'N'), ('0150', 'P002 2M0001P   ', '102', 2, "
            "'N');\n"
            "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra, preinscri, "
            "preinscur, fecing) VALUES "
            "('0150', '40000001', 'A ATTENDS', 'F', ' 1A M0001P', '00 ', 0, 0, '', '2026-03-02'),"
            "('0150', '40000002', 'B LEFT', 'M', ' 1A M0001P', '001', 0, 0, '', '2026-03-02'),"
            "('0150', '40000003', 'C NOT ENROLLED', 'M', ' 1A M0001P', '10 ', 1, 0, '', NULL),"
            "('0150', '40000004', 'D PRE', 'M', '', '2  ', 0, 1, ' 2A M0001P', NULL)");
    }
    void TearDown() override {
        students::studentListHooks() = {};
        ScreenFixture::TearDown();
    }
    // Opens the student-management dialog and, from it, the enrolment list.
    void openList(const std::function<void(Screen&)>& list) {
        drv.on("AM_ALUMNOS", [](Screen& s) {
            s.press(106);
            s.press(105);
        });
        if (list) drv.on("MATRICULA", list);
        students::ALUMNOS();
    }
    int rowOf(Screen& s, const QString& name) {
        auto b = s.browse(109);
        for (int r = 0; r < b.rows(); ++r)
            if (b.cell(r, 0).trimmed() == name) return r;
        return -1;
    }
};

TEST_F(EnrolmentScreen, OpeningRefusals) {
    struct Case {
        const char* setup;
        const char* message;
    };
    const Case cases[] = {
        {"UPDATE parametros SET c_lectivo = 2025",
         "No podrá realizar el proceso de Matriculación hasta que no se haya realizado el Cierre "
         "del Ciclo Lectivo 2025"},
        {"UPDATE niveles SET inicio = '2026-02-11' WHERE codigo = 'M'",
         "No podrá\u00a0realizar el proceso de Matriculación, el proceso se encuentra bloqueado "
         "por FUERA DE TÉRMINO!"},
        {"UPDATE niveles SET inicio = NULL WHERE codigo = 'M'",
         "No podrá realizar el proceso de Matriculación, el nivel no tiene registrada la fecha de "
         "inicio del Ciclo Lectivo - Verifique!!"},
        {"DELETE FROM prece",
         "No registra datos de Preceptor en el establecimiento, no podrá realizar el proceso de "
         "Matriculación..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        db.exec("START TRANSACTION");
        db.exec(c.setup);
        db.exec("COMMIT");
        drv.clear();
        bool opened = false;
        openList([&](Screen& s) {
            opened = true;
            s.press(111);
        });
        EXPECT_FALSE(opened);
        ASSERT_FALSE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(drv.messages().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(drv.messages().last().title, "Atención");
        db.exec("UPDATE parametros SET c_lectivo = 2026");
        db.exec("UPDATE niveles SET inicio = '2026-03-02'");
        db.exec(
            "INSERT INTO prece (codigo, nombre) SELECT '20111222', 'GÓMEZ, LAURA' FROM DUAL "
            "WHERE NOT EXISTS (SELECT 1 FROM prece)");
    }
}

TEST_F(EnrolmentScreen, ListColoursAndFilters) {
    bool seen = false;
    openList([&](Screen& s) {
        seen = true;
        EXPECT_EQ(s.title(), "Matriculación de Alumnos");
        auto b = s.browse(109);
        ASSERT_EQ(b.rows(), 4) << trace();
        EXPECT_EQ(b.header(0), "Apellido y Nombre del Alumno");
        EXPECT_EQ(b.cell(0, 1), "40.000.001");
        EXPECT_EQ(b.cell(0, 12), "INSCRIPTO-CURSANDO");
        EXPECT_EQ(b.color(rowOf(s, "A ATTENDS"), 0), kNavy);
        EXPECT_EQ(b.color(rowOf(s, "B LEFT"), 0), kPurple);
        EXPECT_EQ(b.color(rowOf(s, "C NOT ENROLLED"), 0), kRed);
        EXPECT_EQ(b.color(rowOf(s, "D PRE"), 0), kGreen);
        EXPECT_EQ(b.background(2, 0), kWhite);  // row 0 stands selected
        EXPECT_EQ(b.background(1, 0), kLightBlue);
        s.choose(106, 5);  // pre-registered
        EXPECT_EQ(s.browse(109).rows(), 1);
        s.choose(106, 3);  // left this year
        ASSERT_EQ(s.browse(109).rows(), 1);
        EXPECT_EQ(s.browse(109).cell(0, 0).trimmed(), "B LEFT");
        s.choose(106, 1);
        s.choose(108, 2);  // NIVEL MEDIO: nobody
        EXPECT_EQ(s.browse(109).rows(), 0);
        s.choose(108, 3);  // NIVEL PRIMARIO
        EXPECT_EQ(s.browse(109).rows(), 3);
        s.press(111);
    });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(EnrolmentScreen, EnrolsAStudentIntoTheNextGrade) {
    bool dialog = false;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        dialog = true;
        EXPECT_EQ(s.text(102).trimmed(), "C NOT ENROLLED");
        EXPECT_EQ(s.text(103), "NO EXISTEN DATOS");
        EXPECT_EQ(s.text(104), "NO EXISTEN DATOS");
        EXPECT_FALSE(s.enabled(112));
        s.choose(106, 4);  // " 2º 'A ' M 0001P", the next grade: no question
        s.press(1001);
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
        const int r = rowOf(s, "C NOT ENROLLED");
        ASSERT_GE(r, 0);
        EXPECT_EQ(s.browse(109).cell(r, 12), "INSCRIPTO-CURSANDO");
        s.press(111);
    });
    EXPECT_TRUE(dialog);
    EXPECT_EQ(db.rows("SELECT clave, cursado, borra FROM alumnos WHERE codigo = '40000003'"),
              (QList<QStringList>{{" 2A M0001P", "00", "0"}}));
    EXPECT_EQ(db.rows("SELECT curso, materia, c_lectivo FROM primario ORDER BY posicion"),
              (QList<QStringList>{{"P002 2M0001P   A M", "L101", "2026"},
                                  {"P002 2M0001P   A M", "L102", "2026"}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(EnrolmentScreen, AnEnrolledStudentIsAskedFirst) {
    int annulments = 0;
    drv.on("ANULA_MATRICULA", [&](Screen& s) {
        ++annulments;
        EXPECT_EQ(s.text(4011), annulments == 1 ? "Alumno: A ATTENDS" : "Alumno: B LEFT");
        s.press(108);
    });
    int asked = 0;
    drv.on("OPCIONES_3", [&](Screen& s) {
        ++asked;
        EXPECT_TRUE(s.text(101).startsWith(
            "El Alumno A ATTENDS ya registra inscripción/matrícula - Nº:  - Curso: 1º 'A' M-0001"));
        s.press(asked == 1 ? 103 : 104);  // "Cancela", then "Anula Matriculación"
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "A ATTENDS"));
        EXPECT_EQ(annulments, 0);
        s.browse(109).doubleClick(rowOf(s, "A ATTENDS"));
        // A student who left this year goes straight to the annulment.
        s.browse(109).doubleClick(rowOf(s, "B LEFT"));
        s.press(111);
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(annulments, 2);
    EXPECT_EQ(db.scalar("SELECT cursado FROM alumnos WHERE codigo = '40000001'"), "00");
}

}  // namespace
