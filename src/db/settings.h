#pragma once

#include "platform/sql/connection.h"

#include <QSettings>
#include <QString>

// The program's settings file and the connection part of it.
//
//   [database]            the main database ([update] for the update server, same keys)
//   host=db.example.org
//   port=3306             default 3306
//   user=...
//   password="..."        in double quotes when it holds ; , or blanks at either end
//   name=...              the database
//   tls=preferred         preferred (default), required or off
//   tls_ca=/path/ca.pem   optional; when set the server's certificate is verified
//   connect_timeout=10    seconds
//   read_timeout=300     the longest a statement may run before it is reported as a lost
//                        connection (default 300)
//   write_timeout=60
namespace db {

// $PRADELIX_CONFIG when set, else ~/.config/pradelix/pradelix.ini.
QString settingsPath();

// True when someone other than the owner may read the file.
bool readableByOthers(const QString& path);

struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
    sql::TlsMode tls = sql::TlsMode::Preferred;
    QString tlsCa;
    int connectTimeout = 10;
    int readTimeout = sql::kDefaultReadTimeout;
    int writeTimeout = 60;

    // Reads one group of an INI file; missing keys keep their defaults.
    static ConnectionSettings read(QSettings& settings,
                                   const QString& group = QStringLiteral("database"));
    sql::ConnectionOptions options() const;
};

// Reads a group of the settings file at settingsPath(). When the file is readable by others a
// warning is shown (titled "Atención") and `exposed`, when given, is set.
ConnectionSettings loadConnectionSettings(const QString& group = QStringLiteral("database"),
                                          bool* exposed = nullptr);

}  // namespace db
