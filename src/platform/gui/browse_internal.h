#pragma once

// What the browse shares with its spreadsheet export and its test probe.

#include "platform/gui/browse.h"

#include <Qt>

class QTableView;

namespace gui::detail {

// The role under which a cell gives the name of its bitmap (read by the test probe).
inline constexpr int kPictureNameRole = Qt::UserRole + 1;

// The pixels of a cell that are not room for its text: the item view's margin on each side and
// the grid line.
int cellMargin(const QTableView* view);

// Off only while BrowseProbe::image draws a browse through the style, for comparing.
extern bool plainCellDrawing;

// The rows the browse's source holds now (the views may still show an older count).
int liveRowCount(const Browse::Impl& b);

}  // namespace gui::detail
