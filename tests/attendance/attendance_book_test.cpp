// The absence and sanction book and the loss of regular status, against the private
// MariaDB server; the book's dialogs driven offscreen.
#include "attendance/attendance_book.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/libre.h"
#include "attendance/regular_status_queries.h"

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "program_connection.h"
#include "read_sweep.h"
#include "register/selector.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using namespace attendance;
using gui::Driver;
using gui::Screen;
using testsupport::TestDatabase;

// This document number goes into app::OMAIN().mDOCU in SetUp. The cargos rows use it to find the
// teacher's post, and the Libre tests look for it in usuario_q on the rows that a save changes.
const QString kTeacher = QStringLiteral("20111222");
const QString kAna = QStringLiteral("40000001");   // level M, school 0150
const QString kBeto = QStringLiteral("40000002");  // level M, school 0087
const QString kCris = QStringLiteral("40000003");  // level P, school 0150
// The last message expected after a save that was rolled back. The box before it carries the
// database error, so the tests compare this text with the last message and not with the first.
const QString kFailed =
    QStringLiteral("No pudo completar la grabación, el proceso deberá volverse a realizar...");

// Fixture that gives each test its own database with two schools, three students and a connection
// installed as the program's server. Rows go in through t, while the code under test uses conn();
// this keeps fixture statements out of the counts and armed failures on conn(). Process values and
// entry dialogs are global, so they are reset on both sides of a test.
class Attendance : public ::testing::Test {
  protected:
    void SetUp() override {
        app::resetProcessValues();
        app::connectMessagesToKit();
        auto c = db::CONNECTTO(testsupport::connectionSettings(t));
        // A fatal failure here leaves SetUp at once, and the test body is then not run, so no test
        // goes on without a server.
        ASSERT_TRUE(c);
        db::setServer(std::move(c));
        app::OMAIN().mDOCU = kTeacher;
        // The program's date is set inside the 2026 school year that the rows below describe, so
        // that 2025 rows count as last year's and 2026 rows as this year's.
        app::FECHASIS = QDate(2026, 9, 15);
        entryDialogs() = EntryDialogs();
        // The dates and types here decide the expected values further down. The first period ends
        // on 29 May, so 10 March falls in period 1 and 10 June in period 2. At school 0150 type 02
        // accumulates up to 3, so three late arrivals add one absence. Every student belongs to
        // one school and one level, and a test that opens another pair gets the missing-row
        // message.
        t.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo) VALUES "
            "('0150', 'ESCUELA NORMAL', 2026), ('0087', 'COLEGIO NACIONAL', 2026);\n"
            "INSERT INTO niveles (colegio, codigo, inicio, final, fin_1, fin_2, fin_3, p_reinc, "
            "s_reinc, t_reinc, t_sancion) VALUES "
            "('0150', 'M', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 10, 5, 5, 25),"
            "('0150', 'P', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 10, 5, 5, 25),"
            "('0087', 'M', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 10, 5, 5, 25);\n"
            "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, "
            "hastacu, incide, tardjusti, tardacumu) VALUES "
            "('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),"
            "('0150', '02', 'Llegada tarde', 3, 1, 1, 3, 0, 0, 1),"
            "('0087', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0);\n"
            "INSERT INTO alumnos (colegio, codigo, nombre, clave, cursado, fecing, asociado, "
            "categoria) VALUES "
            "('0150', '40000001', 'ZAPATA, ANA', ' 3A M0101M  ', '00 ', '2024-03-01', 1, "
            "'A1'),"
            "('0087', '40000002', 'ARCE, BETO', ' 2B T0202M  ', '00 ', '2024-03-01', 0, ''),"
            "('0150', '40000003', 'MOLINA, CRIS', ' 4A M0100P  ', '00 ', '2024-03-01', 0, '')"));
    }
    // The entry dialogs are cleared because tests store lambdas there that capture their own local
    // variables by reference; left in place, they would refer to variables that are gone. The
    // server is closed here, before the member t is destroyed with the fixture.
    void TearDown() override {
        entryDialogs() = EntryDialogs();
        app::resetProcessValues();
        db::endServer();
    }

    // Valid from the setServer call in SetUp until endServer in TearDown. It is the same
    // connection the dialogs use, so a failure armed on it reaches the code under test.
    sql::Connection& conn() { return *db::server(); }

    // Takes one or more parenthesised rows, joined by commas, in the order of the column list. The
    // values go into the SQL as they are, so the caller writes the quotes.
    void absences(const QString& values) {
        t.exec(QStringLiteral("INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, "
                              "cantidad, justifica, tipofalta, motivo) VALUES ") +
               values);
    }
    // Same form as absences(). The fourth value is the letter of the event and the fifth is 1 when
    // the event leaves the student LIBRE, 0 when it does not.
    void events(const QString& values) {
        t.exec(QStringLiteral("INSERT INTO novealu (colegio, codigo, fecha, tipo, libre) VALUES ") +
               values);
    }
    // Opens the book's data without its dialog. ASSERT macros need a function returning void, so a
    // failed opening is recorded with EXPECT and an empty model is returned; the caller's own
    // checks then fail as well instead of reading an empty optional.
    AttendanceBookModel model(RegisterKind kind, const QString& school, const QString& student,
                              QChar level) {
        std::optional<AttendanceBookModel> m =
            openModel(conn(), BookInput{kind, school, student, level, {}});
        EXPECT_TRUE(m.has_value());
        return m.value_or(AttendanceBookModel());
    }
    // With the default condition the query ends in WHERE 1, which is true for each row, so the
    // whole table is counted.
    QString count(const QString& table, const QString& where = QStringLiteral("1")) {
        return t.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    }

    // Built before SetUp and destroyed after TearDown, so the connection opened on it can be
    // closed while the database still exists.
    TestDatabase t;
};

// ---- lists and totals

// This year's absences only, in date order, with the period, the kind label, the running
// totals of the school's types and the two totals; last year's absence counts nowhere.
TEST_F(Attendance, AbsenceListAndTotalsCountThisYearOnly) {
    // June is inserted before March so that the date order checked below has to come from the
    // reading. Of the eight rows, the one of 2025 and the one of school 0087 must drop out, which
    // leaves six.
    absences(
        QStringLiteral("('0150', '40000001', '2025-11-10', '01', 5, 0, 1, 'del año pasado'),"
                       "('0150', '40000001', '2026-06-10', '01', 1, 0, 1, 'junio'),"
                       "('0150', '40000001', '2026-03-10', '01', 1, 0, 1, 'marzo'),"
                       "('0150', '40000001', '2026-04-01', '01', 0.5, 1, 1, 'médico'),"
                       "('0150', '40000001', '2026-04-02', '02', 1, 0, 3, ''),"
                       "('0150', '40000001', '2026-04-03', '02', 1, 0, 3, ''),"
                       "('0150', '40000001', '2026-04-06', '02', 1, 0, 3, ''),"
                       "('0087', '40000001', '2026-04-06', '01', 1, 0, 1, 'otra escuela')"));
    const AttendanceBookModel m = model(RegisterKind::Absences, "0150", kAna, u'M');
    // Opening a book also sets the process-wide school and school year; the two checks here hold
    // it to that.
    EXPECT_EQ(app::CODI_COLEGIO, "0150");
    EXPECT_EQ(app::C_LECTIVO, 2026);
    ASSERT_EQ(m.absences.size(), 6);
    EXPECT_EQ(m.rowCount, 6);
    EXPECT_EQ(m.absences[0].row.date, QDate(2026, 3, 10));
    EXPECT_EQ(m.absences[5].row.date, QDate(2026, 6, 10));
    EXPECT_EQ(m.absences[0].term, "1");
    EXPECT_EQ(m.absences[5].term, "2");
    EXPECT_EQ(m.absences[2].kindLabel.trimmed(), "Llegó tarde (TURNO)");
    // In date order: 1 in March gives 1.00 and the 0.5 of 1 April gives 1.50. The first two late
    // arrivals add nothing yet, the third completes the group of 3 and adds 1, giving 2.50, and
    // June brings it to 3.50.
    EXPECT_EQ(m.running.totals,
              QStringList({"  1.00", "  1.50", "  1.50", "  1.50", "  2.50", "  3.50"}));
    EXPECT_EQ(m.running.typeNames.value(4).trimmed(), "Llegada tarde");
    // Decimal units are millionths, so 500000 is the 0.5 of the one justified row.
    EXPECT_EQ(m.justified, base::Decimal::fromUnits(500000));
    // The whole absences of March and June make 2, and the three late arrivals together add 1.
    // Counting each late arrival as an absence would give 5.
    EXPECT_EQ(m.unjustified, 3);
}

// The row of May is inserted before the row of April, so index 0 also proves the date order. The
// sanction that is not in force stays in the list but adds nothing: two rows are listed and the
// total is 2, not 5. The one of 2025 is in neither.
TEST_F(Attendance, SanctionListAndTotalInForceCountThisYearOnly) {
    t.exec(QStringLiteral(
        "INSERT INTO sancion (colegio, codigo, fecha, motivo, cantidad, parte, firme, proceso) "
        "VALUES ('0150', '40000001', '2025-10-01', 'año pasado', 5, 1, 1, 1),"
        "('0150', '40000001', '2026-05-10', 'no firme', 3, 14, 0, 0),"
        "('0150', '40000001', '2026-04-10', 'indisciplina', 2, 12, 1, 1)"));
    const AttendanceBookModel m = model(RegisterKind::Sanctions, "0150", kAna, u'M');
    ASSERT_EQ(m.sanctions.size(), 2);
    EXPECT_EQ(m.sanctions[0].reason.trimmed(), "indisciplina");
    EXPECT_EQ(m.sanctions[0].part, 12);
    EXPECT_EQ(m.sanctions[1].term, "1");
    EXPECT_FALSE(m.sanctions[1].firm);
    EXPECT_EQ(m.inForce, 2);
}

// School 0087 lists the teacher only the absences of the subject of the teacher's post in the
// student's course; without such a post, all of them.
TEST_F(Attendance, School0087ListsTheTeachersSubjectOnly) {
    absences(
        QStringLiteral("('0087', '40000002', '2026-04-01', '01', 1, 0, 1, '(201) MATEMÁTICA -T'),"
                       "('0087', '40000002', '2026-04-02', '01', 1, 0, 1, '(305) HISTORIA -1'),"
                       "('0087', '40000002', '2026-04-03', '01', 1, 1, 1, '(201) MATEMÁTICA -2')"));
    // No post has been inserted yet, so nothing narrows the list and all three rows appear.
    EXPECT_EQ(model(RegisterKind::Absences, "0087", kBeto, u'M').absences.size(), 3);
    // MariaDB joins adjacent quoted strings, so each clave is a subject part followed by a course
    // part, and the course part must equal the student's clave. The first three rows each fail one
    // condition: course, leaving date or school. Of the two that remain, the first one decides the
    // subject: L201 selects the reasons that start with (201).
    t.exec(QStringLiteral(
        "INSERT INTO cargos (codigo, colegio, clave, fechabaja) VALUES "
        "('20111222', '0087', 'L305   ' ' 9C T0202M  ', NULL),"          // another course
        "('20111222', '0087', 'L999   ' ' 2B T0202M  ', '2026-01-01'),"  // left the post
        "('20111222', '0150', 'L305   ' ' 2B T0202M  ', NULL),"          // another school
        "('20111222', '0087', 'L201   ' ' 2B T0202M  ', NULL),"
        "('20111222', '0087', 'L305   ' ' 2B T0202M  ', NULL)"));  // not the first
    const AttendanceBookModel m = model(RegisterKind::Absences, "0087", kBeto, u'M');
    ASSERT_EQ(m.absences.size(), 2);
    EXPECT_TRUE(m.absences[0].reason.startsWith("(201)"));
    EXPECT_TRUE(m.absences[1].reason.startsWith("(201)"));
    // The totals follow the narrowed list: of the two rows of subject 201 one is justified and one
    // is not, and the HISTORIA row is left out of both sums.
    EXPECT_EQ(m.justified, 1);
    EXPECT_EQ(m.unjustified, 1);
}

TEST_F(Attendance, MissingRowsShowAMessageAndDoNotOpen) {
    Driver drv;
    // Each call must add exactly one message, since the texts are checked by position below.
    // School 0999 has no level or student rows either, yet its message names the school, so a
    // missing school is reported ahead of the rest.
    EXPECT_FALSE(openModel(conn(), {RegisterKind::Absences, "0150", "49999999", u'M', {}}));
    EXPECT_FALSE(openModel(conn(), {RegisterKind::Absences, "0150", kAna, u'T', {}}));
    EXPECT_FALSE(openModel(conn(), {RegisterKind::Absences, "0999", kAna, u'M', {}}));
    // The same missing student through the full opening: the message appears once and no dialog
    // follows, which the last check of this test confirms.
    openBook({RegisterKind::Sanctions, "0150", "49999999", u'M', {}});
    ASSERT_EQ(drv.messages().size(), 4);
    for (const gui::Message& msg : drv.messages()) EXPECT_EQ(msg.title, "Atención");
    EXPECT_TRUE(drv.messages()[0].text.contains("Alumno 49999999"));
    EXPECT_TRUE(drv.messages()[1].text.contains("Nivel T"));
    EXPECT_TRUE(drv.messages()[2].text.contains("Establecimiento 0999"));
    EXPECT_TRUE(drv.dialogs().isEmpty());
}

// Each list of the book opened with each of its reads refused in turn: one error box, and
// no book open on rows that were not read (its limits would count rows never read).
TEST_F(Attendance, EachRefusedReadOfABookShowsOneError) {
    const struct {
        RegisterKind kind;
        const char* school;
        const char* templateName;
    } cases[] = {
        {RegisterKind::Absences, "0150", "INASISTENCIAS"},
        {RegisterKind::Absences, "0087", "INASISTENCIAS"},  // listed by the teacher's subject
        {RegisterKind::Sanctions, "0150", "SANCIONES"},
        {RegisterKind::Observations, "0150", "SANCIONES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        SCOPED_TRACE(c.school);
        Driver drv;
        // Button 106 closes the dialog. Without this handler a run in which the book does open
        // would have nothing to end it.
        drv.on(c.templateName, [](Screen& s) { s.press(106); });
        const QString student = QString(c.school) == "0150" ? kAna : kBeto;
        testsupport::ReadSweeper sweep(t, conn(), drv, {"ausentes", "sancion", "observaciones"},
                                       [&](bool) {
                                           openBook({c.kind, c.school, student, u'M', {}});
                                       });
        const testsupport::ReadSweep r = sweep.run();
        // A lower bound on the reads that were refused, so that a sweep that met hardly any of
        // them cannot pass as clean.
        EXPECT_GT(r.points, 3);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    }
}

// A refused read of the opening is reported once and the book does not open: no "not
// found" notice follows for a row that was never read; refused events, types or post would
// otherwise open a LIBRE student's register as editable, or list another subject's absences.
TEST_F(Attendance, ARefusedReadOfTheOpeningIsReportedAndOpensNothing) {
    // Both students are LIBRE here. If a refused read were taken for an empty result, the book
    // would open or a second message would appear, and the checks below would catch it.
    events(
        QStringLiteral("('0150', '40000001', '2026-06-20', 'F', 1),"
                       "('0087', '40000002', '2026-06-20', 'F', 1)"));
    // The numbers are positions in the order in which openModel sends its statements, counted from
    // the call that arms the failure. A change in that order needs a change here, or a case would
    // refuse a different read from the one its note names.
    const struct {
        const char* school;
        int statement;
    } cases[] = {
        {"0150", 1},  // the school's year
        {"0150", 2},  // the student
        {"0150", 3},  // the level
        {"0150", 4},  // events
        {"0150", 5},  // absence types
        {"0087", 6},  // the teacher's post
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // A new driver in each round starts with no messages, so the count of one belongs to this
        // case alone.
        Driver drv;
        const QString student = QString(c.school) == "0150" ? kAna : kBeto;
        conn().failStatement(c.statement);
        EXPECT_FALSE(openModel(conn(), {RegisterKind::Absences, c.school, student, u'M', {}}));
        ASSERT_EQ(drv.messages().size(), 1) << drv.events().join("\n").toStdString();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    }
}

// ---- the LIBRE notice and the read-only book

TEST_F(Attendance, LibreNoticeForBothReasons) {
    // The event of 1 April is inserted after the one of 20 June, but it is earlier by date, so it
    // does not undo Ana's LIBRE. A later event with 0 would, as the next test shows with the
    // re-entry of June.
    events(
        QStringLiteral("('0150', '40000001', '2026-06-20', 'F', 1),"
                       "('0150', '40000001', '2026-04-01', 'I', 0),"
                       "('0150', '40000003', '2026-07-01', 'P', 1)"));
    Driver drv;
    const AttendanceBookModel ana = model(RegisterKind::Absences, "0150", kAna, u'M');
    const AttendanceBookModel cris = model(RegisterKind::Absences, "0150", kCris, u'P');
    EXPECT_TRUE(ana.libre);
    EXPECT_TRUE(cris.libre);
    ASSERT_EQ(drv.messages().size(), 2);
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    // The letter F selects the wording for absences, while the letter P of Cris selects the
    // separate text for a student who left with a pass. In both, libre is set on the model.
    EXPECT_EQ(drv.messages()[0].text,
              "El Alumno ZAPATA, ANA"
              ", se encuentra en condición LIBRE\r\nMotivo: LIBRE POR FALTAS-Fecha: "
              "20-06-2026");
    EXPECT_EQ(drv.messages()[1].text,
              "El Alumno MOLINA, CRIS, EGRESÓ CON PASE DEL ESTABLECIMIENTO el 01-07-2026");
}

// Last year's LIBRE, a LIBRE of this year followed by a re-entry, and another school's LIBRE
// leave the book editable.
TEST_F(Attendance, EarlierOrUndoneLibreLeavesTheRegisterEditable) {
    // Ana's event belongs to 2025. For Cris the entry of 1 June with 0 comes after the LIBRE of 1
    // May and cancels it, and the August event is of school 0087 while the book is opened at 0150.
    events(
        QStringLiteral("('0150', '40000001', '2025-06-20', 'F', 1),"
                       "('0150', '40000003', '2026-05-01', 'A', 1),"
                       "('0150', '40000003', '2026-06-01', 'I', 0),"
                       "('0087', '40000003', '2026-08-01', 'S', 1)"));
    Driver drv;
    EXPECT_FALSE(model(RegisterKind::Absences, "0150", kAna, u'M').libre);
    EXPECT_FALSE(model(RegisterKind::Sanctions, "0150", kCris, u'P').libre);
    EXPECT_TRUE(drv.messages().isEmpty());
}

// ---- the dialogs

struct Shown {
    QString title;
    QStringList headers;
    QList<bool> hidden;
    // Trimmed text of the visible columns only, so an index here counts shown columns, while
    // headers and hidden keep an entry for each column of the list.
    QList<QStringList> cells;
    QMap<int, QString> labels;
    // A button can be off in two ways: hidden because of the level, the rows or the student's
    // state, or shown but disabled because no entry dialog is set. Delete is recorded in both ways
    // to tell them apart.
    bool add = false, deleteShown = false, modifyShown = false, deleteOn = false;
};

// Copies what the open dialog shows into plain values, so that a test can check them after the
// dialog has closed. It must be called inside a driver handler, while the screen exists. The
// caller names the label controls, since the two templates do not share the same set.
Shown look(Screen& s, QList<int> labels) {
    Shown out;
    out.title = s.title();
    auto b = s.browse(105);
    for (int c = 0; c < b.columns(); ++c) {
        out.headers << b.header(c);
        out.hidden << b.columnHidden(c);
    }
    for (int r = 0; r < b.rows(); ++r) {
        QStringList line;
        // Hidden columns are skipped, which keeps the rows compared in the tests equal to what the
        // user sees.
        for (int c = 0; c < b.columns(); ++c)
            if (!b.columnHidden(c)) line << b.cell(r, c).trimmed();
        out.cells << line;
    }
    for (int id : labels) out.labels[id] = s.text(id);
    out.add = s.enabled(101);
    out.deleteShown = s.visible(102);
    out.modifyShown = s.visible(103);
    out.deleteOn = s.enabled(102);
    return out;
}

TEST_F(Attendance, AbsenceListOpensWithItsColumnsTotalsAndButtons) {
    absences(
        QStringLiteral("('0150', '40000003', '2026-03-10', '01', 1, 0, 1, 'fiebre'),"
                       "('0150', '40000003', '2026-04-01', '01', 2, 1, 2, '')"));
    int opened = 0;
    // Both dialogs are set so that their buttons can be enabled. The counter must still be 0 at
    // the end: opening the book may enable the buttons but must not run a dialog.
    entryDialogs().absence = [&](AttendanceBook&, EntryMode) { ++opened; };
    entryDialogs().deleteAbsence = [&](AttendanceBook&) { ++opened; };
    Driver drv;
    Shown shown;
    drv.on("INASISTENCIAS", [&](Screen& s) {
        shown = look(s, {111, 112, 113});
        auto b = s.browse(105);
        // Read before row 1 is selected, because the selected row is drawn in its own colour.
        // After the selection below, row 0 can be read in its ordinary colour and row 1 shows the
        // one of the selection.
        EXPECT_EQ(b.color(1, 5), QColor(0, 0, 255));  // "Justificada" in blue
        b.select(1);
        EXPECT_EQ(b.color(0, 5), QColor(255, 0, 0));  // "Injustificada" in red
        EXPECT_EQ(b.color(1, 5), QColor(0, 0, 128)) << "the selected row";
        EXPECT_EQ(b.frozenColumns(), 1);
        EXPECT_EQ(s.textColor(111), QColor(255, 0, 0));
        s.press(106);
    });
    openBook({RegisterKind::Absences, "0150", kCris, u'P', {}});
    EXPECT_EQ(drv.dialogs(), QStringList({"INASISTENCIAS"}));
    EXPECT_EQ(shown.title, "Inasistencias de MOLINA, CRIS");
    EXPECT_EQ(shown.headers.mid(0, 8),
              QStringList({"Fecha", "Et.", "Forma de Inasistencia", "Cantidad", "Acumuladas",
                           "T.Inasist", "Tipo de Falta", "Observaciones"}));
    // The first eight columns are visible and each one after them is hidden, so a column added to
    // the list has to be hidden or counted here.
    EXPECT_EQ(shown.hidden.mid(0, 8), QList<bool>(8, false));
    for (bool h : shown.hidden.mid(8)) EXPECT_TRUE(h);
    ASSERT_EQ(shown.cells.size(), 2);
    EXPECT_EQ(shown.cells[0], QStringList({"10-03-2026", "1", "Inasistencia", "1.00", "1.00",
                                           "Injustificada", "Ausente (TURNO)", "fiebre"}));
    // The running total adds both rows whether justified or not: 1 in March and 2 in April give
    // 3.00.
    EXPECT_EQ(shown.cells[1][4], "3.00");
    // Label 111 shows the justified quantity, 2, label 112 the unjustified one, 1, and label 113
    // their sum, 3. The numbers are padded on the left, so the spaces belong to the expected text.
    EXPECT_EQ(shown.labels[111], "  2.00");
    EXPECT_EQ(shown.labels[112], "  1.00");
    EXPECT_EQ(shown.labels[113], "  3.00");
    EXPECT_TRUE(shown.add);
    EXPECT_TRUE(shown.deleteShown);
    EXPECT_TRUE(shown.modifyShown);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// Level M at a school other than 0085, 0087 and 0091 hides delete and modify; an empty list
// reads 0.00 and hides them too; the buttons of an empty slot stay disabled.
TEST_F(Attendance, AbsenceButtonsByLevelSchoolAndRows) {
    absences(
        QStringLiteral("('0150', '40000001', '2026-03-10', '01', 1, 0, 1, ''),"
                       "('0087', '40000002', '2026-03-10', '01', 1, 0, 1, '')"));
    Driver drv;
    QList<Shown> shown;
    // One handler serves the three books and appends a record for each, so the indexes below
    // follow the order of the openBook calls.
    drv.on("INASISTENCIAS", [&](Screen& s) {
        shown << look(s, {111, 112, 113});
        s.press(106);
    });
    openBook({RegisterKind::Absences, "0150", kAna, u'M', {}});
    openBook({RegisterKind::Absences, "0087", kBeto, u'M', {}});
    openBook({RegisterKind::Absences, "0150", kCris, u'P', {}});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(shown[0].deleteShown);
    EXPECT_FALSE(shown[0].modifyShown);
    EXPECT_TRUE(shown[1].deleteShown);
    EXPECT_TRUE(shown[1].modifyShown);
    // SetUp has cleared the entry dialogs and this test sets none. The button is therefore shown,
    // as the school allows it, but disabled.
    EXPECT_FALSE(shown[1].deleteOn) << "no deleting dialog yet";
    EXPECT_FALSE(shown[1].add) << "no entry dialog yet";
    EXPECT_TRUE(shown[2].cells.isEmpty());
    EXPECT_EQ(shown[2].labels[113], "  0.00");
    EXPECT_FALSE(shown[2].deleteShown);
}

TEST_F(Attendance, SanctionAndObservationListsOpenWithTheirColumns) {
    t.exec(QStringLiteral(
        "INSERT INTO sancion (colegio, codigo, fecha, motivo, cantidad, parte, firme, proceso) "
        "VALUES ('0150', '40000001', '2026-04-10', 'indisciplina', 2, 12, 1, 1),"
        "('0150', '40000001', '2026-05-10', 'nota', 0, 0, 0, 0);\n"
        "INSERT INTO observaciones (colegio, codigo, fecha, suceso, intervencion, registro, "
        "docente) VALUES ('0150', '40000001', '2026-05-02', 'Pelea en el recreo', "
        "'Citación a los padres', 'Acta 3', 'GÓMEZ, LAURA')"));
    // Sanctions and observations have separate entry slots, and the add button of each list
    // depends on its own one. Both are set here because the add button is checked in both lists.
    entryDialogs().sanction = [](AttendanceBook&, EntryMode) {};
    entryDialogs().observation = [](AttendanceBook&, EntryMode) {};
    Driver drv;
    QList<Shown> shown;
    QList<QColor> amounts;
    // Both lists use the SANCIONES template, so this handler runs twice.
    drv.on("SANCIONES", [&](Screen& s) {
        shown << look(s, {111, 112});
        auto b = s.browse(105);
        // Two rows occur only in the sanction list, as there is a single observation. Each amount
        // is read while the other row is selected, since the colour of the selection would hide
        // its own.
        if (b.rows() == 2) {
            b.select(1);
            amounts << b.color(0, 2);
            b.select(0);
            amounts << b.color(1, 2);
        }
        s.press(106);
    });
    openBook({RegisterKind::Sanctions, "0150", kAna, u'M', {}});
    openBook({RegisterKind::Observations, "0150", kAna, u'M', {}});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Sanciones u Observaciones de ZAPATA, ANA");
    EXPECT_EQ(
        shown[0].headers.mid(0, 6),
        QStringList({"Fecha", "Et.", "Cantidad", "Motivo de la Sanción", "Parte", "En Firme?"}));
    EXPECT_EQ(shown[0].cells[0], QStringList({"10-04-2026", "1", "2", "indisciplina", "12", "SI"}));
    EXPECT_EQ(shown[0].cells[1][5], "NO");
    EXPECT_EQ(amounts, QList<QColor>({QColor(255, 0, 0), QColor(0, 0, 255)}));
    EXPECT_EQ(shown[0].labels[111], " 2.00");
    EXPECT_EQ(shown[0].labels[112], "Sanciones");
    EXPECT_TRUE(shown[0].add);
    EXPECT_TRUE(shown[0].deleteShown) << "sanctions are not bound by the level rule";

    EXPECT_EQ(shown[1].title, "Observaciones de ZAPATA, ANA");
    EXPECT_EQ(shown[1].headers.mid(0, 4),
              QStringList({"Fecha", "Suceso", "Intervención", "Registro"}));
    EXPECT_TRUE(shown[1].hidden.value(4)) << "the teacher column";
    EXPECT_EQ(shown[1].cells[0],
              QStringList({"02-05-2026", "Pelea en el recreo", "Citación a los padres", "Acta 3"}));
    // The label that reads "Sanciones" in the other list is emptied here, since the template is
    // shared.
    EXPECT_EQ(shown[1].labels[112], "");
    EXPECT_TRUE(shown[1].add);
}

TEST_F(Attendance, LibreStudentsRegisterIsReadOnly) {
    absences(QStringLiteral("('0087', '40000002', '2026-03-10', '01', 1, 0, 1, '')"));
    events(QStringLiteral("('0087', '40000002', '2026-06-20', 'S', 1)"));
    // School 0087 shows delete and modify at level M, and here the dialogs are set as well. The
    // LIBRE event is what remains to turn the three buttons off.
    entryDialogs().absence = [](AttendanceBook&, EntryMode) {};
    entryDialogs().deleteAbsence = [](AttendanceBook&) {};
    Driver drv;
    Shown shown;
    drv.on("INASISTENCIAS", [&](Screen& s) {
        shown = look(s, {});
        s.press(106);
    });
    openBook({RegisterKind::Absences, "0087", kBeto, u'M', {}});
    // The notice is the first event of all, so the teacher reads it before the book opens. An
    // event is written as kind, title and text with bars between them.
    EXPECT_EQ(drv.events().value(0),
              "Alert|Atención|El Alumno ARCE, BETO"
              ", se encuentra en condición LIBRE\r\nMotivo: LIBRE POR SANCIONES-Fecha: "
              "20-06-2026");
    EXPECT_EQ(shown.cells.size(), 1);
    EXPECT_FALSE(shown.add);
    EXPECT_FALSE(shown.deleteShown);
    EXPECT_FALSE(shown.modifyShown);
}

// An entry dialog gets the open book: it writes, reloads and the list, totals and buttons
// follow; the selector's entry opens the student of its line.
TEST_F(Attendance, EntryDialogUpdatesTheRegister) {
    // Stands in for the absence dialog and runs inside the press of button 101, so the second look
    // below already sees its effect. It gets the open book, and the new row shows only after
    // reload is called.
    entryDialogs().absence = [&](AttendanceBook& r, EntryMode mode) {
        EXPECT_EQ(mode, EntryMode::Add);
        EXPECT_EQ(r.model().student.code, kCris);
        t.exec(
            QStringLiteral("INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, "
                           "cantidad, justifica, tipofalta) VALUES ('0150', '40000003', "
                           "'2026-05-04', '01', 2, 0, 1)"));
        // The highest sql_rowid is the row just inserted. Passing it to reload makes that row the
        // current one, which the handler checks as row 0.
        r.reload(t.scalar("SELECT MAX(sql_rowid) FROM ausentes").toLongLong());
    };
    entryDialogs().deleteAbsence = [](AttendanceBook&) {};
    Driver drv;
    QList<Shown> shown;
    drv.on("INASISTENCIAS", [&](Screen& s) {
        shown << look(s, {113});
        s.press(101);
        shown << look(s, {113});
        EXPECT_EQ(s.browse(105).current(), 0);
        s.press(106);
    });
    reg::SelectionRows rows(2);
    rows[1].document = kCris;
    rows[1].school = "0150";
    rows[1].level = u'P';
    AUSESANCI(RegisterKind::Absences, rows, 1, {});
    ASSERT_EQ(shown.size(), 2);
    // The first record was taken on an empty list, where delete is hidden even with its dialog
    // set. The second shows it after the reload, so the buttons are worked out again with the
    // rows.
    EXPECT_FALSE(shown[0].deleteShown);
    EXPECT_EQ(shown[1].cells.size(), 1);
    EXPECT_EQ(shown[1].labels[113], "  2.00");
    EXPECT_TRUE(shown[1].deleteShown);
    EXPECT_TRUE(shown[1].deleteOn);
}

// ---- loss of regular status

// The book opens in a fixed number of statements, however many absences the student has,
// in two round trips (at school 0087 with the teacher's post as well).
TEST_F(Attendance, StatementsDoNotGrowWithTheAbsences) {
    const auto opening = [&](const QString& school, const QString& student) {
        // Clears the count of statements as well as that of round trips, so each opening is
        // measured on its own. Rows inserted through t use another connection and are not counted.
        conn().resetRoundTrips();
        model(RegisterKind::Absences, school, student, u'M');
        EXPECT_EQ(conn().roundTrips(), 2u) << school.toStdString();
        return conn().statementsSent();
    };
    absences("('0150', '40000001', '2026-04-10', '01', 1, 0, 1, '')");
    const quint64 one = opening("0150", kAna);
    QStringList many;
    // One absence for each day from 1 to 28 August; the day is padded to two digits, so 1 becomes
    // 2026-08-01. With the row of April the second opening reads 29 absences and must send as many
    // statements as the first did for one.
    for (int day = 1; day <= 28; ++day)
        many << QStringLiteral("('0150', '40000001', '2026-08-%1', '01', 1, 0, 1, '')")
                    .arg(day, 2, 10, QChar(u'0'));
    absences(many.join(u','));
    EXPECT_EQ(opening("0150", kAna), one);
    // Five reads for the year, student, level, events and types, and one for the absences. School
    // 0087 adds the read of the teacher's post and so sends 7.
    EXPECT_EQ(one, 6u);
    EXPECT_EQ(opening("0087", kBeto), 7u);
}

// Adds to the attendance fixture what a LIBRE touches, namely fees and grade rows, and a book of
// Ana opened beforehand. The tests save one absence of 10 June together with the LIBRE steps and
// compare the tables before and after.
class Libre : public Attendance {
  protected:
    void SetUp() override {
        Attendance::SetUp();
        // Ana: member of the association; charges 1 to 12 and the annual fee, 1 to 5 paid;
        // grade rows of this year and of an earlier one still open, one closed.
        QStringList fees;
        // June is unpaid but is not after the month of the event, so it marks the edge: months 7
        // to 12 become 0 and month 6 keeps its 1000.
        for (int month = 1; month <= 12; ++month)
            fees << QStringLiteral("('0150', '40000001', 2026, %1, 1, 1000, %2)")
                        .arg(month)
                        .arg(month <= 5 ? 1000 : 0);
        // Month 99 is the annual fee; being greater than 6 and unpaid, it becomes 0 too. The two
        // rows after it must keep their amounts, one for its year and the other for its cuota of
        // 0.
        fees << "('0150', '40000001', 2026, 99, 1, 5000, 0)"
             << "('0150', '40000001', 2025, 12, 1, 900, 0)"   // last year's
             << "('0150', '40000001', 2026, 11, 0, 300, 0)";  // not a charge
        t.exec("INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe, pago) VALUES " +
               fees.join(','));
        // The category amount, 1200, differs from the 1000 of the charges, so a charge filled in
        // again can be told from one that was never changed. The two rows of 2025 differ in
        // proceso: the one with 1 is closed and must keep its condition and mark.
        t.exec(QStringLiteral(
            "INSERT INTO catego (colegio, codigo, importe) VALUES ('0150', 'A1', 1200);\n"
            "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, "
            "condicion, definitiva, proceso) VALUES "
            "('0150', '40000001', '2010 30101M    A M', 'L901', 2026, 1, 'REG.', 7, 0),"
            "('0150', '40000001', '2010 30101M    A M', 'L902', 2026, 2, '', 0, 0),"
            "('0150', '40000001', '2010 20101M    A M', 'L801', 2025, 1, 'REG.', 4, 0),"
            "('0150', '40000001', '2010 20101M    A M', 'L802', 2025, 2, 'REG.', 8, 1)"));
        // Opened before any save, so m holds the student as read at that moment. The save gets
        // m.student and brings it up to date, which the tests check through cursado.
        m = model(RegisterKind::Absences, "0150", kAna, u'M');
    }

    // The absence the save writes before the LIBRE steps.
    bool saveAbsence() {
        // Values are matched to the column names by position, so both lists must be kept in step.
        // The result is false when the server refuses the insert, and save() turns that into a
        // failed decision.
        return conn().Insert(
            "ausentes",
            {"colegio", "codigo", "fecha", "codi_falta", "cantidad", "justifica", "tipofalta",
             "usuario_q"},
            {base::Value::text("0150"), base::Value::text(kAna), base::Value::date(kJune10),
             base::Value::text("01"), base::Value::number(1), base::Value::logical(false),
             base::Value::number(1), base::Value::text(kTeacher)});
    }
    bool save() {
        // The lambda does the caller's own write, and saveWithLibre puts it and the LIBRE steps
        // into one transaction. Fail rolls back, while Write lets the steps go on, so a refused
        // absence leaves no LIBRE event behind.
        return saveWithLibre(conn(), m.ctx, m.student, m.level, kJune10, LibreBy::Absences, [this] {
            return saveAbsence() ? db::SaveDecision::Write : db::SaveDecision::Fail;
        });
    }
    // Everything the save may change, as text.
    QStringList state() {
        // The count of absences has to stay first: SkippedStepsAreReported takes it off and
        // compares the rest. IFNULL is needed around fechabaja because CONCAT with a NULL gives
        // NULL and would hide the cursado part.
        QStringList s;
        for (const char* q :
             {"SELECT COUNT(*) FROM ausentes", "SELECT GROUP_CONCAT(tipo, libre) FROM novealu",
              "SELECT CONCAT(cursado, '|', IFNULL(fechabaja, '-')) FROM alumnos WHERE "
              "codigo='40000001'",
              "SELECT GROUP_CONCAT(importe ORDER BY ano, mes) FROM deu_soc",
              "SELECT GROUP_CONCAT(condicion, definitiva ORDER BY sql_rowid) FROM medio"})
            s << t.scalar(q);
        return s;
    }

    const QDate kJune10{2026, 6, 10};
    AttendanceBookModel m;
};

// LIBRE by absences on 10 June: the absence and the event are saved, the state says LIBRE by
// absences, the leaving date is written, the unpaid charges after June (the annual fee too)
// become 0 and the open grade rows become "LIB." (this year) and "P.LIB." (earlier).
TEST_F(Libre, StepsWriteEventStateFeesAndGrades) {
    Driver drv;
    ASSERT_TRUE(save());
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_EQ(count("ausentes"), "1");
    // One event with letter F and libre 1 on the date of the absence, with curso left NULL and the
    // teacher as the user who wrote it.
    EXPECT_EQ(t.rows("SELECT colegio, codigo, fecha, tipo, libre, IFNULL(curso, '-'), usuario_q "
                     "FROM novealu"),
              QList<QStringList>({{"0150", kAna, "2026-06-10", "F", "1", "-", kTeacher}}));
    // The stored cursado was '00 ' and its third character becomes 1, the mark for LIBRE by
    // absences; the first two characters are kept.
    EXPECT_EQ(t.scalar("SELECT CONCAT(cursado, '|', fechabaja, '|', usuario_q) FROM alumnos "
                       "WHERE codigo='40000001'"),
              "001|2026-06-10|" + kTeacher);
    EXPECT_EQ(m.student.cursado, "001") << "the student row is read again";
    EXPECT_EQ(t.rows("SELECT ano, mes, importe, IFNULL(usuario_q, '-') FROM deu_soc "
                     "WHERE importe=0 AND pago=0 ORDER BY ano, mes"),
              QList<QStringList>({{"2026", "7", "0.00", kTeacher},
                                  {"2026", "8", "0.00", kTeacher},
                                  {"2026", "9", "0.00", kTeacher},
                                  {"2026", "10", "0.00", kTeacher},
                                  {"2026", "11", "0.00", kTeacher},
                                  {"2026", "12", "0.00", kTeacher},
                                  {"2026", "99", "0.00", kTeacher}}));
    // Months 1 to 5 are paid and June is not after the month of the event, so all six keep 1000.
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(importe ORDER BY mes) FROM deu_soc WHERE ano=2026 AND "
                       "mes<=6 AND cuota=1"),
              "1000.00,1000.00,1000.00,1000.00,1000.00,1000.00");
    EXPECT_EQ(t.scalar("SELECT importe FROM deu_soc WHERE ano=2025"), "900.00");
    EXPECT_EQ(t.scalar("SELECT importe FROM deu_soc WHERE cuota=0"), "300.00");
    // Both open rows of 2026 lose their mark, the one with an empty condition included. The row of
    // 2025 with proceso 1 keeps REG. and 8.00 and no user is written on it, so it was not touched
    // at all.
    EXPECT_EQ(t.rows("SELECT condicion, definitiva, IFNULL(usuario_q, '-') FROM medio "
                     "ORDER BY sql_rowid"),
              QList<QStringList>({{"LIB.", "0.00", kTeacher},
                                  {"LIB.", "0.00", kTeacher},
                                  {"P.LIB.", "0.00", kTeacher},
                                  {"REG.", "8.00", "-"}}));

    // The book now opens read-only.
    const AttendanceBookModel again = model(RegisterKind::Absences, "0150", kAna, u'M');
    EXPECT_TRUE(again.libre);
    EXPECT_EQ(again.libreReason, "LIBRE POR FALTAS-Fecha: 10-06-2026");

    // Returning gives the charges at 0 the category's amount again.
    ASSERT_TRUE(BJASOCDEU(conn(), m.ctx, m.student, false, kJune10));
    // DISTINCT reduces the result to a single value when all charges after June, month 99 among
    // them, have the category's 1200. A charge left at 0 would appear as a second value.
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(DISTINCT importe) FROM deu_soc WHERE ano=2026 AND "
                       "mes>6 AND cuota=1"),
              "1200.00");
}

// The student's state changed by another user after the book was opened: the LIBRE step sets
// its letter on the state as stored, not on the book's copy.
TEST_F(Libre, TheStateIsSetOnTheRowAsStored) {
    Driver drv;
    // The book still holds '00 ', so a step that wrote from its copy would store 001. The expected
    // 121 keeps the stored 12 and adds the mark.
    t.exec("UPDATE alumnos SET cursado='12 ' WHERE codigo='40000001'");
    ASSERT_TRUE(save());
    EXPECT_EQ(t.scalar("SELECT cursado FROM alumnos WHERE codigo='40000001'"), "121");
    EXPECT_EQ(m.student.cursado, "121");
}

// A statement refused anywhere in the save rolls back the absence and every LIBRE step, and
// the teacher sees the error and the failure message.
TEST_F(Libre, ARefusedStatementRollsEverythingBack) {
    const QStringList before = state();
    // Each round refuses the next statement of the save. When n passes the last one nothing is
    // refused, the save succeeds and the loop ends, so every statement of the save has been
    // refused once by then.
    int n = 1;
    for (;; ++n) {
        Driver drv;
        conn().failStatement(n);
        if (save()) break;
        EXPECT_EQ(state(), before) << "statement " << n;
        ASSERT_GE(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages().last().text, kFailed) << "statement " << n;
        EXPECT_TRUE(drv.messages().first().title.startsWith("Error")) << "statement " << n;
        // Ends the loop if the save never succeeds.
        ASSERT_LT(n, 30);
    }
    // The round that succeeds is one past the last statement, so 8 means a save of at least 7
    // statements. A lower number would show that the steps had not run.
    EXPECT_GE(n, 8) << "begin, the absence, the steps and the commit";
    // Shows that the final round did write, so the unchanged states of the rounds before it come
    // from the rollback and not from a save that does nothing.
    EXPECT_NE(state(), before);
}

// An event after the first day (a course change) skips the LIBRE steps: the absence is saved,
// nothing else changes, and the teacher is told.
TEST_F(Libre, SkippedStepsAreReported) {
    events(QStringLiteral("('0150', '40000001', '2026-05-04', 'U', 0)"));
    const QStringList before = state();
    Driver drv;
    ASSERT_TRUE(save());
    QStringList after = state();
    // The absence itself is saved, so the count goes to 1. It is taken off before the comparison,
    // and the events, student, fees and grade rows must all be as they were.
    EXPECT_EQ(after.takeFirst(), "1");
    EXPECT_EQ(after, before.mid(1));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text,
              "El Alumno ZAPATA, ANA ya registra una novedad del 04-05-2026 (CAMBIO DE CURSO) en "
              "este ciclo lectivo:\r\nse grabó la novedad, pero no se colocó nuevamente en "
              "condición de LIBRE.");
}

// Last year's LIBRE does not skip this year's.
TEST_F(Libre, LastYearsEventDoesNotSkip) {
    // Neither row may stop the steps: the first is of the year before and the second, though of
    // this year, is of school 0087. The new event makes three, and both open grade rows of 2026
    // become LIB.
    events(
        QStringLiteral("('0150', '40000001', '2025-09-04', 'F', 1),"
                       "('0087', '40000001', '2026-05-04', 'F', 1)"));
    Driver drv;
    ASSERT_TRUE(save());
    EXPECT_EQ(count("novealu"), "3");
    EXPECT_EQ(count("medio", "condicion='LIB.'"), "2");
}

TEST_F(Libre, PendingExamsAndTheQuestion) {
    Driver drv;
    EXPECT_FALSE(CTROLANOTA(conn(), m.ctx, m.student));
    // None of these three counts as pending: the first has 9999 in nroacta, the second has rindio
    // at 1 and the third is of another school. The row added afterwards has 0 in all three fields
    // and makes CTROLANOTA return true, which means stop.
    t.exec(
        QStringLiteral("INSERT INTO examenes (colegio, codigo, nroacta, denacta, rindio) VALUES "
                       "('0150', '40000001', 9999, 0, 0), ('0150', '40000001', 12, 0, 1),"
                       "('0087', '40000001', 0, 0, 0)"));
    EXPECT_FALSE(CTROLANOTA(conn(), m.ctx, m.student));
    t.exec(
        QStringLiteral("INSERT INTO examenes (colegio, codigo, nroacta, denacta, rindio) VALUES "
                       "('0150', '40000001', 0, 0, 0)"));
    EXPECT_TRUE(CTROLANOTA(conn(), m.ctx, m.student));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_TRUE(drv.messages()[0].text.startsWith("El Alumno registra inscripción para Examen"));

    drv.answerNo();
    EXPECT_FALSE(confirmLibre(conn(), m.ctx, m.student, m.level, kJune10));
    const gui::Message& q = drv.messages().last();
    EXPECT_EQ(q.kind, gui::MsgKind::YesNo);
    EXPECT_EQ(q.title, "Atención");
    // The question states in advance what the save would do to the fixture's rows: two open grade
    // rows of 2026, one of 2025, and seven charges, months 7 to 12 and the annual fee.
    EXPECT_TRUE(q.text.contains("pasan a LIB.: 2")) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains("pasan a P.LIB.: 1")) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains("que pasan a 0: 7")) << q.text.toStdString();
}

// A refused read of the checks before LIBRE (the exam registrations, then the question's
// events, grade rows and fees) stops them as a refusal would: its error alone, no question.
TEST_F(Libre, ARefusedReadOfTheChecksStopsBeforeTheQuestion) {
    // Statement 1 is the read of CTROLANOTA, and 2 to 4 are the events, grade rows and fees read
    // by confirmLibre.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Driver drv;
        // A yes is ready on purpose: if the question were still asked after a refused read,
        // confirmLibre would return true and the check below would fail.
        drv.answerYes();
        conn().failStatement(n);
        // For n = 1 CTROLANOTA returns true and the second call is skipped. For the others it
        // returns false, as no exam is registered, and confirmLibre has to meet the refused read
        // and return false.
        EXPECT_TRUE(CTROLANOTA(conn(), m.ctx, m.student) ||
                    !confirmLibre(conn(), m.ctx, m.student, m.level, kJune10));
        // Removes any failure still armed, so that it cannot fall on a statement of the next
        // round.
        conn().failStatements({});
        ASSERT_EQ(drv.messages().size(), 1) << drv.events().join("\n").toStdString();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    }
}

}  // namespace

namespace {

TEST(Templates, HoldTheControlsTheRegisterBinds) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// The demo data loads and shows each case it was written for.
TEST(DemoData, OpensTheRegistersOfTheDemoStudents) {
    // This test does not use the Attendance fixture, so it loads the demo rows and sets and resets
    // the process values by itself.
    TestDatabase t;
    t.loadDemo();
    app::resetProcessValues();
    auto c = db::CONNECTTO(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    app::OMAIN().mDOCU = kTeacher;
    Driver drv;
    // Uses the local connection c, which is moved into the server further down, so this lambda
    // must not be called after that point.
    const auto open = [&](RegisterKind kind, const char* student) {
        return openModel(*c, {kind, "0150", QString::fromLatin1(student), u'P', {}});
    };
    const auto julieta = open(RegisterKind::Absences, "51200002");
    ASSERT_TRUE(julieta);
    EXPECT_EQ(julieta->absences.size(), 8);
    // In millionths again: 2.5 justified and 2.5 unjustified.
    EXPECT_EQ(julieta->justified, base::Decimal::fromUnits(2500000));
    EXPECT_EQ(julieta->unjustified, base::Decimal::fromUnits(2500000));
    EXPECT_EQ(open(RegisterKind::Sanctions, "51200002")->inForce, 2);
    EXPECT_EQ(open(RegisterKind::Observations, "51200002")->observations.size(), 2);
    EXPECT_TRUE(open(RegisterKind::Absences, "51200003")->libre);
    EXPECT_FALSE(open(RegisterKind::Absences, "51200001")->libre);
    // All the openings above together gave one message, so the other demo students open without
    // any notice.
    EXPECT_EQ(drv.messages().size(), 1) << "the notice of the LIBRE student";

    // From the work selector in attendance mode: Enter on a student opens the book.
    db::setServer(std::move(c));
    app::FECHASIS = QDate(2026, 9, 15);
    QStringList opened;
    drv.on("SELECCION", [&](Screen& s) {
        auto list = s.browse(101);
        for (int r = 0; r < list.rows(); ++r) {
            if (!list.cell(r, 0).startsWith("DOMÍNGUEZ")) continue;
            list.select(r);
            // Enter opens the book from inside this handler, so the INASISTENCIAS handler below
            // runs and closes the book before the search goes on. Button 103 then closes the
            // selector.
            list.enter();
        }
        s.press(103);
    });
    drv.on("INASISTENCIAS", [&](Screen& s) {
        // Title and number of rows go into one string, so the last check shows that the right
        // student was opened, that the rows were read and that the book opened once.
        opened << s.title() + ":" + QString::number(s.browse(105).rows());
        s.press(106);
    });
    reg::Handoffs handoffs;
    // The selector reaches the attendance book through this hand-off, the same function that
    // EntryDialogUpdatesTheRegister calls directly.
    handoffs.attendance = AUSESANCI;
    reg::REGISTRO(int(reg::Mode::Attendance), handoffs);
    EXPECT_EQ(opened, QStringList({"Inasistencias de DOMÍNGUEZ, JOAQUÍN:8"}));
    db::endServer();
    app::resetProcessValues();
}

}  // namespace
