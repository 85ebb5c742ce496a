// The grade grid on screen (offscreen), opened through EDITORS against the private server.
#include "cell_drawing.h"
#include "grid_fixture.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "read_sweep.h"
#include "register/grid.h"
#include "register/grid_layout.h"
#include "register/selector.h"

#include "platform/os/program_temp.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using gui::Driver;
using gui::Screen;
using registertest::GridDb;
using registertest::kCourseI;
using registertest::kCourseM;

TEST(GridTemplates, HoldTheControlsTheGridBinds) {
    // The check returns one text for each problem it finds, so an empty list is a pass and a
    // failure prints the whole list at once.
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Two students, two subjects and three grades in one secondary course, enough for a grid of two
// rows either way: both students in L901, or both subjects of the first student.
class GridScreen : public GridDb {
  protected:
    void SetUp() override {
        GridDb::SetUp();
        ASSERT_TRUE(config.isValid());
        // The path is set, but the file isn't written here. Most tests run without it and so
        // without a calculator button; CalculatorExportAndKindergarten writes it before it opens
        // the grid.
        qputenv("PRADELIX_CONFIG", config.filePath("pradelix.ini").toUtf8());
        // The hooks belong to the program, not to the test, and tests install lambdas that refer
        // to their own local variables. They are cleared both here and in TearDown so that none is
        // left to be called after its test has ended.
        reg::setGridHooks({});
        subject("0150", "L", "901", "MATEMÁTICA");
        subject("0150", "L", "902", "LENGUA");
        // ZAPATA goes in before ABALOS on purpose of the check below: the grid lists ABALOS first,
        // so its order can't be the order of insertion. Row 0 is then the student with the 5, and
        // row 1 the one with the 7.
        student("0150", "40000001", "ZAPATA, ANA", kCourseM.key, "F");
        student("0150", "40000002", "ABALOS, LUIS", kCourseM.key, "M");
        grade(kCourseM, "40000001", "L901", "REG.", 1, "e1_1, e1_2", "7, 8");
        grade(kCourseM, "40000002", "L901", "REG.", 2, "e1_1", "5");
        grade(kCourseM, "40000001", "L902", "REG.", 2, "e1_1", "9");
    }
    void TearDown() override {
        reg::setGridHooks({});
        qunsetenv("PRADELIX_CONFIG");
        GridDb::TearDown();
    }
    QTemporaryDir config;
};

TEST_F(GridScreen, OpensWithTheLayoutAndSwitchesTheSchool) {
    // Starts on another school, so that finding 0150 after the call shows that EDITORS made the
    // switch.
    app::CODI_COLEGIO = QStringLiteral("0001");
    // Raises the pass mark to 7 before the grid opens. It reaches the program as app::NAP and
    // decides the colour of the marks.
    t.exec(QStringLiteral("UPDATE parametros SET apruebacon = 7, con_aprendizajes = 1"));
    Driver drv;
    // The expectations for the screen sit inside the handler and run only if the screen opens.
    // Without this flag, a grid that never opened would pass unnoticed.
    bool seen = false;
    drv.on("BROWMATE", [&](Screen& s) {
        seen = true;
        auto b = s.browse(999);
        EXPECT_EQ(b.columns(), 36);  // form T with three periods
        EXPECT_EQ(b.frozenColumns(), 1);
        EXPECT_EQ(b.rows(), 2);
        EXPECT_EQ(b.header(0), QStringLiteral("Apellido y Nombre Alumno"));
        EXPECT_EQ(b.cell(0, 0).trimmed(), QStringLiteral("ABALOS, LUIS"));
        EXPECT_EQ(b.cell(1, 1), QStringLiteral(" 7"));
        // Makes row 1 current, so that the two colours below are read from a row that is not the
        // current one.
        b.select(1);
        EXPECT_EQ(b.color(0, 1), reg::gridcolor::kGreen);  // 5 is below the pass mark 7
        EXPECT_EQ(b.color(0, 0), reg::gridcolor::kNavy);
        EXPECT_EQ(s.text(100), QStringLiteral("Docente GÓMEZ, LAURA BEATRIZ"));
        EXPECT_EQ(s.text(101), QStringLiteral("Asignatura MATEMÁTICA - Sala/Grado/Curso: 3º 'A' "
                                              "0101 M - (Calificaciones Parciales)"));
        EXPECT_EQ(s.text(102), QStringLiteral("Establecimiento Normal (M)"));
        EXPECT_TRUE(s.visible(1000));
        EXPECT_FALSE(s.visible(122));  // no calculator in the settings
        EXPECT_FALSE(s.enabled(118));  // the printed sheet is not wired in
        EXPECT_FALSE(s.enabled(4001));
        s.press(120);
    });
    reg::EDITORS(bySubject(kCourseM, "L901"));
    EXPECT_TRUE(seen);
    // The switch outlasts the grid: after the screen has closed, school, year and pass mark are
    // still those of the request.
    EXPECT_EQ(app::CODI_COLEGIO, QStringLiteral("0150"));
    EXPECT_EQ(app::C_LECTIVO, 2026);
    EXPECT_TRUE(app::CPZ);
    EXPECT_EQ(app::NAP, base::Decimal(7));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// Form B: a bimester's 20 sub-marks are seen to the last one in the grid (9.5 at 15, 8.5 at 20).
TEST_F(GridScreen, FormBShowsEverySubMark) {
    t.exec(QStringLiteral("UPDATE cursos SET forma_calificacion = 'B' WHERE codigo = '%1'")
               .arg(kCourseM.key));
    QString packed;
    // Each sub-mark takes four characters, so twenty of them make a text of 80. The two odd values
    // mark places in it: 9.5 starts at offset 56 and 8.5 at offset 76, and a text cut short would
    // lose the second.
    for (int k = 1; k <= 20; ++k)
        packed += k == 15   ? QStringLiteral("9.5 ")
                  : k == 20 ? QStringLiteral("8.5 ")
                            : QStringLiteral("7.0 ");
    t.exec(QStringLiteral("UPDATE medio SET rasgos_1 = '%1', rasgos_2 = '%1', rasgos_3 = '%1', "
                          "rasgos_1pe = '%1' WHERE codigo = '40000001' AND materia = 'L901'")
               .arg(packed));
    Driver drv;
    bool seen = false;
    drv.on("BROWMATE", [&](Screen& s) {
        seen = true;
        auto b = s.browse(999);
        int subMarkColumns = 0;
        for (int c = 0; c < b.columns(); ++c)
            if (b.header(c).startsWith(QStringLiteral("Calificaciones Parciales"))) {
                ++subMarkColumns;
                // Only one student has the packed text, so the row is found by looking for the
                // 9.5. If neither row has it, row 1 is taken and the next check fails with the
                // text of that cell.
                const int row = b.cell(0, c).contains(QStringLiteral("9.5")) ? 0 : 1;
                // These are sub-marks 15 to 20 in order: the 9.5, four times 7.0 and the closing
                // 8.5.
                EXPECT_TRUE(b.cell(row, c).contains(QStringLiteral("9.5 7.0 7.0 7.0 7.0 8.5")))
                    << b.cell(row, c).toStdString();
            }
        // Four database columns were filled and each must have its own grid column. The count also
        // catches a changed header, with which the loop would check nothing.
        EXPECT_EQ(subMarkColumns, 4);
        EXPECT_EQ(b.cutLines(), QStringList());
        EXPECT_EQ(b.cutTexts(), QStringList());
        s.press(120);
    });
    reg::EDITORS(bySubject(kCourseM, "L901"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST_F(GridScreen, EnterCallsGradeEntryRepaintsAndMovesOn) {
    QList<int> called;
    reg::GridHooks hooks;
    hooks.gradeEntry = [&](reg::GridContext& grid, reg::RegisterRow& row) {
        called << grid.current;
        // The hook must get the very element of grid.rows, not a copy. What it writes through the
        // reference is what the grid repaints from when the hook returns.
        EXPECT_EQ(&row, &grid.rows[grid.current]);
        row.setText(reg::medio::Mark1_1, QStringLiteral(" 2"));
        row.setChanged();
        return true;
    };
    reg::setGridHooks(hooks);
    Driver drv;
    drv.on("BROWMATE", [&](Screen& s) {
        auto b = s.browse(999);
        b.select(1);
        EXPECT_EQ(b.color(0, 1), reg::gridcolor::kGreen);
        b.select(0);
        b.enter();
        // Row 0 held a 5, which was green. After the hook has written a 2, both text and colour
        // have to follow without the grid being opened again.
        EXPECT_EQ(b.cell(0, 1), QStringLiteral(" 2"));
        EXPECT_EQ(b.color(0, 1), reg::gridcolor::kRed);
        EXPECT_EQ(b.current(), 1);
        // A double click does the same as Enter, so the hook runs a second time, now on row 1.
        // That gives the 0 and 1 expected in the list of calls after the grid has closed.
        b.doubleClick(1);
        EXPECT_EQ(b.current(), 1);  // the last row stays current
        s.close();
    });
    reg::EDITORS(bySubject(kCourseM, "L901"));
    EXPECT_EQ(called, QList<int>({0, 1}));
}

TEST_F(GridScreen, StudentButtonsActOnTheCurrentRow) {
    QStringList called;
    reg::GridHooks hooks;
    // Makes one hook for each name. The inner lambda copies the pointer to the name, a string
    // literal that stays valid, and refers to the list, which outlives the grid. Each call notes
    // the name and the key of the row that is current at that moment.
    const auto record = [&called](const char* what) {
        return [&called, what](reg::GridContext& grid) {
            called << QStringLiteral("%1 %2").arg(what).arg(grid.rows[grid.current].recordKey());
        };
    };
    hooks.studentNotes = record("notes");
    hooks.learningChecklist = record("checklist");
    reg::setGridHooks(hooks);
    Driver drv;
    drv.on("BROWMATE", [&](Screen& s) {
        auto b = s.browse(999);
        b.select(1);
        s.press(4001);
        s.press(5005);
        EXPECT_FALSE(s.enabled(4003));  // its hook is empty
        s.close();
    });
    reg::EDITORS(bySubject(kCourseM, "L901"));
    ASSERT_EQ(called.size(), 2);
    EXPECT_TRUE(called[0].startsWith(QStringLiteral("notes ")));
    EXPECT_TRUE(called[1].startsWith(QStringLiteral("checklist ")));
    // The second row's record key: its student, the subject and the plan.
    EXPECT_EQ(called[0].mid(6), called[1].mid(10));
    // The first 6 characters are the word "notes" and its space, and the next 8 the student's
    // document; the subject follows in four characters.
    EXPECT_EQ(called[0].mid(6 + 8, 4), QStringLiteral("L901"));
}

TEST_F(GridScreen, ByStudentRefusesSubjectsTheTeacherDoesNotTeach) {
    bool called = false;
    reg::GridHooks hooks;
    hooks.gradeEntry = [&](reg::GridContext&, reg::RegisterRow&) { return called = true; };
    reg::setGridHooks(hooks);
    Driver drv;
    drv.on("BROWMATE", [&](Screen& s) {
        auto b = s.browse(999);
        ASSERT_EQ(b.rows(), 2);
        EXPECT_EQ(b.cell(1, 0).trimmed(), QStringLiteral("LENGUA"));
        // The request lists L901 as the teacher's only subject, and row 1 is L902. Enter there
        // must give the message and leave the hook alone; row 0, tried next, shows that the hook
        // does work for a subject on the list.
        b.select(1);
        b.enter();
        EXPECT_FALSE(called);
        b.select(0);
        b.enter();
        EXPECT_TRUE(called);
        s.close();
    });
    reg::EDITORS(byStudent(kCourseM, "40000001", {"L901"}));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Atención"));
    EXPECT_TRUE(drv.messages()[0].text.contains(QStringLiteral("no es una de las")));
}

TEST_F(GridScreen, MessagesWhenTheGridDoesNotOpen) {
    app::CODI_COLEGIO = QStringLiteral("0001");
    app::C_LECTIVO = 2020;
    Driver drv;
    // Three requests fail for different reasons: a school that doesn't exist, a subject without
    // grades and a student without grades. Their order matters, as the messages are checked by
    // position and the first must leave the school as it was.
    auto noSchool = bySubject(kCourseM, "L901");
    noSchool.school = QStringLiteral("0999");
    reg::EDITORS(noSchool);
    EXPECT_EQ(app::CODI_COLEGIO, QStringLiteral("0001"));  // nothing switched
    EXPECT_EQ(app::C_LECTIVO, 2020);
    reg::EDITORS(bySubject(kCourseM, "L903"));
    reg::EDITORS(byStudent(kCourseM, "49999999", {}));
    EXPECT_TRUE(drv.dialogs().isEmpty());
    ASSERT_EQ(drv.messages().size(), 3);
    for (const auto& m : drv.messages()) EXPECT_EQ(m.title, QStringLiteral("Atención"));
    EXPECT_EQ(
        drv.messages()[1].text,
        QStringLiteral("No existen datos de Calificaciones de la Asignatura seleccionada..."));
    EXPECT_EQ(drv.messages()[2].text,
              QStringLiteral("No existen datos de Calificaciones del Alumno seleccionado..."));
    // Unlike the unknown school, a request that is valid but finds no grades leaves the program on
    // the requested school, although no grid was shown.
    EXPECT_EQ(app::CODI_COLEGIO, QStringLiteral("0150"));
}

TEST_F(GridScreen, CalculatorExportAndKindergarten) {
    {
        // The inner block closes the file, and so writes it out, before EDITORS is called. The
        // calculator setting is a program and its arguments separated by commas; it comes back
        // below as the command line "galculator --rpn".
        QFile f(config.filePath("pradelix.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[tools]\ncalculator=galculator, --rpn\n");
    }
    // The doubled escapes leave backslashes and the letters r and n in the text that is handed
    // over, not a real line break. On screen the whole sequence has to show as a single space.
    subject("0150", "I", "101", "AMBIENTE", "Explorar el ambiente:\\\\r\\\\nlos seres vivos");
    // The name looks like a spreadsheet formula, and the grid has to show it letter for letter.
    student("0150", "40000003", "=SUM(A1)", kCourseI.key, "F");
    grade(kCourseI, "40000003", "I101", "", 1, "a_1", "'Avanza'");
    Driver drv;
    drv.on("BROWMATEI", [&](Screen& s) {
        auto b = s.browse(999);
        EXPECT_EQ(b.columns(), 4);
        EXPECT_EQ(b.frozenColumns(), 2);
        EXPECT_EQ(b.cell(0, 1).trimmed(), QStringLiteral("=SUM(A1)"));
        EXPECT_EQ(b.cell(0, 2), QStringLiteral("Avanza"));
        EXPECT_TRUE(s.visible(4002));
        EXPECT_EQ(s.text(4002), QStringLiteral("Explorar el ambiente: los seres vivos"));
        EXPECT_FALSE(s.visible(118));
        EXPECT_FALSE(s.visible(5001));  // progress reports by student only
        EXPECT_TRUE(s.visible(122));
        // The calculator is pressed before the export, which fixes the order of the two entries
        // checked in drv.opened() after the grid has closed.
        s.press(122);
        s.press(121);
        s.close();
    });
    reg::EDITORS(bySubject(kCourseI, "I101"));
    ASSERT_EQ(drv.opened().size(), 2);
    EXPECT_EQ(drv.opened()[0], QStringLiteral("run galculator --rpn"));
    EXPECT_TRUE(drv.opened()[1].endsWith(QStringLiteral(".xlsx")));
}

// "Envía la Visualización al MS Excel" on a desktop where no program opens the file: the file
// is kept in the user's documents folder, past the end of the program, and a message says where.
TEST_F(GridScreen, AnExportNoProgramOpensIsKeptInTheDocumentsFolder) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Puts HOME back however the test ends, also when an ASSERT returns early. As it is declared
    // after the temporary folder, it runs before that folder is removed.
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    subject("0150", "I", "101", "AMBIENTE");
    student("0150", "40000003", "SOSA, ANA", kCourseI.key, "F");
    grade(kCourseI, "40000003", "I101", "", 1, "a_1", "'Avanza'");
    Driver drv;
    drv.noProgramOpens();
    drv.on("BROWMATEI", [&](Screen& s) {
        s.press(121);
        s.close();
    });
    reg::EDITORS(bySubject(kCourseI, "I101"));
    ASSERT_EQ(drv.opened().size(), 1);
    // The driver still notes the file the program tried to open, though nothing opens it. Its name
    // is the same in the documents folder, and that gives the path the message must end with.
    const QString name = QFileInfo(drv.opened()[0]).fileName();
    const QString kept = QDir(home.path()).filePath(QStringLiteral("Documents/") + name);
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Información"));
    EXPECT_EQ(drv.messages()[0].text,
              QStringLiteral("No se pudo abrir la planilla con ningún programa.\r\n"
                             "La planilla quedó guardada en ") +
                  kept);
    // Removes the program's temporary folder, as at the end of a run. A spreadsheet that still has
    // a size after this is a file of its own and doesn't depend on that folder.
    os::removeProgramTempDir();
    EXPECT_TRUE(QFileInfo(kept).size() > 0);
}

}  // namespace

namespace {

// The demo data: the demo teacher opens a grid of every level from the work selector.
class GridDemo : public registertest::RegisterDb {};

// Opens a grid of every level from the work selector with the demo teacher, `onGrid` on each.
void openEveryLevel(Driver& drv, const std::function<void(Screen&)>& onGrid) {
    // A fixed day, so that what the selector offers doesn't hang on the date of the run.
    app::FECHASIS = QDate(2026, 12, 17);
    reg::Handoffs handoffs;
    // The selector doesn't open a grid itself. It passes the chosen row, the grouping and the
    // teacher's posts to this function, and the test connects it to EDITORS.
    handoffs.grades = [](const reg::SelectionRows& rows, int index, reg::Grouping grouping,
                         const reg::TeacherAssignmentList& posts, const QString& forcedForm) {
        reg::EDITORS(rows, index, grouping, posts, forcedForm);
    };
    drv.on("MENSAJE", [](Screen& s) { s.press(102); });
    drv.on("BROWMATE", onGrid);
    drv.on("BROWMATEI", onGrid);
    drv.on("SELECCION", [&](Screen& s) {
        auto list = s.browse(101);
        // The four choices open, in this order, the primary, tertiary, secondary and kindergarten
        // grids. Each one opens during enter() and onGrid has to close it, or the loop doesn't get
        // to the next level.
        for (int level = 1; level <= 4; ++level) {
            s.choose(100, level);
            list.select(0);
            list.enter();
        }
        s.press(103);
    });
    reg::REGISTRO(1, handoffs);
}

TEST_F(GridDemo, EveryLevelOpensFromTheSelector) {
    t.loadDemo();
    // The longest values the dates take.
    t.exec(
        "UPDATE medio SET fechaexa = '2026-11-30';\n"
        "UPDATE terciari SET fechaexa = '2026-11-30', fechaprob = '2026-11-30'");
    Driver drv;
    QStringList grids;
    openEveryLevel(drv, [&](Screen& s) {
        auto b = s.browse(999);
        // Notes the screen's name, rows and columns, such as "BROWMATE 1x7". Texts that don't fit
        // go into the same list, so a cut text makes the comparison below fail and is named in its
        // output.
        grids << QStringLiteral("%1 %2x%3").arg(s.name()).arg(b.rows()).arg(b.columns());
        // Every header and value is seen whole in the program's font.
        for (const QString& cut : b.cutTexts()) grids << cut;
        s.close();
    });
    // Primary by student (a 1º A student's mathematics), tertiary by subject, secondary by
    // subject (the first line: form C at Colegio Alberdi), kindergarten by student.
    EXPECT_EQ(grids,
              QStringList({"BROWMATE 1x7", "BROWMATE 3x16", "BROWMATE 3x27", "BROWMATEI 1x4"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    EXPECT_EQ(drv.messages().size(), 0) << drv.events().join("\n").toStdString();
}

// The cells drawn on their own look as the style draws them, on every level's grid, the
// current row and the kindergarten's wrapped texts included.
TEST_F(GridDemo, EveryLevelDrawsItsCellsAsTheStyleDoes) {
    t.loadDemo();
    Driver drv;
    int grids = 0;
    openEveryLevel(drv, [&](Screen& s) {
        // Three of the four grids share the name BROWMATE, so the running number is needed to tell
        // which level failed.
        SCOPED_TRACE(s.name().toStdString() + " " + std::to_string(grids));
        ++grids;
        testsupport::expectCellsDrawnAsThroughTheStyle(s.browse(999));
        s.close();
    });
    EXPECT_EQ(grids, 4);
}

// Each level's grid opened with each of its reads refused in turn (the school's parameters,
// level, course and subjects, then the modality, plans, records, students and absences): the
// error box alone, never the notice of a school without parameters or of a grid without
// grades after it, no grid on rows read in part, and the school worked on stays.
TEST_F(GridDemo, ARefusedReadOfTheOpeningShowsTheErrorAloneAndNoGrid) {
    t.loadDemo();
    const auto bySubject = [](QChar level, const char* course, const char* subject,
                              const char* school = "0150") {
        reg::GridRequest r;
        r.school = school;
        r.level = level;
        r.courseKey = course;
        r.subjectKey = subject;
        r.grouping = reg::Grouping::BySubject;
        return r;
    };
    reg::GridRequest herrera;  // by student: his subjects, the letter row, area and modules
    herrera.school = "0150";
    herrera.level = u'M';
    herrera.studentDocument = "51300001";
    herrera.courseKey = " 3A M0101M  ";
    herrera.grouping = reg::Grouping::ByStudent;
    // A post is the course key, padded to 12 characters, followed directly by the subject key. The
    // spaces are part of it.
    herrera.teacherPosts << " 3A M0101M  L901";
    const struct {
        const char* what;
        reg::GridRequest request;
    } cases[] = {
        {"kindergarten", bySubject(u'I', " 5A M0002I  ", "I101")},
        {"primary", bySubject(u'P', " 1A M0001P  ", "L901")},
        {"secondary form T", bySubject(u'M', " 3A M0101M  ", "L901")},
        {"secondary form E, with the absences", bySubject(u'M', " 2B T0101M  ", "L902")},
        {"secondary by student", herrera},
        {"tertiary", bySubject(u'T', " 1A N0301T  ", "L960")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own driver, so that the messages and handlers of one request don't
        // count in the next.
        Driver drv;
        int grids = 0;
        QStringList switched;
        for (const char* name : {"BROWMATE", "BROWMATEI"})
            drv.on(name, [&](Screen& s) {
                ++grids;
                s.close();
            });
        testsupport::ReadSweeper sweep(t, *db::server(), drv, {"medio"}, [&](bool) {
            // The school is reset before each opening, as the one without a fault leaves it on
            // 0150. An opening that showed no grid and yet moved the school away from 0001 is
            // noted with the server's statement number, which tells at which read it happened.
            app::CODI_COLEGIO = QStringLiteral("0001");
            const int before = grids;
            reg::EDITORS(c.request);
            if (grids == before && app::CODI_COLEGIO != QStringLiteral("0001"))
                switched << QString::number(db::server()->numberedStatements());
        });
        const testsupport::ReadSweep r = sweep.run();
        // Guards against a sweep that found no read to refuse, in which case the checks after it
        // would say nothing.
        EXPECT_GT(r.points, 0);
        EXPECT_EQ(grids, 1) << "only the opening without a fault shows a grid";
        EXPECT_TRUE(switched.isEmpty()) << "the school switched without a grid";
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    }
}

}  // namespace
