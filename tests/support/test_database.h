#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The database harness of the tests: a database of its own on the private MariaDB server
// (scripts/db-start), made from schema/ and dropped afterwards. It talks to the server
// through the client library directly, so that it never depends on the code under test.
namespace testsupport {

// Where the private server is: PRADELIX_DB_HOST/PORT/USER/PASSWORD/SOCKET from the
// environment, else from build/mariadb/connection.env of the source tree.
struct ServerSettings {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString socket;

    static ServerSettings fromEnvironment();
};

class TestDatabase {
  public:
    enum class Schema { Load, Empty };
    // Creates a database with a unique name and, unless told otherwise, loads every
    // schema/*.sql file in name order. Fails the test (and throws) when the server is not there.
    explicit TestDatabase(Schema schema = Schema::Load);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const;
    const ServerSettings& server() const;

    // Runs one statement (or several separated by ';' at line ends) on the harness's own
    // connection, in this database. A refused statement fails the test with the server's text.
    void exec(const QString& sql);
    // All rows of a query as texts; NULL comes back as a null QString.
    QList<QStringList> rows(const QString& sql);
    // The first column of the first row ("" when no row; null QString when NULL).
    QString scalar(const QString& sql);
    // Runs a file of statements.
    void execFile(const QString& path);
    // Loads the demo data (every file of schema/demo, in name order) over the schema.
    void loadDemo();

    // The statement that pins the server's clock of a connection: "SET timestamp=...".
    static QString clockStatement(const QDateTime& localTime);
    // The connection id of the harness's own session (for tests that KILL another one,
    // use killConnection with the id read from the program's connection).
    void killConnection(qulonglong connectionId);

    // The folder of schema/ files and the source root.
    static QString sourceDir();
    static QString schemaDir();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
