#pragma once

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace printtest {

// One application for the whole test binary (the offscreen platform).
inline QApplication& app() {
    static int argc = 1;
    static char name[] = "print_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Output of a command-line tool (pdfinfo, pdftotext); empty when it failed.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace printtest
