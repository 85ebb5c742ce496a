#pragma once

#include "platform/sql/connection.h"

#include <QSettings>
#include <QString>
#include <optional>

// The program's settings file and the connection part of it.
//
//   [database]            the main database ([update] for the update server, same keys)
//   host=db.example.org
//   port=3306             default 3306
//   user=...
//   password="..."        in double quotes when it holds ; , or blanks at either end
//   name=...              the database
//   tls=required          required (the default: encrypted, the server's certificate and name
//                         verified; any value but "off" means it) or off (said explicitly)
//   tls_ca=/path/ca.pem   optional: the CA the certificate is verified against (else the
//                         system's CAs)
//   connect_timeout=10    seconds
//   read_timeout=300     the longest a statement may run before it is reported as a lost
//                        connection (default 300)
//   write_timeout=60
namespace db {

// $PRADELIX_CONFIG when set, else ~/.config/pradelix/pradelix.ini.
QString settingsPath();

// True when someone other than the owner may read the file.
bool readableByOthers(const QString& path);

// What stands at the settings path, as far as the start-up cares.
enum class SettingsFileState {
    Usable,     // a file the program can read
    Missing,    // nothing there: every key keeps its default
    NotAFile,   // a folder or some other thing that is not a file: refused, left as it is
    Unreadable  // a file the program may not read
};
SettingsFileState settingsFileState(const QString& path);

// The line the start-up writes to standard error when it stops: the file it tried and why.
QString startupProblemLine(const QString& path, const QString& cause);
// The cause of a state other than Usable, as that line gives it.
QString settingsFileProblem(SettingsFileState state);

// A value whose double quote does not close on its line: the line (1-based) and the key, as
// "[group] key". The INI reader would take every following line as part of that value.
struct UnclosedQuote {
    int line = 0;
    QString key;
};
std::optional<UnclosedQuote> unclosedQuote(const QString& path);

struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
    sql::TlsMode tls = sql::TlsMode::Required;
    QString tlsCa;
    int connectTimeout = 10;
    int readTimeout = sql::kDefaultReadTimeout;
    int writeTimeout = 60;

    // Reads one group of an INI file; missing keys keep their defaults.
    static ConnectionSettings read(QSettings& settings,
                                   const QString& group = QStringLiteral("database"));
    sql::ConnectionOptions options() const;
};

// Reads a group of the settings file at settingsPath(). When the file is readable by others the
// program makes it the owner's only (mode 0600) and says so (titled "Atención"); when that
// fails a warning says the passwords will not be used, and `exposed`, when given, is set.
// (Any reading of a file others can read leaves the password empty.) Only a regular file has
// its permissions changed: anything else at that path is left as it is and gives the defaults.
// The CA file named by tls_ca when the connection is encrypted and the file cannot be read
// (missing, or not readable by the user); empty otherwise.
QString unreadableCaFile(const ConnectionSettings& settings);

ConnectionSettings loadConnectionSettings(const QString& group = QStringLiteral("database"),
                                          bool* exposed = nullptr);

}  // namespace db
