#include "app/support_files.h"

#include "base/dates.h"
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
    if (file.maxSize > 0 && (info.size() < file.minSize || info.size() > file.maxSize)) return true;
    if (file.notBefore.isValid() && info.lastModified().date() < file.notBefore) return true;
    return false;
}

bool ACTUALIZA_ARCHIVO_F(const QString& path, const QString& name) {
    sql::Connection* server = db::server();
    if (!server) return false;
    std::unique_ptr<sql::QueryResult> q = server->Query(
        QStringLiteral("SELECT archivo, tamano, fecha, hora FROM archivos WHERE nombre = ") +
        db::CLIPVALUE2SQL(name) + QStringLiteral(" LIMIT 1"));
    if (q->LastRec() == 0) return false;
    const QByteArray bytes = q->blob(u"archivo");
    if (bytes.size() != q->number(u"tamano").toInt()) return false;
    const QTime time = QTime::fromString(q->text(u"hora").trimmed(), QStringLiteral("hh:mm:ss"));
    const QDate date = q->date(u"fecha");
    const QDateTime stamp =
        date.isValid() ? QDateTime(date, time.isValid() ? time : QTime(0, 0)) : QDateTime();
    return os::writeFileWhole(path, bytes, stamp);
}

bool ACTUALIZA_ARCHIVO(const QString& path, const QString& name) {
    bool written = false;
    gui::WAITERO(QStringLiteral("Aguarde... Descargando archivo del Sistema!"),
                 [&](gui::WaitBox&) { written = ACTUALIZA_ARCHIVO_F(path, name); });
    if (!written) {
        gui::msgAlert(QStringLiteral("No pudo descargarse el Archivo '") + name +
                          QStringLiteral("', el Sistema se detendrá..."),
                      QStringLiteral("Atención"));
    }
    return written;
}

bool keepSupportFilesInStep(const QString& folder) {
    for (const SupportFile& file : supportFiles()) {
        const QString path = supportFilePath(folder, file.localName);
        if (needsFetch(path, file) && !ACTUALIZA_ARCHIVO(path, file.rowName)) return false;
    }
    return true;
}

}  // namespace app
