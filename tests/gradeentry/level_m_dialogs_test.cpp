// The level-M dialogs of forms R and D and of module, letter, cycled-letter, adult and
// annual-module rows, driven offscreen over a grade row of the server: what each loads, what
// typing does to it, and what the save stores.
#include "gradeentry/level_m_dialogs.h"
#include "entry_fixture.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grid_hook.h"
#include "platform/sql/query_result.h"
#include "register/grid.h"
#include "register/grid_load.h"
#include "register/grid_queries.h"
#include "secondary_rows.h"

#include <functional>

using namespace gradeentry;
using namespace secondarytest;
using gui::Screen;

namespace {

const QString kCourseM = QStringLiteral(" 4A M0303M");

class LevelMDialogs : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra, "
            "etapa_1, etapa_2, etapa_3) VALUES (10, '0150', '40000010', 'SOSA, ANA', "
            "' 4A M0303M', '0  ', 0, 0, 0, 0);\n"
            "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
            "('20111222', '0150', ' 4A M0303M', '901'), ('20111222', '0150', ' 2D N0103M', "
            "'901')"));
    }

    // Ana's row of subject 901 with the given columns, as the grid builds it under `form`.
    reg::RegisterRowList rowOf(QChar form, const QString& numolet, const QString& areaomodu,
                               const QString& columns, const QString& values) {
        db.exec(QStringLiteral("INSERT INTO medio (sql_rowid, colegio, codigo, curso, materia, "
                               "c_lectivo, condicion, numolet, areaomodu%1) VALUES (101, '0150', "
                               "'40000010', '%2', 'L901', 2026, 'REG.', '%3', '%4'%5)")
                    .arg(columns.isEmpty() ? QString() : ", " + columns, kPlan + kDivision, numolet,
                         areaomodu, values.isEmpty() ? QString() : ", " + values));
        auto q = conn->Query("SELECT * FROM medio WHERE sql_rowid=101");
        reg::RegisterRowList rows;
        for (const reg::Record& r : reg::recordsOf(*q))
            addRow(rows, r, buildContext(QString(form), "0150"), kPlan);
        return rows;
    }

    EditorSession sessionOf(reg::RegisterRowList& rows, QChar form, int period = 1,
                            const QString& course = kCourseM) {
        EditorSession s = session(u'M', rows, 10, QStringLiteral("40000010"), course, form);
        s.period = period;
        return s;
    }

    bool run(DialogKind kind, EditorSession& s) {
        DialogRun r(*dialogSpec(kind), s, *conn);
        return r.run();
    }

    QStringList stored(const QString& columns) {
        return row("SELECT " + columns + " FROM medio WHERE sql_rowid=101");
    }

    static bool emptyDate(const QString& shown) {
        return QString(shown).remove(u'-').trimmed().isEmpty();
    }
};

// Form R: each mark opens its first recovery while it fails, each first recovery its second;
// a passing mark clears and closes them; the final and its date follow every field left.
TEST_F(LevelMDialogs, FormRRecoveryChainsAndTheFinal) {
    reg::RegisterRowList rows = rowOf(u'R', "N", "    ", "", "");
    EditorSession s = sessionOf(rows, u'R');
    drv.once("REG_CAL_188", [&](Screen& sc) {
        EXPECT_EQ(sc.text(100), "Asignatura: " + rows[0].text(reg::medio::SubjectName).trimmed());
        for (int id : {201, 301, 208, 308, 402, 404}) EXPECT_FALSE(sc.enabled(id)) << id;
        sc.type(101, "4");
        sc.leave(101);
        EXPECT_TRUE(sc.enabled(201));
        EXPECT_FALSE(sc.enabled(301));
        sc.type(201, "5");
        sc.leave(201);
        EXPECT_TRUE(sc.enabled(301)) << "a failing first recovery opens the second";
        sc.type(101, "7");
        sc.leave(101);
        EXPECT_FALSE(sc.enabled(201));
        EXPECT_FALSE(sc.enabled(301));
        EXPECT_TRUE(sc.text(201).trimmed().isEmpty()) << "a passing mark clears its recoveries";

        sc.type(101, "4");
        sc.leave(101);
        sc.type(201, "5");
        sc.leave(201);
        sc.type(301, "6");
        sc.leave(301);
        sc.type(102, "8");
        sc.leave(102);
        EXPECT_EQ(sc.text(405), " 7.00") << "6 and 8, the first passing value of each";
        EXPECT_EQ(sc.text(111), "18-12-2026");
        sc.type(405, "9");
        sc.leave(405);
        EXPECT_EQ(sc.text(405), " 9.00") << "the typed average shows as the number it is";
        sc.type(102, "8");
        sc.leave(102);
        EXPECT_EQ(sc.text(405), " 7.00") << "a typed final is worked out again";
        sc.type(301, "5");
        sc.leave(301);
        EXPECT_EQ(sc.text(405), " 0.00") << "evaluation 1 never passes";
        EXPECT_TRUE(emptyDate(sc.text(111)));
        sc.type(301, "6");
        sc.leave(301);
        sc.type(401, "3");
        sc.leave(401);
        EXPECT_TRUE(sc.enabled(402)) << "an integrating day has one recovery";
        sc.type(402, "9");
        sc.leave(402);
        EXPECT_EQ(sc.text(405), " 8.00") << "6, 8 and 9: 7.66 raised to the next half point";
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Res188, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("e1_1, e1_2, e1_3, e1_4, e_7, e_8, definitiva, fechaexa, usuario_q"),
              QStringList({"4.00", "5.00", "6.00", "8.00", "3.00", "9.00", "8.00", "2026-12-18",
                           kTeacher}));
    finish();
}

// A letter row given a final: the table keeps its own approval date, as letter rows write
// none, and the grid's row shows that date.
TEST_F(LevelMDialogs, ALetterRowWithAFinalShowsTheStoredDate) {
    reg::RegisterRowList rows = rowOf(u'T', "L", "    ", "pf, fechaexa", "'M ', '2026-11-20'");
    EditorSession s = sessionOf(rows, u'T', 3);
    drv.once("REG_CAL_MEDIO_LETRAS", [&](Screen& sc) {
        sc.choose(305, 4);  // "B "
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Letras, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(rows[0].text(reg::medio::ExamDate), "20-11-2026");
    EXPECT_EQ(stored("TRIM(pf), fechaexa"), QStringList({"B", "2026-11-20"}));
    finish();
}

// The exit of forms R and D leaves without the check of the field being edited.
TEST_F(LevelMDialogs, FormsRAndDExitWithoutTheFieldsCheck) {
    reg::RegisterRowList rows = rowOf(u'R', "N", "    ", "", "");
    for (QChar form : {u'R', u'D'}) {
        EditorSession s = sessionOf(rows, form);
        const QString name = form == u'R' ? "REG_CAL_188" : "REG_CAL_188_ADULTOS";
        drv.once(name, [&](Screen& sc) {
            if (form == u'R') sc.type(101, "11");
            if (form == u'D') sc.type(302, "01012020");
            sc.press(4002);
            EXPECT_FALSE(sc.isOpen()) << name.toStdString();
        });
        EXPECT_FALSE(run(form == u'R' ? DialogKind::Res188 : DialogKind::Res188Adultos, s));
    }
    EXPECT_EQ(stored("e1_1, usuario_q"), QStringList({"", ""})) << "nothing saved";
    finish();
}

// Form D: "SN" opens the E.A.P. list, a passing mark closes it and resets it to "--".
TEST_F(LevelMDialogs, FormDRecoveryFollowsTheMark) {
    reg::RegisterRowList rows = rowOf(u'D', "N", "    ", "e1_1, e1_2, e2_1", "99, 7, 4");
    EditorSession s = sessionOf(rows, u'D');
    drv.once("REG_CAL_188_ADULTOS", [&](Screen& sc) {
        EXPECT_EQ(sc.text(101), "SN");
        EXPECT_TRUE(sc.enabled(106)) << "SN";
        EXPECT_FALSE(sc.enabled(107)) << " 7 passes";
        EXPECT_TRUE(sc.enabled(206)) << " 4 fails";
        EXPECT_FALSE(sc.enabled(108)) << "no mark";
        sc.choose(106, 4);  // " 8"
        sc.choose(101, 5);  // " 7"
        EXPECT_FALSE(sc.enabled(106));
        EXPECT_EQ(sc.text(106), "--");
        sc.choose(102, 12);  // "SN"
        EXPECT_TRUE(sc.enabled(107));
        sc.choose(206, 3);  // " 9"
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Res188Adultos, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("e1_1, e_1, e1_2, e2_1, e_6"),
              QStringList({"7.00", "0.00", "99.00", "4.00", "9.00"}));
    finish();
}

// Module rows: the plain average as the dialog opens, raised to the next half point once a
// mark is typed; the approval date open while the average passes.
TEST_F(LevelMDialogs, ModuleAverageAsItOpensAndAfterAChange) {
    struct Case {
        const char* values;
        int typed;
        const char* key;
        const char* opens;
        const char* after;
    };
    const Case cases[] = {
        {"7, 8, 0", 102, "9", " 7.50", " 8.00"},
        {"7, 8, 8", 101, "7", " 7.66", " 8.00"},
        {"0, 0, 0", 101, "4", " 0.00", " 4.00"},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        reg::RegisterRowList rows =
            rowOf(u'T', "N", "M906", "e1_1, e1_2, e1_3", QString::fromLatin1(c.values));
        EditorSession s = sessionOf(rows, u'T');
        drv.once("REG_CAL_MEDIO_MODULOS", [&](Screen& sc) {
            EXPECT_EQ(sc.text(99), "Calificaciones parciales del Módulo");
            EXPECT_EQ(sc.text(112), c.opens) << c.values;
            EXPECT_EQ(sc.enabled(111), QString(c.opens) != " 0.00") << c.values;
            sc.type(c.typed, c.key);
            EXPECT_EQ(sc.text(112), c.after) << c.values;
            EXPECT_EQ(sc.enabled(111), base::val(QString::fromLatin1(c.after)) >= base::Decimal(6))
                << c.values;
            sc.leave(c.typed);
            sc.press(4001);
        });
        ASSERT_TRUE(run(DialogKind::Modulos, s)) << messageTexts().join("\n").toStdString();
        EXPECT_EQ(stored("notamodu"), QStringList({QString(c.after).trimmed()})) << c.values;
    }
    finish();
}

// A final the dialog's marks do not give (a module's stored mark without partial marks, an
// annual-module row's stored definitive without a final average): the dialog opens on it, and a
// save that leaves it alone keeps it.
TEST_F(LevelMDialogs, AStoredFinalTheMarksDoNotGiveIsShownAndKept) {
    struct Case {
        const char* what;
        QChar form;
        const char* numolet;
        const char* tag;
        const char* columns;
        const char* values;
        const char* course;
        const char* dialog;
        DialogKind kind;
        int field;
        const char* opens;
        std::function<void(Screen&)> edit;
        const char* read;
        QStringList stored;
    };
    const Case cases[] = {
        {"module",
         u'T',
         "N",
         "M906",
         "notamodu, definitiva",
         "8, 8",
         " 4A M0303M",
         "REG_CAL_MEDIO_MODULOS",
         DialogKind::Modulos,
         112,
         " 8.00",
         [](Screen& sc) {
             sc.type(114, "Trabaja en equipo.");  // a remark, nothing else
             sc.press(4001);
         },
         "notamodu, definitiva, rasgos_1",
         {"8.00", "8.00", "Trabaja en equipo."}},
        {"annual modules",
         u'U',
         "U",
         "    ",
         "rasgos_1pe, rasgos_2pe, definitiva",
         "' 8.00 7.00 6.00', '10-07-202604-09-202627-11-2026', 7",
         " 2D N0103M",
         "REG_CAL_MEDIO_ADULTOS_1",
         DialogKind::Adultos1,
         113,
         " 7.00",
         [](Screen& sc) { sc.press(4001); },
         "definitiva",
         {"7.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM medio");
        reg::RegisterRowList rows =
            rowOf(c.form, QString::fromLatin1(c.numolet), QString::fromLatin1(c.tag),
                  QString::fromLatin1(c.columns), QString::fromLatin1(c.values));
        EditorSession s = sessionOf(rows, c.form, 1, QString::fromLatin1(c.course));
        drv.once(QString::fromLatin1(c.dialog), [&](Screen& sc) {
            EXPECT_EQ(sc.text(c.field), c.opens);
            c.edit(sc);
        });
        ASSERT_TRUE(run(c.kind, s)) << messageTexts().join("\n").toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(c.read)), c.stored);
    }
    finish();
}

// Form T, by student: a module that comes to fail leaves its parent subject without a
// definitive; the parent's stored definitive and approval date are written with it, as the grid
// shows them.
TEST_F(LevelMDialogs, AFailedModuleRewritesItsParentsFinal) {
    const QString curso = kPlan + kDivision;
    db.exec(
        QStringLiteral("INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES ('20111222', "
                       "'0150', ' 4A M0303M', '911');\n"
                       "INSERT INTO medio (sql_rowid, colegio, codigo, curso, materia, c_lectivo, "
                       "condicion, numolet, areaomodu, notamodu, definitiva, fechaexa) VALUES "
                       "(101, '0150', '40000010', '%1', 'L911', 2026, 'REG.', 'N', 'M906', 8, 8, "
                       "'2026-11-20'),"
                       "(102, '0150', '40000010', '%1', 'L912', 2026, 'REG.', 'N', 'M906', 7, 7, "
                       "'2026-11-20'),"
                       "(103, '0150', '40000010', '%1', 'L906', 2026, 'REG.', 'N', '    ', 0, 7.5, "
                       "'2026-11-20')")
            .arg(curso));
    auto q = conn->Query("SELECT * FROM medio WHERE codigo = '40000010' ORDER BY sql_rowid");
    const QList<reg::Record> records = reg::recordsOf(*q);
    const grading::AreaModuleTable table = reg::areaModuleTableOf(records);
    reg::RegisterRowList rows;
    for (const reg::Record& r : records)
        reg::ARMAMATRIXW(r, rows, r.text("materia"), r.text("materia"), reg::Record(),
                         buildContext("T", "0150"), table, kPlan, kDivision, QString());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].text(reg::medio::Definitive), " 7.50") << "the modules' average";
    EditorSession s = sessionOf(rows, u'T');
    s.grouping = 2;
    drv.once("REG_CAL_MEDIO_MODULOS", [&](Screen& sc) {
        sc.type(101, "4");
        sc.leave(101);
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Modulos, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(rows[2].text(reg::medio::Definitive), "--.--");
    EXPECT_EQ(row("SELECT notamodu, IFNULL(definitiva, 0), IFNULL(fechaexa, '') FROM medio "
                  "WHERE sql_rowid = 101"),
              QStringList({"4.00", "0.00", ""}));
    EXPECT_EQ(row("SELECT IFNULL(definitiva, 0), IFNULL(fechaexa, '') FROM medio WHERE "
                  "sql_rowid = 103"),
              QStringList({"0.00", ""}))
        << "the parent as the grid shows it";
    finish();
}

// Letter rows: the periods lock the other terms; the final letter opens the approval date; the
// stored "M " opens on "M ", not on "MB".
TEST_F(LevelMDialogs, LetterLocksByPeriodAndTheFinalLetter) {
    struct Case {
        int period;
        QList<int> open, closed;
    };
    const Case cases[] = {
        {1, {101, 104, 105, 106, 107}, {201, 205, 207, 301, 305, 306, 308}},
        {2, {201, 204, 205, 206, 207}, {101, 105, 107, 301, 305, 306, 308}},
        {3, {301, 304, 305, 306, 307, 308}, {101, 105, 107, 201, 205, 207}},
        {4, {301, 305, 306}, {101, 201}},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        reg::RegisterRowList rows =
            rowOf(u'T', "L", "    ", "l1_1, pl_1, pf, conduc_1", "'MB', 'B ', 'M ', 'SC'");
        EditorSession s = sessionOf(rows, u'T', c.period);
        drv.once("REG_CAL_MEDIO_LETRAS", [&](Screen& sc) {
            for (int id : c.open) EXPECT_TRUE(sc.enabled(id)) << c.period << " " << id;
            for (int id : c.closed) EXPECT_FALSE(sc.enabled(id)) << c.period << " " << id;
            EXPECT_FALSE(sc.enabled(309));
            EXPECT_EQ(sc.text(305), "M ");
            EXPECT_EQ(sc.text(101), "MB");
            EXPECT_EQ(sc.text(106), "No se calificó (se considera Aprobada)");
            EXPECT_EQ(sc.text(105), "--");
            if (c.period != 3) {
                sc.press(4002);
                return;
            }
            sc.choose(305, 4);  // "B "
            EXPECT_TRUE(sc.enabled(309));
            sc.choose(305, 1);
            EXPECT_FALSE(sc.enabled(309));
            sc.choose(305, 4);
            sc.choose(301, 3);  // "MB"
            sc.press(4001);
        });
        const bool saved = run(DialogKind::Letras, s);
        EXPECT_EQ(saved, c.period == 3) << messageTexts().join("\n").toStdString();
        if (saved)
            EXPECT_EQ(stored("l1_1, pl_1, l3_1, TRIM(pf), conduc_1"),
                      QStringList({"MB", "B", "MB", "B", "SC"}));
    }
    finish();
}

// The "NO" rule of the letter dialog: the later terms follow the first term's special grade.
TEST_F(LevelMDialogs, LetterNoOptionGoesToTheLaterTerms) {
    reg::RegisterRowList rows = rowOf(u'T', "L", "    ", "conduc_2", "'EQ'");
    EditorSession s = sessionOf(rows, u'T');
    drv.once("REG_CAL_MEDIO_LETRAS", [&](Screen& sc) {
        sc.choose(106, 9);
        EXPECT_EQ(sc.text(206), "No optó por esta Asignatura");
        EXPECT_EQ(sc.text(307), "No optó por esta Asignatura");
        EXPECT_FALSE(sc.enabled(105));
        sc.choose(106, 1);
        EXPECT_EQ(sc.text(206), "Equivalencia Resolución Nº 3434/01");
        EXPECT_EQ(sc.text(307), "Ninguna OPCIÓN");
        sc.press(4002);
    });
    EXPECT_FALSE(run(DialogKind::Letras, s));
    finish();
}

// Cycled letters of form R: the lists show the levels' names and save their codes and numbers.
TEST_F(LevelMDialogs, CycledLettersLoadAndSave) {
    reg::RegisterRowList rows =
        rowOf(u'R', "L", "    ", "l1_1, l3_1, pf, e_7, e_8", "'SA', NULL, 'AV', 3, 0");
    EditorSession s = sessionOf(rows, u'R');
    drv.once("REG_CAL_CICLADAS", [&](Screen& sc) {
        EXPECT_EQ(sc.text(101), "Satisfactorio");
        EXPECT_EQ(sc.text(102), "Ninguna OPCIÓN") << "a blank stage";
        EXPECT_EQ(sc.text(201), "Satisfactorio");
        EXPECT_EQ(sc.text(202), "Ninguna OPCIÓN");
        EXPECT_EQ(sc.text(103), "Avanzado");
        sc.choose(102, 5);  // "Debajo del Básico"
        sc.choose(202, 4);  // "Básico"
        sc.press(108);
    });
    ASSERT_TRUE(run(DialogKind::Cicladas, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("l1_1, l3_1, TRIM(pf), e_7, e_8, fechaexa"),
              QStringList({"SA", "DB", "AV", "3.00", "4.00", "2026-12-18"}));
    finish();
}

// Adult rows: the marks are checked as letters or numbers; a special code keeps its code and
// gives the definitive its number; the final average is stored in five characters.
TEST_F(LevelMDialogs, AdultMarksAndASpecialCode) {
    reg::RegisterRowList rows = rowOf(u'A', "A", "    ", "l1_1, r1, pf", "'--', '4', '--'");
    EditorSession s = sessionOf(rows, u'A');
    drv.once("REG_CAL_MEDIO_ADULTOS", [&](Screen& sc) {
        EXPECT_EQ(sc.text(99), "Calificaciones Anuales");
        EXPECT_EQ(sc.text(115), "Integración Areal");
        EXPECT_TRUE(sc.text(101).isEmpty()) << "\"--\" loads as blanks";
        EXPECT_EQ(sc.text(121), "4");
        sc.type(101, "mb");
        EXPECT_EQ(sc.text(101), "MB");
        sc.type(102, "7");
        sc.leave(102);
        EXPECT_NE(sc.focusedId(), 102);
        for (const char* wrong : {"0", "12", "X"}) {
            sc.type(103, wrong);
            sc.leave(103);
            EXPECT_EQ(sc.focusedId(), 103) << wrong;
            sc.typeKeys("\b\b\b");
        }
        sc.leave(103);
        sc.choose(113, 8);  // "AC"
        EXPECT_FALSE(sc.enabled(110));
        sc.type(112, "7.50");
        sc.leave(112);
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Adultos, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("l1_1, l1_2, l1_3, r1, conduc_1, pf, definitiva"),
              QStringList({"MB", "7", "--", "4", "AC", " 7.50", "93.00"}));
    finish();
}

// An adult mark is kept in two characters, a whole number or letters: "7.5" typed into
// "Calificación 5" is refused at the point, with the reason, and the mark stays whole in its
// field (before, the field took "7." and the "5" went on into "Rec.5").
TEST_F(LevelMDialogs, AnAdultMarkWithDecimalsIsRefusedWhereItIsTyped) {
    reg::RegisterRowList rows = rowOf(u'A', "A", "    ", "", "");
    EditorSession s = sessionOf(rows, u'A');
    QString shown, recovery;
    int focused = 0;
    drv.once("REG_CAL_MEDIO_ADULTOS", [&](Screen& sc) {
        sc.type(105, "7.");
        shown = sc.text(105);
        recovery = sc.text(125);
        focused = sc.focusedId();
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Adultos, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(shown, "7");
    EXPECT_EQ(recovery, "");
    EXPECT_EQ(focused, 105);
    EXPECT_EQ(messageTexts(),
              QStringList({"Atención|El campo \"Calificación 5\" no admite \".\": la "
                           "calificación es un número entero de 1 (uno) a 10 (diez), o E, MB, B, "
                           "R, M, SB o IN."}));
    EXPECT_EQ(stored("l2_2, r5"), QStringList({"7", "--"}));
    finish();
}

// Marks stored with decimals, shown as whole numbers, saved through a dialog nobody touched:
// the save is not refused as a change made meanwhile and the stored values stay.
TEST_F(LevelMDialogs, MarksStoredWithDecimalsSurviveAnUntouchedSave) {
    struct Case {
        QChar form;
        DialogKind kind;
        const char* dialog;
    };
    const Case cases[] = {
        {u'T', DialogKind::Numeros, "REG_CAL_MEDIO_NUMEROS"},  // marks 1 and 4, term 2's first
        {u'R', DialogKind::Res188, "REG_CAL_188"},             // evaluations 1 to 3
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        drv.clear();
        reg::RegisterRowList rows =
            rowOf(c.form, "N", "    ", "e1_1, e1_4, e2_1", "7.50, 8.25, 6.75");
        ASSERT_EQ(rows[0].text(reg::medio::Mark1_1), " 7");
        EditorSession s = sessionOf(rows, c.form);
        drv.once(c.dialog, [&](Screen& sc) { sc.press(4001); });
        EXPECT_TRUE(run(c.kind, s)) << c.dialog << messageTexts().join("\n").toStdString();
        EXPECT_EQ(stored("e1_1, e1_4, e2_1"), QStringList({"7.50", "8.25", "6.75"})) << c.dialog;
        finish();
    }
}

// Cycled letters: a code the lists cannot show loads as "Ninguna OPCIÓN", which means
// "unchanged": a save without touching it keeps every stored letter, and dates the row only for
// a final that is a level of the scale.
TEST_F(LevelMDialogs, CycledLettersKeepCodesTheListsCannotShow) {
    struct Case {
        const char* values;  // l1_1, l3_1, pf, fechaexa
        QStringList stored;  // l1_1, l3_1, pf, fechaexa
    };
    const Case cases[] = {
        {"'MB', 'B', 'MB', NULL", {"MB", "B", "MB", ""}},
        {"'MB', 'B', 'MB', '2026-11-20'", {"MB", "B", "MB", "2026-11-20"}},
        {"'SA', NULL, NULL, NULL", {"SA", "--", "--", ""}},  // blanks are written as "--"
        {"'SA', 'AV', 'AV', NULL", {"SA", "AV", "AV", "2026-12-18"}},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        drv.clear();
        reg::RegisterRowList rows = rowOf(u'R', "L", "    ", "l1_1, l3_1, pf, fechaexa", c.values);
        EditorSession s = sessionOf(rows, u'R');
        drv.once("REG_CAL_CICLADAS", [&](Screen& sc) { sc.press(108); });
        EXPECT_TRUE(run(DialogKind::Cicladas, s)) << c.values;
        EXPECT_EQ(stored("IFNULL(l1_1, ''), IFNULL(l3_1, ''), IFNULL(TRIM(pf), ''), "
                         "IFNULL(fechaexa, '')"),
                  c.stored)
            << c.values;
        finish();
    }
}

// Cycled letters whose final is a code outside the scale: changing only the first stage keeps
// the final and its stored approval date.
TEST_F(LevelMDialogs, ChangingAStageKeepsAFinalTheListsCannotShowAndItsDate) {
    reg::RegisterRowList rows =
        rowOf(u'R', "L", "    ", "l1_1, pf, fechaexa", "'SA', 'MB', '2026-11-30'");
    EditorSession s = sessionOf(rows, u'R');
    drv.once("REG_CAL_CICLADAS", [&](Screen& sc) {
        sc.choose(101, 4);  // "Básico"
        sc.press(108);
    });
    ASSERT_TRUE(run(DialogKind::Cicladas, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("l1_1, TRIM(pf), IFNULL(fechaexa, '')"),
              QStringList({"BÁ", "MB", "2026-11-30"}));
    finish();
}

// Forms R and D: an approval date the teacher typed inside the school year stays, through the
// marks typed after it and through the save, while the final passes.
TEST_F(LevelMDialogs, FormsRAndDKeepTheTypedApprovalDate) {
    struct Case {
        QChar form;
        DialogKind kind;
        const char* dialog;
        int date;                           // the approval date field
        std::function<void(Screen&)> mark;  // a second mark, 8, after the date
    };
    const Case cases[] = {
        {u'R', DialogKind::Res188, "REG_CAL_188", 111,
         [](Screen& sc) {
             sc.type(102, "8");
             sc.leave(102);
         }},
        {u'D', DialogKind::Res188Adultos, "REG_CAL_188_ADULTOS", 302,
         [](Screen& sc) { sc.choose(102, 4); }},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        reg::RegisterRowList rows = rowOf(c.form, "N", "    ", "e1_1", "7");
        EditorSession s = sessionOf(rows, c.form);
        drv.once(c.dialog, [&](Screen& sc) {
            sc.type(c.date, QString());
            sc.key(Qt::Key_Home);
            sc.typeKeys("20112026");
            sc.leave(c.date);
            c.mark(sc);
            EXPECT_EQ(sc.text(c.date), "20-11-2026") << c.dialog;
            sc.press(4001);
        });
        ASSERT_TRUE(run(c.kind, s)) << c.dialog << messageTexts().join("\n").toStdString();
        EXPECT_EQ(stored("definitiva, fechaexa"), QStringList({"7.50", "2026-11-20"})) << c.dialog;
        finish();
    }
}

// Adult rows with a special code that gives no passing definitive still take the approval
// date when their final average passes.
TEST_F(LevelMDialogs, AdultRowsWithASpecialCodeAreDatedByTheirFinal) {
    struct Case {
        int index;  // in the special-grade list
        const char* code;
        const char* definitive;
    };
    const Case cases[] = {
        {3, "RL", "98.00"}, {9, "NO", "92.00"}, {12, "EX", "89.00"}, {13, "TA", "88.00"}};
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        drv.clear();
        reg::RegisterRowList rows =
            rowOf(u'A', "A", "    ", "l1_1, pf, fechaexa", "'7', ' 7.50', '2026-11-20'");
        EditorSession s = sessionOf(rows, u'A');
        drv.once("REG_CAL_MEDIO_ADULTOS", [&](Screen& sc) {
            sc.choose(113, c.index);
            sc.press(4001);
        });
        ASSERT_TRUE(run(DialogKind::Adultos, s))
            << c.code << messageTexts().join("\n").toStdString();
        EXPECT_EQ(stored("conduc_1, definitiva, fechaexa"),
                  QStringList({c.code, c.definitive, "2026-11-20"}));
        finish();
    }
}

// Form A: every mark of an adult row, typed or stored earlier and left alone, must be a number
// of 1 to 10 or a letter, and the final average lie within 0 to 10; the first that is not is
// named, takes the focus, and nothing is written.
TEST_F(LevelMDialogs, FormAMarksAreCheckedBeforeTheSave) {
    const QString kMark = QStringLiteral(
        "Atención|La Calificación, debe ser un número de 1 (uno) a 10 (diez), o E (Excelente) - "
        "MB (Muy Bueno) - B (Bueno) - R (Regular/Rehacer) - M (Malo)");
    const QString kAverage =
        QStringLiteral("Atención|El Promedio Final, debe ser un número de 1 (uno) a 10 (diez)...");
    struct Case {
        const char* values;  // l1_1, l1_3, r2, pf
        QString message;
        int focus;
    };
    const Case cases[] = {
        {"'7', 'AP', '--', ' 7.50'", kMark, 103},      // a stored letter of no scale
        {"'7', '--', '11', ' 7.50'", kMark, 122},      // a stored number beyond 10 (Rec.2)
        {"'MB', '--', '--', '12.00'", kAverage, 112},  // a stored final average beyond 10
        {"'MB', 'SB', '10', ' 7.50'", QString(), 0},   // all well
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM medio");
        drv.clear();
        reg::RegisterRowList rows = rowOf(u'A', "A", "    ", "l1_1, l1_3, r2, pf", c.values);
        EditorSession s = sessionOf(rows, u'A');
        int focused = 0;
        bool open = false;
        drv.once("REG_CAL_MEDIO_ADULTOS", [&](Screen& sc) {
            sc.press(4001);
            open = sc.isOpen();
            focused = sc.focusedId();
            if (!open) return;
            // The field keeps the focus until it holds a mark.
            if (focused == 112) {
                sc.type(112, "7,5");
            } else {
                sc.key(Qt::Key_End);
                sc.typeKeys("\b\b\b7");
            }
            sc.press(4002);
        });
        const bool saved = run(DialogKind::Adultos, s);
        EXPECT_EQ(saved, c.message.isEmpty()) << c.values;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messageTexts().isEmpty()) << c.values;
        } else {
            EXPECT_TRUE(open) << c.values;
            EXPECT_EQ(messageTexts(), QStringList({c.message})) << c.values;
            EXPECT_EQ(focused, c.focus) << c.values;
            EXPECT_EQ(stored("usuario_q"), QStringList({""})) << c.values;
        }
        finish();
    }
}

// Annual modules: the groups by the course year, the definitive of the module marks, and the
// packed marks and dates.
TEST_F(LevelMDialogs, AnnualModulesByCourseYear) {
    EXPECT_EQ(annualModuleCaptions(" 1D N0103M"),
              QStringList({"Módulo 1", "Módulo 2", "Módulo 3", "Módulo 8"}));
    EXPECT_EQ(annualModuleCaptions(" 3D N0103M"),
              QStringList({"Módulo 6", "Módulo 7", "Módulo 8", "Módulo 9"}));
    EXPECT_TRUE(annualModuleCaptions(" 4D N0103M").isEmpty());

    reg::RegisterRowList rows = rowOf(u'U', "U", "    ", "l1_1, rasgos_1pe, rasgos_2pe",
                                      "'AP', '           8.00', '          01-07-2026'");
    EditorSession s = sessionOf(rows, u'U', 1, QStringLiteral(" 2D N0103M"));
    drv.once("REG_CAL_MEDIO_ADULTOS_1", [&](Screen& sc) {
        EXPECT_EQ(sc.title(), "Calificaciones Anuales Alumno: ALUMNO");
        EXPECT_EQ(sc.text(4003), "Módulo 4");
        EXPECT_EQ(sc.text(4005), "Módulo 8");
        EXPECT_FALSE(sc.visible(4006));
        EXPECT_FALSE(sc.visible(111));
        EXPECT_EQ(sc.text(101), "AP");
        EXPECT_EQ(sc.text(108), " 8.00");
        EXPECT_EQ(sc.text(106), "01-07-2026");
        sc.type(108, "0");
        sc.type(102, "6");
        sc.type(105, "7,25");
        EXPECT_EQ(sc.text(113), " 7.00") << "6.62 raised to the next half point";
        sc.leave(105);
        sc.choose(104, 3);  // "NA"
        sc.press(4001);
    });
    ASSERT_TRUE(run(DialogKind::Adultos1, s)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("l1_1, l1_2, rasgos_1pe, rasgos_2pe, pf, definitiva, fechaexa"),
              QStringList({"AP", "NA", " 6.00 7.25", "          01-07-2026", " 7.00", "7.00",
                           "2026-12-18"}));
    finish();
}

// The demo's road to each dialog: the grade grid of its course and subject, Enter on the first
// row, the dialog opens on it and saves.
class LevelMDemoRoad : public DemoGridFixture {};

TEST_F(LevelMDemoRoad, EveryDialogOpensFromTheGridAndSaves) {
    struct Case {
        const char* course;
        const char* subject;
        const char* plan;
        const char* dialog;
        int save;
    };
    const Case cases[] = {
        {" 5A M0101M  ", "L901", "M001 50101M", "REG_CAL_188", 4001},
        {" 6A M0101M  ", "L901", "M001 60101M", "REG_CAL_188_ADULTOS", 4001},
        {" 3A M0101M  ", "L911", "M001 30101M", "REG_CAL_MEDIO_MODULOS", 4001},
        {" 3A M0101M  ", "L950", "M001 30101M", "REG_CAL_MEDIO_LETRAS", 4001},
        {" 5A M0101M  ", "L950", "M001 50101M", "REG_CAL_CICLADAS", 108},
        {" 4C N0102M  ", "L901", "M002 40102M", "REG_CAL_MEDIO_ADULTOS", 4001},
        {" 1D N0103M  ", "L901", "M003 10103M", "REG_CAL_MEDIO_ADULTOS_1", 4001},
    };
    for (const Case& c : cases) {
        const QString course = QString::fromLatin1(c.course);
        bool opened = false;
        drv.once("BROWMATE", [&](Screen& s) {
            gui::BrowseProbe b = s.browse(999);
            ASSERT_GE(b.rows(), 1) << c.dialog;
            b.select(0);
            b.enter();
            s.press(120);
        });
        drv.once(QString::fromLatin1(c.dialog), [&](Screen& s) {
            opened = true;
            // The cycled letters as loaded write nothing: a stage is chosen.
            if (c.save == 108) s.choose(102, 2);
            s.press(c.save);
        });
        reg::GridRequest r;
        r.school = QStringLiteral("0150");
        r.level = u'M';
        r.courseKey = course;
        r.subjectKey = QString::fromLatin1(c.subject);
        r.grouping = reg::Grouping::BySubject;
        reg::EDITORS(r);
        EXPECT_TRUE(opened) << c.dialog << "\n" << messageTexts().join("\n").toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM medio WHERE materia='%1' AND "
                                           "usuario_q='20111222' AND curso LIKE '%2%'")
                                .arg(QString::fromLatin1(c.subject), QString::fromLatin1(c.plan))),
                  "1")
            << c.dialog << "\n"
            << messageTexts().join("\n").toStdString();
        drv.clear();
    }
    finish();
}

// From the grid: the first row of subject L950 of a demo course edited in its dialog.
class LetterRowsFromTheGrid : public DemoGridFixture {
  protected:
    // `edit` drives the dialog; `after` reads the grid once the dialog is closed.
    void editFirstRow(const QString& course, const QString& dialog,
                      const std::function<void(Screen&)>& edit,
                      const std::function<void(gui::BrowseProbe&)>& after) {
        drv.once("BROWMATE", [&](Screen& s) {
            gui::BrowseProbe b = s.browse(999);
            ASSERT_GE(b.rows(), 1);
            b.select(0);
            b.enter();
            after(b);
            s.press(120);
        });
        drv.once(dialog, edit);
        reg::GridRequest r;
        r.school = QStringLiteral("0150");
        r.level = u'M';
        r.courseKey = course;
        r.subjectKey = QStringLiteral("L950");
        r.grouping = reg::Grouping::BySubject;
        reg::EDITORS(r);
    }
    QStringList savedRow(const QString& columns) {
        return row("SELECT " + columns +
                   " FROM medio WHERE materia = 'L950' AND usuario_q = '20111222'");
    }
    // The column of the grid headed `header`; -1 when there is none.
    static int columnOf(gui::BrowseProbe& b, const QString& header) {
        for (int c = 0; c < b.columns(); ++c)
            if (b.header(c) == header) return c;
        return -1;
    }
};

// Cycled letters whose final is a code outside the scale: changing only the first stage keeps
// the final and the stored approval date.
TEST_F(LetterRowsFromTheGrid, ChangingAStageKeepsAnUnshownFinalAndItsDate) {
    db.exec("UPDATE medio SET pf = 'MB', fechaexa = '2026-11-30' WHERE materia = 'L950'");
    editFirstRow(
        QStringLiteral(" 5A M0101M  "), QStringLiteral("REG_CAL_CICLADAS"),
        [](Screen& sc) {
            sc.choose(101, 4);  // "Básico"
            sc.press(108);
        },
        [](gui::BrowseProbe&) {});
    EXPECT_EQ(savedRow("l1_1, TRIM(pf), IFNULL(fechaexa, '')"),
              QStringList({"BÁ", "MB", "2026-11-30"}))
        << messageTexts().join("\n").toStdString();
    finish();
}

// A letter row of the other forms writes no approval date: after its save the grid shows the
// date the table holds, not the level's year end.
TEST_F(LetterRowsFromTheGrid, TheGridShowsTheStoredDateAfterTheSave) {
    db.exec("UPDATE medio SET fechaexa = '2026-11-30' WHERE materia = 'L950'");
    QString shown;
    editFirstRow(
        QStringLiteral(" 3A M0101M  "), QStringLiteral("REG_CAL_MEDIO_LETRAS"),
        [](Screen& sc) {
            sc.choose(101, 2);  // a first mark of the first term
            sc.press(4001);
        },
        [&](gui::BrowseProbe& b) {
            const int date = columnOf(b, QStringLiteral("F.Aprob."));
            ASSERT_GE(date, 0);
            shown = b.cell(0, date);
        });
    EXPECT_EQ(savedRow("IFNULL(fechaexa, '')"), QStringList({"2026-11-30"}))
        << messageTexts().join("\n").toStdString();
    EXPECT_EQ(shown, "30-11-2026");
    finish();
}

}  // namespace
