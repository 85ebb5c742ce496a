// The support files kept in step with `archivos`, the service row `permiso` obeyed at start
// and the self-update from a second database standing in for the update server.

#include "app/app.h"
#include "app/app_fixture.h"
#include "app/messages.h"
#include "app/service_gate.h"
#include "app/support_files.h"
#include "platform/os/files.h"
#include "platform/os/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <sodium.h>

#include <functional>

namespace {

// A file of `size` bytes (all 'x') dated `modified`.
void makeFile(const QString& path, qint64 size, const QDateTime& modified) {
    // Truncating first drops whatever an earlier case left at the path, and resize() then sets the
    // length without writing content. The date goes on last, after close(), so that no later write
    // can stamp the file with the current time. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.resize(size));
    f.close();
    ASSERT_TRUE(os::setFileModified(path, modified));
}

// A file that cannot be opened gives a null array, which compares equal to an empty one.
// Comparisons with a non-empty expected content therefore fail when the file is absent, and
// refusedRows() reads an absent list as no rows.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that tell one fetch from another.
QByteArray pattern(qint64 size, char seed) {
    // The bytes run through 91 values and start again: with seed 'A' (65) they go from 65 to 155,
    // and index 91 is 'A' once more. Two different seeds differ at every index, and values above
    // 127 make the content binary rather than plain text.
    QByteArray b(size, '\0');
    for (qint64 i = 0; i < size; ++i) b[i] = char(seed + i % 91);
    return b;
}

// Null and empty are kept apart: QByteArray() becomes NULL, an empty but non-null array becomes
// X''. The hexadecimal form lets any byte value go through the text of the statement.
QString hex(const QByteArray& b) {
    return b.isNull() ? QStringLiteral("NULL")
                      : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + u'\'';
}

// A null string becomes NULL and an empty one ''. The text goes between the quotes as it stands,
// so callers must pass text that has no quote in it.
QString sqlText(const QString& s) {
    return s.isNull() ? QStringLiteral("NULL") : u'\'' + s + u'\'';
}

// Needs no database: it checks the list of files and the fetch decision against files made in a
// temporary folder.
TEST(SupportFiles, SizeAndDateWindowsIncludeTheirBounds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime someDay(QDate(2024, 5, 13), QTime(9, 30));

    // The three data files and their windows, as the start-up keeps them.
    struct Window {
        // The name on disk and the name in the row are separate because they can differ in case,
        // as in Cumple.gif and Cumple.GIF; a lookup or a path must use the right one.
        const char* local;
        const char* row;
        qint64 min, max;
    };
    const Window windows[] = {{"ZORVEX.JPG", "ZORVEX.JPG", 49000, 50000},
                              {"Cumple.gif", "Cumple.GIF", 34000, 35000},
                              {"Zorvex_2023.jpg", "Zorvex_2023.JPG", 50000, 100000}};
    const auto& files = app::supportFiles();
    // The loop below uses the same index for both lists, so a different length has to stop the
    // test before an index runs past the table.
    ASSERT_EQ(files.size(), std::size(windows));
    for (size_t i = 0; i < files.size(); ++i) {
        const Window& w = windows[i];
        const app::SupportFile& f = files[i];
        SCOPED_TRACE(w.local);
        EXPECT_EQ(f.localName, QString::fromLatin1(w.local));
        EXPECT_EQ(f.rowName, QString::fromLatin1(w.row));
        const QString path = app::supportFilePath(dir.path(), f.localName);
        // This has to come before the size cases, since makeFile() creates the file at this same
        // path.
        EXPECT_TRUE(app::needsFetch(path, f)) << "missing";
        // Both bounds belong to the window. For 49000 to 50000, the sizes 48999, 50001 and 0 ask
        // for a fetch, while 49000, 49001, 49500, 49999 and 50000 do not. The date is the same in
        // each case, so only the size can change the answer.
        const struct {
            qint64 size;
            bool fetch;
        } sizes[] = {
            {w.min - 1, true},  {w.min, false}, {w.min + 1, false}, {(w.min + w.max) / 2, false},
            {w.max - 1, false}, {w.max, false}, {w.max + 1, true},  {0, true}};
        for (const auto& c : sizes) {
            makeFile(path, c.size, someDay);
            EXPECT_EQ(app::needsFetch(path, f), c.fetch) << "size " << c.size;
        }
    }

    // A file kept by its date: from 01-12-2014 on it stays, whatever its size.
    const app::SupportFile dated{QStringLiteral("ACTU"), QStringLiteral("ACTU"), 0, 0,
                                 QDate(2014, 12, 1)};
    const QString path = dir.filePath(QStringLiteral("ACTU"));
    EXPECT_TRUE(app::needsFetch(path, dated)) << "missing";
    // The limit is the start of the day: 23:59:59 on 30 November 2014 is fetched again, 00:00 on 1
    // December is kept. The sizes 0 and 5000000 are both kept, which shows that the 0 to 0 window
    // of this entry plays no part once a date is given.
    const struct {
        QDateTime modified;
        qint64 size;
        bool fetch;
    } dates[] = {{QDateTime(QDate(2014, 11, 30), QTime(23, 59, 59)), 1000, true},
                 {QDateTime(QDate(2014, 12, 1), QTime(0, 0)), 1000, false},
                 {QDateTime(QDate(2014, 12, 1), QTime(0, 0)), 0, false},
                 {QDateTime(QDate(2014, 12, 2), QTime(12, 0)), 5000000, false}};
    for (const auto& c : dates) {
        makeFile(path, c.size, c.modified);
        EXPECT_EQ(app::needsFetch(path, dated), c.fetch) << c.modified.toString().toStdString();
    }
}

// Common ground for the tests that need the database: SetUp() connects and makes an empty folder,
// addFile() and setPermiso() prepare the rows, and the tests then call the application and read
// what it showed from `drv`. SelfUpdate builds on it.
class Gate : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::connectMessagesToKit();
        // No clock is given, so the date read by the program is the server's own; SelfUpdate
        // relies on this when it compares FECHASIS with CURDATE().
        connect();
        folder = home.filePath(QStringLiteral("files"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // The declared size is passed apart from the bytes so that a row can contradict itself, such
    // as 30000 bytes under a `tamano` of 49500. `fecha` and `hora` are what a successful fetch
    // puts on the written file as its modification time. Rows are only added, so a second call
    // with the same name does not replace the first.
    void addFile(const QString& name, const QByteArray& bytes, int tamano, const QString& fecha,
                 const QString& hora) {
        db.exec(QStringLiteral("INSERT INTO archivos (nombre, archivo, tamano, fecha, hora) VALUES "
                               "(%1, %2, %3, %4, %5)")
                    .arg(sqlText(name), hex(bytes), QString::number(tamano), sqlText(fecha),
                         sqlText(hora)));
    }

    // The defaults describe a row that lets the program start: the version equals the running one
    // used in these tests, the service is enabled, and the notice and its exit flag are NULL. A
    // test changes only the fields it is about.
    struct Permiso {
        QString version = QStringLiteral("24.05.13.1");
        QString enabled = QStringLiteral("S");
        QString notice;
        QString exitFlag;
    };
    // The old row goes first, so there is one row however often a test calls this. The blocking
    // dates and times are fixed here, and the maintenance notice test expects exactly these values
    // on the screen. The four values are filled in by one arg() call, so a percent sign inside a
    // value is not taken for a marker.
    void setPermiso(const Permiso& p) {
        db.exec(QStringLiteral("DELETE FROM permiso"));
        db.exec(
            QStringLiteral(
                "INSERT INTO permiso (version_pradelix, habilitado_pradelix, bloq_dia_d_pradelix, "
                "bloq_hora_d_pradelix, bloq_dia_h_pradelix, bloq_hora_h_pradelix, "
                "mensaje_pradelix, "
                "bloqueado_pradelix) VALUES (%1, %2, '20-05-2024', '08:00', '21-05-2024', '12:00', "
                "%3, %4)")
                .arg(sqlText(p.version), sqlText(p.enabled), sqlText(p.notice),
                     sqlText(p.exitFlag)));
    }

    // Only events equal to the whole string count, so the text must match to the letter. The count
    // covers the time since the last drv.clear().
    int waits(const QString& message) const {
        return int(drv.events().count(QStringLiteral("wait||") + message));
    }

    // Holds nothing but support files, which lets a test list it to see whether a fetch left
    // anything behind.
    QString folder;
};

// These must equal the program's own texts, accents and dots included. If the wording changes
// there, the counts from waits() drop to 0.
const QString kDownloading = QStringLiteral("Aguarde... Descargando archivo del Sistema!");
const QString kUpdating = QStringLiteral("Aguarde...actualizando la versión del Sistema!");

TEST_F(Gate, KeepsSupportFilesInStepAndStopsAtAMissingRow) {
    // The three lengths fall inside their windows: 49500 in the middle, 34000 on the lower bound
    // and 100000 on the upper one. Otherwise a written file would be fetched again at each start,
    // and the counts of 1 and 0 below could not hold.
    const QByteArray background = pattern(49500, 'A');
    const QByteArray birthday = pattern(34000, 'b');
    const QByteArray yearEnd = pattern(100000, 'c');
    addFile(QStringLiteral("ZORVEX.JPG"), background, 49500, QStringLiteral("2023-03-04"),
            QStringLiteral("10:20:30"));
    addFile(QStringLiteral("Cumple.GIF"), birthday, 34000, QStringLiteral("2022-11-05"),
            QStringLiteral("07:08:09"));

    // The year-end card has no row: the first two are written, then the message and the end.
    EXPECT_FALSE(app::keepSupportFilesInStep(folder));
    // An ASSERT, because the following lines read the first message and there has to be one.
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages().at(0).kind, gui::MsgKind::Alert);
    EXPECT_EQ(drv.messages().at(0).title, QStringLiteral("Atención"));
    EXPECT_EQ(drv.messages().at(0).text,
              QStringLiteral(
                  "No pudo descargarse el Archivo 'Zorvex_2023.JPG', el Sistema se detendrá..."));
    // Two successful fetches and the failed one: the waiting text appears for the third file too,
    // although its row does not exist.
    EXPECT_EQ(waits(kDownloading), 3);
    EXPECT_FALSE(
        QFileInfo::exists(app::supportFilePath(folder, QStringLiteral("Zorvex_2023.jpg"))));

    const QString backgroundPath = app::supportFilePath(folder, QStringLiteral("ZORVEX.JPG"));
    EXPECT_EQ(readAll(backgroundPath), background);
    // The time comes from the row's `fecha` and `hora`, not from the moment of writing.
    EXPECT_EQ(QFileInfo(backgroundPath).lastModified(),
              QDateTime(QDate(2023, 3, 4), QTime(10, 20, 30)));
    const QString birthdayPath = app::supportFilePath(folder, QStringLiteral("Cumple.gif"));
    EXPECT_EQ(readAll(birthdayPath), birthday);
    EXPECT_EQ(QFileInfo(birthdayPath).lastModified(),
              QDateTime(QDate(2022, 11, 5), QTime(7, 8, 9)));

    // With the row in place the next start fetches only what is missing, and the one after
    // fetches nothing.
    addFile(QStringLiteral("Zorvex_2023.JPG"), yearEnd, 100000, QStringLiteral("2023-12-20"),
            QStringLiteral("18:00:00"));
    // Forgets the events of the first start, so the next count belongs to the second start alone.
    drv.clear();
    EXPECT_TRUE(app::keepSupportFilesInStep(folder));
    // The first two files already lie within their windows, so only the year-end card is fetched.
    EXPECT_EQ(waits(kDownloading), 1);
    EXPECT_EQ(readAll(app::supportFilePath(folder, QStringLiteral("Zorvex_2023.jpg"))), yearEnd);
    drv.clear();
    EXPECT_TRUE(app::keepSupportFilesInStep(folder));
    EXPECT_EQ(waits(kDownloading), 0);
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

TEST_F(Gate, FailedFetchLeavesThePreviousFileIntact) {
    const QString path = app::supportFilePath(folder, QStringLiteral("ZORVEX.JPG"));
    // A length of 49800 lies within the window, so a start would not ask for this file; the test
    // calls the fetch functions directly to force the attempt.
    const QByteArray previous = pattern(49800, 'p');
    const QDateTime previousDate(QDate(2021, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(os::writeFileWhole(path, previous, previousDate));

    // The row's bytes fall short of its size, as after an interrupted upload; a name with a
    // quote is only a lookup key.
    addFile(QStringLiteral("ZORVEX.JPG"), pattern(30000, 'n'), 49500, QStringLiteral("2024-01-01"),
            QStringLiteral("00:00:00"));
    // Two ways to fail: the first name finds a row whose 30000 bytes do not reach the declared
    // 49500, the second finds no row. The second also shows that the quote does not break the
    // query, since the outcome is the ordinary message and not an error.
    const struct {
        QString name;
    } cases[] = {{QStringLiteral("ZORVEX.JPG")}, {QStringLiteral("O'Brien.jpg")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        drv.clear();
        // Both calls must fail, yet only one message may come from the two together.
        EXPECT_FALSE(app::ACTUALIZA_ARCHIVO_F(path, c.name));
        EXPECT_FALSE(app::ACTUALIZA_ARCHIVO(path, c.name));
        ASSERT_EQ(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages().at(0).text, QStringLiteral("No pudo descargarse el Archivo '") +
                                                 c.name +
                                                 QStringLiteral("', el Sistema se detendrá..."));
        EXPECT_EQ(readAll(path), previous);
        EXPECT_EQ(QFileInfo(path).lastModified(), previousDate);
        // Hidden files are listed as well, so a temporary file left by the failed write would show
        // up here, even with a leading dot.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("ZORVEX.JPG")});
    }
}

// A refused read of the file rows shows its error alone: no "could not be fetched" after it,
// and nothing is written.
TEST_F(Gate, ARefusedReadOfAFileShowsOnlyItsError) {
    // The row is complete and its size agrees, so the refused statement is the only reason the
    // fetch can fail.
    addFile(QStringLiteral("ZORVEX.JPG"), pattern(49500, 'A'), 49500, QStringLiteral("2023-03-04"),
            QStringLiteral("10:20:30"));
    const QString path = app::supportFilePath(folder, QStringLiteral("ZORVEX.JPG"));
    const struct {
        const char* what;
        std::function<bool()> fetch;
    } cases[] = {
        {"start-up", [&] { return app::keepSupportFilesInStep(folder); }},
        {"one file", [&] { return app::ACTUALIZA_ARCHIVO(path, QStringLiteral("ZORVEX.JPG")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.clear();
        // The number counts statements from this call on: 1 refuses the next one. It is cleared
        // again right after the fetch so that the refusal does not reach the next case.
        db::server()->failStatement(1);
        EXPECT_FALSE(c.fetch());
        db::server()->failStatements({});
        // The other two files have no rows, so a start-up that went on after the refused read
        // would add their message. A single one proves that it stopped at the first file. Its kind
        // is Stop, where a row that does not exist gives an Alert.
        ASSERT_EQ(drv.messages().size(), 1) << drv.events().join(u'|').toStdString();
        EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(ServiceGate, VersionsComparedAsText) {
    const struct {
        const char* listed;
        const char* running;
        bool newer;
    } cases[] = {
        {"24.06.01.1", "24.05.13.1", true},
        {"24.05.13.1", "24.05.13.1", false},
        {"24.05.13.1  ", "24.05.13.1", false},
        {"24.05.13.1", "24.05.13.1 ", false},
        {"24.04.30.1", "24.05.13.1", false},
        {"24.05.13.2", "24.05.13.1", true},
        {"", "24.05.13.1", false},
        {"25.01.01.1", "24.12.31.1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::newerVersion(QString::fromLatin1(c.listed), QString::fromLatin1(c.running)),
                  c.newer)
            << "'" << c.listed << "' vs '" << c.running << "'";
    }
    // The two-digit year belongs to the 2000s: 24 gives 2024 and 23 gives 2023.
    EXPECT_EQ(app::versionDate(QStringLiteral("24.06.01")), QDate(2024, 6, 1));
    EXPECT_EQ(app::versionDate(QStringLiteral("23.12.31")), QDate(2023, 12, 31));
}

TEST_F(Gate, NewerVersionStartsTheUpdateAndStartUpGoesOnWhenItDoesNotHappen) {
    // No update server in the settings: the update cannot happen, silently.
    app::MVERSION = QStringLiteral("24.05.13.1");
    const struct {
        const char* listed;
        bool update;
    } cases[] = {{"24.06.01.1", true},
                 {"24.05.13.1", false},
                 {"24.05.13.1  ", false},
                 {"24.04.30.1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        Permiso p;
        p.version = QString::fromLatin1(c.listed);
        setPermiso(p);
        drv.clear();
        // The result is Continue in all four cases, so it cannot tell them apart; the waiting text
        // and the WAITERO dialog are what show whether an update was attempted.
        EXPECT_EQ(app::serviceGate(home.filePath(QStringLiteral("bin/pradelix"))),
                  app::GateResult::Continue);
        EXPECT_EQ(waits(kUpdating), c.update ? 1 : 0);
        EXPECT_TRUE(drv.messages().isEmpty());
        EXPECT_EQ(drv.dialogs(), c.update ? QStringList{QStringLiteral("WAITERO")} : QStringList{});
        EXPECT_FALSE(app::OMAIN().slot1()) << "the query is ended";
    }
}

TEST_F(Gate, DisabledServiceShowsTheMaintenanceNoticeAndEnds) {
    app::MVERSION = QStringLiteral("24.05.13.1");
    // The flag is accepted in either case of the letter.
    for (const char* flag : {"N", "n"}) {
        SCOPED_TRACE(flag);
        Permiso p;
        p.enabled = QString::fromLatin1(flag);
        // The row also carries a notice with an exit flag of "N". The notice must stay hidden
        // behind the maintenance dialog, and with that flag the End result can only come from the
        // disabled service.
        p.notice = QStringLiteral("No se muestra");
        p.exitFlag = QStringLiteral("N");
        setPermiso(p);
        drv.clear();
        QString from, to;
        QColor colour;
        // The handler is set before the call because serviceGate() does not return until the
        // dialog has been closed. Text and colour are copied out while the screen is open, and
        // pressing 4003 then closes it.
        drv.once(QStringLiteral("BLOQUEADO"), [&](gui::Screen& s) {
            from = s.text(4001);
            to = s.text(4002);
            colour = s.textColor(4002);
            s.press(4003);
        });
        EXPECT_EQ(app::serviceGate(home.filePath(QStringLiteral("bin/pradelix"))),
                  app::GateResult::End);
        EXPECT_EQ(drv.dialogs(), QStringList{QStringLiteral("BLOQUEADO")});
        EXPECT_EQ(from, QStringLiteral("Día: 20-05-2024 - Hora: 08:00"));
        EXPECT_EQ(to, QStringLiteral("Día: 21-05-2024 - Hora: 12:00 (aproximadamente)"));
        EXPECT_EQ(colour, QColor(255, 0, 0));
        EXPECT_TRUE(drv.messages().isEmpty());
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
    }
}

// A refused read of the permission row ends the start after the error box: the program is
// not let in on a row it never read.
TEST_F(Gate, ARefusedReadOfThePermissionEndsTheStart) {
    app::MVERSION = QStringLiteral("24.05.13.1");
    // With the default row the gate would answer Continue, so End can only be due to the refused
    // read.
    setPermiso(Permiso{});
    drv.clear();
    db::server()->failStatement(1);
    EXPECT_EQ(app::serviceGate(home.filePath(QStringLiteral("bin/pradelix"))),
              app::GateResult::End);
    db::server()->failStatements({});
    ASSERT_EQ(drv.messages().size(), 1) << drv.events().join(u'|').toStdString();
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    EXPECT_TRUE(drv.dialogs().isEmpty());
}

TEST_F(Gate, GeneralNoticeIsShownAndEndsOnlyWithItsExitFlag) {
    app::MVERSION = QStringLiteral("24.05.13.1");
    // Letter case does not matter in the exit flag, and a NULL flag counts as no. Spaces around
    // the notice are cut off; if nothing remains, or the notice is NULL, no dialog opens and the
    // flag has no effect even when it is "S".
    const struct {
        QString notice;
        QString exitFlag;
        bool shown;
        app::GateResult result;
    } cases[] = {
        {QStringLiteral("  Mañana no habrá servicio  "), QStringLiteral("S"), true,
         app::GateResult::End},
        {QStringLiteral("Mañana no habrá servicio"), QStringLiteral("s"), true,
         app::GateResult::End},
        {QStringLiteral("Mañana no habrá servicio"), QStringLiteral("N"), true,
         app::GateResult::Continue},
        {QStringLiteral("Mañana no habrá servicio"), QString(), true, app::GateResult::Continue},
        {QStringLiteral("   "), QStringLiteral("S"), false, app::GateResult::Continue},
        {QString(), QStringLiteral("S"), false, app::GateResult::Continue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("notice '" + c.notice + "' flag '" + c.exitFlag + "'").toStdString());
        Permiso p;
        p.notice = c.notice;
        p.exitFlag = c.exitFlag;
        setPermiso(p);
        drv.clear();
        QString title, text;
        // Set before the gate runs, since the dialog has to be answered from within that call.
        // Where no notice is due, the handler is simply not used.
        drv.once(QStringLiteral("MENSAJE"), [&](gui::Screen& s) {
            title = s.text(104);
            text = s.text(101);
            s.press(102);
        });
        EXPECT_EQ(app::serviceGate(home.filePath(QStringLiteral("bin/pradelix"))), c.result);
        if (c.shown) {
            EXPECT_EQ(drv.dialogs(), QStringList{QStringLiteral("MENSAJE")});
            EXPECT_EQ(title, QStringLiteral("Aviso General de Zorvex"));
            EXPECT_EQ(text, QStringLiteral("Mañana no habrá servicio"));
        } else {
            EXPECT_TRUE(drv.dialogs().isEmpty());
        }
        EXPECT_TRUE(drv.messages().isEmpty());
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
    }
}

// The update server: a second database with the update table; a key pair of the test's own.
class SelfUpdate : public Gate {
  protected:
    void SetUp() override {
        Gate::SetUp();
        // sodium_init() gives 0 the first time, 1 when the library is already set up and -1 on
        // failure, so later tests in the same process also pass. It has to come before the key
        // pair is made.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        updates.execFile(testsupport::TestDatabase::schemaDir() +
                         QStringLiteral("/update_server/01_updates.sql"));
        // A script heading followed by 20000 patterned bytes, so the written file is compared over
        // both text and binary content.
        build = QByteArray("#!/bin/sh\n# pradelix test build 24.06.01\n") + pattern(20000, 'u');
        app::MVERSION = QStringLiteral("24.05.13.1");
        Permiso p;
        p.version = QStringLiteral("24.06.01.1");
        setPermiso(p);
    }

    QByteArray sign(const QByteArray& bytes) const {
        // A detached signature has the fixed length crypto_sign_BYTES, so the buffer is sized
        // beforehand and the length output can be nullptr.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.constData()),
                             bytes.size(), secretKey);
        return sig;
    }
    // The signature of an update row: over the manifest of the bytes and the version text.
    QByteArray signManifest(const QByteArray& bytes, const QString& version) const {
        // The signature covers the program name, the version, the size and the hash together, so a
        // row that changes one of them no longer matches. The size is that of the actual bytes,
        // not the row's `tamano`, which a test can set differently.
        return sign(os::updateManifest(QStringLiteral("pradelix"), version, bytes.size(),
                                       os::sha256(bytes)));
    }
    QStringList refusedRows() const {
        return QString::fromLatin1(readAll(home.filePath(QStringLiteral("update-refused"))))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString publicKeyText() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), crypto_sign_PUBLICKEYBYTES)
                .toBase64());
    }

    void setUpdateRow(const QByteArray& bytes, int tamano, const QString& version,
                      const QByteArray& signature) {
        // The row is replaced under the same id each time, so a changed row can be recognised only
        // by its content. A null signature is stored as NULL.
        updates.exec(QStringLiteral("DELETE FROM actualizaciones_zorvex"));
        updates.exec(
            QStringLiteral(
                "INSERT INTO actualizaciones_zorvex (id, archivo, tamano, version, firma) VALUES "
                "(3, %1, %2, %3, %4)")
                .arg(hex(bytes), QString::number(tamano), sqlText(version), hex(signature)));
    }

    // The settings with an [update] group; each call writes a file of its own, so that no
    // earlier reading of the settings is reused.
    void useUpdateSettings(int port, const QString& key) {
        const auto& s = updates.server();
        // The host fills %1 and the port %2; the last arg() call fills %3 to %6 in one pass, so a
        // percent sign in the password is not expanded.
        writeSettings(QStringLiteral(
                          "[update]\nhost=%1\nport=%2\nuser=%3\npassword=\"%4\"\nname=%5\ntls=off\n"
                          "connect_timeout=5\npublic_key=%6\n")
                          .arg(s.host)
                          .arg(port)
                          .arg(s.user, s.password, updates.name(), key));
        // The counter is raised before use, giving pradelix-1.ini first. QFile::copy() does not
        // overwrite, so reusing a number would fail the ASSERT below.
        const QString path = home.filePath(QStringLiteral("pradelix-%1.ini").arg(++settingsCount));
        ASSERT_TRUE(QFile::copy(home.filePath(QStringLiteral("pradelix.ini")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PRADELIX_CONFIG", path.toUtf8());
    }

    // A program folder with a fake updater that writes its arguments, one a line, to "args".
    QString programFolder(QTemporaryDir& dir, bool withUpdater) {
        if (withUpdater) {
            const QString updater = dir.filePath(QStringLiteral("pradelix-updater"));
            QFile f(updater);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // The script writes to args.tmp and then renames it. The rename happens in one step
            // within the folder, so waitForArgs() cannot find a half-written "args".
            f.write(
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
            // Closing writes out the buffered script, and Linux refuses to run a file that is
            // still open for writing.
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The folder belongs to the caller's QTemporaryDir and disappears with it, so that object
        // must live until the checks are done.
        return dir.path();
    }

    // The updater is a separate process that may finish after serviceGate() has returned, so its
    // file is awaited for up to 10 seconds. If it does not appear the list is empty, and empty
    // arguments are dropped from it.
    static QStringList waitForArgs(const QString& path) {
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(path) && t.elapsed() < 10000) QThread::msleep(20);
        return QString::fromUtf8(readAll(path)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Starts without tables; SetUp() loads the update schema into it. Being apart from `db`, it
    // has its own host, user and name for the settings.
    testsupport::TestDatabase updates{testsupport::TestDatabase::Schema::Empty};
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    QByteArray build;
    int settingsCount = 0;
};

TEST_F(SelfUpdate, SignedBuildIsWrittenWholeAndHandedToTheUpdater) {
    setUpdateRow(build, int(build.size()), QStringLiteral("24.06.01"),
                 signManifest(build, QStringLiteral("24.06.01")));
    useUpdateSettings(updates.server().port, publicKeyText());
    QTemporaryDir dir;
    const QString folder = programFolder(dir, true);
    const QString program = dir.filePath(QStringLiteral("pradelix"));

    // The gate answers End because the updater is told to wait for this process: the program has
    // to leave before it can be replaced.
    EXPECT_EQ(app::serviceGate(program), app::GateResult::End);
    EXPECT_EQ(waits(kUpdating), 1);
    const QString newFile = dir.filePath(QStringLiteral("__pradelix"));
    EXPECT_EQ(readAll(newFile), build);
    const QStringList args = waitForArgs(dir.filePath(QStringLiteral("args")));
    // The process to wait for, the hash of the build, the folder and the program name, then a date
    // and a time. The date comes from the version, 24.06.01 giving 01-06-2024, while the time is
    // that of the new file.
    EXPECT_EQ(args,
              (QStringList{
                  QStringLiteral("--wait-pid"), QString::number(QCoreApplication::applicationPid()),
                  QStringLiteral("--sha256"), QString::fromLatin1(os::sha256(build).toHex()),
                  folder, QStringLiteral("pradelix"), QStringLiteral("01-06-2024"),
                  QFileInfo(newFile).lastModified().time().toString(QStringLiteral("hh:mm:ss"))}));
    // After a successful handover the program date is the version's date, not the server's.
    EXPECT_EQ(app::FECHASIS, QDate(2024, 6, 1));
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

TEST_F(SelfUpdate, UpdateNotAppliedGoesOnSilently) {
    // Listening briefly finds a port that was free; once closed, nothing answers there and the
    // connection fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();

    const QByteArray otherBuild = build + "!";
    const int port = updates.server().port;
    const QString v = QStringLiteral("24.06.01");
    // Each case spoils one thing. The older build and the one dated 99.01.01 carry valid
    // signatures and fail on their dates alone, while 24.07.01 is put over a signature made for
    // 24.06.01. Without an updater all the checks pass and the file is written, so it stays there
    // unused. That case has the same row as "no key in the settings", so the earlier failure must
    // not have barred it.
    const struct {
        const char* what;
        QByteArray signature;
        int tamano;
        QString version;
        bool key;
        int port;
        bool updater;
        bool written;  // the new file waits beside the program
    } cases[] = {
        {"signature of other bytes", signManifest(otherBuild, v), int(build.size()), v, true, port,
         true, false},
        {"signature of the bytes alone", sign(build), int(build.size()), v, true, port, true,
         false},
        {"no signature", QByteArray(), int(build.size()), v, true, port, true, false},
        {"no key in the settings", signManifest(build, v), int(build.size()), v, false, port, true,
         false},
        {"size differs", signManifest(build, v), int(build.size()) + 1, v, true, port, true, false},
        {"no version date", signManifest(build, QString()), int(build.size()), QString(), true,
         port, true, false},
        {"forged version", signManifest(build, v), int(build.size()), QStringLiteral("24.07.01"),
         true, port, true, false},
        {"replayed older build", signManifest(build, QStringLiteral("24.05.01")), int(build.size()),
         QStringLiteral("24.05.01"), true, port, true, false},
        {"dated after the server's date", signManifest(build, QStringLiteral("99.01.01")),
         int(build.size()), QStringLiteral("99.01.01"), true, port, true, false},
        {"server down", signManifest(build, v), int(build.size()), v, true, closedPort, true,
         false},
        {"updater missing", signManifest(build, v), int(build.size()), v, true, port, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUpdateRow(build, c.tamano, c.version, c.signature);
        useUpdateSettings(c.port, c.key ? publicKeyText() : QString());
        // A new folder for each case, so a file found there cannot come from an earlier one.
        QTemporaryDir dir;
        programFolder(dir, c.updater);
        // A known date in the past; unless the gate replaces it, the comparison with CURDATE()
        // below fails.
        app::FECHASIS = QDate(2024, 5, 20);
        drv.clear();

        EXPECT_EQ(app::serviceGate(dir.filePath(QStringLiteral("pradelix"))),
                  app::GateResult::Continue);
        EXPECT_EQ(waits(kUpdating), 1);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("__pradelix"))), c.written);
        if (c.updater) {
            // An updater started by mistake would need a moment to write its file, so its absence
            // is checked after a short pause.
            QThread::msleep(100);
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("args"))));
        }
        // The server's date read with the service row, not the version's date.
        EXPECT_EQ(app::FECHASIS,
                  QDate::fromString(db.scalar(QStringLiteral("SELECT CURDATE()")), Qt::ISODate));
        EXPECT_TRUE(drv.messages().isEmpty());
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
    }
}

// A refused read of the server's date judged nothing: the row is not marked as refused, and
// the next start installs it.
TEST_F(SelfUpdate, ARefusedReadOfTheDateIsTriedAgainAtTheNextStart) {
    // The row is valid in every respect, so nothing but the refused read can hold the first
    // attempt back.
    setUpdateRow(build, int(build.size()), QStringLiteral("24.06.01"),
                 signManifest(build, QStringLiteral("24.06.01")));
    useUpdateSettings(updates.server().port, publicKeyText());
    QTemporaryDir dir;
    programFolder(dir, true);
    const QString program = dir.filePath(QStringLiteral("pradelix"));
    db::server()->failStatement(2);  // the service row, the date
    EXPECT_EQ(app::serviceGate(program), app::GateResult::Continue);
    db::server()->failStatements({});
    ASSERT_EQ(drv.messages().size(), 1) << drv.events().join(u'|').toStdString();
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    EXPECT_TRUE(refusedRows().isEmpty());
    // A second call takes the part of the next start. The row and settings are unchanged, so its
    // success shows that the first attempt left nothing that blocks it.
    EXPECT_EQ(app::serviceGate(program), app::GateResult::End);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("__pradelix"))), build);
    EXPECT_FALSE(waitForArgs(dir.filePath(QStringLiteral("args"))).isEmpty());
}

// A row whose version is behind the service row (or not newer than the running one) is tried
// once and then left alone until it changes: no update-and-restart loop, no download at every
// start.
TEST_F(SelfUpdate, ARefusedRowIsNotTriedAgainUntilItChanges) {
    app::MVERSION = QStringLiteral("24.05.20.1");  // installed from the row below
    setUpdateRow(build, int(build.size()), QStringLiteral("24.05.20"),
                 signManifest(build, QStringLiteral("24.05.20")));
    useUpdateSettings(updates.server().port, publicKeyText());
    QTemporaryDir dir;
    programFolder(dir, true);
    const QString program = dir.filePath(QStringLiteral("pradelix"));
    // The first pass records the refusal and the second must find it: the list stays at one entry
    // and no file is written.
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(app::serviceGate(program), app::GateResult::Continue);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("__pradelix"))));
        EXPECT_EQ(refusedRows().size(), 1) << "refused once, then skipped";
    }
    // The row changes: it is tried again.
    setUpdateRow(build, int(build.size()), QStringLiteral("24.06.01"),
                 signManifest(build, QStringLiteral("24.06.01")));
    // The refusal concerned the earlier content of the row, so the new version and signature are
    // judged afresh although the id is the same.
    EXPECT_EQ(app::serviceGate(program), app::GateResult::End);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("__pradelix"))), build);
    EXPECT_TRUE(drv.messages().isEmpty());
}

}  // namespace
