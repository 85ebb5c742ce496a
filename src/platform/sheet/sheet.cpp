/*
 * Builds a workbook with libxlsxwriter under a temporary name and moves it into place once it has
 * closed without error. A failed cell does not stop the loops; it is remembered in a flag that is
 * checked after closing. Failures after the workbook is created remove the temporary file.
 */
#include "platform/sheet/sheet.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace sheet {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

bool writeXlsx(const QString& path, const Table& table, QString* error) {
    const QString temporary = path + QStringLiteral(".part");
    // Clears what an interrupted run may have left; having nothing to remove is no error.
    QFile::remove(temporary);
    const QByteArray temporaryName = QFile::encodeName(temporary);

    lxw_workbook* book = workbook_new(temporaryName.constData());
    if (!book) {
        setError(error, QStringLiteral("cannot create %1").arg(temporary));
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    for (size_t c = 0; c < table.widthsPixels.size(); ++c) {
        // A character of the default font is about seven pixels wide.
        double chars = table.widthsPixels[c] / 7.0;
        // 140 pixels give 20 characters; 3 pixels would give 0.43 and are raised to 1.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), chars < 1 ? 1 : chars, nullptr);
    }

    lxw_row_t row = 0;
    bool ok = true;
    // Once false, ok stays false. A write fails, for example, when the text is longer than a cell
    // can hold or the row lies past the sheet's last.
    auto writeText = [&](lxw_row_t r, lxw_col_t c, const QString& text, lxw_format* f) {
        QByteArray utf8 = text.toUtf8();
        if (worksheet_write_string(ws, r, c, utf8.constData(), f) != LXW_NO_ERROR) ok = false;
    };
    if (!table.headers.isEmpty()) {
        for (int c = 0; c < table.headers.size(); ++c)
            writeText(row, lxw_col_t(c), table.headers[c], bold);
        ++row;
    }
    for (const auto& cells : table.rows) {
        for (size_t c = 0; c < cells.size(); ++c) {
            if (const auto* number = std::get_if<double>(&cells[c])) {
                if (worksheet_write_number(ws, row, lxw_col_t(c), *number, nullptr) != LXW_NO_ERROR)
                    ok = false;
            } else {
                const QString& text = std::get<QString>(cells[c]);
                // An empty text writes no cell but still uses up its column: {"a", "", 3} fills A
                // and C.
                if (!text.isEmpty()) writeText(row, lxw_col_t(c), text, nullptr);
            }
        }
        ++row;
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so it is needed
    // even after a failed cell, and none of them may be used afterwards.
    lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR || !ok) {
        QFile::remove(temporary);
        setError(error, QStringLiteral("cannot write %1: %2")
                            .arg(path, QString::fromUtf8(lxw_strerror(closed))));
        return false;
    }
    // On POSIX systems std::rename replaces an existing file in one step, whereas QFile::rename
    // refuses when the target exists.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        setError(error, QStringLiteral("cannot rename %1 to %2").arg(temporary, path));
        return false;
    }
    return true;
}

}  // namespace sheet
