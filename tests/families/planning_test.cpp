// The planning and programme files against the private MariaDB server: blobs byte for byte
// (in and beyond one statement's piece), the upload, download and delete of the selector's
// hand-off driven offscreen, the 32 MiB boundary, refused statements and the owner condition.
#include "families/planning.h"
#include "families/planning_queries.h"

#include "db/files.h"
#include "db/transaction.h"
#include "families_fixture.h"
#include "fault_sweep.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <random>

namespace {

using familiestest::FamiliesDb;
using familiestest::kOther;
using familiestest::kTeacher;
using gui::MsgKind;
using gui::Screen;
using reg::Mode;
using namespace services;

const QString kCourse = QStringLiteral(" 1A M0001P  ");
const QString kSubject = QStringLiteral("L901");

TEST(PlanningTemplates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST(PlanningRules, FileNamesAndSizes) {
    EXPECT_FALSE(fileTooLarge(kMaxFileSize - 1));
    EXPECT_TRUE(fileTooLarge(kMaxFileSize));
    EXPECT_EQ(GETONLYNAME("C:\\Docs\\plan.doc"), "plan.doc");
    EXPECT_EQ(GETONLYNAME("/home/ana/plan anual.pdf"), "plan anual.pdf");
    EXPECT_EQ(GETONLYNAME("plan.doc"), "plan.doc");  // no folder: the whole text
    EXPECT_EQ(GETONLYNAME(""), "");
    EXPECT_EQ(GETONLYNAME("/home/ana/.."), "");
    EXPECT_EQ(storedFileName("/tmp/" + QString(100, 'p') + ".xlsx"), QString(75, 'p') + ".xlsx");
    EXPECT_FALSE(holdsFile(QString(80, ' ')));
    EXPECT_TRUE(holdsFile(" a"));
}

class Planning : public FamiliesDb {
  protected:
    PlanningPost post() const { return {"0150", kTeacher, 2026, kCourse, kSubject}; }

    // The selector's copy of one post, as modes 3 and 4 hand it over.
    void selectorPost(qint64 rowId, const QString& fileName) {
        reg::SelectionRow e;
        e.courseText = reg::courseText(kCourse);
        e.name = "MATEMÁTICA";
        e.planningId = rowId;
        e.fileName = fileName;
        e.level = 'P';
        e.school = "0150";
        e.courseKey = kCourse;
        e.subjectKey = kSubject;
        rows = {reg::SelectionRow{}, e};  // the post is the second entry, shown first
        reg::SelectionListRow r;
        r.name = e.name;
        r.column4 = fileName;
        r.index = 1;
        r.school = "0150";
        r.courseKey = kCourse;
        r.subjectKey = kSubject;
        list = {r};
    }
    // Uploads `path` as the planning of the selector's post through the screen: a stored file is
    // overwritten; the dialog is left when the save failed.
    void upload(const QString& path) {
        drv.clear();
        drv.pick(path);
        drv.on("MSGSOCACA", [](Screen& s) { s.press(4001); });  // overwrite
        drv.on("PLANIFICACIONES", [](Screen& s) {
            s.press(102);
            if (s.isOpen()) s.press(103);
        });
        PLANIFICACIONES(list, rows, Mode::Planning, 0);
    }
    QString md5(const QByteArray& b) const {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
    }

    reg::SelectionRows rows;
    reg::SelectionList list;
};

TEST_F(Planning, BlobsRoundTripByteForByte) {
    QByteArray every;
    for (int b = 0; b < 256; ++b) every.append(char(b));
    QByteArray large(db::filePieceSize(*db::serverPacketLimit(conn())) + 77, '\0');
    std::mt19937 random(7);
    for (char& c : large) c = char(random());
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"every byte value", every + every},
        {"leading and trailing blanks", QByteArray("  plan  \t ")},
        {"CR LF", QByteArray("linea 1\r\nlinea 2\r\n\r\n")},
        {"quotes and backslashes", QByteArray("'\\\"\\0\x1a'")},
        {"empty", QByteArray()},
        {"more than one piece", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = insertPlanningFile(conn(), post(), Mode::Planning, "p.bin", c.bytes);
        ASSERT_GT(id, 0);
        EXPECT_EQ(readPlanningFile(conn(), id, kTeacher, "0150", Mode::Planning), c.bytes);
        EXPECT_EQ(
            t.scalar(
                QString("SELECT MD5(archivo) FROM planificaciones WHERE sql_rowid = %1").arg(id)),
            md5(c.bytes));
        // The programme of the same row takes the bytes reversed; the planning stays.
        QByteArray reversed = c.bytes;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(
            writePlanningFile(conn(), id, kTeacher, "0150", Mode::Programmes, "r.bin", reversed),
            RowWrite::Written);
        EXPECT_EQ(readPlanningFile(conn(), id, kTeacher, "0150", Mode::Programmes), reversed);
        EXPECT_EQ(readPlanningFile(conn(), id, kTeacher, "0150", Mode::Planning), c.bytes);
    }
}

TEST_F(Planning, UploadsANewPostThenItsProgrammeIntoTheSameRow) {
    selectorPost(0, QString(80, ' '));
    const QByteArray bytes("%PDF-1.4\r\n  planificación \x00\xff\r\n", 31);
    const QString path = file("Planificación 1A.pdf", bytes);
    drv.pick(path);
    QString label;
    QStringList titles;
    drv.on("PLANIFICACIONES", [&](Screen& s) {
        titles << s.title();
        label = s.text(101);
        s.press(102);
    });
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_EQ(label, "Archivo " + path);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Info);
    EXPECT_EQ(drv.messages()[0].title, "Información");
    EXPECT_EQ(drv.messages()[0].text,
              "La Planificación anual " + path + " ha sido grabada exitósamente...");
    const auto stored = t.rows(
        "SELECT sql_rowid, colegio, codigo, usuario_q, c_lectivo, curso, materia, nom_archivo "
        "FROM planificaciones");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].mid(1), (QStringList{"0150", kTeacher, kTeacher, "2026", " 1A M0001P",
                                             kSubject, "Planificación 1A.pdf"}));
    EXPECT_EQ(QString::number(rows[1].planningId), stored[0][0]);
    EXPECT_EQ(rows[1].fileName, "Planificación 1A.pdf");
    EXPECT_EQ(list[0].column4, "Planificación 1A.pdf");

    // The selector in mode 4 shows the same row without a programme.
    rows[1].fileName = QString(80, ' ');
    drv.clear();
    const QString programme = file("programa.txt", "programa\r\n");
    drv.pick(programme);
    PLANIFICACIONES(list, rows, Mode::Programmes, 0);
    EXPECT_EQ(drv.dialogs(), QStringList{"PLANIFICACIONES"}) << trace();
    EXPECT_EQ(drv.messages().at(0).text,
              "El Programa anual " + programme + " ha sido grabado exitósamente...");
    EXPECT_EQ(t.rows("SELECT COUNT(*), MAX(nom_archivo), MAX(nom_programa), MAX(HEX(archivo)) "
                     "FROM planificaciones")[0],
              (QStringList{"1", "Planificación 1A.pdf", "programa.txt",
                           QString::fromLatin1(bytes.toHex().toUpper())}));
    EXPECT_EQ(titles, (QStringList{"Guardar Planificaciones Docentes...",
                                   "Guardar Programas Docentes..."}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Planning, RefusesAFileOf32MiBBeforeTheDialog) {
    selectorPost(0, QString(80, ' '));
    drv.pick(sizedFile("grande.pdf", kMaxFileSize));
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ("Alert|Atención|" + drv.messages()[0].text,
              QString{"Alert|Atención|Ha superado el tamaño máximo del Archivo que puede "
                      "ingresar (32 Mb)...\r\nDeberá reducir el mismo para la grabación en la "
                      "Base de Datos!"});
    EXPECT_TRUE(drv.dialogs().isEmpty());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM planificaciones"), "0");
}

// The test server runs with the server's default packet limit (16 MiB): a file up to it is
// stored whole, a larger one (below the program's own 32 MiB) is refused by name of the limit
// before anything is written, for a new post and over a stored file alike.
TEST_F(Planning, TheServersPacketLimitIsTheLargestFile) {
    const qint64 limit = *db::serverPacketLimit(conn());
    ASSERT_LT(db::largestFile(limit), kMaxFileSize) << "the server's limit is below 32 MiB";
    const QString over = sizedFile("mayor.pdf", db::largestFile(limit) + 1);
    const QString fits = sizedFile("justo.pdf", db::largestFile(limit));

    selectorPost(0, QString(80, ' '));
    upload(over);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].text,
              db::fileTooLargeForServerText(db::largestFile(limit) + 1, limit));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM planificaciones"), "0");
    EXPECT_EQ(rows[1].planningId, 0);

    upload(fits);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Info) << trace();
    EXPECT_EQ(t.rows("SELECT LENGTH(archivo), MD5(archivo) FROM planificaciones")[0],
              (QStringList{QString::number(db::largestFile(limit)), md5(readAll(fits))}));

    // Over the stored file: refused, the stored file and its name stay.
    upload(over);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(
        t.rows("SELECT nom_archivo, LENGTH(archivo), MD5(archivo) FROM planificaciones")[0],
        (QStringList{"justo.pdf", QString::number(db::largestFile(limit)), md5(readAll(fits))}));
    EXPECT_EQ(rows[1].fileName, "justo.pdf");
}

TEST_F(Planning, AStoredFileAsksFirstThenDownloadsAndDeletes) {
    const QByteArray bytes("programa\r\n\x00\x01 fin ", 16);
    const qint64 id = insertPlanningFile(conn(), post(), Mode::Planning, "plan.doc", bytes);
    ASSERT_GT(id, 0);
    selectorPost(id, "plan.doc");
    QString asked;
    drv.on("MSGSOCACA", [&](Screen& s) {
        asked = s.text(102);
        s.press(4002);
    });
    QDir(dir.path()).mkdir("destino");
    const QString folder = dir.filePath("destino");
    drv.pick(folder);
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_EQ(asked, "Corresponde a: plan.doc");
    EXPECT_EQ(readAll(folder + "/plan.doc"), bytes);
    EXPECT_EQ(drv.messages().at(0).text,
              "El archivo de la Planificación anual ha sido grabado en: \r\n" + folder);

    // Again into the same folder: replacing asks first; "No" keeps the file.
    file("destino/plan.doc", "mine");
    drv.clear();
    drv.pick(folder);
    drv.answerNo();
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_EQ(readAll(folder + "/plan.doc"), "mine");

    // Cancel leaves all as it was.
    drv.clear();
    drv.on("MSGSOCACA", [](Screen& s) { s.press(4004); });
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_TRUE(drv.messages().isEmpty()) << trace();

    // Delete: the row stays with a cleared planning.
    drv.clear();
    drv.on("MSGSOCACA", [](Screen& s) { s.press(4003); });
    drv.answerYes();
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_EQ(drv.messages().at(0).text,
              "Realmente desea eliminar la Planificación anual: plan.doc");
    EXPECT_EQ(drv.messages().at(1).text,
              "El archivo de la Planificación anual ha sido eliminado exitósamente");
    EXPECT_EQ(t.rows("SELECT COUNT(*), TRIM(COALESCE(nom_archivo, '')), LENGTH(archivo) "
                     "FROM planificaciones")[0],
              (QStringList{"1", "", "0"}));
    EXPECT_FALSE(holdsFile(rows[1].fileName));
    EXPECT_FALSE(holdsFile(list[0].column4));
    EXPECT_EQ(rows[1].planningId, id);

    // Next time the picker comes first (cancelled: nothing happens).
    drv.clear();
    drv.pick(QString());
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_TRUE(drv.dialogs().isEmpty()) << trace();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Planning, AHostileStoredNameIsNeverWrittenOutsideTheFolder) {
    const qint64 id = insertPlanningFile(conn(), post(), Mode::Planning, "x", "datos");
    t.exec(QString("UPDATE planificaciones SET nom_archivo = '../fuera.doc' WHERE sql_rowid = %1")
               .arg(id));
    selectorPost(id, "../fuera.doc");
    QDir(dir.path()).mkdir("destino");
    drv.on("MSGSOCACA", [](Screen& s) { s.press(4002); });
    drv.pick(dir.filePath("destino"));
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fuera.doc")));
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_TRUE(drv.messages()[0].text.startsWith(
        "Error al descargar el archivo de la Planificación anual "));
}

// The planning screen reads only the stored file, for a download: refused, it is reported once
// and nothing is written, nor a folder asked for, from bytes that were never read.
TEST_F(Planning, ARefusedReadOfTheDownloadShowsOneErrorAndWritesNoFile) {
    const qint64 id = insertPlanningFile(conn(), post(), Mode::Planning, "plan.doc", "datos");
    selectorPost(id, "plan.doc");
    QDir(dir.path()).mkdir("destino");
    drv.on("MSGSOCACA", [](Screen& s) { s.press(4002); });
    drv.clear();
    conn().failStatement(1);
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("destino/plan.doc")));
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Stop);
    EXPECT_EQ(drv.events().filter("pick").size(), 0) << trace();
    EXPECT_EQ(rows[1].fileName, "plan.doc");
}

TEST_F(Planning, ARefusedStatementKeepsNothing) {
    // An earlier insert leaves its id on the connection: a refused one must not take it.
    ASSERT_GT(insertPlanningFile(conn(), post(), Mode::Planning, "a", "a"), 0);
    t.exec("DELETE FROM planificaciones");
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        drv.clear();
        conn().failStatement(n);
        EXPECT_EQ(insertPlanningFile(conn(), post(), Mode::Planning, "b", QByteArray(5000, 'b')),
                  0);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM planificaciones"), "0");
        EXPECT_FALSE(drv.messages().isEmpty());  // the error routine spoke
    }

    // Through the screen: the selector's copy stays as it was, no success message.
    const qint64 id = insertPlanningFile(conn(), post(), Mode::Planning, "old.doc", "old");
    selectorPost(id, "old.doc");
    drv.clear();
    drv.pick(file("new.doc", "new"));
    drv.once("MSGSOCACA", [](Screen& s) { s.press(4001); });  // overwrite
    drv.on("PLANIFICACIONES", [&](Screen& s) {
        conn().failStatement(3);
        s.press(102);
        EXPECT_TRUE(s.isOpen());
        s.press(103);
    });
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    for (const gui::Message& m : drv.messages()) EXPECT_NE(m.kind, MsgKind::Info) << trace();
    EXPECT_EQ(t.rows("SELECT nom_archivo, archivo FROM planificaciones")[0],
              (QStringList{"old.doc", "old"}));
    EXPECT_EQ(rows[1].fileName, "old.doc");
    EXPECT_EQ(list[0].column4, "old.doc");
}

TEST_F(Planning, AnotherTeachersRowIsNeverTouched) {
    PlanningPost theirs = post();
    theirs.teacher = kOther;
    const qint64 id = insertPlanningFile(conn(), theirs, Mode::Planning, "suyo.doc", "suyo");
    ASSERT_GT(id, 0);
    EXPECT_EQ(writePlanningFile(conn(), id, kTeacher, "0150", Mode::Planning, "mio.doc", "mio"),
              RowWrite::Missing);
    EXPECT_EQ(clearPlanningFile(conn(), id, kTeacher, "0150", Mode::Planning), RowWrite::Missing);
    EXPECT_EQ(readPlanningFile(conn(), id, kTeacher, "0150", Mode::Planning), std::nullopt);

    // The teacher's own row of another school is not this school's post's row either.
    PlanningPost elsewhere = post();
    elsewhere.school = "0087";
    const qint64 other = insertPlanningFile(conn(), elsewhere, Mode::Planning, "otra.doc", "otra");
    ASSERT_GT(other, 0);
    EXPECT_EQ(writePlanningFile(conn(), other, kTeacher, "0150", Mode::Planning, "mio.doc", "mio"),
              RowWrite::Missing);
    EXPECT_EQ(clearPlanningFile(conn(), other, kTeacher, "0150", Mode::Planning),
              RowWrite::Missing);
    EXPECT_EQ(readPlanningFile(conn(), other, kTeacher, "0087", Mode::Planning),
              QByteArray("otra"));

    // A stale id in the selector: the screen reads the post again and finds no row of the
    // teacher, so nothing of theirs is offered; the selector's copy follows.
    selectorPost(id, "suyo.doc");
    drv.pick(QString());
    PLANIFICACIONES(list, rows, Mode::Planning, 0);
    EXPECT_TRUE(drv.dialogs().isEmpty()) << trace();
    EXPECT_EQ(rows[1].planningId, 0);
    EXPECT_FALSE(holdsFile(rows[1].fileName));
    EXPECT_FALSE(holdsFile(list[0].column4));
    EXPECT_EQ(t.rows("SELECT codigo, nom_archivo, archivo FROM planificaciones")[0],
              (QStringList{kOther, "suyo.doc", "suyo"}));
}

// Another session of the teacher saves the post between this screen's read and its save: a
// second upload to a post that had no file, an upload over a file replaced meanwhile, a delete
// of it. Each is refused with the one message and writes nothing: the post keeps one row and
// the other session's file.
TEST_F(Planning, AnotherSessionsSaveSinceTheScreenReadThePostIsRefused) {
    const QString theirs =
        QString(
            "INSERT INTO planificaciones (colegio, codigo, usuario_q, c_lectivo, "
            "curso, materia, nom_archivo, archivo) VALUES ('0150', '%1', '%1', "
            "2026, '%2', '%3', 'otro.pdf', 'otro')")
            .arg(kTeacher, kCourse, kSubject);
    const QString replaced =
        "UPDATE planificaciones SET nom_archivo = 'otro.pdf', archivo = 'otro'";
    const struct {
        const char* what;
        bool stored;     // the post has a file when the screen opens
        int choice;      // the stored file's question: 4001 overwrite, 4003 delete
        QString second;  // the other session's save
    } cases[] = {
        {"a second upload to a post without a file", false, 0, theirs},
        {"an upload over a file replaced meanwhile", true, 4001, replaced},
        {"a delete of a file replaced meanwhile", true, 4003, replaced},
    };
    const QString mine = file("mio.pdf", "mio");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.exec("DELETE FROM planificaciones");
        const qint64 id =
            c.stored ? insertPlanningFile(conn(), post(), Mode::Planning, "viejo.doc", "viejo") : 0;
        selectorPost(id, c.stored ? QStringLiteral("viejo.doc") : QString(80, ' '));
        drv.clear();
        // The other session saves once this screen has read the post: while the stored file's
        // question or the upload's dialog waits.
        if (c.stored) {
            drv.once("MSGSOCACA", [&](Screen& s) {
                t.exec(c.second);
                if (c.choice == 4003) drv.answerYes();
                s.press(c.choice);
            });
        }
        if (c.choice != 4003) {
            drv.pick(mine);
            drv.once("PLANIFICACIONES", [&](Screen& s) {
                if (!c.stored) t.exec(c.second);
                s.press(102);
                EXPECT_TRUE(s.isOpen());
                s.press(103);
            });
        }
        PLANIFICACIONES(list, rows, Mode::Planning, 0);
        ASSERT_FALSE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(drv.messages().last().text, db::changedByAnotherUserText()) << trace();
        for (const gui::Message& m : drv.messages()) EXPECT_NE(m.kind, MsgKind::Info) << trace();
        EXPECT_EQ(t.rows("SELECT nom_archivo, archivo FROM planificaciones"),
                  (QList<QStringList>{{"otro.pdf", "otro"}}));
    }
}

}  // namespace

namespace {

// A planning uploaded through the screen for a new post, then over a stored one, with one fault
// at each statement of the upload in turn: a statement refused, or its answer lost. Each run
// leaves the planning rows as they were or as the upload leaves them, and says which.
TEST_F(Planning, AFaultAtAnyStatementOfAnUploadLeavesNothingOrEverything) {
    const QString path = file("plan.pdf", QByteArray(5000, 'p') + "fin");
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over a stored file" : "a new post");
        const qint64 id =
            over ? insertPlanningFile(conn(), post(), Mode::Planning, "viejo.doc", "viejo") : 0;
        ASSERT_TRUE(!over || id > 0);
        testsupport::FaultSweeper sweep(t, conn(), {"planificaciones"}, [&] {
            selectorPost(id, over ? QStringLiteral("viejo.doc") : QString(80, ' '));
            upload(path);
            bool saved = false;
            for (const gui::Message& m : drv.messages()) saved = saved || m.kind == MsgKind::Info;
            return saved;
        });
        const testsupport::FaultSweep r = sweep.run();
        EXPECT_GE(r.statements, 4);
        EXPECT_EQ(r.points, 2 * r.statements);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(over ? QStringLiteral("planning upload (over a stored file)")
                     : QStringLiteral("planning upload (new post)"));
    }
}

}  // namespace
