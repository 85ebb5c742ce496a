// The grade save of levels I, P and T and the stage observations against the real server:
// what is written, refusals, a statement refused at every step, a change made meanwhile.
#include "db/rows_as_read.h"
#include "entry_fixture.h"
#include "fault_sweep.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/observations.h"
#include "gradeentry/scales.h"
#include "lock_wait.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"
#include "register/register_rows.h"

using namespace gradeentry;
using namespace entrytest;

namespace {

const QString kFailed = QStringLiteral(
    "Atención|No pudo completar la grabación, el proceso deberá volverse a realizar...");

class GradeSave : public EntryFixture {
  protected:
    reg::RegisterRowList primaryRows() {
        return {primarioRow("40000002", 10, "MB", "--", "M ", "--", "--")};
    }
    // The tertiary row as stored: evaluations 1 and 3 and an unknown condition.
    reg::RegisterRowList tertiaryRows() {
        TertiaryMarks m;
        m.p[0] = "A ";
        m.p[2] = " 7";
        m.condition = "EGPASE";
        return {terciarioRow("40000003", 36, m)};
    }
    QStringList primaryStored() {
        return row(
            "SELECT e_1, e_2, e_3, definitiva, recupera, usuario_q FROM primario WHERE "
            "sql_rowid=10");
    }
    // The row of a grade record as the grid reads it and builds it from the table.
    reg::RegisterRowList gridRows(QChar level, const QString& table, int id) {
        Q_UNUSED(table);
        auto q = conn->Query(reg::gradeRecordsByIdStatement(level, "0150", {id}));
        reg::RowBuildContext b;
        b.level = level;
        b.levelRow.letter = level;
        b.grading.school = "0150";
        b.grading.year = 2026;
        reg::RegisterRowList rows;
        for (const reg::Record& r : reg::recordsOf(*q))
            reg::ARMAMATRIXW(r, rows, r.text("codigo"), r.text("codigo"), reg::Record(), b, {},
                             r.text("curso").left(15), r.text("curso").mid(15, 3), "   ");
        return rows;
    }
    QStringList student(int id) {
        return row(QStringLiteral("SELECT etapa_1, etapa_2, etapa_3, a_final, usuario_q FROM "
                                  "alumnos WHERE sql_rowid=%1")
                       .arg(id));
    }
};

TEST_F(GradeSave, PrimaryWritesTheMarksTheFlagsAndTheRowInMemory) {
    reg::RegisterRowList rows = primaryRows();
    EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
    v.selectionAt(2) = 6;  // "NS"
    v.selectionAt(4) = 3;  // final "MB"
    ASSERT_TRUE(GRABATOR(*conn, spec, s, v));
    // The unknown "M " of the third term is kept as stored.
    EXPECT_EQ(primaryStored(), QStringList({"MB", "NS", "M", "MB", "--", "20111222"}));
    EXPECT_EQ(student(2), QStringList({"1", "1", "1", "1", "20111222"}));
    EXPECT_EQ(rows[0].text(reg::primario::Mark2), "NS");
    EXPECT_EQ(rows[0].text(reg::primario::Definitive), "MB");
    EXPECT_TRUE(rows[0].changed());
    // The texts of the row are not touched.
    EXPECT_EQ(row("SELECT rasgos_3, rasgos_3pe FROM primario WHERE sql_rowid=10"),
              QStringList({"logrado", "logrado 2"}));
    EXPECT_TRUE(drv.messages().isEmpty());
}

TEST_F(GradeSave, KindergartenWritesBothTermsAndTheirFlags) {
    reg::RegisterRowList rows{inicialRow("40000001", 7, "Cuenta hasta diez.", "")};
    EditorSession s = session(u'I', rows, 1, "40000001", kCourseI);
    const DialogSpec& spec = *dialogSpec(DialogKind::Inicial);
    GradeEntryValues v = loadValues(spec, rows[0], {});
    v.at(2).text = QStringLiteral("   ");
    v.at(3).text = QStringLiteral("Suma con objetos.\r\nReconoce figuras.");
    ASSERT_TRUE(GRABATOR(*conn, spec, s, v));
    const QStringList stored =
        row("SELECT IFNULL(TRIM(a_1), ''), a_2, usuario_q FROM inicial WHERE sql_rowid=7");
    EXPECT_EQ(stored.at(0), "");
    EXPECT_EQ(stored.at(1), "Suma con objetos.\r\nReconoce figuras.");
    EXPECT_EQ(stored.at(2), kTeacher);
    // etapa_3 stays as it was.
    EXPECT_EQ(student(1), QStringList({"0", "1", "1", "0", "20111222"}));
}

TEST_F(GradeSave, TertiaryStoresLettersAsNumbersAndKeepsAnUnknownCondition) {
    reg::RegisterRowList rows = tertiaryRows();
    EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);
    const DialogSpec& spec = *dialogSpec(DialogKind::Terciario);
    GradeEntryValues v = loadValues(spec, rows[0], {});
    v.at(2).text = "P";
    v.at(5).text = "N";
    v.at(12).text = "8";
    v.at(13).date = QDate(2026, 5, 12);
    ASSERT_TRUE(GRABATOR(*conn, spec, s, v));
    EXPECT_EQ(row("SELECT p1, p2, p3, p5, definitiva, fechaprob, asiste, condicion, usuario_q "
                  "FROM terciari WHERE sql_rowid=36"),
              QStringList({"99.00", "98.00", "7.00", "97.00", "8.00", "2026-05-12", "1", "EGPASE",
                           "20111222"}));
    EXPECT_EQ(student(3), QStringList({"1", "1", "0", "0", "20111222"}));
    EXPECT_EQ(rows[0].text(reg::terciari::Eval2), "P ");
    EXPECT_EQ(rows[0].text(reg::terciari::ApprovalDate), "12-05-2026");
    // The transcript rows are the secondary save's business.
    EXPECT_EQ(row("SELECT condicion, numeros FROM anali_no"),
              QStringList({"______", "__________"}));
}

// A tertiary 0 is a mark: stored as 0, shown " 0" by the grid and the dialog, apart from a mark
// never given (NULL), shown blank and kept NULL by a save that leaves it alone.
TEST_F(GradeSave, ATertiaryZeroIsKeptApartFromNoMark) {
    db.exec("UPDATE terciari SET p1 = 0, p2 = NULL, p3 = 7 WHERE sql_rowid = 36");
    const DialogSpec& spec = *dialogSpec(DialogKind::Terciario);
    reg::RegisterRowList rows = gridRows(u'T', "terciari", 36);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text(reg::terciari::Eval1), " 0");
    EXPECT_EQ(rows[0].text(reg::terciari::Eval2), "  ");
    EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);
    GradeEntryValues v = loadValues(spec, rows[0], {});
    EXPECT_EQ(v.at(1).text, " 0");
    v.at(4).text = "0";   // typed
    v.at(3).text = "  ";  // cleared
    ASSERT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(row("SELECT IFNULL(p1, 'none'), IFNULL(p2, 'none'), IFNULL(p3, 'none'), "
                  "IFNULL(p4, 'none') FROM terciari WHERE sql_rowid = 36"),
              QStringList({"0.00", "none", "none", "0.00"}));
    EXPECT_EQ(rows[0].text(reg::terciari::Eval4), " 0");
    EXPECT_EQ(rows[0].text(reg::terciari::Eval3), "  ");
    const reg::RegisterRowList again = gridRows(u'T', "terciari", 36);
    for (int cell :
         {reg::terciari::Eval1, reg::terciari::Eval2, reg::terciari::Eval3, reg::terciari::Eval4})
        EXPECT_EQ(again[0].text(cell), rows[0].text(cell)) << cell;
}

// A save reads and locks its own row and writes it: the statements do not depend on how many
// students the course has.
TEST_F(GradeSave, StatementsDoNotGrowWithTheCourse) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    reg::RegisterRowList rows = primaryRows();
    const auto statementsOfSave = [&](int mark) {
        EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
        GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
        v.selectionAt(1) = mark;
        conn->resetRoundTrips();
        EXPECT_TRUE(GRABATOR(*conn, spec, s, v));
        EXPECT_EQ(conn->roundTrips(), 2u) << "the checks and the locked read, then the writes";
        return conn->statementsSent();
    };
    statementsOfSave(2);  // raises the student's stage flags once
    const quint64 alone = statementsOfSave(3);
    QStringList values;
    for (int i = 1; i <= 44; ++i)
        values << QStringLiteral("('0150', '%1', '2010 30101P    A M', 'L201', 2026, 'B ')")
                      .arg(41000000 + i);
    db.exec(QStringLiteral("INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo, "
                           "e_1) VALUES ") +
            values.join(u','));
    EXPECT_EQ(statementsOfSave(2), alone);
    EXPECT_EQ(alone, 7u);
}

TEST_F(GradeSave, ARefusedStatementAtAnyStepLeavesEverythingAsItWas) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    const QStringList before = primaryStored();
    const QStringList studentBefore = student(2);
    int savedAt = 0;
    for (int n = 1; n <= 12 && !savedAt; ++n) {
        drv.clear();
        reg::RegisterRowList rows = primaryRows();
        EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
        GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
        v.selectionAt(1) = 2;
        conn->failStatement(n);
        if (GRABATOR(*conn, spec, s, v)) {
            savedAt = n;
            break;
        }
        EXPECT_EQ(primaryStored(), before) << "statement " << n;
        EXPECT_EQ(student(2), studentBefore) << "statement " << n;
        EXPECT_EQ(rows[0].text(reg::primario::Mark1), "MB") << "statement " << n;
        EXPECT_FALSE(rows[0].changed());
        ASSERT_FALSE(drv.messages().isEmpty());
        EXPECT_EQ(messageTexts().last(), kFailed) << "statement " << n;
        EXPECT_EQ(drv.messages().first().title, "Error: 1205") << "statement " << n;
    }
    // The post, the date, BEGIN, the locked read, two updates and COMMIT.
    EXPECT_GE(savedAt, 8);
    EXPECT_EQ(primaryStored().at(0), "E");
}

// An earlier press of the same save stored its values, but the register never learnt it (the
// answer was lost and the outcome could not be told): pressing again is no other user's change.
TEST_F(GradeSave, ItsOwnEarlierWriteIsNotAnotherUsersChange) {
    reg::RegisterRowList rows = primaryRows();
    reg::RegisterRowList unseen = rows;
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    for (reg::RegisterRowList* grid : {&unseen, &rows}) {
        EditorSession s = session(u'P', *grid, 2, "40000002", kCourseP);
        GradeEntryValues v = loadValues(spec, (*grid)[0], commonPrimaryScale());
        v.selectionAt(2) = 2;
        drv.clear();
        EXPECT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
        EXPECT_TRUE(messageTexts().isEmpty());
    }
    EXPECT_EQ(rows[0].text(reg::primario::Mark2), unseen[0].text(reg::primario::Mark2));
    EXPECT_NE(rows[0].text(reg::primario::Mark2), "--");
}

TEST_F(GradeSave, AChangeMadeMeanwhileIsNotOverwritten) {
    reg::RegisterRowList rows = primaryRows();
    EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
    v.selectionAt(2) = 2;
    db.exec("UPDATE primario SET e_1='B ', usuario_q='30000000' WHERE sql_rowid=10");
    EXPECT_FALSE(GRABATOR(*conn, spec, s, v));
    EXPECT_EQ(primaryStored(), QStringList({"B", "--", "M", "--", "--", "30000000"}));
    EXPECT_EQ(student(2).at(0), "0");
    // One box tells the teacher why.
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + changedMeanwhileText()}));
    // The row in memory shows what is stored now; the teacher's choice stays in the dialog.
    EXPECT_EQ(rows[0].text(reg::primario::Mark1), "B ");
    EXPECT_EQ(rows[0].text(reg::primario::Mark2), "--");
    EXPECT_EQ(v.selectionAt(2), 2);
    // Saving again, told so, writes what the window shows.
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v));
    EXPECT_EQ(primaryStored().mid(0, 2), QStringList({"MB", "E"}));
}

// A mark never written (NULL, shown "--" by the grid) is not a change made meanwhile: the
// save goes through at the first try.
TEST_F(GradeSave, ABlankStoredMarkIsNotAChangeMadeMeanwhile) {
    db.exec("UPDATE primario SET e_3=NULL WHERE sql_rowid=10");
    auto q = conn->Query("SELECT * FROM primario WHERE sql_rowid=10");
    const reg::Record stored = reg::recordsOf(*q).first();
    reg::RowBuildContext b;
    b.level = u'P';
    b.levelRow.letter = u'P';
    b.grading.school = "0150";
    b.grading.year = 2026;
    reg::RegisterRowList rows;
    reg::ARMAMATRIXW(stored, rows, stored.text("codigo"), stored.text("codigo"), reg::Record(), b,
                     {}, stored.text("curso").left(15), stored.text("curso").mid(15, 3), "   ");
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].text(reg::primario::Mark3), "--");
    EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
    v.selectionAt(2) = 6;  // "NS"
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(primaryStored().at(1), "NS");
}

// A tertiary mark stored with decimals (p1 7.50, shown " 7") is not a change made meanwhile:
// a save that leaves it alone goes through at the first try and keeps it, a save of another
// mark too; after another user's change the row stands for the new stored value, so the next
// save is not refused again.
TEST_F(GradeSave, ATertiaryMarkStoredWithDecimalsIsKeptAndNotRefused) {
    db.exec("UPDATE terciari SET p1=7.50, ief=6.75 WHERE sql_rowid=36");
    const DialogSpec& spec = *dialogSpec(DialogKind::Terciario);
    reg::RegisterRowList rows = gridRows(u'T', "terciari", 36);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].text(reg::terciari::Eval1), " 7");
    const auto marks = [&] { return row("SELECT p1, p2, ief FROM terciari WHERE sql_rowid=36"); };
    EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);

    GradeEntryValues v = loadValues(spec, rows[0], {});
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(marks(), QStringList({"7.50", "", "6.75"})) << "saved untouched";

    v = loadValues(spec, rows[0], {});
    v.at(2).text = "8";
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(marks(), QStringList({"7.50", "8.00", "6.75"})) << "another mark typed";

    db.exec("UPDATE terciari SET p1=7.25 WHERE sql_rowid=36");
    v = loadValues(spec, rows[0], {});
    EXPECT_FALSE(GRABATOR(*conn, spec, s, v));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + changedMeanwhileText()}));
    EXPECT_EQ(marks(), QStringList({"7.25", "8.00", "6.75"}));
    drv.clear();
    v = loadValues(spec, rows[0], {});
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v)) << messageTexts().join("\n").toStdString();
    EXPECT_EQ(marks(), QStringList({"7.25", "8.00", "6.75"})) << "the reset kept the new value";
    EXPECT_TRUE(drv.messages().isEmpty());
}

TEST_F(GradeSave, RefusalsBeforeAnyWrite) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    const QStringList before = primaryStored();
    const auto attempt = [&](auto prepare) {
        drv.clear();
        reg::RegisterRowList rows = primaryRows();
        EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
        GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
        v.selectionAt(1) = 2;
        prepare(s);
        const bool ok = GRABATOR(*conn, spec, s, v);
        EXPECT_EQ(rows[0].text(reg::primario::Mark1), "MB");
        return ok;
    };
    // Closed since the dialog opened: form T closes after the third closing date.
    EXPECT_FALSE(attempt([](EditorSession& s) { s.level.closing.close3 = QDate(2026, 5, 12); }));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + closedText()}));
    // Another course: not one of the teacher's posts.
    EXPECT_FALSE(attempt([](EditorSession& s) { s.course.key = " 4B M0101P  "; }));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + notTeachersSubjectText()}));
    // The grade row was deleted meanwhile.
    db.exec("DELETE FROM primario WHERE sql_rowid=10");
    EXPECT_FALSE(attempt([](EditorSession&) {}));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + missingGradeRowText()}));
    EXPECT_EQ(student(2).at(4), "");
}

// Each refusal's box comes once the save's transaction is over: while it is up, the server
// holds no transaction of the program's session, so no row stays locked while the teacher reads.
TEST_F(GradeSave, ARefusalIsShownOnceTheTransactionIsOver) {
    struct Case {
        const char* name;
        std::function<void(EditorSession&)> prepare;
        QString shown;
    };
    const Case cases[] = {
        {"closed meanwhile", [](EditorSession& s) { s.level.closing.close3 = QDate(2026, 5, 12); },
         closedText()},
        {"not the teacher's subject", [](EditorSession& s) { s.course.key = " 4B M0101P  "; },
         notTeachersSubjectText()},
        {"changed meanwhile",
         [&](EditorSession&) { db.exec("UPDATE primario SET e_1='B ' WHERE sql_rowid=10"); },
         changedMeanwhileText()},
    };
    const qint64 program = testsupport::connectionId(*conn);
    ASSERT_GT(program, 0);
    QStringList openAtTheBox;
    drv.watchMessages([&](const gui::Message&) {
        openAtTheBox << db.scalar(QStringLiteral("SELECT COUNT(*) FROM "
                                                 "information_schema.innodb_trx WHERE "
                                                 "trx_mysql_thread_id = %1")
                                      .arg(program));
    });
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db.exec("UPDATE primario SET e_1='MB' WHERE sql_rowid=10");
        drv.clear();
        openAtTheBox.clear();
        reg::RegisterRowList rows = primaryRows();
        EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
        GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
        v.selectionAt(2) = 2;
        k.prepare(s);
        EXPECT_FALSE(GRABATOR(*conn, spec, s, v));
        EXPECT_EQ(messageTexts(), QStringList({"Atención|" + k.shown}));
        EXPECT_EQ(openAtTheBox, QStringList({"0"}));
    }
}

TEST_F(GradeSave, ThePostMayComeFromAnActivePositionRecord) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Terciario);
    reg::RegisterRowList rows = tertiaryRows();
    EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);
    GradeEntryValues v = loadValues(spec, rows[0], {});
    db.exec("UPDATE cargos SET fechabaja='2026-04-30'");
    EXPECT_FALSE(GRABATOR(*conn, spec, s, v));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + notTeachersSubjectText()}));
    db.exec("UPDATE cargos SET fechabaja='0000-00-00'");
    EXPECT_TRUE(GRABATOR(*conn, spec, s, v));
}

// A primary mark (the first term's, which raises the student's first stage flag) and a
// tertiary one (an evaluation and the final mark), with one fault at each statement of the save
// in turn: a statement refused, or its answer lost. Each run leaves the grade row and the
// student's flags as they were or as saved, and says which.
TEST_F(GradeSave, AFaultAtAnyStatementLeavesNothingOrEverything) {
    for (const bool primary : {true, false}) {
        SCOPED_TRACE(primary ? "primary" : "tertiary");
        const DialogSpec& spec =
            *dialogSpec(primary ? DialogKind::Primario : DialogKind::Terciario);
        testsupport::FaultSweeper sweep(
            db, *conn, {primary ? "primario" : "terciari", "alumnos"}, [&] {
                drv.clear();
                if (primary) {
                    reg::RegisterRowList rows = primaryRows();
                    EditorSession s = session(u'P', rows, 2, "40000002", kCourseP);
                    GradeEntryValues v = loadValues(spec, rows[0], commonPrimaryScale());
                    v.selectionAt(1) = 2;  // "E"
                    return GRABATOR(*conn, spec, s, v);
                }
                reg::RegisterRowList rows = tertiaryRows();
                EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);
                GradeEntryValues v = loadValues(spec, rows[0], {});
                v.at(2).text = "8";
                v.at(12).text = "8";
                return GRABATOR(*conn, spec, s, v);
            });
        sweep.checkMessages([&] { return noticeTexts(); }, db::saveFailedText());
        const testsupport::FaultSweep r = sweep.run();
        EXPECT_GE(r.statements, 7);
        EXPECT_EQ(r.points, 2 * r.statements);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(primary ? QStringLiteral("grade (primary)") : QStringLiteral("grade (tertiary)"));
    }
}

// ---------------------------------------------------------------- observations

class Observations : public EntryFixture {
  protected:
    StudentRow ana{1, "40000001", "ZAPATA, ANA", "0  "};
    StudentRow luis{2, "40000002", "ARCE, LUIS", "0  "};
    EntryContext ctx{"0150", 2026, kTeacher, kToday};
    QStringList stored(const QString& code) {
        // A text written empty may be stored as NULL or as an empty text.
        return row(
            "SELECT IFNULL(obs_1,''), IFNULL(obs_2,''), IFNULL(obs_3,'-'), "
            "IFNULL(obs_1_j,'-'), IFNULL(obs_2_j,'-') FROM inicobs WHERE codigo='" +
            code + "'");
    }
};

TEST_F(Observations, FirstSaveInsertsThenUpdatesOnlyTheShownColumns) {
    ASSERT_TRUE(GRABAMEMO(*conn, ctx, ana, u'I', {"Se integra bien.", "", ""}, false, 1));
    EXPECT_EQ(row("SELECT colegio, codigo FROM inicobs"), QStringList({"0150", "40000001"}));
    EXPECT_EQ(row("SELECT etapa_1, etapa_2, etapa_3, usuario_q FROM alumnos WHERE sql_rowid=1"),
              QStringList({"1", "0", "1", kTeacher}));

    db.exec(
        "INSERT INTO inicobs (colegio, codigo, obs_1, obs_3) VALUES ('0150', '40000002', "
        "'viejo', 'tercera')");
    db.exec("UPDATE alumnos SET etapa_3=1 WHERE sql_rowid=2");
    // The text read at opening of the stage that cannot be edited is not written back: it
    // stays as stored, another teacher's edit included; so do the third stage's text and flag.
    db.exec("UPDATE inicobs SET obs_1='de otro docente' WHERE codigo='40000002'");
    ASSERT_TRUE(GRABAMEMO(*conn, ctx, luis, u'P', {"viejo", "Avanza.", ""}, false, 2));
    EXPECT_EQ(stored("40000002"), QStringList({"de otro docente", "Avanza.", "tercera", "-", "-"}));
    EXPECT_EQ(row("SELECT etapa_1, etapa_2, etapa_3 FROM alumnos WHERE sql_rowid=2"),
              QStringList({"0", "1", "1"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inicobs"), "2");

    // The extended day's texts are columns of their own.
    ASSERT_TRUE(GRABAMEMO(*conn, ctx, luis, u'P', {"Jornada 1", "Jornada 2", ""}, true, 1));
    EXPECT_EQ(stored("40000002"),
              QStringList({"de otro docente", "Avanza.", "tercera", "Jornada 1", "-"}));
}

// Another teacher saves the student's texts while the dialog is open: a change of the text
// this dialog edits (or the first row, where there was none) refuses the save, which writes
// nothing; a change of the other stage's text does not, and stays.
TEST_F(Observations, AnotherTeachersTextSavedMeanwhileRefusesTheSave) {
    const struct {
        const char* what;
        const char* stored;  // the student's row when the dialog opens, if any
        const char* second;  // the other teacher's save while it is open
        bool refused;
        QStringList after;  // obs_1, obs_2, obs_3, obs_1_j, obs_2_j
    } cases[] = {
        {"the same text",
         "('0150', '40000002', 'uno', 'dos')",
         "UPDATE inicobs SET obs_1='de otro docente'",
         true,
         {"de otro docente", "dos", "-", "-", "-"}},
        {"the first row",
         nullptr,
         "INSERT INTO inicobs (colegio, codigo, obs_1) VALUES ('0150', '40000002', 'de otro')",
         true,
         {"de otro", "", "-", "-", "-"}},
        {"the other stage's text",
         "('0150', '40000002', 'uno', 'dos')",
         "UPDATE inicobs SET obs_2='de otro docente'",
         false,
         {"míouno", "de otro docente", "-", "-", "-"}},  // typed ahead of the text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM inicobs");
        if (c.stored)
            db.exec(QString("INSERT INTO inicobs (colegio, codigo, obs_1, obs_2) VALUES ") +
                    c.stored);
        drv.clear();
        bool stillOpen = false;
        drv.once("OBSERVACIONESCUATRI", [&](gui::Screen& s) {
            db.exec(c.second);
            s.type(101, "mío");
            s.press(104);
            stillOpen = s.isOpen();
            if (stillOpen) s.press(105);
        });
        MODIOBSINI(*conn, ctx, luis, u'P', 1, false, true);
        EXPECT_EQ(stillOpen, c.refused);
        if (c.refused)
            EXPECT_EQ(messageTexts().value(0),
                      QString("Atención|") + db::changedByAnotherUserText());
        EXPECT_EQ(stored("40000002"), c.after);
    }
}

TEST_F(Observations, ARefusedStatementRollsBack) {
    db.exec("INSERT INTO inicobs (colegio, codigo, obs_1) VALUES ('0150', '40000002', 'viejo')");
    int savedAt = 0;
    for (int n = 1; n <= 8 && !savedAt; ++n) {
        drv.clear();
        conn->failStatement(n);
        if (GRABAMEMO(*conn, ctx, luis, u'P', {"nuevo", "", ""}, false, 1)) {
            savedAt = n;
            break;
        }
        EXPECT_EQ(stored("40000002").at(0), "viejo") << n;
        EXPECT_EQ(db.scalar("SELECT etapa_1 FROM alumnos WHERE sql_rowid=2"), "0") << n;
        EXPECT_EQ(messageTexts().last(), kFailed);
    }
    EXPECT_GE(savedAt, 5);  // BEGIN, the locked read, two updates, COMMIT
    EXPECT_EQ(stored("40000002").at(0), "nuevo");
}

}  // namespace

// A refused read of the observations opens no dialog: opened empty, a save would blank the
// stored texts.
TEST_F(Observations, ARefusedReadOpensNothing) {
    db.exec("INSERT INTO inicobs (colegio, codigo, obs_1) VALUES ('0150', '40000002', 'viejo')");
    conn->failStatement(1);
    MODIOBSINI(*conn, ctx, luis, u'P', 1, false, true);
    EXPECT_TRUE(drv.dialogs().isEmpty());
    EXPECT_EQ(stored("40000002").at(0), "viejo");
}
