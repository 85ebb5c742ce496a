/*
 * Sets up the application, keeps the temporary-files guard alive while the shell runs, and returns
 * the shell's result as exit code.
 */
#include "platform/os/program_temp.h"
#include "shell/shell.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pradelix"));
    const os::ProgramTempGuard temporaryFiles;  // emptied at start-up and at exit
    shell::Startup startup;
    startup.arguments = QApplication::arguments().mid(1);
    return shell::MAIN(startup);
}
