#pragma once

#include "platform/gui/dialog.h"

#include <QVariant>

namespace gui {

// Rows of a query result as a browse reads them. The database layer adapts its query
// object to this in a few lines; arrays need no source (see Browse::rowCount).
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // The value of a field as text, as it is to be shown.
    virtual QString text(int row, int column) const = 0;
    // Reloads the rows (the query is run again).
    virtual void refresh() {}
};

// A list of rows shown in columns. Rows are numbered from 0. Cell texts and colours are
// computed when painted, from the live row, by the column's functions: change a row and
// call refreshRow(), change the rows and call refresh().
class Browse : public ControlT<Browse> {
  public:
    using CellText = std::function<QString(int row)>;
    using CellColor = std::function<QColor(int row)>;
    // The name of a bitmap shown in the cell (see Button::picture); empty for none.
    using CellPicture = std::function<QString(int row)>;

    struct Column {
        QString header;
        int width = 80;
        Align align = Align::Left;
        CellText text;
        CellColor color;       // text colour; default colours when absent or invalid
        CellColor background;  // background; default colours when absent or invalid
        bool hidden = false;
        bool number = false;  // exported as a number when the text reads as one
        CellPicture picture;  // a bitmap centred in the cell
    };

    // Over an array: the number of rows, asked again at every refresh.
    Browse& rowCount(std::function<int()> count);
    // Over a query result; columns may read fields with field().
    Browse& source(RowSource* source);
    // Adds a column (numbered from 0 in the order added).
    Browse& column(const QString& header, int width, CellText text, Align align = Align::Left);
    // Adds columns in the order given, all at once (a browse lays its columns out again for
    // each call); a column may come hidden.
    Browse& columns(std::vector<Column> columns);
    // Sets the text colour (and background) of the last column added.
    Browse& color(CellColor text, CellColor background = {});
    // Adds a column that shows field `field` of the source.
    Browse& field(const QString& header, int width, int field, Align align = Align::Left);
    Browse& numeric();  // the last column added is exported as numbers
    // The last column added shows a bitmap, centred, after the row (its text stays as given).
    Browse& picture(CellPicture picture);
    Browse& clearColumns();

    Browse& setHeader(int column, const QString& header);
    Browse& setWidth(int column, int width);
    Browse& setColumnHidden(int column, bool hidden);
    Browse& frozenColumns(int count);  // leading columns that stay when scrolling sideways
    Browse& rowHeight(int pixels);     // fixed; longer texts wrap into several lines
    Browse& colors(const QColor& text, const QColor& background);
    Browse& selectionColors(const QColor& text, const QColor& background);
    Browse& alternateRowColor(const QColor& background);  // every second row
    Browse& lines(bool columnDividers, bool rowDividers = true);
    Browse& font(const Font& f);

    Browse& onSelect(Action action);  // Enter or double-click on a row
    Browse& onEscape(Action action);  // Esc (without it, Esc closes the dialog)
    Browse& onChange(Action action);  // the current row changed
    // A single click on a cell, with its row and column (the row is current by then).
    Browse& onCellClick(std::function<void(int row, int column)> action);
    // A click on a column's header, with the column's number.
    Browse& onHeaderClick(std::function<void(int column)> action);
    // Incremental search: printable keys typed on the list add to a search text, Backspace
    // takes its last character away, any other key (a move) empties it. The action gets the
    // text after every change; it finds and selects the row.
    Browse& onSearch(std::function<void(const QString& typed)> action);

    int columnCount() const;
    const Column& columnAt(int column) const;
    int rows() const;
    int current() const;  // -1 when there are no rows
    // The column of the double-click that ran onSelect; -1 when it was run by Enter.
    int clickedColumn() const;
    void select(int row);      // -1: no row selected
    void refresh() override;   // row count and every row
    void refreshRow(int row);  // one row

    // Writes the visible columns with their headers to an .xlsx file (texts as strings,
    // numeric columns as numbers). Returns false and fills `error` on failure.
    bool exportXlsx(const QString& path, QString* error = nullptr) const;
    // Exports to a private temporary file and opens it with the desktop's default program. When
    // no program opens it, the file is kept in the user's documents folder and a message says
    // where. The file's path; empty when none could be written (a message says why).
    QString exportToSpreadsheet();

    struct Impl;

  private:
    friend class Host;
    Browse(Host& host, int id, QWidget* w);
    std::unique_ptr<Impl> b_;
};

}  // namespace gui
