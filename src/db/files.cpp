/*
 * Stores a whole file in a blob column, in pieces small enough for the server's packet limit, then
 * reads the stored length back. writeFile takes the limit from serverPacketLimit, refuses a file
 * that exceeds it, replaces the column with the first piece and appends the rest. Refusals go out
 * in Spanish through refuseInsideSave. The pieces are separate statements, so the caller's
 * transaction is what makes the write all or nothing.
 */
#include "db/files.h"

#include "base/message_titles.h"
#include "db/messages.h"
#include "db/transaction.h"
#include "platform/sql/literal.h"

#include <QHash>
#include <QLocale>
#include <QPair>
#include <algorithm>

namespace db {
namespace {

// Room for a statement's own text beside its piece: the table, the column and a short
// condition.
constexpr qint64 kStatementRoom = 64 * 1024;

QString bytesText(qint64 n) {
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(n);
}

// Whole megabytes print without decimals, others with one: 16777216 gives 16 and 1572864 gives
// 1,5.
QString megabytesText(qint64 n) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    if (n % (1024 * 1024) == 0) return es.toString(n / (1024 * 1024));
    return es.toString(double(n) / (1024.0 * 1024.0), 'f', 1);
}

// Said after the save's rollback, in place of its save-failed notice.
void alert(const QString& text) {
    refuseInsideSave(MessageKind::Warning, base::kAttentionTitle, text);
}

// The stored length of the column is the file's in every row matching the condition, and
// there is one.
bool storedWhole(sql::Connection& conn, const QString& table, const QString& column,
                 const QString& condition, qint64 size, bool& refused) {
    // A NULL column reads as -1, which no file size equals, so it fails the check even for an
    // empty file.
    auto q = conn.Query(QStringLiteral("SELECT IFNULL(LENGTH(%2), -1) AS largo FROM %1 WHERE %3")
                            .arg(table, column, condition));
    refused = !q->ok();
    if (refused || q->LastRec() == 0) return false;
    for (q->GoTop(); !q->Eof(); q->Skip())
        if (q->number(u"largo").toInt() != size) return false;
    return true;
}

}  // namespace

std::optional<qint64> serverPacketLimit(sql::Connection& conn) {
    // By connection and server session: a reconnection is a new session.
    static QHash<QPair<quintptr, qulonglong>, qint64> limits;
    // A later connection could reuse the address; the session id tells them apart. An id of 0 is
    // neither looked up nor stored, so the limit is then read from the server.
    const QPair<quintptr, qulonglong> key{quintptr(&conn), conn.connectionId()};
    if (const auto it = limits.constFind(key); key.second != 0 && it != limits.constEnd())
        return *it;
    auto q = conn.Query(QStringLiteral("SELECT @@max_allowed_packet AS paquete"));
    if (!q->ok() || q->Eof()) return std::nullopt;
    const qint64 limit = q->number(u"paquete").toInt();
    // The session may have been reopened by the read itself.
    if (conn.connectionId() != 0) limits.insert({quintptr(&conn), conn.connectionId()}, limit);
    return limit;
}

// A limit of 1048576 leaves 65536 for the statement and gives pieces of 491520 bytes, or 983040
// hexadecimal digits. Under 262144 the room is a quarter of the limit: 1024 gives 256 of room and
// pieces of 384. The minimum of 1 keeps writeFile's loop advancing.
qint64 filePieceSize(qint64 packetLimit) {
    const qint64 room = std::min(kStatementRoom, packetLimit / 4);
    return std::max<qint64>(1, (packetLimit - room) / 2);
}

namespace {

// The refusal after what the file is and what it takes.
QString tooLargeText(const QString& subject, qint64 packetLimit) {
    // The numbers are filled into the literal before it is joined to the subject, so a percent
    // sign in a file name is not taken for a placeholder.
    return subject +
           QStringLiteral(
               " y el servidor de la Base de Datos admite archivos de hasta %1 Mb (%2 bytes, su "
               "max_allowed_packet): no se ha grabado.\r\nReduzca el tamaño del archivo o "
               "solicite al administrador de la Base de Datos que aumente ese límite.")
               .arg(megabytesText(largestFile(packetLimit)), bytesText(largestFile(packetLimit)));
}

}  // namespace

QString fileTooLargeForServerText(qint64 size, qint64 packetLimit) {
    return tooLargeText(QStringLiteral("El archivo ocupa %1 bytes").arg(bytesText(size)),
                        packetLimit);
}

QString fileTooLargeForServerText(const FileNaming& file, qint64 stored, qint64 packetLimit) {
    return tooLargeText(QStringLiteral("%1 (archivo %2, %3 bytes) ocupa %4 bytes al grabarse "
                                       "comprimido")
                            .arg(file.what, file.fileName, bytesText(file.size), bytesText(stored)),
                        packetLimit);
}

QString fileNotStoredWholeText() {
    return QStringLiteral(
        "El archivo no quedó grabado completo en la Base de Datos: no se ha grabado.");
}

bool writeFile(sql::Connection& conn, const QString& table, const QString& column,
               const QString& condition, const QByteArray& bytes) {
    return writeFile(conn, table, column, condition, bytes, FileNaming{});
}

bool writeFile(sql::Connection& conn, const QString& table, const QString& column,
               const QString& condition, const QByteArray& bytes, const FileNaming& file) {
    const std::optional<qint64> limit = serverPacketLimit(conn);
    if (!limit) return false;
    if (bytes.size() > largestFile(*limit)) {
        alert(file.what.isEmpty() ? fileTooLargeForServerText(bytes.size(), *limit)
                                  : fileTooLargeForServerText(file, bytes.size(), *limit));
        return false;
    }
    const qsizetype piece = qsizetype(filePieceSize(*limit));
    // This must replace the column and not append to it: CONCAT with a NULL gives NULL. An empty
    // file needs just this statement.
    if (!conn.Update(table, {column}, {base::Value::blob(bytes.left(piece))}, condition))
        return false;
    // With pieces of 491520, a file of 1000000 bytes takes two appends, at 491520 and at 983040,
    // the last of 16960 bytes. Each statement repeats the condition, so it must not depend on the
    // column being written.
    for (qsizetype at = piece; at < bytes.size(); at += piece) {
        const QString append =
            QStringLiteral("UPDATE %1 SET %2 = CONCAT(%2, %3) WHERE %4")
                .arg(table, column, sql::blobLiteral(bytes.mid(at, piece)), condition);
        if (!conn.Execute(append)) return false;
    }
    bool refused = false;
    if (storedWhole(conn, table, column, condition, bytes.size(), refused)) return true;
    if (!refused) alert(fileNotStoredWholeText());
    return false;
}

}  // namespace db
