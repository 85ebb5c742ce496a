#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// Files the program keeps in step with the database's file table `archivos`: the support
// files of the start-up, and the report logos and forms that other screens fetch.
namespace app {

// A support file and the window its size (or date) must lie in; bounds are inclusive.
struct SupportFile {
    QString localName;  // in the program's data folder
    QString rowName;    // archivos.nombre
    qint64 minSize = 0;
    qint64 maxSize = 0;  // 0: any size
    QDate notBefore;     // the file's date must not be earlier (empty: any date)
};

// The data files kept in step at start-up: the main window's background, the birthday card
// and the year-end card.
const std::vector<SupportFile>& supportFiles();
QString supportFilePath(const QString& folder, const QString& localName);

// True when the file at `path` must be fetched again: missing, its size outside the window,
// or dated before the file's earliest date.
bool needsFetch(const QString& path, const SupportFile& file);

// The row of `archivos` named `name`, read into memory: its bytes when the row exists and holds
// the whole file (its bytes have the row's size); `refused` when the server refused the read
// (the error routine has spoken).
struct StoredFile {
    bool refused = false;
    std::optional<QByteArray> bytes;
};
[[nodiscard]] StoredFile storedFile(sql::Connection& conn, const QString& name);

// Fetches the row of `archivos` named `name` into `path`: written whole (never a partial
// file in place of a good one) when the row exists and its bytes have the row's size, then
// stamped with the row's date and time. True when the file was written.
bool ACTUALIZA_ARCHIVO_F(const QString& path, const QString& name);
// The same in the wait box "Aguarde... Descargando archivo del Sistema!"; a failure shows
// "No pudo descargarse el Archivo '<name>', el Sistema se detendrá..." and gives false (a
// refused read, only the error routine's message).
bool ACTUALIZA_ARCHIVO(const QString& path, const QString& name);

// Fetches every support file of `folder` that needs it, in order; false (after the fetch's
// message, or the error routine's for a refused read) when one could not be fetched, with
// `problem`, when given, set to what went wrong, naming the file (for the start-up's line).
bool keepSupportFilesInStep(const QString& folder, QString* problem = nullptr);

}  // namespace app
