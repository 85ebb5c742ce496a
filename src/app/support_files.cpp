/*
 * Checks the start-up's support files on disk against their size and date windows and fetches the
 * stale ones from the table archivos. Writes to disk go through fetchRow, which tells a refused
 * read from a missing, incomplete or unwritable file, because only the second kind gets an alert
 * from this code. A single fetch queries one name; the start-up pass asks for the due files in one
 * statement, then writes them in order until one fails. Reading a row into memory takes a separate
 * path with the same size check.
 */
#include "app/support_files.h"

#include "base/dates.h"
#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/os/files.h"

#include <QDir>
#include <QFileInfo>

namespace app {

const std::vector<SupportFile>& supportFiles() {
    static const std::vector<SupportFile> files = {
        {QStringLiteral("ZORVEX.JPG"), QStringLiteral("ZORVEX.JPG"), 49000, 50000, {}},
        {QStringLiteral("Cumple.gif"), QStringLiteral("Cumple.GIF"), 34000, 35000, {}},
        {QStringLiteral("Zorvex_2023.jpg"), QStringLiteral("Zorvex_2023.JPG"), 50000, 100000, {}},
    };
    return files;
}

QString supportFilePath(const QString& folder, const QString& localName) {
    return QDir(folder).filePath(localName);
}

bool needsFetch(const QString& path, const SupportFile& file) {
    const QFileInfo info(path);
    if (!info.exists()) return true;
    // A maxSize of 0 switches off the whole size test, minSize included. With a window of 49000 to
    // 50000, a file of 48999 bytes is fetched again and one of 49000 is kept.
    if (file.maxSize > 0 && (info.size() < file.minSize || info.size() > file.maxSize)) return true;
    if (file.notBefore.isValid() && info.lastModified().date() < file.notBefore) return true;
    return false;
}

namespace {

const QString kFileColumns =
    QStringLiteral("SELECT nombre, archivo, tamano, fecha, hora FROM archivos");

// Writes the first row of `rows` named `name` (as the table compares names: case and trailing
// blanks aside) into `path`, whole, stamped with the row's date and time.
bool writeFileRow(const QString& path, sql::QueryResult& rows, const QString& name) {
    // Starts from the top on each call, because the start-up pass searches the same result once
    // per file and the rows may come in another order.
    for (rows.GoTop(); !rows.Eof(); rows.Skip()) {
        if (base::trimRight(rows.text(u"nombre"))
                .compare(base::trimRight(name), Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray bytes = rows.blob(u"archivo");
        // The first row with the name decides: a size mismatch ends the search without looking at
        // later rows, and the file on disk stays untouched.
        if (bytes.size() != rows.number(u"tamano").toInt()) return false;
        const QTime time =
            QTime::fromString(rows.text(u"hora").trimmed(), QStringLiteral("hh:mm:ss"));
        const QDate date = rows.date(u"fecha");
        // A valid date with an unreadable time is stamped at midnight; without a valid date the
        // stamp is a null QDateTime.
        const QDateTime stamp =
            date.isValid() ? QDateTime(date, time.isValid() ? time : QTime(0, 0)) : QDateTime();
        return os::writeFileWhole(path, bytes, stamp);
    }
    return false;
}

// What a fetch of a file row did.
enum class Fetch {
    Written,
    Failed,   // no whole row of that name, or the file could not be written
    Refused,  // the read was refused: the error routine has spoken
};

Fetch fetchRow(const QString& path, sql::QueryResult& rows, const QString& name) {
    // Tested before the rows are searched; otherwise a refused read would look like a missing row
    // and bring a second message.
    if (!rows.ok()) return Fetch::Refused;
    return writeFileRow(path, rows, name) ? Fetch::Written : Fetch::Failed;
}

Fetch fetchFile(const QString& path, const QString& name) {
    sql::Connection* server = db::server();
    // No connection counts as Failed, so ACTUALIZA_ARCHIVO shows its alert.
    if (!server) return Fetch::Failed;
    std::unique_ptr<sql::QueryResult> q =
        server->Query(kFileColumns + QStringLiteral(" WHERE nombre = ") + db::CLIPVALUE2SQL(name) +
                      QStringLiteral(" LIMIT 1"));
    return fetchRow(path, *q, name);
}

const QString kFetching = QStringLiteral("Aguarde... Descargando archivo del Sistema!");

void fetchFailed(const QString& name) {
    gui::msgAlert(QStringLiteral("No pudo descargarse el Archivo '") + name +
                      QStringLiteral("', el Sistema se detendrá..."),
                  gui::kAttentionTitle);
}

}  // namespace

StoredFile storedFile(sql::Connection& conn, const QString& name) {
    const auto rows = db::readRows<std::pair<QByteArray, qint64>>(
        conn,
        QStringLiteral("SELECT archivo, tamano FROM archivos WHERE nombre = %1 "
                       "ORDER BY sql_rowid LIMIT 1")
            .arg(db::CLIPVALUE2SQL(name)),
        [](const sql::QueryResult& q) {
            return std::pair<QByteArray, qint64>{q.blob(u"archivo"), q.number(u"tamano").toInt()};
        });
    // Three outcomes leave here: refused, neither refused nor bytes (no row, or a size that
    // differs), and the whole file. With duplicate names, the row with the lowest sql_rowid is
    // taken.
    if (!rows) return {.refused = true};
    if (rows->empty() || rows->front().first.size() != rows->front().second) return {};
    return {.bytes = rows->front().first};
}

bool ACTUALIZA_ARCHIVO_F(const QString& path, const QString& name) {
    return fetchFile(path, name) == Fetch::Written;
}

bool ACTUALIZA_ARCHIVO(const QString& path, const QString& name) {
    Fetch fetched = Fetch::Failed;
    gui::WAITERO(kFetching, [&](gui::WaitBox&) { fetched = fetchFile(path, name); });
    if (fetched == Fetch::Failed) fetchFailed(name);
    return fetched == Fetch::Written;
}

bool keepSupportFilesInStep(const QString& folder, QString* problem) {
    std::vector<const SupportFile*> due;
    QStringList names;
    for (const SupportFile& file : supportFiles()) {
        if (!needsFetch(supportFilePath(folder, file.localName), file)) continue;
        // The pointers stay valid because supportFiles() returns a static vector.
        due.push_back(&file);
        names << db::CLIPVALUE2SQL(file.rowName);
    }
    // Every missing file's row comes in one statement, read in the first file's wait box; each
    // file is then written in a wait box of its own, in order.
    std::unique_ptr<sql::QueryResult> rows;
    for (const SupportFile* file : due) {
        Fetch fetched = Fetch::Failed;
        gui::WAITERO(kFetching, [&](gui::WaitBox&) {
            sql::Connection* server = db::server();
            // The query runs for the first due file only; later passes reuse `rows`. A refused
            // result is also kept, but fetchRow then reports Refused and the loop ends.
            if (!rows && server)
                rows = server->Query(kFileColumns + QStringLiteral(" WHERE nombre IN (") +
                                     names.join(u',') + u')');
            if (rows)
                fetched = fetchRow(supportFilePath(folder, file->localName), *rows, file->rowName);
        });
        // The first failure stops the pass; files written before it stay in place.
        if (fetched == Fetch::Written) continue;
        if (fetched == Fetch::Failed) fetchFailed(file->rowName);
        if (problem)
            *problem =
                fetched == Fetch::Failed
                    ? QStringLiteral(
                          "the support file %1 is not in the table archivos of the "
                          "database (or not whole), or could not be written to %2 "
                          "(scripts/load-support-files loads the support files)")
                          .arg(file->rowName,
                               QDir::toNativeSeparators(supportFilePath(folder, file->localName)))
                    : QStringLiteral(
                          "the support file %1 could not be read from the table "
                          "archivos")
                          .arg(file->rowName);
        return false;
    }
    return true;
}

}  // namespace app
