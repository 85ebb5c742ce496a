// Notifications to families: the rules of the audiences and the checks, and the list, the add,
// modify and delete dialogs driven offscreen against the private MariaDB server, with the
// list staying open beside the work selector.
#include "families/notifications.h"
#include "families/notifications_queries.h"

#include "db/transaction.h"
#include "families_fixture.h"
#include "fault_sweep.h"
#include "read_sweep.h"
#include "register/selector.h"

#include <QDir>
#include "families/planning.h"

namespace {

using familiestest::FamiliesDb;
using familiestest::kOther;
using familiestest::kTeacher;
using gui::MsgKind;
using gui::Screen;
using namespace services;

// A course key has twelve characters: year in two, division, blank, shift, four digits, level
// letter and two blanks. The trailing blanks belong to the key and are stored with it, so the
// expected texts below keep them.
const QString kP1 = QStringLiteral(" 1A M0001P  ");
const QString kP5 = QStringLiteral(" 5B T0001P  ");
const QString kM3 = QStringLiteral(" 3A M0101M  ");

TEST(NotificationRules, AudienceTexts) {
    // Each choice pairs the label shown with the key stored. The ticks are indexes into this list
    // in the order they were made, so {1, 0} gives the key of 5ºB before that of 1ºA, each
    // followed by a slash.
    const std::vector<Choice> courses = {{"1ºA  M 0001", kP1}, {"5ºB  T 0001", kP5}};
    // The second course ticked first comes first.
    EXPECT_EQ(audienceText(Audience::Courses, courses, {1, 0}, {}), kP5 + "/" + kP1 + "/");
    // For all students the tick is ignored and a fixed text is stored.
    EXPECT_EQ(audienceText(Audience::All, courses, {1}, {}), "TODOS LOS ALUMNOS");
    EXPECT_EQ(audienceText(Audience::OneStudent, courses, {}, {"PAZ, ANA        ", "40000001"}),
              "40000001-PAZ, ANA");
    // Stored keys are found again in the stored order; a course no longer listed is dropped.
    EXPECT_EQ(tickedCourses(kP5 + "/" + kM3 + "/" + kP1 + "/", courses), (std::vector<int>{1, 0}));
    EXPECT_EQ(tickedCourses("", courses), std::vector<int>{});
    // The stored text joins document and name, and looking it up gives the student's index in this
    // list, or -1 when the student is not there.
    const std::vector<Choice> students = {{"ABAD, EVA", "40000003"}, {"PAZ, ANA", "40000001"}};
    EXPECT_EQ(storedStudent("40000001-PAZ, ANA", students), 1);
    EXPECT_EQ(storedStudent("49999999-NADIE", students), -1);
    // The label drops the level letter, so P does not appear in it.
    EXPECT_EQ(courseLabel(kP1), " 1ºA  M 0001");
    EXPECT_EQ(notificationDateTime(QDate(2026, 5, 3), "09:05:07"), "03-05-2026 - 09:05:07");
}

TEST(NotificationRules, CoursesOfASchool) {
    // Assigned courses once each, then the posts' courses with a grade above 0 not yet listed.
    EXPECT_EQ(notificationCourses({kP1, kP1, kM3}, {"L901001" + kM3, "L902001" + kP5,
                                                    "L903001 0A M0101M  ", "L904001XXA M0101M  "}),
              (QStringList{kP1, kM3, kP5}));
}

// One draft is filled in step by step, and each check shows the next thing missing: school,
// receiver, title, text. The order matters because only the first problem found is reported.
TEST(NotificationRules, ChecksInTheirOrder) {
    NotificationDraft d;
    EXPECT_EQ(checkDraft(d), DraftProblem::NoSchool);
    d.school = "0150";
    d.audience = Audience::Courses;
    EXPECT_EQ(checkDraft(d), DraftProblem::NoCourse);
    d.ticked = {0};
    EXPECT_EQ(checkDraft(d), DraftProblem::NoTitle);
    // A ticked course does not count once the audience is one student; the draft then needs a
    // document.
    d.audience = Audience::OneStudent;
    EXPECT_EQ(checkDraft(d), DraftProblem::NoStudent);
    d.studentDocument = "40000001";
    // A title of blanks counts as no title.
    d.title = QString(50, ' ');
    EXPECT_EQ(checkDraft(d), DraftProblem::NoTitle);
    d.title = "Reunión";
    EXPECT_EQ(checkDraft(d), DraftProblem::NoText);
    d.text = "Mañana a las 18.";
    EXPECT_EQ(checkDraft(d), DraftProblem::None);
}

class Notifications : public FamiliesDb {
  protected:
    void SetUp() override {
        // The base sets up the session, the teacher and the date that the dialogs work with; an
        // override does not run it by itself.
        FamiliesDb::SetUp();
        t.exec(
            "INSERT INTO parametros (codigo, colegio) VALUES ('0150', 'ESCUELA NORMAL'), "
            "('0087', 'COLEGIO ALBERDI')");
        // The teacher has three schools here, but 0999 has no row in parametros and no level set,
        // and the add dialog is expected to offer just the other two.
        t.exec(
            "INSERT INTO personal_colegio (codigo, colegio, ini, pri, med, ter) VALUES "
            "('20111222', '0150', '0', '1', '1', '0'), ('20111222', '0087', '0', '0', '1', "
            "'0'), ('20111222', '0999', '0', '0', '0', '0')");
        // 5ºB is inserted before 1ºA, while the dialog must list 1ºA first: the order does not
        // come from the order of insertion.
        t.exec(
            "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
            "('20111222', '0150', ' 5B T0001P  ', '902'), "
            "('20111222', '0150', ' 1A M0001P  ', '901')");
        // The course sits after the first seven characters of clave. The post in 4ºB ended on
        // 2025-11-30, before the pinned date, so its course is not offered and the teacher is left
        // with three.
        t.exec(
            "INSERT INTO cargos (codigo, colegio, clave, fechabaja) VALUES "
            "('20111222', '0150', 'L901001 3A M0101M  ', NULL), "
            "('20111222', '0150', 'L902001 4B T0101M  ', '2025-11-30')");
        // ROSA is marked as deleted and the student of 4ºB is in a course the teacher no longer
        // has. The list of students to choose from is therefore ABAD, CORREA and PAZ.
        t.exec(
            "INSERT INTO alumnos (colegio, codigo, nombre, clave, borra) VALUES "
            "('0150', '40000001', 'PAZ, ANA', ' 1A M0001P  ', 0), "
            "('0150', '40000002', 'CORREA, LUIS', ' 5B T0001P  ', 0), "
            "('0150', '40000003', 'ABAD, EVA', ' 3A M0101M  ', 0), "
            "('0150', '40000004', 'BAJA, ROSA', ' 3A M0101M  ', 1), "
            "('0150', '40000005', 'OTRO, CURSO', ' 4B T0101M  ', 0)");
    }
    // A notification of `user` written directly.
    qint64 stored(const QString& user, int audience, const QString& who,
                  const QString& attachment = "NULL", const QString& name = "NULL") {
        // Name and attachment go into the statement as raw SQL, so callers pass NULL, a quoted
        // text or an X'..' literal, quotes included. The last arg call fills %2 to %5 in one pass,
        // in the order who, name, attachment, user; a percent sign inside one value is not
        // replaced again.
        t.exec(QString("INSERT INTO notificaciones (colegio, fecha_hora, escrito_por, para_quien, "
                       "texto_quien, titulo, texto, n_adjunto, adjunto, nivel_clave, usuario, "
                       "nombre_usuario) VALUES ('0150', '01-04-2026 - 08:00:00', 'Docente', %1, "
                       "'%2', 'Reunión', 'Texto\r\nprevio', %3, %4, 3, '%5', 'GÓMEZ, LAURA')")
                   .arg(audience)
                   .arg(who, name, attachment, user));
        // The new row has the highest id, since nothing else writes to this private database.
        return t.scalar("SELECT MAX(sql_rowid) FROM notificaciones").toLongLong();
    }
};

TEST_F(Notifications, TheListStaysUsableBesideTheSelector) {
    t.exec(
        "INSERT INTO niveles (colegio, codigo, nomabrevia, orden) VALUES "
        "('0150', 'P', 'Normal (Primaria)', 'A')");
    t.exec(
        "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
        "('0150', 'L', '901', 'MATEMÁTICA'), ('0150', 'L', '902', 'LENGUA')");
    // Filled in by the list's handler and read by the selector's handler and by the code after
    // REGISTRO. It is valid only while the window is open.
    gui::Dialog* listWindow = nullptr;
    int planningCalls = 0;
    // Handlers must be registered before REGISTRO runs, because the driver calls them when a
    // dialog with that name opens.
    drv.on("NOTIFICACIONES_A", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Alta de Notificaciones a Padres o Alumnos");
        EXPECT_EQ(s.text(101), "GÓMEZ, LAURA BEATRIZ");
        // Two schools: a blank entry first and nothing loaded yet.
        EXPECT_EQ(s.text(102), "");
        EXPECT_EQ(s.browse(106).rows(), 0);
        EXPECT_FALSE(s.enabled(106));
        s.choose(102, 2);  // ESCUELA NORMAL
        // 1ºA and 5ºB come from cargosnd and 3ºA from cargos.
        ASSERT_EQ(s.browse(106).rows(), 3);
        EXPECT_EQ(s.browse(106).cell(0, 1), reg::courseText(kP1));
        // Choosing the audience "courses" enables the course list and leaves the student field
        // disabled.
        s.select(104);
        EXPECT_TRUE(s.enabled(106));
        EXPECT_FALSE(s.enabled(107));
        // A single click on the tick column ticks and unticks; one on the course does not.
        s.browse(106).click(1, 0);  // 5ºB first
        s.browse(106).click(0, 0);
        // Ticking and unticking 3ºA must leave no trace in the stored text, which is checked at
        // the end as 5ºB and 1ºA alone.
        s.browse(106).click(2, 0);
        EXPECT_EQ(s.browse(106).cell(2, 0), "X");
        s.browse(106).click(2, 0);  // unticked again
        s.browse(106).click(2, 1);
        EXPECT_EQ(s.browse(106).cell(1, 0), "X");
        EXPECT_EQ(s.browse(106).cell(2, 0), "");
        s.type(108, "Reunión de padres");
        s.type(109, "Mañana a las 18 hs.\nTraer carpeta.");
        // Saving asks for confirmation first; the yes queued before the selector opens answers it.
        // The dialog closes only if the save succeeds.
        s.press(121);
        EXPECT_FALSE(s.isOpen());
    });
    drv.on("NOTIFICACIONES", [&](Screen& s) {
        listWindow = &s.dialog();
        EXPECT_EQ(s.title(), "Notificaciones a Alumnos");
        EXPECT_EQ(s.browse(15).rows(), 0);
        // With no rows there is nothing to delete or modify, so both buttons are hidden until the
        // first notification exists.
        EXPECT_FALSE(s.visible(202));
        EXPECT_FALSE(s.visible(203));
        // The add dialog runs inside this call, handler included, so the new row can be checked on
        // the next line.
        s.press(201);
        ASSERT_EQ(s.browse(15).rows(), 1) << trace();
        // The time is that of the database server, pinned by the fixture, not that of the machine
        // running the test.
        EXPECT_EQ(s.browse(15).cell(0, 0), "13-05-2026 - 10:20:30");
        EXPECT_EQ(s.browse(15).cell(0, 2), kP5 + "/" + kP1 + "/");
        EXPECT_TRUE(s.visible(202));
        EXPECT_TRUE(s.visible(203));
        // The handler ends with the window still open: it does not block.
    });
    drv.answerYes();
    // The selector is the outermost step: 4007 opens the list, whose handler runs to its end, and
    // control comes back here with the list still on screen.
    drv.on("SELECCION", [&](Screen& s) {
        s.press(4007);
        ASSERT_NE(listWindow, nullptr);
        EXPECT_TRUE(listWindow->isOpen());
        // The selector goes on working with the list open.
        s.browse(101).doubleClick(0);
        EXPECT_EQ(planningCalls, 1);
        EXPECT_TRUE(listWindow->isOpen());
        // Closes the selector, which lets REGISTRO return while the list stays open.
        s.press(103);
    });
    reg::Handoffs h;
    // Counting the calls is enough to show that the selector reacts to a double click; no planning
    // dialog has to open.
    h.planning = [&](reg::SelectionList&, reg::SelectionRows&, reg::Mode, int) { ++planningCalls; };
    h.notifications = NOTIFICA;
    reg::REGISTRO(3, h);
    ASSERT_NE(listWindow, nullptr);
    ASSERT_TRUE(listWindow->isOpen()) << trace();
    // The list outlives the selector until its own "Salir".
    Screen list(listWindow, listWindow);
    EXPECT_EQ(list.browse(15).rows(), 1);
    // Exactly one dialog is left, the list, which shows that the selector and the add dialog are
    // gone.
    ASSERT_EQ(gui::Dialog::openCount(), 1);
    list.press(220);
    // "Salir" ended the window and the kit deleted it: it is not read again.
    EXPECT_EQ(gui::Dialog::openCount(), 0);
    EXPECT_EQ(drv.messages().at(0).text,
              "Está seguro de ENVIAR LA NOTIFICACIÓN al/a los RECEPTORES ingresados?");

    // The receivers are stored in the order ticked, line breaks become CR LF, and the teacher's
    // name loses the blanks that pad it in the session. Without an attachment both of its columns
    // stay NULL.
    EXPECT_EQ(t.rows("SELECT colegio, fecha_hora, escrito_por, para_quien, texto_quien, titulo, "
                     "texto, COALESCE(n_adjunto, ''), adjunto IS NULL, nivel_clave, usuario, "
                     "nombre_usuario FROM notificaciones")[0],
              (QStringList{"0150", "13-05-2026 - 10:20:30", "Docente", "2", kP5 + "/" + kP1 + "/",
                           "Reunión de padres", "Mañana a las 18 hs.\r\nTraer carpeta.", "", "1",
                           "3", kTeacher, "GÓMEZ, LAURA BEATRIZ"}));
}

TEST_F(Notifications, AHeaderClickSortsAsTheServerDoes) {
    // Stored by other programs: accents, Ñ and lower case in the texts, dates whose text order
    // is not their order in time, and an empty date.
    t.exec(
        "INSERT INTO notificaciones (colegio, fecha_hora, escrito_por, para_quien, texto_quien, "
        "titulo, texto, usuario, nombre_usuario) VALUES "
        "('0150', '15-03-2026 - 08:00:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'Oso', 'x', "
        "'20111222', 'GÓMEZ, LAURA'), "
        "('0150', '02-11-2025 - 09:00:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'Ñandú', 'x', "
        "'20111222', 'GÓMEZ, LAURA'), "
        "('0150', '15-03-2026 - 07:30:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'DOMÍNGUEZ', 'x', "
        "'20111222', 'GÓMEZ, LAURA'), "
        "('0150', '01-12-2025 - 10:00:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'Álbum', 'x', "
        "'20111222', 'GÓMEZ, LAURA'), "
        "('0150', '  -  -     - 00:00:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'nube', 'x', "
        "'20111222', 'GÓMEZ, LAURA'), "
        "('0150', '01-01-2026 - 12:00:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'DÍAZ', 'x', "
        "'20111222', 'GÓMEZ, LAURA')");
    // Reads one column from top to bottom as shown, so that a whole order can be compared at once.
    const auto column = [](gui::BrowseProbe b, int c) {
        QStringList cells;
        for (int r = 0; r < b.rows(); ++r) cells << b.cell(r, c).trimmed();
        return cells;
    };
    // Pressing 202 after the sort must open the delete dialog on the first row shown, "Álbum", and
    // not on the row that was first before. Button 122 leaves without deleting.
    drv.once("NOTIFICACIONES_B", [&](Screen& s) {
        EXPECT_EQ(s.text(104).trimmed(), "Álbum");
        s.press(122);
    });
    drv.on("NOTIFICACIONES", [&](Screen& s) {
        auto list = s.browse(15);
        list.clickHeader(3);  // "Asunto"
        const QStringList titles = column(list, 3);
        // Case and accents do not count, so DÍAZ precedes DOMÍNGUEZ and "nube" stands among the
        // capitals. Ñ is a letter of its own after N: taken as N, "Ñandú" would come before
        // "nube".
        EXPECT_EQ(titles, (QStringList{"Álbum", "DÍAZ", "DOMÍNGUEZ", "nube", "Ñandú", "Oso"}));
        // The same order is asked of the server, so the expected list above cannot drift from the
        // collation of the column.
        QStringList byServer;
        for (const QStringList& r : t.rows("SELECT titulo FROM notificaciones ORDER BY titulo"))
            byServer << r[0];
        EXPECT_EQ(titles, byServer);
        // The buttons act on the row shown.
        list.select(0);
        s.press(202);
        // As text, 01-01-2026 would come before 02-11-2025. By value the empty date is first, then
        // November, December, January and the two times of 15 March, 07:30 before 08:00.
        list.clickHeader(0);  // "Fecha/Hora", by value
        EXPECT_EQ(column(list, 3),
                  (QStringList{"nube", "Ñandú", "Álbum", "DÍAZ", "DOMÍNGUEZ", "Oso"}));
        s.press(220);
    });
    NOTIFICA();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Notifications, ModifyKeepsOrRemovesTheAttachmentAndDropsGoneCourses) {
    // The length is given because the zero byte would otherwise end the literal: 7 letters, CR LF,
    // 00, FF and two blanks make 13. These are bytes that a conversion to text or a trim would
    // damage.
    const QByteArray bytes("adjunto\r\n\x00\xff  ", 13);
    // 6ºC is not among the teacher's courses, so this row names one course that is still listed
    // and one that is gone.
    const qint64 id = stored(kTeacher, 2, kM3 + "/" + " 6C M0001P  /",
                             "X'" + QString::fromLatin1(bytes.toHex()) + "'", "'nota.pdf'");
    NotificationList list = notificationRows(conn(), kTeacher).value();
    ASSERT_EQ(list.rows.size(), 1u);

    // A text change keeps the attachment; the course no longer listed opens unticked.
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Modificación de Notificaciones a Padres o Alumnos");
        // The school of a stored notification is fixed; a modify shows it but cannot change it.
        EXPECT_FALSE(s.enabled(102));
        EXPECT_EQ(s.text(102), "ESCUELA NORMAL");
        EXPECT_EQ(s.text(111), "nota.pdf");
        const auto courses = s.browse(106);
        ASSERT_EQ(courses.rows(), 3);
        QStringList ticks;
        for (int r = 0; r < 3; ++r) ticks << courses.cell(r, 0);
        EXPECT_EQ(ticks, (QStringList{"", "", "X"}));  // 1ºA, 5ºB, 3ºA (from the post)
        s.type(109, " y más");
        s.press(121);
    });
    drv.answerYes();
    // Index 0 is the row to modify, and false says that this is not an add.
    ASSERT_TRUE(NOTIFICA_A(list, 0, false)) << trace();
    // HEX gives capital letters, hence toUpper. Since 6ºC could not be ticked again, saving drops
    // it from the receivers although nobody touched the courses.
    EXPECT_EQ(t.rows(QString("SELECT n_adjunto, HEX(adjunto), texto_quien FROM notificaciones "
                             "WHERE sql_rowid = %1")
                         .arg(id))[0],
              (QStringList{"nota.pdf", QString::fromLatin1(bytes.toHex().toUpper()), kM3 + "/"}));

    // A too large file is refused and the attachment stays; a cancelled picker removes it.
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        // The two presses take the two queued picks in turn, first the file that is too large,
        // then the cancelled picker.
        s.press(110);
        EXPECT_EQ(s.text(111), "nota.pdf");
        s.press(110);
        EXPECT_EQ(s.text(111), "");
        s.press(121);
    });
    // Empties the record of messages, so that at(0) below is from this run. The dialog handler
    // registered just before stays in place.
    drv.clear();
    // A file of exactly kMaxFileSize bytes is already refused, so the limit itself is not an
    // allowed size.
    drv.pick(sizedFile("enorme.zip", kMaxFileSize));
    drv.pick(QString());
    drv.answerYes();
    ASSERT_TRUE(NOTIFICA_A(list, 0, false)) << trace();
    EXPECT_EQ(drv.messages().at(0).kind, MsgKind::Alert);
    EXPECT_EQ(t.rows("SELECT COALESCE(n_adjunto, ''), adjunto IS NULL FROM notificaciones")[0],
              (QStringList{"", "1"}));

    // A new file: its base name and its bytes.
    const QByteArray other("otro\r\n\r\n  ");
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        s.press(110);
        s.press(121);
    });
    drv.clear();
    drv.pick(file("circular.txt", other));
    drv.answerYes();
    ASSERT_TRUE(NOTIFICA_A(list, 0, false)) << trace();
    // The picker returns a full path, but only the file name is stored. The trailing line breaks
    // and blanks of the content must survive.
    EXPECT_EQ(t.rows("SELECT n_adjunto, HEX(adjunto) FROM notificaciones")[0],
              (QStringList{"circular.txt", QString::fromLatin1(other.toHex().toUpper())}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Notifications, ChecksComeBeforeAnyWrite) {
    NotificationList list;
    const std::vector<Choice> courses = {{"c", kP1}};
    // Each draft has one fault, and its fields are school, audience, ticked courses, student,
    // title and text.
    const struct {
        NotificationDraft draft;
        DraftProblem problem;
        const char* text;
    } cases[] = {
        {{"0150", Audience::Courses, {}, "", "Asunto", "Texto"},
         DraftProblem::NoCourse,
         "Debe seleccionar al menos una Sala/Grado/Curso para Recibir la Notificación"},
        {{"0150", Audience::OneStudent, {}, "", "Asunto", "Texto"},
         DraftProblem::NoStudent,
         "Debe seleccionar al menos un Alumno para Recibir la Notificación"},
        {{"0150", Audience::All, {}, "", QString(50, ' '), "Texto"},
         DraftProblem::NoTitle,
         "Debe ingresar el Asunto de la Notificación"},
        {{"0150", Audience::All, {}, "", "Asunto", ""},
         DraftProblem::NoText,
         "Debe ingresar el Texto de la Notificación"},
    };
    for (const auto& c : cases) {
        drv.clear();
        DraftProblem focused = DraftProblem::None;
        // The save is called without a dialog, so the checks must hold by themselves. The last
        // argument receives the problem found, which tells the caller where the fault is.
        EXPECT_FALSE(GRABANOTI(true, 0, c.draft, courses, {}, {}, list,
                               [&](DraftProblem p) { focused = p; }));
        EXPECT_EQ(focused, c.problem);
        // The alert is the only event: a draft that fails a check does not even reach the
        // confirmation.
        EXPECT_EQ(drv.events(), QStringList{QString("Alert|Atención|") + c.text});
    }
    // "No" to the question writes nothing either.
    drv.clear();
    drv.answerNo();
    // This draft passes the checks, so the refusal comes from the answer alone.
    EXPECT_FALSE(GRABANOTI(true, 0, {"0150", Audience::All, {}, "", "Asunto", "Texto"}, courses, {},
                           {}, list, {}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM notificaciones"), "0");
}

TEST_F(Notifications, ARefusedSaveRollsBackAndKeepsNothing) {
    NotificationList list;
    const NotificationDraft draft{"0150", Audience::All, {}, "", "Asunto", "Texto"};
    const QString attachment = file("a.bin", QByteArray(1000, 'a'));
    // Each round makes another statement of the same save fail, from the first to the seventh.
    // Wherever the fault falls, the table must be empty afterwards, so the insert and the
    // attachment belong to one transaction.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        drv.clear();
        drv.answerYes();
        conn().failStatement(n);
        EXPECT_FALSE(GRABANOTI(true, 0, draft, {}, {}, {attachment, true}, list, {}));
        EXPECT_EQ(drv.messages().last().text, db::saveFailedText()) << trace();
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM notificaciones"), "0");
        // The caller's list is not changed by a failed save, or it would show a row that does not
        // exist.
        EXPECT_TRUE(list.rows.empty());
    }
    // The same call without a fault succeeds, which shows that the failures came from the faults
    // and that the connection works after seven of them.
    drv.clear();
    drv.answerYes();
    EXPECT_TRUE(GRABANOTI(true, 0, draft, {}, {}, {attachment, true}, list, {}));
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(t.rows("SELECT n_adjunto, LENGTH(adjunto) FROM notificaciones")[0],
              (QStringList{"a.bin", "1000"}));
}

TEST_F(Notifications, AnotherTeachersRowIsNeverTouched) {
    const qint64 theirs = stored(kOther, 1, "TODOS LOS ALUMNOS");
    // The list is read by teacher, so a row of somebody else does not appear in it.
    NotificationList list = notificationRows(conn(), kTeacher).value();
    EXPECT_TRUE(list.rows.empty());
    // A stale list pointing at their row.
    NotificationRow stale;
    // Puts the foreign id where the list would normally hold one of the teacher's own, to show
    // that modify and delete do not rely on the list having been filtered.
    stale.rowId = theirs;
    list.rows = {stale};
    drv.answerYes();
    EXPECT_FALSE(GRABANOTI(false, theirs, {"0150", Audience::All, {}, "", "Cambio", "Cambio"}, {},
                           {}, {}, list, {}));
    EXPECT_FALSE(ELIMINOTI(list, 0));
    // User and title are as stored, so neither the modify with "Cambio" nor the delete reached the
    // row.
    EXPECT_EQ(t.rows("SELECT usuario, titulo FROM notificaciones")[0],
              (QStringList{kOther, "Reunión"}));
    EXPECT_EQ(drv.messages().last().text, db::saveFailedText());
}

// A modify or delete from a list read before another session of the teacher saved the row:
// refused with the one message, nothing written; the list is read again, and the modify made
// from it is saved.
TEST_F(Notifications, AStaleModifyOrDeleteIsRefused) {
    const qint64 id = stored(kTeacher, 1, "TODOS LOS ALUMNOS");
    const QString edited = QString(
                               "UPDATE notificaciones SET texto = 'de la otra sesión' WHERE "
                               "sql_rowid = %1")
                               .arg(id);
    // Shared by the refused modify and the refused delete. One row with the other session's text
    // proves both that nothing was overwritten and that nothing was deleted.
    const auto refused = [&] {
        ASSERT_FALSE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(drv.messages().last().text, db::changedByAnotherUserText()) << trace();
        EXPECT_EQ(t.scalar("SELECT CONCAT(COUNT(*), '|', MAX(texto)) FROM notificaciones"),
                  "1|de la otra sesión");
    };
    NotificationList list = notificationRows(conn(), kTeacher).value();
    // The change must come after the list is read; read afterwards, the list would be current and
    // the save would go through.
    t.exec(edited);
    bool stillOpen = false;
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        s.type(109, "mío");
        s.press(121);
        // A refused save leaves the dialog open with what was typed, so the handler has to cancel
        // it for NOTIFICA_A to return.
        stillOpen = s.isOpen();
        if (stillOpen) s.press(122);
    });
    drv.answerYes();
    EXPECT_FALSE(NOTIFICA_A(list, 0, false));
    EXPECT_TRUE(stillOpen);
    refused();
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].text, "de la otra sesión");  // read again for the window

    // Deleting a row the other session changed after this list was read.
    list = notificationRows(conn(), kTeacher).value();
    // Only the title changes this time, so the text that refused() compares stays valid.
    t.exec(
        QString("UPDATE notificaciones SET titulo = 'Otro asunto' WHERE sql_rowid = %1").arg(id));
    drv.clear();
    drv.once("NOTIFICACIONES_B", [&](Screen& s) {
        s.press(121);
        if (s.isOpen()) s.press(122);
    });
    drv.answerYes();
    EXPECT_FALSE(NOTIFICA_B(list, 0));
    refused();

    drv.clear();
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        s.type(109, "mío");
        s.press(121);
    });
    drv.answerYes();
    // Accepted without reading the list here, because the refused delete has already brought it up
    // to date.
    EXPECT_TRUE(NOTIFICA_A(list, 0, false)) << trace();
    // Typing puts the new text before the existing one, so the result also shows that the dialog
    // opened with the other session's text.
    EXPECT_EQ(t.scalar("SELECT texto FROM notificaciones"), "míode la otra sesión");
}

TEST_F(Notifications, DeleteShowsTheRowAndRemovesIt) {
    // Audience 3 is one student. The attachment is a single zero byte, enough for its name to be
    // shown.
    stored(kTeacher, 3, "40000001-PAZ, ANA", "X'00'", "'a.pdf'");
    const qint64 keep = stored(kTeacher, 1, "TODOS LOS ALUMNOS");
    NotificationList list = notificationRows(conn(), kTeacher).value();
    drv.once("NOTIFICACIONES_B", [&](Screen& s) {
        EXPECT_EQ(s.text(102), "Docente-GÓMEZ, LAURA");
        EXPECT_EQ(s.text(103), "40000001-PAZ, ANA");
        EXPECT_EQ(s.text(107), "ESCUELA NORMAL");
        EXPECT_EQ(s.text(106), "a.pdf");
        s.press(121);
    });
    drv.answerYes();
    ASSERT_TRUE(NOTIFICA_B(list, 0)) << trace();
    EXPECT_EQ(drv.messages().at(0).text, "Está seguro de ELIMINAR LA NOTIFICACIÓN seleccionada?");
    // The delete updates the caller's list as well, so index 0 now means the remaining row, which
    // the modify below works on.
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].rowId, keep);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM notificaciones"), "1");

    // One student chosen again on modify.
    drv.once("NOTIFICACIONES_A", [&](Screen& s) {
        // The remaining row is addressed to all students, so no student is chosen when the dialog
        // opens.
        EXPECT_EQ(s.text(107).trimmed(), "");
        s.select(105);
        s.choose(107, 3);  // by name: ABAD, CORREA, PAZ
        s.press(121);
    });
    drv.answerYes();
    ASSERT_TRUE(NOTIFICA_A(list, 0, false)) << trace();
    EXPECT_EQ(t.scalar("SELECT texto_quien FROM notificaciones"), "40000001-PAZ, ANA");
}

// The last notification deleted from the list window: the list, read again inside the delete,
// is shorter than the rows the window shows until it is repainted, and the window keeps to it.
TEST_F(Notifications, TheLastRowDeletedFromTheListWindowLeavesItEmpty) {
    stored(kTeacher, 1, "TODOS LOS ALUMNOS");
    // The yes is queued before the button is pressed, because the question appears inside that
    // call.
    drv.on("NOTIFICACIONES_B", [&](Screen& s) {
        drv.answerYes();
        s.press(121);
    });
    drv.on("NOTIFICACIONES", [&](Screen& s) {
        s.browse(15).select(0);
        s.press(202);
        // The list has to be repainted by the time the delete returns; the two buttons vanish with
        // the last row.
        EXPECT_EQ(s.browse(15).rows(), 0);
        EXPECT_FALSE(s.visible(202));
        EXPECT_FALSE(s.visible(203));
        s.press(220);
    });
    NOTIFICA();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM notificaciones"), "0");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// A new notification to a course with an attachment, through its dialog, with one fault at
// each statement of the road (the dialog's reads, the save's) in turn: each run leaves the
// notifications as they were or with the new one, and says which.
TEST_F(Notifications, AFaultAtAnyStatementLeavesNothingOrEverything) {
    // A row that exists before the sweep gives each run something to damage, and the count of 1 at
    // the end something to compare with.
    stored(kTeacher, 1, "TODOS LOS ALUMNOS");
    const QString attachment = file("circular.txt", QByteArray("circular\r\n\x00\xff", 12));
    bool saved = false;
    drv.on("NOTIFICACIONES_A", [&](Screen& s) {
        s.choose(102, 2);  // ESCUELA NORMAL
        s.select(104);
        // When the fault hits the read of the courses the list is empty, and a click on its first
        // row would have no target.
        if (s.browse(106).rows() > 0) s.browse(106).click(0, 0);  // ticks the first course
        s.type(108, "Reunión de padres");
        s.type(109, "Mañana a las 18 hs.");
        drv.pick(attachment);
        s.press(110);
        drv.answerYes();
        s.press(121);
        // The dialog closes only after a successful save, so its state is what the user is told.
        // The sweep compares this answer with the rows actually in the table.
        saved = !s.isOpen();
        if (s.isOpen()) s.press(122);
    });
    // Names the table to watch and the action to repeat. Each run starts with a fresh list and the
    // flag lowered, so a result cannot carry over from the run before.
    testsupport::FaultSweeper sweep(t, conn(), {"notificaciones"}, [&] {
        saved = false;
        drv.clear();
        NotificationList list;
        // An add has no row to point at, hence -1.
        NOTIFICA_A(list, -1, true);
        return saved;
    });
    const testsupport::FaultSweep r = sweep.run();
    EXPECT_GT(r.statements, 3);
    // Each statement is tried with two faults, so there are twice as many points as statements.
    EXPECT_EQ(r.points, 2 * r.statements);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM notificaciones"), "1");
    r.print(QStringLiteral("notification"));
}

// The list and each dialog it opens, every read refused in turn: the one error box, nothing
// opened on what was not read and nothing written from it (the list taken for empty would
// still offer an add; a school whose courses were not read would still take a notification).
TEST_F(Notifications, EachRefusedReadOfTheListAndItsDialogsShowsOneErrorAndWritesNothing) {
    stored(kTeacher, 2, kP5 + "/" + kP1 + "/");
    const struct {
        int button;
        const char* what;
    } cases[] = {{201, "add"}, {203, "modify"}, {202, "delete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handlers hold references to these two variables and are registered again for each
        // case, since the variables end with the loop body. While write is false the dialogs are
        // only opened and cancelled, so that just the reads are exercised.
        bool write = false;
        // The handlers need the sweeper, but the sweeper is built after them, so they reach it
        // through a pointer set below. It is used only when write is true, inside sweep.run().
        testsupport::ReadSweeper* sweeper = nullptr;
        drv.on("NOTIFICACIONES", [&](Screen& s) {
            if (s.browse(15).rows() > 0) s.browse(15).select(0);
            // After a refused read, modify and delete may be hidden for want of rows; a hidden
            // button is not pressed.
            if (s.visible(c.button)) s.press(c.button);
            s.press(220);
        });
        drv.on("NOTIFICACIONES_A", [&](Screen& s) {
            // Only the add lets the user choose the school; in a modify that field is disabled.
            if (s.title().startsWith("Alta")) s.choose(102, 2);  // ESCUELA NORMAL
            if (write) {
                // Tells the sweeper that the opening is over and the part that writes begins.
                sweeper->writing();
                s.type(108, "Cambio");
                s.type(109, "Otro texto");
                drv.answerYes();
                s.press(121);
            }
            // Closes the dialog after a run without writing, and also after a save that was
            // refused.
            if (s.isOpen()) s.press(122);
        });
        drv.on("NOTIFICACIONES_B", [&](Screen& s) {
            if (write) {
                sweeper->writing();
                drv.answerYes();
                s.press(121);
            }
            if (s.isOpen()) s.press(122);
        });
        testsupport::ReadSweeper sweep(t, conn(), drv, {"notificaciones"}, [&](bool w) {
            write = w;
            NOTIFICA();
        });
        sweeper = &sweep;
        const testsupport::ReadSweep r = sweep.run();
        EXPECT_GT(r.points, 1);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QStringLiteral("notifications, ") + c.what);
    }
}

// A refused read of a dialog's opening is reported once and opens nothing: no "no schools"
// notice after it, no delete dialog without its school, no modify dialog with its courses
// unticked for want of the course list.
TEST_F(Notifications, ARefusedReadOfADialogsOpeningOpensNothing) {
    stored(kTeacher, 2, kP5 + "/" + kP1 + "/");
    // Read once before any fault is set and copied for each case, so a case cannot hand a changed
    // list to the next.
    const NotificationList rows = notificationRows(conn(), kTeacher).value();
    // The number is the position of the read counted from the call that opens the dialog. For a
    // modify the courses are the second read, the posts the third and the students the fourth;
    // adding a read before them shifts these numbers.
    const struct {
        const char* what;
        int statement;
        std::function<bool(NotificationList&)> open;
    } cases[] = {
        {"add, the schools", 1, [](NotificationList& l) { return NOTIFICA_A(l, -1, true); }},
        {"modify, the courses", 2, [](NotificationList& l) { return NOTIFICA_A(l, 0, false); }},
        {"modify, the posts", 3, [](NotificationList& l) { return NOTIFICA_A(l, 0, false); }},
        {"modify, the students", 4, [](NotificationList& l) { return NOTIFICA_A(l, 0, false); }},
        {"delete, the school's name", 1, [](NotificationList& l) { return NOTIFICA_B(l, 0); }},
    };
    // Should a dialog open after all, it is cancelled at once, and the test fails on the check of
    // the dialogs instead of waiting.
    drv.on("NOTIFICACIONES_A", [](Screen& s) { s.press(122); });
    drv.on("NOTIFICACIONES_B", [](Screen& s) { s.press(122); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.clear();
        NotificationList list = rows;
        conn().failStatement(c.statement);
        EXPECT_FALSE(c.open(list));
        // Removes a fault that was not reached, so that it cannot strike in the next case.
        conn().failStatements({});
        EXPECT_TRUE(drv.dialogs().isEmpty()) << trace();
        // Exactly one message: a second one would mean that the failed read was also taken for an
        // empty result.
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_EQ(drv.messages()[0].kind, MsgKind::Stop);
    }
}

}  // namespace

namespace {

using familiestest::FamiliesDb;
using gui::Screen;

// Uses the plain fixture, so the demo data does not meet the schools and students inserted for the
// tests above.
class Demo : public FamiliesDb {};

TEST_F(Demo, TheDemoTeacherDownloadsHerPlanningAndListsHerNotifications) {
    t.loadDemo();
    // Replaces the fixed date set by the fixture with the machine's own; the server's clock stays
    // pinned.
    app::FECHASIS = QDate::currentDate();
    // The picker hands over this folder as the place for the download, so it must exist
    // beforehand.
    QDir(dir.path()).mkdir("bajadas");
    drv.on("MSGSOCACA", [](Screen& s) { s.press(4002); });
    drv.pick(dir.filePath("bajadas"));
    // Starts at -1, so a list that did not open is not mistaken for an empty one.
    int notifications = -1;
    drv.on("NOTIFICACIONES", [&](Screen& s) {
        notifications = s.browse(15).rows();
        s.press(220);
    });
    drv.on("SELECCION", [&](Screen& s) {
        auto list = s.browse(101);
        // The row is found by its file name, not by position, so the order of the demo data does
        // not matter. If it is missing, the check below stops the handler before a double click on
        // row -1.
        int planned = -1;
        for (int r = 0; r < list.rows(); ++r)
            if (list.cell(r, 3).trimmed() == "planificacion_matematica_1A.pdf") planned = r;
        ASSERT_GE(planned, 0);
        list.doubleClick(planned);
        s.press(4007);
        s.press(103);
    });
    // The real services are connected here, so the double click downloads the file and 4007 opens
    // the actual list.
    reg::Handoffs h;
    h.planning = services::PLANIFICACIONES;
    h.notifications = services::NOTIFICA;
    reg::REGISTRO(3, h);
    // The comparison stops before the accented letter, so it does not depend on how the file
    // encodes it.
    EXPECT_TRUE(
        readAll(dir.filePath("bajadas/planificacion_matematica_1A.pdf")).startsWith("Planificaci"));
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace
