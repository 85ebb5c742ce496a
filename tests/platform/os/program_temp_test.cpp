#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "platform/os/paths.h"
#include "platform/os/program_temp.h"

namespace {

TEST(ProgramTemp, PrivateToThisRunAndRemovedAtExitAndStartUp) {
    const QString dir = os::programTempDir();
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_EQ(QFileInfo(dir).fileName(), QStringLiteral("run-%1").arg(::getpid()));
    EXPECT_EQ(QFileInfo(dir).absolutePath(), os::privateTempDir());
    EXPECT_EQ(QFileInfo(dir).permissions() & 0x0077, 0);  // nobody else may read it

    QFile file(QDir(dir).filePath(QStringLiteral("informe.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pdf");
    file.close();

    // At start-up: folders of runs that ended go, those of running programs stay.
    const QDir base(os::privateTempDir());
    const QString ended = base.filePath(QStringLiteral("run-2147480000"));
    const QString running = base.filePath(QStringLiteral("run-%1").arg(::getppid()));
    const bool runningExisted = QFileInfo::exists(running);
    ASSERT_TRUE(QDir().mkpath(ended));
    ASSERT_TRUE(QDir().mkpath(running));
    os::removeStaleProgramTempDirs();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(running));
    if (!runningExisted) QDir(running).removeRecursively();
    // Our own folder at start-up is a left-over of an earlier run with the same process id.
    EXPECT_FALSE(QFileInfo::exists(dir));

    ASSERT_FALSE(os::programTempDir().isEmpty());
    os::removeProgramTempDir();
    EXPECT_FALSE(QFileInfo::exists(dir));
}

}  // namespace
