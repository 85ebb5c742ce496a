/*
 * Gives each TestDatabase one client connection and one database, and runs the SQL of the tests
 * over them. The constructor goes in a fixed order: settings, connection, CREATE DATABASE, USE,
 * then the schema files, because later statements name their tables without a database. Text and
 * files pass through exec(), which splits them and hands single statements to Impl::run(); rows()
 * sends its query whole, and scalar() builds on it. Both ways share the one connection, so a
 * result must be read out or freed before the next statement goes. A refusal ends in fail(), which
 * throws.
 */
#include "test_database.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextStream>

#include <unistd.h>
#include <atomic>
#include <stdexcept>

namespace testsupport {
namespace {

// A variable that is set but empty counts as given: only an absent one yields the fallback.
QString envOr(const QProcessEnvironment& env, const QString& name, const QString& fallback) {
    return env.contains(name) ? env.value(name) : fallback;
}

// Recording the failure alone would let the test run on with a broken database, so the throw also
// leaves the calling code.
[[noreturn]] void fail(const QString& what) {
    ADD_FAILURE() << what.toStdString();
    throw std::runtime_error(what.toStdString());
}

// Splits a file of statements on ';' at the end of a line; '--' comment lines are dropped.
QStringList splitStatements(const QString& text) {
    // Only a ';' that ends a line splits, so one in the middle of a line stays in its statement,
    // while one at a line end splits even inside a quoted text. "-- x", "CREATE TABLE t (", "id
    // INT);", "USE y" give two statements, the last without needing a ';'.
    QStringList out;
    QString current;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Once a statement has begun, its comment lines are kept and sent with it.
        if (line.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty()) continue;
        current += raw + u'\n';
        if (line.endsWith(u';')) {
            // Trimming first makes the ';' the last character, so chop(1) removes just that. A
            // line with a lone ';' leaves nothing and is skipped, as the server refuses an empty
            // query.
            current = current.trimmed();
            current.chop(1);
            if (!current.trimmed().isEmpty()) out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

}  // namespace

ServerSettings ServerSettings::fromEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The port alone decides whether the file is read. Values from the file then replace those of
    // the same name in this local copy; the process environment stays as it was. A missing file is
    // no error: the defaults below apply.
    if (!env.contains(QStringLiteral("PRADELIX_DB_PORT"))) {
        // Not started through scripts/test: read what scripts/db-start wrote.
        const QString dir = envOr(env, QStringLiteral("PRADELIX_DB_DIR"),
                                  TestDatabase::sourceDir() + QStringLiteral("/build/mariadb"));
        QFile f(dir + QStringLiteral("/connection.env"));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                const qsizetype eq = line.indexOf(u'=');
                // Splits at the first '=', so a value may hold more of them; lines without a name
                // before it are skipped.
                if (eq > 0) env.insert(line.left(eq), line.mid(eq + 1));
            }
        }
    }
    ServerSettings s;
    s.host = envOr(env, QStringLiteral("PRADELIX_DB_HOST"), QStringLiteral("127.0.0.1"));
    s.port = envOr(env, QStringLiteral("PRADELIX_DB_PORT"), QStringLiteral("3306")).toInt();
    s.user = envOr(env, QStringLiteral("PRADELIX_DB_USER"), QStringLiteral("pradelix"));
    s.password = envOr(env, QStringLiteral("PRADELIX_DB_PASSWORD"), QString());
    s.socket = envOr(env, QStringLiteral("PRADELIX_DB_SOCKET"), QString());
    return s;
}

struct TestDatabase::Impl {
    ServerSettings server;
    QString name;
    MYSQL* conn = nullptr;

    // Must follow the failed call directly, since the next call on the connection replaces its
    // error. The text and the statement go into one arg() call, so a "%1" inside them is not taken
    // for a placeholder.
    void check(int rc, const QString& sql) {
        if (rc != 0)
            fail(QStringLiteral("statement refused (%1 %2): %3")
                     .arg(mysql_errno(conn))
                     .arg(QString::fromUtf8(mysql_error(conn)), sql.left(300)));
    }
    void run(const QString& sql) {
        const QByteArray b = sql.toUtf8();
        check(mysql_real_query(conn, b.constData(), b.size()), sql);
        // Drain any result so the connection stays usable.
        do {
            if (MYSQL_RES* r = mysql_store_result(conn)) mysql_free_result(r);
        } while (mysql_next_result(conn) == 0);
    }
};

TestDatabase::TestDatabase(Schema schema) : d(std::make_unique<Impl>()) {
    // Shared by all objects of the process; with the process id it keeps names apart between
    // objects and between test programs running at once, as in t_4242_1_56789.
    static std::atomic<int> counter{0};
    d->server = ServerSettings::fromEnvironment();
    d->name = QStringLiteral("t_%1_%2_%3")
                  .arg(getpid())
                  .arg(++counter)
                  .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    d->conn = mysql_init(nullptr);
    // run() and rows() exchange UTF-8 with the server, which converts to and from the latin1 of
    // the tables. Options count only when set before connecting.
    mysql_options(d->conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned int timeout = 10;
    mysql_options(d->conn, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (!mysql_real_connect(d->conn, d->server.host.toUtf8().constData(),
                            d->server.user.toUtf8().constData(),
                            d->server.password.toUtf8().constData(), nullptr,
                            static_cast<unsigned>(d->server.port), nullptr, 0)) {
        // The error text is read before the handle closes. A constructor that throws gets no
        // destructor call, so the handle is closed here.
        const QString err = QString::fromUtf8(mysql_error(d->conn));
        mysql_close(d->conn);
        d->conn = nullptr;
        fail(
            QStringLiteral("the private MariaDB server is not reachable (%1); run scripts/db-start")
                .arg(err));
    }
    d->run(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1 COLLATE latin1_spanish_ci")
               .arg(d->name));
    d->run(QStringLiteral("USE `%1`").arg(d->name));
    if (schema == Schema::Load) {
        const QDir dir(schemaDir());
        // Name order is load order: a file that needs the tables of another must sort after it.
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString& f : files) execFile(dir.filePath(f));
    }
}

TestDatabase::~TestDatabase() {
    if (d->conn) {
        const QByteArray drop =
            QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(d->name).toUtf8();
        // Sent directly and its result ignored, because run() would throw on a refusal, and an
        // exception leaving a destructor ends the program.
        mysql_real_query(d->conn, drop.constData(), drop.size());
        mysql_close(d->conn);
    }
}

const QString& TestDatabase::name() const {
    return d->name;
}
const ServerSettings& TestDatabase::server() const {
    return d->server;
}

void TestDatabase::exec(const QString& sql) {
    // The connection is opened without the multi-statement flag, so statements go one by one. The
    // first refusal throws and the rest do not run.
    for (const QString& statement : splitStatements(sql)) d->run(statement);
}

QList<QStringList> TestDatabase::rows(const QString& sql) {
    const QByteArray b = sql.toUtf8();
    d->check(mysql_real_query(d->conn, b.constData(), b.size()), sql);
    QList<QStringList> out;
    MYSQL_RES* res = mysql_store_result(d->conn);
    // A statement that returns no result set, such as an UPDATE, gives an empty list.
    if (!res) return out;
    const unsigned n = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        // Lengths belong to the current row and are asked for anew each time; with them a value
        // holding zero bytes is not cut short.
        unsigned long* lengths = mysql_fetch_lengths(res);
        QStringList r;
        for (unsigned i = 0; i < n; ++i)
            r << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
        out << r;
    }
    mysql_free_result(res);
    return out;
}

QString TestDatabase::scalar(const QString& sql) {
    const QList<QStringList> r = rows(sql);
    if (r.isEmpty() || r.first().isEmpty()) return QStringLiteral("");
    return r.first().first();
}

void TestDatabase::execFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));
    exec(QString::fromUtf8(f.readAll()));
}

QString TestDatabase::clockStatement(const QDateTime& localTime) {
    // Only builds the text; the caller runs it on the connection whose clock is to stand still.
    // The server reads the time in that session's time zone, and fractions of a second are
    // dropped.
    return QStringLiteral("SET timestamp=UNIX_TIMESTAMP('%1')")
        .arg(localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TestDatabase::killConnection(qulonglong connectionId) {
    d->run(QStringLiteral("KILL %1").arg(connectionId));
}

void TestDatabase::loadDemo() {
    // The constructor does not descend into this folder, so demo rows come in only through this
    // call, and their tables must exist by then. A missing folder lists no files and loads
    // nothing.
    const QDir demo(schemaDir() + QStringLiteral("/demo"));
    for (const QString& f : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        execFile(demo.filePath(f));
}

QString TestDatabase::sourceDir() {
    const QString fromEnv = qEnvironmentVariable("PRADELIX_SOURCE_DIR");
    // Here an empty variable counts as unset, unlike in envOr().
    return fromEnv.isEmpty() ? QStringLiteral(PRADELIX_SOURCE_DIR_DEFAULT) : fromEnv;
}

QString TestDatabase::schemaDir() {
    return sourceDir() + QStringLiteral("/schema");
}

}  // namespace testsupport
