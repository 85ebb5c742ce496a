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

// The row of the last line IMP_MEMOW would print for `text`, measured on a scratch page of the
// same paper as `like` (nothing is drawn on `like`).
double memoEnd(const Printer& like, const QString& text, double row, double column, double width,
               const Font& font, double step);

// How much of a word-wrapped text fits above `bottom`: -1 when the whole text does; otherwise
// the largest number of its leading words (split at blanks) that, followed by `mark`, still
// end on or above `bottom` (0 when not even one word does).
int fittingWords(const Printer& like, const QString& text, double row, double column, double width,
                 const Font& font, double step, double bottom, const QString& mark);

}  // namespace print
