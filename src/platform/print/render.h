#pragma once

#include "platform/print/page.h"

#include <QPixmap>
#include <vector>

class QPainter;
class QPrinter;

// The renderers of the page model: on any painter (the preview's pages and magnifier), as a
// thumbnail, to a printer and to a PDF file.
namespace print {

// Paints the whole paper (white is not filled) with the painter's coordinates in device units
// of the page model, the paper's corner at (0, 0).
void paintPage(QPainter& painter, const Page& page);

// Paints the page stretched into `target` (painter coordinates), keeping nothing of the
// painter's transform for later.
void paintPageInto(QPainter& painter, const Page& page, const QRectF& target);

// A picture of the page of the given size: a white sheet with a black border and the page
// drawn over it (the thumbnails of the preview).
QPixmap CREATE_MINIPAGE(const Page& page, int width, int height);

// Writes the pages as a PDF file: one PDF page per page, in its own paper size and orientation,
// text kept as text. The file is written whole or not at all (a temporary file, then a rename).
bool writePdf(const Job& job, const QString& path);

// Prints the given pages (1-based numbers) on the printer: each page on paper of its own size
// and orientation, at the printer's resolution, never stretched out of proportion. False when
// the printer cannot be started.
bool printPages(const Job& job, QPrinter& printer, const std::vector<int>& pages);

}  // namespace print
