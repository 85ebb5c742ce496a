#pragma once

#include "platform/print/printer.h"

namespace print {

// A text printed one character per cell of `step` device units, each character centred on
// its cell's column (step, 2 x step, ...), so that any font lines up like a typewriter page.
// Blanks are printed like any other character.
void LINEA(Printer& prn, int row, int step, const QString& text, const Font& font);

// A straight line from (top, left) to (bottom, right), in centimetres.
void XLINEA(Printer& prn, double top, double left, double bottom, double right, const Pen& pen);

// A rectangle's outline, in centimetres; the inside is not filled.
void XBOX(Printer& prn, double top, double left, double bottom, double right, const Pen& pen);

// A long text word-wrapped into a column: `column` and `width` in centimetres, one line every
// `step` centimetres from `row`. Lines that reach the width break at a blank and are justified;
// the last line of each paragraph is left-aligned. CR LF, a lone CR and a lone LF break a line;
// a word wider than the column is broken across lines; no text is dropped. On return `row`
// holds the row of the last line printed.
void IMP_MEMOW(const QString& text, Printer& prn, double& row, double column, double width,
               const Font& font, double step = 0.4);

}  // namespace print
