#include "gradeentry/secondary_save.h"
#include "db/transaction.h"
#include "entry_fixture.h"
#include "fault_sweep.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_recompute.h"
#include "platform/sql/query_result.h"
#include "printers.h"
#include "register/grid_queries.h"
#include "secondary_rows.h"

using namespace gradeentry;
using namespace secondarytest;
namespace m = reg::medio;
using base::Decimal;

namespace {

const QString kCourse = kPlan + kDivision;  // the grade rows' curso
const QString kAna = QStringLiteral("40000010");

}  // namespace

// A level-M course of form T at school 0150: Ana with the area group 907/908 of this year,
// the 908 row of last year (she repeats), and two pending subjects of last year with their
// transcript rows (101 passed its colloquium, 102 failed it).
class SecondarySave : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        db.exec(QStringLiteral(
                    "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, "
                    "borra, etapa_1, etapa_2, etapa_3) VALUES (10, '0150', '40000010', "
                    "'SOSA, ANA', ' 4A M0303M', '0  ', 0, 0, 0, 1);\n"
                    "INSERT INTO medio (sql_rowid, colegio, codigo, curso, materia, c_lectivo, "
                    "condicion, numolet, areaomodu, e1_1, coloquio, fechaexa, proceso) VALUES "
                    "(101, '0150', '40000010', '%1', 'L907', 2026, NULL, ' ', '    ', 0, 0, "
                    "NULL, 0),"
                    "(102, '0150', '40000010', '%1', 'L908', 2026, NULL, ' ', '    ', 0, 0, "
                    "NULL, 0),"
                    "(103, '0150', '40000010', '%1', 'L908', 2025, 'REG.', ' ', '    ', 4, 0, "
                    "NULL, 0),"
                    "(104, '0150', '40000010', '%1', 'L101', 2025, 'REG.', ' ', '    ', 5, 7.5, "
                    "'2025-12-10', 0),"
                    "(105, '0150', '40000010', '%1', 'L102', 2025, 'REG.', ' ', '    ', 5, 4, "
                    "NULL, 1);\n"
                    "INSERT INTO anali_no (sql_rowid, colegio, codigo, curso, materia, condicion, "
                    "fecha, numeros) VALUES "
                    "(51, '0150', '40000010', '%2', 'L101', '______', '________', '__________'),"
                    "(52, '0150', '40000010', '%2', 'L102', 'REG.', '10-12-25', '   4.00   ')")
                    .arg(kCourse, kPlan));
    }

    // The grid by student: Ana's rows as the grid builds them.
    reg::RegisterRowList gridRows(const QString& where = QStringLiteral("codigo='40000010'")) {
        auto q = conn->Query("SELECT * FROM medio WHERE " + where + " ORDER BY sql_rowid");
        reg::RegisterRowList rows;
        for (const reg::Record& r : reg::recordsOf(*q)) {
            reg::RowBuildContext b = buildContext("T", "0150");
            addRow(rows, r, b, r.text("curso").left(15));
        }
        return rows;
    }

    EditorSession secondarySession(reg::RegisterRowList& rows, int index) {
        EditorSession s = session(u'M', rows, 10, kAna, QStringLiteral(" 4A M0303M"), u'T');
        s.index = index;
        s.plan = {PlanRow{kPlan, "907", "05", "", ""}, PlanRow{kPlan, "908", "05", "", ""},
                  PlanRow{kPlan, "101", "  ", "", ""}, PlanRow{kPlan, "102", "  ", "", ""}};
        s.secondPlan = {};
        return s;
    }

    static GradeEntryValues marked() {
        GradeEntryValues v;
        v.scale = conductScale();
        v.codes = codeList();
        for (int s : {1, 2, 6}) v.at(s).number = Decimal(7);
        v.at(21).text = "contenidos";
        v.at(24).date = QDate(2026, 3, 20);
        return v;
    }

    QList<QStringList> stored() {
        return db.rows(
            "SELECT sql_rowid, e1_1, e1_2, e1_6, rasgos_1, definitiva, fechaexa, proceso, "
            "usuario_q FROM medio ORDER BY sql_rowid");
    }
    QList<QStringList> transcripts() {
        return db.rows(
            "SELECT sql_rowid, condicion, fecha, numeros FROM anali_no WHERE codigo='40000010' "
            "ORDER BY 1");
    }
    QStringList stages() {
        return row("SELECT etapa_1, etapa_2, etapa_3 FROM alumnos WHERE sql_rowid=10");
    }
};

TEST_F(SecondarySave, WritesTheAreaGroupOfThisYearOnly) {
    reg::RegisterRowList rows = gridRows();
    EditorSession s = secondarySession(rows, 0);
    ASSERT_TRUE(saveSecondaryGrades(*conn, s, marked(), u'T'))
        << messageTexts().join("\n").toStdString();
    for (const char* id : {"101", "102"}) {
        const QStringList r =
            row(QStringLiteral("SELECT e1_1, e1_2, e1_6, rasgos_1, usuario_q FROM medio "
                               "WHERE sql_rowid=") +
                QString::fromLatin1(id));
        EXPECT_EQ(r, QStringList({"7.00", "7.00", "7.00", "contenidos", kTeacher})) << id;
    }
    EXPECT_EQ(row("SELECT e1_1, usuario_q FROM medio WHERE sql_rowid=103"),
              QStringList({"4.00", ""}))
        << "the repeater's last-year row";
    EXPECT_EQ(stages(), QStringList({"1", "0", "1"})) << "stage 1 raised, the others kept";
    EXPECT_EQ(rows[0].text(m::Mark1_1), " 7");
    EXPECT_EQ(rows[1].text(m::Mark1_1), " 7");
    for (const reg::RegisterRow& r : rows) EXPECT_FALSE(r.changed());
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(SecondarySave, PendingSubjectsFillOrResetTheirTranscript) {
    reg::RegisterRowList rows = gridRows();
    ASSERT_EQ(rows[3].subjectKey(), "L101");
    {
        EditorSession s = secondarySession(rows, 3);
        ASSERT_TRUE(saveSecondaryGrades(*conn, s, marked(), u'T'));
    }
    {
        EditorSession s = secondarySession(rows, 4);
        ASSERT_TRUE(saveSecondaryGrades(*conn, s, marked(), u'T'));
    }
    const QString date = base::dateToShortText(base::textToDate(rows[3].text(m::ExamDate)));
    EXPECT_EQ(transcripts(), (QList<QStringList>{{"51", "REG.", date, "   7.50"},
                                                 {"52", "______", "________", "__________"}}));
    EXPECT_EQ(row("SELECT proceso FROM medio WHERE sql_rowid=104"), QStringList({"1"}));
    EXPECT_EQ(row("SELECT proceso FROM medio WHERE sql_rowid=105"), QStringList({"0"}));
    EXPECT_EQ(rows[3].text(m::DecemberExam), " 7.50") << "the colloquium stays as stored";
}

TEST_F(SecondarySave, ARefusedStatementAtAnyStepLeavesEverythingAsItWas) {
    // The area group with the stage flags, then a pending subject with its transcript.
    for (int index : {0, 3}) {
        const auto before = stored();
        const auto transcriptsBefore = transcripts();
        const QStringList stagesBefore = stages();
        int savedAt = 0;
        for (int n = 1; n <= 20 && !savedAt; ++n) {
            drv.clear();
            reg::RegisterRowList rows = gridRows();
            const reg::RegisterRowList rowsBefore = rows;
            ASSERT_EQ(rows.size(), 5) << index << " statement " << n;
            EditorSession s = secondarySession(rows, index);
            conn->failStatement(n);
            if (saveSecondaryGrades(*conn, s, marked(), u'T')) {
                savedAt = n;
                conn->failStatement(0);
                break;
            }
            EXPECT_EQ(stored(), before) << index << " statement " << n;
            EXPECT_EQ(transcripts(), transcriptsBefore) << index << " statement " << n;
            EXPECT_EQ(stages(), stagesBefore) << index << " statement " << n;
            for (int i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].text(m::Mark1_1), rowsBefore[i].text(m::Mark1_1));
                EXPECT_FALSE(rows[i].changed());
            }
            ASSERT_FALSE(drv.messages().isEmpty());
        }
        // BEGIN, the locked read, the writes, the stage flags and COMMIT.
        EXPECT_GE(savedAt, 5) << index;
    }
}

TEST_F(SecondarySave, AChangeMadeMeanwhileIsRefused) {
    reg::RegisterRowList rows = gridRows();
    EditorSession s = secondarySession(rows, 0);
    db.exec("UPDATE medio SET e1_2=9 WHERE sql_rowid=101");
    const auto before = stored();
    EXPECT_FALSE(saveSecondaryGrades(*conn, s, marked(), u'T'));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(messageTexts().first(), "Atención|" + secondaryChangedMeanwhileText());
    EXPECT_EQ(rows[0].text(m::Mark1_1), "--");
}

// An earlier press of the same save stored its values, but the register never learnt it (the
// answer was lost and the outcome could not be told): pressing again finds the rows holding
// what it writes, which is no other user's change. The save goes through, says nothing, and
// the register takes the values.
TEST_F(SecondarySave, ItsOwnEarlierWriteIsNotAnotherUsersChange) {
    reg::RegisterRowList rows = gridRows();
    {
        reg::RegisterRowList unseen = rows;
        EditorSession earlier = secondarySession(unseen, 0);
        ASSERT_TRUE(saveSecondaryGrades(*conn, earlier, marked(), u'T'));
    }
    EditorSession s = secondarySession(rows, 0);
    EXPECT_TRUE(saveSecondaryGrades(*conn, s, marked(), u'T'))
        << messageTexts().join("\n").toStdString();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(rows[0].text(m::Mark1_1), " 7");
    EXPECT_EQ(row("SELECT e1_1, usuario_q FROM medio WHERE sql_rowid=101"),
              QStringList({"7.00", kTeacher}));
    // Another user's value still refuses it.
    rows = gridRows();
    db.exec("UPDATE medio SET e1_2=9 WHERE sql_rowid=101");
    EditorSession again = secondarySession(rows, 0);
    EXPECT_FALSE(saveSecondaryGrades(*conn, again, marked(), u'T'));
    EXPECT_EQ(messageTexts(), QStringList({"Atención|" + secondaryChangedMeanwhileText()}));
}

// Every column the save writes back from the grid is compared, not only the first marks: a
// change made meanwhile in any of them refuses the save and stays stored.
TEST_F(SecondarySave, AChangeMeanwhileInAnyWrittenColumnIsRefused) {
    const QString kColumns = QStringLiteral("e2_4, e3_1, conduc_3, rasgos_3, ppi_1");
    for (const char* change : {"e2_4=9", "e3_1=9", "conduc_3='B '", "rasgos_3='otro'", "ppi_1=1"}) {
        drv.clear();
        reg::RegisterRowList rows = gridRows();
        EditorSession s = secondarySession(rows, 0);
        db.exec(QStringLiteral("UPDATE medio SET %1 WHERE sql_rowid=101").arg(change));
        const QStringList before = row("SELECT " + kColumns + " FROM medio WHERE sql_rowid=101");
        EXPECT_FALSE(saveSecondaryGrades(*conn, s, marked(), u'T')) << change;
        EXPECT_EQ(row("SELECT " + kColumns + " FROM medio WHERE sql_rowid=101"), before) << change;
        EXPECT_EQ(messageTexts().value(0), "Atención|" + secondaryChangedMeanwhileText()) << change;
        db.exec(
            "UPDATE medio SET e2_4=0, e3_1=0, conduc_3=NULL, rasgos_3=NULL, ppi_1=0 "
            "WHERE sql_rowid=101");
    }
}

// The statements of a save do not grow with the students of the grid: a 45-student course by
// subject saves with as many statements as a course of one.
TEST_F(SecondarySave, StatementsDoNotGrowWithTheCourse) {
    QStringList values;
    for (int i = 1; i <= 44; ++i)
        values << QStringLiteral("('0150', '%1', '%2', 'L907', 2026, ' ', '    ', %3)")
                      .arg(QString::number(41000000 + i), kCourse, QString::number(i % 9 + 1));
    const auto statementsOfSave = [&](const QString& where) {
        reg::RegisterRowList rows = gridRows(where);
        int edited = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].rowId() == 101) edited = i;
        EditorSession s = secondarySession(rows, edited);
        s.grouping = 1;
        conn->resetRoundTrips();
        EXPECT_TRUE(saveSecondaryGrades(*conn, s, marked(), u'T'));
        EXPECT_EQ(conn->roundTrips(), 2u) << "BEGIN and the locked reads, then the writes";
        return conn->statementsSent();
    };
    const auto unsaved = [&] {
        db.exec(
            "UPDATE medio SET e1_1=0, e1_2=0, e1_6=0, rasgos_1=NULL WHERE sql_rowid IN (101, "
            "102)");
        db.exec("UPDATE alumnos SET etapa_1=0 WHERE sql_rowid=10");
    };
    statementsOfSave("materia='L907'");  // the connection learns the tables' columns
    unsaved();
    const quint64 alone = statementsOfSave("materia='L907'");
    unsaved();
    db.exec(
        "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, numolet, areaomodu, "
        "e1_1) VALUES " +
        values.join(","));
    const quint64 course = statementsOfSave("materia='L907'");
    EXPECT_EQ(course, alone);
    // BEGIN, the locked read, two rows of the area group, the stage flags read and raised, COMMIT.
    EXPECT_EQ(course, 7u);
    EXPECT_EQ(row("SELECT COUNT(*) FROM medio WHERE usuario_q IS NOT NULL"), QStringList({"2"}));
}

// As the save button runs it (GRABATOR with the level-M saver) under form E without learning
// contents, so that the rules count the student's absences: the checks, the absences, BEGIN and
// the locked reads go in one round trip; the transcript rows of a pending subject in a second;
// the writes and COMMIT in the last.
class SecondarySaveButton : public SecondarySave {
  protected:
    void SetUp() override {
        SecondarySave::SetUp();
        db.exec(
            "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
            "('20111222', '0150', ' 4A M0303M', '907'), ('20111222', '0150', ' 4A M0303M', "
            "'101');\n"
            "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, "
            "hastacu, incide, tardjusti, tardacumu) VALUES ('0150', '01', 'Inasistencia', 1, 1, "
            "0, 0, 0, 0, 0);\n"
            "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, justifica, "
            "tipofalta) VALUES ('0150', '40000010', '2026-04-01', '01', 3, 0, 1)");
        spec.saver = secondarySaver();
    }

    // Saves the row `index` of the grid `rows` as loaded (a copy).
    bool save(reg::RegisterRowList rows, int index,
              const std::function<void(EditorSession&)>& adjust = {}) {
        drv.clear();
        EditorSession s = secondarySession(rows, index);
        s.form = s.course.form = u'E';
        s.level.firstReadmission = 10;
        if (adjust) adjust(s);
        GradeEntryValues v = marked();
        return GRABATOR(*conn, spec, s, v);
    }

    DialogSpec spec{};
};

TEST_F(SecondarySaveButton, SavesInThreeRoundTripsAtMost) {
    struct Case {
        const char* what;
        int index;
        quint64 roundTrips;
    } cases[] = {
        {"the area group of this year", 0, 2},
        {"a pending subject and its transcript row", 3, 3},
    };
    save(gridRows(), 0);  // the connection learns the tables' columns
    for (const Case& c : cases) {
        const reg::RegisterRowList rows = gridRows();
        conn->resetRoundTrips();
        ASSERT_TRUE(save(rows, c.index)) << c.what << messageTexts().join("\n").toStdString();
        EXPECT_EQ(conn->roundTrips(), c.roundTrips) << c.what;
        EXPECT_LE(conn->roundTrips(), 3u) << c.what;
    }
    EXPECT_EQ(row("SELECT e1_1, usuario_q FROM medio WHERE sql_rowid=102"),
              QStringList({"7.00", kTeacher}));
    EXPECT_EQ(transcripts().first(), QStringList({"51", "REG.", "20-03-26", "   7.50"}));
    EXPECT_EQ(stages(), QStringList({"1", "0", "1"}));
}

// The post and the closing rule go in the save's first round trip: when they refuse, only
// their message shows and nothing is written.
TEST_F(SecondarySaveButton, TheChecksStopTheSaveBeforeAnyWrite) {
    const auto before = stored();
    const QStringList stagesBefore = stages();
    const struct {
        const char* what;
        std::function<void(EditorSession&)> adjust;
        QString message;
    } cases[] = {
        {"another course", [](EditorSession& s) { s.course.key = " 4B M0303M"; },
         notTeachersSubjectText()},
        {"closed", [](EditorSession& s) { s.level.closing.close1 = QDate(2026, 5, 12); },
         closedText()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(save(gridRows(), 0, c.adjust)) << c.what;
        EXPECT_EQ(messageTexts(), QStringList({"Atención|" + c.message})) << c.what;
        EXPECT_EQ(stored(), before) << c.what;
        EXPECT_EQ(stages(), stagesBefore) << c.what;
        EXPECT_FALSE(conn->inTransaction()) << c.what;
    }
}

// One fault at each statement of the save in turn, refused or its answer lost (COMMIT's too):
// the grade rows, the transcript rows and the stage flags are left as they were or as saved,
// and the save says which, with one message at most; a lost answer to COMMIT is a save. The
// same again for a save of the values already stored, whose writes change nothing.
TEST_F(SecondarySaveButton, AFaultAtAnyStatementLeavesNothingOrEverything) {
    for (const bool stored : {false, true}) {
        for (int index : {0, 3}) {
            SCOPED_TRACE(
                QStringLiteral("row %1%2").arg(index).arg(stored ? ", stored" : "").toStdString());
            if (stored)
                ASSERT_TRUE(save(gridRows(), index)) << messageTexts().join("\n").toStdString();
            // The grid is read before the sweep: its statements are not the save's.
            const reg::RegisterRowList rows = gridRows();
            testsupport::FaultSweeper sweep(db, *conn, {"medio", "anali_no", "alumnos"},
                                            [&] { return save(rows, index); });
            sweep.checkMessages([&] { return noticeTexts(); }, db::saveFailedText());
            const testsupport::FaultSweep r = sweep.run();
            EXPECT_GE(r.statements, stored ? 5 : 8);
            EXPECT_EQ(r.points, 2 * r.statements);
            EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
            r.print(QStringLiteral("grade (secondary, row %1%2)")
                        .arg(index)
                        .arg(stored ? ", values stored" : ""));
        }
    }
}
