// The enrolment's reads and writes against the server: the list's state texts and filters,
// the save with its questions, and the annulment.
#include "enrolment/enrolment_save.h"
#include "db/transaction.h"
#include "scripted_asker.h"
#include "students/record_save.h"
#include "support/fault_sweep.h"
#include "support/screen_fixture.h"
#include "support/table_snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace enrolment;

const QString kSchool = "0150";
const QString kM2A = " 2A M0002M  ";
const QString kM2B = " 2B M0002M  ";
const QString kM3A = " 3A M0002M  ";
const QString kPlan2 = "P001 20002M    ";
const QString kPlan3 = "P001 30002M    ";

class EnrolmentDb : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        ctx = {kSchool, 2026, "20111222", 3, 12};
        level.letter = u'M';
        level.start = QDate(2026, 3, 2);
        level.end = QDate(2026, 12, 15);
    }

    // A student of the school; returns its row as the list reads it.
    EnrolmentListRow student(const QString& document, const QString& course, const QString& cursado,
                             int borra = 0) {
        db.exec(QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, "
                               "cursado, borra, fecing) VALUES ('%1', '%2', 'PEREZ, ANA', 'F', "
                               "'%3', '%4', %5, '2026-03-02')")
                    .arg(kSchool, document, course, cursado)
                    .arg(borra));
        for (const EnrolmentListRow& r : list())
            if (r.document == document) return r;
        ADD_FAILURE() << "student not listed";
        return {};
    }
    // An enrolment from the level's start that opens a fee account, category 1 through
    // collector 1, with the enrolment fee to pay.
    static EnrolmentValues withNewFeeAccount(const QString& course) {
        EnrolmentValues v;
        v.chosen = course;
        v.entryDate = QDate(2026, 3, 2);
        v.newFeeAccount = true;
        v.entersFees = true;
        v.category = 1;
        v.collector = 1;
        v.mustPay = true;
        return v;
    }
    std::vector<EnrolmentListRow> list(ListGroup group = ListGroup::All, QChar level = u' ') {
        ListFilter f;
        f.school = kSchool;
        f.year = 2026;
        f.today = QDate(2026, 5, 13);
        f.group = group;
        f.levels = {" ", "P", "M"};
        f.chosenLevel = level;
        return enrolmentList(*db::server(), f).value();
    }
    void gradeRow(const QString& document, const QString& curso, const QString& subject, int year,
                  const QString& school = kSchool, const QString& numolet = "N") {
        db.exec(QStringLiteral("INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, "
                               "posicion, numolet) VALUES ('%1', '%2', '%3', '%4', %5, 1, '%6')")
                    .arg(school, document, curso, subject)
                    .arg(year)
                    .arg(numolet));
    }
    students::PlanSubject subject(const QString& plan, const QString& code, bool takes,
                                  qint64 rowId = 0, const QString& grading = "N") {
        students::PlanSubject s;
        s.name = code;
        s.code = "L" + code + "1";
        s.plan = plan;
        s.takes = takes;
        s.gradeRowId = rowId;
        s.grading = grading;
        s.reference = "    ";
        s.position = code.toInt() % 100;
        return s;
    }
    SaveResult save(const EnrolmentListRow& s, const EnrolmentValues& v, ScriptedAsker& ask,
                    std::optional<QDate> changeDate = std::nullopt) {
        cats = {{"A01", "A01-SOCIO", base::Decimal(1500), false}};
        cols = {{3, "3-GIL"}};
        return GR_MATRI(
            *db::server(), ctx, s, level, v, cats, cols, ask,
            [&](const QString& caption, const QDate& start) {
                changeCaption = caption;
                changeStart = start;
                return changeDate;
            },
            inDoubt);
    }
    QString one(const QString& sql) { return db.scalar(sql); }
    // The number of a save's COMMIT among its statements, counted on a save that goes through.
    int commitOfSave(const EnrolmentListRow& s, const EnrolmentValues& v) {
        const quint64 start = db::server()->numberedStatements();
        ScriptedAsker ask;
        EXPECT_TRUE(save(s, v, ask).saved) << trace();
        return int(db::server()->numberedStatements() - start);
    }
    // A press whose COMMIT runs but whose answer is lost, the server out of reach until the
    // press ends: it says the connection was lost, and not that the save failed.
    void pressWithCommitInDoubt(const EnrolmentListRow& s, const EnrolmentValues& v, int commitAt) {
        drv.clear();
        sql::Connection& conn = *db::server();
        conn.loseReplyOf(commitAt);
        conn.refuseReopening(true);
        ScriptedAsker ask;
        EXPECT_FALSE(save(s, v, ask).saved);
        conn.refuseReopening(false);
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_NE(drv.messages()[0].text, db::saveFailedText());
        drv.clear();
    }

    EnrolmentContext ctx;
    LevelInfo level;
    std::vector<Category> cats;
    std::vector<Collector> cols;
    QString changeCaption;
    QDate changeStart;
    std::optional<PressInDoubt> inDoubt;  // the dialog's, kept from press to press
};

TEST_F(EnrolmentDb, StateTextsOfTheServerMatchTheRules) {
    const char* patterns[] = {"0  ", "000", "011", "022", "033", "044", "05D",
                              "06X", "17 ", "28 ", "39 ", " D ", "0Z ", ""};
    int n = 0;
    for (const char* p : patterns)
        db.exec(QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre, cursado, clave) "
                               "VALUES ('0150', '%1', 'A%2', '%3', '')")
                    .arg(QString::number(30000000 + n))
                    .arg(n, 2, 10, QChar(u'0'))
                    .arg(QString::fromLatin1(p))),
            ++n;
    const auto rows = list();
    ASSERT_EQ(rows.size(), size_t(n));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(patterns[i]);
        EXPECT_EQ(rows[i].current, stateText(StateKind::Current, rows[i].cursado, 2026));
        EXPECT_EQ(rows[i].previous, stateText(StateKind::Previous, rows[i].cursado, 2026));
    }
    EXPECT_EQ(rows[8].current, "NO CURSA 2026");
    EXPECT_EQ(rows[0].current, "INSCRIPTO-CURSANDO");
}

TEST_F(EnrolmentDb, ListFiltersByGroupAndLevel) {
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra, preinscri, "
        "preinscur, fechanaci) VALUES "
        "('0150', '10000001', 'A ATTENDS', 'F', ' 2A M0002M', '00 ', 0, 0, '', '2010-05-14'),"
        "('0150', '10000002', 'B LEFT', 'M', ' 2A M0002M', '001', 0, 0, '', '2010-05-13'),"
        "('0150', '10000003', 'C REMOVED', 'M', ' 3A M0001P', '10 ', 1, 0, '', NULL),"
        "('0150', '10000004', 'D PRE', 'M', '', '2  ', 0, 1, ' 1A M0001P', NULL),"
        "('0087', '10000005', 'E OTHER SCHOOL', 'M', ' 2A M0002M', '00 ', 0, 0, '', NULL)");
    auto names = [&](ListGroup g, QChar level = u' ') {
        QStringList out;
        for (const auto& r : list(g, level)) out << r.name.left(1);
        return out.join(u',');
    };
    EXPECT_EQ(names(ListGroup::All), "A,B,C,D");  // D has no course: the blank level
    EXPECT_EQ(names(ListGroup::Attending), "A,D");
    EXPECT_EQ(names(ListGroup::LeftThisYear), "B");
    EXPECT_EQ(names(ListGroup::NotAttending), "C");
    EXPECT_EQ(names(ListGroup::PreRegistered), "D");
    EXPECT_EQ(names(ListGroup::PreRegistered, u'P'), "D");  // by the pre-registration course
    EXPECT_EQ(names(ListGroup::All, u'M'), "A,B");
    const auto rows = list();
    EXPECT_EQ(rows[0].age, 15);  // the day before the birthday
    EXPECT_EQ(rows[1].age, 16);
    EXPECT_EQ(rows[0].sex, "Femenino");
    EXPECT_EQ(rows[0].courseLabel, " 2º A  M-0002");
}

TEST_F(EnrolmentDb, RepeaterLosesTheRepeatedGradeOfThisSchoolOnly) {
    const auto s = student("20000001", kM2A, "10 ");
    gradeRow("20000001", kPlan2 + "A M", "L101", 2025);
    gradeRow("20000001", "P001 10002M    A M", "L101", 2024);
    gradeRow("20000001", kPlan2 + "A M", "L101", 2025, "0087");  // another school's row
    EnrolmentValues v;
    v.chosen = kM2A;
    v.entryDate = QDate(2026, 3, 2);
    v.subjects = {subject(kPlan2, "101", true), subject(kPlan2, "102", false)};
    ScriptedAsker ask({1});
    ASSERT_TRUE(save(s, v, ask).saved) << trace();
    EXPECT_TRUE(ask.asked.value(0).contains("como REPITIENTE?"));
    EXPECT_EQ(db.rows("SELECT colegio, c_lectivo, SUBSTRING(curso,5,2), materia, usuario_q, pf, "
                      "numolet FROM medio ORDER BY sql_rowid"),
              (QList<QStringList>{{"0150", "2024", " 1", "L101", "", "", "N"},
                                  {"0087", "2025", " 2", "L101", "", "", "N"},
                                  {"0150", "2026", " 2", "L101", "20111222", "--", "N"}}));
    EXPECT_EQ(db.rows("SELECT tipo, fecha, curso FROM novealu"),
              (QList<QStringList>{{"R", "2026-03-02", ""}}));
    EXPECT_EQ(one("SELECT cursado FROM alumnos"), "01");
}

TEST_F(EnrolmentDb, ReSavingAnEnrolledStudentChangesOnlyTheSubjects) {
    const auto s = student("20000002", kM2A, "00 ");
    gradeRow("20000002", kPlan2 + "A M", "L101", 2026);
    gradeRow("20000002", kPlan2 + "A M", "L102", 2026);
    gradeRow("20000002", kPlan2 + "A M", "L103", 2026);
    const auto rowIds = db.rows("SELECT sql_rowid FROM medio ORDER BY sql_rowid");
    EnrolmentValues v;
    v.chosen = kM2A;
    v.entryDate = QDate(2026, 3, 2);
    v.subjects = {subject(kPlan2, "101", false, rowIds[0][0].toLongLong()),
                  subject(kPlan2, "102", true, rowIds[1][0].toLongLong(), "L"),
                  subject(kPlan2, "103", true, rowIds[2][0].toLongLong())};
    ScriptedAsker ask;
    ASSERT_TRUE(save(s, v, ask).saved) << trace();
    EXPECT_TRUE(ask.asked.isEmpty()) << ask.asked.join('\n').toStdString();
    EXPECT_EQ(db.rows("SELECT materia, numolet FROM medio ORDER BY sql_rowid"),
              (QList<QStringList>{{"L102", "L"}, {"L103", "N"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM novealu"), "0");
    EXPECT_EQ(one("SELECT cursado FROM alumnos"), "00");
}

// Unticking a subject whose row of this year holds marks asks first, as the record form does:
// No keeps the row and its marks, Yes deletes it. An empty row goes without a question.
TEST_F(EnrolmentDb, UntickingAGradedSubjectAsksFirst) {
    const auto s = student("20000002", kM2A, "00 ");
    gradeRow("20000002", kPlan2 + "A M", "L101", 2026);
    gradeRow("20000002", kPlan2 + "A M", "L102", 2026);
    db.exec("UPDATE medio SET e1_1 = 7, e1_2 = 8, e1_3 = 6, e1_4 = 8 WHERE materia = 'L101'");
    const auto ids = db.rows("SELECT sql_rowid FROM medio ORDER BY sql_rowid");
    EnrolmentValues v;
    v.chosen = kM2A;
    v.entryDate = QDate(2026, 3, 2);
    v.subjects = {subject(kPlan2, "101", false, ids[0][0].toLongLong()),
                  subject(kPlan2, "102", false, ids[1][0].toLongLong())};
    v.subjects[0].name = "MATEMÁTICA";
    const QString question = "yesno:" + students::untickQuestion("MATEMÁTICA");
    ScriptedAsker no({0});
    ASSERT_TRUE(save(s, v, no).saved) << trace();
    EXPECT_EQ(no.asked, QStringList{question});
    EXPECT_EQ(db.rows("SELECT materia, e1_1, e1_2, e1_3, e1_4 FROM medio"),
              (QList<QStringList>{{"L101", "7.00", "8.00", "6.00", "8.00"}}));

    v.subjects.pop_back();
    ScriptedAsker yes({1});
    ASSERT_TRUE(save(list().at(0), v, yes).saved) << trace();
    EXPECT_EQ(yes.asked, QStringList{question});
    EXPECT_EQ(one("SELECT COUNT(*) FROM medio"), "0");
}

TEST_F(EnrolmentDb, ALevelChangeEmptiesBothLevelsTablesOfThisYear) {
    const auto s = student("20000003", " 6A M0001P  ", "00 ");
    db.exec(
        "INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo) VALUES "
        "('0150', '20000003', 'P002 6M0001P   A M', 'L101', 2026),"
        "('0150', '20000003', 'P002 5M0001P   A M', 'L101', 2025)");
    gradeRow("20000003", kPlan2 + "A M", "L109", 2026);
    EnrolmentValues v;
    v.chosen = " 1A M0002M  ";
    v.entryDate = QDate(2026, 3, 2);
    v.subjects = {subject("P001 10002M    ", "101", true)};
    ScriptedAsker refuse({0});
    EXPECT_FALSE(save(s, v, refuse).saved);
    EXPECT_EQ(one("SELECT COUNT(*) FROM primario"), "2");
    ScriptedAsker ask({1});
    ASSERT_TRUE(save(s, v, ask).saved) << trace();
    EXPECT_TRUE(ask.asked.value(0).contains("las calificaciones que haya registradas"));
    EXPECT_EQ(db.rows("SELECT c_lectivo FROM primario"), (QList<QStringList>{{"2025"}}));
    EXPECT_EQ(db.rows("SELECT materia FROM medio"), (QList<QStringList>{{"L101"}}));
}

TEST_F(EnrolmentDb, DivisionChangeAsksTheDateAndRecordsTheOldCourse) {
    const auto s = student("20000004", kM2A, "00 ");
    gradeRow("20000004", kPlan2 + "A M", "L101", 2026);
    gradeRow("20000004", kPlan2 + "A M", "L102", 2026);
    gradeRow("20000004", kPlan2 + "A M", "L101", 2025);
    const auto ids = db.rows("SELECT sql_rowid FROM medio ORDER BY sql_rowid");
    EnrolmentValues v;
    v.chosen = kM2B;
    v.courseChange = true;
    v.entryDate = QDate(2026, 3, 2);
    // Kept, dropped, and a new subject.
    v.subjects = {subject(kPlan2, "101", true, ids[0][0].toLongLong()),
                  subject(kPlan2, "102", false, ids[1][0].toLongLong()),
                  subject(kPlan2, "103", true)};
    ScriptedAsker early;
    EXPECT_FALSE(save(s, v, early, QDate(2026, 3, 1)).saved);  // before the entry date
    EXPECT_EQ(changeCaption, "Fecha del Cambio Curso    ");
    EXPECT_EQ(changeStart, QDate(2026, 5, 13));
    EXPECT_EQ(one("SELECT COUNT(*) FROM novealu"), "0");
    ScriptedAsker ask;
    ASSERT_TRUE(save(s, v, ask, QDate(2026, 5, 4)).saved) << trace();
    EXPECT_EQ(db.rows("SELECT tipo, fecha, curso FROM novealu"),
              (QList<QStringList>{{"U", "2026-05-04", " 2A M0002M"}}));
    EXPECT_EQ(one("SELECT clave FROM alumnos"), " 2B M0002M");
    // This year's kept row takes the new division; the earlier year's stays as it was.
    EXPECT_EQ(db.rows("SELECT curso, materia, c_lectivo FROM medio ORDER BY sql_rowid"),
              (QList<QStringList>{{"P001 20002M    B M", "L101", "2026"},
                                  {"P001 20002M    A M", "L101", "2025"},
                                  {"P001 20002M    B M", "L103", "2026"}}));
}

TEST_F(EnrolmentDb, PrimaryDivisionChangeTakesThisYearsRowsToTheNewDivision) {
    const QString k3A = " 3A M0001P  ";
    const QString plan = "P001 30001P    ";
    level.letter = u'P';
    const auto s = student("20000008", k3A, "00 ");
    db.exec(
        "INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo, posicion, e_1) VALUES "
        "('0150', '20000008', 'P001 30001P    A M', 'L101', 2026, 1, '8'),"
        "('0150', '20000008', 'P001 30001P    A M', 'L102', 2026, 2, '9'),"
        "('0150', '20000008', 'P001 30001P    A M', 'L101', 2025, 1, '7')");
    // A primary student kept in the grade gets no subject list.
    ASSERT_EQ(subjectListMode(k3A, QStringLiteral("00 "), plan), SubjectListMode::Empty);
    EnrolmentValues v;
    v.chosen = " 3B M0001P  ";
    v.courseChange = true;
    v.entryDate = QDate(2026, 3, 2);
    ScriptedAsker ask;
    ASSERT_TRUE(save(s, v, ask, QDate(2026, 5, 4)).saved) << trace();
    EXPECT_EQ(one("SELECT clave FROM alumnos"), " 3B M0001P");
    EXPECT_EQ(one("SELECT tipo FROM novealu"), "U");
    EXPECT_EQ(db.rows("SELECT curso, materia, c_lectivo, e_1 FROM primario ORDER BY sql_rowid"),
              (QList<QStringList>{{"P001 30001P    B M", "L101", "2026", "8"},
                                  {"P001 30001P    B M", "L102", "2026", "9"},
                                  {"P001 30001P    A M", "L101", "2025", "7"}}));
}

TEST_F(EnrolmentDb, TransferEntriesWriteTheirEvent) {
    struct Case {
        int type;
        bool transfer;
        const char* cursado;
        const char* events;
    };
    const Case cases[] = {
        {1, true, "02", "I"}, {5, false, "02", "I"}, {6, false, "03", "E"}, {6, true, "03", "E"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString doc = QString::number(21000000 + n++);
        const auto s = student(doc, kM2A, "10 ");
        EnrolmentValues v;
        v.chosen = kM3A;
        v.type = c.type;
        v.transfer = c.transfer;
        v.entryDate = QDate(2026, 3, 2);
        ScriptedAsker ask;
        ASSERT_TRUE(save(s, v, ask).saved) << trace();
        EXPECT_EQ(one("SELECT cursado FROM alumnos WHERE codigo = '" + doc + "'"), c.cursado);
        EXPECT_EQ(one("SELECT GROUP_CONCAT(tipo ORDER BY sql_rowid) FROM novealu WHERE codigo = '" +
                      doc + "'"),
                  c.events);
    }
}

TEST_F(EnrolmentDb, NewFeeAccountWritesTheEnrolmentFee) {
    const auto s = student("20000005", kM2A, "10 ");
    db.exec(
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe) VALUES "
        "('0150', '20000005', 2026, 4, 1, 900)");
    EnrolmentValues v = withNewFeeAccount(kM3A);
    ScriptedAsker zero;
    EXPECT_EQ(save(s, v, zero).focus, SaveFocus::Amount);
    EXPECT_EQ(zero.asked, QStringList{"stop:El importe de la Matrícula no puede ser Cero..."});
    v.amount = base::Decimal(2500);
    v.paid = true;
    ctx.firstFeeMonth = 1;
    ScriptedAsker month;
    EXPECT_FALSE(save(s, v, month).saved);  // no month before the first fee month
    ctx.firstFeeMonth = 3;
    ScriptedAsker ask;
    ASSERT_TRUE(save(s, v, ask).saved) << trace();
    EXPECT_EQ(db.rows("SELECT mes, cuota, categoria, importe, pago, fecha FROM deu_soc "
                      "WHERE mes = 2 ORDER BY sql_rowid"),
              (QList<QStringList>{{"2", "1", "A01", "2500.00", "2500.00", ""},
                                  {"2", "0", "", "2500.00", "", "2026-05-13"}}));
    // The old charge of April went (no payments), and the category's charges of months 3 to
    // 12 were written.
    EXPECT_EQ(db.rows("SELECT COUNT(*), MIN(mes), MAX(mes), MIN(importe) FROM deu_soc "
                      "WHERE cuota = 1 AND mes > 2"),
              (QList<QStringList>{{"10", "3", "12", "1500.00"}}));
    EXPECT_EQ(db.rows("SELECT asociado, categoria, cobrador, fechaalta, titular_recibo FROM "
                      "alumnos"),
              (QList<QStringList>{{"1", "A01", "3", "2026-03-02", "4"}}));
}

TEST_F(EnrolmentDb, ARefusedStatementLeavesNoTrace) {
    const auto s = student("20000006", kM2A, "10 ");
    gradeRow("20000006", kPlan2 + "A M", "L101", 2025);
    EnrolmentValues v = withNewFeeAccount(kM2A);
    v.subjects = {subject(kPlan2, "101", true)};
    v.amount = base::Decimal(100);
    ScriptedAsker ask({1});
    // A category code longer than the column: the fee row is refused after the grade rows.
    GR_MATRI(*db::server(), ctx, s, level, v, {{"ABCDE", "X", base::Decimal(1), false}},
             {{3, "3-GIL"}}, ask, {}, inDoubt);
    EXPECT_EQ(db.rows("SELECT c_lectivo FROM medio"), (QList<QStringList>{{"2025"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM novealu"), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM deu_soc"), "0");
    EXPECT_EQ(one("SELECT cursado FROM alumnos"), "10");
    ASSERT_FALSE(drv.messages().isEmpty());
    EXPECT_EQ(drv.messages().last().text,
              "No pudo completar la grabación, el proceso deberá volverse a realizar...");
}

// The save and the annulment read the server's date first: refused, it shows its error alone
// and nothing is written on a date that was not read.
TEST_F(EnrolmentDb, ARefusedReadOfTheDateWritesNothing) {
    const auto s = student("20000008", kM2A, "10 ");
    gradeRow("20000008", kPlan2 + "A M", "L101", 2025);
    EnrolmentValues v = withNewFeeAccount(kM3A);
    v.subjects = {subject(kPlan3, "101", true)};
    v.amount = base::Decimal(2500);
    const struct {
        const char* what;
        std::function<bool()> run;
    } cases[] = {
        {"enrolment",
         [&] {
             ScriptedAsker ask;
             return save(s, v, ask).saved;
         }},
        {"annulment",
         [&] {
             ScriptedAsker yes({1});
             return ANULA_MATRICULA(*db::server(), ctx, s, kM2B, u'1', yes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.clear();
        db::server()->failStatement(1);
        EXPECT_FALSE(c.run());
        db::server()->failStatements({});
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
        EXPECT_EQ(one("SELECT CONCAT(clave, '|', cursado, '|', borra) FROM alumnos"),
                  " 2A M0002M|10|0");
        EXPECT_EQ(one("SELECT COUNT(*) FROM medio"), "1");
        EXPECT_EQ(one("SELECT COUNT(*) FROM novealu"), "0");
        EXPECT_EQ(one("SELECT COUNT(*) FROM deu_soc"), "0");
    }
}

TEST_F(EnrolmentDb, AnnulmentRemovesThisYearsEnrolment) {
    const auto s = student("20000007", kM2A, "00 ");
    gradeRow("20000007", kPlan2 + "A M", "L101", 2026);
    gradeRow("20000007", "P001 10002M    A M", "L101", 2025);
    db.exec("INSERT INTO inicobs (colegio, codigo) VALUES ('0150', '20000007')");
    db.exec(
        "INSERT INTO novealu (colegio, codigo, tipo, fecha) VALUES "
        "('0150', '20000007', 'R', '2026-03-02'), ('0150', '20000007', 'I', '2025-03-02')");
    db.exec(
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe, pago) VALUES "
        "('0150', '20000007', 2026, 2, 1, 100, 100), ('0150', '20000007', 2026, 2, 0, 100, 0),"
        "('0150', '20000007', 2025, 3, 1, 100, 0)");
    ScriptedAsker no({0});
    EXPECT_FALSE(ANULA_MATRICULA(*db::server(), ctx, s, kM2A, u'1', no));
    EXPECT_EQ(no.asked,
              QStringList{"yesno:Está seguro de Anular la Matrícula la alumna PEREZ, ANA?"});
    EXPECT_EQ(one("SELECT COUNT(*) FROM medio"), "2");
    ScriptedAsker blank;
    EXPECT_FALSE(ANULA_MATRICULA(*db::server(), ctx, s, QString(), u'1', blank));
    EXPECT_EQ(blank.asked,
              QStringList{"stop:Debe seleccionar un Grado/Curso anterior del alumno..."});

    ScriptedAsker yes({1});
    ASSERT_TRUE(ANULA_MATRICULA(*db::server(), ctx, s, kM2B, u'1', yes)) << trace();
    EXPECT_EQ(db.rows("SELECT c_lectivo FROM medio"), (QList<QStringList>{{"2025"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM inicobs"), "0");
    EXPECT_EQ(db.rows("SELECT fecha FROM novealu"), (QList<QStringList>{{"2025-03-02"}}));
    EXPECT_EQ(db.rows("SELECT ano, cuota FROM deu_soc ORDER BY sql_rowid"),
              (QList<QStringList>{{"2026", "0"}, {"2025", "1"}}));
    EXPECT_EQ(db.rows("SELECT clave, borra, cursado, fechabaja, usuario_q FROM alumnos"),
              (QList<QStringList>{{" 2B M0002M", "1", "11", "2026-05-13", "20111222"}}));
}

// Two enrolments of one student from two sessions: the second save finds, under the row's lock,
// that the student's enrolment is no longer the one its list read, and writes nothing (no
// second fee, receipt or event). The same when the other session stored the very enrolment this
// save writes: its fee account and event are not this save's.
TEST_F(EnrolmentDb, AnotherUsersEnrolmentMeanwhileIsRefused) {
    struct Case {
        const char* otherUser;  // what the other session saved after this list was read
    };
    const Case cases[] = {
        {"UPDATE alumnos SET cursado = '01 ', borra = 0, clave = ' 3A M0002M'"},
        {"UPDATE alumnos SET asociado = 1, categoria = 'A01', cobrador = 3"},
        {"DELETE FROM alumnos"},
        {"UPDATE alumnos SET cursado = '01 ', borra = 0, clave = ' 3A M0002M', asociado = 1, "
         "categoria = 'A01', cobrador = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherUser);
        db.exec("DELETE FROM alumnos;\nDELETE FROM deu_soc;\nDELETE FROM novealu");
        const auto s = student("20000009", kM2A, "10 ", 1);
        db.exec(QString::fromLatin1(c.otherUser));
        const QList<QStringList> before = db.rows("SELECT * FROM alumnos");
        EnrolmentValues v = withNewFeeAccount(kM3A);
        v.type = 3;
        v.amount = base::Decimal(2500);
        ScriptedAsker ask;
        const SaveResult r = save(s, v, ask);
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(r.changedMeanwhile);
        EXPECT_EQ(ask.asked.value(ask.asked.size() - 1),
                  "stop:" + students::changedMeanwhileText());
        EXPECT_TRUE(drv.messages().isEmpty()) << "the refusal alone: " << trace();
        EXPECT_EQ(db.rows("SELECT * FROM alumnos"), before);
        EXPECT_EQ(one("SELECT COUNT(*) FROM deu_soc"), "0");
        EXPECT_EQ(one("SELECT COUNT(*) FROM novealu"), "0");
    }
    // Unchanged since the list read it, the same save goes through.
    db.exec("DELETE FROM alumnos");
    const auto s = student("20000009", kM2A, "10 ", 1);
    EnrolmentValues v;
    v.chosen = kM3A;
    v.entryDate = QDate(2026, 3, 2);
    ScriptedAsker ask;
    EXPECT_TRUE(save(s, v, ask).saved) << trace();
    EXPECT_FALSE(ask.asked.join('|').contains(students::changedMeanwhileText()));
}

// The connection is lost while COMMIT runs: the server stored the enrolment, but it cannot be
// reached again to tell, so the save says the connection was lost and that it did not save.
// Pressed again once the server is back, the save finds under lock the enrolment it writes: no
// other user is named, nothing is written twice (no second fee account, charges or event), and
// it says it saved. The same for an enrolment that inserts no row (no fee account, subject or
// event): its change to the student's row is all it wrote.
TEST_F(EnrolmentDb, ASecondPressAfterAnUnknownCommitFindsItsOwnEnrolment) {
    const auto s = student("20000008", kM2A, "10 ");
    gradeRow("20000008", kPlan2 + "A M", "L101", 2025);
    EnrolmentValues withFees = withNewFeeAccount(kM3A);
    withFees.subjects = {subject(kPlan3, "101", true), subject(kPlan3, "102", true)};
    withFees.amount = base::Decimal(2500);
    withFees.paid = true;
    EnrolmentValues rowOnly;
    rowOnly.chosen = kM3A;
    rowOnly.entryDate = QDate(2026, 3, 2);
    const struct {
        const char* what;
        EnrolmentValues values;
        const char* enrolmentFees;
    } cases[] = {{"a fee account", withFees, "2"}, {"the row alone", rowOnly, "0"}};
    const QStringList tables{"alumnos", "medio", "deu_soc", "novealu", "inicobs"};
    testsupport::TableSnapshot snapshot(db, tables, QStringLiteral("once_"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EnrolmentValues& v = c.values;
        // The save's statements, COMMIT last, counted on a save put back afterwards.
        const int commitAt = commitOfSave(s, v);
        const QList<QStringList> saved = snapshot.dump(true);
        snapshot.restore();

        pressWithCommitInDoubt(s, v, commitAt);
        EXPECT_EQ(snapshot.dump(true), saved) << "the first press was stored";

        const QList<QStringList> stored = snapshot.dump();
        ScriptedAsker again;
        const SaveResult r = save(s, v, again);
        EXPECT_TRUE(r.saved) << trace();
        EXPECT_FALSE(r.changedMeanwhile);
        EXPECT_TRUE(again.asked.isEmpty()) << again.asked.join('\n').toStdString();
        EXPECT_TRUE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(snapshot.dump(), stored) << "nothing written twice";
        EXPECT_EQ(one("SELECT COUNT(*) FROM deu_soc WHERE mes = 2"), c.enrolmentFees);
        snapshot.restore();
    }
}

// The same, for a save that leaves the student's row as the list read it: a student enrolled in
// the course this year, already associated in the category and with the collector, entered again
// with a transfer (its event), a new subject and a new fee account. The row cannot tell whether
// the first press was stored: stored or not, the second press leaves one enrolment fee, one set of
// charges, one event and one grade row, and says it saved. Pressed again with another amount
// after a stored press, it writes nothing and says the student was changed meanwhile.
TEST_F(EnrolmentDb, ASecondPressOfASaveThatLeavesTheRowAsItWasWritesOnce) {
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra, fecing, "
        "asociado, categoria, cobrador, fechaalta, titular_recibo, usuario_q) VALUES ('0150', "
        "'20000010', 'PEREZ, ANA', 'F', ' 3A M0002M', '00 ', 0, '2026-03-02', 1, 'A01', 3, "
        "'2026-03-02', 4, '20111222')");
    const EnrolmentListRow s = list().at(0);
    EnrolmentValues v = withNewFeeAccount(kM3A);
    v.transfer = true;
    v.subjects = {subject(kPlan3, "101", true)};
    v.amount = base::Decimal(2500);
    v.paid = true;
    const QStringList tables{"alumnos", "medio", "deu_soc", "novealu"};
    testsupport::TableSnapshot snapshot(db, tables, QStringLiteral("once_"));
    const int commitAt = commitOfSave(s, v);
    const QList<QStringList> once = snapshot.dump(true);
    EXPECT_EQ(db.rows("SELECT clave, cursado, asociado, categoria, cobrador FROM alumnos"),
              (QList<QStringList>{{" 3A M0002M", "00", "1", "A01", "3"}}))
        << "the row as it was";

    const struct {
        const char* what;
        bool stored;
        base::Decimal secondAmount;
    } cases[] = {
        {"stored", true, base::Decimal(2500)},
        {"not stored", false, base::Decimal(2500)},
        {"stored, pressed again with another amount", true, base::Decimal(3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        snapshot.restore();
        pressWithCommitInDoubt(s, v, commitAt);
        ASSERT_EQ(snapshot.dump(true), once) << "the first press was stored";
        if (!c.stored) snapshot.restore();

        EnrolmentValues again = v;
        again.amount = c.secondAmount;
        ScriptedAsker ask;
        const SaveResult r = save(s, again, ask);
        const bool otherValues = again.amount != v.amount;
        EXPECT_EQ(r.saved, !otherValues) << trace();
        EXPECT_EQ(r.changedMeanwhile, otherValues);
        EXPECT_EQ(ask.asked, otherValues ? QStringList{"stop:" + students::changedMeanwhileText()}
                                         : QStringList{});
        EXPECT_TRUE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(snapshot.dump(true), once) << "one enrolment, written once";
    }
}

}  // namespace

namespace {

// A new student's enrolment with a new fee account (grade rows, the student, the charges, the
// payment, the event), with one fault at each of its statements in turn: a statement refused,
// or its answer lost. Each run leaves the tables as they were or as the save leaves them, and
// says which, with one message at most; a lost answer to COMMIT is a save. The same for a
// student whose old charges of the year the new account replaces (deleted, then written
// anew).
TEST_F(EnrolmentDb, AFaultAtAnyStatementLeavesNothingOrEverything) {
    for (const bool oldCharges : {false, true}) {
        SCOPED_TRACE(oldCharges ? "old charges" : "no charges");
        db.exec("DELETE FROM alumnos;\nDELETE FROM medio;\nDELETE FROM deu_soc");
        const auto s = student("20000007", kM2A, "10 ");
        gradeRow("20000007", kPlan2 + "A M", "L101", 2025);
        if (oldCharges)
            db.exec(
                "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe) VALUES "
                "('0150', '20000007', 2026, 4, 1, 900), ('0150', '20000007', 2026, 5, 1, 900)");
        EnrolmentValues v = withNewFeeAccount(kM3A);
        v.subjects = {subject(kPlan3, "101", true), subject(kPlan3, "102", true)};
        v.amount = base::Decimal(2500);
        v.paid = true;
        testsupport::FaultSweeper sweep(db, *db::server(),
                                        {"alumnos", "medio", "deu_soc", "novealu", "inicobs"}, [&] {
                                            drv.clear();
                                            ScriptedAsker ask;
                                            return save(s, v, ask).saved;
                                        });
        sweep.checkMessages(
            [&] {
                QStringList texts;
                for (const gui::Message& m : drv.messages()) texts << m.text;
                return texts;
            },
            db::saveFailedText());
        const testsupport::FaultSweep r = sweep.run();
        EXPECT_GT(r.statements, 5);
        EXPECT_EQ(r.points, 2 * r.statements);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(oldCharges ? QStringLiteral("enrolment (old charges replaced)")
                           : QStringLiteral("enrolment"));
    }
}

}  // namespace
