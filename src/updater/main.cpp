// pradelix-updater: puts a downloaded new program in place of the running one.
//
//   pradelix-updater [--wait-pid PID] --sha256 HEX FOLDER PROGRAM DATE TIME
//
// FOLDER is the program's folder, PROGRAM its file name, DATE (dd-mm-yyyy) and TIME
// (hh:mm:ss) the new version's date and time, HEX the SHA-256 of the new program as its signed
// manifest gives it. The new program waits beside the old one as "__" + PROGRAM. The updater
// waits for the process PID to end, checks the new file against HEX (a file changed since it
// was checked is not put in place), renames the new file over the
// program (keeping its permissions, so it stays executable), stamps it with DATE and TIME,
// which is where the program reads its version from, and starts it again.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <sys/stat.h>
#include <sys/types.h>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/update.h"

namespace {

enum ExitCode {
    kDone = 0,
    kBadArguments = 1,
    kStillRunning = 2,  // the old program did not end in time
    kNoNewProgram = 3,  // the new file is missing or empty
    kNotReplaced = 4,   // the new file could not be put in place
    kNotStarted = 5,    // replaced, but the program could not be started again
    kNotTheSigned = 6,  // the new file is not the one the manifest describes
};

constexpr int kWaitSeconds = 60;
constexpr int kPollMs = 100;

int fail(ExitCode code, const QString& message) {
    QTextStream(stderr) << "pradelix-updater: " << message << Qt::endl;
    return code;
}

bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool waitForEnd(pid_t pid) {
    for (int waited = 0; waited < kWaitSeconds * 1000; waited += kPollMs) {
        if (!processAlive(pid)) return true;
        QThread::msleep(kPollMs);
    }
    return !processAlive(pid);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    pid_t waitPid = 0;
    if (args.size() >= 2 && args.first() == QLatin1String("--wait-pid")) {
        bool ok = false;
        const long long pid = args.at(1).toLongLong(&ok);
        if (!ok || pid <= 0) return fail(kBadArguments, QStringLiteral("bad --wait-pid"));
        waitPid = static_cast<pid_t>(pid);
        args.remove(0, 2);
    }
    QByteArray expected;
    if (args.size() >= 2 && args.first() == QLatin1String("--sha256")) {
        expected = QByteArray::fromHex(args.at(1).toLatin1());
        if (expected.size() != 32 || expected.toHex() != args.at(1).toLower().toLatin1())
            return fail(kBadArguments, QStringLiteral("bad --sha256"));
        args.remove(0, 2);
    }
    if (args.size() != 4 || expected.isEmpty()) {
        return fail(kBadArguments,
                    QStringLiteral("usage: pradelix-updater [--wait-pid PID] --sha256 HEX FOLDER "
                                   "PROGRAM DD-MM-YYYY HH:MM:SS"));
    }
    const QDir folder(args.at(0));
    const QString program = os::baseName(args.at(1));
    const QDate date = QDate::fromString(args.at(2), QStringLiteral("dd-MM-yyyy"));
    const QTime time = QTime::fromString(args.at(3), QStringLiteral("hh:mm:ss"));
    if (!folder.exists() || program.isEmpty() || program != args.at(1) || !date.isValid() ||
        !time.isValid())
        return fail(kBadArguments, QStringLiteral("bad arguments"));

    if (waitPid > 0 && !waitForEnd(waitPid))
        return fail(kStillRunning, QStringLiteral("the program is still running"));

    const QString target = folder.absoluteFilePath(program);
    const QString source = folder.absoluteFilePath(os::updateFileName(program));
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || sourceInfo.isSymLink() || sourceInfo.size() == 0)
        return fail(kNoNewProgram, QStringLiteral("no new program at ") + source);

    // The new file takes the old program's permissions (an executable one when there is none),
    // and the new version's date and time, before it is renamed into place.
    QFile::Permissions permissions = QFileInfo(target).permissions();
    if (!QFileInfo::exists(target) || !(permissions & QFile::ExeOwner)) {
        permissions |= QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    }
    if (!QFile::setPermissions(source, permissions))
        return fail(kNotReplaced, QStringLiteral("cannot set the permissions of ") + source);
    if (!os::setFileModified(source, QDateTime(date, time)))
        return fail(kNotReplaced, QStringLiteral("cannot set the date of ") + source);
    // Checked last, right before the rename.
    if (os::fileSha256(source) != expected)
        return fail(kNotTheSigned, QStringLiteral("not the signed program: ") + source);
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0)
        return fail(kNotReplaced, QStringLiteral("cannot replace ") + target);

    if (!QProcess::startDetached(target, {}, folder.absolutePath()))
        return fail(kNotStarted, QStringLiteral("cannot start ") + target);
    return kDone;
}
