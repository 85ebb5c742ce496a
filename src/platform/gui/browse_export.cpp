// The browse's rows as a spreadsheet.

#include "platform/gui/browse.h"
#include "platform/gui/browse_internal.h"
#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"
#include "platform/gui/messages.h"
#include "platform/os/paths.h"
#include "platform/os/program_temp.h"
#include "platform/sheet/sheet.h"

#include <QDateTime>
#include <QLocale>

namespace gui {

using namespace detail;

bool Browse::exportXlsx(const QString& path, QString* error) const {
    sheet::Table table;
    std::vector<int> visible;
    for (int c = 0; c < columnCount(); ++c) {
        if (columnAt(c).hidden) continue;
        visible.push_back(c);
        table.headers << columnAt(c).header;
        table.widthsPixels.push_back(columnAt(c).width);
    }
    const int n = liveRowCount(*b_);
    for (int r = 0; r < n; ++r) {
        std::vector<sheet::Cell> cells;
        for (int c : visible) {
            const Column& col = columnAt(c);
            QString text = col.text ? crlfToLf(col.text(r)) : QString();
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            if (col.number) {
                bool ok = false;
                const double v = QLocale::c().toDouble(text.trimmed(), &ok);
                if (ok) {
                    cells.emplace_back(v);
                    continue;
                }
            }
            cells.emplace_back(text);
        }
        table.rows.push_back(std::move(cells));
    }
    return sheet::writeXlsx(path, table, error);
}

QString Browse::exportToSpreadsheet() {
    // In the program's private temporary folder (made 0700 in one step, emptied at exit and
    // at the next start), never under a name in /tmp that another user could take first.
    const QString folder = os::programTempDir();
    if (folder.isEmpty()) {
        msgStop(QStringLiteral("No pudo crearse la carpeta temporal del programa."),
                QStringLiteral("Error"));
        return {};
    }
    const QString path =
        folder +
        QStringLiteral("/Planilla-%1.xlsx")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")));
    QString error;
    if (!exportXlsx(path, &error)) {
        msgStop(error, QStringLiteral("Error"));
        return {};
    }
    if (openWithDesktop(path)) return path;
    // No program opened it: the file goes where the user keeps documents, past the program's end.
    const QString kept = os::keepInDocuments(path);
    msgInfo(QStringLiteral("No se pudo abrir la planilla con ningún programa.\r\n"
                           "La planilla quedó guardada en ") +
                kept,
            QStringLiteral("Información"));
    return kept;
}

}  // namespace gui
