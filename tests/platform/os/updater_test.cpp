/*
 * Runs the real updater program on a throwaway folder and judges it by its exit code and the files
 * it leaves. The fixture installs an old program; a test may lay a new one beside it, call
 * runUpdater and read the folder back. Both are shell scripts that write their version to a
 * "started" file, which tells whether one ran and which.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "platform/os/files.h"
#include "platform/os/update.h"

namespace {

// A stand-in program: when started it leaves a marker in its folder.
QByteArray script(const QByteArray& version) {
    // $0 ties the marker to the script's own folder, whatever the working directory. script("new")
    // leaves "new" and a newline there.
    return "#!/bin/sh\necho " + version + " > \"$(dirname \"$0\")/started\"\n";
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString hash(const QByteArray& bytes) {
    return QString::fromLatin1(os::sha256(bytes).toHex());
}

// Returns -1 if the updater fails to start, crashes or runs past 90 seconds, which no expected
// exit code equals.
int runUpdater(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PRADELIX_UPDATER), args);
    if (!p.waitForFinished(90000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class Updater : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        program_ = dir_.filePath("pradelix");
        newProgram_ = dir_.filePath(os::updateFileName("pradelix"));
        ASSERT_TRUE(os::writeFileWhole(program_, script("old")));
        // writeFileWhole() sets no execute bit, and without it a wrongly restarted old program
        // could not leave its marker.
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir_;
    QString program_;
    QString newProgram_;
};

TEST_F(Updater, ReplacesStampsAndRestartsAfterTheOldProgramEnds) {
    // The download is written as any file is, without the executable bit.
    ASSERT_TRUE(os::writeFileWhole(newProgram_, script("new")));
    ASSERT_FALSE(QFileInfo(newProgram_).isExecutable());

    // The "running program": a detached process, so that nothing of ours keeps it as a zombie.
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached("sleep", {"1"}, {}, &pid));

    EXPECT_EQ(runUpdater({"--wait-pid", QString::number(pid), "--sha256", hash(script("new")),
                          dir_.path(), "pradelix", "01-06-2024", "08:15:42"}),
              0);
    // Signal 0 sends nothing; it only asks whether the process still exists.
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the updater went on before the program ended";

    EXPECT_FALSE(QFileInfo::exists(newProgram_));
    EXPECT_EQ(readAll(program_), script("new"));
    const QFileInfo info(program_);
    EXPECT_TRUE(info.isExecutable());
    // The date argument is day first: "01-06-2024" is 1 June.
    EXPECT_EQ(info.lastModified(), QDateTime(QDate(2024, 6, 1), QTime(8, 15, 42)));

    const QString marker = dir_.filePath("started");
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(marker) && timer.elapsed() < 10000) QThread::msleep(50);
    // The shell creates the marker before echo fills it, so a short pause avoids reading it empty.
    QThread::msleep(50);
    EXPECT_EQ(readAll(marker), "new\n");
}

TEST_F(Updater, RefusesWithoutANewProgramOrWithBadArguments) {
    const QString h = hash(script("new"));
    // No case has a new program in place, yet bad arguments give 1 and not 3, so they must be
    // checked before the file is looked for.
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"--sha256", h, dir_.path(), "pradelix", "01-06-2024", "08:15:42"}, 3},  // nothing there
        {{"--sha256", h, dir_.path(), "pradelix", "31-02-2024", "08:15:42"}, 1},  // no such date
        {{"--sha256", h, dir_.path(), "pradelix", "01-06-2024", "8:15"}, 1},      // bad time
        {{"--sha256", h, dir_.path(), "../pradelix", "01-06-2024", "08:15:42"}, 1},  // not plain
        {{"--sha256", h, dir_.path(), "pradelix", "01-06-2024"}, 1},
        {{"--wait-pid", "x", "--sha256", h, dir_.path(), "pradelix", "01-06-2024", "08:15:42"}, 1},
        {{dir_.path(), "pradelix", "01-06-2024", "08:15:42"}, 1},  // no hash to check against
        {{"--sha256", h.left(10), dir_.path(), "pradelix", "01-06-2024", "08:15:42"}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runUpdater(c.args), c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(readAll(program_), script("old"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("started")));
}

// A new file that is not the one the manifest describes (changed after it was checked) is not
// put in place.
TEST_F(Updater, RefusesAFileThatIsNotTheSignedOne) {
    ASSERT_TRUE(os::writeFileWhole(newProgram_, script("evil")));
    // All arguments are well formed and the file exists; only its hash differs, which gives 6.
    EXPECT_EQ(runUpdater({"--sha256", hash(script("new")), dir_.path(), "pradelix", "01-06-2024",
                          "08:15:42"}),
              6);
    EXPECT_EQ(readAll(program_), script("old"));
    // Gives a wrongly started program time to leave its marker.
    QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("started")));
}

}  // namespace
