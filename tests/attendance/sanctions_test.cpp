// Sanctions and observations from the book: the rules alone, then the dialogs driven
// offscreen against the private MariaDB server.
#include "attendance/sanctions.h"
#include "attendance/attendance_book_queries.h"
#include "attendance/sanctions_queries.h"

#include "db/session.h"
#include "db/transaction.h"
#include "entry_fixture.h"
#include "fault_sweep.h"
#include "lock_wait.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace attendance;
using namespace attendance_test;
using gui::Screen;

TEST(SanctionRules, LineBreaksBecomeBlanks) {
    EXPECT_EQ(breaksAsBlanks(u"uno\r\ndos\rtres\ncuatro"), "uno dos tres cuatro");
    EXPECT_EQ(breaksAsBlanks(u"\r\n\r\n"), "  ");
    EXPECT_EQ(breaksAsBlanks(u"\n\r"), "  ");
    EXPECT_EQ(breaksAsBlanks(u"sin saltos"), "sin saltos");
}

TEST(SanctionRules, AccumulationsTakeFullGroupsInOrder) {
    QList<SanctionListRow> notes;
    for (int id = 1; id <= 7; ++id) {
        SanctionListRow n;
        n.rowId = id;
        n.amount = id == 2 ? 1 : 0;  // not a note
        n.counted = id == 3;         // already counted
        notes << n;
    }
    EXPECT_EQ(accumulations(notes, 2), (QList<QList<qint64>>{{1, 4}, {5, 6}}));
    EXPECT_EQ(accumulations(notes, 5), (QList<QList<qint64>>{{1, 4, 5, 6, 7}}));
    EXPECT_EQ(accumulations(notes, 6), QList<QList<qint64>>());
    EXPECT_EQ(accumulations(notes, 0), QList<QList<qint64>>());
}

class Sanctions : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        app::OMAIN().mPROFE = QStringLiteral("GÓMEZ, LAURA").leftJustified(30);
        db.exec("UPDATE niveles SET t_sancion=10 WHERE colegio='0150'");
    }
    void sanctions(const QString& values) {
        db.exec(
            "INSERT INTO sancion (colegio, codigo, fecha, motivo, cantidad, parte, firme, "
            "proceso, observa) VALUES " +
            values);
    }
    void inSanctions(const std::function<void(Screen&)>& inside, QChar level = u'M') {
        inBook(RegisterKind::Sanctions, "0150", kAna, inside, level);
    }
    // Opens the sanction dialog (101 add, 103 modify on row `row`).
    void inSanction(int button, const std::function<void(Screen&)>& inside, int row = 0,
                    QChar level = u'M') {
        drv.once("ABMSANCIONES", inside);
        inSanctions(
            [&](Screen& s) {
                if (button == 103) s.browse(105).select(row);
                s.press(button);
            },
            level);
    }
    void inObservation(int button, const std::function<void(Screen&)>& inside, int row = 0) {
        inDialog(RegisterKind::Observations, "ABMOBSERVACIONES", kAna, button, inside, row, "0150");
    }
    // Types a sanction and saves it with `button`.
    static void typeSanction(Screen& s, const QDate& date, const QString& reason, int quantity,
                             int button = 105) {
        s.setDate(101, date);
        s.type(102, reason);
        s.type(103, QString::number(quantity).rightJustified(2, u'0'));
        s.type(104, "001");
        s.press(button);
    }
    QString count(const QString& table, const QString& where = QStringLiteral("1")) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    }
    QStringList texts() const {
        QStringList t;
        for (const gui::Message& m : drv.messages()) t << m.text;
        return t;
    }
};

// As the messages name her: trimmed, though the register holds her name padded to 30.
const QString kAnaName = QStringLiteral("ZAPATA, ANA");

// "Parte": "1", a click right of it inside the field, then "2" is part 12 (before, the 2 was
// dropped without a word and part 1 was stored).
TEST_F(Sanctions, ADigitTypedAfterAClickPastThePartGoesOn) {
    inSanction(101, [](Screen& s) {
        s.setDate(101, QDate(2026, 5, 12));
        s.type(102, "tarde");
        s.type(103, "01");
        s.type(104, "1");
        s.clickAt(104, 0.9);
        s.typeKeys("2");
        EXPECT_EQ(s.text(104).trimmed(), "12");
        s.press(105);
    });
    EXPECT_EQ(db.scalar("SELECT parte FROM sancion WHERE motivo='tarde'"), "12") << trace();
}

// t_sancion 10 with 4 and 3 in force: a new one of 4 is refused, one of 3 is saved and the
// maximum is announced; in modify mode the edited sanction is left out of the sum.
TEST_F(Sanctions, LimitInAddAndModifyMode) {
    sanctions(
        "('0150', '40000001', '2026-04-06', 'uno', 4, 1, 1, 1, ''),"
        "('0150', '40000001', '2026-04-07', 'dos', 3, 2, 1, 1, '')");
    inSanction(101, [](Screen& s) {
        typeSanction(s, QDate(2026, 5, 12), "tres", 4);
        EXPECT_TRUE(s.isOpen());
        s.type(103, "03");
        s.press(105);
        EXPECT_FALSE(s.isOpen());
    });
    ASSERT_EQ(drv.messages().size(), 2) << trace();
    EXPECT_EQ(drv.messages()[0].title, "Información");
    EXPECT_EQ(drv.messages()[0].text,
              "El Alumno " + kAnaName +
                  " no puede registrar más de las Sanciones permitidas por Reglamento,\r\n"
                  "debería revisar la Cantidad aplicada...");
    EXPECT_EQ(drv.messages()[1].text,
              "El Alumno " + kAnaName +
                  " registra el máximo de Sanciones permitidas,\r\ndebería colocar al mismo en "
                  "Condición de LIBRE");
    EXPECT_EQ(db.scalar("SELECT CONCAT(cantidad, parte, firme, proceso, usuario_q) FROM sancion "
                        "WHERE motivo='tres'"),
              "31"
              "1"
              "1"
              "20111222");

    // Modify the sanction of 3 (row 1): 6 with the other 4 and 3 is 13 > 10, refused...
    drv.clear();
    inSanction(
        103,
        [](Screen& s) {
            EXPECT_EQ(s.title(), "Modificación de Sanciones/Observaciones del Alumno");
            s.type(103, "07");
            s.press(105);
            EXPECT_TRUE(s.isOpen());
            s.type(103, "03");  // ...the same 3 is 10: saved
            s.press(105);
            EXPECT_FALSE(s.isOpen());
        },
        1);
    EXPECT_TRUE(texts().value(0).startsWith("El Alumno " + kAnaName + " no puede registrar"))
        << trace();
    EXPECT_EQ(count("sancion"), "3");
}

// Button 107: at the start at levels M and T only when the total in force has reached the
// limit; on every change of the quantity, when the quantity and the other sanctions in force
// reach it (the edited one left out).
TEST_F(Sanctions, LibreButtonEnabling) {
    sanctions(
        "('0150', '40000001', '2026-04-06', 'uno', 4, 1, 1, 1, ''),"
        "('0150', '40000001', '2026-04-07', 'dos', 3, 2, 1, 1, '')");
    inSanction(101, [](Screen& s) {
        EXPECT_FALSE(s.enabled(107));
        s.type(103, "03");
        EXPECT_TRUE(s.enabled(107));
        s.type(103, "02");
        EXPECT_FALSE(s.enabled(107));
        s.press(106);
    });
    inSanction(
        103,
        [](Screen& s) {
            EXPECT_FALSE(s.enabled(107));
            s.type(103, "06");  // 4 + 6
            EXPECT_TRUE(s.enabled(107));
            s.type(103, "05");
            EXPECT_FALSE(s.enabled(107));
            s.press(106);
        },
        1);
    sanctions("('0150', '40000001', '2026-04-08', 'tres', 3, 3, 1, 1, '')");
    inSanction(101, [](Screen& s) {
        EXPECT_TRUE(s.enabled(107));
        s.press(106);
    });
    inSanction(
        101,
        [](Screen& s) {
            EXPECT_FALSE(s.enabled(107)) << "level P";
            s.type(103, "00");
            EXPECT_TRUE(s.enabled(107));
            s.press(106);
        },
        0, u'P');
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Adding when a sanction is not in force: the list of such sanctions opens first; a pick
// opens it in modify mode and saves the picked row (in force from then on); closing the list
// asks, No ends, Yes adds a new one.
TEST_F(Sanctions, NotInForcePickList) {
    sanctions(
        "('0150', '40000001', '2026-04-06', 'uno', 2, 1, 1, 1, ''),"
        "('0150', '40000001', '2026-05-04', 'celular', 1, 14, 0, 0, 'de preceptoría')");
    const QString pending = db.scalar("SELECT sql_rowid FROM sancion WHERE motivo='celular'");
    drv.once("SANCIONESNOFIRMES", [](Screen& s) {
        auto list = s.browse(102);
        ASSERT_EQ(list.rows(), 1);
        EXPECT_EQ(list.header(1), "Motivo");
        EXPECT_EQ(QStringList({list.cell(0, 0), list.cell(0, 1), list.cell(0, 2), list.cell(0, 3),
                               list.cell(0, 4)}),
                  QStringList({"04-05-2026", "celular", "01", "014", "de preceptoría"}));
        list.doubleClick(0);
    });
    inSanction(101, [](Screen& s) {
        EXPECT_EQ(s.title(), "Modificación de Sanciones/Observaciones del Alumno");
        EXPECT_EQ(s.text(102), "celular");
        s.type(103, "02");
        s.press(105);
        EXPECT_FALSE(s.isOpen());
    });
    EXPECT_EQ(count("sancion"), "2");
    EXPECT_EQ(db.scalar("SELECT CONCAT(motivo, '/', cantidad, parte, firme, fecha) FROM sancion "
                        "WHERE sql_rowid=" +
                        pending),
              "celular/2141"
              "2026-05-04")
        << trace();

    // Closing the list without a pick: No ends, Yes adds.
    sanctions("('0150', '40000001', '2026-05-05', 'otra', 0, 0, 0, 0, '')");
    drv.clear();
    drv.on("SANCIONESNOFIRMES", [](Screen& s) { s.press(101); });
    drv.answerNo();
    inSanctions([](Screen& s) { s.press(101); });
    EXPECT_FALSE(drv.dialogs().contains("ABMSANCIONES"));
    drv.answerYes();
    inSanction(101, [](Screen& s) {
        EXPECT_EQ(s.title(), "Alta de Sanciones/Observaciones del Alumno");
        typeSanction(s, QDate(2026, 5, 11), "nueva", 1);
    });
    EXPECT_EQ(texts().value(0),
              "No seleccionó ninguna de las Sanciones/Observaciones que NO ESTÁN EN FIRME\r\n"
              "Procede a registrar una nueva Sanción/Observación?");
    EXPECT_EQ(count("sancion"), "4");
}

// obssan 3, acuobssan 1: after any sanction save the first three uncounted notes are counted
// and one accumulated sanction of 1, dated like the third, is added; the fourth stays.
TEST_F(Sanctions, NotesAccumulateIntoASanction) {
    db.exec("UPDATE niveles SET obssan=3, acuobssan=1 WHERE colegio='0150'");
    sanctions(
        "('0150', '40000001', '2026-03-10', 'nota 1', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2026-03-12', 'nota 2', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2026-03-20', 'nota 3', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2026-04-01', 'nota 4', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2025-11-01', 'año pasado', 0, 0, 1, 0, '')");
    inSanction(101, [](Screen& s) {
        typeSanction(s, QDate(2026, 5, 12), "otra\ncosa", 2);
        EXPECT_FALSE(s.isOpen());
    });
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(motivo ORDER BY fecha) FROM sancion WHERE proceso=0"),
              "año pasado,nota 4");
    EXPECT_EQ(db.scalar("SELECT CONCAT(fecha, cantidad, parte, firme, proceso) FROM sancion "
                        "WHERE motivo='ACUMULACIÓN DE OBSERVACIONES'"),
              "2026-03-20"
              "1011");
    EXPECT_EQ(db.scalar("SELECT motivo FROM sancion WHERE cantidad=2"), "otra cosa");
    // The book follows: the accumulated sanction is listed and counted.
    inSanctions([](Screen& s) {
        EXPECT_EQ(s.browse(105).rows(), 6);
        EXPECT_EQ(s.text(111), " 3.00");
    });
}

// Two teachers at once: the first save holds the student and accumulates; the second waits,
// then finds the notes counted: one accumulated sanction in all. A note counted behind the
// accumulation's back makes it fail whole.
TEST_F(Sanctions, ConcurrentSavesAccumulateOnce) {
    db.exec("UPDATE niveles SET obssan=2, acuobssan=1 WHERE colegio='0150'");
    sanctions(
        "('0150', '40000001', '2026-03-10', 'nota 1', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2026-03-12', 'nota 2', 0, 0, 1, 0, '')");
    const QList<qint64> notes = {db.scalar("SELECT MIN(sql_rowid) FROM sancion").toLongLong(),
                                 db.scalar("SELECT MAX(sql_rowid) FROM sancion").toLongLong()};
    std::unique_ptr<sql::Connection> other = db::CONNECTTO(settings(), false);
    ASSERT_TRUE(other);
    StudentRow ana;
    ana.code = kAna;
    ana.rowId = db.scalar("SELECT sql_rowid FROM alumnos WHERE codigo='40000001'").toLongLong();
    const Context ctx{"0150", 2026, "20999999", QDate(2026, 5, 13)};
    LevelRecord level;
    level.notesPerSanction = 2;
    level.accumulatedAmount = 1;
    std::atomic<bool> locked{false};
    std::thread teacher([&] {
        other->BeginTransaction();
        lockStudent(*other, ana);
        writeAccumulation(*other, ctx, ana, level, notes, QDate(2026, 3, 12));
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other->CommitTransaction();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    inSanction(101, [](Screen& s) {
        typeSanction(s, QDate(2026, 5, 12), "mía", 1);
        EXPECT_FALSE(s.isOpen());
    });
    teacher.join();
    EXPECT_EQ(count("sancion", "motivo='ACUMULACIÓN DE OBSERVACIONES'"), "1") << trace();
    EXPECT_EQ(count("sancion", "motivo='mía'"), "1");

    // The accumulation's update checks the rows it changed.
    db.exec("UPDATE sancion SET proceso=0 WHERE sql_rowid=" + QString::number(notes[0]));
    sql::Connection& conn = *db::server();
    EXPECT_FALSE(db::saveInTransaction(
        conn, [&] { return writeAccumulation(conn, ctx, ana, level, notes, QDate(2026, 3, 12)); },
        db::OnFailure::Quiet));
    EXPECT_EQ(count("sancion", "motivo='ACUMULACIÓN DE OBSERVACIONES'"), "1");
    EXPECT_EQ(count("sancion", "proceso=0"), "1");
}

// Two teachers at once, each within the limit of 10 by the list the book read (3 in
// force): the other teacher's save of 4 holds the student; this save of 4 waits for it, then
// counts the other's sanction from the table and is refused with the limit message alone.
TEST_F(Sanctions, TheLimitCountsASanctionAnotherTeacherSavedMeanwhile) {
    sanctions("('0150', '40000001', '2026-04-06', 'uno', 3, 1, 1, 1, '')");
    std::unique_ptr<sql::Connection> other = db::CONNECTTO(settings(), false);
    ASSERT_TRUE(other);
    const qint64 mine = testsupport::connectionId(*db::server());
    StudentRow ana;
    ana.code = kAna;
    ana.rowId = db.scalar("SELECT sql_rowid FROM alumnos WHERE codigo='40000001'").toLongLong();
    const Context ctx{"0150", 2026, "20999999", QDate(2026, 5, 13)};
    bool stillOpen = false;
    inSanction(101, [&](Screen& s) {
        ASSERT_TRUE(other->BeginTransaction());
        ASSERT_TRUE(lockStudent(*other, ana));
        SanctionValues theirs{0, QDate(2026, 5, 11), "de otro docente", 4, 2, false};
        ASSERT_TRUE(writeSanction(*other, ctx, ana, theirs));
        std::thread teacher([&] {
            testsupport::waitUntilWaitingForLock(*other, mine);
            other->CommitTransaction();
        });
        typeSanction(s, QDate(2026, 5, 12), "mía", 4);
        teacher.join();
        stillOpen = s.isOpen();
        if (stillOpen) s.press(106);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(db.scalar("SELECT SUM(cantidad) FROM sancion WHERE firme=1"), "7") << trace();
    EXPECT_EQ(count("sancion", "motivo='mía'"), "0");
    EXPECT_EQ(texts(), QStringList({"El Alumno " + kAnaName +
                                    " no puede registrar más de las Sanciones permitidas "
                                    "por Reglamento,\r\ndebería revisar la Cantidad "
                                    "aplicada..."}))
        << "the limit alone";
}

// Save-and-LIBRE: pending exams refuse it with nothing written; otherwise the sanction and the
// LIBRE steps are saved together and the book closes.
TEST_F(Sanctions, SaveAndSetLibre) {
    sanctions("('0150', '40000001', '2026-04-06', 'uno', 8, 1, 1, 1, '')");
    db.exec(
        "INSERT INTO examenes (colegio, codigo, nroacta, denacta, rindio) VALUES "
        "('0150', '40000001', 0, 1, 0)");
    drv.answerYes();
    inSanction(101, [](Screen& s) {
        typeSanction(s, QDate(2026, 5, 12), "grave", 2, 107);
        EXPECT_TRUE(s.isOpen());
        s.press(106);
    });
    EXPECT_EQ(texts().value(1),
              "El Alumno registra inscripción para Examen al menos en una "
              "Materia\r\nDebe anular el Permiso antes de registrar la "
              "NOVEDAD!!");
    EXPECT_EQ(count("sancion"), "1");
    EXPECT_EQ(count("novealu"), "0");

    db.exec("UPDATE examenes SET rindio=1");
    drv.clear();
    drv.answerYes();
    bool bookOpen = true;
    inSanctions([&](Screen& s) {
        drv.once("ABMSANCIONES", [](Screen& d) {
            typeSanction(d, QDate(2026, 5, 12), "grave", 2, 107);
            EXPECT_FALSE(d.isOpen());
        });
        s.press(101);
        bookOpen = s.isOpen();
    });
    EXPECT_FALSE(bookOpen);
    EXPECT_EQ(count("sancion"), "2");
    EXPECT_EQ(db.scalar("SELECT CONCAT(fecha, tipo, libre) FROM novealu"), "2026-05-12S1");
    EXPECT_EQ(db.scalar("SELECT cursado FROM alumnos WHERE codigo='40000001'"), "003");
}

// The checks of a sanction save: same date, weekend, range, an empty reason.
TEST_F(Sanctions, ChecksOfASave) {
    sanctions("('0150', '40000001', '2026-05-11', 'uno', 1, 1, 1, 1, '')");
    drv.answerNo();
    drv.answerNo();
    inSanction(101, [](Screen& s) {
        typeSanction(s, QDate(2026, 5, 11), "otra", 1);  // same date: No
        s.setDate(101, QDate(2026, 5, 10));
        s.press(105);  // Sunday: No
        s.setDate(101, QDate(2026, 5, 14));
        s.press(105);  // tomorrow
        s.setDate(101, QDate(2026, 5, 12));
        s.type(102, "\b\b\b\b");
        s.press(105);
        EXPECT_TRUE(s.isOpen());
        s.press(106);
    });
    EXPECT_EQ(texts(),
              QStringList({"El Alumno ZAPATA, ANA ya registra Sanciones/Observaciones en la fecha "
                           "ingresada\r\nIgualmente, desea registrar la Novedad?",
                           "La Fecha ingresada corresponde al día DOMINGO (DÍA NO LABORABLE)\r\n"
                           "Igualmente, desea registrar la Novedad?",
                           "La fecha ingresada es errónea...",
                           "El Motivo de la Sanción/Observación, no debe estar en blanco..."}));
    EXPECT_EQ(count("sancion"), "1");
}

// The sanction's reason refuses, where it is typed or pasted, what the database cannot hold,
// naming the field as the dialog shows it; the sanction is then saved with the text kept.
TEST_F(Sanctions, TheReasonRefusesCharactersTheDatabaseCannotHold) {
    inSanction(101, [](Screen& s) {
        s.setDate(101, QDate(2026, 5, 12));
        s.type(102, "Usó el celular ");
        s.typeKeys("😀");
        s.paste(102, "en clase Ω");
        s.typeKeys("en clase");
        s.type(103, "01");
        s.type(104, "001");
        s.press(105);
    });
    EXPECT_EQ(texts(), QStringList({"El campo \"Motivo\" no admite el carácter \"😀\" (U+1F600): "
                                    "no se puede guardar en la base de datos.",
                                    "El campo \"Motivo\" no admite el carácter \"Ω\" (U+03A9): "
                                    "no se puede guardar en la base de datos."}));
    EXPECT_EQ(db.scalar("SELECT TRIM(motivo) FROM sancion"), "Usó el celular en clase");
}

// After the registration window: sanctions can be neither added nor deleted; observations can
// be added but not deleted. Within it both are deleted and the book follows.
TEST_F(Sanctions, WindowAndDeletion) {
    sanctions(
        "('0150', '40000001', '2026-04-06', 'uno', 2, 1, 1, 1, ''),"
        "('0150', '40000001', '2026-04-07', 'dos', 3, 2, 1, 1, '')");
    db.exec(
        "INSERT INTO observaciones (colegio, codigo, fecha, suceso, docente) VALUES "
        "('0150', '40000001', '2026-04-06', 'pelea', 'OTRO, DOCENTE')");
    db.exec("UPDATE niveles SET cierre_fin_3='2026-04-01' WHERE colegio='0150'");
    inSanctions([](Screen& s) {
        s.press(101);
        s.press(102);
    });
    drv.once("ABMOBSERVACIONES", [](Screen& s) {
        s.type(102, "charla");
        s.press(106);
    });
    inBook(RegisterKind::Observations, "0150", kAna, [](Screen& s) {
        s.press(101);
        EXPECT_EQ(s.browse(105).rows(), 2);
        s.press(102);
    });
    EXPECT_EQ(texts(),
              QStringList({"La fecha de Registración de Sanciones ha expirado para su "
                           "Establecimiento, Asignatura y Curso seleccionado - Verifique...",
                           "La fecha de Registración de Sanciones/Observaciones ha expirado para "
                           "su Establecimiento, Asignatura y Curso seleccionado - Verifique...",
                           "La fecha de Registración de Sanciones/Observaciones ha expirado para "
                           "su Establecimiento, Asignatura y Curso seleccionado - Verifique..."}))
        << trace();
    EXPECT_EQ(count("observaciones"), "2");

    db.exec("UPDATE niveles SET cierre_fin_3=NULL WHERE colegio='0150'");
    drv.clear();
    drv.answerYes();
    drv.answerYes();
    inSanctions([](Screen& s) {
        s.browse(105).select(1);
        s.press(102);
        EXPECT_EQ(s.browse(105).rows(), 1);
        EXPECT_EQ(s.text(111), " 2.00");
    });
    inBook(RegisterKind::Observations, "0150", kAna, [](Screen& s) {
        s.press(102);
        EXPECT_EQ(s.browse(105).rows(), 1);
    });
    EXPECT_EQ(texts(), QStringList({"Desea borrar la Sanción/Observación selecionada?",
                                    "Desea borrar la Observación selecionada?"}));
    EXPECT_EQ(db.scalar("SELECT motivo FROM sancion"), "uno");
    EXPECT_EQ(db.scalar("SELECT suceso FROM observaciones"), "charla");
}

// A sanction or observation another user changed since the book listed it: its modify and its
// delete from the list are refused with the one message and write nothing.
TEST_F(Sanctions, AnotherUsersChangeSinceTheListIsRefused) {
    const struct {
        const char* what;
        RegisterKind kind;
        int button;  // 103 modify, 102 delete
        const char* dialog;
        int text, save, exit;  // the dialog's text typed, its save and exit buttons
        const char* second;    // the other user's statement, between the list and the save
        const char* stored;    // the value the other user left, which stays
        const char* theirs;
    } cases[] = {
        {"sanction modified", RegisterKind::Sanctions, 103, "ABMSANCIONES", 102, 105, 106,
         "UPDATE sancion SET motivo='de otro'", "SELECT motivo FROM sancion", "de otro"},
        {"sanction deleted", RegisterKind::Sanctions, 102, "", 0, 0, 0,
         "UPDATE sancion SET cantidad=3", "SELECT cantidad FROM sancion", "3"},
        {"observation modified", RegisterKind::Observations, 103, "ABMOBSERVACIONES", 102, 106, 107,
         "UPDATE observaciones SET suceso='de otro'", "SELECT suceso FROM observaciones",
         "de otro"},
        {"observation deleted", RegisterKind::Observations, 102, "", 0, 0, 0,
         "UPDATE observaciones SET registro='acta'", "SELECT registro FROM observaciones", "acta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM sancion");
        db.exec("DELETE FROM observaciones");
        sanctions("('0150', '40000001', '2026-04-06', 'uno', 2, 1, 1, 1, '')");
        db.exec(
            "INSERT INTO observaciones (colegio, codigo, fecha, suceso, docente) VALUES "
            "('0150', '40000001', '2026-04-06', 'pelea', 'OTRO, DOCENTE')");
        drv.clear();
        bool stillOpen = false;
        if (c.button == 103) {
            drv.once(c.dialog, [&](Screen& s) {
                db.exec(c.second);
                s.type(c.text, "mío");
                s.press(c.save);
                stillOpen = s.isOpen();
                if (stillOpen) s.press(c.exit);
            });
        }
        inBook(c.kind, "0150", kAna, [&](Screen& s) {
            s.browse(105).select(0);
            if (c.button == 102) {
                db.exec(c.second);
                drv.answerYes();
            }
            s.press(c.button);
            EXPECT_EQ(s.browse(105).rows(), 1);
        });
        if (c.button == 103) EXPECT_TRUE(stillOpen) << trace();
        ASSERT_FALSE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(drv.messages().last().text, db::changedByAnotherUserText()) << trace();
        EXPECT_EQ(db.scalar(c.stored), c.theirs);
    }
}

// The observation's texts stop at what their columns hold (500 characters): typing past it
// beeps, a paste past it is refused with one message naming the field by its label, and what
// the memo shows is what is stored.
TEST_F(Sanctions, ObservationTextsStopAtTheirColumns) {
    const QString decisions(500, u'd');
    QString shown;
    inObservation(101, [&](Screen& s) {
        s.type(102, "pelea");
        s.type(103, decisions + "xyz");
        s.paste(103, "otra intervención");
        shown = s.text(103);
        s.press(106);
        EXPECT_FALSE(s.isOpen()) << trace();
    });
    EXPECT_EQ(shown, decisions);
    EXPECT_EQ(drv.beeps(), 3);
    EXPECT_EQ(texts(), QStringList({"El campo \"Intervenciones/Decisiones\" admite 500 "
                                    "caracteres como máximo: el texto pegado no cabe."}));
    EXPECT_EQ(db.scalar("SELECT intervencion FROM observaciones WHERE suceso = 'pelea'"),
              decisions);
}

// The observation's author is the logged-in teacher and cannot be typed over; a changed
// observation keeps its author; texts are stored on one line; the checks of the save.
TEST_F(Sanctions, ObservationAuthorTextsAndChecks) {
    db.exec(
        "INSERT INTO observaciones (colegio, codigo, fecha, suceso, docente) VALUES "
        "('0150', '40000001', '2026-05-11', 'pelea', 'OTRO, DOCENTE')");
    drv.answerNo();
    drv.answerYes();
    inObservation(101, [](Screen& s) {
        EXPECT_EQ(s.title(), "Alta de Observaciones del Alumno");
        EXPECT_EQ(s.text(105).trimmed(), "GÓMEZ, LAURA");
        s.type(105, "X");
        EXPECT_EQ(s.text(105).trimmed(), "GÓMEZ, LAURA");
        s.press(106);  // empty event
        EXPECT_TRUE(s.isOpen());
        s.type(102, "discusión\nen el aula");
        s.type(103, "charla");
        s.type(104, "acta\n12");
        s.setDate(101, QDate(2026, 5, 11));
        s.press(106);  // same date: No
        EXPECT_TRUE(s.isOpen());
        s.press(106);  // Yes
        EXPECT_FALSE(s.isOpen());
    });
    EXPECT_EQ(texts().value(0), "El Suceso de la Observación, no debe estar en blanco...");
    EXPECT_EQ(texts().value(1), "El Alumno " + kAnaName +
                                    " ya registra Observaciones en la fecha ingresada\r\n"
                                    "Igualmente, desea registrar la Novedad?");
    EXPECT_EQ(db.scalar("SELECT CONCAT_WS('|', suceso, intervencion, registro, docente, "
                        "usuario_q) FROM observaciones WHERE suceso<>'pelea'"),
              "discusión en el aula|charla|acta 12|GÓMEZ, LAURA|20111222");

    drv.clear();
    drv.answerYes();  // the other observation of that date
    inObservation(
        103,
        [](Screen& s) {
            EXPECT_EQ(s.title(), "Modificación de Observaciones del Alumno");
            EXPECT_EQ(s.text(105).trimmed(), "OTRO, DOCENTE");
            s.type(103, "citación");
            s.press(106);
            EXPECT_FALSE(s.isOpen());
        },
        0);
    EXPECT_EQ(db.scalar("SELECT CONCAT_WS('|', intervencion, docente, usuario_q) FROM "
                        "observaciones WHERE suceso='pelea'"),
              "citación|OTRO, DOCENTE|20111222")
        << trace();
}

}  // namespace

// The demo data: Joaquín's sanction not in force is offered first; a new sanction turns his
// three notes into the accumulated one.
class SanctionDemo : public testsupport::ScreenFixture {};

TEST_F(SanctionDemo, NotInForceAndAccumulation) {
    db.loadDemo();
    connect();
    app::OMAIN().mDOCU = kTeacher;
    entryDialogs() = standardEntryDialogs();
    drv.once("SANCIONESNOFIRMES", [](Screen& s) {
        EXPECT_EQ(s.browse(102).rows(), 1);
        s.press(101);
    });
    drv.answerYes();
    drv.once("ABMSANCIONES", [](Screen& s) {
        s.setDate(101, QDate(2026, 5, 12));
        s.type(102, "Agresión verbal");
        s.type(103, "02");
        s.press(105);
        EXPECT_FALSE(s.isOpen());
    });
    drv.once("SANCIONES", [](Screen& s) {
        s.press(101);
        EXPECT_EQ(s.text(111), " 5.00");  // 2 + 2 + the accumulated 1
        s.press(106);
    });
    openBook({RegisterKind::Sanctions, "0150", "51200002", u'P', {}});
    EXPECT_EQ(db.scalar("SELECT fecha FROM sancion WHERE motivo='ACUMULACIÓN DE OBSERVACIONES'"),
              "2026-06-01")
        << trace();
}

namespace {

// A new sanction through its dialog, two uncounted notes accumulating into a sanction of their
// own, with one fault at each statement of the road (the book's reads, the dialog's, the
// save's) in turn: each run leaves the sanctions as they were or with the new one and the
// accumulation, and says which.
TEST_F(Sanctions, AFaultAtAnyStatementLeavesNothingOrEverything) {
    db.exec("UPDATE niveles SET obssan=2, acuobssan=1 WHERE colegio='0150'");
    sanctions(
        "('0150', '40000001', '2026-04-06', 'uno', 3, 1, 1, 1, ''),"
        "('0150', '40000001', '2026-03-10', 'nota 1', 0, 0, 1, 0, ''),"
        "('0150', '40000001', '2026-03-12', 'nota 2', 0, 0, 1, 0, '')");
    // Handlers of their own for the whole sweep: a run whose book never opens leaves no
    // handler behind for the next.
    bool saved = false;
    drv.on("SANCIONES", [](Screen& s) {
        s.press(101);
        if (s.isOpen()) s.press(106);
    });
    drv.on("ABMSANCIONES", [&](Screen& s) {
        typeSanction(s, QDate(2026, 5, 12), "nueva", 2);
        saved = !s.isOpen();
        if (s.isOpen()) s.press(106);
    });
    testsupport::FaultSweeper sweep(db, *db::server(), {"sancion", "observaciones"}, [&] {
        saved = false;
        drv.clear();
        openBook({RegisterKind::Sanctions, "0150", kAna, u'M', posts});
        return saved;
    });
    const testsupport::FaultSweep r = sweep.run();
    EXPECT_GT(r.statements, 5);
    EXPECT_EQ(r.points, 2 * r.statements);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    EXPECT_EQ(count("sancion", "motivo='ACUMULACIÓN DE OBSERVACIONES'"), "0");
    r.print(QStringLiteral("sanction"));
}

}  // namespace
