/*
 * Gives each run a temporary folder named after its process id and clears such folders away again.
 * Creation, removal and the start-up sweep share one prefix under privateTempDir(). The sweep also
 * deletes a folder bearing the current id, so it must run before programTempDir() is first used.
 */
#include "platform/os/program_temp.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>

#include <signal.h>
#include <unistd.h>
#include <cerrno>

namespace os {

namespace {

const QString kPrefix = QStringLiteral("run-");

QString folderOf(qint64 pid) {
    const QString base = privateTempDir();
    if (base.isEmpty()) return {};
    return QDir(base).filePath(kPrefix + QString::number(pid));
}

bool processAlive(qint64 pid) {
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled by this user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString programTempDir() {
    const QString path = folderOf(::getpid());
    return path.isEmpty() ? QString() : privateFolder(path);
}

void removeProgramTempDir() {
    const QString path = folderOf(::getpid());
    if (!path.isEmpty()) QDir(path).removeRecursively();
}

void removeStaleProgramTempDirs() {
    const QString base = privateTempDir();
    if (base.isEmpty()) return;
    const QDir dir(base);
    const QStringList names = dir.entryList({kPrefix + QLatin1Char('*')},
                                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.mid(kPrefix.size()).toLongLong(&ok);
        // A name such as "run-abc" holds no process id and is left alone.
        if (!ok) continue;
        // A folder with our own id is a left-over of an earlier run that had the same id.
        if (pid != ::getpid() && processAlive(pid)) continue;
        QDir(dir.filePath(name)).removeRecursively();
    }
}

}  // namespace os
