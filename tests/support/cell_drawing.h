#pragma once

// Compares a browse as painted with the same browse with every cell drawn through the style:
// the plain cells are drawn on their own and must look the same. Glyphs may land a fraction of
// a pixel apart, so a pixel counts as different only past a small step in any channel, and a
// few such pixels are allowed (kCellDrawingTolerance, a tenth of a per cent of the browse's pixels).

#include "platform/gui/driver.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace testsupport {

inline constexpr double kCellDrawingTolerance = 0.001;  // share of the pixels
inline constexpr int kCellChannelStep = 24;             // of 255, in any channel

// The share of the pixels of `area` (the whole browse when empty) that differ between the two
// drawings.
inline double cellDrawingDifference(const gui::BrowseProbe& b, QRect area = {}) {
    const QImage plain = b.image().convertToFormat(QImage::Format_RGB32);
    const QImage styled = b.image(true).convertToFormat(QImage::Format_RGB32);
    if (plain.size() != styled.size() || plain.isNull()) return 1.0;
    area = area.isEmpty() ? plain.rect() : area.intersected(plain.rect());
    if (area.isEmpty()) return 1.0;
    qint64 differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(styled.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qRed(p[x]) - qRed(s[x])) > kCellChannelStep ||
                std::abs(qGreen(p[x]) - qGreen(s[x])) > kCellChannelStep ||
                std::abs(qBlue(p[x]) - qBlue(s[x])) > kCellChannelStep)
                ++differing;
    }
    return double(differing) / double(qint64(area.width()) * area.height());
}

// The browse is drawn as through the style, the whole of it and its current row on its own (one
// row among many would hide in the whole's tolerance), and it shows text at all (an empty grid
// would compare equal whatever the drawing).
inline void expectCellsDrawnAsThroughTheStyle(const gui::BrowseProbe& b) {
    EXPECT_GT(b.rows(), 0);
    EXPECT_LE(cellDrawingDifference(b), kCellDrawingTolerance);
    ASSERT_GE(b.current(), 0);
    const QRect current = b.rowArea(b.current());
    ASSERT_FALSE(current.isEmpty());
    EXPECT_LE(cellDrawingDifference(b, current), kCellDrawingTolerance) << "the current row";
}

}  // namespace testsupport
