// Entering and deleting absences from the book: the rules alone, then the dialogs driven
// offscreen against the private MariaDB server.
#include "attendance/absence_entry.h"
#include "attendance/attendance_book.h"

#include "db/session.h"
#include "db/transaction.h"
#include "entry_fixture.h"
#include "fault_sweep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace attendance;
using namespace attendance_test;
using base::Decimal;
using gui::Screen;

const QString kWindowClosed = QStringLiteral(
    "La fecha de Registración de Ausentismo ha expirado para su Establecimiento, Asignatura y "
    "Curso seleccionado - Verifique...");

LevelRecord level(QChar letter, int first, int second = 10, int third = 5) {
    LevelRecord l;
    l.rules.letter = letter;
    l.rules.firstReadmission = first;
    l.rules.secondReadmission = second;
    l.rules.thirdReadmission = third;
    return l;
}

// ---- rules

// VERICNT: the form's quantity, the justified radio, the LIBRE proposal and button 110, in
// add mode (the field's quantity is not in the total yet) and in modify mode (it is).
TEST(AbsenceRules, ApplyingAForm) {
    const QDate day(2026, 5, 11);
    struct Case {
        EntryMode mode;
        Decimal formAmount;
        bool lateJustified;
        bool perSubject;
        Decimal total, counted;
        // expected
        Decimal quantity;
        int justified;
        bool quantityOn, justifiedOn, libre;
        QChar proposal;
    };
    const Case cases[] = {
        // total 14 of limit 15
        {EntryMode::Add, 1, false, false, 14, 2, 1, 1, false, true, true, u'F'},
        {EntryMode::Add, Decimal::fromUnits(5000), false, false, 14, 0, Decimal::fromUnits(5000), 1,
         false, true, false, u' '},
        {EntryMode::Modify, 2, false, false, 14, 1, 2, 2, false, true, true, u'F'},
        {EntryMode::Modify, 1, false, false, 14, 1, 1, 2, false, true, false, u' '},
        // abandonment, typed quantity, zero-quantity forms
        {EntryMode::Add, 99, false, false, 0, 1, 99, 1, false, false, true, u'A'},
        {EntryMode::Add, 98, false, false, 20, 1, 98, 1, true, true, false, u' '},
        {EntryMode::Add, 0, true, false, 0, 1, 0, 1, false, false, false, u' '},
        {EntryMode::Add, 0, false, false, 0, 1, 0, 2, false, false, false, u' '},
        // per subject: the quantity is typed, the proposal stays
        {EntryMode::Add, 1, false, true, 20, 1, 1, 1, true, true, false, u' '},
    };
    for (const Case& c : cases) {
        AbsenceEntryState s;
        s.date = day;
        s.quantity = c.counted;
        s.counted = c.mode == EntryMode::Modify ? c.counted : Decimal();
        s.justified = 2;
        const AbsenceForm form{"01", "Forma", c.formAmount, false, c.lateJustified};
        VERICNT(c.mode, &form, c.perSubject, level(u'M', 15), c.total, s);
        const std::string at = "form " + c.formAmount.toString(2).toStdString() + " total " +
                               c.total.toString(2).toStdString();
        EXPECT_EQ(s.quantity, c.quantity) << at;
        EXPECT_EQ(s.justified, c.mode == EntryMode::Add ? c.justified : 2) << at;
        EXPECT_EQ(s.quantityEnabled, c.quantityOn) << at;
        EXPECT_EQ(s.justifiedEnabled, c.justifiedOn) << at;
        EXPECT_EQ(s.libreButton, c.libre) << at;
        EXPECT_EQ(s.proposal.type, c.proposal) << at;
        if (s.proposal.exists()) EXPECT_EQ(s.proposal.date, day);
        EXPECT_EQ(s.remarkEnabled, c.mode == EntryMode::Add || !c.perSubject) << at;
    }
    // No form chosen: nothing changes; a level without readmission limits proposes nothing.
    AbsenceEntryState s;
    s.libreButton = true;
    VERICNT(EntryMode::Add, nullptr, false, level(u'M', 15), 30, s);
    EXPECT_TRUE(s.libreButton);
    const AbsenceForm one{"01", "Forma", 1, false, false};
    VERICNT(EntryMode::Add, &one, false, level(u'M', 0, 0, 0), 30, s);
    EXPECT_FALSE(s.libreButton);
}

TEST(AbsenceRules, NoticesAfterASave) {
    const QString name = QStringLiteral("ZAPATA, ANA");
    const LevelRecord l = level(u'M', 15, 10, 5);
    const QString verify = name +
                           " registra %1 inasistencia/s,\r\ndebería verificar la "
                           "reincorporación por %2 VEZ";
    struct Case {
        Decimal total;
        QString notice;
    };
    const Case cases[] = {
        {14, ""},
        {15, "El Alumno " + verify.arg("15.00", "PRIMERA")},
        {17, "El Alumno " + verify.arg("17.00", "PRIMERA")},
        {Decimal::fromUnits(175000), ""},
        {25, "El Alumno " + verify.arg("25.00", "SEGUNDA")},
        {27, "El Alumno " + verify.arg("27.00", "SEGUNDA")},
        {28, ""},
        {30, "El Alumno " + name +
                 " registra 30.00 inasistencia/s,\r\nfue reincorporado por PRIMERA y SEGUNDA VEZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readmissionNotice(name, l, c.total, false), c.notice)
            << c.total.toString(2).toStdString();
    EXPECT_EQ(
        readmissionNotice(name, l, 3, true),
        "El Alumno " + name +
            " registra ABANDONO DE CURSADO,\r\ndebería colocar al mismo en Condición de LIBRE");
    EXPECT_EQ(readmissionNotice(name, level(u'M', 0, 0, 0), 2, false), "");
}

TEST(AbsenceRules, SubjectReasonAndHour) {
    const SubjectChoice math{"L201", "MATEMÁTICA"};
    const QString reason = subjectReason(math, u'2');
    EXPECT_EQ(reason, "(201) " + QStringLiteral("MATEMÁTICA").leftJustified(30) + " -2");
    EXPECT_EQ(reason.size(), 39);
    EXPECT_EQ(hourOfReason(reason), u'2');
    EXPECT_EQ(subjectKeyOfReason(reason), "L201");
    EXPECT_EQ(hourOfReason(subjectReason(math, kWholeDay)), kWholeDay);
    EXPECT_EQ(hourOfReason(QStringLiteral("(201) corto")), kWholeDay);
    EXPECT_EQ(reasonWithHour(reason, u'3'), reason.left(38) + "3");
    EXPECT_EQ(timetableDay(QDate(2026, 5, 10)), 1);  // Sunday
    EXPECT_EQ(timetableDay(QDate(2026, 5, 16)), 7);  // Saturday
}

// ---- the dialogs

class AbsenceEntry : public attendance_test::EntryFixture {
  protected:
    void inBook(const QString& school, const QString& student,
                const std::function<void(Screen&)>& inside, QChar levelLetter = u'M') {
        EntryFixture::inBook(RegisterKind::Absences, school, student, inside, levelLetter);
    }
    // The absence dialog from the book (modify at level P: at level M the book of
    // school 0150 offers no modify or delete).
    void inDialog(const QString& student, int button, const std::function<void(Screen&)>& inside,
                  int row = 0, const QString& school = QStringLiteral("0150")) {
        EntryFixture::inDialog(RegisterKind::Absences, "ABMINASISTENCIAS", student, button, inside,
                               row, school, button == 103 ? u'P' : u'M');
    }
    // Beto's absence dialog (school 0091 lets level M modify and delete).
    void inBeto(int button, const std::function<void(Screen&)>& inside) {
        EntryFixture::inDialog(RegisterKind::Absences, "ABMINASISTENCIAS", kBeto, button, inside, 0,
                               "0091", u'M');
    }
    // `n` absences of quantity 1 of Ana on consecutive days of March.
    void anaAbsences(int n) {
        QStringList rows;
        for (int i = 0; i < n; ++i)
            rows << QStringLiteral("('0150', '40000001', '2026-03-%1', '01', 1, 0, 1, '')")
                        .arg(i + 2, 2, 10, QChar(u'0'));
        absences(rows.join(u','));
    }
};

// The registration window: levels P and M close 15 days after the latest closing date that is
// set, levels I and T 15 days after cierre_fin_2; an empty date closes nothing; school 0087
// never closes. Today is 13-05-2026.
TEST_F(AbsenceEntry, RegistrationWindowAroundTheClosingDates) {
    struct Case {
        const char* level;
        const char* c2;
        const char* c3;
        const char* c4;
        bool open;
    };
    const Case cases[] = {
        {"M", "NULL", "NULL", "NULL", true},
        {"M", "'2026-01-01'", "'2026-04-28'", "NULL", true},  // 15 days after: today
        {"M", "NULL", "'2026-04-27'", "NULL", false},
        {"M", "NULL", "NULL", "'2026-04-27'", false},
        {"M", "NULL", "'2026-04-20'", "'2026-05-01'", true},  // the latest counts
        {"M", "NULL", "'2026-05-01'", "'2026-04-20'", true},
        {"P", "NULL", "'2026-04-20'", "'2026-04-27'", false},
        {"P", "NULL", "'2026-04-28'", "NULL", true},
        {"T", "NULL", "'2026-01-01'", "'2026-01-01'", true},  // no cierre_fin_2
        {"T", "'2026-04-28'", "NULL", "NULL", true},
        {"T", "'2026-04-27'", "NULL", "NULL", false},
        {"I", "'2026-04-27'", "NULL", "NULL", false},
        {"I", "NULL", "NULL", "NULL", true},
    };
    for (const Case& c : cases) {
        db.exec(QStringLiteral("UPDATE niveles SET cierre_fin_2=%1, cierre_fin_3=%2, "
                               "cierre_fin_4=%3 WHERE colegio='0150' AND codigo='%4'")
                    .arg(c.c2, c.c3, c.c4, c.level));
        drv.clear();
        drv.once("ABMINASISTENCIAS", [](Screen& s) { s.press(109); });
        inBook(
            "0150", kAna, [](Screen& s) { s.press(101); }, QChar::fromLatin1(c.level[0]));
        const std::string at = std::string(c.level) + " " + c.c2 + " " + c.c3 + " " + c.c4;
        EXPECT_EQ(drv.dialogs().contains("ABMINASISTENCIAS"), c.open) << at << trace();
        EXPECT_EQ(alerts().contains(kWindowClosed), !c.open) << at;
    }
    // School 0087 with every date long past.
    db.exec(
        "UPDATE niveles SET cierre_fin_2='2026-01-01', cierre_fin_3='2026-01-01', "
        "cierre_fin_4='2026-01-01' WHERE colegio='0087'");
    drv.clear();
    drv.once("ABMINASISTENCIAS", [](Screen& s) { s.press(109); });
    inBook("0087", kCris, [](Screen& s) { s.press(101); });
    EXPECT_TRUE(drv.dialogs().contains("ABMINASISTENCIAS")) << trace();
}

TEST_F(AbsenceEntry, DeletionWithinAndOutsideTheWindow) {
    anaAbsences(2);
    // Outside the window: refused, nothing asked.
    db.exec("UPDATE niveles SET cierre_fin_3='2026-04-01' WHERE colegio='0150'");
    inBook(
        "0150", kAna, [](Screen& s) { s.press(102); }, u'P');
    EXPECT_EQ(alerts(), QStringList{kWindowClosed});
    EXPECT_EQ(count("ausentes"), "2");
    // Within it: asked; No keeps the row, Yes deletes it and the book follows.
    db.exec("UPDATE niveles SET cierre_fin_3=NULL WHERE colegio='0150'");
    drv.clear();
    drv.answerNo();
    drv.answerYes();
    inBook(
        "0150", kAna,
        [](Screen& s) {
            s.browse(105).select(1);
            s.press(102);
            EXPECT_EQ(s.browse(105).rows(), 2);
            s.press(102);
            EXPECT_EQ(s.browse(105).rows(), 1);
            EXPECT_EQ(s.text(113), "  1.00");
        },
        u'P');
    EXPECT_EQ(alerts(), QStringList(2, "Desea borrar la Inasistencia selecionada?"));
    EXPECT_EQ(count("ausentes"), "1");
    EXPECT_EQ(db.scalar("SELECT fecha FROM ausentes"), "2026-03-02");
}

// School 0087: a teacher deletes only the absences of the subjects the teacher teaches the
// student.
TEST_F(AbsenceEntry, School0087DeletesOnlyTheTeachersSubjects) {
    absences(
        "('0087', '40000003', '2026-04-01', '01', 1, 0, 1, '(201) MATEMÁTICA                 "
        "    -T'),"
        "('0087', '40000003', '2026-04-02', '01', 1, 0, 1, '(305) HISTORIA                   "
        "    -1')");
    drv.answerYes();
    inBook("0087", kCris, [](Screen& s) {
        s.browse(105).select(1);
        s.press(102);  // history: not the teacher's at 0087
        s.browse(105).select(0);
        s.press(102);
    });
    EXPECT_EQ(alerts(), QStringList({"No puede eliminar una Inasistencia cargada por otro "
                                     "Docente - Verifique...",
                                     "Desea borrar la Inasistencia selecionada?"}));
    EXPECT_EQ(count("ausentes"), "1");
    EXPECT_EQ(db.scalar("SELECT SUBSTRING(motivo,2,3) FROM ausentes"), "305");
}

// Modify mode with a book total of 14 that includes the edited absence of quantity 1, and
// p_reinc 15: a form of quantity 2 enables the save-and-LIBRE button, one of quantity 1 does
// not; switching the kind takes the new kind's first form.
TEST_F(AbsenceEntry, FormsInBothModes) {
    anaAbsences(14);
    inDialog(
        kAna, 103,
        [](Screen& s) {
            EXPECT_EQ(s.title(), "Modificación de Inasistencias del Alumno");
            EXPECT_EQ(s.text(103), "Inasistencia");
            EXPECT_FALSE(s.enabled(110));
            s.choose(103, 2);  // Doble inasistencia
            EXPECT_TRUE(s.enabled(110));
            EXPECT_EQ(s.text(104), " 2.00");
            EXPECT_FALSE(s.enabled(104));
            s.choose(103, 1);
            EXPECT_FALSE(s.enabled(110));
            s.choose(103, 3);  // Abandono
            EXPECT_EQ(s.text(104), "99.00");
            EXPECT_TRUE(s.enabled(110));
            EXPECT_FALSE(s.enabled(105));
            s.choose(103, 2);  // the edited absence counts as stored, not as the field shows
            EXPECT_TRUE(s.enabled(110));
            s.choose(101, 3);  // late arrivals: one form, quantity 0, justified by the form
            EXPECT_EQ(s.text(103), "Llegada tarde");
            EXPECT_EQ(s.text(104), " 0.00");
            EXPECT_FALSE(s.enabled(105));
            s.choose(101, 5);  // no forms of that kind
            EXPECT_EQ(s.text(103), "");
            s.press(109);
        },
        13);
    // Add mode: the same total and the first form, of quantity 1, reach the limit (nothing is
    // subtracted).
    inDialog(kAna, 101, [](Screen& s) {
        EXPECT_EQ(s.title(), "Alta de Inasistencias del Alumno");
        EXPECT_TRUE(s.enabled(110));
        EXPECT_TRUE(s.visible(107));
        EXPECT_FALSE(s.visible(112));
        EXPECT_FALSE(s.visible(4001));
        s.choose(101, 6);  // Retiros de Clase: 0.5
        EXPECT_FALSE(s.enabled(110));
        s.press(109);
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Characters the database's latin1 columns cannot hold are refused in the field where they are
// typed or pasted, every one named once, with the label the dialog shows; the field keeps what
// it held, and the Windows-1252 characters ("ñ", "€", the curly quotes) are taken.
TEST_F(AbsenceEntry, CharactersTheDatabaseCannotHoldAreRefusedInTheField) {
    QString shown;
    inDialog(kAna, 101, [&](Screen& s) {
        s.type(107, "Año “€” α");
        s.paste(107, "βeta 中 😀 β");
        shown = s.text(107);
        s.press(109);
    });
    QStringList texts;
    for (const gui::Message& m : drv.messages()) {
        EXPECT_EQ(m.kind, gui::MsgKind::Stop);
        EXPECT_EQ(m.title, "Atención");
        texts << m.text;
    }
    EXPECT_EQ(texts, QStringList({"El campo \"Observaciones\" no admite el carácter \"α\" "
                                  "(U+03B1): no se puede guardar en la base de datos.",
                                  "El campo \"Observaciones\" no admite los caracteres \"β\" "
                                  "(U+03B2), \"中\" (U+4E2D) y \"😀\" (U+1F600): no se pueden "
                                  "guardar en la base de datos."}));
    EXPECT_EQ(shown, "Año “€” ");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ausentes"), "0");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The remark is stored as the field shows it, whichever way it was written: pasted from the
// field's menu into a new absence, and a stored one cleared with the menu's "Borrar".
TEST_F(AbsenceEntry, ARemarkPastedOrClearedFromTheFieldsMenuIsStored) {
    inDialog(kAna, 101, [](Screen& s) {
        s.setDate(102, QDate(2026, 5, 12));
        s.setClipboard("Certificado medico");
        s.menu(107, "Pegar");
        s.press(108);
        EXPECT_FALSE(s.isOpen());
    });
    EXPECT_EQ(db.scalar("SELECT motivo FROM ausentes"), "Certificado medico") << trace();

    db.exec("DELETE FROM ausentes");
    absences("('0150', '40000001', '2026-05-11', '01', 1, 0, 1, 'Viaje familiar')");
    drv.clear();
    inDialog(kAna, 103, [](Screen& s) {
        EXPECT_EQ(s.text(107), "Viaje familiar");
        s.menu(107, "Seleccionar todo");
        s.menu(107, "Borrar");
        s.press(108);
        EXPECT_FALSE(s.isOpen());
    });
    // No remark, as when it is cleared from the keyboard (an empty text is written as NULL).
    EXPECT_EQ(db.scalar("SELECT COALESCE(motivo, '') FROM ausentes"), "") << trace();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The checks of a save in their order, each question answered No in turn: the LIBRE question,
// the two absences already on the date, the weekend; then the range and the saved absence.
TEST_F(AbsenceEntry, ChecksInTheirOrder) {
    anaAbsences(15);
    absences(
        "('0150', '40000001', '2026-05-09', '01', 1, 0, 1, ''),"
        "('0150', '40000001', '2026-05-09', '06', 0.5, 0, 6, '')");
    const QString libreQuestion = "Está seguro que desea colocar en Condición de Libre";
    const QString twoOnDate =
        "El Alumno " + QStringLiteral("ZAPATA, ANA") +
        " ya registra DOS (2) inasistencia/s en la fecha ingresada\r\nIgualmente, desea "
        "registrar la Novedad?";
    const QString saturday =
        "La Fecha ingresada corresponde al día SÁBADO (DÍA NO LABORABLE)\r\nIgualmente, desea "
        "registrar la Novedad?";
    for (int no = 1; no <= 3; ++no) {
        drv.clear();
        for (int i = 1; i < no; ++i) drv.answerYes();
        drv.answerNo();
        inDialog(kAna, 101, [&](Screen& s) {
            s.setDate(102, QDate(2026, 5, 9));
            s.press(110);
            EXPECT_TRUE(s.isOpen());
            s.press(109);
        });
        const QStringList asked = alerts();
        ASSERT_EQ(asked.size(), no) << trace();
        EXPECT_TRUE(asked[0].startsWith(libreQuestion));
        if (no >= 2) EXPECT_EQ(asked[1], twoOnDate);
        if (no >= 3) EXPECT_EQ(asked[2], saturday);
    }
    EXPECT_EQ(count("ausentes"), "17");
    // A date after today is refused after the questions; nothing is written.
    drv.clear();
    inDialog(kAna, 101, [&](Screen& s) {
        s.setDate(102, QDate(2026, 5, 14));
        s.press(108);
        EXPECT_TRUE(s.isOpen());
        s.setDate(102, QDate(2026, 12, 21));  // after the level's last day (and today)
        s.press(108);
        s.setDate(102, QDate(2024, 2, 28));  // before the student's entry
        s.press(108);
        s.press(109);
    });
    EXPECT_EQ(alerts(), QStringList(3, "La fecha ingresada es errónea..."));
    EXPECT_EQ(count("ausentes"), "17");
}

// A third absence on a date is refused; the first and second are asked about.
TEST_F(AbsenceEntry, AbsencesOnTheSameDate) {
    for (int n = 0; n < 3; ++n) {
        drv.clear();
        if (n > 0) drv.answerYes();
        inDialog(kAna, 101, [](Screen& s) {
            s.setDate(102, QDate(2026, 5, 12));
            s.press(108);
            EXPECT_FALSE(s.isOpen());
        });
        EXPECT_EQ(alerts().size(), n > 0 ? 1 : 0) << trace();
        if (n > 0) EXPECT_TRUE(alerts()[0].contains(n == 1 ? "UNA (1)" : "DOS (2)"));
    }
    drv.clear();
    inDialog(kAna, 101, [](Screen& s) {
        s.setDate(102, QDate(2026, 5, 12));
        s.press(108);
        EXPECT_TRUE(s.isOpen());
        s.press(109);
    });
    EXPECT_EQ(alerts(), QStringList{"El Alumno " + QStringLiteral("ZAPATA, ANA") +
                                    " ya registra TRES (3) inasistencias en la fecha ingresada"});
    EXPECT_EQ(count("ausentes", "fecha='2026-05-12'"), "3");
    // Modifying one of the three keeps its date without a question about itself.
    drv.clear();
    drv.answerYes();
    inDialog(
        kAna, 103,
        [](Screen& s) {
            s.choose(103, 2);
            s.press(108);
            EXPECT_FALSE(s.isOpen());
        },
        2);
    EXPECT_TRUE(alerts().value(0).contains("DOS (2)")) << trace();
    EXPECT_EQ(count("ausentes", "cantidad=2"), "1");
}

// A refused read of the timetable stops the per-subject save as a No would: the error box
// alone, no question, nothing written, the dialog still open.
TEST_F(AbsenceEntry, ARefusedTimetableReadStopsTheSave) {
    inBeto(101, [&](Screen& s) {
        s.choose(112, 2);
        s.check(4001, false);
        s.select(4003);
        drv.clear();
        db::server()->failStatement(1);
        s.press(108);
        db::server()->failStatements({});
        EXPECT_TRUE(s.isOpen());
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
        s.press(109);
    });
    EXPECT_EQ(count("ausentes"), "0");
}

// Per-subject attendance: the subjects the teacher teaches the student this year, the
// timetable question, the remark built from subject and hour, reopened as it was saved.
TEST_F(AbsenceEntry, PerSubjectReasonRoundTrip) {
    drv.answerNo();
    drv.answerYes();
    inBeto(101, [](Screen& s) {
        EXPECT_EQ(s.text(111), "Asignatura");
        EXPECT_FALSE(s.visible(107));
        EXPECT_TRUE(s.visible(112));
        EXPECT_EQ(s.text(112), "MATEMÁTICA");
        s.choose(112, 2);  // history: no hours on Wednesdays
        s.check(4001, false);
        EXPECT_EQ(s.text(104), " 1.00");
        EXPECT_FALSE(s.enabled(104));
        s.select(4003);
        s.press(108);  // answered No
        EXPECT_TRUE(s.isOpen());
        s.press(108);  // answered Yes
        EXPECT_FALSE(s.isOpen());
    });
    ASSERT_EQ(count("ausentes"), "1") << trace();
    const QString stored = db.scalar("SELECT motivo FROM ausentes");
    EXPECT_EQ(stored, "(305) " + QStringLiteral("HISTORIA").leftJustified(30) + " -2");
    EXPECT_TRUE(alerts().value(0).startsWith("El Día seleccionado, no tiene Carga Horaria"));

    // Reopened: the second hour; the subject combo hidden; saved again unchanged.
    drv.clear();
    drv.answerYes();
    inBeto(103, [](Screen& s) {
        EXPECT_FALSE(s.visible(112));
        EXPECT_TRUE(s.visible(107));
        EXPECT_FALSE(s.enabled(107));
        EXPECT_TRUE(s.enabled(4003));
        s.press(108);
    });
    EXPECT_EQ(db.scalar("SELECT motivo FROM ausentes"), stored);

    // A subject the teacher no longer has is kept, with the new hour.
    db.exec("UPDATE ausentes SET motivo=CONCAT('(777)', SUBSTRING(motivo,6))");
    drv.clear();
    drv.answerYes();
    inBeto(103, [](Screen& s) {
        s.check(4001, true);
        s.press(108);
    });
    EXPECT_EQ(db.scalar("SELECT motivo FROM ausentes"),
              "(777) " + QStringLiteral("HISTORIA").leftJustified(30) + " -T")
        << trace();

    // A teacher who teaches the student nothing: the dialog does not open.
    posts.clear();
    drv.clear();
    inBook("0091", kBeto, [](Screen& s) { s.press(101); });
    EXPECT_FALSE(drv.dialogs().contains("ABMINASISTENCIAS"));
    ASSERT_EQ(alerts().size(), 1);
}

// After a save the book shows the new row and the teacher is told of the readmission
// threshold reached.
TEST_F(AbsenceEntry, NoticeAfterASave) {
    anaAbsences(14);
    drv.once("ABMINASISTENCIAS", [](Screen& s) {
        s.setDate(102, QDate(2026, 5, 12));
        s.press(108);
    });
    inBook("0150", kAna, [](Screen& s) {
        s.press(101);
        EXPECT_EQ(s.browse(105).rows(), 15);
        EXPECT_EQ(s.browse(105).current(), 14);
        EXPECT_EQ(s.text(113), " 15.00");
    });
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].title, "Información");
    EXPECT_EQ(drv.messages()[0].text,
              "El Alumno " + QStringLiteral("ZAPATA, ANA") +
                  " registra 15.00 inasistencia/s,\r\ndebería verificar la reincorporación por "
                  "PRIMERA VEZ");
    EXPECT_EQ(db.scalar("SELECT CONCAT(codi_falta, cantidad, justifica, tipofalta, usuario_q) "
                        "FROM ausentes WHERE fecha='2026-05-12'"),
              "011.001120111222");
}

// An abandonment row keeps the dialog closed for add and modify.
TEST_F(AbsenceEntry, AbandonmentKeepsTheDialogClosed) {
    absences("('0150', '40000001', '2026-04-01', '03', 99, 1, 1, '')");
    inBook(
        "0150", kAna,
        [](Screen& s) {
            s.press(101);
            s.press(103);
        },
        u'P');
    EXPECT_FALSE(drv.dialogs().contains("ABMINASISTENCIAS"));
    EXPECT_EQ(alerts(), QStringList(2,
                                    "El Alumno ZAPATA, ANA registra ABANDONO DE CURSADO.\r\n\r\n"
                                    "Si desea añadir inasistencias o modificarlas,\r\nprimero "
                                    "deberá ELIMINAR esta novedad..."));
}

// The save-and-LIBRE button writes the absence and the LIBRE steps in one transaction: a
// refused statement anywhere leaves nothing behind and the dialog open; the whole save closes
// the book.
TEST_F(AbsenceEntry, LibrePathInOneTransaction) {
    anaAbsences(15);
    const auto state = [&] {
        return db.scalar(
            "SELECT CONCAT((SELECT COUNT(*) FROM ausentes), '/', "
            "(SELECT COUNT(*) FROM novealu), '/', "
            "(SELECT cursado FROM alumnos WHERE codigo='40000001'))");
    };
    const QString before = state();
    // The statements before the transaction: the question's reads (measured with a No) and
    // the pending exams' read.
    quint64 reads = 0;
    drv.answerNo();
    inDialog(kAna, 101, [&](Screen& s) {
        const quint64 from = statements();
        s.press(110);
        reads = statements() - from + 1;
        s.press(109);
    });
    int n = 1;
    for (;; ++n) {
        drv.clear();
        drv.answerYes();
        bool closed = false;
        inDialog(kAna, 101, [&](Screen& s) {
            s.setDate(102, QDate(2026, 5, 12));
            db::server()->failStatement(int(reads) + n);
            s.press(110);
            closed = !s.isOpen();
            if (!closed) s.press(109);
        });
        if (closed) break;
        EXPECT_EQ(state(), before) << "statement " << n;
        EXPECT_EQ(alerts().value(alerts().size() - 1), kFailed) << "statement " << n << trace();
        ASSERT_LT(n, 30);
    }
    EXPECT_GE(n, 6);
    EXPECT_EQ(state(), "16/1/001");
    EXPECT_EQ(db.scalar("SELECT CONCAT(fecha, tipo, libre) FROM novealu"), "2026-05-12F1");
    EXPECT_FALSE(drv.dialogs().count("INASISTENCIAS") > 1) << "the register closed";
}

// Two teachers at once: while another session holds the student and writes a third absence
// on the date, this save waits for it and is then refused at the limit, which is all it says.
TEST_F(AbsenceEntry, ConcurrentSaveRefusedAtTheLimit) {
    absences(
        "('0150', '40000001', '2026-05-12', '01', 1, 0, 1, ''),"
        "('0150', '40000001', '2026-05-12', '06', 0.5, 0, 6, '')");
    std::unique_ptr<sql::Connection> other = db::CONNECTTO(settings(), false);
    ASSERT_TRUE(other);
    const QString rowId = db.scalar("SELECT sql_rowid FROM alumnos WHERE codigo='40000001'");
    std::atomic<bool> locked{false};
    std::thread teacher([&] {
        other->BeginTransaction();
        other->Query("SELECT sql_rowid FROM alumnos WHERE sql_rowid=" + rowId + " FOR UPDATE");
        other->Execute(
            "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, "
            "justifica, tipofalta) VALUES ('0150', '40000001', '2026-05-12', '01', "
            "1, 0, 1)");
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other->CommitTransaction();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    drv.answerYes();  // the list still shows two
    inDialog(kAna, 101, [](Screen& s) {
        s.setDate(102, QDate(2026, 5, 12));
        s.press(108);
        EXPECT_TRUE(s.isOpen());
        s.press(109);
    });
    teacher.join();
    EXPECT_EQ(count("ausentes", "fecha='2026-05-12'"), "3");
    const QStringList shown = alerts();
    ASSERT_EQ(shown.size(), 2) << trace();
    EXPECT_TRUE(shown[1].contains("TRES (3)")) << "the limit alone";
}

// A date of an earlier school year is refused, although it is after the student's entry: the
// book lists and counts the year's rows only, so such a row could never be seen, changed,
// deleted or counted against the day's limit.
TEST_F(AbsenceEntry, AnAbsenceOfAnEarlierYearIsRefused) {
    bool stillOpen = false;
    inBook("0150", kAna, [&](Screen& s) {
        drv.once("ABMINASISTENCIAS", [&](Screen& d) {
            d.setDate(102, QDate(2025, 11, 12));  // a Wednesday of last year
            d.press(108);
            stillOpen = d.isOpen();
            if (stillOpen) d.press(109);
        });
        s.press(101);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(count("ausentes"), "0") << trace();
    ASSERT_FALSE(drv.messages().isEmpty());
    EXPECT_EQ(drv.messages().last().text, "La fecha ingresada es errónea...");
}

// Changing only the justified flag of an absence keeps what was stored: the quantity typed
// for a typed-quantity form (98), and a form the school no longer has (the form list shows
// none chosen).
TEST_F(AbsenceEntry, ModifyKeepsWhatWasStored) {
    struct Case {
        QString form, quantity, shownForm, shownQuantity, stored;
    };
    const Case cases[] = {{"04", "3", "A cargar", " 3.00", "04|3.00|1"},
                          {"09", "1.5", "", " 1.50", "09|1.50|1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.toStdString());
        db.exec("DELETE FROM ausentes");
        absences(QStringLiteral("('0150', '40000001', '2026-05-11', '%1', %2, 0, 1, '')")
                     .arg(c.form, c.quantity));
        drv.answerYes();
        inDialog(
            kAna, 103,
            [&](Screen& s) {
                EXPECT_EQ(s.text(103), c.shownForm);
                EXPECT_EQ(s.text(104), c.shownQuantity);
                s.select(105);  // justified
                s.press(108);
                if (s.isOpen()) s.press(109);
            },
            0);
        EXPECT_EQ(
            db.scalar("SELECT CONCAT(codi_falta, '|', cantidad, '|', justifica) FROM ausentes"),
            c.stored)
            << trace();
    }
}

// An absence another user changed or deleted since the book listed it: the modify and the
// delete from the list are refused with the one message and write nothing (the justified flag
// another user set stays); the book then lists what is stored, and the change made again from
// it is saved.
TEST_F(AbsenceEntry, AnotherUsersChangeSinceTheListIsRefused) {
    const struct {
        const char* what;
        const char* second;  // the other user's statement, between the list and the save
        int button;          // 103 modify, 102 delete
        QString stored;      // justifica|motivo of the rows after the refusal
        QStringList listed;  // the book's "T.Inasist" column after it
    } cases[] = {
        {"justified, then modified", "UPDATE ausentes SET justifica=1", 103, "1|", {"Justificada"}},
        {"deleted, then modified", "DELETE FROM ausentes", 103, "", {}},
        {"justified, then deleted", "UPDATE ausentes SET justifica=1", 102, "1|", {"Justificada"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM ausentes");
        absences("('0150', '40000001', '2026-05-11', '04', 3, 0, 1, '')");
        drv.clear();
        bool stillOpen = false;
        QStringList listed;
        // Only a modify opens the dialog: a handler left waiting would answer a later one.
        if (c.button == 103) {
            drv.once("ABMINASISTENCIAS", [&](Screen& s) {
                db.exec(c.second);
                s.type(107, "tarde");
                s.press(108);
                stillOpen = s.isOpen();
                if (stillOpen) s.press(109);
            });
        }
        inBook(
            "0150", kAna,
            [&](Screen& s) {
                s.browse(105).select(0);
                if (c.button == 102) {
                    db.exec(c.second);
                    drv.answerYes();
                }
                s.press(c.button);
                for (int r = 0; r < s.browse(105).rows(); ++r) listed << s.browse(105).cell(r, 5);
            },
            u'P');
        if (c.button == 103) EXPECT_TRUE(stillOpen) << trace();
        ASSERT_FALSE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(drv.messages().last().text, db::changedByAnotherUserText()) << trace();
        EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(CONCAT(justifica, '|', COALESCE(motivo, ''))) "
                            "FROM ausentes"),
                  c.stored);
        EXPECT_EQ(listed, c.listed);
    }

    // From the list read again, the same user's change is saved and keeps the flag.
    drv.clear();
    inDialog(
        kAna, 103,
        [&](Screen& s) {
            s.type(107, "tarde");
            s.press(108);
            if (s.isOpen()) s.press(109);
        },
        0);
    EXPECT_EQ(db.scalar("SELECT CONCAT(justifica, '|', motivo) FROM ausentes"), "1|tarde")
        << trace();
}

}  // namespace

namespace {

// A new absence from the book, with one fault at each statement of the road (the
// book's reads, the dialog's, the save's) in turn: each run leaves the absences as they
// were or with the new one, and says which.
TEST_F(AbsenceEntry, AFaultAtAnyStatementLeavesNothingOrEverything) {
    testsupport::FaultSweeper sweep(db, *db::server(), {"ausentes"}, [&] {
        bool saved = false;
        drv.clear();
        inDialog(kAna, 101, [&](Screen& s) {
            s.setDate(102, QDate(2026, 5, 12));
            s.press(108);
            saved = !s.isOpen();
            if (s.isOpen()) s.press(109);
        });
        return saved;
    });
    const testsupport::FaultSweep r = sweep.run();
    EXPECT_GT(r.statements, 3);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    r.print(QStringLiteral("absence"));
}

}  // namespace
