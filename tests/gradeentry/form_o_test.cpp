// The stage-valuation form O of levels P and M: the save against the server (area group,
// shared texts, "NO", the schools that enter valuations, the questions, refused statements, a
// change made meanwhile) and the dialogs' stage views and plans driven offscreen.
#include "gradeentry/form_o.h"
#include "db/transaction.h"
#include "demo_fixture.h"
#include "entry_fixture.h"
#include "fault_sweep.h"
#include "gradeentry/editor.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/grid_hook.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_save.h"
#include "platform/sql/query_result.h"
#include "register/grid.h"
#include "register/grid_queries.h"
#include "secondary_rows.h"
#include "test_database.h"

#include <QDir>

using namespace gradeentry;
using gui::Screen;
namespace P = reg::primario;
namespace M = reg::medio;

namespace {

const QString kPlanP = QStringLiteral("2010 30101P    ");
const QString kPlanM = secondarytest::kPlan;
const QString kCourseM = QStringLiteral(" 4A M0303M  ");

// Adds the rows form O needs at levels P and M, and helpers that follow one save from end to end:
// gridRows builds the register from the tables, formOSession chooses the edited row and the plan,
// loaded fills the dialog values, save writes them, and primary and secondary read the tables
// back.
class FormO : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // Level P: Arce (2, edited) and Bravo (5) active, Rojas (4) has left, Cano (6) is
        // deleted; subjects 201-203 share an area.
        db.exec(
            QStringLiteral(
                "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra) "
                "VALUES (5, '0150', '40000005', 'BRAVO, JUAN', ' 3A M0101P', '0  ', 0),"
                "(6, '0150', '40000006', 'CANO, RITA', ' 3A M0101P', '0  ', 1),"
                "(10, '0150', '40000010', 'SOSA, ANA', ' 4A M0303M', '0  ', 0),"
                "(11, '0150', '40000011', 'TELLO, BETO', ' 4A M0303M', '0  ', 0),"
                "(12, '0150', '40000012', 'URIBE, CLEO', ' 4A M0303M', '0 1', 0),"
                "(13, '0150', '40000013', 'VERA, DINO', ' 4A M0303M', '0  ', 0);\n"
                "UPDATE primario SET rasgos_1='viejo', rasgos_2='viejo' WHERE sql_rowid IN "
                "(10,11);\n"
                "INSERT INTO primario (sql_rowid, colegio, codigo, curso, materia, c_lectivo, e_1, "
                "rasgos_1, rasgos_2, rasgos_3) VALUES "
                "(20, '0150', '40000002', '%1A M', 'L202', 2026, '--', 'viejo', 'viejo', 'otro'),"
                "(21, '0150', '40000002', '%1A M', 'L203', 2026, '--', 'viejo', 'viejo', NULL),"
                "(22, '0150', '40000004', '%1A M', 'L202', 2026, '--', 'viejo', 'viejo', NULL),"
                "(24, '0150', '40000005', '%1A M', 'L201', 2026, '--', 'viejo', 'viejo', 'propio'),"
                "(25, '0150', '40000005', '%1A M', 'L202', 2026, '--', 'viejo', 'viejo', 'viejo'),"
                "(26, '0150', '40000005', '%1A M', 'L203', 2026, '--', 'viejo', 'viejo', NULL),"
                "(27, '0150', '40000006', '%1A M', 'L201', 2026, '--', 'viejo', 'viejo', NULL);\n"
                "INSERT INTO medio (sql_rowid, colegio, codigo, curso, materia, c_lectivo, "
                "numolet, "
                "areaomodu, e1_1, e2_1, definitiva, conduc_1, conduc_2, rasgos_1, rasgos_2, "
                "rasgos_3) "
                "VALUES "
                "(101, '0150', '40000010', '%2', 'L907', 2026, ' ', '    ', 7, 0, 0, '--', '--', "
                "'viejo', 'viejo', 'logrado'),"
                "(102, '0150', '40000010', '%2', 'L908', 2026, ' ', '    ', 0, 0, 0, '--', '--', "
                "'viejo', 'viejo', NULL),"
                "(103, '0150', '40000010', '%2', 'L909', 2026, ' ', '    ', 0, 0, 0, '--', '--', "
                "'viejo', 'viejo', NULL),"
                "(111, '0150', '40000011', '%2', 'L907', 2026, ' ', '    ', 0, 0, 0, '--', '--', "
                "'viejo', 'viejo', 'suyo'),"
                "(112, '0150', '40000011', '%2', 'L908', 2026, ' ', '    ', 0, 0, 0, '--', '--', "
                "'viejo', 'viejo', NULL),"
                "(121, '0150', '40000012', '%2', 'L907', 2026, ' ', '    ', 0, 0, 0, '--', '--', "
                "'viejo', 'viejo', NULL),"
                "(131, '0150', '40000013', '%2', 'L907', 2026, ' ', '    ', 0, 0, 0, 'NO', '--', "
                "'viejo', 'viejo', NULL)")
                .arg(kPlanP, kPlanM + secondarytest::kDivision));
        // The copies are taken after the last insert, so they hold the complete starting state.
        // They are plain tables used only as a source for restore(); the real tables keep their
        // own definitions because only their rows are replaced.
        db.exec(
            "CREATE TABLE primario_antes AS SELECT * FROM primario;\n"
            "CREATE TABLE medio_antes AS SELECT * FROM medio");
    }

    // The grade rows as the fixture left them, for the next case of a table.
    void restore() {
        // Rows return with their original sql_rowid, since every column is copied back. Only the
        // two grade tables are reset: changes a test makes to students, posts or the application's
        // globals stay. The driver is cleared as well, so a case compares just its own boxes; call
        // this before queuing an answer.
        db.exec(
            "DELETE FROM primario;\nINSERT INTO primario SELECT * FROM primario_antes;\n"
            "DELETE FROM medio;\nINSERT INTO medio SELECT * FROM medio_antes");
        drv.clear();
    }

    // The grid's rows of a level from its grade table, with the students' state.
    reg::RegisterRowList gridRows(QChar level, const QString& where,
                                  const QString& school = "0150") {
        const QString table = level == u'P' ? "primario" : "medio";
        // The join drops students with borra=1, so Cano's row 27 is not in the grid although it is
        // in the table. It looks the students up in school 0150 even when another school is
        // passed, because that argument only sets the build context. Ordering by row id makes
        // indexes predictable: for L201 they are 0 Arce (10), 1 Rojas (11) and 2 Bravo (24).
        auto q = conn->Query(
            "SELECT g.*, a.cursado AS estado FROM " + table +
            " g JOIN alumnos a ON a.colegio='0150' AND a.codigo=g.codigo AND a.borra=0 WHERE " +
            where + " ORDER BY g.sql_rowid");
        reg::RegisterRowList rows;
        for (const reg::Record& r : reg::recordsOf(*q)) {
            reg::RowBuildContext b = secondarytest::buildContext("O", school);
            b.level = level;
            b.levelRow.letter = level;
            reg::Record subject;
            subject.set("nombre", base::Value::text("MATERIA " + r.text("materia")));
            // The stored curso joins plan and division: '2010 30101P    A M' splits into the
            // 15-character plan and "A M". The state is padded back to three characters, so that
            // "0" and "0  " mean the same if trailing blanks were lost on the way from the table.
            reg::ARMAMATRIXW(r, rows, r.text("codigo"), r.text("codigo"), subject, b, {},
                             r.text("curso").left(15), r.text("curso").mid(15, 3),
                             base::padRight(r.text("estado"), 3));
        }
        return rows;
    }

    EditorSession formOSession(QChar level, reg::RegisterRowList& rows, int index,
                               const QString& school = "0150") {
        const bool p = level == u'P';
        EditorSession s = session(level, rows, p ? 2 : 10, p ? "40000002" : "40000010",
                                  p ? kCourseP : kCourseM, u'O');
        // session() has put school 0150 in the context, so the requested school replaces it here.
        // This must happen before loaded(), which passes the school on when it completes the
        // values.
        s.context.school = school;
        s.index = index;
        const QString plan = p ? kPlanP : kPlanM;
        const QString area = p ? "01" : "05";
        // The three subjects share one area, "01" at level P and "05" at level M, which makes them
        // the group a save can spread to. Subject 910 follows with a blank area. The plan uses
        // bare codes such as "201" where the grade tables store 'L201'.
        for (const char* subject : p ? std::vector<const char*>{"201", "202", "203"}
                                     : std::vector<const char*>{"907", "908", "909"})
            s.plan << PlanRow{plan, subject, area, "", ""};
        s.plan << PlanRow{plan, "910", "  ", "", ""};
        return s;
    }

    GradeEntryValues loaded(const EditorSession& s) {
        const DialogSpec& spec = *dialogSpec(s.level.letter() == u'P' ? DialogKind::ValoracionP
                                                                      : DialogKind::ValoracionM);
        // Loading takes two steps: the generic load reads the grid row through the dialog's
        // specification and scale, then the form O step completes the result from the school and
        // the course form. A test that changes either must do so before calling this, or the
        // values will belong to the earlier setting.
        GradeEntryValues v = loadValues(spec, s.rows->at(s.index), scaleFor(spec, s));
        completeFormOLoad(s.level.letter(), s.context.school, s.course.form, s.rows->at(s.index),
                          v);
        return v;
    }

    // Calls the save directly, without the SaveChecks object that formOSaver() takes. Tests using
    // this helper therefore need no post for the subject; those about the checks or the round
    // trips call formOSaver() instead.
    bool save(EditorSession& s, GradeEntryValues& v) {
        const DialogSpec& spec = *dialogSpec(s.level.letter() == u'P' ? DialogKind::ValoracionP
                                                                      : DialogKind::ValoracionM);
        return saveFormO(*conn, spec, s, v);
    }

    // IFNULL turns NULL texts into "", so an expectation cannot tell NULL from empty. The fixed
    // order lets two whole snapshots be compared to show that nothing was written.
    QList<QStringList> primary() {
        return db.rows(
            "SELECT sql_rowid, e_1, IFNULL(rasgos_1,''), IFNULL(rasgos_2,''), "
            "IFNULL(rasgos_3,''), IFNULL(usuario_q,'') FROM primario ORDER BY sql_rowid");
    }
    // Callers use the column positions: 1 to 3 are the marks and the definitive, 4 the date, 5 and
    // 6 conduc_1 and conduc_3, 7 to 9 the texts, 10 the user. A new column belongs at the end, or
    // those indexes shift.
    QList<QStringList> secondary() {
        return db.rows(
            "SELECT sql_rowid, e1_1, e2_1, definitiva, IFNULL(fechaexa,''), conduc_1, "
            "IFNULL(conduc_3,''), IFNULL(rasgos_1,''), IFNULL(rasgos_2,''), IFNULL(rasgos_3,''), "
            "IFNULL(usuario_q,'') FROM medio ORDER BY sql_rowid");
    }
    QStringList primaryRow(int id) {
        for (const QStringList& r : primary())
            if (r.first() == QString::number(id)) return r;
        return {};
    }
    // An id that is not in the table gives an empty list. Callers index the result directly, so
    // they must ask for rows that exist.
    QStringList secondaryRow(int id) {
        for (const QStringList& r : secondary())
            if (r.first() == QString::number(id)) return r;
        return {};
    }
};

// Level P, grid by subject 201: Arce edits; the contents and the worked text of stage 1 change.
TEST_F(FormO, PrimaryAreaGroupAndTheSharedTexts) {
    struct Case {
        const char* what;
        bool only;
        bool everyone;  // the answer to the shared-texts question
        // rasgos_1, rasgos_2, rasgos_3 and usuario_q by row
        QMap<int, QStringList> expected;
    };
    const QString t = kTeacher;
    const QStringList untouched{"viejo", "viejo"};
    // Rows 10, 20 and 21 are Arce's area group, and 24 to 26 are Bravo's. With the texts shared,
    // row 20's 'otro' gives way to Arce's 'logrado', because the group copies the edited student.
    // Bravo's achieved text is replaced only where it still equals the old worked text, as in row
    // 25, or is empty, as in row 26; the new worked text "Suma" then takes its place.
    const Case cases[] = {
        {"shared with the course",
         false,
         true,
         {{10, {"Fracciones", "Suma", "logrado", t}},
          {20, {"Fracciones", "Suma", "logrado", t}},
          {21, {"Fracciones", "Suma", "logrado", t}},
          {24, {"Fracciones", "Suma", "propio", t}},  // its own achieved text stays
          {25, {"Fracciones", "Suma", "Suma", t}},    // still the old worked text
          {26, {"Fracciones", "Suma", "Suma", t}},    // empty
          {11, {"viejo", "viejo", "", ""}},           // left the school
          {22, {"viejo", "viejo", "", ""}},
          {27, {"viejo", "viejo", "", ""}}}},  // deleted
        {"the teacher keeps it to this student",
         false,
         false,
         {{10, {"Fracciones", "Suma", "logrado", t}},
          {20, {"Fracciones", "Suma", "logrado", t}},
          {21, {"Fracciones", "Suma", "logrado", t}},
          {24, {"viejo", "viejo", "propio", ""}},
          {25, {"viejo", "viejo", "viejo", ""}}}},
        {"this student and subject only",
         true,
         true,
         {{10, {"Fracciones", "Suma", "logrado", t}},
          {20, {"viejo", "viejo", "otro", ""}},
          {24, {"viejo", "viejo", "propio", ""}}}},
    };
    for (const Case& c : cases) {
        restore();
        reg::RegisterRowList rows = gridRows(u'P', "g.materia='L201'");
        ASSERT_EQ(rows.size(), 3) << c.what;
        EditorSession s = formOSession(u'P', rows, 0);
        GradeEntryValues v = loaded(s);
        // Value 21 is stored in rasgos_1 and value 22 in rasgos_2. The achieved text, value 23, is
        // not touched, so row 10 keeps 'logrado' and any change to rasgos_3 elsewhere comes from
        // the sharing rules.
        v.at(21).text = "Fracciones";
        v.at(22).text = "Suma";
        v.selectionAt(1) = 2;  // "E "
        v.at(20).flag = c.only;
        // One answer is queued for the one question expected. With the "this only" flag set the
        // save asks a different question, and Yes there confirms the restriction instead of the
        // sharing.
        if (c.only)
            drv.answerYes();
        else if (c.everyone)
            drv.answerYes();
        else
            drv.answerNo();
        ASSERT_TRUE(save(s, v)) << c.what << messageTexts().join("\n").toStdString();
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(primaryRow(it.key()).mid(2), it.value()) << c.what << " row " << it.key();
        EXPECT_EQ(primaryRow(10).at(1), "E") << c.what;
        // The mark follows the same scope as the texts inside the student's own area group: row 20
        // gets "E" unless the save was kept to this subject.
        EXPECT_EQ(primaryRow(20).at(1), c.only ? "--" : "E") << c.what;
        // The rows in memory follow.
        EXPECT_EQ(rows[0].text(P::Mark1), "E ") << c.what;
        // Memory and table are checked apart on purpose. The register's third mark reads "--" or
        // "EP" after the save, while e_3 in the table is still the "M" it held before, so a
        // displayed value must not be taken for a stored one.
        EXPECT_EQ(rows[0].text(P::Mark3), c.only ? "EP" : "--") << c.what;
        EXPECT_EQ(db.scalar("SELECT IFNULL(e_3,'') FROM primario WHERE sql_rowid=10"), "M")
            << "the stored third mark stays";
        const int bravo = 2;
        ASSERT_EQ(rows[bravo].studentDocument(), "40000005");
        // Every case lists row 24. Without it this lookup would return an empty list, and at(0)
        // would be out of range.
        EXPECT_EQ(rows[bravo].text(P::Traits1), c.expected[24].at(0)) << c.what;
        EXPECT_EQ(rows[bravo].text(P::Traits3), "propio") << c.what;
        const QString question = messageTexts().value(0);
        if (c.only)
            EXPECT_EQ(question, "Atención|" + thisStudentOnlyQuestion());
        else
            EXPECT_EQ(question, "Atención|" + sharedTextsQuestion(1, 3)) << c.what;
        finish();
    }
}

TEST_F(FormO, BlankingAFilledTextAsksAndNoWritesNothing) {
    for (const QChar level : {u'P', u'M'}) {
        reg::RegisterRowList rows =
            gridRows(level, level == u'P' ? "g.sql_rowid=10" : "g.sql_rowid=101");
        EditorSession s = formOSession(level, rows, 0);
        GradeEntryValues v = loaded(s);
        // Two spaces, not an empty string, show that a text made only of blanks counts as emptied.
        // Both chosen rows hold 'logrado' in rasgos_3, so there is something to lose; a field that
        // was already empty would not exercise the question.
        v.at(23).text = "  ";
        const auto before = level == u'P' ? primary() : secondary();
        drv.clear();
        drv.answerNo();
        EXPECT_FALSE(save(s, v));
        // The exact list proves that the question is the only box: answering No ends the save
        // without a further notice, and save() returns false.
        EXPECT_EQ(messageTexts(), QStringList("Atención|" + blankFieldQuestion(2)));
        EXPECT_TRUE(blankFieldQuestion(2).contains("los Aprendizajes Logrados de la Primer Etapa"));
        EXPECT_EQ(level == u'P' ? primary() : secondary(), before);
        finish();
    }
}

// Level M by subject: the grid's rows of other students get the shared texts, Ana's rows of
// the area group get hers; a row marked "NO" and a student who left are not reached.
TEST_F(FormO, SecondaryGridRowsAndTheStudentsGroup) {
    // The grid holds rows 101, 111, 121 and 131 in that order, so rows[1] is Tello and rows[3] is
    // Vera. Ana's rows 102 and 103 belong to other subjects and are not in the grid, so a change
    // in them can only come through the area group.
    reg::RegisterRowList rows = gridRows(u'M', "g.materia='L907'");
    ASSERT_EQ(rows.size(), 4);
    EditorSession s = formOSession(u'M', rows, 0);
    GradeEntryValues v = loaded(s);
    EXPECT_EQ(v.at(1).text, "--.--") << "school 0150 shows the definitive";
    v.at(21).text = "Álgebra";
    v.at(22).text = "Ecuaciones";
    v.at(33).text = "en proceso";
    v.selectionAt(2) = 2;  // "SC"
    drv.answerYes();
    ASSERT_TRUE(save(s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(messageTexts(), QStringList("Atención|" + sharedTextsQuestion(1, 3)));
    const QString t = kTeacher;
    // e1_1, conduc_1, conduc_3, rasgos_1, rasgos_2, rasgos_3, usuario_q
    const auto cols = [&](int id) {
        const QStringList r = secondaryRow(id);
        return QStringList{r[1], r[5], r[6], r[7], r[8], r[9], r[10]};
    };
    // The edited row gets "--" in conduc_3, while its group rows keep theirs empty: the group step
    // carries texts and chosen values but not this column. The stored 7.00 also survives, because
    // school 0150 does not save valuations as marks.
    EXPECT_EQ(cols(101), QStringList({"7.00", "--", "--", "Álgebra", "Ecuaciones", "logrado", t}));
    EXPECT_EQ(cols(102), QStringList({"0.00", "--", "", "Álgebra", "Ecuaciones", "logrado", t}));
    EXPECT_EQ(cols(103), QStringList({"0.00", "--", "", "Álgebra", "Ecuaciones", "logrado", t}));
    // Tello's row takes the contents and the worked text but keeps 'suyo', since an achieved text
    // of one's own is neither empty nor equal to the old worked text 'viejo'.
    EXPECT_EQ(cols(111), QStringList({"0.00", "--", "", "Álgebra", "Ecuaciones", "suyo", t}));
    EXPECT_EQ(cols(112), QStringList({"0.00", "--", "", "viejo", "viejo", "", ""}))
        << "other students' rows outside the grid";
    EXPECT_EQ(cols(121), QStringList({"0.00", "--", "", "viejo", "viejo", "", ""})) << "left";
    EXPECT_EQ(cols(131), QStringList({"0.00", "NO", "", "viejo", "viejo", "", ""})) << "NO";
    // Besides the shared texts, the student's group also receives the stage-two conduct and the
    // text of value 33, which is stored in rasgos_4.
    EXPECT_EQ(db.scalar("SELECT conduc_2 FROM medio WHERE sql_rowid=102"), "SC");
    EXPECT_EQ(db.scalar("SELECT rasgos_4 FROM medio WHERE sql_rowid=103"), "en proceso");
    EXPECT_EQ(rows[0].text(M::Conduct2), "SC");
    EXPECT_EQ(rows[1].text(M::Traits1), "Álgebra");
    EXPECT_EQ(rows[3].text(M::Traits1), "viejo");
    finish();
}

TEST_F(FormO, SecondaryRowMarkedNoIsWrittenForItsOwnValuesOnly) {
    // Filtering by student instead of subject puts Ana's three area rows, 101 to 103, in the grid.
    // Even so, neither the group step nor the grid step may reach 102 and 103 once the edited row
    // is marked "NO".
    reg::RegisterRowList rows = gridRows(u'M', "g.codigo='40000010'");
    ASSERT_EQ(rows.size(), 3);
    EditorSession s = formOSession(u'M', rows, 0);
    GradeEntryValues v = loaded(s);
    v.selectionAt(1) = kNoOptionIndex;
    v.at(34).text = "pendiente";
    ASSERT_TRUE(save(s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(db.scalar("SELECT conduc_1 FROM medio WHERE sql_rowid=101"), "NO");
    EXPECT_EQ(db.scalar("SELECT rasgos_5 FROM medio WHERE sql_rowid=101"), "pendiente");
    EXPECT_EQ(db.scalar("SELECT usuario_q FROM medio WHERE sql_rowid=101"), kTeacher);
    // Each untouched row gives "--" from conduc_1 plus "-" for a NULL rasgos_5, hence "---". One
    // comparison shows that neither "NO" nor "pendiente" was copied.
    for (const char* id : {"102", "103"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT CONCAT(conduc_1, IFNULL(rasgos_5,'-')) FROM "
                                           "medio WHERE sql_rowid=") +
                            id),
                  "---")
            << "the group step stays away: " << id;
    // No shared text changed, so no question is expected, and accordingly no answer was queued
    // above.
    EXPECT_TRUE(messageTexts().isEmpty());
    finish();
}

// Schools 0066, 0071 and 0095 enter the valuations and save them as marks; the others do not
// touch the marks.
TEST_F(FormO, SecondaryValuationsBySchool) {
    struct Case {
        const char* school;
        QChar courseForm;
        QString shown1, shown26;
        QStringList stored;  // e1_1, e2_1, definitiva, fechaexa
    };
    // At 0066 the typed 8 goes to e1_1 and the 9 to both e2_1 and the definitive. At 0150 the same
    // typing leaves 7.00 and zeros in the table. The last row separates display from storage:
    // course form C shows the stored 7 as " 7.00" where form O shows "--.--", but neither saves
    // it.
    const Case cases[] = {
        {"0066", u'O', "7", "", {"8.00", "9.00", "9.00", "2026-12-18"}},
        {"0095", u'O', "7", "", {"8.00", "4.00", "4.00", ""}},
        {"0150", u'O', "--.--", "--.--", {"7.00", "0.00", "0.00", ""}},
        {"0150", u'C', " 7.00", "--.--", {"7.00", "0.00", "0.00", ""}},
    };
    for (const Case& c : cases) {
        restore();
        reg::RegisterRowList rows = gridRows(u'M', "g.sql_rowid=101", c.school);
        EditorSession s = formOSession(u'M', rows, 0, c.school);
        // With no plan rows and a grid of one row, only row 101 is in play, so the case is about
        // marks alone.
        s.plan.clear();
        s.course.form = c.courseForm;
        // With this value at 6, a definitive of 9 is stored with a date, the last closing date of
        // 18 December, and a definitive of 4 is stored without one. It is a global that restore()
        // does not reset, so each case sets it before loading.
        app::NAP = 6;
        GradeEntryValues v = loaded(s);
        EXPECT_EQ(v.at(1).text, c.shown1) << c.school;
        EXPECT_EQ(v.at(26).text, c.shown26) << c.school;
        v.at(1).text = "8";
        // The QString on the right makes this compare the text; two char pointers would compare
        // addresses.
        v.at(26).text = c.school == QString("0095") ? "4" : "9";
        ASSERT_TRUE(save(s, v)) << c.school;
        const QStringList r = secondaryRow(101);
        EXPECT_EQ((QStringList{r[1], r[2], r[3], r[4]}), c.stored) << c.school;
    }
}

// The schools that enter the valuations show the stage-2 one read-only with two decimals.
TEST_F(FormO, SecondaryStageTwoValuationShowsTwoDecimals) {
    db.exec("UPDATE medio SET e2_1=9 WHERE sql_rowid=101");
    for (const char* school : {"0066", "0071", "0095"}) {
        reg::RegisterRowList rows = gridRows(u'M', "g.sql_rowid=101", school);
        EditorSession s = formOSession(u'M', rows, 0, school);
        s.plan.clear();
        // The stored 9 becomes " 9.00", padded to five characters. Nothing is saved in the loop,
        // so the one UPDATE above serves all three schools.
        EXPECT_EQ(loaded(s).at(7).text, " 9.00") << school;
    }
}

TEST_F(FormO, ARefusedStatementAtAnyStepLeavesEveryRowAsItWas) {
    for (const QChar level : {u'P', u'M'}) {
        const auto stored = [&] { return level == u'P' ? primary() : secondary(); };
        const auto before = stored();
        int savedAt = 0;
        // Each turn refuses a later statement, until n passes the last one and the save succeeds.
        // A level P save here runs eight statements, so n=9 is the first success; level M runs
        // six, so it is n=7. If no turn up to 12 succeeds, savedAt stays 0 and the final
        // expectation fails.
        for (int n = 1; n <= 12 && !savedAt; ++n) {
            drv.clear();
            reg::RegisterRowList rows =
                gridRows(level, level == u'P' ? "g.materia='L201'" : "g.materia='L907'");
            // The save works on rows, so this copy is what shows that a failed save left the
            // register alone as well as the table.
            const reg::RegisterRowList rowsBefore = rows;
            EditorSession s = formOSession(level, rows, 0);
            GradeEntryValues v = loaded(s);
            v.at(21).text = "nuevo";
            v.at(22).text = "trabajado";
            v.at(20).flag = false;
            drv.answerYes();
            // Armed only after the grid and the values are loaded, so that the count starts with
            // the save's own statements and not with the queries that prepare it.
            conn->failStatement(n);
            if (save(s, v)) {
                savedAt = n;
                // The armed number was not reached, so it is cleared before another query runs;
                // otherwise the fault could strike while the next level is being prepared.
                conn->failStatement(0);
                break;
            }
            EXPECT_EQ(stored(), before) << level.toLatin1() << " statement " << n;
            for (int i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].text(formOCells(level).contents1),
                          rowsBefore[i].text(formOCells(level).contents1));
            ASSERT_FALSE(messageTexts().isEmpty());
            // Only the last box is compared, because the shared-texts question may come before the
            // failure notice, depending on which statement was refused.
            EXPECT_EQ(messageTexts().last(), "Atención|" + db::saveFailedText());
        }
        // Level P: the count, BEGIN, the locked read, the row, the other students' marks, the
        // group, the course, COMMIT.
        // Level M: BEGIN, the locked read, the row, the group, the grid's rows, COMMIT.
        EXPECT_GE(savedAt, level == u'P' ? 9 : 7) << level.toLatin1();
    }
}

TEST_F(FormO, AChangeMadeMeanwhileIsRefused) {
    reg::RegisterRowList rows = gridRows(u'P', "g.materia='L201'");
    EditorSession s = formOSession(u'P', rows, 0);
    GradeEntryValues v = loaded(s);
    // The achieved text is not one of the shared texts, so the save asks nothing and the refusal
    // can be the only box.
    v.at(23).text = "mío";
    v.at(20).flag = false;
    // The change comes after the grid was loaded, so the register still holds 'logrado' while the
    // table holds 'de otro'. The save detects the conflict from that difference.
    db.exec("UPDATE primario SET rasgos_3='de otro' WHERE sql_rowid=10");
    const auto before = primary();
    EXPECT_FALSE(save(s, v));
    EXPECT_EQ(primary(), before);
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + secondaryChangedMeanwhileText()}))
        << "one box";
    // After the refusal the register keeps the text it was loaded with, neither the typed "mío"
    // nor the other user's 'de otro'.
    EXPECT_EQ(rows[0].text(P::Traits3), "logrado");
}

// The dialog's save, its checks included: two round trips when the teacher is asked nothing;
// when a question may come, the checks (at level P with the count of active students the
// shared-texts question names) go alone first, so that no transaction waits on the answer.
TEST_F(FormO, RoundTripsOfASave) {
    // This test goes through the checks, and the base fixture gives the teacher posts for 101 and
    // 201 only. Without this one for 907 the level M cases would stop at the refusal.
    db.exec(
        "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES ('20111222', '0150', "
        "' 4A M0303M', '907')");
    struct Case {
        const char* what;
        QChar level;
        bool textsChange;  // the shared texts, with "this only" off
        quint64 roundTrips;
        QString question;
    };
    const Case cases[] = {
        {"P, shared texts", u'P', true, 3, sharedTextsQuestion(1, 3)},
        {"P, nothing asked", u'P', false, 2, {}},
        {"M, shared texts", u'M', true, 3, sharedTextsQuestion(1, 3)},
        {"M, nothing asked", u'M', false, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        const bool p = c.level == u'P';
        reg::RegisterRowList rows = gridRows(c.level, p ? "g.materia='L201'" : "g.materia='L907'");
        EditorSession s = formOSession(c.level, rows, 0);
        GradeEntryValues v = loaded(s);
        v.at(20).flag = false;
        // Values 23 and 33 are texts of the edited student that raise no question, so each case
        // has something to save even when value 21 is left alone.
        v.at(p ? 23 : 33).text = "propio";
        if (c.textsChange) v.at(21).text = "Fracciones";
        drv.answerYes();
        SaveChecks checks(s);
        const DialogSpec& spec = *dialogSpec(p ? DialogKind::ValoracionP : DialogKind::ValoracionM);
        // The counter starts after the grid, the values and the checks object are ready, so that
        // only the save itself is measured: two trips with nothing to ask, three when the checks
        // travel ahead of the question.
        conn->resetRoundTrips();
        ASSERT_TRUE(formOSaver()(*conn, spec, s, v, checks))
            << messageTexts().join("\n").toStdString();
        EXPECT_EQ(conn->roundTrips(), c.roundTrips);
        EXPECT_LE(conn->roundTrips(), 3u);
        EXPECT_EQ(messageTexts(),
                  c.question.isEmpty() ? QStringList() : QStringList("Atención|" + c.question));
        // Rows 20 and 102 are other subjects in the student's area, so this shows that the group
        // was written within the same few trips.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT rasgos_1 FROM %1 WHERE sql_rowid=%2")
                                .arg(p ? "primario" : "medio", p ? "20" : "102")),
                  c.textsChange ? "Fracciones" : "viejo");
        finish();
    }
}

// A teacher without the subject's post is told so before any question, and nothing is written.
TEST_F(FormO, TheChecksStopTheSaveBeforeAnyQuestion) {
    // Changing a shared text would normally bring up the question. No answer is queued in either
    // run, and the single notice expected shows that the post is checked first in both paths.
    for (const bool textsChange : {true, false}) {
        SCOPED_TRACE(textsChange);
        restore();
        reg::RegisterRowList rows = gridRows(u'M', "g.materia='L907'");
        EditorSession s = formOSession(u'M', rows, 0);
        GradeEntryValues v = loaded(s);
        v.at(20).flag = false;
        v.at(33).text = "propio";
        if (textsChange) v.at(21).text = "Álgebra";
        const auto before = secondary();
        SaveChecks checks(s);
        EXPECT_FALSE(formOSaver()(*conn, *dialogSpec(DialogKind::ValoracionM), s, v, checks));
        EXPECT_EQ(messageTexts(), QStringList("Atención|" + notTeachersSubjectText()));
        EXPECT_EQ(secondary(), before);
        finish();
    }
}

// At the schools that enter valuations, the grid computes a definitive from a special code
// ("NA") where the table holds 0: the save compares and keeps what the table holds, so a save
// nobody touched goes through, at every try, and changes no mark.
TEST_F(FormO, ADefinitiveTheGridComputesIsNotAChangeMadeMeanwhile) {
    // The special code is stored while definitiva remains 0 in the table. The grid then computes a
    // number of its own, so a save comparing the displayed definitive with the table would see a
    // difference nobody made.
    db.exec("UPDATE medio SET conduc_1='NA' WHERE sql_rowid=101");
    reg::RegisterRowList rows = gridRows(u'M', "g.sql_rowid=101", "0066");
    ASSERT_NE(rows[0].number(M::DefinitiveNumber), base::Decimal()) << "computed by the grid";
    const QStringList before = secondaryRow(101);
    // The second try works on the register as the first save left it. It would fail if the first
    // had put the computed definitive in place of the table's value used for the comparison.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EditorSession s = formOSession(u'M', rows, 0, "0066");
        s.plan.clear();
        app::NAP = 6;
        GradeEntryValues v = loaded(s);
        EXPECT_TRUE(save(s, v)) << attempt << messageTexts().join("\n").toStdString();
        const QStringList after = secondaryRow(101);
        // Five columns from position 1 are compared: both marks, the definitive, the date and
        // conduc_1. The user column is left out because only the marks have to stay.
        EXPECT_EQ(after.mid(1, 5), before.mid(1, 5)) << attempt << ": e1_1 to conduc_1";
    }
    EXPECT_TRUE(messageTexts().isEmpty());
}

// Level P, by subject 201, marks another program left on the other students' rows: Bravo's
// first mark empty and his second NULL, with a final "MB"; Díaz "B", an empty second mark and
// no final.
class FormOOtherRows : public FormO {
  protected:
    void SetUp() override {
        FormO::SetUp();
        // The last statements refill the snapshot. Without them restore() would bring back the
        // rows as FormO left them, losing both Bravo's altered marks and the row for Díaz.
        db.exec(
            "UPDATE primario SET e_1='', e_2=NULL, definitiva='MB' WHERE sql_rowid=24;\n"
            "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra) "
            "VALUES (7, '0150', '40000007', 'DIAZ, EMA', ' 3A M0101P', '0  ', 0);\n"
            "INSERT INTO primario (sql_rowid, colegio, codigo, curso, materia, c_lectivo, e_1, "
            "e_2, definitiva) VALUES (28, '0150', '40000007', '2010 30101P    A M', 'L201', 2026, "
            "'B', '', NULL);\n"
            "DELETE FROM primario_antes;\nINSERT INTO primario_antes SELECT * FROM primario");
    }
    // e_1, e_2, definitiva, usuario_q
    QStringList marks(int id) {
        return row(
            "SELECT IFNULL(e_1,''), IFNULL(e_2,''), IFNULL(definitiva,''), IFNULL(usuario_q,'') "
            "FROM primario WHERE sql_rowid=" +
            QString::number(id));
    }
    // Arce's valuations: "E" in stage 1 and as final.
    GradeEntryValues edited(const EditorSession& s) {
        // Choice 1 is the first stage's mark and choice 3 the final one; option 2 is "E" in both.
        // No text changes here, so a save of these values asks nothing unless the caller also
        // edits a shared text or sets the flag.
        GradeEntryValues v = loaded(s);
        v.selectionAt(1) = 2;
        v.selectionAt(3) = 2;
        v.at(20).flag = false;
        return v;
    }
    // The order follows the row ids 10, 11, 24 and 28, so this index holds only for a grid
    // filtered by L201.
    static constexpr int kBravo = 2;  // grid rows: Arce (edited), Rojas (left), Bravo, Díaz
};

// Without "this only" every other student still in the course has their row written with
// their own marks as the grid shows them: a mark never given is stored as "--", their final
// is not the edited student's. Kept to this student, by the tick or by the answer, they are
// left alone.
TEST_F(FormOOtherRows, EachRowGetsItsOwnMarks) {
    struct Case {
        const char* what;
        bool only;
        bool textsChange;
        bool everyone;  // the answer to the shared-texts question
        bool othersWritten;
    };
    // The third case shows that the answer governs more than texts: after No, the other students'
    // marks are not written either. The first shows the opposite: with no text changed there is no
    // question, and their marks are written.
    const Case cases[] = {
        {"no text changed", false, false, true, true},
        {"shared texts, answered Yes", false, true, true, true},
        {"shared texts, answered No", false, true, false, false},
        {"this student and subject only", true, false, true, false},
    };
    const QString t = kTeacher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        reg::RegisterRowList rows = gridRows(u'P', "g.materia='L201'");
        ASSERT_EQ(rows.size(), 4);
        ASSERT_EQ(rows[kBravo].studentDocument(), "40000005");
        EditorSession s = formOSession(u'P', rows, 0);
        GradeEntryValues v = edited(s);
        v.at(20).flag = c.only;
        if (c.textsChange) v.at(21).text = "Fracciones";
        // An answer is queued only when a question will come, that is when the flag is set or a
        // shared text changed.
        if (c.only || c.textsChange) c.everyone ? drv.answerYes() : drv.answerNo();
        ASSERT_TRUE(save(s, v)) << messageTexts().join("\n").toStdString();
        EXPECT_EQ(marks(10), QStringList({"E", "--", "E", t}));
        if (c.othersWritten) {
            // Bravo's '' and NULL both become "--" and his own "MB" stays, although the edited
            // student's final is "E".
            EXPECT_EQ(marks(24), QStringList({"--", "--", "MB", t}));
            // Only the stage marks are normalised. The empty second mark of Díaz becomes "--", but
            // the NULL final stays without a value.
            EXPECT_EQ(marks(28), QStringList({"B", "--", "", t}));
        } else {
            EXPECT_EQ(marks(24), QStringList({"", "", "MB", ""}));
            EXPECT_EQ(marks(28), QStringList({"B", "", "", ""}));
        }
        EXPECT_EQ(marks(11), QStringList({"--", "--", "--", ""})) << "left the school";
        // The grid shows the same marks and holds what the table holds now.
        EXPECT_EQ(rows[kBravo].text(P::Mark1), "--");
        // text() gives what the grid shows, "--" in every case, while tableValue() gives what the
        // register believes is stored. The latter must follow the write, since the next save
        // compares it with the table.
        EXPECT_EQ(base::trim(rows[kBravo].tableValue(P::Mark1).toText()),
                  c.othersWritten ? "--" : "");
        EXPECT_EQ(rows[kBravo].text(P::Definitive), "MB");
        finish();
    }
}

// Another user changed another student's row since the grid loaded: a mark the save writes
// there refuses it with the one box and writes nothing; a text it does not write does not.
TEST_F(FormOOtherRows, AnotherUsersChangeOnAnotherRow) {
    struct Case {
        const char* what;
        const char* change;
        bool refused;
    };
    // The refusals cover marks the save writes on other rows, and a row that has disappeared. The
    // pending text in rasgos_5 is not written on those rows, so a change there does not conflict
    // and must survive the save.
    const Case cases[] = {
        {"Bravo's empty first mark given", "UPDATE primario SET e_1='MB' WHERE sql_rowid=24", true},
        {"Díaz's final given", "UPDATE primario SET definitiva='B' WHERE sql_rowid=28", true},
        {"Bravo's row gone", "DELETE FROM primario WHERE sql_rowid=24", true},
        {"Bravo's pending text", "UPDATE primario SET rasgos_5='de otro' WHERE sql_rowid=24",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        reg::RegisterRowList rows = gridRows(u'P', "g.materia='L201'");
        const reg::RegisterRowList loadedRows = rows;
        EditorSession s = formOSession(u'P', rows, 0);
        GradeEntryValues v = edited(s);
        // Applied after the register was loaded and the values were edited, so that the save
        // compares old values with a newer table.
        db.exec(c.change);
        const auto before = primary();
        EXPECT_EQ(save(s, v), !c.refused) << messageTexts().join("\n").toStdString();
        if (c.refused) {
            EXPECT_EQ(primary(), before);
            ASSERT_EQ(messageTexts().size(), 1) << "one box";
            // Either text is accepted, since a deleted row may be reported as a missing grade row
            // and an altered one as a change made meanwhile.
            EXPECT_TRUE(messageTexts().first() == "Atención|" + secondaryChangedMeanwhileText() ||
                        messageTexts().first() == "Atención|" + missingGradeRowText());
            EXPECT_EQ(rows[0].text(P::Mark1), loadedRows[0].text(P::Mark1));
        } else {
            EXPECT_TRUE(messageTexts().isEmpty());
            EXPECT_EQ(marks(24), QStringList({"--", "--", "MB", kTeacher}));
            // The mark is written and the other user's text is still there, so the save updates
            // chosen columns and does not rewrite the whole row.
            EXPECT_EQ(db.scalar("SELECT rasgos_5 FROM primario WHERE sql_rowid=24"), "de otro");
        }
        drv.clear();
    }
}

// One fault at each statement of a save that writes the edited row, the other students' marks
// and the shared texts: a statement refused, or its answer lost. Each run leaves the grade
// rows as they were or as saved, and says which, with one message at most; a lost answer to
// COMMIT is a save. The same again for a save of the values already stored.
TEST_F(FormOOtherRows, AFaultAtAnyStatementLeavesNothingOrEverything) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "values stored" : "values typed");
        // Each run copies the grid it is given, because a successful save changes the register.
        // Without the copy a later fault would start from the result of an earlier run instead of
        // the same state.
        const auto saveTyped = [&](const reg::RegisterRowList& grid) {
            drv.clear();
            reg::RegisterRowList rows = grid;
            EditorSession s = formOSession(u'P', rows, 0);
            GradeEntryValues v = edited(s);
            v.at(22).text = "Suma";
            drv.answerYes();
            return save(s, v);
        };
        // In the second pass one clean save stores the values first, and the grid is read again
        // below, so the sweep repeats a save that finds its values already in both places.
        if (stored) ASSERT_TRUE(saveTyped(gridRows(u'P', "g.materia='L201'")));
        const reg::RegisterRowList grid = gridRows(u'P', "g.materia='L201'");
        testsupport::FaultSweeper sweep(db, *conn, {"primario"}, [&] { return saveTyped(grid); });
        sweep.checkMessages([&] { return noticeTexts(); }, db::saveFailedText());
        const testsupport::FaultSweep r = sweep.run();
        // Repeating stored values needs fewer statements, since the worked text no longer counts
        // as a change and there is nothing to ask or share. These are lower limits, not exact
        // counts.
        EXPECT_GE(r.statements, stored ? 4 : 7);
        // Each statement is tried twice, once refused and once with its answer lost, so seven
        // statements make 14 points. A smaller number would mean that the sweep skipped some.
        EXPECT_EQ(r.points, 2 * r.statements);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(stored ? QStringLiteral("form O (primary, values stored)")
                       : QStringLiteral("form O (primary)"));
    }
}

// An earlier press of the same save stored its values, but the register never learnt it (the
// answer was lost and the outcome could not be told): pressing again finds the rows holding
// what it writes, which is no other user's change; the register takes the values.
TEST_F(FormOOtherRows, ItsOwnEarlierWriteIsNotAnotherUsersChange) {
    reg::RegisterRowList rows = gridRows(u'P', "g.materia='L201'");
    reg::RegisterRowList unseen = rows;
    // The order matters. The first save stores the values through the copy, which leaves rows with
    // the marks loaded earlier. The second then meets a table that differs from its register but
    // equals what it is about to write, and must go through.
    for (reg::RegisterRowList* grid : {&unseen, &rows}) {
        EditorSession s = formOSession(u'P', *grid, 0);
        GradeEntryValues v = edited(s);
        drv.clear();
        EXPECT_TRUE(save(s, v)) << messageTexts().join("\n").toStdString();
        EXPECT_TRUE(noticeTexts().isEmpty()) << messageTexts().join("\n").toStdString();
    }
    // Both registers end with the same mark, so the second save updated its rows even though the
    // table already held the values.
    EXPECT_EQ(rows[0].text(P::Mark1), unseen[0].text(P::Mark1));
    EXPECT_EQ(rows[0].text(P::Mark1), "E ");
}

// ---------------------------------------------------------------- the dialogs

class FormODialogs : public FormO {
  protected:
    // Prepares what MODICALI takes. It stores a pointer to the rows, so the list must live until
    // the dialog has closed. The course form is passed apart from the editor's own form, which is
    // O here, because the two may differ.
    EditorArgs args(QChar letter, reg::RegisterRowList& rows, const QString& course,
                    QChar courseForm) {
        EditorArgs a;
        a.level = level(letter);
        a.course = {course, QString(), courseForm};
        a.form = u'O';
        a.rows = &rows;
        return a;
    }
};

TEST_F(FormODialogs, PrimaryStageViewsAndThePlans) {
    // The plan text is left in place while its switch ppi_2 is 0, which is the state needed to see
    // whether the dialog keeps the text and whether the save empties it.
    db.exec("UPDATE primario SET e_3=NULL, ppi_2=0, ppi_texto_2='plan viejo' WHERE sql_rowid=10");
    reg::RegisterRowList rows = gridRows(u'P', "g.sql_rowid=10");
    EditorArgs a = args(u'P', rows, kCourseP, u'O');
    // With today at 13 May, closing the first stage on 30 April makes the dialog open on stage
    // two. That is why the first checks expect the controls numbered from 200 and 400 and not
    // those from 100 and 300.
    a.level.closing.close1 = QDate(2026, 4, 30);  // period 2
    // The handler is registered before the editor is called, because MODICALI returns only after
    // the dialog has closed; the steps inside run while it is open.
    drv.once("VALORACION_P", [&](Screen& s) {
        EXPECT_EQ(s.text(100), "Asignatura: MATERIA L201");
        for (int id : {203, 204, 205, 206, 207, 209, 212, 213, 401})
            EXPECT_TRUE(s.visible(id)) << id;
        for (int id : {103, 104, 105, 106, 107, 109, 301, 302, 402})
            EXPECT_FALSE(s.visible(id)) << id;
        EXPECT_TRUE(s.enabled(501));
        // Choosing the other stage swaps the two sets of controls and disables 501, which was
        // enabled in the stage-two view.
        s.select(101);
        for (int id : {103, 107, 109, 301, 303}) EXPECT_TRUE(s.visible(id)) << id;
        for (int id : {203, 209, 213, 401, 403}) EXPECT_FALSE(s.visible(id)) << id;
        EXPECT_FALSE(s.enabled(501));
        s.check(301, true);
        EXPECT_TRUE(s.visible(302));
        s.check(301, false);
        EXPECT_FALSE(s.visible(302));
        s.select(102);
        // Ticking the switch only reveals the stored text. It is cleared again before saving, so
        // the table keeps 0 and the old text is emptied.
        s.check(401, true);
        EXPECT_TRUE(s.visible(402));
        EXPECT_EQ(s.text(402), "plan viejo") << "a plan switched off keeps its text until saved";
        s.check(401, false);
        EXPECT_FALSE(s.visible(402));
        s.press(4001);
    });
    EXPECT_TRUE(MODICALI(a));
    EXPECT_EQ(db.scalar("SELECT CONCAT(ppi_2, '|', IFNULL(ppi_texto_2,'')) FROM primario WHERE "
                        "sql_rowid=10"),
              "0|")
        << "emptied at save";
    finish();
}

TEST_F(FormODialogs, SecondaryViewsBySchoolAndCourseForm) {
    // The editor runs its checks against the school of each case, so the teacher needs a post for
    // 907 in both schools, and the same student number must exist in 0066 too.
    db.exec(
        "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
        "('20111222', '0066', ' 2A M0303M', '907'), ('20111222', '0150', ' 4A M0303M', '907');\n"
        "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra) "
        "VALUES (20, '0066', '40000010', 'SOSA, ANA', ' 2A M0303M', '0  ', 0)");
    struct Case {
        const char* school;
        const char* course;
        QChar courseForm;
        bool key;      // 4003 at opening
        bool entered;  // 109 editable
    };
    // School and course form act separately: 0066 with form O allows the valuation to be entered,
    // while the same school with form R hides 109 and 209 and leaves only 110 and 210, in both
    // stages.
    const Case cases[] = {
        {"0066", " 2A M0303M  ", u'O', true, true},
        {"0150", " 4A M0303M  ", u'O', false, false},
        {"0066", " 2A M0303M  ", u'R', true, false},
    };
    for (const Case& c : cases) {
        drv.clear();
        // The school is a global as well as an argument of gridRows, and both must name the same
        // one, or the dialog and its rows would follow different rules.
        app::CODI_COLEGIO = QString::fromLatin1(c.school);
        reg::RegisterRowList rows = gridRows(u'M', "g.sql_rowid=101", c.school);
        EditorArgs a = args(u'M', rows, c.course, c.courseForm);
        drv.once("VALORACION_M", [&](Screen& s) {
            EXPECT_EQ(s.visible(4003), c.key) << c.school;
            EXPECT_FALSE(s.dialog().findWidget(4005)) << "no observations at level M";
            if (c.courseForm == u'R') {
                for (int id : {109, 209, 5001, 5002}) EXPECT_FALSE(s.visible(id)) << id;
                EXPECT_TRUE(s.visible(110));
                EXPECT_TRUE(s.visible(210));
                s.select(102);
                EXPECT_TRUE(s.visible(110));
                EXPECT_TRUE(s.visible(210));
                EXPECT_FALSE(s.visible(4003)) << "hidden by a choice of stage";
            } else {
                EXPECT_TRUE(s.visible(109));
                EXPECT_TRUE(s.visible(110));
                EXPECT_FALSE(s.visible(209));
                s.select(102);
                for (int id : {209, 210, 5001, 5002}) EXPECT_TRUE(s.visible(id)) << id;
                EXPECT_FALSE(s.visible(109));
                EXPECT_TRUE(s.enabled(501));
                s.select(101);
                // An editable valuation shows the stored mark as a plain "7", while a school that
                // does not enter it shows "--.--" for the same row. Trimming removes the padding
                // of the edit field.
                EXPECT_EQ(base::trim(s.text(109)), c.entered ? "7" : "--.--");
            }
            // Button 4002 leaves without saving, so the editor returns false; 4001, used in the
            // level P test, saves and returns true.
            s.press(4002);
        });
        EXPECT_FALSE(MODICALI(a)) << c.school;
        finish();
    }
}

// The demo's road: a form-O valuation saved from the grade grid at level P and at level M, the
// changed contents reaching a classmate.
class FormODemo : public DemoRoad {
  protected:
    void saveFirstRow(QChar level, const QString& course, const QString& subject,
                      const QString& dialog) {
        bool opened = false;
        // Two handlers are queued before the grid opens. Enter on the first row opens the editor,
        // which the second handler fills and saves while this one waits inside b.enter(); pressing
        // 120 then ends the grid.
        drv.once("BROWMATE", [&](Screen& s) {
            gui::BrowseProbe b = s.browse(999);
            // At least two rows are needed, so that the shared contents have a classmate to reach.
            // A failed assertion here leaves only this handler, which is why the caller also
            // checks the opened flag.
            ASSERT_GE(b.rows(), 2);
            b.select(0);
            b.enter();
            s.press(120);
        });
        drv.once(dialog, [&](Screen& s) {
            opened = true;
            s.select(101);
            s.type(103, "Repaso: ");
            s.press(4001);
        });
        drv.answerYes();  // the classmates get the contents
        reg::EDITORS(request(level, course, subject));
        EXPECT_TRUE(opened) << dialog.toStdString();
    }
};

TEST_F(FormODemo, AValuationSavedAtEachLevel) {
    saveFirstRow(u'P', " 5B T0001P  ", "L902", "VALORACION_P");
    // The pattern allows other text around "Repaso: ", since typing adds to whatever the field
    // holds. The teacher's number limits the count to rows this save wrote.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM primario WHERE materia='L902' AND rasgos_1 LIKE "
                        "'%Repaso: %' AND usuario_q='20111222'"),
              "2")
        << "the edited student and the active classmate";
    saveFirstRow(u'M', " 1B T0101M  ", "L907", "VALORACION_M");
    // This count has no subject filter, unlike the one for level P, because the three rows reached
    // belong to different subjects.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medio WHERE rasgos_1 LIKE '%Repaso: %' AND "
                        "usuario_q='20111222'"),
              "3")
        << "the edited row, the student's physics row and the classmate's biology row";
    finish();
}

}  // namespace
