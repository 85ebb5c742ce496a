// The staff directory, a teacher's card with its posts and timetables, the schools' e-mails and
// the forms' download, against the private MariaDB server and driven offscreen.
#include "staff_services/staff.h"
#include "staff_services/staff_directory.h"
#include "staff_services/staff_directory_queries.h"

#include "app/app.h"
#include "read_sweep.h"
#include "screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using gui::MsgKind;
using gui::Screen;
using namespace services;

// Checks the text rules without a database. Day 1 is Sunday, names are padded to nine characters,
// and a number outside 1 to 7 gives an empty text. In the sample key, year " 3", division "A ",
// shift "M" and plan "0101" make the label " 3ºA  M 0101"; the level does not appear in it.
TEST(StaffRules, DayNamesCourseLabelsAndLevels) {
    EXPECT_EQ(TDIA(1), "DOMINGO  ");
    EXPECT_EQ(TDIA(4), "MIÉRCOLES");
    EXPECT_EQ(TDIA(7), "SÁBADO   ");
    EXPECT_EQ(TDIA(0), "");
    EXPECT_EQ(TDIA(8), "");
    // Key: subject 1-4, situation 5, 6-7, course 8-19 (8-9 year, 10-11 division, 12 shift,
    // 13-16 plan, 17 level).
    EXPECT_EQ(postCourseLabel("M001A-- 3A M0101M  "), " 3ºA  M 0101");
    EXPECT_EQ(mailLevelsText(false, false, false, false), "");
    // Each level brings its own space on both sides, hence the double spaces between two of them.
    // The second flag is off, so nothing stands for it.
    EXPECT_EQ(mailLevelsText(true, false, true, true), " Inicial  Medio  Terciario/Superior ");
    // A path that already ends in either kind of slash stays as it is, whatever the platform;
    // otherwise the platform's own separator is added.
    EXPECT_EQ(withTrailingSeparator("C:\\Descargas\\"), "C:\\Descargas\\");
    EXPECT_EQ(withTrailingSeparator("/home/ana/"), "/home/ana/");
    EXPECT_EQ(withTrailingSeparator("/home/ana"), "/home/ana" + QString(QDir::separator()));
}

TEST(StaffRules, PostsTakeTheTimetableOfTheirCourseAndSubject) {
    // Characters 8 to 19 of the key are the course, " 3A M0101M  ", and the first four the
    // subject. Both must equal those of a timetable row for the row to belong to the post.
    PostRow math{"0150", "M001A-- 3A M0101M  ", 4, "MATEMÁTICA", "ESC. NORMAL", "Medio"};
    PostRow art{"0150", "M002A-- 3A M0101M  ", 2, "PLÁSTICA", "ESC. NORMAL", "Medio"};
    // Rows come by course, subject and day.
    const std::vector<TimetableRow> timetable = {
        {2, " 3A M0101M  ", "M001", "08:00", "08:40"},
        {5, " 3A M0101M  ", "M001", "10:00", "10:40"},
        {3, " 4A M0101M  ", "M001", "09:00", "09:40"},  // another course
    };
    const std::vector<PostLine> lines = postLines({math, art}, timetable);
    ASSERT_EQ(lines.size(), 2u);
    // Days 2 and 5 match on course and subject and come out as Monday and Thursday, each line
    // ended by CR LF. The row of 4A has the same subject but another course, so it is left out.
    EXPECT_EQ(lines[0].timetable, "LUNES    , de 08:00 a 08:40\r\nJUEVES   , de 10:00 a 10:40\r\n");
    // Hours are padded to two digits: 4 becomes 04.
    EXPECT_EQ(lines[0].hours, "04");
    EXPECT_EQ(lines[0].course, " 3ºA  M 0101");
    EXPECT_EQ(lines[1].timetable, "");  // no rows: an empty timetable
}

// The search returns the index of a row whose text begins with what was typed, or -1 when nothing
// matches or nothing was typed. The index refers to the current order, so it changes with each
// sort.
TEST(StaffRules, SortAndSearchFollowTheSpanishCollation) {
    std::vector<StaffRow> rows = {{"PÉREZ, ANA", "30111222"},
                                  {"ÁLVAREZ, JUAN", "20111333"},
                                  {"NUÑEZ, EVA", "25111444"},
                                  {"NUNEZ, LUIS", "27111555"}};
    sortStaff(rows, StaffColumn::Name);
    QStringList names;
    for (const StaffRow& r : rows) names << r.name;
    EXPECT_EQ(names.join('|'), "ÁLVAREZ, JUAN|NUNEZ, LUIS|NUÑEZ, EVA|PÉREZ, ANA");
    EXPECT_EQ(findStaff(rows, StaffColumn::Name, "al"), 0);   // accents and case aside
    EXPECT_EQ(findStaff(rows, StaffColumn::Name, "nuñ"), 2);  // Ñ is a letter of its own
    EXPECT_EQ(findStaff(rows, StaffColumn::Name, "x"), -1);
    EXPECT_EQ(findStaff(rows, StaffColumn::Name, ""), -1);
    sortStaff(rows, StaffColumn::Document);
    EXPECT_EQ(rows.front().document, "20111333");
    // By document the order is 20111333, 25111444, 27111555, 30111222, so 27 is found at index 2.
    EXPECT_EQ(findStaff(rows, StaffColumn::Document, "27"), 2);
}

// The demo is what a newcomer judges the program by: no teacher's timetable holds two lessons
// at once in one course and year.
TEST(StaffDemo, NoTimetableHoldsOverlappingLessons) {
    testsupport::TestDatabase t;
    t.loadDemo();
    // Comparing sql_rowid with < lists each pair once and never pairs a row with itself. The time
    // comparisons are strict, so a lesson that starts at 08:40 does not overlap one that ends at
    // 08:40. Pairs are matched on school, year, teacher and day; curso is only listed.
    const QList<QStringList> overlaps = t.rows(
        "SELECT a.codigo, a.curso, a.dia, a.hora, a.hora_h, b.hora, b.hora_h "
        "FROM hs_profe a JOIN hs_profe b ON a.colegio = b.colegio AND a.c_lectivo = b.c_lectivo "
        "AND a.codigo = b.codigo AND a.dia = b.dia AND a.sql_rowid < b.sql_rowid "
        "AND a.hora < b.hora_h AND b.hora < a.hora_h");
    EXPECT_TRUE(overlaps.isEmpty())
        << overlaps.size() << " overlapping pairs, the first "
        << (overlaps.isEmpty() ? QString() : overlaps[0].join(u' ')).toStdString();
}

// Fills the tables that the staff screens read and opens the program's connection. The tests
// register their dialog handlers first and then call the screen's function, which runs the
// handlers while it is open.
class Staff : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        // The rows cover the differing cases: one teacher with three posts in two schools, two
        // teachers without posts, and one school without a level flag. Posts and lessons are
        // inserted out of order so that a sorted list proves the sorting, and the 2025 lesson must
        // not appear beside those of 2026.
        db.exec(
            "INSERT INTO locali (codigo, ciudad) VALUES ('5000', 'CÓRDOBA'), ('5800', 'RÍO "
            "CUARTO');\n"
            "INSERT INTO personal (codigo, nombre, direccion, te, celular, cod_ciu, sexo, email) "
            "VALUES ('20111222', 'GÓMEZ, LAURA BEATRIZ', 'SAN MARTÍN 120', '4221100', "
            "'351555', '5000', 'F', 'laura@example.org'),\n"
            "('30111222', 'ACOSTA, PEDRO', 'BELGRANO 5', '', '', '5800', 'M', ''),\n"
            "('25111222', 'MÉNDEZ, SOFÍA', '', '', '', '', 'F', '');\n"
            "INSERT INTO niveles (colegio, codigo, nombre, nomabrevia) VALUES "
            "('0150', 'M', 'Medio', 'ESC. NORMAL'), ('0087', 'P', 'Primario', 'ESC. SARMIENTO');\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0150', 'M', '001', 'MATEMÁTICA'), ('0150', 'M', '002', 'FÍSICA');\n"
            "INSERT INTO cargos (codigo, colegio, clave, horas) VALUES "
            "('20111222', '0150', 'M002A-- 3A M0101M  ', 3),\n"
            "('20111222', '0150', 'M001A-- 3A M0101M  ', 4),\n"
            "('20111222', '0087', 'P001A-- 1B P0001P  ', 20);\n"
            "INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia, hora, hora_h) "
            "VALUES ('0150', 2026, '20111222', ' 3A M0101M  ', 'M001', 5, '10:00', '10:40'),\n"
            "('0150', 2026, '20111222', ' 3A M0101M  ', 'M001', 2, '08:00', '08:40'),\n"
            "('0150', 2025, '20111222', ' 3A M0101M  ', 'M001', 3, '07:00', '07:40');\n"
            "INSERT INTO parametros (codigo, colegio, email, ini, pri, med, ter) VALUES "
            "('0150', 'ESCUELA NORMAL', 'normal@example.org', 0, 0, 1, 1),\n"
            "('0087', 'ESCUELA SARMIENTO', 'sarmiento@example.org', 0, 0, 0, 0)");
    }
};

TEST_F(Staff, DirectorySearchesSortsAndOpensTheCard) {
    QStringList seen;
    // The dialogs nest: Enter in the directory opens the card, whose button 103 opens the
    // timetable. The calls return in reverse order, so 111 is pressed only after the card has
    // closed.
    drv.once("DOCENTES", [&](Screen& s) {
        auto brw = s.browse(101);
        EXPECT_EQ(brw.rows(), 3);
        EXPECT_EQ(brw.cell(0, 0).trimmed(), "ACOSTA, PEDRO");
        EXPECT_EQ(brw.cell(0, 3).trimmed(), "RÍO CUARTO");
        EXPECT_EQ(brw.header(1), "Nº de Documento");
        // By name the rows are ACOSTA, GÓMEZ, MÉNDEZ, so the typed "go" lands on row 1, the accent
        // being ignored.
        s.typeKeys("go");
        EXPECT_EQ(s.text(102), "Buscando go");
        EXPECT_EQ(brw.current(), 1);
        // Each backspace takes one letter off the search. Once it is empty, the search text
        // disappears too.
        s.typeKeys("\b\b");
        EXPECT_EQ(s.text(102), "");
        brw.clickHeader(1);  // by document; the current teacher stays current
        EXPECT_EQ(brw.cell(0, 1).trimmed(), "20111222");
        // After the header click the typed text is matched against the document numbers, no longer
        // against the names.
        s.typeKeys("25");
        EXPECT_EQ(brw.cell(brw.current(), 0).trimmed(), "MÉNDEZ, SOFÍA");
        brw.select(0);
        brw.enter();  // the card of GÓMEZ
        s.press(111);
    });
    drv.once("FICHAINDIVIDUAL", [&](Screen& s) {
        seen << s.title() << s.text(4001) << s.text(4004) << s.text(4006);
        auto brw = s.browse(999);
        // The schools follow their codes, 0087 before 0150, although ESC. NORMAL would come first
        // by name. The two posts of 0150 share one course, so the subject name decides: FÍSICA
        // precedes MATEMÁTICA despite its higher code.
        ASSERT_EQ(brw.rows(), 3);
        // By school, course key and subject name.
        EXPECT_EQ(brw.cell(0, 0).trimmed(), "ESC. SARMIENTO");
        EXPECT_EQ(brw.cell(1, 1).trimmed(), "FÍSICA");
        EXPECT_EQ(brw.cell(2, 1).trimmed(), "MATEMÁTICA");
        EXPECT_EQ(brw.cell(2, 2), " 3ºA  M 0101");
        EXPECT_EQ(brw.cell(2, 4).trimmed(), "04");
        EXPECT_TRUE(brw.columnHidden(5));
        // The post in mathematics is the one with lessons, so the timetable opened next has
        // something to show.
        brw.select(2);
        s.press(103);
        s.press(102);
    });
    drv.once("HORARIO", [&](Screen& s) {
        seen << s.title() << s.text(4001) << s.text(4002);
        s.press(4003);
    });
    BASEDOCENTES();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    // The texts appear in the order in which the dialogs opened. Monday precedes Thursday although
    // it was inserted later, and the lesson of 2025 is missing.
    EXPECT_EQ(seen.join('|'),
              "Docente: GÓMEZ, LAURA BEATRIZ|20111222|CÓRDOBA|F|"
              "Docente: GÓMEZ, LAURA BEATRIZ|ESC. NORMAL - MATEMÁTICA - 3ºA  M 0101|"
              "LUNES    , de 08:00 a 08:40\r\nJUEVES   , de 10:00 a 10:40\r\n");
}

// Without posts the list is hidden, and the button that would open a post's timetable is disabled
// because there is no row to open it for.
TEST_F(Staff, CardOfATeacherWithoutPostsHasNoList) {
    drv.once("DOCENTES", [&](Screen& s) {
        s.browse(101).select(2);  // MÉNDEZ
        s.browse(101).enter();
        s.press(111);
    });
    drv.once("FICHAINDIVIDUAL", [&](Screen& s) {
        EXPECT_FALSE(s.visible(999));
        EXPECT_FALSE(s.enabled(103));
        s.press(102);
    });
    BASEDOCENTES();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The schools are listed by name: ESCUELA NORMAL comes first although its code, 0150, is the
// higher one.
TEST_F(Staff, SchoolMailsShowTheirLevels) {
    drv.once("EMAILS", [&](Screen& s) {
        auto brw = s.browse(100);
        ASSERT_EQ(brw.rows(), 2);
        EXPECT_EQ(brw.cell(0, 0).trimmed(), "ESCUELA NORMAL");
        EXPECT_EQ(brw.cell(0, 2), " Medio  Terciario/Superior ");
        EXPECT_EQ(brw.cell(1, 2).trimmed(), "");  // no level flag set
        s.press(4001);
    });
    CONSUEMAILS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Staff, FormsDownloadAsksBeforeReplacingAndLeavesNothingOnFailure) {
    // The stored size decides whether a file is complete. PDF-BYTES has the 9 bytes stated, while
    // 'short' has 5 where 99 are stated.
    db.exec(
        "INSERT INTO archivos (nombre, archivo, tamano, fecha, hora) VALUES "
        "('MATERNIDAD.PDF', 'PDF-BYTES', 9, '2026-03-01', '10:00:00'),"
        "('FICHA_DE_PERSONAL.DOC', 'short', 99, '2026-03-01', '10:00:00')");
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("MATERNIDAD.PDF");

    drv.once("FORMULARIOS", [&](Screen& s) {
        s.press(115);  // written
        s.press(115);  // exists: the teacher keeps it
        s.press(112);  // the stored file is incomplete: refused
        s.press(111);
    });
    // Answers are used up in the order queued: a folder for each of the three downloads, with the
    // No for the second one in between. The folder is given once with a final slash and then
    // without, and both must lead to the same file.
    drv.pick(dir.path() + "/");
    drv.pick(dir.path());
    drv.answerNo();
    drv.pick(dir.path());
    FORMULARIOS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PDF-BYTES");
    // The refused download must not leave a short file under the final name.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("FICHA_DE_PERSONAL.DOC")));
    // One message for each press: the success, the question about the existing file, and the
    // refusal.
    ASSERT_EQ(drv.messages().size(), 3) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Info);
    EXPECT_EQ(drv.messages()[0].text,
              "El archivo ha sido descargado exitósamente en " + dir.path() + "/");
    EXPECT_EQ(drv.messages()[1].kind, MsgKind::YesNo);
    EXPECT_EQ(drv.messages()[2].text,
              "No pudo descargarse el Archivo 'FICHA_DE_PERSONAL.DOC', el Sistema se detendrá...");
    // Nothing else was left in the folder (no partial or temporary file).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// The staff directory with a teacher's card, and the schools' e-mails, each read refused in
// turn: one error box, and no list or card opened on rows that were not read.
TEST_F(Staff, EachRefusedReadOfTheDirectoryShowsOneError) {
    const struct {
        const char* what;
        void (*open)();
    } screens[] = {{"directory and card", BASEDOCENTES}, {"school mails", CONSUEMAILS}};
    // Registered with on, not once, because the sweep opens the same screens again and again.
    // Enter is pressed only when rows were read, and the directory is closed only if it is still
    // open after the card.
    drv.on("DOCENTES", [](Screen& s) {
        auto b = s.browse(101);
        if (b.rows() > 0) b.enter();
        if (s.isOpen()) s.press(111);
    });
    drv.on("FICHAINDIVIDUAL", [](Screen& s) { s.press(102); });
    drv.on("EMAILS", [](Screen& s) { s.press(4001); });
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        testsupport::ReadSweeper sweep(db, *db::server(), drv, {"personal"},
                                       [&](bool) { screen.open(); });
        const testsupport::ReadSweep r = sweep.run();
        // Guards against a sweep that found no read to refuse, which would otherwise report no
        // faults and pass.
        EXPECT_GT(r.points, 0);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QString::fromUtf8(screen.what));
    }
}

}  // namespace
