#pragma once

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

// Spreadsheet files (.xlsx). Every cell is written as a plain string or a plain number, so a
// text that begins with "=" stays text: nothing written here is ever read as a formula.
namespace sheet {

using Cell = std::variant<QString, double>;

struct Table {
    QStringList headers;            // first row, bold; may be empty
    std::vector<int> widthsPixels;  // column widths on screen; optional
    std::vector<std::vector<Cell>> rows;
};

// Writes the table as the only worksheet of a new workbook at `path`. The file is written
// beside its final name first and renamed over it at the end, so `path` holds either the
// whole workbook or what it held before. Returns false and fills `error` on failure.
bool writeXlsx(const QString& path, const Table& table, QString* error = nullptr);

}  // namespace sheet
