#pragma once

#include "platform/sql/connection.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Files kept in blob columns (planning files, programmes, attachments, a student's documents
// and photo). A statement the server takes, and a value it builds with CONCAT, are limited by
// its max_allowed_packet: a file travels in pieces below that limit and is written all or
// nothing.
namespace db {

// The server's max_allowed_packet, read once per session of the connection (again after a
// reconnection); nothing when the server refused the read (its error routine has spoken).
std::optional<qint64> serverPacketLimit(sql::Connection& conn);

// The largest file the server can hold under that packet limit: a value it builds by appending
// pieces may be as long as the packet limit, no longer.
inline qint64 largestFile(qint64 packetLimit) {
    return packetLimit;
}

// The bytes of one piece: its statement (the piece written as hexadecimal digits, twice its
// size, with room for the statement's own text) stays below the packet limit.
qint64 filePieceSize(qint64 packetLimit);

// "El archivo ocupa N bytes y el servidor de la Base de Datos admite archivos de hasta ..."
QString fileTooLargeForServerText(qint64 size, qint64 packetLimit);

// What a stored file stands for, to name it when it is refused: "El documento \"PARTIDA\"" or
// "La fotografía", the name and the size of the file itself (what is stored may be its archive).
struct FileNaming {
    QString what;
    QString fileName;
    qint64 size = 0;
};
// "El documento "PARTIDA" (archivo partida.pdf, N bytes) ocupa M bytes al grabarse ..."
QString fileTooLargeForServerText(const FileNaming& file, qint64 stored, qint64 packetLimit);
// "El archivo no quedó grabado completo en la Base de Datos ..."
QString fileNotStoredWholeText();

// Writes `bytes` whole into `column` of the rows matching `condition`: the first piece
// replaces the column, every further piece is appended, and the stored length is read back.
// False, with nothing sent, when the file is larger than the server can hold (an alert with
// fileTooLargeForServerText()); false when a statement is refused (the error routine has
// spoken), and false when a row matching `condition` holds other than the file's length
// afterwards or no row matches (an alert with fileNotStoredWholeText()). Run it inside the
// save's transaction, so that a false leaves nothing of the file: its alerts are then shown
// after the rollback, in place of the save-failed notice (db::refuseInsideSave).
bool writeFile(sql::Connection& conn, const QString& table, const QString& column,
               const QString& condition, const QByteArray& bytes);
// The same, naming the file in the refusal of one too large.
bool writeFile(sql::Connection& conn, const QString& table, const QString& column,
               const QString& condition, const QByteArray& bytes, const FileNaming& file);

}  // namespace db
