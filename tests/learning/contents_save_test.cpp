// The learning contents' reads and saves against the private MariaDB server: the template of a
// plan, the students' checklists and the notes on a student.
#include "learning/contents_queries.h"

#include "db/session.h"
#include "fault_sweep.h"
#include "lock_wait.h"
#include "screen_fixture.h"

#include <cstdio>
#include <thread>

namespace {

using namespace learning;

// These tests run the learning reads and saves on a real server and check both the returned result
// and the rows left in the tables. The fixture seeds one school with courses, plans, subjects and
// a student; addPairs then builds a template through addPair, and the checklist tests go from
// readTemplateChecklist to saveChecklist and on to readStoredChecklist. Other users are played by
// plain SQL through `db` or by extra connections that hold row locks, and refused statements come
// from failStatement or the fault sweep. The literal codes in the SQL must stay equal to kPlan,
// kAna, ctx and key, or the two sides would address different rows.
const QString kPlan = QStringLiteral("PLANPRIMARP0001");
// Character 11 is "I" here and "P" in kPlan. With no subject key given, that character decides the
// letter under which subject names are looked up in materias.
const QString kKinderPlan = QStringLiteral("PLANINICIAI0001");
const QString kAna = QStringLiteral("40000001");

// Connects and seeds the tables before each test, and offers addPairs to build a template and
// stored() to compare table contents. It holds no checklist or pair of its own; each test reads or
// builds those itself.
class ContentsSave : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        // Several rows are there to catch a wrong filter or order. The course 01A M0101P01 has a
        // second cursos row with actual 0, m_plan gets posicion 2 before posicion 1, and subject
        // 301 exists under both "L" and "I" with different names.
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, c_lectivo) VALUES ('0150', 2026), ('0087', 2025);\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
            "('0150', '01A M0101P01', 'PLANPRIMARP0001', 1), "
            "('0150', '01A M0101P01', 'PLANVIEJOP0001', 0), "
            "('0150', '01A M0101I01', 'PLANINICIAI0001', 1);\n"
            "INSERT INTO c_plan (colegio, codigo, plan, actual) VALUES "
            "('0150', 'PLANPRIMARP0001', 'PRIMER GRADO', 1), "
            "('0150', 'PLANVIEJOP0001', 'PLAN VIEJO', 1), "
            "('0150', 'PLANINICIAI0001', 'SALA DE 5', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0150', 'L', '101', 'MATEMATICA'), ('0150', 'L', '102', 'LENGUA'), "
            "('0150', 'L', '201', 'INGLES'), ('0150', 'I', '301', 'JUEGO'), "
            "('0150', 'L', '301', 'OTRO NOMBRE');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion) VALUES "
            "('0150', 'PLANPRIMARP0001', '102', 2), ('0150', 'PLANPRIMARP0001', '101', 1), "
            "('0150', 'PLANINICIAI0001', '301', 1);\n"
            "INSERT INTO a_plan (colegio, codigo, materia, posicion) VALUES "
            "('0150', 'PLANPRIMARP0001', '201', 1);\n"
            "INSERT INTO niveles (colegio, codigo, nombre) VALUES ('0150', 'P', 'NIVEL "
            "PRIMARIO');\n"
            "INSERT INTO alumnos (colegio, codigo, nombre, clave, anotaciones) VALUES "
            "('0150', '40000001', 'PEREZ, ANA', '01A M0101P01', 'Lee bien')"));
    }

    // Adds `n` pairs of subject 101, stage 1, through the save.
    void addPairs(int n) {
        // The texts are numbered from 1 in each call, while the position comes from the save. So
        // addPairs(1) followed by addPairs(2) stores "contenido 1", "contenido 1", "contenido 2"
        // at positions 1, 2 and 3.
        for (int i = 1; i <= n; ++i) {
            Pair p{0,
                   kPlan,
                   QStringLiteral("101"),
                   {},
                   0,
                   QStringLiteral("contenido %1").arg(i),
                   QStringLiteral("aprendizaje %1").arg(i)};
            // A failed ASSERT in a helper leaves just the helper: the calling test goes on with
            // fewer pairs, which is why later size checks are ASSERTs as well.
            ASSERT_EQ(addPair(*db::server(), ctx, 1, p), SaveResult::Saved);
        }
    }
    // Gives one string per row, the columns joined by "|", in the order of id. Expected lists are
    // therefore written in the order in which the rows were inserted. Both arguments go into the
    // SQL as they are, so pass column and table names, not values.
    QStringList stored(const QString& columns,
                       const QString& table = QStringLiteral("aprendizajes")) {
        QStringList out;
        for (const QStringList& r :
             db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns, table)))
            out << r.join(u'|');
        return out;
    }

    LearningContext ctx{QStringLiteral("0150"), 2026, QStringLiteral("20111222")};
    // The plan, subject, student and stage whose checklist the tests read and save. Stage 1
    // matches the stage addPairs uses; with another one the template would be empty.
    const ChecklistKey key{kPlan, QStringLiteral("101"), kAna, 1};
};

// Checks the reads that lead from a school and a course to a subject list, including how "nothing
// found" differs from a refused read.
TEST_F(ContentsSave, PlansAndSubjectsOfACourse) {
    auto& conn = *db::server();
    const auto school = readSchoolYear(conn, QStringLiteral("0087")).row;
    ASSERT_TRUE(school);
    EXPECT_EQ(school->year, 2025);
    // No parametros row exists for this school. The statement itself ran, so `refused` stays false
    // and only `row` is empty, which lets a caller tell an unknown school from a failed read.
    const auto none = readSchoolYear(conn, QStringLiteral("9999"));
    EXPECT_FALSE(none.refused);
    EXPECT_FALSE(none.row);
    EXPECT_EQ(readLevelName(conn, QStringLiteral("0150"), u'P')->trimmed(),
              QStringLiteral("NIVEL PRIMARIO"));

    // Only the plan of the course's current row.
    const auto plans =
        readCoursePlans(conn, QStringLiteral("0150"), QStringLiteral("01A M0101P01")).value();
    // PLANVIEJOP0001 is marked current in c_plan, but its cursos row has actual 0. One result
    // therefore shows that the course's own row decides.
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].code, kPlan);
    EXPECT_EQ(plans[0].name.trimmed(), QStringLiteral("PRIMER GRADO"));
    EXPECT_TRUE(
        readCoursePlans(conn, QStringLiteral("0150"), QStringLiteral("99X M0101P01"))->empty());

    // By student: every subject of the plan, m_plan by posicion then a_plan.
    const auto all = readSubjectList(conn, QStringLiteral("0150"), kPlan, QString()).value();
    // Two subjects come from m_plan and one from a_plan. MATEMATICA must come first although its
    // m_plan row was inserted second, because posicion gives the order, not insertion.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name.trimmed(), QStringLiteral("MATEMATICA"));
    EXPECT_EQ(all[1].name.trimmed(), QStringLiteral("LENGUA"));
    EXPECT_EQ(all[2].name.trimmed(), QStringLiteral("INGLES"));
    // Numbering runs on from m_plan into a_plan instead of starting again, so the single a_plan
    // subject is number 3.
    EXPECT_EQ(all[2].number, 3);
    // By subject: that subject alone.
    const auto one =
        readSubjectList(conn, QStringLiteral("0150"), kPlan, QStringLiteral("L102")).value();
    ASSERT_EQ(one.size(), 1u);
    // The key "L102" is the naming letter followed by the code; the entry holds the code alone.
    EXPECT_EQ(one[0].code, QStringLiteral("102"));
    // A kindergarten plan names its subjects under "I".
    const auto kinder =
        readSubjectList(conn, QStringLiteral("0150"), kKinderPlan, QString()).value();
    ASSERT_EQ(kinder.size(), 1u);
    // Code 301 is JUEGO under "I" and OTRO NOMBRE under "L", so the name shows which letter was
    // used.
    EXPECT_EQ(kinder[0].name.trimmed(), QStringLiteral("JUEGO"));
}

// Follows one plan and subject through several adds and one change, checking that positions count
// up per stage and that a change leaves id and position alone.
TEST_F(ContentsSave, AddsInOrderAndChangesOnlyTheTexts) {
    auto& conn = *db::server();
    const SubjectEntry math{1, QStringLiteral("101"), QStringLiteral("MATEMATICA")};
    // The read returns a list without rows here, not one with the placeholder row; withPlaceholder
    // is the step that adds that row.
    EXPECT_TRUE(readPairs(conn, ctx, kPlan, math, 1)->empty());
    addPairs(1);
    EXPECT_EQ(stored(QStringLiteral("colegio, c_lectivo, curso, materia, posicion, etapa, "
                                    "contenido, aprendizaje")),
              QStringList{"0150|2026|PLANPRIMARP0001|101|1|1|contenido 1|aprendizaje 1"});
    addPairs(2);
    // With three pairs stored, a new one gets posicion 4; another stage starts again at 1.
    Pair fourth{0, kPlan, QStringLiteral("101"), {}, 0, QStringLiteral("c4"), QStringLiteral("a4")};
    // addPair writes the new id and position back into the pair passed in. Both are 0 on the way
    // in, and the 4 comes from the three rows already stored for stage 1.
    ASSERT_EQ(addPair(conn, ctx, 1, fourth), SaveResult::Saved);
    EXPECT_EQ(fourth.position, 4);
    EXPECT_GT(fourth.id, 0);
    Pair other{0, kPlan, QStringLiteral("101"), {}, 0, QStringLiteral("x"), QStringLiteral("y")};
    ASSERT_EQ(addPair(conn, ctx, 2, other), SaveResult::Saved);
    EXPECT_EQ(other.position, 1);

    const auto pairs = readPairs(conn, ctx, kPlan, math, 1);
    ASSERT_EQ(pairs->size(), 4u);
    EXPECT_EQ((*pairs)[3].id, fourth.id);
    EXPECT_EQ((*pairs)[3].subjectName, QStringLiteral("MATEMATICA"));

    const qint64 second = (*pairs)[1].id;
    // The pair is passed as it was read, with the new texts beside it, so the save knows both the
    // old and the new state.
    ASSERT_EQ(changePair(conn, (*pairs)[1], QStringLiteral("nuevo contenido"),
                         QStringLiteral("nuevo aprendizaje")),
              SaveResult::Saved);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT CONCAT_WS('|', id, posicion, contenido, aprendizaje) "
                                 "FROM aprendizajes WHERE id=%1")
                      .arg(second)),
        QStringLiteral("%1|2|nuevo contenido|nuevo aprendizaje").arg(second));
}

// Positions must come from the table at the moment of the save, not from the list a teacher sees;
// otherwise two teachers would store the same position.
TEST_F(ContentsSave, TwoTeachersAddingGetPositionsOfTheirOwn) {
    addPairs(3);
    // Both teachers' lists show three pairs; each adds one.
    Pair first{0, kPlan, QStringLiteral("101"), {}, 0, QStringLiteral("a"), QStringLiteral("b")};
    // Copied before the first save, so `second` still has id 0 and position 0, just like a pair
    // from a list that has not been read again.
    Pair second = first;
    ASSERT_EQ(addPair(*db::server(), ctx, 1, first), SaveResult::Saved);
    ASSERT_EQ(addPair(*db::server(), ctx, 1, second), SaveResult::Saved);
    EXPECT_EQ(first.position, 4);
    EXPECT_EQ(second.position, 5);

    // At the same moment: another connection is inside its add (position 6 written, not yet
    // committed); this add waits for it and follows it.
    auto other = db::CONNECTTO(settings(), true);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->BeginTransaction());
    // This is the row on which adds of one school take turns. Holding it by hand makes the add
    // below wait, so the statement must lock the same row as addPair does.
    ASSERT_TRUE(
        other->Execute(QStringLiteral("SELECT sql_rowid FROM parametros WHERE codigo='0150' "
                                      "FOR UPDATE")));
    ASSERT_TRUE(other->Execute(QStringLiteral(
        "INSERT INTO aprendizajes (colegio, c_lectivo, curso, materia, posicion, etapa) "
        "VALUES ('0150', 2026, 'PLANPRIMARP0001', '101', 6, 1)")));
    // The commit has to come from another thread, because addPair blocks this one until the lock
    // is released. The delay gives the add time to reach the lock before the commit.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        other->CommitTransaction();
    });
    Pair third{0, kPlan, QStringLiteral("101"), {}, 0, QStringLiteral("c"), QStringLiteral("d")};
    const SaveResult result = addPair(*db::server(), ctx, 1, third);
    // Join before the assertion: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable would end the whole program.
    commit.join();
    ASSERT_EQ(result, SaveResult::Saved);
    // The other session's 6 is counted because the last position is read after the wait. Read
    // before it, the last position would be 5 and this pair would also get 6.
    EXPECT_EQ(third.position, 7);
}

// A refused statement must undo the whole save, in the tables and in the objects the caller holds.
TEST_F(ContentsSave, RefusedStatementRollsBack) {
    addPairs(1);
    Pair p{0, kPlan, QStringLiteral("101"), {}, 0, QStringLiteral("a"), QStringLiteral("b")};
    // The turn, the last position, then the insert: the insert is refused.
    db::server()->failStatement(3);
    EXPECT_EQ(addPair(*db::server(), ctx, 1, p), SaveResult::Refused);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes"), "1");

    // The checklist's first save: BEGIN, the student's turn, the stored rows, two inserts, then
    // the third is refused; nothing stays.
    addPairs(2);
    Checklist list = *readTemplateChecklist(*db::server(), ctx, key);
    ASSERT_EQ(list.size(), 3u);
    db::server()->failStatement(6);
    // Three rows are needed for this count: three statements come before the inserts, so the sixth
    // is the insert of row 3. Fewer pairs would move the fault to another statement.
    EXPECT_EQ(saveChecklist(*db::server(), ctx, key, list), SaveResult::Refused);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes_por_alumno"), "0");
    // Two inserts had succeeded before the fault, yet no row may keep an id from them, since those
    // rows were rolled back and a retry has to start as a first save again.
    for (const ChecklistRow& r : list) EXPECT_EQ(r.storedId, 0);
}

// Deletes rows between a read and its save. A pair or a student that is gone gives Missing, a
// checklist whose rows are gone gives Changed, and none of the saves may put the rows back.
TEST_F(ContentsSave, RowDeletedMeanwhileIsNoSuccess) {
    addPairs(2);
    const qint64 gone = db.scalar("SELECT MIN(id) FROM aprendizajes").toLongLong();
    db.exec(QStringLiteral("DELETE FROM aprendizajes WHERE id=%1").arg(gone));
    Pair gonePair{gone, kPlan, QStringLiteral("101"), {}, 1, {}, {}};
    EXPECT_EQ(changePair(*db::server(), gonePair, QStringLiteral("a"), QStringLiteral("b")),
              SaveResult::Missing);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes"), "1");

    // A stored checklist row deleted meanwhile: no row of the save stays.
    Checklist list = *readTemplateChecklist(*db::server(), ctx, key);
    ASSERT_EQ(saveChecklist(*db::server(), ctx, key, list), SaveResult::Saved);
    Checklist again = *readStoredChecklist(*db::server(), ctx, key);
    db.exec("DELETE FROM aprendizajes_por_alumno");
    again[0].flags = {true, false, false, false};
    // Another user's clearing is a change of what this save rewrites.
    EXPECT_EQ(saveChecklist(*db::server(), ctx, key, again), SaveResult::Changed);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes_por_alumno"), "0");

    auto notes = readStudentNotes(*db::server(), QStringLiteral("0150"), kAna);
    // Two conditions: the optional is empty when the read failed, and rowId is 0 when the read
    // worked but found no student.
    ASSERT_TRUE(notes && notes->rowId > 0);
    db.exec("DELETE FROM alumnos");
    EXPECT_EQ(saveStudentNotes(*db::server(), *notes, QStringLiteral("x"), ctx.teacher),
              SaveResult::Missing);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM alumnos"), "0");
}

// Takes one checklist through its life: first save from the template, change of a state, template
// edited underneath, and replacement by a reloaded template.
TEST_F(ContentsSave, ChecklistFirstSaveChangeAndReplace) {
    addPairs(5);
    auto& conn = *db::server();
    EXPECT_TRUE(readStoredChecklist(conn, ctx, key)->empty());
    Checklist list = *readTemplateChecklist(conn, ctx, key);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4].content, QStringLiteral("contenido 5"));
    EXPECT_EQ(list[4].position, 5);
    for (const ChecklistRow& r : list) EXPECT_EQ(r.storedId, 0);
    // The flags stand for the states 1 to 4 in order and none set is 0, so this row is stored as
    // 1, and the fourth flag of row 3 below as 4.
    list[0].flags = {true, false, false, false};
    list[2].flags = {false, false, false, true};
    ASSERT_EQ(saveChecklist(conn, ctx, key, list), SaveResult::Saved);
    const QString columns =
        QStringLiteral("colegio, c_lectivo, curso, materia, codigo, posicion, etapa, calificacion");
    EXPECT_EQ(stored(columns, QStringLiteral("aprendizajes_por_alumno")),
              (QStringList{"0150|2026|PLANPRIMARP0001|101|40000001|1|1|1",
                           "0150|2026|PLANPRIMARP0001|101|40000001|2|1|0",
                           "0150|2026|PLANPRIMARP0001|101|40000001|3|1|4",
                           "0150|2026|PLANPRIMARP0001|101|40000001|4|1|0",
                           "0150|2026|PLANPRIMARP0001|101|40000001|5|1|0"}));
    // The join counts the rows whose id_contenido points at the pair with the same position. Five
    // matches mean no checklist row was linked to the wrong pair.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes_por_alumno s JOIN aprendizajes a ON "
                        "a.id=s.id_contenido AND a.posicion=s.posicion"),
              "5");
    for (const ChecklistRow& r : list) EXPECT_GT(r.storedId, 0);

    // Stored: a change of one state updates calificacion only, under the same ids.
    const QStringList ids = stored(QStringLiteral("id"), QStringLiteral("aprendizajes_por_alumno"));
    Checklist again = *readStoredChecklist(conn, ctx, key);
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again[2].state, 4);
    EXPECT_EQ(again[2].learning, QStringLiteral("aprendizaje 3"));
    // Sets the flags from the states just read. The save takes its values from the flags: the
    // first save above set nothing else and stored 1 and 4.
    PONE_TRU_FAL(again);
    // Columns 5 to 8 stand for the states 1 to 4, so column 7 marks state 3. The row index counts
    // from 0, which makes this posicion 2.
    CAMBIACHEK(again, 1, 7);
    ASSERT_EQ(saveChecklist(conn, ctx, key, again), SaveResult::Saved);
    // Equal ids show that the rows were updated in place, not deleted and inserted again.
    EXPECT_EQ(stored(QStringLiteral("id"), QStringLiteral("aprendizajes_por_alumno")), ids);
    EXPECT_EQ(stored(QStringLiteral("calificacion"), QStringLiteral("aprendizajes_por_alumno")),
              (QStringList{"1", "3", "4", "0", "0"}));

    // The template's texts show through id_contenido; a pair that is gone shows empty texts.
    db.exec("UPDATE aprendizajes SET contenido='cambiado' WHERE posicion=1");
    // The student's row for this pair stays, with an id_contenido that now matches nothing. The
    // read must still return five rows, with empty texts in the last.
    db.exec("DELETE FROM aprendizajes WHERE posicion=5");
    again = *readStoredChecklist(conn, ctx, key);
    EXPECT_EQ(again[0].content, QStringLiteral("cambiado"));
    EXPECT_TRUE(again[4].content.trimmed().isEmpty());

    // Reload and save: the stored rows go and the template's come back, without states.
    Checklist reloaded = *readTemplateChecklist(conn, ctx, key);
    ASSERT_EQ(reloaded.size(), 4u);
    reloaded[3].flags = {false, true, false, false};
    // Passing the stored rows as last read makes this a replacement. The fifth row goes with its
    // pair, the old states 1, 3 and 4 are dropped, and only the mark set on row 4 is stored, as 2.
    ASSERT_EQ(saveChecklist(conn, ctx, key, reloaded, &again), SaveResult::Saved);
    EXPECT_EQ(
        stored(QStringLiteral("posicion, calificacion"), QStringLiteral("aprendizajes_por_alumno")),
        (QStringList{"1|0", "2|0", "3|0", "4|2"}));
    // Another stage of the same student is not touched by a replace.
    db.exec(
        "INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, curso, materia, codigo, "
        "posicion, etapa, id_contenido, calificacion) VALUES "
        "('0150', 2026, 'PLANPRIMARP0001', '101', '40000001', 1, 2, 1, 3)");
    // Read again because the replacement above changed the stored set, so `again` no longer
    // describes it. The key is for stage 1, so the stage 2 row just inserted is not part of this
    // list.
    const Checklist storedNow = *readStoredChecklist(conn, ctx, key);
    ASSERT_EQ(saveChecklist(conn, ctx, key, reloaded, &storedNow), SaveResult::Saved);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes_por_alumno WHERE etapa=2"), "1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aprendizajes_por_alumno WHERE etapa=1"), "4");
}

// Two teachers make the first save of one student's checklist at once, each from the template
// with states of its own. The saves take turns on the student: the second waits for the first,
// finds the set it stored and stores none of its own.
TEST_F(ContentsSave, TwoFirstSavesOfOneChecklistStoreOneSet) {
    addPairs(3);
    const Checklist fromTemplate = *readTemplateChecklist(*db::server(), ctx, key);
    // The two lists differ in row 1, state 1 against state 3, so the stored rows tell whose save
    // won.
    Checklist lists[2] = {fromTemplate, fromTemplate};
    lists[0][0].flags = {true, false, false, false};
    lists[1][0].flags = {false, false, true, false};
    // Each save runs in a thread of its own and needs its own connection, since row locks belong
    // to a session and one session would not wait for itself.
    std::unique_ptr<sql::Connection> teachers[2] = {db::CONNECTTO(settings(), false),
                                                    db::CONNECTTO(settings(), false)};
    auto holder = db::CONNECTTO(settings(), false);
    ASSERT_TRUE(teachers[0] && teachers[1] && holder);
    // A third session holds the student until both saves wait for it.
    ASSERT_TRUE(holder->BeginTransaction());
    ASSERT_TRUE(holder->Execute(QStringLiteral(
        "SELECT sql_rowid FROM alumnos WHERE colegio='0150' AND codigo='40000001' FOR UPDATE")));
    // Both start as Refused, so a save that never ran cannot be taken for a success.
    SaveResult results[2] = {SaveResult::Refused, SaveResult::Refused};
    std::vector<std::thread> saves;
    for (int i = 0; i < 2; ++i) {
        const qint64 id = testsupport::connectionId(*teachers[i]);
        // `i` is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined below.
        saves.emplace_back(
            [&, i] { results[i] = saveChecklist(*teachers[i], ctx, key, lists[i]); });
        // Returns once this save waits for the student's lock. Without it the holder could commit
        // before both saves are queued, and the two would no longer meet.
        testsupport::waitUntilWaitingForLock(*holder, id);
    }
    holder->CommitTransaction();
    for (std::thread& t : saves) t.join();

    // Either save may get the lock first, so the test works out the winner and expects the other
    // to be Changed.
    const int first = results[0] == SaveResult::Saved ? 0 : 1;
    EXPECT_EQ(results[first], SaveResult::Saved);
    EXPECT_EQ(results[1 - first], SaveResult::Changed);
    EXPECT_EQ(stored(QStringLiteral("calificacion"), QStringLiteral("aprendizajes_por_alumno")),
              (QStringList{first == 0 ? "1" : "3", "0", "0"}));
    for (const ChecklistRow& r : lists[1 - first]) EXPECT_EQ(r.storedId, 0);
}

// The header gathers names from four tables: alumnos, niveles, c_plan and materias. L201 is a
// subject of a_plan, so the name must be found for that table's subjects too.
TEST_F(ContentsSave, ChecklistHeader) {
    const ChecklistHeader h =
        readChecklistHeader(*db::server(), ctx, kAna, kPlan, QStringLiteral("L201")).value();
    EXPECT_EQ(h.studentName.trimmed(), QStringLiteral("PEREZ, ANA"));
    EXPECT_EQ(h.levelName.trimmed(), QStringLiteral("NIVEL PRIMARIO"));
    EXPECT_EQ(h.planName.trimmed(), QStringLiteral("PRIMER GRADO"));
    EXPECT_EQ(h.subjectName.trimmed(), QStringLiteral("INGLES"));
}

TEST_F(ContentsSave, NotesOfTwoTeachersAndTheEmptyText) {
    auto& conn = *db::server();
    auto notes = readStudentNotes(conn, QStringLiteral("0150"), kAna);
    ASSERT_TRUE(notes && notes->rowId > 0);
    EXPECT_EQ(notes->name.trimmed(), QStringLiteral("PEREZ, ANA"));
    EXPECT_EQ(notes->notes, QStringLiteral("Lee bien"));
    // The student exists, but in school 0150. The read succeeds and reports rowId 0, so the school
    // is part of the search.
    EXPECT_EQ(readStudentNotes(conn, QStringLiteral("0087"), kAna)->rowId, 0);

    ASSERT_EQ(saveStudentNotes(conn, *notes, QStringLiteral("Primera"), "20111222"),
              SaveResult::Saved);
    // The second save replaces the text and the teacher's document together. The line break and
    // the accented letter must come back unchanged.
    ASSERT_EQ(saveStudentNotes(conn, *notes, QStringLiteral("Segunda\r\nlínea"), "30222333"),
              SaveResult::Saved);
    EXPECT_EQ(db.scalar("SELECT CONCAT(anotaciones, '|', usuario_q) FROM alumnos"),
              QStringLiteral("Segunda\r\nlínea|30222333"));
    ASSERT_EQ(saveStudentNotes(conn, *notes, QString(), "20111222"), SaveResult::Saved);
    // An empty text is stored as NULL. The query tests IS NULL inside CONCAT because a NULL
    // argument would make the whole result NULL and hide usuario_q.
    EXPECT_EQ(db.scalar("SELECT CONCAT(anotaciones IS NULL, '|', usuario_q) FROM alumnos"),
              QStringLiteral("1|20111222"));
}

}  // namespace

namespace {

// The checklist's first save (one row per pair), then a change of it, with one fault at each
// of their statements in turn: each run leaves the student's rows as they were or as saved.
TEST_F(ContentsSave, AFaultAtAnyStatementOfAChecklistSaveLeavesNothingOrEverything) {
    addPairs(3);
    auto& conn = *db::server();
    Checklist first = *readTemplateChecklist(conn, ctx, key);
    first[0].flags = {true, false, false, false};
    // The first save is swept before the change because it needs a table without rows for this
    // student.
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a change" : "the first save");
        if (change) {
            Checklist saved = first;
            // Saves a copy, so `first` keeps its unsaved rows. This relies on the first sweep
            // having left no set behind: a first save that finds one returns Changed.
            ASSERT_EQ(saveChecklist(conn, ctx, key, saved), SaveResult::Saved);
        }
        // The step runs many times, so it builds its list afresh on each run. For a change the
        // read is inside the step as well, and faults hit that statement too.
        testsupport::FaultSweeper sweep(db, conn, {"aprendizajes_por_alumno"}, [&] {
            std::optional<Checklist> list =
                change ? readStoredChecklist(conn, ctx, key) : std::optional<Checklist>(first);
            if (!list) return false;  // the read before the save failed: nothing was saved
            if (change) CAMBIACHEK(*list, 1, 7);
            return saveChecklist(conn, ctx, key, *list) == SaveResult::Saved;
        });
        const testsupport::FaultSweep r = sweep.run();
        // Guards against a sweep that passes because it met hardly any statements.
        EXPECT_GT(r.statements, 2);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(change ? QStringLiteral("checklist (change)")
                       : QStringLiteral("checklist (first save)"));
    }
}

}  // namespace
