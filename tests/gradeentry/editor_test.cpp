// The grade editor driven offscreen: its refusals, the three dialogs with their locks,
// checks and buttons, the observations, and the move to the next row after a save.
#include "gradeentry/editor.h"
#include "demo_fixture.h"
#include "entry_fixture.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/grid_hook.h"
#include "gradeentry/observations.h"
#include "read_sweep.h"
#include "register/grid.h"

#include <QDir>

using namespace gradeentry;
using namespace entrytest;
using gui::Screen;

namespace {

// The tests share two helpers: args() builds a call on the first row of a list, and periodFour()
// moves the closing dates. They then run MODICALI with the dialog handlers already queued in drv,
// because the dialogs open and close inside that call.
class Editor : public EntryFixture {
  protected:
    // The level data come from the fixture's level(). A test changes closing dates, extended day
    // or current on the returned value before calling MODICALI. The form goes both into the course
    // and into the arguments, so one parameter keeps the two equal.
    EditorArgs args(QChar letter, reg::RegisterRowList& rows, const QString& course,
                    QChar form = u'T') {
        EditorArgs a;
        a.level = level(letter);
        a.course = {course, QString(), form};
        a.form = form;
        a.grouping = 1;
        // Held as a pointer: the caller's list must outlive the arguments, and what a save puts
        // into the row is visible in that same list afterwards.
        a.rows = &rows;
        a.current = 0;
        return a;
    }
    // Dates that put 13 May 2026 in period 4 (a form without closing dates stays open).
    static void periodFour(EditorArgs& a) {
        // The four dates ascend and all lie before 13 May 2026. Under them the primary test
        // expects combos 101 and 102 locked and 103 and 104 open.
        a.level.closing.close1 = QDate(2026, 3, 10);
        a.level.closing.close2 = QDate(2026, 3, 20);
        a.level.closing.close3 = QDate(2026, 4, 1);
        a.level.closing.close4 = QDate(2026, 4, 10);
    }
};

// Every control, button and caption of a dialog table is in its template, of the same kind.
TEST_F(Editor, EveryDialogTableMatchesItsTemplate) {
    // Counts the tables really visited. Kinds without a table are skipped, so without the total
    // below a lookup that found nothing would let the loop pass with no check made.
    int dialogs = 0;
    // Relies on the kinds being numbered without gaps from 0 with Terciario last; a kind placed
    // after it would escape this test.
    for (int k = 0; k <= int(DialogKind::Terciario); ++k) {
        const DialogSpec* spec = dialogSpec(DialogKind(k));
        if (!spec) continue;
        ++dialogs;
        const QString name = templateName(spec->kind);
        const std::map<int, gui::Kind> controls = gui::templateControls(name);
        // Both the id and the kind must match: a Label where the table expects a Combo fails just
        // as a missing control does. EXPECT rather than ASSERT lets one run list all the
        // mismatches.
        const auto has = [&](int id, gui::Kind kind) {
            const auto it = controls.find(id);
            EXPECT_TRUE(it != controls.end() && it->second == kind)
                << name.toStdString() << " control " << id;
        };
        has(spec->captionId, gui::Kind::Label);
        for (const ControlSpec& c : spec->controls) has(c.id, c.kind);
        for (const ButtonSpec& b : spec->buttons) has(b.id, gui::Kind::Button);
    }
    EXPECT_EQ(dialogs, 16);
    // The observations dialog has no table among the kinds above, so its template is checked
    // apart, by the number of its controls.
    const std::map<int, gui::Kind> obs = gui::templateControls("OBSERVACIONESCUATRI");
    EXPECT_EQ(obs.size(), 5u);
    EXPECT_TRUE(gui::checkDeclaredControls().isEmpty());
}

// Four refusals, each with its own message. No dialog handler is registered, as MODICALI must
// return false before a dialog opens, with the current row where it was.
TEST_F(Editor, RefusalsOpenNothing) {
    reg::RegisterRowList rows{inicialRow("40000001", 7, "", ""),
                              primarioRow("40000004", 11, "--", "--", "--", "--", "--"),
                              primarioRow("49999999", 12, "--", "--", "--", "--", "--")};
    // prepare runs last, on arguments already built, so a case can spoil a single condition and
    // leave the rest as args() gives them.
    struct Case {
        const char* what;
        QChar level;
        int row;
        QString course;
        std::function<void(EditorArgs&)> prepare;
        QString message;
    };
    // The first case closes the second kindergarten term on 12 May 2026, one day before the date
    // periodFour() reckons with. The second keeps the dates and changes just the course, to one
    // the teacher does not hold.
    const Case cases[] = {
        {"closed", u'I', 0, kCourseI,
         [](EditorArgs& a) { a.level.closing.close2 = QDate(2026, 5, 12); },
         "Atención|" + closedText()},
        {"not the teacher's", u'I', 0, " 5B M0101I  ", [](EditorArgs&) {},
         "Atención|" + notTeachersSubjectText()},
        {"left the school", u'P', 1, kCourseP, [](EditorArgs&) {}, "Atención|" + studentLeftText()},
        {"student gone", u'P', 2, kCourseP, [](EditorArgs&) {}, "Atención|" + studentMissingText()},
    };
    for (const Case& c : cases) {
        // Messages and dialogs of the previous case are dropped here, since the checks below
        // compare the complete lists.
        drv.clear();
        EditorArgs a = args(c.level, rows, c.course);
        // args() starts at row 0, so the row of the case is set afterwards; the check after the
        // call wants this same number back.
        a.current = c.row;
        c.prepare(a);
        EXPECT_FALSE(MODICALI(a)) << c.what;
        EXPECT_EQ(a.current, c.row) << c.what;
        EXPECT_TRUE(drv.dialogs().isEmpty()) << c.what;
        // Comparing the whole list also fails on a second message: a refusal has to stop at the
        // first reason found.
        EXPECT_EQ(messageTexts(), QStringList({c.message})) << c.what;
    }
    finish();
}

// A student enrolled twice (a row of another course first, one of this course after): the
// editor reads the row of the grid's course, and a save raises that row's stage flags.
TEST_F(Editor, AStudentEnrolledTwiceIsReadInTheGridsCourse) {
    // Row 4 has the lower sql_rowid and row 9 the higher, both with the same codigo. A lookup by
    // codigo alone could therefore settle on row 4, which now belongs to course 2A.
    db.exec(
        "UPDATE alumnos SET clave=' 2A M0101P', cursado='0 1' WHERE sql_rowid=4;\n"
        "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra) VALUES "
        "(9, '0150', '40000004', 'ROJAS, PIA', ' 3A M0101P', '0  ', 0)");
    reg::RegisterRowList rows{primarioRow("40000004", 11, "--", "--", "--", "--", "--")};
    EditorArgs a = args(u'P', rows, kCourseP);
    drv.once("REG_CAL_PRIMARIO", [&](Screen& s) {
        s.choose(101, 3);  // "MB"
        s.press(108);      // Grabar
    });
    EXPECT_TRUE(MODICALI(a)) << messageTexts().join("\n").toStdString();
    // Both rows are checked because an update by codigo alone would set etapa_1 in the two of
    // them: row 9 must go to 1 while row 4 stays at 0.
    EXPECT_EQ(row("SELECT etapa_1 FROM alumnos WHERE sql_rowid=9"), QStringList({"1"}));
    EXPECT_EQ(row("SELECT etapa_1 FROM alumnos WHERE sql_rowid=4"), QStringList({"0"}));
    finish();
}

// The first term closed on 30 April, so its text 103 is locked and 104 is open. Saving writes the
// second term, puts it into the grid's list and moves on to the second row.
TEST_F(Editor, KindergartenLocksTheClosedTermAndSavesTheOpenOne) {
    // The second row is there to give the selection somewhere to go after the save: current passes
    // from 0 to 1. With a single row it would stay at 0.
    reg::RegisterRowList rows{inicialRow("40000001", 7, "Cuenta hasta diez.", ""),
                              inicialRow("40000009", 8, "", "")};
    EditorArgs a = args(u'I', rows, kCourseI);
    a.level.closing.close1 = QDate(2026, 4, 30);  // period 2
    drv.once("REG_CAL_INICIAL", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Alumno: ALUMNO ZAPATA");
        EXPECT_EQ(s.text(101), "Campo del Conocimiento: Matemática");
        EXPECT_EQ(s.text(102), "Explora su entorno y comunica lo que descubre.");
        EXPECT_EQ(s.textColor(104), gui::rgb(0, 0, 94));
        EXPECT_FALSE(s.enabled(103));
        EXPECT_TRUE(s.enabled(104));
        EXPECT_FALSE(s.enabled(4020));  // the consultation is not there yet
        s.type(104, "Suma con objetos.");
        s.press(106);
    });
    // The handler above is only queued, so this update still comes before the dialog opens. The
    // title it expects must then come from a read of alumnos made at opening.
    db.exec("UPDATE alumnos SET nombre='ALUMNO ZAPATA' WHERE sql_rowid=1");
    EXPECT_TRUE(MODICALI(a));
    EXPECT_EQ(a.current, 1);
    // The list itself carries the new text, so the grid can show it without reading the row again.
    EXPECT_EQ(rows[0].text(reg::inicial::Term2), "Suma con objetos.");
    // a_1 is checked along with a_2: saving with a locked term must leave that term's stored text
    // as it was.
    EXPECT_EQ(row("SELECT a_1, a_2 FROM inicial WHERE sql_rowid=7"),
              QStringList({"Cuenta hasta diez.", "Suma con objetos."}));
    finish();
}

// Locks of the primary dialog with the dates of periodFour(), and the link by which the mark in
// 104 opens or closes 105. The dialog is left with Salir, so nothing of what was chosen may reach
// the table.
TEST_F(Editor, PrimaryLocksByPeriodAndTheRecoveryFollowsTheFinalMark) {
    reg::RegisterRowList rows{primarioRow("40000002", 10, "MB", "--", "M ", "--", "--")};
    EditorArgs a = args(u'P', rows, kCourseP, u'X');
    periodFour(a);
    drv.once("REG_CAL_PRIMARIO", [&](Screen& s) {
        EXPECT_EQ(s.text(100), "Asignatura: MATEMÁTICA");
        EXPECT_FALSE(s.enabled(101));
        EXPECT_FALSE(s.enabled(102));
        EXPECT_TRUE(s.enabled(103));
        EXPECT_TRUE(s.enabled(104));
        EXPECT_FALSE(s.enabled(105));
        EXPECT_FALSE(s.enabled(107)) << "the level has no extended day";
        EXPECT_EQ(s.text(101), "MB");
        EXPECT_EQ(s.text(103), "") << "a code of another scale shows no choice";
        // The recovery 105 follows the choice at once, before any save: "NS" opens it and "MB"
        // closes it again, even though a recovery mark was chosen in between.
        s.choose(104, 6);  // "NS"
        EXPECT_TRUE(s.enabled(105));
        s.choose(105, 3);
        s.choose(104, 3);  // "MB"
        EXPECT_FALSE(s.enabled(105));
        s.press(109);  // Salir
    });
    EXPECT_FALSE(MODICALI(a));
    EXPECT_EQ(a.current, 0);
    // e_3 still holds "M" although its combo showed no choice: opening the dialog on a code
    // outside the scale must not blank the stored mark.
    EXPECT_EQ(row("SELECT e_3, definitiva FROM primario WHERE sql_rowid=10"),
              QStringList({"M", "--"}));
    finish();
}

// Two observation dialogs are opened from inside the grade dialog, first the extended day's and
// then the ordinary one. Their texts live in separate columns, obs_1_j and obs_1, and are saved by
// their own button.
TEST_F(Editor, PrimaryObservationsOpenForTheCurrentStage) {
    reg::RegisterRowList rows{primarioRow("40000002", 10, "MB", "--", "M ", "--", "--")};
    EditorArgs a = args(u'P', rows, kCourseP);
    a.level.extendedDay = true;
    drv.once("REG_CAL_PRIMARIO", [&](Screen& s) {
        EXPECT_TRUE(s.enabled(101));
        EXPECT_FALSE(s.enabled(102));
        EXPECT_TRUE(s.enabled(107));
        // Each press waits until the dialog it opens is closed. The two handlers queued below are
        // used up in the order they were registered, so they must follow the order of these
        // presses.
        s.press(107);  // extended day
        s.press(106);
        s.press(109);
    });
    drv.once("OBSERVACIONESCUATRI", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Observaciones: ARCE, LUIS");
        EXPECT_TRUE(s.enabled(101));
        EXPECT_FALSE(s.enabled(102));
        s.type(101, "Jornada: participa.");
        s.press(104);
    });
    drv.once("OBSERVACIONESCUATRI", [&](Screen& s) {
        EXPECT_EQ(s.text(101), "") << "the ordinary texts are apart from the extended day's";
        s.press(105);
    });
    // False means that no grade was saved. The observation is stored all the same, and the stage
    // flag etapa_1 is raised with it, because the observations dialog writes before the grade
    // dialog is left.
    EXPECT_FALSE(MODICALI(a));
    EXPECT_EQ(row("SELECT IFNULL(obs_1,''), obs_1_j FROM inicobs WHERE codigo='40000002'"),
              QStringList({"", "Jornada: participa."}));
    EXPECT_EQ(db.scalar("SELECT etapa_1 FROM alumnos WHERE sql_rowid=2"), "1");
    finish();
}

// MODIOBSINI is called directly, without the grade editor. With its last argument false the save
// button 104 is hidden, while the text of the stage keeps its enabled state and can be read.
TEST_F(Editor, ObservationsNotEditableShowReadOnly) {
    db.exec(
        "INSERT INTO inicobs (colegio, codigo, obs_1, obs_2) VALUES ('0150', '40000001', "
        "'uno', 'dos')");
    drv.once("OBSERVACIONESCUATRI", [&](Screen& s) {
        EXPECT_EQ(s.text(101), "uno");
        EXPECT_EQ(s.text(102), "dos");
        EXPECT_TRUE(s.enabled(102)) << "stage 3 edits the second text";
        EXPECT_FALSE(s.visible(104));
        s.press(105);
    });
    MODIOBSINI(*conn, {"0150", 2026, kTeacher, kToday}, {1, "40000001", "ANA", "0  "}, u'I', 3,
               false, false);
    finish();
}

// The observations opened with their read refused: the error box alone and no dialog, whose
// save would blank the texts another user wrote.
TEST_F(Editor, ARefusedReadOfTheObservationsOpensNoDialog) {
    db.exec(
        "INSERT INTO inicobs (colegio, codigo, obs_1, obs_2) VALUES ('0150', '40000001', "
        "'uno', 'dos')");
    bool tryWrite = false;
    // The handler needs the sweeper and the sweeper needs the driver, so a pointer is filled in
    // once both exist. It must be set before run(), which is what opens the dialog.
    testsupport::ReadSweeper* sweeper = nullptr;
    drv.on("OBSERVACIONESCUATRI", [&](Screen& s) {
        if (tryWrite) {
            sweeper->writing();
            s.type(101, "otra");
            s.press(104);
        }
        // A save that succeeds may have closed the dialog already, while one that is refused
        // leaves it open. Without this exit the call would wait on the open dialog.
        if (s.isOpen()) s.press(105);
    });
    // Both tables are watched because saving an observation touches both: the text in inicobs and
    // the stage flag in alumnos.
    testsupport::ReadSweeper sweep(db, *conn, drv, {"inicobs", "alumnos"}, [&](bool write) {
        tryWrite = write;
        MODIOBSINI(*conn, {"0150", 2026, kTeacher, kToday}, {1, "40000001", "ANA", "0  "}, u'I', 1,
                   false, true);
    });
    sweeper = &sweep;
    const testsupport::ReadSweep r = sweep.run();
    // Two reads, the texts and the editable text's rows, each refused without and with a write.
    EXPECT_EQ(r.points, 4);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    drv.clear();
    finish();
}

// Field checks run when a field is left: a wrong value keeps the focus there, a right one lets it
// go. The test fails and corrects a mark and then a date, and saves once both are right.
TEST_F(Editor, TertiaryChecksKeepTheFocusUntilTheFieldIsRight) {
    TertiaryMarks m;
    m.p[0] = "A ";
    m.p[2] = " 7";
    m.condition = "EGPASE";
    reg::RegisterRowList rows{terciarioRow("40000003", 36, m)};
    EditorArgs a = args(u'T', rows, kCourseT);
    drv.once("REG_CAL_TERCIARIO", [&](Screen& s) {
        EXPECT_EQ(s.text(100), "Asignatura: DIDÁCTICA GENERAL");
        EXPECT_EQ(s.text(115), "EGPASE") << "an unknown condition is shown as it is stored";
        EXPECT_TRUE(s.enabled(111));
        // Letters are raised to capitals while typing. In the table a mark is a number, and the
        // "A" entered here is read back from p2 as 99.00.
        s.type(102, "a");
        EXPECT_EQ(s.text(102), "A");
        s.leave(102);
        EXPECT_NE(s.focusedId(), 102);
        s.type(104, "11");
        s.leave(104);
        EXPECT_EQ(s.focusedId(), 104) << "11 is refused";
        s.type(104, "9");
        s.leave(104);
        // Emptying the field and pressing Home puts the cursor at the start, so the eight digits
        // fill day, month and year in turn: 31042026 is 31 April 2026, a day that does not exist.
        s.type(113, QString());
        s.key(Qt::Key_Home);
        s.typeKeys("31042026");  // the field fills: its checks run, with nowhere to go
        EXPECT_EQ(s.focusedId(), 113) << "a date that cannot be read";
        // Said at least once (the sanitizer build, slower, may see the picker's refusal again
        // as the focus comes back to it).
        EXPECT_GE(messageTexts().count("Atención|La fecha de \"Fecha Aprobación\" no es una "
                                       "fecha válida: corríjala, o bórrela para dejar el campo "
                                       "sin fecha."),
                  1)
            << messageTexts().join("\n").toStdString();
        s.key(Qt::Key_Home);
        // 1 January 2025 is a real date, so this is the range check and not the reading of the
        // date. 12052026 then passes and is stored as 2026-05-12.
        s.typeKeys("01012025");
        s.leave(113);
        EXPECT_EQ(s.focusedId(), 113) << "a date outside the school year";
        s.key(Qt::Key_Home);
        s.typeKeys("12052026");
        s.leave(113);
        EXPECT_NE(s.focusedId(), 113);
        s.press(116);
    });
    EXPECT_TRUE(MODICALI(a));
    EXPECT_EQ(a.current, 0) << "the last row stays selected";
    // The unknown condition "EGPASE" is written back unchanged: a save must not replace a stored
    // value that the combo's list does not hold.
    EXPECT_EQ(row("SELECT p1, p2, p4, fechaprob, condicion FROM terciari WHERE sql_rowid=36"),
              QStringList({"99.00", "99.00", "9.00", "2026-05-12", "EGPASE"}));
    finish();
}

// "Salir" closes the dialog whatever the field being left holds (a mark out of the scale, a
// date that cannot be read), and nothing is written.
TEST_F(Editor, TertiaryExitClosesWhateverTheFieldHolds) {
    TertiaryMarks m;
    m.p[2] = " 7";
    reg::RegisterRowList rows{terciarioRow("40000003", 36, m)};
    // Taken before the first dialog and compared after both passes, so a write made by either way
    // out would show.
    const QStringList before = row("SELECT p4, fechaprob FROM terciari WHERE sql_rowid=36");
    for (const auto& [id, keys] : {std::pair{104, "11"}, std::pair{113, "31042026"}}) {
        SCOPED_TRACE(keys);
        EditorArgs a = args(u'T', rows, kCourseT);
        bool closed = false;
        // id and keys are copied by name because structured bindings cannot be captured by
        // reference in every C++ standard; the other locals, closed among them, are taken by
        // reference.
        drv.once("REG_CAL_TERCIARIO", [&, id = id, keys = keys](Screen& s) {
            s.type(id, QString());
            s.key(Qt::Key_Home);
            s.typeKeys(keys);
            // The field is first brought to refuse the change of focus. Salir has to work from
            // exactly that state, where a check run on leaving the field could otherwise keep the
            // dialog open.
            s.leave(id);
            EXPECT_EQ(s.focusedId(), id);
            s.press(117);
            closed = !s.isOpen();
        });
        EXPECT_FALSE(MODICALI(a));
        EXPECT_TRUE(closed);
        EXPECT_EQ(row("SELECT p4, fechaprob FROM terciari WHERE sql_rowid=36"), before);
    }
    finish();
}

// The final instance 111 is shown but locked in this school, whereas the same control is enabled
// in the fixture's own school in the earlier tertiary test.
TEST_F(Editor, TertiaryFinalInstanceIsNotEnteredInSchool0016) {
    TertiaryMarks m;
    m.ief = " 8";
    reg::RegisterRowList rows{terciarioRow("40000003", 36, m)};
    // The session is built by hand and given to DialogRun, which skips MODICALI and its refusals,
    // so the school can be changed without adding data for another one.
    EditorSession s = session(u'T', rows, 3, "40000003", kCourseT);
    s.context.school = QStringLiteral("0016");
    drv.once("REG_CAL_TERCIARIO", [&](Screen& sc) {
        EXPECT_EQ(sc.text(111), " 8");
        EXPECT_FALSE(sc.enabled(111));
        EXPECT_EQ(sc.text(114), "Ninguna OPCIÓN") << "attendance 0 opens on the first option";
        sc.press(117);
    });
    DialogRun run(*dialogSpec(DialogKind::Terciario), s, *conn);
    EXPECT_FALSE(run.run());
    finish();
}

// The behaviours the secondary dialogs share, on a dialog table of the test's own over the
// primary template's five combos and the kindergarten template's memo.
TEST_F(Editor, SharedBehavioursConductLinkAndNoRule) {
    // The kind Primario picks the template REG_CAL_PRIMARIO, while the level 'M' and the field
    // numbers are those of a secondary row. The controls and rules that follow are therefore
    // tested apart from the real secondary tables.
    DialogSpec spec{DialogKind::Primario,    u'M', "medio", ScaleKind::None,
                    reg::medio::RowId,       {},   100,     "Asignatura: ",
                    reg::medio::SubjectName, {}};
    spec.controls = {{101, gui::Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts},
                     {102, gui::Kind::Combo, inSelection(1), ListOf::SpecialGradeTexts},
                     {103, gui::Kind::Combo, inSelection(4), ListOf::SpecialGradeTexts},
                     {104, gui::Kind::Combo, inSelection(6), ListOf::SpecialGradeTexts}};
    // Selections 2, 4 and 6 are loaded from three coded fields of the row. Selection 1, behind
    // combo 102, has no load entry and so starts without a stored value.
    spec.load = {
        {inSelection(2), reg::medio::Conduct1, Read::ListIndex, ListOf::SpecialGradeTexts},
        {inSelection(4), reg::medio::Conduct2, Read::ListIndex, ListOf::SpecialGradeTexts},
        {inSelection(6), reg::medio::Conduct3, Read::ListIndex, ListOf::SpecialGradeTexts}};
    // A change in 101 decides whether 102 can be used. The second rule watches the same combo:
    // "NO" in 101 also puts "NO" into selections 4 and 6, shown by combos 103 and 104.
    spec.conductLinks = {{101, 102, LinkTrigger::Change}};
    spec.noRule = NoRule{101, inSelection(2), {inSelection(4), inSelection(6)}, {103, 104}};
    reg::RegisterRow medio(u'M');
    medio.setText(reg::medio::Conduct1, "--");
    medio.setText(reg::medio::Conduct2, "SC");
    medio.setText(reg::medio::Conduct3, "--");
    reg::RegisterRowList rows{medio};
    EditorSession s = session(u'M', rows, 2, "40000002", kCourseP);
    drv.once("REG_CAL_PRIMARIO", [&](Screen& sc) {
        EXPECT_TRUE(sc.enabled(102));
        sc.choose(101, 9);  // "NO"
        EXPECT_FALSE(sc.enabled(102));
        EXPECT_EQ(sc.text(103), "No optó por esta Asignatura");
        EXPECT_EQ(sc.text(104), "No optó por esta Asignatura");
        // Taking the "NO" back restores what was loaded and not an empty choice: 103 returns to
        // the text of "SC" and 104 to that of "--".
        sc.choose(101, 1);
        EXPECT_TRUE(sc.enabled(102));
        EXPECT_EQ(sc.text(103), "No se calificó (se considera Aprobada)") << "back as loaded";
        EXPECT_EQ(sc.text(104), "Ninguna OPCIÓN");
        sc.close();
    });
    DialogRun run(spec, s, *conn);
    EXPECT_FALSE(run.run());

    // A level without conduct: the conduct combo stays disabled.
    s.level.withConduct = false;
    drv.once("REG_CAL_PRIMARIO", [&](Screen& sc) {
        EXPECT_FALSE(sc.enabled(102));
        sc.choose(101, 1);
        EXPECT_FALSE(sc.enabled(102));
        sc.close();
    });
    DialogRun again(spec, s, *conn);
    again.run();
    finish();
}

TEST_F(Editor, SharedBehavioursRemarkWarnsOnceBeyondTheLimit) {
    // Copied by value: the limit switched on below belongs to this test alone, and the shared
    // kindergarten table keeps its own setting.
    DialogSpec spec = *dialogSpec(DialogKind::Inicial);
    spec.controls[1].remarkLimit = true;  // the first term's text
    // 158 letters plus "bb" make 160, which passes in silence. The three further letters bring the
    // text to 163, past the limit, and the warning must come once and not for each letter.
    reg::RegisterRowList rows{inicialRow("40000001", 7, QString(158, u'a'), "")};
    EditorSession s = session(u'I', rows, 1, "40000001", kCourseI);
    drv.once("REG_CAL_INICIAL", [&](Screen& sc) {
        sc.type(103, "bb");
        EXPECT_TRUE(drv.messages().isEmpty());
        sc.typeKeys("ccc");
        EXPECT_EQ(messageTexts(), QStringList({"Atención|" + remarkLimitText()}));
        sc.close();
    });
    DialogRun run(spec, s, *conn);
    run.run();
    finish();
}

// The complete path from the grid: Enter opens the editor, a save closes it, and the grid handler
// goes on with the row already refreshed. It is walked once with a primary combo and once with a
// tertiary mark.
TEST_F(DemoRoad, APrimaryAndATertiaryGradeSavedFromTheGrid) {
    bool primary = false, tertiary = false;
    drv.once("BROWMATE", [&](Screen& s) {
        gui::BrowseProbe b = s.browse(999);
        // Two rows are needed, as the check after Enter expects the selection to have moved from
        // row 0 to row 1.
        ASSERT_GE(b.rows(), 2);
        b.select(0);
        // This call returns after the editor has closed, so the lines below it see the grid as the
        // save left it. The editor's handler is registered further down but still before EDITORS
        // starts.
        b.enter();
        EXPECT_TRUE(rowShows(b, 0, "SB") || rowShows(b, 0, "ML")) << "the grid follows the save";
        EXPECT_EQ(b.current(), 1) << "and moves to the next student";
        s.press(120);
    });
    drv.once("REG_CAL_PRIMARIO", [&](Screen& s) {
        primary = true;
        s.choose(101, 9);  // "ML"
        s.press(108);
    });
    reg::EDITORS(request(u'P', " 1A M0001P  ", "L901"));
    EXPECT_TRUE(primary);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM primario WHERE e_1='ML' AND usuario_q='20111222'"),
              "1");

    // The first grid handler was good for one opening, so the second visit needs its own.
    drv.once("BROWMATE", [&](Screen& s) {
        gui::BrowseProbe b = s.browse(999);
        b.select(0);
        b.enter();
        EXPECT_TRUE(rowShows(b, 0, "P ") || rowShows(b, 0, "P")) << "the grid follows the save";
        s.press(120);
    });
    drv.once("REG_CAL_TERCIARIO", [&](Screen& s) {
        tertiary = true;
        s.type(104, "p");
        s.press(116);
    });
    reg::EDITORS(request(u'T', " 1A N0301T  ", "L960"));
    EXPECT_TRUE(tertiary);
    // The "p" typed into 104 is stored as the number 98, so the count looks for the number and not
    // for the letter.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM terciari WHERE p4=98"), "1");
    finish();
}

// Enter on a grid's first row opens the grade editor of each level with each of its reads
// refused in turn (the server's date, the teacher's post, the student, and what the dialog
// reads to open: the school's inspection, the student's absences): the error box alone and no
// dialog to save from. With a save pressed on what opened, no grade row changes.
TEST_F(DemoRoad, ARefusedReadOfTheEditorsOpeningOpensNoDialog) {
    // The secondary level appears twice because its forms T and E open different dialogs. The save
    // and exit buttons differ between dialogs and are therefore part of the case.
    const struct {
        const char* what;
        reg::GridRequest request;
        const char* dialog;
        int save, exit;
    } cases[] = {
        {"kindergarten", request(u'I', " 5A M0002I  ", "I101"), "REG_CAL_INICIAL", 106, 107},
        {"primary", request(u'P', " 1A M0001P  ", "L901"), "REG_CAL_PRIMARIO", 108, 109},
        {"secondary form T", request(u'M', " 3A M0101M  ", "L901"), "REG_CAL_MEDIO_NUMEROS", 4001,
         4002},
        {"secondary form E", request(u'M', " 2B T0101M  ", "L902"), "REG_CAL_ETAPAS", 4001, 4002},
        {"tertiary", request(u'T', " 1A N0301T  ", "L960"), "REG_CAL_TERCIARIO", 116, 117},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A driver for this pass alone, hiding the fixture's. Its handlers hold references to
        // locals of the loop body, so they must not live on into the next case.
        gui::Driver drv;
        bool tryWrite = false;
        int dialogs = 0;
        testsupport::ReadSweeper* sweeper = nullptr;
        // Both grid names get the same handler, and whichever one the level opens will run it.
        for (const char* grid : {"BROWMATE", "BROWMATEI"})
            drv.on(grid, [&](Screen& s) {
                // Called once the grid is open, so that the sweep deals with the reads set off by
                // Enter and not with those that filled the grid.
                sweeper->from();
                gui::BrowseProbe b = s.browse(999);
                b.select(0);
                b.enter();
                s.press(120);
            });
        drv.on(c.dialog, [&](Screen& s) {
            ++dialogs;
            if (tryWrite) {
                sweeper->writing();
                s.press(c.save);
            }
            if (s.isOpen()) s.press(c.exit);
        });
        testsupport::ReadSweeper sweep(db, *conn, drv,
                                       {"inicial", "primario", "medio", "terciari", "alumnos"},
                                       [&](bool write) {
                                           tryWrite = write;
                                           reg::EDITORS(c.request);
                                       });
        // Must come before run(): the grid handler uses the pointer without a check on every
        // opening.
        sweeper = &sweep;
        const testsupport::ReadSweep r = sweep.run();
        // With no read found to refuse, the sweep would be clean without having tried anything.
        EXPECT_GT(r.points, 0);
        // Counted over all runs of the sweep: a second opening would mean that a dialog appeared
        // although one of its reads had been refused.
        EXPECT_EQ(dialogs, 1) << "only the opening without a fault opens the dialog";
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QString::fromUtf8(c.what));
    }
}

}  // namespace
