#pragma once

// The layout check of a printout: from the items a job recorded, no text's ink crosses a line's
// (or a box edge's) stroke or another text's ink, and nothing lies outside the printable area.
//
//   const QStringList faults = testsupport::layoutFaults(QStringLiteral("Recibo"), prn.end());
//   EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
//
// A text's box is the ink of its glyphs, glyph by glyph (as the renderers draw it, baseline at
// the top plus the font's ascent), not its line box: a printout may set lines closer than the
// font's height as long as their letters do not touch. A line's box is its stroke, as wide as the
// pen, square ends included. Boxes that only touch do not cross.
#include "platform/print/measure.h"
#include "platform/print/page.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace testsupport {

namespace layout_detail {

struct Placed {
    QRectF box;
    QString name;  // for the failure message
    bool text = false;
    std::vector<QRectF> glyphs;  // a text's ink, glyph by glyph (page coordinates)
};

inline QString fontName(const print::Font& f) {
    return QStringLiteral("%1 %2%3%4")
        .arg(f.face)
        .arg(f.points)
        .arg(f.bold ? QStringLiteral(" bold") : QString())
        .arg(f.italic ? QStringLiteral(" italic") : QString());
}

struct Ink {
    QRectF box;                  // the whole text's ink, relative to its top-left corner
    std::vector<QRectF> glyphs;  // each glyph's ink, relative to the same corner
};

// The ink of a text relative to its top-left corner, cached per font and text. A glyph's ink
// stands at the advance of the text before it, as the renderers draw it (no kerning).
inline const Ink& inkOf(const QString& text, const print::Font& font) {
    static QHash<QString, std::shared_ptr<QFontMetricsF>> metrics;
    static QHash<QString, Ink> inks;
    const QString fontKey = fontName(font) + (font.underline ? QStringLiteral(" u") : QString());
    const QString key = fontKey + u'|' + text;
    if (auto it = inks.constFind(key); it != inks.constEnd()) return *it;
    auto m = metrics.value(fontKey);
    if (!m) {
        m = std::make_shared<QFontMetricsF>(print::TextMeasurer::qfont(font));
        metrics.insert(fontKey, m);
    }
    Ink ink;
    const double ascent = print::TextMeasurer::ascent(font);
    double x = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString glyph = text.mid(i, n);
        QRectF g = m->tightBoundingRect(glyph);
        if (!g.isEmpty()) {
            g.translate(x, ascent);
            ink.glyphs.push_back(g);
            ink.box = ink.box.isNull() ? g : ink.box.united(g);
        }
        x += m->horizontalAdvance(glyph);
        i += n;
    }
    return *inks.insert(key, ink);
}

inline QString point(double y, double x) {
    return QStringLiteral("(%1,%2)").arg(qRound(y)).arg(qRound(x));
}

inline Placed stroke(QPointF from, QPointF to, const print::Pen& pen, const QString& what) {
    const double half = pen.deviceWidth() / 2.0;
    const QRectF r = QRectF(from, to).normalized().adjusted(-half, -half, half, half);
    return {r, what + QStringLiteral(" ") + point(from.y(), from.x()) + QStringLiteral("-") +
                   point(to.y(), to.x()) + QStringLiteral(" pen %1").arg(pen.points)};
}

inline bool cross(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.width() > 1e-6 && i.height() > 1e-6;
}

// Two items cross when a glyph of one crosses a glyph or the stroke of the other.
inline bool cross(const Placed& a, const Placed& b) {
    if (!cross(a.box, b.box)) return false;
    const std::vector<QRectF> one{a.box}, other{b.box};
    const std::vector<QRectF>& as = a.text ? a.glyphs : one;
    const std::vector<QRectF>& bs = b.text ? b.glyphs : other;
    for (const QRectF& x : as) {
        if (!cross(x, b.box)) continue;
        for (const QRectF& y : bs)
            if (cross(x, y)) return true;
    }
    return false;
}

}  // namespace layout_detail

// The faults of one page: one line each, naming the printout, the page (1-based) and the items.
inline QStringList pageLayoutFaults(const QString& printout, int pageNumber,
                                    const print::Page& page) {
    using namespace layout_detail;
    std::vector<Placed> items;
    for (const print::Item& item : page.items) {
        if (const auto* t = std::get_if<print::TextItem>(&item)) {
            const Ink& ink = inkOf(t->text, t->font);
            if (ink.glyphs.empty()) continue;  // blanks only
            Placed placed{
                ink.box.translated(t->topLeft),
                QStringLiteral("text \"%1\" at %2 (%3)")
                    .arg(t->text, point(t->topLeft.y(), t->topLeft.x()), fontName(t->font)),
                true,
                {}};
            for (const QRectF& g : ink.glyphs) placed.glyphs.push_back(g.translated(t->topLeft));
            items.push_back(std::move(placed));
        } else if (const auto* l = std::get_if<print::LineItem>(&item)) {
            items.push_back(stroke(l->from, l->to, l->pen, QStringLiteral("line")));
        } else if (const auto* b = std::get_if<print::BoxItem>(&item)) {
            const QRect& r = b->rect;
            const QPointF tl = r.topLeft(), br = r.bottomRight();
            const QPointF tr(br.x(), tl.y()), bl(tl.x(), br.y());
            const QString box =
                QStringLiteral("box %1-%2 side").arg(point(tl.y(), tl.x()), point(br.y(), br.x()));
            for (const auto& [a, z] : {std::pair{tl, tr}, {tr, br}, {bl, br}, {tl, bl}})
                items.push_back(stroke(a, z, b->pen, box));
        } else if (const auto* p = std::get_if<print::PictureItem>(&item)) {
            items.push_back({QRectF(p->rect), QStringLiteral("picture %1 %2x%3")
                                                  .arg(point(p->rect.top(), p->rect.left()))
                                                  .arg(p->rect.width())
                                                  .arg(p->rect.height())});
        }
    }
    QStringList out;
    const QString where = QStringLiteral("%1, page %2: ").arg(printout).arg(pageNumber);
    const QSize printable = page.printableSize();
    const QRectF area(0, 0, printable.width(), printable.height());
    for (const Placed& p : items)
        if (!area.contains(p.box))
            out << where + p.name + QStringLiteral(" lies outside the printable area");
    // Texts against texts and lines; lines against lines and pictures are not checked.
    std::vector<const Placed*> sorted;
    for (const Placed& p : items) sorted.push_back(&p);
    std::sort(sorted.begin(), sorted.end(),
              [](const Placed* a, const Placed* b) { return a->box.top() < b->box.top(); });
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t j = i + 1; j < sorted.size() && sorted[j]->box.top() < sorted[i]->box.bottom();
             ++j) {
            const Placed& a = *sorted[i];
            const Placed& b = *sorted[j];
            if (!a.text && !b.text) continue;
            if (a.name.startsWith(QStringLiteral("picture")) ||
                b.name.startsWith(QStringLiteral("picture")))
                continue;
            if (cross(a, b)) out << where + a.name + QStringLiteral(" crosses ") + b.name;
        }
    }
    return out;
}

// The faults of every page of a job.
inline QStringList layoutFaults(const QString& printout, const print::Job& job) {
    QStringList out;
    for (size_t p = 0; p < job.pages.size(); ++p)
        out << pageLayoutFaults(printout, int(p + 1), job.pages[p]);
    return out;
}

}  // namespace testsupport
