#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The program's start-up, its main window and its exit path.
namespace shell {

// What MAIN is given besides the settings file. Tests replace the program's date (the
// version comes from it) and the login.
struct Startup {
    QStringList arguments;             // without the program name
    QString programPath;               // the program file; empty: the running one
    std::optional<QDate> programDate;  // the program file's date, when not read from the file
    bool singleInstance = true;
    // The login dialog and the after-login steps; true when a teacher logged in.
    std::function<bool()> login;
    // Runs once the main window is up and the login has let the teacher in (tests drive the
    // window from here).
    std::function<void()> afterLogin;
    // Where the one line naming a start-up problem goes (the settings file and the cause);
    // empty: standard error.
    std::function<void(const QString&)> problemLine;
};

// Returns the process's exit status once the program has ended.
int MAIN(const Startup& startup);

// The version of a program file dated `date`: "yy.mm.dd.1".
QString versionOf(const QDate& date);

// The settings the start-up reads besides the connections: the host of the Internet check
// (its default is the main database's host; an empty value turns the check off) and the
// contact address of the status bar.
struct ShellSettings {
    QString internetCheckHost;
    QString contactAddress;
};
ShellSettings readShellSettings(const QString& databaseHost);

// The mailto link of the status bar's contact item.
QString contactMailto(const QString& address);

}  // namespace shell
