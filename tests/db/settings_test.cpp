// The connection part of the settings file.
#include "db/settings.h"
#include "db/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Tests where the settings file is found, what is read from it, and how its permissions decide
// whether its passwords are used. A test usually calls write() first, which puts an ini file into
// a temporary folder, gives it a mode and points PRADELIX_CONFIG at it; the db functions then find
// the file through that variable. Notices raised while loading land in the recorded messages,
// where a test can count them and look at their text. TearDown removes the variable again, so each
// test starts from its own file or from none.
class SettingsTest : public ::testing::Test {
  protected:
    // The mode is set explicitly after closing, so the umask of the test run has no say in it. An
    // ASSERT_ that fails here leaves this helper but not the calling test.
    void write(const QByteArray& text, QFileDevice::Permissions perms) {
        path = dir.filePath("pradelix.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, perms));
        qputenv("PRADELIX_CONFIG", QFile::encodeName(path));
    }
    // The environment belongs to the whole process: left set, the variable would point later tests
    // at a folder already deleted.
    void TearDown() override { qunsetenv("PRADELIX_CONFIG"); }

    // Deleted with its contents when the fixture goes; gtest builds a new fixture for each test.
    QTemporaryDir dir;
    QString path;
    db::RecordingMessages shown;
};

// Mode 0600; the tests add group and other bits to it with |.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST_F(SettingsTest, ReadsEveryKeyOfAGroup) {
    // The password is quoted because an unquoted ; starts a comment and an unquoted comma makes a
    // list in QSettings' ini format.
    write(
        "[database]\nhost=db.example.org\nport=3307\nuser=docente\npassword=\"s3cr3t;x,y\"\n"
        "name=escuelas\ntls=required\ntls_ca=/etc/ca.pem\nconnect_timeout=5\nread_timeout=30\n"
        "write_timeout=20\n[update]\nhost=upd.example.org\n",
        kOwnerOnly);
    EXPECT_EQ(db::settingsPath(), path);
    // Starts as true so that the check for false proves the loader set it.
    bool exposed = true;
    const auto s = db::loadConnectionSettings(QStringLiteral("database"), &exposed);
    EXPECT_FALSE(exposed);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(s.host, QStringLiteral("db.example.org"));
    EXPECT_EQ(s.port, 3307);
    EXPECT_EQ(s.user, QStringLiteral("docente"));
    EXPECT_EQ(s.password, QStringLiteral("s3cr3t;x,y")) << "quoted: ; and , are part of it";
    EXPECT_EQ(s.database, QStringLiteral("escuelas"));
    EXPECT_EQ(s.tls, sql::TlsMode::Required);
    EXPECT_EQ(s.tlsCa, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(s.connectTimeout, 5);
    EXPECT_EQ(s.readTimeout, 30);
    EXPECT_EQ(s.writeTimeout, 20);

    // Another group, and the defaults of what it leaves out.
    const auto u = db::loadConnectionSettings(QStringLiteral("update"));
    EXPECT_EQ(u.host, QStringLiteral("upd.example.org"));
    EXPECT_EQ(u.port, 3306);
    EXPECT_EQ(u.tls, sql::TlsMode::Required) << "encryption is required unless tls=off";
    EXPECT_TRUE(u.password.isEmpty()) << "no built-in password";
    EXPECT_EQ(u.connectTimeout, 10);
    EXPECT_EQ(u.readTimeout, 300) << "minutes: long enough for the largest reports";
    const auto o = u.options();
    EXPECT_EQ(o.host, u.host);
    EXPECT_EQ(o.port, 3306);
}

TEST_F(SettingsTest, AFileReadableByOthersIsMadeTheOwnersOnlyWithANotice) {
    // Mode 0644, and a password in the file: the case the loader has to repair before reading.
    write("[database]\npassword=\"s3cr3t\"\ntls=off\n",
          kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    bool exposed = true;
    const auto s = db::loadConnectionSettings(QStringLiteral("database"), &exposed);
    EXPECT_FALSE(exposed);
    EXPECT_FALSE(db::readableByOthers(path)) << "0600";
    EXPECT_EQ(s.password, QStringLiteral("s3cr3t")) << "private now: its password is used";
    EXPECT_EQ(s.tls, sql::TlsMode::Off);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].kind, db::MessageKind::Information);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Atención"));
    EXPECT_TRUE(shown.shown[0].text.contains(path));
    // The notice may name the file but must not repeat the password.
    EXPECT_FALSE(shown.shown[0].text.contains(QStringLiteral("s3cr3t")));
}

// Where the permissions could not be taken away (or the file became readable again since),
// every reading of it leaves the passwords unused.
TEST_F(SettingsTest, APasswordInAFileOthersCanReadIsNotUsed) {
    write("[database]\nhost=h\npassword=\"s3cr3t\"\n[update]\npassword=otra\n",
          kOwnerOnly | QFileDevice::ReadOther);
    // Reads through ConnectionSettings::read directly, because loadConnectionSettings would first
    // tighten the mode. The host still arrives; the password alone is dropped, in either group.
    QSettings ini(path, QSettings::IniFormat);
    const auto s = db::ConnectionSettings::read(ini);
    EXPECT_EQ(s.host, QStringLiteral("h"));
    EXPECT_TRUE(s.password.isEmpty());
    EXPECT_TRUE(db::ConnectionSettings::read(ini, QStringLiteral("update")).password.isEmpty());
}

// A folder at the settings path is not a file: it is neither read nor has its mode changed,
// however open it is.
TEST_F(SettingsTest, AFolderAtThePathIsLeftAsItIs) {
    path = dir.filePath("pradelix.ini");
    ASSERT_TRUE(QDir().mkdir(path));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, open));
    qputenv("PRADELIX_CONFIG", QFile::encodeName(path));
    EXPECT_EQ(db::settingsFileState(path), db::SettingsFileState::NotAFile);
    const auto s = db::loadConnectionSettings();
    // The mask keeps Qt's owner, group and other bits and leaves out the 0x0700 ones, which
    // describe the user running the test.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, open & 0x7077) << "mode unchanged";
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_TRUE(s.host.isEmpty());
    EXPECT_TRUE(s.password.isEmpty());
}

TEST_F(SettingsTest, TheStateOfWhatStandsAtThePath) {
    write("[database]\nhost=h\n", kOwnerOnly);
    EXPECT_EQ(db::settingsFileState(path), db::SettingsFileState::Usable);
    EXPECT_EQ(db::settingsFileState(dir.filePath("none.ini")), db::SettingsFileState::Missing);
    // A missing parent folder gives the same state as a missing file.
    EXPECT_EQ(db::settingsFileState(dir.filePath("none/pradelix.ini")),
              db::SettingsFileState::Missing);
    EXPECT_EQ(db::startupProblemLine(path, db::settingsFileProblem(db::SettingsFileState::Missing)),
              QStringLiteral("pradelix: settings file %1: missing (every setting has its default)")
                  .arg(path));
}

TEST_F(SettingsTest, WithoutTheVariableTheFileIsInTheUsersConfigFolder) {
    // Needed although write() was not called: the variable may be set in the environment the tests
    // run in.
    qunsetenv("PRADELIX_CONFIG");
    EXPECT_EQ(db::settingsPath(),
              QDir::homePath() + QStringLiteral("/.config/pradelix/pradelix.ini"));
}

}  // namespace
