/*
 * Exercises the os layer from outside: the single-instance guard, the Internet check, folder and
 * file-name helpers, whole-file writes, versions, update signatures and the updater's start.
 * Guards and their peers share one thread here, so tests that wait for an answer create the
 * application with app() and pump its events through spinUntil. Most files go into a fresh
 * QTemporaryDir, which keeps tests apart. Tests that change process-wide state, such as TMPDIR or
 * the file size limit, keep the earlier value and restore it at the bottom of their body.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <poll.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/files.h"
#include "platform/os/network.h"
#include "platform/os/paths.h"
#include "platform/os/single_instance.h"
#include "platform/os/update.h"
#include "platform/os/version.h"

namespace {

// Built on the first call and shared by later ones. argc and argv are static because
// QCoreApplication refers to them for its whole life; the object is never deleted, so its
// destructor does not run during static teardown.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "platform_os_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// Handles events on the calling thread until done() holds or five seconds pass. done() runs many
// times, so it must have no side effects; the last call counts a condition that came true in the
// final round.
bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// --- single instance ---

sockaddr_un socketAddress(const QString& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The strict comparison leaves room for the terminating zero: with Linux's 108-byte sun_path,
    // 107 bytes is the longest path copied. A longer one leaves the field all zero instead of
    // naming some shortened path.
    if (size_t(encoded.size()) < sizeof addr.sun_path)
        memcpy(addr.sun_path, encoded.constData(), encoded.size());
    return addr;
}

// Another copy's end of the guard's socket, written and read without Qt.
class Peer {
  public:
    // For a Unix stream socket, connect() succeeds once the listener's queue takes the connection,
    // so a test can connect first and let the guard handle it later.
    explicit Peer(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_un addr = socketAddress(path);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Peer() { ::close(fd_); }
    bool connected() const { return connected_; }
    // False once the guard has closed the connection.
    bool send(const QByteArray& data) {
        // The guard runs on this same thread, so a blocking send into a full buffer would never
        // return; a full buffer (EAGAIN) therefore counts as still open. MSG_NOSIGNAL turns a
        // write to a closed socket into an error instead of a SIGPIPE that would end the test
        // program.
        return ::send(fd_, data.constData(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0 ||
               errno == EAGAIN;
    }
    // Closes only the writing half: the guard sees the end of the data, while closedByGuard() can
    // still read this end.
    void endMessage() { ::shutdown(fd_, SHUT_WR); }
    // Never waits: with nothing to report, the connection is still open. Otherwise recv() gives 0
    // at the end of the stream or -1 after a reset, and both mean closed; a waiting byte means
    // open, and MSG_PEEK leaves it unread.
    bool closedByGuard() const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST(SingleInstance, SecondCopyRaisesTheFirst) {
    app();
    QTemporaryDir dir;
    const QString name = dir.filePath("pradelix-test");

    // Constructing a guard claims nothing; listen() takes the name. That is why several guards on
    // one path can play separate copies within a single process.
    os::SingleInstance first(name);
    int raised = 0;
    first.onRaise([&] { ++raised; });

    // Nobody is running yet: nothing to raise.
    os::SingleInstance second(name);
    EXPECT_FALSE(second.raiseRunningCopy());

    ASSERT_TRUE(first.listen());
    EXPECT_FALSE(second.listen()) << "a running copy's socket must not be taken over";
    EXPECT_TRUE(second.raiseRunningCopy());
    // The callback may run later than the return of raiseRunningCopy(), so the count is awaited
    // instead of checked at once.
    EXPECT_TRUE(spinUntil([&] { return raised == 1; }));

    // And again: the first copy keeps answering.
    os::SingleInstance third(name);
    EXPECT_TRUE(third.raiseRunningCopy());
    EXPECT_TRUE(spinUntil([&] { return raised == 2; }));
}

// A copy running on a socket of its own, counting the times it was asked to come forward.
class RunningCopy : public ::testing::Test {
  protected:
    // The guard is a fixture member and so is built before this runs; only listening comes after
    // app(). A failed assertion here keeps the test body from running.
    void SetUp() override {
        app();
        first.onRaise([this] { ++raised; });
        ASSERT_TRUE(first.listen());
    }
    // Declaration order matters: name needs dir and first needs name. Destruction goes the other
    // way, so the guard ends before its folder is removed.
    QTemporaryDir dir;
    const QString name = dir.filePath("pradelix-test");
    os::SingleInstance first{name};
    int raised = 0;
};

// Only the one short line raises the running copy; anything else is read, dropped and
// closed, and the copy keeps answering.
TEST_F(RunningCopy, OnlyTheRaiseLineRaises) {
    // The explicit length 7 in the last case keeps the zero byte and the newline, which a plain
    // string conversion would cut off at the zero.
    struct Case {
        QByteArray message;
        int raises;
    } cases[] = {
        {"raise\n", 1},
        {"raise\nraise\n", 1},  // one line per connection
        {"raise\nmore", 1},
        {"raise", 0},  // no end of line before the peer is done
        {"RAISE\n", 0},
        {"raise\r\n", 0},
        {" raise\n", 0},
        {"\n", 0},
        {"", 0},
        {QByteArray("raise\0\n", 7), 0},
    };
    for (const Case& c : cases) {
        // The count runs on through all cases, so each is judged by its growth: the first takes it
        // from 0 to 1, the double line from 1 to 2, again a difference of 1.
        const int before = raised;
        Peer peer(name);
        ASSERT_TRUE(peer.connected());
        // Sending the empty message returns 0, which still counts as sent.
        ASSERT_TRUE(peer.send(c.message));
        peer.endMessage();
        EXPECT_TRUE(spinUntil([&] { return peer.closedByGuard(); })) << c.message.toStdString();
        // One more round of events lets a late callback in, so a wrong raise is counted against
        // the case that caused it.
        QCoreApplication::processEvents();
        EXPECT_EQ(raised - before, c.raises) << c.message.toStdString();
    }
}

// A peer that floods the socket or says nothing is dropped; the running copy keeps answering.
TEST_F(RunningCopy, FloodingOrIdlePeersAreClosed) {
    Peer idle(name);
    ASSERT_TRUE(idle.connected());
    Peer flood(name);
    ASSERT_TRUE(flood.connected());
    const QByteArray chunk(4096, 'x');
    // At most 64 * 4096 = 262144 bytes are sent, and the loop ends early once a send fails. Events
    // are handled between sends so that the guard gets to read and close.
    for (int i = 0; i < 64 && flood.send(chunk); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(spinUntil([&] { return flood.closedByGuard(); }))
        << "a message without an end is not buffered";
    // The idle peer connected first, so this holds only while the guard drops a flood faster than
    // its limit on silence runs out.
    EXPECT_FALSE(idle.closedByGuard()) << "the flood is closed for its size, not its silence";
    // That limit must also stay below the five seconds spinUntil allows.
    EXPECT_TRUE(spinUntil([&] { return idle.closedByGuard(); }))
        << "closed after a moment of silence";

    os::SingleInstance second(name);
    EXPECT_TRUE(second.raiseRunningCopy());
    EXPECT_TRUE(spinUntil([&] { return raised == 1; }));
}

TEST(SingleInstance, StaleSocketOfACrashedCopyIsReplaced) {
    app();
    QTemporaryDir dir;
    const QString name = dir.filePath("pradelix-test");
    // A socket file with nobody listening, as a crashed copy leaves it.
    {
        // bind() alone creates the socket file and close() does not remove it, so the path exists
        // while connections to it are refused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        const sockaddr_un addr = socketAddress(name);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(name));
    }

    os::SingleInstance second(name);
    EXPECT_FALSE(second.raiseRunningCopy());
    ASSERT_TRUE(second.listen());
    bool raised = false;
    // Set after listen() here but before it in RunningCopy; both orders have to work.
    second.onRaise([&] { raised = true; });
    os::SingleInstance third(name);
    EXPECT_TRUE(third.raiseRunningCopy());
    EXPECT_TRUE(spinUntil([&] { return raised; }));
}

// The socket is where its name says (a bare name in the temporary folder) and goes with the
// copy that made it; a path too long for a socket is refused, not cut short.
TEST(SingleInstance, SocketPlaceAndEnd) {
    app();
    // The shared temporary folder is used for real here, so the process id keeps parallel test
    // runs apart.
    const QString bare = QStringLiteral("pradelix-test-place-%1").arg(::getpid());
    const QString inTemp = QDir(QDir::tempPath()).filePath(bare);
    {
        // The inner block ends the guard's life before the check that its file is gone.
        os::SingleInstance first(bare);
        ASSERT_TRUE(first.listen());
        EXPECT_TRUE(QFileInfo(inTemp).exists());
        EXPECT_TRUE(os::SingleInstance(inTemp).raiseRunningCopy());
    }
    EXPECT_FALSE(QFileInfo(inTemp).exists()) << "removed when the running copy ends";

    QTemporaryDir dir;
    // 120 characters exceed the socket path limit by themselves, however short the temporary
    // folder's path is.
    const QString tooLong = dir.filePath(QString(120, 'n'));
    os::SingleInstance far(tooLong);
    EXPECT_FALSE(far.listen());
    EXPECT_FALSE(far.raiseRunningCopy());
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(SingleInstance, DefaultNameIsPerProgramAndUser) {
    app();
    const QString name = os::SingleInstance::defaultName();
    EXPECT_TRUE(name.endsWith(QStringLiteral("platform_os_test-%1").arg(::getuid())))
        << name.toStdString();
}

// --- Internet check ---

TEST(Internet, NameLookUp) {
    // Blanks around the host are ignored, and "127.1" is the old short form of 127.0.0.1. The
    // .invalid domain is reserved and never resolves, but a name server that answers for every
    // name would break those cases. Brackets and ports belong to URLs, not host names, and the
    // embedded zero must not shorten the name to "local".
    struct Case {
        QString host;
        bool reachable;
    } cases[] = {
        {"", true},  // check turned off
        {"  ", true},
        {"127.0.0.1", true},  // an address needs no name server
        {" 127.0.0.1\t", true},
        {"127.1", true},
        {"::1", true},
        {"fe80::1%lo", true},
        {"localhost", true},
        {"LOCALHOST", true},
        {"no-such-host.invalid", false},
        {"ñandú.invalid", false},
        {"256.1.1.1", false},
        {"[::1]", false},
        {"localhost:3306", false},
        {"local host", false},
        {QString("local") + QChar(0) + "host", false},
        {QString(300, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::internetReachable(c.host), c.reachable) << c.host.toStdString();
}

// The guard and the Internet check are all of the program's start that once needed Qt's
// network library: neither brings it into the process.
TEST(Internet, GuardAndCheckLeaveQtNetworkOut) {
    app();
    QTemporaryDir dir;
    os::SingleInstance first(dir.filePath("pradelix-test"));
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(os::SingleInstance(first.name()).raiseRunningCopy());
    EXPECT_TRUE(os::internetReachable("localhost"));
    // Linux lists every file mapped into the process here, so a library loaded on demand by the
    // calls above shows up too. The check covers the whole process: another test in this program
    // that loads Qt's network library would make it fail.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    EXPECT_EQ(text.str().find("libQt6Network"), std::string::npos);
}

// --- folders and names ---

TEST(Paths, PrivateTempDirIsOursAndClosed) {
    const QString dir = os::privateTempDir();
    ASSERT_FALSE(dir.isEmpty());
    struct stat st {};
    // lstat() does not follow links, so a link to a proper folder would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 takes in the setuid, setgid and sticky bits, so the mode must be exactly
    // 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    // Opened up by someone: closed again on the next call.
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_EQ(os::privateTempDir(), dir);
    ::lstat(QFile::encodeName(dir).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(Paths, PrivateTempDirRefusesALinkPlantedInItsPlace) {
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // Created after TMPDIR changed, so it lies inside tmp. It is a private folder of the same
    // user, which leaves the link itself as the only reason to refuse.
    QTemporaryDir elsewhere;
    const QString planted = tmp.filePath(QStringLiteral("pradelix-%1").arg(::getuid()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
    EXPECT_EQ(os::privateTempDir(), QString());
    // Removes the link, not the folder it points to. The next call then succeeds, so a refusal
    // must not be remembered.
    QFile::remove(planted);
    EXPECT_EQ(os::privateTempDir(), planted);
    // A null value means the variable was unset, which differs from set but empty.
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

// Both kinds of slash separate, and what follows the last one is kept: "a/b\\c" gives "c". If that
// rest is "." or "..", as in "dir/..", the result is empty.
TEST(Paths, BaseName) {
    struct Case {
        const char* name;
        const char* base;
    } cases[] = {
        {"logo.jpg", "logo.jpg"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Escuela\\logo.JPG", "logo.JPG"},
        {"a/b\\c", "c"},
        {"/abs/file", "file"},
        {" spaced name.pdf", " spaced name.pdf"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"dir/..", ""},
        {"dir\\.", ""},
        {"dir/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::baseName(QString::fromUtf8(c.name)), QString::fromUtf8(c.base)) << c.name;
    EXPECT_EQ(os::baseName(QString("a") + QChar(0) + "b"), QString());
}

// Unlike baseName(), pathInFolder() does not cut a name down to its last part: "../plan.pdf" is
// refused outright. Accepted names are used unchanged, outer blanks included, though a name of
// blanks alone is refused.
TEST(Paths, HostileNamesNeverLeaveTheChosenFolder) {
    const QString folder = QStringLiteral("/home/docente/Descargas");
    struct Case {
        QString name;
        QString path;  // empty: refused
    } cases[] = {
        {"plan 2026.pdf", folder + "/plan 2026.pdf"},
        {" plan.doc ", folder + "/ plan.doc "},
        {"", ""},
        {"   ", ""},
        {".", ""},
        {"..", ""},
        {"../plan.pdf", ""},
        {"../../.bashrc", ""},
        {"/etc/passwd", ""},
        {"sub/plan.pdf", ""},
        {"C:\\Windows\\plan.pdf", ""},
        {"..\\plan.pdf", ""},
        {"C:plan.pdf", ""},
        {"plan\npdf", ""},
        {"plan\r.pdf", ""},
        {"plan\t.pdf", ""},
        {QString("plan") + QChar(0) + ".pdf", ""},
        {QString("plan") + QChar(0x7f), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::pathInFolder(folder, c.name), c.path) << c.name.toStdString();
    // A drive letter directly before the name is refused; with a backslash after it, the cut at
    // the separator drops the drive.
    EXPECT_EQ(os::baseName("C:plan.pdf"), QString());
    EXPECT_EQ(os::baseName("C:\\plan.pdf"), QString("plan.pdf"));
    EXPECT_EQ(os::pathInFolder(QString(), "plan.pdf"), QString());
}

TEST(Paths, LongNamesKeepTheirExtension) {
    struct Case {
        QString name;
        // The limit for the whole name, extension included: at 80, ".docx" takes 5 and leaves 75
        // for the stem; at 10, ".pdf" leaves 6.
        int width;
        QString fitted;
    } cases[] = {
        {"plan.pdf", 80, "plan.pdf"},
        {QString(90, 'a') + ".docx", 80, QString(75, 'a') + ".docx"},
        {QString(10, 'b') + ".pdf", 10, "bbbbbb.pdf"},
        {QString(12, 'c'), 10, QString(10, 'c')},               // no extension
        {"." + QString(20, 'd'), 10, "." + QString(9, 'd')},    // a dot file has no stem
        {"x." + QString(20, 'e'), 10, "x." + QString(8, 'e')},  // extension too long to keep
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::fitFileName(c.name, c.width), c.fitted) << c.name.toStdString();
        EXPECT_LE(os::fitFileName(c.name, c.width).size(), c.width);
    }
}

TEST(Paths, DataDirIsCreated) {
    QTemporaryDir home;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Works only as long as dataDir() reads the variable at the time of the call.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(os::dataDir(), home.filePath("pradelix"));
    EXPECT_TRUE(QFileInfo(home.filePath("pradelix")).isDir());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

// --- files written whole ---

TEST(Files, WriteWholeReplacesAndStamps) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZORVEX.JPG");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer");
    }
    const QByteArray data(100000, 'x');
    // Whole seconds, so the comparison does not depend on how finely the file system stores times.
    const QDateTime stamp(QDate(2014, 12, 1), QTime(10, 20, 30));
    ASSERT_TRUE(os::writeFileWhole(path, data, stamp));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), data);
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
    // Hidden files are listed too, so a temporary file left under a dotted name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZORVEX.JPG"});
}

TEST(Files, FailedWriteLeavesTheTargetAlone) {
    QTemporaryDir dir;
    // The folder does not exist: nothing is written, nothing is left behind.
    EXPECT_FALSE(os::writeFileWhole(dir.filePath("missing/file"), "data"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The disk fills up halfway (a file size limit, which holds even for root):
    // the old file stays as it was and no temporary file is left.
    const QString path = dir.filePath("keep.txt");
    ASSERT_TRUE(os::writeFileWhole(path, "old"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
    // with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. The 100000 bytes
    // pass 4096 partway through.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after the limit is restored, so that nothing the test framework
    // writes falls under it.
    const bool written = os::writeFileWhole(path, QByteArray(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
}

// --- version ---

TEST(Version, FromDate) {
    EXPECT_EQ(os::versionFromDate(QDate(2024, 5, 13)), "24.05.13.1");
    EXPECT_EQ(os::versionFromDate(QDate(2025, 1, 5)), "25.01.05.1");
    EXPECT_EQ(os::versionFromDate(QDate(2000, 12, 31)), "00.12.31.1");
    EXPECT_EQ(os::versionFromDate(QDate()), "");
}

TEST(Version, FromProgramFileDate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pradelix");
    ASSERT_TRUE(
        os::writeFileWhole(path, "#!/bin/sh\n", QDateTime(QDate(2024, 5, 13), QTime(23, 59, 0))));
    // The version follows the file's modification time in local time. At 23:59 a conversion to UTC
    // would give the 14th in zones west of Greenwich.
    EXPECT_EQ(os::programVersion(path), "24.05.13.1");
    EXPECT_EQ(os::programVersion(dir.filePath("none")), "");
}

// --- update signature and updater start ---

struct KeyPair {
    KeyPair() {
        // sodium_init() must come before other libsodium calls and returns 1 when already done, so
        // only a negative result is a failure. ASSERT macros cannot be used in a constructor.
        if (sodium_init() < 0) ADD_FAILURE() << "libsodium";
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(pk, sk);
        publicKey = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
    }
    QByteArray sign(const QByteArray& data) const {
        // libsodium writes straight into this buffer, so it needs its full size beforehand. The
        // length is fixed, hence the null length pointer.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), data.size(),
                             sk);
        return sig;
    }
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    QString publicKey;
};

TEST(UpdateSignature, AcceptsOnlyTheSignedFile) {
    const KeyPair keys;
    const QByteArray file(300000, 'p');
    const QByteArray sig = keys.sign(file);
    EXPECT_TRUE(os::verifyUpdate(file, sig, keys.publicKey));

    QByteArray tampered = file;
    // A byte in the middle, so a check of only the start or end of the file would not pass.
    tampered[150000] = 'q';
    EXPECT_FALSE(os::verifyUpdate(tampered, sig, keys.publicKey));
    EXPECT_FALSE(os::verifyUpdate(file + "x", sig, keys.publicKey));

    QByteArray badSig = sig;
    badSig[0] = char(badSig[0] ^ 1);
    EXPECT_FALSE(os::verifyUpdate(file, badSig, keys.publicKey));
}

TEST(UpdateSignature, RefusesMissingOrMalformedKeyAndSignature) {
    const KeyPair keys;
    const QByteArray file = "program";
    const QByteArray sig = keys.sign(file);
    EXPECT_FALSE(os::verifyUpdate(file, sig, ""));
    EXPECT_FALSE(os::verifyUpdate(file, sig, "not base64 at all!"));
    // 20 base64 characters decode to 15 bytes, while a public key has 32.
    EXPECT_FALSE(os::verifyUpdate(file, sig, keys.publicKey.left(20)));  // short key
    EXPECT_FALSE(os::verifyUpdate(file, sig, KeyPair().publicKey));      // another key
    EXPECT_FALSE(os::verifyUpdate(file, QByteArray(), keys.publicKey));
    // A signature is 64 raw bytes: 63 is one short, and the base64 form below has 88 characters.
    EXPECT_FALSE(os::verifyUpdate(file, sig.left(63), keys.publicKey));
    EXPECT_FALSE(os::verifyUpdate(file, sig.toBase64(), keys.publicKey));
}

TEST(Updater, StartFailsWhenMissing) {
    QTemporaryDir dir;
    EXPECT_FALSE(os::startUpdater({"a"}, dir.path()));
    // Present but not executable.
    QFile f(dir.filePath(os::updaterFileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The file was created with default permissions, which include no execute bit, so finding it
    // is not enough for success.
    EXPECT_FALSE(os::startUpdater({"a"}, dir.path()));
}

}  // namespace
