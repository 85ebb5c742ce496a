// The enrolment screens under the kit's driver: the opening refusals, the list's colours and
// filters, the enrolment dialog and the way to the annulment.
#include "db/transaction.h"
#include "enrolment/enrolment.h"
#include "students/record_save.h"
#include "students/students.h"

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "read_sweep.h"
#include "screen_fixture.h"
#include "shell/features.h"
#include "table_snapshot.h"

#include <QDir>
#include <optional>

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
        shell::installEnrolment();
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
            "('0150', ' 1A M0001P', 'P002 10001P    ', 1), ('0150', ' 2A M0001P', "
            "'P002 20001P    ', 1), ('0150', ' 1A M0001M', 'P001 10001M    ', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre, digito) VALUES "
            "('0150', 'L', '101', 'MATEMATICA', '1'), ('0150', 'L', '102', 'LENGUA', '2');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet) VALUES "
            "('0150', 'P002 20001P    ', '101', 1, 'N'), ('0150', 'P002 20001P    ', '102', 2, "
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
        s.typeKeys("c n");  // the incremental search, in the list's order (by name)
        EXPECT_EQ(s.text(113), "c n");
        EXPECT_EQ(b.cell(b.current(), 0).trimmed(), "C NOT ENROLLED");
        s.typeKeys("\b\b\b");
        EXPECT_EQ(s.text(113), "");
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
              (QList<QStringList>{{"P002 20001P    A M", "L101", "2026"},
                                  {"P002 20001P    A M", "L102", "2026"}}));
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

TEST_F(EnrolmentScreen, AnnulmentPutsTheStudentBackIntoAChosenCourse) {
    db.exec("UPDATE cursos SET actual = 0 WHERE codigo = ' 2A M0001P'");
    drv.on("OPCIONES_3", [](Screen& s) { s.press(104); });
    drv.on("ANULA_MATRICULA", [&](Screen& s) {
        EXPECT_EQ(s.text(101), " 1º 'A ' M 0001");  // the student's course, current ones
        s.check(102, false);                        // the courses no longer in use
        EXPECT_EQ(s.text(101), "");                 // the student's course is not among them
        s.press(107);                               // no course: refused
        s.check(102, true);
        s.select(4002);  // "Repitió el Ciclo Lectivo anterior"
        drv.answerYes();
        s.press(107);
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "A ATTENDS"));
        EXPECT_EQ(s.browse(109).cell(rowOf(s, "A ATTENDS"), 12), "NO CURSA 2026");
        s.press(111);
    });
    EXPECT_EQ(drv.messages().value(0).text,
              "Debe seleccionar un Grado/Curso anterior del alumno...");
    EXPECT_EQ(db.rows("SELECT clave, borra, cursado FROM alumnos WHERE codigo = '40000001'"),
              (QList<QStringList>{{" 1A M0001P", "1", "11"}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(EnrolmentScreen, ExamPermitsAndRecordsBlockTheEnrolment) {
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra) VALUES "
        "('0150', '40000005', 'E SECONDARY', 'M', ' 1A M0001M', '10 ', 1);\n"
        "INSERT INTO examenes (colegio, codigo, curso, materia, nropermiso, nroacta, rindio) "
        "VALUES ('0150', '40000005', 'P001 10001M    A M', 'L101', 12, 0, 0), "
        "('0150', '40000005', 'P001 10001M    A M', 'L102', 0, 34, 0), "
        "('0150', '40000005', 'P001 10001M    A M', 'L102', 7, 0, 1)");
    QStringList shown;
    int boxes = 0;
    drv.on("OPCIONES_3", [&](Screen& s) {
        ++boxes;
        EXPECT_EQ(s.text(101),
                  "El Alumno seleccionado tiene PERMISOS y ACTAS de Examen en los "
                  "que está incluído - Verifique!!");
        s.press(boxes == 1 ? 103 : boxes == 2 ? 104 : 102);
    });
    drv.on("BROW_CHIQUITO", [&](Screen& s) {
        shown << s.title() + ": " + s.browse(101).cell(0, 0);
        s.press(102);
    });
    bool dialog = false;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        dialog = true;
        s.press(1002);
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "E SECONDARY"));
        s.press(111);
    });
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(shown, (QStringList{"Actas sin registrar que incluyen al alumno: 0034 - LENGUA",
                                  "Permisos generados al alumno: 0012 - MATEMATICA"}));
    EXPECT_FALSE(dialog);
}

TEST_F(EnrolmentScreen, TooManyOwedSubjectsAreShownBeforeTheDialog) {
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra) VALUES "
        "('0150', '40000006', 'F OWES', 'M', ' 1A M0001M', '10 ', 1);\n"
        "INSERT INTO materias (colegio, decual, codigo, nombre, digito) VALUES "
        "('0150', 'L', '103', 'HISTORIA', '3'), ('0150', 'L', '104', 'GEOGRAFIA', '4');\n"
        "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, areacon) VALUES "
        "('0150', 'P001 10001M    ', '101', 1, 'N', ''), "
        "('0150', 'P001 10001M    ', '102', 2, 'N', ''), "
        "('0150', 'P001 10001M    ', '103', 3, 'N', 'S1'), "
        "('0150', 'P001 10001M    ', '104', 4, 'N', 'S1');\n"
        "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, "
        "proceso) VALUES "
        "('0150', '40000006', 'P001 10001M    A M', 'L101', 2025, 1, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L102', 2025, 2, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L103', 2025, 3, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L104', 2025, 4, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L104', 2024, 4, 'PREVIA', 1)");
    int rows = -1;
    drv.on("OPCIONES_2", [&](Screen& s) {
        // Three units: two subjects and one area of two.
        EXPECT_EQ(s.text(101),
                  "El Alumno F OWES adeuda 3 MATERIA/S es imposible registrar la "
                  "matrícula en ésta condición - Verifique!!");
        s.press(103);
    });
    drv.on("MATERIAS_ADEUDADAS", [&](Screen& s) {
        rows = s.browse(102).rows();
        EXPECT_EQ(s.browse(102).cell(0, 1).trimmed(), "MATEMATICA");
        EXPECT_EQ(s.browse(102).cell(0, 3), "2025");
        s.press(103);
    });
    bool dialog = false;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        dialog = true;
        s.press(1002);
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "F OWES"));
        s.press(111);
    });
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(dialog);
}

// A read the server refuses on the way to the enrolment dialog is reported once and stops
// there: the owed subjects are not "none" (the stop would be skipped), the exam blocks are not
// "none", and the fee rows are not "no account" (a second account could be opened).
TEST_F(EnrolmentScreen, ARefusedReadStopsTheEnrolmentBeforeItsDialog) {
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra) VALUES "
        "('0150', '40000006', 'F OWES', 'M', ' 1A M0001M', '10 ', 1);\n"
        "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet) VALUES "
        "('0150', 'P001 10001M    ', '101', 1, 'N'), ('0150', 'P001 10001M    ', '102', 2, 'N');\n"
        "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, "
        "proceso) VALUES "
        "('0150', '40000006', 'P001 10001M    A M', 'L101', 2025, 1, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L102', 2025, 2, 'PREVIA', 0), "
        "('0150', '40000006', 'P001 10001M    A M', 'L102', 2024, 2, 'PREVIA', 0);\n"
        "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
        "('0150', 'A01', 'SOCIO', 250, 0);\n"
        "INSERT INTO cobrador (colegio, codigo, nombre) VALUES ('0150', 3, 'GIL');\n"
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, categoria, importe) VALUES "
        "('0150', '40000003', 2026, 3, 1, 'A01', 250)");
    const struct {
        const char* table;  // refused by the server: renamed away while the student opens
        const char* student;
    } cases[] = {
        {"medio", "F OWES"},             // the owed subjects
        {"examenes", "F OWES"},          // the exam blocks
        {"materias", "F OWES"},          // the catalogue the owed units are counted on
        {"deu_soc", "C NOT ENROLLED"},   // the fee account
        {"catego", "C NOT ENROLLED"},    // the fee categories
        {"cobrador", "C NOT ENROLLED"},  // the collectors
        {"hmatricu", "A ATTENDS"},       // the previous enrolment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        drv.clear();
        bool dialog = false, owedStop = false;
        drv.on("MATRICULALUMNO", [&](Screen& s) {
            dialog = true;
            s.press(1002);
        });
        drv.on("OPCIONES_2", [&](Screen& s) {
            owedStop = true;
            s.press(103);
        });
        drv.on("OPCIONES_3", [](Screen& s) { s.press(102); });  // "Continúa"
        openList([&](Screen& s) {
            db.exec(QStringLiteral("RENAME TABLE %1 TO gone_%1").arg(c.table));
            s.browse(109).doubleClick(rowOf(s, c.student));
            db.exec(QStringLiteral("RENAME TABLE gone_%1 TO %1").arg(c.table));
            s.press(111);
        });
        EXPECT_FALSE(dialog);
        EXPECT_FALSE(owedStop);
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    }
    // The stop itself, with every read answered: three owed subjects against two allowed.
    drv.clear();
    bool owedStop = false;
    drv.on("OPCIONES_2", [&](Screen& s) {
        owedStop = true;
        s.press(103);
    });
    drv.on("MATERIAS_ADEUDADAS", [](Screen& s) { s.press(103); });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "F OWES"));
        s.press(111);
    });
    EXPECT_TRUE(owedStop) << trace();
}

// Every read on the way from the list to the enrolment dialog refused in turn: one error box,
// nothing after it, and nothing written by a save tried from what opened (an open fee account
// read as none would get a second one).
TEST_F(EnrolmentScreen, EachRefusedReadOfTheOpeningShowsOneErrorAndWritesNothing) {
    db.exec(
        "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
        "('0150', 'A01', 'SOCIO', 250, 0);\n"
        "INSERT INTO cobrador (colegio, codigo, nombre) VALUES ('0150', 3, 'GIL');\n"
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, categoria, importe) VALUES "
        "('0150', '40000003', 2026, 3, 1, 'A01', 250)");
    for (const char* student : {"C NOT ENROLLED", "A ATTENDS"}) {
        SCOPED_TRACE(student);
        bool tryWrite = false;
        testsupport::ReadSweeper* sweeper = nullptr;
        drv.on("AM_ALUMNOS", [&](Screen& s) {
            sweeper->from();  // the enrolment list and what it opens
            s.press(106);
            s.press(105);
        });
        drv.on("OPCIONES_3", [](Screen& s) { s.press(102); });  // "Continúa"
        drv.on("MATRICULA", [&](Screen& s) {
            const int row = rowOf(s, student);
            if (row >= 0) s.browse(109).doubleClick(row);
            s.press(111);
        });
        drv.on("MATRICULALUMNO", [&](Screen& s) {
            if (tryWrite) {
                sweeper->writing();
                if (s.enabled(110)) s.check(110, true);
                s.press(1001);
            }
            if (s.isOpen()) s.press(1002);
        });
        testsupport::ReadSweeper sweep(db, *db::server(), drv,
                                       {"alumnos", "deu_soc", "novealu", "primario", "medio"},
                                       [&](bool write) {
                                           tryWrite = write;
                                           students::ALUMNOS();
                                       });
        sweeper = &sweep;
        const testsupport::ReadSweep r = sweep.run();
        EXPECT_GT(r.points, 10);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QStringLiteral("enrolment opening"));
    }
}

// Saving the enrolment of a student enrolled this year again, from the values the dialog
// loads, keeps the stored entry date and writes no second entry event.
TEST_F(EnrolmentScreen, ReSavingAnEnrolledStudentChangesNoStoredData) {
    db.exec(
        "UPDATE alumnos SET fecing = '2026-03-10', cursado = '02 ' WHERE codigo = '40000001';\n"
        "INSERT INTO novealu (colegio, codigo, tipo, fecha, libre) VALUES "
        "('0150', '40000001', 'I', '2026-03-10', 0)");
    const auto stored = [&] {
        return db.rows(
                   "SELECT clave, fecing, cursado, borra FROM alumnos WHERE codigo = "
                   "'40000001'") +
               db.rows("SELECT tipo, fecha FROM novealu ORDER BY sql_rowid");
    };
    const auto before = stored();
    drv.on("OPCIONES_3", [](Screen& s) { s.press(102); });  // "Continúa"
    bool saved = false;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        EXPECT_EQ(s.text(107), "10-03-2026");
        s.press(1001);
        saved = !s.isOpen();
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "A ATTENDS"));
        s.press(111);
    });
    EXPECT_TRUE(saved) << trace();
    EXPECT_EQ(stored(), before);
}

// The enrolment list does not block the student-management dialog: that dialog can close
// first, and closing the list afterwards leaves its lists alone.
TEST_F(EnrolmentScreen, TheListOutlivesItsOpener) {
    std::optional<Screen> list;
    drv.on("MATRICULA", [&](Screen& s) { list.emplace(s); });
    drv.on("AM_ALUMNOS", [](Screen& s) {
        s.press(106);
        s.press(105);  // the opener closes while the list is open
    });
    students::ALUMNOS();
    ASSERT_TRUE(list && list->isOpen()) << trace();
    list->press(111);  // reloads nothing: the opener's lists went with it
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Another user changes the student after the list read it: the save is refused with the notice,
// the list reads the student again, and the next try saves.
TEST_F(EnrolmentScreen, ARefusedSaveIsTriedAgainFromTheStoredState) {
    int tries = 0;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        ++tries;
        s.choose(106, 4);
        s.press(1001);
        if (s.isOpen()) s.press(1002);
    });
    openList([&](Screen& s) {
        db.exec("UPDATE alumnos SET cursado = '16 ' WHERE codigo = '40000003'");
        s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
        s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
        s.press(111);
    });
    EXPECT_EQ(tries, 2);
    QStringList texts;
    for (const auto& m : drv.messages()) texts << m.text;
    EXPECT_TRUE(texts.contains(students::changedMeanwhileText())) << trace();
    EXPECT_FALSE(texts.contains(db::saveFailedText())) << "the refusal alone: " << trace();
    EXPECT_EQ(db.rows("SELECT clave, cursado FROM alumnos WHERE codigo = '40000003'"),
              (QList<QStringList>{{" 2A M0001P", "00"}}));
}

// The answer to the save's COMMIT is lost and the server cannot be reached to tell whether it
// stored the enrolment; the dialog stays open, and pressed again once the server is back it
// finds its own enrolment: saved, no other user named, nothing written twice.
TEST_F(EnrolmentScreen, ThePressAfterAnUnknownCommitFindsItsOwnEnrolment) {
    const QStringList tables{"alumnos", "primario", "novealu", "deu_soc"};
    testsupport::TableSnapshot snapshot(db, tables, QStringLiteral("once_"));
    sql::Connection& conn = *db::server();
    int commitAt = 0;  // the save's statements, COMMIT last, counted on a save put back
    bool inDoubt = false;
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        s.choose(106, 4);
        if (inDoubt) {
            conn.loseReplyOf(commitAt);
            conn.refuseReopening(true);
            s.press(1001);
            conn.refuseReopening(false);
            ASSERT_TRUE(s.isOpen());
        }
        const quint64 start = conn.numberedStatements();
        s.press(1001);
        commitAt = int(conn.numberedStatements() - start);
        if (s.isOpen()) s.press(1002);
    });
    const auto enrol = [&] {
        openList([&](Screen& s) {
            s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
            s.press(111);
        });
    };
    enrol();
    const QList<QStringList> once = snapshot.dump(true);
    ASSERT_EQ(db.rows("SELECT clave, cursado FROM alumnos WHERE codigo = '40000003'"),
              (QList<QStringList>{{" 2A M0001P", "00"}}))
        << trace();
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM primario"), "2");
    snapshot.restore();
    drv.clear();
    inDoubt = true;
    enrol();
    QStringList texts;
    for (const auto& m : drv.messages()) texts << m.text;
    EXPECT_EQ(texts.size(), 1) << "the lost connection alone: " << trace();
    EXPECT_FALSE(texts.contains(students::changedMeanwhileText())) << trace();
    EXPECT_EQ(snapshot.dump(true), once) << "one enrolment";
}

// The enrolment fee is the number typed, read the same way by the zero check and by the save;
// the comma is the decimal mark as the point is, and thousands marks are read (before, the
// comma only beeped: "1.500,50" was stored as 1.50 and "1500,5" as 15005.00). Thousands left
// unfinished keep the focus in the field with the reason, and nothing is stored.
TEST_F(EnrolmentScreen, TheEnrolmentFeeIsTheNumberTyped) {
    db.exec(
        "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
        "('0150', 'A01', 'SOCIO', 2500, 1);\n"
        "INSERT INTO cobrador (colegio, codigo, nombre) VALUES ('0150', 3, 'GIL')");
    struct Case {
        const char* typed;
        const char* stored;   // empty: refused
        const char* message;  // the first message shown, "" for none
    };
    const char* zero = "El importe de la Matrícula no puede ser Cero...";
    const Case cases[] = {
        {"150", "150.00", ""},
        {"1500.50", "1500.50", ""},
        {"0", "", zero},
        {"1.500,50", "1500.50", ""},
        {"1,500.50", "1500.50", ""},
        {"1500,5", "1500.50", ""},
        {"1.500", "",
         "El campo \"Importe matrícula $\" admite hasta 2 decimales (los miles se escriben "
         "1500, 1.500,00 o 1,500.00)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        drv.clear();
        db.exec(
            "DELETE FROM deu_soc;\nDELETE FROM primario;\n"
            "UPDATE alumnos SET cursado = '10 ', borra = 1, clave = ' 1A M0001P', asociado = 0 "
            "WHERE codigo = '40000003'");
        drv.on("MATRICULALUMNO", [&](Screen& s) {
            s.choose(106, 4);
            s.check(110, true);
            s.check(114, true);
            s.type(116, QString());  // into the field, at its start
            s.key(Qt::Key_Home);
            s.typeKeys(QString::fromLatin1(c.typed));
            s.press(1001);
            if (s.isOpen()) s.press(1002);
        });
        openList([&](Screen& s) {
            s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
            s.press(111);
        });
        EXPECT_EQ(db.scalar("SELECT importe FROM deu_soc WHERE mes = 2 AND cuota = 1"),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(drv.messages().value(0).text, QString::fromUtf8(c.message)) << trace();
    }
}

// An annulment keeps the student's payments and deletes the charges: the next enrolment opens
// the fee account again and writes the charges, the payments counting towards their months.
TEST_F(EnrolmentScreen, AnEnrolmentAfterAnAnnulmentOpensTheFeeAccountAgain) {
    db.exec(
        "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
        "('0150', 'A01', 'SOCIO', 250, 0);\n"
        "INSERT INTO cobrador (colegio, codigo, nombre) VALUES ('0150', 3, 'GIL');\n"
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe, pago, fecha) VALUES "
        "('0150', '40000003', 2026, 3, 0, 250, 250, '2026-03-05')");
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        EXPECT_TRUE(s.enabled(110)) << "the account is open again";
        s.choose(106, 4);
        s.check(110, true);
        s.press(1001);
        if (s.isOpen()) s.press(1002);
    });
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
        s.press(111);
    });
    EXPECT_EQ(db.rows("SELECT COUNT(*), MIN(mes), MAX(mes) FROM deu_soc WHERE cuota = 1"),
              (QList<QStringList>{{"10", "3", "12"}}));
    EXPECT_EQ(db.scalar("SELECT pago FROM deu_soc WHERE cuota = 1 AND mes = 3"), "250.00");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Clearing "Ingresa cuota?" disables the fee controls and sets the amount to 0; the two check
// boxes below it keep their ticks.
TEST_F(EnrolmentScreen, ClearingTheFeeAccountKeepsTheFeeTicks) {
    drv.on("MATRICULALUMNO", [&](Screen& s) {
        s.check(110, true);
        s.check(114, true);
        s.check(115, true);
        s.check(110, false);
        EXPECT_FALSE(s.enabled(114));
        EXPECT_FALSE(s.enabled(115));
        s.check(110, true);
        EXPECT_TRUE(s.enabled(115));
        EXPECT_EQ(s.text(116).trimmed(), "0.00");
        s.press(1002);
    });
    bool checked = false;
    openList([&](Screen& s) {
        s.browse(109).doubleClick(rowOf(s, "C NOT ENROLLED"));
        checked = true;
        s.press(111);
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The list's order, after a filter change and by a header click, is the server collation's
// for texts and by value for dates and ages.
TEST_F(EnrolmentScreen, TheListSortsAsTheServerDoes) {
    db.exec(
        "DELETE FROM alumnos;\n"
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra, fechanaci) "
        "VALUES "
        "('0150', '40000011', 'DÍAZ, ANA', 'F', ' 1A M0001P', '00 ', 0, '2019-12-01'), "
        "('0150', '40000012', 'ÁLVAREZ, LUIS', 'M', ' 1A M0001P', '00 ', 0, '2018-01-20'), "
        "('0150', '40000013', 'DOMÍNGUEZ, EVA', 'F', ' 1A M0001P', '00 ', 0, '2009-06-15'), "
        "('0150', '40000014', 'NUÑEZ, JOSÉ', 'M', ' 1A M0001P', '00 ', 0, '2020-02-02'), "
        "('0150', '40000015', 'NUNEZ, PEDRO', 'M', ' 1A M0001P', '00 ', 0, '2019-02-02'), "
        "('0150', '40000016', 'NUOVO, RAÚL', 'M', ' 1A M0001P', '00 ', 0, '2017-05-05')");
    const auto column = [](Screen& s, int c) {
        QStringList out;
        auto b = s.browse(109);
        for (int r = 0; r < b.rows(); ++r) out << b.cell(r, c).trimmed();
        return out;
    };
    openList([&](Screen& s) {
        s.choose(106, 2);  // a filter change sorts again
        EXPECT_EQ(column(s, 0), (QStringList{"ÁLVAREZ, LUIS", "DÍAZ, ANA", "DOMÍNGUEZ, EVA",
                                             "NUNEZ, PEDRO", "NUÑEZ, JOSÉ", "NUOVO, RAÚL"}));
        s.browse(109).clickHeader(9);  // "Fec.Nacim."
        EXPECT_EQ(column(s, 9), (QStringList{"15-06-2009", "05-05-2017", "20-01-2018", "02-02-2019",
                                             "01-12-2019", "02-02-2020"}));
        s.browse(109).clickHeader(11);  // "Edad"
        EXPECT_EQ(column(s, 11), (QStringList{"6", "6", "7", "8", "9", "16"}));
        // Scrolled sideways, a header click sorts and the view stays where it was.
        auto list = s.browse(109);
        list.scrollToColumn(9);
        const int at = list.columnX(9);
        list.clickHeader(9);
        EXPECT_EQ(column(s, 9).value(0), "15-06-2009");
        EXPECT_EQ(list.columnX(9), at);
        s.press(111);
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST(AnnulmentCourses, ListsTheLevelsCoursesInUseOrNot) {
    const std::vector<enrolment::SchoolCourse> courses{
        {" 1A M0001P  ", "P1", true}, {" 2A M0001P  ", "P2", false}, {" 1A M0001M  ", "M1", true}};
    auto r = enrolment::RECARGAACURSO_1(courses, u'P', true, true, " 1A M0001P");
    ASSERT_EQ(r.courses.size(), 2u);
    EXPECT_EQ(r.courses[0].key, "");
    EXPECT_EQ(r.index, 2);
    r = enrolment::RECARGAACURSO_1(courses, u'P', false, false, " 2A M0001P");
    ASSERT_EQ(r.courses.size(), 1u);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(enrolment::RECARGAACURSO_1(courses, u'P', false, false, " 1A M0001P").index, 0);
}

TEST_F(EnrolmentScreen, TheSubjectSelectionTicksAndKeepsOneSubject) {
    students::PlanSubjectList list(2);
    list[0].name = "MATEMATICA";
    list[0].takes = true;
    list[0].grading = "N";
    list[1].name = "LENGUA";
    list[1].grading = "N";
    drv.on("HABILITAMATE", [&](Screen& s) {
        EXPECT_TRUE(s.visible(103));  // the grading note at level M
        EXPECT_EQ(s.browse(101).cell(0, 3), "Números");
        s.browse(101).doubleClick(0, 3);  // to letters
        EXPECT_EQ(s.browse(101).cell(0, 3), "Letras");
        s.browse(101).doubleClick(0, 0);  // unticked: nothing left
        EXPECT_FALSE(s.enabled(104));
        s.browse(101).doubleClick(1, 1);
        EXPECT_TRUE(s.enabled(104));
        s.press(104);
    });
    enrolment::VISUAMATE(list, " 2A M0001M  ");
    EXPECT_FALSE(list[0].takes);
    EXPECT_EQ(list[0].grading, "L");
    EXPECT_TRUE(list[1].takes);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The demo data gives the demo teacher an enrolment list of the school's students.
TEST(DemoData, TheEnrolmentListOfTheDemoSchool) {
    testsupport::TestDatabase demoDb;
    demoDb.loadDemo();
    auto conn = db::CONNECTTO(testsupport::connectionSettings(demoDb));
    ASSERT_TRUE(conn);
    EXPECT_EQ(enrolment::preceptorName(*conn, "0150", "20111222").row.value_or(""), "GÓMEZ, LAURA");
    const auto levels = enrolment::schoolLevels(*conn, "0150").value();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(enrolment::enrolmentOpening(QDate(2026, 5, 13), 2026, levels.front().start),
              enrolment::Opening::Open);
    // Loaded during its school year, the demo keeps the list open on the day it is loaded.
    if (const QDate today = QDate::currentDate(); today.year() == 2026)
        EXPECT_EQ(enrolment::enrolmentOpening(today, 2026, levels.front().start),
                  enrolment::Opening::Open);
    enrolment::ListFilter f;
    f.school = "0150";
    f.year = 2026;
    f.today = QDate(2026, 5, 13);
    f.levels = {" "};
    for (const auto& l : levels) f.levels << QString(l.letter);
    QStringList states;
    const auto list = enrolment::enrolmentList(*conn, f).value();
    for (const auto& r : list)
        if (r.document.startsWith("573")) states << r.current;
    EXPECT_EQ(states, (QStringList{"NO CURSA 2026", "NO CURSA 2026", "PREINSCRIPTO"}));
    EXPECT_EQ(enrolment::previousEnrolment(*conn, "57300001", u'P')->course,
              "2º 'A' 0201 - MAÑANA");
}

}  // namespace
