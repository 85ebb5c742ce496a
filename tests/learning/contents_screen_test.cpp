// The learning contents' dialogs driven offscreen against the private MariaDB server: the
// template of a plan, a student's checklist and the notes on a student.
#include "learning/contents_screen.h"

#include "app/app.h"
#include "db/rows_as_read.h"
#include "screen_fixture.h"

namespace {

using gui::Screen;

// The tests open the real dialogs offscreen and work them by control number, then check the
// notices shown and the rows stored. A handler given to `drv` runs when the dialog of that name
// opens, so it is registered before the call or button press that opens it, and answers to
// questions are queued before the press that asks them. The learning functions return after the
// dialog closes, which is why table checks follow the call. SQL run inside a handler falls between
// the dialog's read and its save, and so plays another teacher working at the same time.
const QString kFailed =
    QStringLiteral("No pudo completar la grabación, el proceso deberá volverse a realizar...");

// Seeds two schools so that a switch between them can be seen: the program starts in 0150 with
// year 2026, while the level P course belongs to 0087 with year 2025. Course 02A has no current
// cursos row and serves as the course without a plan.
class ContentsScreen : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();  // FECHASIS 13-05-2026
        // These are global to the program and a dialog can change them, as the first test shows,
        // so they are set again before each test.
        app::CODI_COLEGIO = QStringLiteral("0150");
        app::C_LECTIVO = 2026;
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, c_lectivo) VALUES ('0150', 2026), ('0087', 2025);\n"
            "INSERT INTO niveles (colegio, codigo, nombre) VALUES "
            "('0087', 'P', 'NIVEL PRIMARIO'), ('0150', 'M', 'NIVEL MEDIO');\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
            "('0087', '01A M0101P01', 'PLANPRIMARP0001', 1), "
            "('0150', '01A M0101M01', 'PLANMEDIOOM0001', 1), "
            "('0150', '02A M0101M01', 'PLANMEDIOOM0002', 0);\n"
            "INSERT INTO c_plan (colegio, codigo, plan, actual) VALUES "
            "('0087', 'PLANPRIMARP0001', 'PRIMER GRADO', 1), "
            "('0150', 'PLANMEDIOOM0001', 'PRIMER AÑO', 1), "
            "('0150', 'PLANMEDIOOM0002', 'SEGUNDO AÑO', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0087', 'L', '101', 'MATEMATICA'), ('0087', 'L', '102', 'LENGUA'), "
            "('0150', 'L', '101', 'MATEMATICA');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion) VALUES "
            "('0087', 'PLANPRIMARP0001', '101', 1), ('0087', 'PLANPRIMARP0001', '102', 2), "
            "('0150', 'PLANMEDIOOM0001', '101', 1);\n"
            "INSERT INTO alumnos (colegio, codigo, nombre, clave, anotaciones) VALUES "
            "('0150', '40000001', 'PEREZ, ANA', '01A M0101M01', 'Lee bien')"));
    }
    // Three pairs of the level-M plan's subject 101 in stage `stage`.
    void addTemplate(int stage) {
        // Writes the template directly, without addPair, so the screen tests don't depend on that
        // save. The single arg() fills every %1, putting all three pairs in the same stage.
        db.exec(QStringLiteral(
                    "INSERT INTO aprendizajes (colegio, c_lectivo, curso, materia, posicion, "
                    "contenido, aprendizaje, etapa) VALUES "
                    "('0150', 2026, 'PLANMEDIOOM0001', '101', 1, 'Suma', 'Suma bien', %1), "
                    "('0150', 2026, 'PLANMEDIOOM0001', '101', 2, 'Resta', 'Resta bien', %1), "
                    "('0150', 2026, 'PLANMEDIOOM0001', '101', 3, 'Producto', 'Multiplica', %1)")
                    .arg(stage));
    }
    // The text is the student's code, the subject key and the plan run together: 40000001, L101,
    // PLANMEDIOOM0001. The date closes the first stage, so 13-05-2026 falls in stage 1 and 1 July
    // in stage 2.
    const learning::ChecklistRequest checklist{QStringLiteral("40000001L101PLANMEDIOOM0001"),
                                               QDate(2026, 6, 30)};
};

// Opens the template for a course of the other school, then adds a pair, gives up two adds and
// changes the pair, with the list checked after each step.
TEST_F(ContentsScreen, TemplateOfAnotherSchoolAddAndChange) {
    drv.on("CARGA_APRENDIZAJES", [&](Screen& s) {
        EXPECT_EQ(s.title(), QStringLiteral("Carga de Aprendizajes por Espacio Curricular"));
        EXPECT_EQ(s.text(101).trimmed(), QStringLiteral("NIVEL PRIMARIO"));
        EXPECT_FALSE(s.enabled(101));
        EXPECT_FALSE(s.enabled(102));
        EXPECT_TRUE(s.enabled(103));  // level P
        EXPECT_EQ(s.text(103).trimmed(), QStringLiteral("MATEMATICA"));
        auto b = s.browse(108);
        EXPECT_TRUE(b.columnHidden(0));
        EXPECT_EQ(b.header(5), QStringLiteral("Contenido Trabajado"));
        // No pair yet: the empty row, no modify button.
        ASSERT_EQ(b.rows(), 1);
        EXPECT_EQ(b.cell(0, 5), QString());
        EXPECT_FALSE(s.visible(106));

        // Registered just before the press, for one opening only, so each press of 105 or 106 in
        // this test can meet a different handler.
        drv.once("CARGA_APRENDIZAJES_ABM", [](Screen& a) {
            EXPECT_EQ(a.text(101).trimmed(), QStringLiteral("PRIMER GRADO"));
            EXPECT_EQ(a.text(102).trimmed(), QStringLiteral("MATEMATICA"));
            EXPECT_EQ(a.text(103).trimmed(), QStringLiteral("1º ETAPA/CUATRIMESTRE"));
            a.type(104, QStringLiteral("Suma"));
            a.type(105, QStringLiteral("Suma con llevadas"));
            a.press(106);
        });
        s.press(105);
        // Still one row, because the new pair takes the placeholder's place instead of being added
        // after it. Its position is 1, where the placeholder has 0.
        ASSERT_EQ(s.browse(108).rows(), 1);
        EXPECT_EQ(s.browse(108).cell(0, 4), QStringLiteral("1"));
        EXPECT_EQ(s.browse(108).cell(0, 5), QStringLiteral("Suma"));
        EXPECT_TRUE(s.visible(106));

        // One text empty, or "Salir": nothing is saved, silently.
        drv.once("CARGA_APRENDIZAJES_ABM", [](Screen& a) {
            a.type(104, QStringLiteral("Resta"));
            // The second text was left empty, so pressing save closes the dialog without storing
            // the pair.
            a.press(106);
        });
        s.press(105);
        drv.once("CARGA_APRENDIZAJES_ABM", [](Screen& a) {
            a.type(104, QStringLiteral("Resta"));
            a.type(105, QStringLiteral("Resta bien"));
            // Both texts are filled here, but 107 leaves the dialog, so again nothing is stored.
            a.press(107);
        });
        s.press(105);
        EXPECT_EQ(s.browse(108).rows(), 1);

        drv.once("CARGA_APRENDIZAJES_ABM", [](Screen& a) {
            EXPECT_EQ(a.text(104), QStringLiteral("Suma"));
            // Typing adds to the text already in the field. The checks below look for a part of
            // the result, so they don't depend on where the typed words land.
            a.type(105, QStringLiteral(" y sin llevadas"));
            a.press(106);
        });
        // The row is selected first because 106 opens the pair of the selected row.
        s.browse(108).select(0);
        s.press(106);
        EXPECT_TRUE(s.browse(108).cell(0, 6).contains(QStringLiteral("sin llevadas")));

        // The other stage has no pairs.
        s.choose(104, 2);
        EXPECT_EQ(s.browse(108).rows(), 1);
        // Position 0 marks the placeholder, so the stage 1 pair has left the list and was not
        // carried over to stage 2.
        EXPECT_EQ(s.browse(108).cell(0, 4), QStringLiteral("0"));
        EXPECT_FALSE(s.visible(106));
        s.press(109);
    });
    learning::CARGA_LISTADO_APRENDIZAJES(
        {u'P', QStringLiteral("0087"), QStringLiteral("01A M0101P01"), QStringLiteral("L101")});
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_TRUE(drv.messages().isEmpty()) << trace();
    // The screen switched the program to the row's school.
    EXPECT_EQ(app::CODI_COLEGIO.value_or(QString()), QStringLiteral("0087"));
    // The year is the one in the parametros row of 0087, not the 2026 set at the start. The new
    // pair must be stored under it, as the row below shows.
    EXPECT_EQ(app::C_LECTIVO.value_or(0), 2025);
    const auto rows = db.rows(QStringLiteral(
        "SELECT colegio, c_lectivo, curso, materia, posicion, contenido, aprendizaje, etapa "
        "FROM aprendizajes"));
    // One row in all: the add with an empty text and the abandoned one left nothing behind, and
    // the change updated the pair instead of adding another.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, 6).join(u'|'), QStringLiteral("0087|2025|PLANPRIMARP0001|101|1|Suma"));
    EXPECT_TRUE(rows[0][6].contains(QStringLiteral("sin llevadas")));
    EXPECT_EQ(rows[0][7], QStringLiteral("1"));
}

// At level M the subject cannot be chosen, even when the request names none. A course without a
// current plan must not open the dialog at all.
TEST_F(ContentsScreen, TemplateAtLevelMAndACourseWithoutPlan) {
    addTemplate(1);
    drv.on("CARGA_APRENDIZAJES", [&](Screen& s) {
        EXPECT_FALSE(s.enabled(103));
        EXPECT_EQ(s.text(102).trimmed(), QStringLiteral("PRIMER AÑO"));
        // The request has no subject key, yet the three pairs of 101 appear: it is the plan's only
        // subject.
        ASSERT_EQ(s.browse(108).rows(), 3);
        EXPECT_EQ(s.browse(108).cell(2, 3).trimmed(), QStringLiteral("MATEMATICA"));
        EXPECT_TRUE(s.visible(106));
        s.press(109);
    });
    learning::CARGA_LISTADO_APRENDIZAJES(
        {u'M', QStringLiteral("0150"), QStringLiteral("01A M0101M01"), QString()});
    // Compares the complete list of opened dialogs, so an unexpected second dialog would fail here
    // too.
    EXPECT_EQ(drv.dialogs(), QStringList{QStringLiteral("CARGA_APRENDIZAJES")}) << trace();

    // The course's cursos row is not current: a notice, no dialog.
    drv.clear();
    learning::CARGA_LISTADO_APRENDIZAJES(
        {u'M', QStringLiteral("0150"), QStringLiteral("02A M0101M01"), QStringLiteral("L101")});
    EXPECT_TRUE(drv.dialogs().isEmpty()) << trace();
    // The seed gives this course just one cursos row, with actual 0, so no plan is found even
    // though its c_plan row is current.
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Atención"));
}

// Marks states by double click and saves after a refused confirmation. The date decides the stage,
// and the saved rows must carry it.
TEST_F(ContentsScreen, ChecklistOfStageTwoMarkedAndSaved) {
    addTemplate(2);
    // Must be set before the dialog opens, because the stage is worked out from it. The template
    // exists in stage 2 alone, so three rows in the list also prove that stage was read.
    app::FECHASIS = QDate(2026, 7, 1);  // the day after cierre_fin_1
    drv.on("CARGA_APRENDIZAJES_POR_ALUMNO", [&](Screen& s) {
        EXPECT_EQ(s.text(105), QStringLiteral("2º ETAPA/CUATRIMESTRE"));
        EXPECT_FALSE(s.enabled(105));
        EXPECT_EQ(s.text(103).trimmed(), QStringLiteral("MATEMATICA"));
        EXPECT_EQ(s.text(104).trimmed(), QStringLiteral("PEREZ, ANA"));
        EXPECT_EQ(s.text(101).trimmed(), QStringLiteral("NIVEL MEDIO"));
        auto b = s.browse(106);
        ASSERT_EQ(b.rows(), 3);
        EXPECT_EQ(b.header(4), QStringLiteral("L"));
        EXPECT_TRUE(b.columnHidden(3));
        EXPECT_EQ(b.picture(0, 4), QStringLiteral("OFF"));
        EXPECT_TRUE(s.visible(109));
        // Columns 4 to 7 show the states 1 to 4, with the picture ON for the one that is set.
        b.doubleClick(0, 4);
        EXPECT_EQ(s.browse(106).picture(0, 4), QStringLiteral("ON"));
        s.browse(106).doubleClick(0, 5);  // EP replaces L
        EXPECT_EQ(s.browse(106).picture(0, 4), QStringLiteral("OFF"));
        EXPECT_EQ(s.browse(106).picture(0, 5), QStringLiteral("ON"));
        // Column 7 is the fourth state, so the third row is stored as 4.
        s.browse(106).doubleClick(2, 7);
        drv.answerNo();  // "Está seguro...?" No: stays open
        s.press(109);
        EXPECT_TRUE(s.isOpen());
        drv.answerYes();
        s.press(109);
        EXPECT_FALSE(s.isOpen());
    });
    learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(checklist);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    // Row 1 keeps EP, its last mark, as 2; the untouched row 2 is stored as 0 and not left out;
    // row 3 has 4.
    EXPECT_EQ(db.rows("SELECT etapa, posicion, calificacion FROM aprendizajes_por_alumno "
                      "ORDER BY posicion"),
              (QList<QStringList>{{"2", "1", "2"}, {"2", "2", "0"}, {"2", "3", "4"}}));
}

// Three sources for the list are tried in turn: nothing at all, the stored rows, and the template
// after a clear.
TEST_F(ContentsScreen, ChecklistClearAndReload) {
    // Neither stored rows nor template: the empty row, no save button.
    drv.once("CARGA_APRENDIZAJES_POR_ALUMNO", [&](Screen& s) {
        EXPECT_EQ(s.browse(106).rows(), 1);
        EXPECT_FALSE(s.visible(109));
        s.press(110);
    });
    learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(checklist);

    addTemplate(1);
    // Stores two of the three pairs, all with state 3. The row count then tells the sources apart:
    // two rows come from the stored checklist, three from the template.
    db.exec(
        "INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, curso, materia, codigo, "
        "posicion, etapa, id_contenido, calificacion) SELECT colegio, c_lectivo, curso, "
        "materia, '40000001', posicion, etapa, id, 3 FROM aprendizajes WHERE posicion < 3");
    drv.once("CARGA_APRENDIZAJES_POR_ALUMNO", [&](Screen& s) {
        ASSERT_EQ(s.browse(106).rows(), 2);  // the stored checklist
        EXPECT_EQ(s.browse(106).picture(1, 6), QStringLiteral("ON"));
        drv.answerYes();
        s.press(108);  // clear
        // The cleared list falls back to the single placeholder row, and the save button goes with
        // it, so an empty checklist can't be saved from here.
        EXPECT_EQ(s.browse(106).rows(), 1);
        EXPECT_FALSE(s.visible(109));
        drv.answerYes();
        s.press(107);  // reload from the template
        ASSERT_EQ(s.browse(106).rows(), 3);
        // The stored state 3 must not come back with the reload: the template has texts but no
        // states.
        EXPECT_EQ(s.browse(106).picture(1, 6), QStringLiteral("OFF"));
        EXPECT_TRUE(s.visible(109));
        drv.answerYes();
        s.press(109);
    });
    learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(checklist);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    // Three zeros mean that the two old rows with state 3 were replaced and the third pair was
    // added, with no leftovers.
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(calificacion ORDER BY posicion) "
                        "FROM aprendizajes_por_alumno"),
              QStringLiteral("0,0,0"));
}

// A refused save keeps the pair dialog open with both texts as typed; "Grabar" again saves.
TEST_F(ContentsScreen, ARefusedPairSaveKeepsBothTexts) {
    drv.on("CARGA_APRENDIZAJES", [&](Screen& s) {
        drv.once("CARGA_APRENDIZAJES_ABM", [&](Screen& a) {
            a.type(104, QStringLiteral("Fracciones"));
            a.type(105, QStringLiteral("Suma fracciones"));
            // BEGIN, the school's turn, the last position, then the insert: it is refused.
            db::server()->failStatement(4);
            // The first press meets the refused insert. The dialog must stay open, since closing
            // it would lose the typed texts.
            a.press(106);
            EXPECT_TRUE(a.isOpen());
            EXPECT_EQ(a.text(104), QStringLiteral("Fracciones"));
            EXPECT_EQ(a.text(105), QStringLiteral("Suma fracciones"));
            // The fault applied to one statement only, so the same press now goes through without
            // typing anything again.
            a.press(106);
            EXPECT_FALSE(a.isOpen());
        });
        s.press(105);
        EXPECT_EQ(s.browse(108).cell(0, 5), QStringLiteral("Fracciones"));
        s.press(109);
    });
    learning::CARGA_LISTADO_APRENDIZAJES(
        {u'M', QStringLiteral("0150"), QStringLiteral("01A M0101M01"), QStringLiteral("L101")});
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_FALSE(drv.messages().isEmpty());
    EXPECT_EQ(drv.messages().last().text, kFailed);
    // A single row shows that the refused attempt was rolled back and the second one stored the
    // pair once.
    EXPECT_EQ(db.rows("SELECT contenido, aprendizaje FROM aprendizajes"),
              (QList<QStringList>{{"Fracciones", "Suma fracciones"}}));
}

// Another teacher stores this student's checklist while this one marks it from the template:
// the save finds the other's set, stores none of its own and shows the stored set.
TEST_F(ContentsScreen, AChecklistStoredMeanwhileIsNotStoredTwice) {
    addTemplate(1);
    drv.once("CARGA_APRENDIZAJES_POR_ALUMNO", [&](Screen& s) {
        s.browse(106).doubleClick(0, 4);  // L
        // The dialog has already read the template and found no stored checklist, so this set
        // appears behind its back, every row with state 3.
        db.exec(
            "INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, curso, materia, codigo, "
            "posicion, etapa, id_contenido, calificacion) SELECT colegio, c_lectivo, curso, "
            "materia, '40000001', posicion, etapa, id, 3 FROM aprendizajes");
        drv.answerYes();
        s.press(109);
        EXPECT_TRUE(s.isOpen());
        // The "L" marked here is gone and the other teacher's state 3 is shown, so the list now
        // matches the table and a further save would start from it.
        EXPECT_EQ(s.browse(106).picture(0, 4), QStringLiteral("OFF"));
        EXPECT_EQ(s.browse(106).picture(0, 6), QStringLiteral("ON"));
        s.press(110);
    });
    learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(checklist);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_FALSE(drv.messages().isEmpty());
    EXPECT_EQ(drv.messages().last().text,
              QStringLiteral("Otro usuario grabó los Contenidos y Aprendizajes de este alumno "
                             "mientras usted los editaba: sus cambios no se grabaron. El listado "
                             "muestra ahora los valores grabados..."));
    // Three values, not six: the refused save added no second set and changed none of the stored
    // states.
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(calificacion ORDER BY posicion) "
                        "FROM aprendizajes_por_alumno"),
              QStringLiteral("3,3,3"));
}

// Another teacher saves this student's stored checklist (in a session of its own) while this
// one marks it from the list read before. The save rewrites only the rows this teacher
// changed: the other's "L" on another row stays; a row both changed is refused, nothing is
// written, and the list shows the stored states.
TEST_F(ContentsScreen, AnotherTeachersStateSavedMeanwhileIsNeverReset) {
    addTemplate(1);
    struct Case {
        int otherRow;    // the row (posicion - 1) another teacher marks L meanwhile
        bool refused;    // this teacher marks row 3 P
        QString stored;  // calificacion by posicion after the save
    };
    // In the first case the other teacher marks posicion 1 and this one posicion 3, so both
    // survive as 1,0,3. In the second both mark posicion 3: the save is refused, the other's 1
    // stays and the 3 is not written.
    const Case cases[] = {{0, false, "1,0,3"}, {2, true, "0,0,1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherRow);
        // Each case starts from a full set with state 0, because the case before left its own
        // states in the table.
        db.exec(
            "DELETE FROM aprendizajes_por_alumno;\n"
            "INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, curso, materia, codigo, "
            "posicion, etapa, id_contenido, calificacion) SELECT colegio, c_lectivo, curso, "
            "materia, '40000001', posicion, etapa, id, 0 FROM aprendizajes");
        drv.clear();
        drv.once("CARGA_APRENDIZAJES_POR_ALUMNO", [&](Screen& s) {
            // Runs after the dialog has read its rows, so the list on the screen still shows state
            // 0 for this one.
            db.exec(QStringLiteral("UPDATE aprendizajes_por_alumno SET calificacion = 1 "
                                   "WHERE posicion = %1")
                        .arg(c.otherRow + 1));
            // Row 2 is posicion 3, the row that the second case makes both teachers change.
            s.browse(106).doubleClick(2, 6);  // P
            drv.answerYes();
            s.press(109);
            EXPECT_EQ(s.isOpen(), c.refused);
            // After a successful save the dialog is closed and has no list left to look at; the
            // rest checks the refused case.
            if (!s.isOpen()) return;
            EXPECT_EQ(s.browse(106).picture(2, 4), QStringLiteral("ON"));   // L, as stored
            EXPECT_EQ(s.browse(106).picture(2, 6), QStringLiteral("OFF"));  // P
            s.press(110);
        });
        learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(checklist);
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
        // Compares all notices, so the first case also proves that a save beside another teacher's
        // change gives no warning.
        EXPECT_EQ(testsupport::noticeTexts(drv),
                  c.refused ? QStringList{QStringLiteral(
                                  "Otro usuario grabó los Contenidos y Aprendizajes de este "
                                  "alumno mientras usted los editaba: sus cambios no se "
                                  "grabaron. El listado muestra ahora los valores grabados...")}
                            : QStringList{})
            << trace();
        EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(calificacion ORDER BY posicion) "
                            "FROM aprendizajes_por_alumno"),
                  c.stored);
    }
}

// Another teacher changes a pair's text (in a session of its own) while this one edits the
// pair: only the text this teacher changed is written, and only while it is still as read.
TEST_F(ContentsScreen, AnotherTeachersPairTextSavedMeanwhileIsNeverOverwritten) {
    addTemplate(1);
    struct Case {
        int field;  // the field this teacher types in: 104 content, 105 learning
        bool refused;
        QStringList stored;
    };
    // Typing in 105 leaves the content as read, so just the learning text is written and the other
    // teacher's "Otra suma" stays. Typing in 104 touches the text the other one changed, so the
    // save is refused and the learning text is not altered either. The typed words stand in front
    // because they go in at the start of the field.
    const Case cases[] = {{105, false, {"Otra suma", " y rápidoSuma bien"}},
                          {104, true, {"Otra suma", "Suma bien"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Puts both texts of the first pair back, so the second case doesn't start from what the
        // first one stored.
        db.exec(
            "UPDATE aprendizajes SET contenido = 'Suma', aprendizaje = 'Suma bien' "
            "WHERE posicion = 1");
        drv.clear();
        drv.once("CARGA_APRENDIZAJES", [&](Screen& s) {
            drv.once("CARGA_APRENDIZAJES_ABM", [&](Screen& a) {
                // The pair dialog is already open with "Suma" in the content field, so the table
                // now differs from what this teacher sees.
                db.exec("UPDATE aprendizajes SET contenido = 'Otra suma' WHERE posicion = 1");
                a.type(c.field, QStringLiteral(" y rápido"));
                a.press(106);
                EXPECT_EQ(a.isOpen(), c.refused);
                // A refused save leaves the dialog open, and it has to be left by 107 for the list
                // below it to go on.
                if (a.isOpen()) a.press(107);
            });
            s.browse(108).select(0);
            s.press(106);
            s.press(109);
        });
        learning::CARGA_LISTADO_APRENDIZAJES(
            {u'M', QStringLiteral("0150"), QStringLiteral("01A M0101M01"), QStringLiteral("L101")});
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
        EXPECT_EQ(testsupport::noticeTexts(drv),
                  c.refused ? QStringList{db::changedByAnotherUserText()} : QStringList{})
            << trace();
        EXPECT_EQ(db.rows("SELECT contenido, aprendizaje FROM aprendizajes WHERE posicion = 1"),
                  QList<QStringList>{c.stored});
    }
}

// Another teacher saves notes on the student while this one writes them: the save is refused
// and the other's notes stay; the dialog keeps this teacher's text.
TEST_F(ContentsScreen, AnotherTeachersNotesSavedMeanwhileAreNeverReplaced) {
    drv.once("ANOTACIONES", [&](Screen& s) {
        // No WHERE is needed, as the fixture has one student. The document changes with the text,
        // so the check at the end can tell whose save stands.
        db.exec("UPDATE alumnos SET anotaciones = 'Lee muy bien', usuario_q = '30222333'");
        s.type(4002, QStringLiteral("No "));
        s.press(4004);
        EXPECT_TRUE(s.isOpen());
        EXPECT_TRUE(s.text(4002).contains(QStringLiteral("No ")));
        // Button 4004 saves and 4003 leaves without saving, so the other teacher's text is still
        // in place afterwards.
        s.press(4003);
    });
    learning::MODI_ANOTACION(QStringLiteral("40000001"));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_EQ(testsupport::noticeTexts(drv), QStringList{db::changedByAnotherUserText()})
        << trace();
    // Both columns must be the other teacher's: a refused save may not put this teacher's document
    // beside a text that is not theirs.
    EXPECT_EQ(db.rows("SELECT anotaciones, usuario_q FROM alumnos"),
              (QList<QStringList>{{"Lee muy bien", "30222333"}}));
}

// Three ways out of the notes dialog: leaving without saving, a refused save that keeps it open,
// and the retry that closes it.
TEST_F(ContentsScreen, NotesSavedLeftAndRefused) {
    drv.once("ANOTACIONES", [&](Screen& s) {
        EXPECT_EQ(s.title(), QStringLiteral("Alumno: PEREZ, ANA"));
        EXPECT_TRUE(s.text(4001).startsWith(QStringLiteral("Estas anotaciones, pueden ser")));
        EXPECT_EQ(s.text(4002), QStringLiteral("Lee bien"));
        s.type(4002, QStringLiteral("No "));
        s.press(4003);  // Salir
    });
    learning::MODI_ANOTACION(QStringLiteral("40000001"));
    // The typed "No " was dropped on leaving, and the second opening starts from this stored text.
    EXPECT_EQ(db.scalar("SELECT anotaciones FROM alumnos"), QStringLiteral("Lee bien"));

    drv.once("ANOTACIONES", [&](Screen& s) {
        s.type(4002, QStringLiteral("Muy "));
        // BEGIN, the lock, the notes read again, then the update: the update is refused and the
        // dialog stays with the text.
        db::server()->failStatement(4);
        s.press(4004);
        EXPECT_TRUE(s.isOpen());
        EXPECT_TRUE(s.text(4002).contains(QStringLiteral("Muy ")));
        // The same text is sent again without being retyped; the fault is used up, so this save
        // closes the dialog.
        s.press(4004);
        EXPECT_FALSE(s.isOpen());
    });
    learning::MODI_ANOTACION(QStringLiteral("40000001"));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_FALSE(drv.messages().isEmpty());
    EXPECT_EQ(drv.messages().last().text, kFailed);
    EXPECT_EQ(drv.messages().last().title, QStringLiteral("Atención"));
    // "Muy " has 4 characters and "Lee bien" has 8, so 12 means that the typed words were stored
    // once and nothing of the old text was lost.
    EXPECT_EQ(db.scalar("SELECT CHAR_LENGTH(anotaciones) FROM alumnos"), "12");
    // The document is the one SetUp put in mDOCU, so the save records the teacher who is logged
    // in.
    EXPECT_EQ(db.scalar("SELECT usuario_q FROM alumnos"), "20111222");
}

}  // namespace
