// The pedagogical report's reads and saves against the private MariaDB server.
#include "learning/report_queries.h"

#include "db/session.h"
#include "screen_fixture.h"

namespace {

using namespace learning;

const QString kAna = QStringLiteral("40000001");   // level M
const QString kInes = QStringLiteral("40000009");  // level I
const QString kFailed =
    QStringLiteral("No pudo completar la grabación, el proceso deberá volverse a realizar...");

// Gives each test two students, their courses, plans and subjects, and no stored report. A save
// needs the list and the as-read record from the same load, because the record is what reveals
// another user's change.
class ReportSave : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        // Some rows are there to catch wrong matches. Code 301 exists under both letters with
        // different names, so a look-up that ignores the letter could return OTRO NOMBRE. Ana has
        // no row for 103, and her row for 105 belongs to 2025.
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (colegio, codigo, nombre, clave) VALUES "
            "('0150', '40000001', 'PEREZ, ANA', '123456789M01'),"
            "('0150', '40000009', 'SOSA, INES', '987654321I01');\n"
            "INSERT INTO cursos (colegio, codigo, plan, forma_calificacion) VALUES "
            "('0150', '123456789M01', 'PLANM', 'R'), ('0150', '987654321I01', 'PLANI', 'T');\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0150', 'L', '101', 'MATEMATICA'), ('0150', 'L', '102', 'LENGUA'),"
            "('0150', 'L', '103', 'LITERATURA'), ('0150', 'L', '104', 'HISTORIA'),"
            "('0150', 'L', '105', 'MUSICA'), ('0150', 'L', '201', 'INGLES'),"
            "('0150', 'I', '301', 'JUEGO'), ('0150', 'L', '301', 'OTRO NOMBRE');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, areacon) VALUES "
            "('0150', 'PLANM', '101', 1, ''), ('0150', 'PLANM', '102', 2, 'G1'),"
            "('0150', 'PLANM', '103', 3, 'G1'), ('0150', 'PLANM', '104', 4, ''),"
            "('0150', 'PLANM', '105', 5, 'G2'), ('0150', 'PLANI', '301', 1, '');\n"
            "INSERT INTO a_plan (colegio, codigo, materia, posicion, areacon) VALUES "
            "('0150', 'PLANM', '201', 1, '');\n"
            "INSERT INTO medio (colegio, codigo, materia, c_lectivo) VALUES "
            "('0150', '40000001', 'L101', 2026), ('0150', '40000001', 'L102', 2026),"
            "('0150', '40000001', 'L104', 2026), ('0150', '40000001', 'L201', 2026),"
            "('0150', '40000001', 'L105', 2025);\n"
            "INSERT INTO inicial (colegio, codigo, materia, c_lectivo) VALUES "
            "('0150', '40000009', 'I301', 2026)"));
    }

    // Runs the reads in the order they depend on each other: the student first, then the sources
    // for that student, then the list. Each call replaces asRead, so a test that keeps several
    // lists must copy the record before it changes.
    ReportList load(const QString& document, ReportStudent* out = nullptr) {
        auto student = readReportStudent(*db::server(), ctx, document);
        EXPECT_TRUE(student && !student->document.isEmpty());
        auto sources = readReportSources(*db::server(), ctx, *student);
        EXPECT_TRUE(sources);
        if (out) *out = *student;
        asRead = sources->storedAsRead;
        return buildReport(*sources, student->level());
    }
    // Returns -1 when the key is not in the list.
    int indexOf(const ReportList& list, const QString& key) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].key == key) return i;
        return -1;
    }
    // The tests index these columns by number: 1 is the subject key, 2 to 5 are the four texts and
    // 6 is the user who saved.
    QList<QStringList> stored() {
        return db.rows(QStringLiteral(
            "SELECT posicion, materia, t_1, t_2, t_3, t_4, usuario_q FROM informe_pedagogico "
            "ORDER BY posicion"));
    }

    // School, school year and the user's document; the last is what a save writes to usuario_q.
    ReportContext ctx{QStringLiteral("0150"), 2026, QStringLiteral("20111222")};
    // The stored rows as the last load read them.
    std::optional<db::RowsAsRead> asRead;
};

TEST_F(ReportSave, FirstSaveStoresEveryRowThenLaterSavesUpdateOne) {
    ReportStudent ana;
    ReportList list = load(kAna, &ana);
    QStringList keys;
    for (const auto& r : list) keys << r.key;
    // 102 and 103 fold into G1, G2 is listed without a 2026 row for 105, and the alternative
    // subject 201 comes after the plan.
    EXPECT_EQ(keys, (QStringList{"L101", "G1", "L104", "G2", "L201"}));

    const int history = indexOf(list, QStringLiteral("L104"));
    ASSERT_TRUE(saveReportTexts(
        *db::server(), ctx, ana, list, history,
        {QStringLiteral("Etapa uno"), QString(), QStringLiteral("tres"), QString()}, *asRead));
    const auto rows = stored();
    // Only L104 was edited, yet the first save inserts the whole list, which fixes the report's
    // rows from then on.
    ASSERT_EQ(rows.size(), 5);
    for (const auto& r : rows) {
        EXPECT_EQ(r[6], QStringLiteral("20111222"));
        if (r[1] == QStringLiteral("L104")) {
            EXPECT_EQ(r[2], QStringLiteral("Etapa uno"));
            // A text left empty is stored as NULL, not as an empty string.
            EXPECT_TRUE(r[3].isNull());
            EXPECT_EQ(r[4], QStringLiteral("tres"));
        } else {
            for (int i = 2; i <= 5; ++i) EXPECT_TRUE(r[i].isNull()) << r[1].toStdString();
        }
    }
    // The save writes the new ids back into the caller's list, so the next save from that list
    // updates rows instead of inserting them again.
    for (const auto& r : list) EXPECT_GT(r.rowId, 0);
    EXPECT_EQ(list[history].texts[0], QStringLiteral("Etapa uno"));

    // A later save: the row is updated, a cleared text becomes NULL; the reload lists the
    // stored rows only, with the new texts.
    const int area = indexOf(list, QStringLiteral("G1"));
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ana, list, area,
                                {QStringLiteral("Lee bien"), {}, {}, QStringLiteral("Final")},
                                *asRead));
    // L104 is written a second time without a reload in between, and the user's own earlier save
    // is not mistaken for somebody else's change.
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ana, list, history,
                                {QString(), {}, QStringLiteral("tres"), {}}, *asRead));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM informe_pedagogico"), "5");
    EXPECT_TRUE(db.scalar("SELECT t_1 FROM informe_pedagogico WHERE materia='L104'").isNull());
    EXPECT_EQ(db.scalar("SELECT t_4 FROM informe_pedagogico WHERE materia='G1'"), "Final");

    // A subject taken later does not join a saved report; one no longer taken leaves it.
    db.exec(
        "INSERT INTO medio (colegio, codigo, materia, c_lectivo) VALUES "
        "('0150', '40000001', 'L103', 2026)");
    db.exec("DELETE FROM medio WHERE materia='L201'");
    const ReportList again = load(kAna);
    keys.clear();
    for (const auto& r : again) keys << r.key;
    // The list now comes from the stored rows. L103 is not added, L201 is left out because its
    // medio row is gone, and G2 stays although no 2026 row backs it.
    EXPECT_EQ(keys, (QStringList{"L101", "G1", "L104", "G2"}));
    EXPECT_EQ(again[1].texts[0], QStringLiteral("Lee bien"));
    EXPECT_EQ(again[1].name, QStringLiteral("LENGUA y LITERATURA"));
    EXPECT_EQ(again[2].name.trimmed(), QStringLiteral("HISTORIA"));
}

TEST_F(ReportSave, RefusedStatementRollsBackAndLeavesTheListUnsaved) {
    ReportStudent ana;
    ReportList list = load(kAna, &ana);
    // Lock, look-up, then the inserts: the third insert is refused.
    db::server()->failStatement(5);
    EXPECT_FALSE(saveReportTexts(*db::server(), ctx, ana, list, 0,
                                 {QStringLiteral("x"), {}, {}, {}}, *asRead));
    // Two inserts had already succeeded when the third was refused, so a count of 0 shows that the
    // transaction was rolled back.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM informe_pedagogico"), "0");
    // Ids from the undone inserts must not reach the list. Otherwise the next save would try to
    // update rows that do not exist, instead of inserting the set as it does below.
    for (const auto& r : list) EXPECT_EQ(r.rowId, 0);
    EXPECT_TRUE(list[0].texts[0].isEmpty());
    ASSERT_FALSE(drv.messages().isEmpty()) << trace();
    EXPECT_EQ(drv.messages().last().text, kFailed);

    // A later save of a row deleted meanwhile is reported, not taken for a success.
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ana, list, 0, {QStringLiteral("a"), {}, {}, {}},
                                *asRead));
    // The list still holds the id of the row deleted here, so the next save is an update that
    // matches nothing.
    db.exec("DELETE FROM informe_pedagogico WHERE materia='L101'");
    const auto before = drv.messages().size();
    EXPECT_FALSE(saveReportTexts(*db::server(), ctx, ana, list, 0,
                                 {QStringLiteral("b"), {}, {}, {}}, *asRead));
    EXPECT_EQ(drv.messages().size(), before + 1);
    // Five rows less the deleted one: the failed save did not insert it again.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM informe_pedagogico"), "4");
}

TEST_F(ReportSave, TwoFirstSavesStoreOneSet) {
    // Two teachers opened the unsaved report; the second saves after the first committed.
    ReportStudent ana;
    ReportList first = load(kAna, &ana);
    // The copies are made before any save, so each list has row ids of 0 and believes the report
    // is unsaved.
    ReportList second = first, third = first;
    // Each simulated teacher needs a separate record, since sharing one would let the first save
    // affect what the others are compared with.
    db::RowsAsRead secondRead = *asRead, thirdRead = *asRead;
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ana, first, 0,
                                {QStringLiteral("uno"), {}, {}, {}}, *asRead));
    // Index 2 is L104, which the first teacher left empty. The save finds the five rows already
    // there, takes them over and updates only its own text, so the count stays at 5 instead of
    // reaching 10.
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ana, second, 2,
                                {QStringLiteral("dos"), {}, {}, {}}, secondRead));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM informe_pedagogico"), "5");
    EXPECT_EQ(db.scalar("SELECT t_1 FROM informe_pedagogico WHERE materia='L101'"), "uno");
    EXPECT_EQ(db.scalar("SELECT t_1 FROM informe_pedagogico WHERE materia='L104'"), "dos");
    // Equal ids show that the second list adopted the first teacher's rows.
    EXPECT_EQ(second[0].rowId, first[0].rowId);
    // The second list shows the first teacher's text it took with the rows.
    EXPECT_EQ(second[0].texts[0], QStringLiteral("uno"));

    // A third teacher, from the same unsaved report, writes the text the first one wrote: it is
    // refused, and nothing of it is written.
    EXPECT_FALSE(saveReportTexts(*db::server(), ctx, ana, third, 0,
                                 {QStringLiteral("tres"), {}, {}, QStringLiteral("fin")},
                                 thirdRead));
    EXPECT_EQ(drv.messages().last().text, db::changedByAnotherUserText());
    // The final text clashed with nobody, but it is refused along with the first: a save is
    // written whole or not at all.
    EXPECT_EQ(db.rows("SELECT t_1, t_4 FROM informe_pedagogico WHERE materia='L101'"),
              (QList<QStringList>{{"uno", QString()}}));
    // A refused save leaves the list as it was, without the ids of the rows it found.
    EXPECT_EQ(third[0].rowId, 0);
}

TEST_F(ReportSave, KindergartenSubjectsUseItsOwnLetter) {
    ReportStudent ines;
    ReportList list = load(kInes, &ines);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].key, QStringLiteral("I301"));
    EXPECT_EQ(list[0].name.trimmed(), QStringLiteral("JUEGO"));
    ASSERT_TRUE(saveReportTexts(*db::server(), ctx, ines, list, 0,
                                {QStringLiteral("Juega"), {}, {}, {}}, *asRead));
    const ReportList again = load(kInes);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].name.trimmed(), QStringLiteral("JUEGO"));
    EXPECT_EQ(again[0].texts[0], QStringLiteral("Juega"));
}

}  // namespace
