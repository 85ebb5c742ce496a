/*
 * Converts points and millimetres into the page model's integer device units and answers simple
 * questions about a page.
 */
#include "platform/print/page.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace print {

// A 0.5-point pen gives 0.5 * 600 / 72 = 4.17, so 4 units; a zero width gives 1.
int Pen::deviceWidth() const {
    return std::max(1, int(std::lround(points * kDpi / 72.0)));
}

QSizeF paperMillimetres(Paper paper) {
    switch (paper) {
        case Paper::Letter:
            return {215.9, 279.4};
        case Paper::Legal:
            return {215.9, 355.6};
        case Paper::A4:
            break;
    }
    return {210.0, 297.0};
}

QSize paperSize(Paper paper, Orientation orientation) {
    const QSizeF mm = paperMillimetres(paper);
    // A4 becomes 4961 by 7016 units. Rounding precedes transposing, so both orientations share the
    // same two numbers.
    const QSize portrait(int(std::lround(mm.width() * kDpi / 25.4)),
                         int(std::lround(mm.height() * kDpi / 25.4)));
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

QSize Page::printableSize() const {
    const QSize s = size();
    return {s.width() - 2 * kOffset, s.height() - 2 * kOffset};
}

QStringList Page::texts() const {
    QStringList out;
    for (const Item& item : items)
        if (const auto* t = std::get_if<TextItem>(&item)) out << t->text;
    return out;
}

}  // namespace print
