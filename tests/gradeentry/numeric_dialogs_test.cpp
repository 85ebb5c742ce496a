// The secondary numeric dialogs driven offscreen over a real database: stage form E, bimester
// form B and term forms T and C, from a stored grade row to the values shown, the values after
// typing and the columns stored by the save.
#include "gradeentry/numeric_dialogs.h"
#include "app/app.h"
#include "entry_fixture.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grid_hook.h"
#include "platform/sql/query_result.h"
#include "read_sweep.h"
#include "register/grid.h"
#include "register/grid_queries.h"
#include "secondary_rows.h"

#include <QDir>

using namespace gradeentry;
using namespace secondarytest;
using gui::Screen;

namespace {

const QString kCourse = kPlan + kDivision;
const QString kStudent = QStringLiteral("40000010");

// One student of a level-M course with one grade row, the teacher's post, and the setting of
// the school (learning contents) restored after each test.
class NumericDialogs : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        savedCpz = app::CPZ;
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra, "
            "etapa_1, etapa_2, etapa_3) VALUES (10, '0150', '40000010', 'SOSA, ANA', "
            "' 4A M0303M', '0  ', 0, 0, 0, 0);\n"
            "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
            "('20111222', '0150', ' 4A M0303M', '901')"));
    }
    void TearDown() override {
        app::CPZ = savedCpz;
        EntryFixture::TearDown();
    }

    // The grade row, with the columns given as "name=value" SQL.
    void gradeRow(const QString& columns, const QString& values) {
        db.exec(QStringLiteral("INSERT INTO medio (sql_rowid, colegio, codigo, curso, materia, "
                               "c_lectivo, condicion, numolet, areaomodu%1) VALUES (101, '0150', "
                               "'40000010', '%2', 'L901', 2026, 'REG.', ' ', '    '%3)")
                    .arg(columns.isEmpty() ? QString() : ", " + columns, kCourse,
                         values.isEmpty() ? QString() : ", " + values));
    }

    reg::RegisterRowList gridRows(QChar form) {
        auto q = conn->Query("SELECT * FROM medio ORDER BY sql_rowid");
        reg::RegisterRowList rows;
        for (const reg::Record& r : reg::recordsOf(*q))
            addRow(rows, r, buildContext(QString(form), "0150"));
        return rows;
    }

    // Opens the dialog of the form over the row in the period; `drive` works the dialog.
    bool open(QChar form, int period, const QString& templateName,
              std::function<void(Screen&)> drive, const QString& cursado = "0  ",
              std::function<void(EditorSession&)> adjust = {}) {
        rows = gridRows(form);
        EditorSession s = session(u'M', rows, 10, kStudent, QStringLiteral(" 4A M0303M"), form);
        s.student.cursado = cursado;
        s.period = period;
        s.level.firstReadmission = 10;
        if (adjust) adjust(s);
        const std::optional<DialogKind> kind = chooseDialog(u'M', form, " ", "    ");
        EXPECT_TRUE(kind);
        bool opened = false;
        drv.once(templateName, [&](Screen& sc) {
            opened = true;
            drive(sc);
        });
        DialogRun run(*dialogSpec(*kind), s, *conn);
        const bool saved = run.run();
        EXPECT_TRUE(opened) << templateName.toStdString();
        values = run.values();
        return saved;
    }

    QStringList stored(const QString& columns) {
        return row("SELECT " + columns + " FROM medio WHERE sql_rowid=101");
    }

    bool savedCpz = false;
    reg::RegisterRowList rows;
    GradeEntryValues values;  // as the last dialog left them
};

// ---------------------------------------------------------------- form E

TEST_F(NumericDialogs, StageFinalAverageFollowsTheRulesOfItsOpening) {
    db.exec(QStringLiteral(
        "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, hastacu, "
        "incide, tardjusti, tardacumu) VALUES ('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, "
        "0)"));
    struct Case {
        const char* what;
        bool cpz;
        int absences;
        const char* definitive;
        QString opening;  // 312 at opening
        QString after;    // 312 after 103 is typed 8
        QString storedDefinitive;
    } cases[] = {
        // Without learning contents the absences decide: above p_reinc the average is 0 and
        // stays so; otherwise it follows the marks (7.2 raised to 7.5).
        {"readmitted", false, 12, "0", " 0.00", " 0.00", "0.00"},
        {"below the limit", false, 10, "0", " 7.00", " 7.50", "7.50"},
        // With learning contents a definitive on the row opens rounded and stays.
        {"a definitive of 7.5", true, 0, "7.5", " 8", " 8", "8.00"},
        {"no definitive", true, 0, "0", " 7", " 8", "8.00"},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        db.exec("DELETE FROM ausentes");
        if (c.absences)
            db.exec(QStringLiteral("INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, "
                                   "cantidad, justifica, tipofalta) VALUES ('0150', '40000010', "
                                   "'2026-04-01', '01', %1, 0, 1)")
                        .arg(c.absences));
        gradeRow("e1_1, e1_2, e2_1, e2_2", "7, 7, 7, 7");
        app::CPZ = c.cpz;
        QString opening, after;
        // Period 1 without contents (no lock), period 1 with contents (stage 1 open).
        const bool saved = open(
            u'E', 1, "REG_CAL_ETAPAS",
            [&](Screen& s) {
                opening = s.text(312);
                s.type(103, "8");
                s.leave(103);
                after = s.text(312);
                s.press(4001);
            },
            "0  ",
            [&](EditorSession& s) {
                s.row().setNumber(reg::medio::DefinitiveNumber,
                                  *base::Decimal::parse(QString::fromLatin1(c.definitive)));
            });
        EXPECT_TRUE(saved) << c.what << messageTexts().join("\n").toStdString();
        EXPECT_EQ(opening, c.opening) << c.what;
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(stored("e1_3, definitiva"), QStringList({"8.00", c.storedDefinitive})) << c.what;
    }
    finish();
}

// Form E without learning contents: the rules store the stage marks' average, so a final
// summative average typed in period 2 that differs is announced before the save: No keeps the
// dialog open with nothing stored; Yes stores what the rules give. Left as the marks give it,
// it is saved without a question.
TEST_F(NumericDialogs, ATypedStageFinalTheRulesReplaceIsAnnounced) {
    app::CPZ = false;
    struct Case {
        const char* what;
        const char* typed;  // into 312; none: left alone
        bool yes;
        bool saved;
        QStringList messages;
        const char* stored;
    };
    const QString question =
        QStringLiteral("Atención|") +
        typedFinalReplacedQuestion(base::Decimal(7), *base::Decimal::parse(QStringLiteral("9.5")));
    const Case cases[] = {
        {"typed, No", "7", false, false, {question}, "0.00"},
        {"typed, Yes", "7,00", true, true, {question}, "9.50"},
        {"left alone", nullptr, false, true, {}, "9.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM medio");
        gradeRow("e1_1, e1_2, e2_1, e2_2", "9, 10, 9, 10");
        drv.clear();
        if (c.typed) {
            if (c.yes)
                drv.answerYes();
            else
                drv.answerNo();
        }
        const bool saved = open(u'E', 2, "REG_CAL_ETAPAS", [&](Screen& s) {
            EXPECT_EQ(s.text(312), " 9.50");
            if (c.typed) {
                s.type(312, QString::fromLatin1(c.typed));
                s.leave(312);
                EXPECT_EQ(s.text(312), " 7.00");
            }
            s.press(4001);
            if (s.isOpen()) s.press(4002);
        });
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_EQ(stored("IFNULL(definitiva, 0)"), QStringList({c.stored}));
    }
    finish();
}

// A student past the readmission limit, and the read of the absence types or of the absences
// refused: the dialog does not open. Opened, it would show the marks' average where the rule
// gives 0, and a save would store it.
TEST_F(NumericDialogs, ARefusedReadOfTheAbsencesOpensNoStageDialog) {
    db.exec(QStringLiteral(
        "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, hastacu, "
        "incide, tardjusti, tardacumu) VALUES ('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, "
        "0);\n"
        "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, justifica, "
        "tipofalta) VALUES ('0150', '40000010', '2026-04-01', '01', 12, 0, 1)"));
    gradeRow("e1_1, e1_2, e2_1, e2_2", "7, 7, 7, 7");
    app::CPZ = false;
    const QStringList before = stored("definitiva, usuario_q");
    for (const int refused : {1, 2}) {  // the school's absence types, the student's absences
        SCOPED_TRACE(refused);
        drv.clear();
        rows = gridRows(u'E');
        EditorSession s = session(u'M', rows, 10, kStudent, QStringLiteral(" 4A M0303M"), u'E');
        s.level.firstReadmission = 10;
        bool opened = false;
        drv.once("REG_CAL_ETAPAS", [&](Screen& sc) {
            opened = true;
            sc.press(4001);
        });
        conn->failStatement(refused);
        DialogRun run(*dialogSpec(DialogKind::Etapas), s, *conn);
        EXPECT_FALSE(run.run());
        conn->failStatements({});
        EXPECT_FALSE(opened);
        ASSERT_EQ(drv.messages().size(), 1) << drv.events().join("\n").toStdString();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
        EXPECT_EQ(stored("definitiva, usuario_q"), before);
    }
    drv.clear();
    finish();
}

TEST_F(NumericDialogs, StageLocksByPeriodWithLearningContents) {
    gradeRow("e1_1, e2_1", "7, 8");
    struct Case {
        bool cpz;
        int period;
        bool stage1, stage2, average, date;
    } cases[] = {
        {true, 1, true, false, false, false}, {true, 2, false, true, true, false},
        {true, 3, false, true, false, false}, {false, 1, true, true, false, true},
        {false, 2, true, true, true, true},
    };
    for (const Case& c : cases) {
        app::CPZ = c.cpz;
        open(u'E', c.period, "REG_CAL_ETAPAS", [&](Screen& s) {
            const std::string at = std::to_string(c.cpz) + " period " + std::to_string(c.period);
            for (int id : {101, 106, 108, 110, 111}) EXPECT_EQ(s.enabled(id), c.stage1) << at << id;
            for (int id : {201, 206, 208, 210, 211}) EXPECT_EQ(s.enabled(id), c.stage2) << at << id;
            EXPECT_EQ(s.enabled(312), c.average) << at;
            EXPECT_EQ(s.enabled(311), c.date) << at;
            EXPECT_EQ(s.text(107), "Calificación 6");
            EXPECT_EQ(s.text(101), " 7");
            EXPECT_EQ(s.text(201), " 8");
            s.press(4002);
        });
    }
    finish();
}

// The stage form's approval date picker refuses a typed date it cannot read where it was
// typed, naming "Fecha Aprobación", once for the typing and once for the save it stops; the
// stored date stays, and "Salir" closes.
TEST_F(NumericDialogs, StageApprovalDateRefusesAnUnreadableDate) {
    gradeRow("e1_1, e2_1, fechaexa", "7, 8, '2026-11-20'");
    app::CPZ = false;
    int focused = 0;
    bool openAfterSave = false, openAfterExit = true;
    const bool saved = open(u'E', 1, "REG_CAL_ETAPAS", [&](Screen& s) {
        s.type(311, "31042026");
        focused = s.focusedId();
        s.press(4001);
        openAfterSave = s.isOpen();
        s.press(4002);
        openAfterExit = s.isOpen();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(focused, 311);
    EXPECT_TRUE(openAfterSave);
    EXPECT_FALSE(openAfterExit);
    const QString refused = QStringLiteral(
        "Atención|La fecha de \"Fecha Aprobación\" no es una fecha válida: corríjala, o bórrela "
        "para dejar el campo sin fecha.");
    EXPECT_EQ(messageTexts(), QStringList({refused, refused}));
    EXPECT_EQ(stored("fechaexa"), QStringList({"2026-11-20"}));
    finish();
}

// With learning contents the live average keeps its halves (shown rounded by the picture)
// until the field gets the focus, which rounds it.
TEST_F(NumericDialogs, StageFinalAverageRoundedWhenItGetsTheFocus) {
    gradeRow("e1_1, e1_2, e2_1, e2_2", "7, 7, 7, 7");
    app::CPZ = true;
    const auto zeroDefinitive = [](EditorSession& s) {
        s.row().setNumber(reg::medio::DefinitiveNumber, base::Decimal());
    };
    for (bool focus : {false, true}) {
        QString shown;
        open(
            u'E', 2, "REG_CAL_ETAPAS",
            [&](Screen& s) {
                s.type(203, "8");  // stage 2 is open in period 2: 7.2 raised to 7.5
                s.leave(203);
                if (focus) s.type(312, "");
                shown = s.text(312);
                s.press(4002);
            },
            "0  ", zeroDefinitive);
        EXPECT_EQ(shown, " 8") << focus;
        EXPECT_EQ(values.at(25).number,
                  focus ? base::Decimal(8) : *base::Decimal::parse(QStringLiteral("7.5")))
            << focus;
    }
    finish();
}

// ---------------------------------------------------------------- form B

TEST_F(NumericDialogs, BimesterMarksInTenthsAndPackedSubMarks) {
    gradeRow("e1_1, e1_2, e1_3, e1_4, rasgos_1, rasgos_2", "45, 38, 0, 0, '4.0 3.5     4.5 ', '2'");
    QStringList opening, after;
    const bool saved = open(u'B', 1, "REG_CAL_MEDIO_NUMEROS_3", [&](Screen& s) {
        for (int id : {121, 122, 123, 124, 125, 101, 102, 103, 104, 201, 420})
            opening << s.text(id);
        s.type(123, "4.0");
        s.type(124, "3,5");
        s.leave(124);
        s.type(202, "2.5");
        s.leave(202);
        for (int id : {123, 124, 125, 202}) after << s.text(id);
        s.press(4001);
    });
    ASSERT_TRUE(saved) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(opening, QStringList({"4.5", "3.8", "0.0", "0.0", "0.00", "4.0", "3.5", "0.0", "4.5",
                                    "2.0", "0.0"}));
    EXPECT_EQ(after, QStringList({"4.0", "3.5", "3.95", "2.5"}));
    // Each sub-mark in four characters (the text column keeps no trailing blank).
    const QString zeros = QStringLiteral("0.0 ").repeated(16).chopped(1);
    EXPECT_EQ(
        stored("e1_1, e1_2, e1_3, e1_4, rasgos_1, rasgos_2, rasgos_3"),
        QStringList({"45.00", "38.00", "40.00", "35.00", "4.0 3.5 0.0 4.5 " + zeros,
                     "2.0 2.5 0.0 0.0 " + zeros, QStringLiteral("0.0 ").repeated(20).chopped(1)}));
    finish();
}

// A partial mark typed with a decimal too many ("7.25" on the one-decimal scale) is refused
// where it is typed, with the reason: the field keeps the focus and what it held, and the last
// key neither starts a new mark nor goes on into the next field (before, the field passed the
// focus on full, came back selected, and the "5" stored 5.0). A mark as the scale writes it, with
// a comma or a point, is stored as typed.
TEST_F(NumericDialogs, APartialMarkWithADecimalTooManyIsRefusedInItsField) {
    gradeRow("rasgos_1", "''");
    QString shown, next;
    int focused = 0;
    const bool saved = open(u'B', 1, "REG_CAL_MEDIO_NUMEROS_3", [&](Screen& s) {
        s.type(104, "7.25");  // "Calificación 4"
        shown = s.text(104);
        next = s.text(105);
        focused = s.focusedId();
        s.key(Qt::Key_A, Qt::ControlModifier);
        s.typeKeys("4,5");
        s.type(105, "3.5");
        s.press(4001);
    });
    ASSERT_TRUE(saved) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(shown, "7.2");
    EXPECT_EQ(next, "0.0");
    EXPECT_EQ(focused, 104);
    EXPECT_EQ(messageTexts(),
              QStringList({"Atención|El campo \"Calificación 4\" admite un solo decimal."}));
    const QString zeros = QStringLiteral("0.0 ").repeated(15).chopped(1);
    EXPECT_EQ(stored("rasgos_1"), QStringList({"0.0 0.0 0.0 4.5 3.5 " + zeros}));
    finish();
}

// ---------------------------------------------------------------- forms T and C

TEST_F(NumericDialogs, TermFormOpensTheCurrentTermOnly) {
    gradeRow("e1_1, e2_1, e3_1, eo_c, eo_c2", "7, 8, 5, 9, 6");
    struct Case {
        int period;
        QString cursado;
        bool term1, term2, term3, otherSchoolShown;
    } cases[] = {
        {2, "02 ", false, true, false, true},
        {2, "0  ", false, true, false, false},
        {1, "03 ", true, false, false, true},
        {3, "0  ", false, false, true, false},
    };
    for (const Case& c : cases) {
        open(
            u'T', c.period, "REG_CAL_MEDIO_NUMEROS",
            [&](Screen& s) {
                const std::string at =
                    "period " + std::to_string(c.period) + " '" + c.cursado.toStdString() + "'";
                for (int id : {101, 108, 109, 110}) EXPECT_EQ(s.enabled(id), c.term1) << at << id;
                for (int id : {201, 208, 209, 210}) EXPECT_EQ(s.enabled(id), c.term2) << at << id;
                for (int id : {301, 308, 309, 310}) EXPECT_EQ(s.enabled(id), c.term3) << at << id;
                for (int id : {111, 112, 211, 212})
                    EXPECT_EQ(s.visible(id), c.otherSchoolShown) << at << id;
                if (c.otherSchoolShown) {
                    EXPECT_FALSE(s.enabled(112)) << at;
                    EXPECT_FALSE(s.enabled(212)) << at;
                }
                EXPECT_FALSE(s.enabled(311)) << at;
                s.press(4002);
            },
            c.cursado);
    }
    finish();
}

TEST_F(NumericDialogs, TermThreeOpensTheApprovalDateWhenItPasses) {
    gradeRow("e1_1, e2_1, e3_1", "7, 8, 0");
    QStringList shown;
    bool dateAfterFail = true, dateAfterPass = false;
    const bool saved = open(u'T', 3, "REG_CAL_MEDIO_NUMEROS", [&](Screen& s) {
        shown << s.text(113) << s.text(213) << s.text(312);
        s.type(301, "5");
        s.leave(301);
        dateAfterFail = s.enabled(311);
        s.type(302, "9");
        s.leave(302);
        dateAfterPass = s.enabled(311);
        shown << s.text(312);
        // A date past the level's last day is refused: the field keeps its date.
        const QString date = s.text(311);
        s.setDate(311, QDate(2027, 2, 1));
        shown << (s.text(311) == date ? "kept" : s.text(311));
        s.press(4001);
    });
    ASSERT_TRUE(saved) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(shown, QStringList({" 7.00", " 8.00", " 0.00", " 7.00", "kept"}));
    EXPECT_EQ(drv.beeps(), 1);
    EXPECT_FALSE(dateAfterFail);
    EXPECT_TRUE(dateAfterPass);
    EXPECT_EQ(stored("e3_1, e3_2"), QStringList({"5.00", "9.00"}));
    finish();
}

// The four-month and three-term dialogs' opening with each of its reads refused in turn (the
// school's inspection, which decides the fields created editable): the error box alone, and
// no dialog to save from.
TEST_F(NumericDialogs, ARefusedReadOfTheOpeningOpensNothing) {
    gradeRow("e1_1, e1_2, eo_c, e2_1", "6, 7, 8, 0");
    db.exec(
        "INSERT INTO carreras (colegio, nivel, inspeccion) VALUES "
        "('0150', 'M', 'DIRECCIÓN DE EDUCACIÓN TÉCNICA')");
    struct Case {
        QChar form;
        const char* templateName;
    };
    for (const Case& c :
         {Case{u'C', "REG_CAL_MEDIO_NUMEROS_2"}, Case{u'T', "REG_CAL_MEDIO_NUMEROS"}}) {
        SCOPED_TRACE(c.templateName);
        bool tryWrite = false;
        testsupport::ReadSweeper* sweeper = nullptr;
        drv.on(c.templateName, [&](Screen& s) {
            if (tryWrite) {
                sweeper->writing();
                s.type(201, "8");
                s.press(4001);
            }
            if (s.isOpen()) s.press(4002);
        });
        testsupport::ReadSweeper sweep(db, *conn, drv, {"medio", "alumnos"}, [&](bool write) {
            tryWrite = write;
            rows = gridRows(c.form);
            EditorSession s =
                session(u'M', rows, 10, kStudent, QStringLiteral(" 4A M0303M"), c.form);
            s.period = 2;
            s.level.firstReadmission = 10;
            sweeper->from();
            DialogRun run(*dialogSpec(*chooseDialog(u'M', c.form, " ", "    ")), s, *conn);
            run.run();
        });
        sweeper = &sweep;
        const testsupport::ReadSweep r = sweep.run();
        EXPECT_GT(r.points, 0);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QStringLiteral("grade entry opening"));
    }
}

TEST_F(NumericDialogs, FourMonthTermsInTechnicalAndOtherSchools) {
    gradeRow("e1_1, e1_2, eo_c, e2_1", "6, 7, 8, 0");
    struct Case {
        const char* what;
        const char* inspection;  // nullptr: no career row
        int period;
        bool term1, term2;  // created editable
    } cases[] = {
        {"technical, period 2", "DIRECCIÓN DE EDUCACIÓN TÉCNICA", 2, false, true},
        {"technical, period 1", "DIRECCIÓN DE EDUCACIÓN TÉCNICA", 1, true, false},
        {"not technical, period 2", "DIRECCIÓN DE EDUCACIÓN SECUNDARIA", 2, true, true},
        {"no career, period 3", nullptr, 3, true, true},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM carreras");
        if (c.inspection)
            db.exec(QStringLiteral("INSERT INTO carreras (colegio, nivel, inspeccion) VALUES "
                                   "('0150', 'M', '%1')")
                        .arg(QString::fromUtf8(c.inspection)));
        QStringList shown;
        bool dateAtOpening = true, dateAfter = false;
        open(
            u'C', c.period, "REG_CAL_MEDIO_NUMEROS_2",
            [&](Screen& s) {
                // The transferred student's average from the previous school counts: (8+6+7)/3.
                shown << s.text(113) << s.text(101);
                EXPECT_TRUE(s.visible(112)) << c.what;
                EXPECT_FALSE(s.visible(110)) << c.what;
                EXPECT_FALSE(s.visible(210)) << c.what;
                EXPECT_EQ(s.enabled(109), c.term1) << c.what;
                EXPECT_EQ(s.enabled(209), c.term2) << c.what;
                dateAtOpening = s.enabled(311);
                s.type(101, "9");
                s.leave(101);
                shown << s.text(101) << s.text(113);
                s.type(201, "8");
                s.leave(201);
                dateAfter = s.enabled(311);
                shown << s.text(201) << s.text(213);
                s.press(4002);
            },
            "02 ");
        EXPECT_EQ(shown,
                  QStringList({" 7.00", " 6", c.term1 ? " 9" : " 6", c.term1 ? " 8.00" : " 7.00",
                               c.term2 ? " 8" : " 0", c.term2 ? " 8.00" : " 0.00"}))
            << c.what;
        EXPECT_FALSE(dateAtOpening) << c.what;
        EXPECT_EQ(dateAfter, c.term2) << c.what;
    }
    finish();
}

TEST_F(NumericDialogs, TermSaveWritesTheMarksAndTheConduct) {
    gradeRow("e1_1, conduc_1, rasgos_1", "7, 'MB', 'Participa.'");
    const bool saved = open(u'C', 1, "REG_CAL_MEDIO_NUMEROS_2", [&](Screen& s) {
        EXPECT_EQ(s.text(108), "MB");
        s.type(102, "9");
        s.leave(102);
        EXPECT_EQ(s.text(113), " 8.00");
        s.choose(109, 9);  // "No optó por esta Asignatura"
        s.press(4001);
    });
    ASSERT_TRUE(saved) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("e1_1, e1_2, conduc_1, conduc_2, conduc_3"),
              QStringList({"7.00", "9.00", "NO", "NO", "NO"}));
    finish();
}

// Forms T and C apply the "NO" rule when the term-1 special grade is left, not while it is
// being chosen; a later choice returns the later terms to what they loaded.
TEST_F(NumericDialogs, TermNoOptionFollowsWhenTheSpecialGradeIsLeft) {
    gradeRow("conduc_2", "'EQ'");
    const struct {
        QChar form;
        const char* dialog;
    } cases[] = {{u'T', "REG_CAL_MEDIO_NUMEROS"}, {u'C', "REG_CAL_MEDIO_NUMEROS_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        QStringList shown;
        open(c.form, 1, c.dialog, [&](Screen& s) {
            s.choose(109, 9);  // "No optó por esta Asignatura"
            shown << s.text(209);
            s.leave(109);
            shown << s.text(209);
            s.choose(109, 1);
            s.leave(109);
            shown << s.text(209);
            s.press(4002);
        });
        EXPECT_EQ(shown,
                  QStringList({"Equivalencia Resolución Nº 3434/01", "No optó por esta Asignatura",
                               "Equivalencia Resolución Nº 3434/01"}));
    }
    finish();
}

// ---------------------------------------------------------------- the demo

// The demo's four courses: each dialog opens from the grade grid and saves.
class NumericDemo : public DemoGridFixture {
  protected:
    void SetUp() override {
        DemoGridFixture::SetUp();
        // The demo keeps the second period around the server's date; this database's own
        // date is not the program's pinned one, so the test puts the dates around that.
        db.exec(
            QStringLiteral("UPDATE niveles SET cierre_fin_1='2026-04-13', "
                           "cierre_fin_2='2026-07-12', cierre_fin_3='2026-09-10' "
                           "WHERE codigo='M'"));
    }
    void TearDown() override {
        app::CODI_COLEGIO = QStringLiteral("0150");
        DemoGridFixture::TearDown();
    }
};

TEST_F(NumericDemo, EachDialogOpensFromTheGridAndSaves) {
    struct Case {
        const char* school;
        const char* course;
        const char* subject;
        const char* dialog;
        int field;
        const char* typed;
        int save;
        const char* check;
    } cases[] = {
        {"0150", " 2B T0101M  ", "L902", "REG_CAL_ETAPAS", 206, "10", 4001,
         "SELECT COUNT(*) FROM medio WHERE e2_6=10 AND usuario_q='20111222'"},
        {"0150", " 4A M0101M  ", "L901", "REG_CAL_MEDIO_NUMEROS_3", 123, "4.2", 4001,
         "SELECT COUNT(*) FROM medio WHERE e1_3=42 AND usuario_q='20111222'"},
        {"0150", " 3A M0101M  ", "L901", "REG_CAL_MEDIO_NUMEROS", 204, "9", 4001,
         "SELECT COUNT(*) FROM medio WHERE e2_4=9 AND usuario_q='20111222' AND colegio='0150'"},
        {"0087", " 1A M0201M  ", "L901", "REG_CAL_MEDIO_NUMEROS_2", 204, "9", 4001,
         "SELECT COUNT(*) FROM medio WHERE e2_4=9 AND usuario_q='20111222' AND colegio='0087'"},
    };
    for (const Case& c : cases) {
        app::CODI_COLEGIO = QString::fromLatin1(c.school);
        bool opened = false;
        drv.once("BROWMATE", [&](Screen& s) {
            gui::BrowseProbe b = s.browse(999);
            EXPECT_GE(b.rows(), 1) << c.dialog;
            b.select(0);
            b.enter();
            s.press(120);
        });
        drv.once(QString::fromLatin1(c.dialog), [&](Screen& s) {
            opened = true;
            s.type(c.field, QString::fromLatin1(c.typed));
            s.leave(c.field);
            s.press(c.save);
        });
        reg::GridRequest r;
        r.school = QString::fromLatin1(c.school);
        r.level = u'M';
        r.courseKey = QString::fromLatin1(c.course);
        r.subjectKey = QString::fromLatin1(c.subject);
        r.grouping = reg::Grouping::BySubject;
        reg::EDITORS(r);
        EXPECT_TRUE(opened) << c.dialog;
        EXPECT_EQ(db.scalar(QString::fromLatin1(c.check)), "1")
            << c.dialog << messageTexts().join("\n").toStdString();
        drv.clear();
    }
    finish();
}

}  // namespace
