#pragma once

// Printing: every printout of the program is a short function of its data that draws pages on
// a Printer and hands the job to the print preview.
//
//   print::Printer prn(QStringLiteral("Calificaciones"), print::Paper::A4,
//                      print::Orientation::Landscape);          // modal preview by default
//   const print::Font title{QStringLiteral("Tahoma"), 10, true};
//   const print::Font grid{QStringLiteral("Courier New"), 8};
//   prn.startPage();
//   prn.CmSay(1.0, 14.8, QStringLiteral("PLANILLA"), {.font = title, .pad = print::Pad::Center});
//   print::XBOX(prn, 1.5, 1.0, 19.0, 28.0, {});                 // centimetres, 1-point pen
//   for (int line = 0; line < rows.size(); ++line)                 // device units: a grid
//       print::LINEA(prn, prn.pageHeight() / 75 * (line + 5), prn.pageWidth() / 136, rows[line],
//       grid);
//   double row = 20.0;
//   print::IMP_MEMOW(observations, prn, row, 1.5, 12.6, grid, 0.45);  // row: its last line
//   prn.endPage();
//   print::RPREVIEW(prn.end());                                    // returns when closed
//
// Units. Positions in centimetres (CmSay, XLINEA, XBOX, IMP_MEMOW, CmSayBitmap) are measured
// from the paper's edge; device units (Say, Line, Box, LINEA, pageWidth(), pageHeight()) are
// dots of a 600 dpi page counted from the printable origin (kOffset dots in from the edge).
// Fonts are the Windows faces, sized in points; they are drawn and measured with the free
// faces the kit maps them to. Pens take their width in points.
//
// Pages. Paper and orientation are set on the printer (setPaper, setOrientation) and hold for
// the pages started afterwards, so that one job can mix A4 portrait, A4 landscape and Legal.
// A job built with `modalPreview` false gets a preview that does not block: RPREVIEW returns
// at once and the window stays open beside the program. A job without pages opens nothing.
//
// The preview (preview.h; its window, for tests, in preview_window.h) shows the pages and prints
// them (all, the current page or a range) on the printer chosen in its list, saves them as a PDF
// file and hands a PDF to the desktop's mail program (output.h). The renderers (render.h) draw the
// same page model on the screen, on a printer and into a PDF with text kept as text.
//
// Testing a printout: a print::PreviewRecorder keeps every job handed to RPREVIEW (and lets a
// modal preview return at once); check the pages' items or texts(), or writePdf() the job and
// read it back with pdftotext.

#include "platform/print/helpers.h"
#include "platform/print/output.h"
#include "platform/print/page.h"
#include "platform/print/preview.h"
#include "platform/print/printer.h"
#include "platform/print/render.h"
