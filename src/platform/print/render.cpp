/*
 * Replays the recorded items of a page through a QPainter, for the screen, a PDF file or a
 * printer. paintPage draws in the page model's device units and knows nothing of its target, so
 * each caller first makes one painter unit equal one device unit, by scaling the painter or by
 * setting the resolution. Page size and orientation must reach a PDF writer or printer before the
 * page they apply to is started.
 */
#include "platform/print/render.h"

#include "platform/print/measure.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <optional>

namespace print {

namespace {

// Visitor for std::visit, made anew for each page. The remembered font must not outlive the page,
// because paintPage's restore() puts the painter's earlier font back.
struct ItemPainter {
    QPainter& p;
    // The font last set on the painter: setting one makes the painter resolve it again, and
    // the items of a page come in runs of the same font.
    mutable std::optional<Font> font;
    void operator()(const TextItem& t) const {
        if (t.text.isEmpty()) return;
        if (font != t.font) {
            p.setFont(TextMeasurer::qfont(t.font));
            font = t.font;
        }
        // drawText places text by its baseline while the item holds its top: a top at 100 with an
        // ascent of 40 gives a baseline at 140.
        const QPointF baseline(t.topLeft.x(), t.topLeft.y() + TextMeasurer::ascent(t.font));
        if (t.opaque) {
            const QRectF box(t.topLeft, QSizeF(TextMeasurer::width(t.text, t.font),
                                               TextMeasurer::height(t.font)));
            p.fillRect(box, Qt::white);
        }
        p.setPen(t.color);
        p.drawText(baseline, t.text);
    }
    void operator()(const LineItem& l) const {
        // The square cap extends a line by half the pen width at both ends, so a width of 4 turns
        // 100–200 into 98–202.
        p.setPen(QPen(l.pen.color, l.pen.deviceWidth(), Qt::SolidLine, Qt::SquareCap));
        p.drawLine(l.from, l.to);
    }
    void operator()(const BoxItem& b) const {
        p.setPen(
            QPen(b.pen.color, b.pen.deviceWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(b.rect.topLeft(), b.rect.bottomRight()));
    }
    void operator()(const PictureItem& pic) const { p.drawImage(QRectF(pic.rect), pic.image); }
};

QPageSize qtPageSize(Paper paper) {
    switch (paper) {
        case Paper::Letter:
            return QPageSize(QPageSize::Letter);
        case Paper::Legal:
            return QPageSize(QPageSize::Legal);
        case Paper::A4:
            break;
    }
    return QPageSize(QPageSize::A4);
}

// With zero margins the offset added in paintPage is the only one.
QPageLayout layoutOf(const Page& page) {
    return QPageLayout(qtPageSize(page.paper),
                       page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

void paintPage(QPainter& painter, const Page& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Item coordinates count from the printable origin, the painter's from the paper's corner.
    painter.translate(kOffset, kOffset);
    const ItemPainter draw{painter};
    for (const Item& item : page.items) std::visit(draw, item);
    painter.restore();
}

void paintPageInto(QPainter& painter, const Page& page, const QRectF& target) {
    const QSize size = page.size();
    painter.save();
    // Moved before scaling, so that the target's corner is not scaled too. Each axis has its own
    // factor: a 4000-unit paper width in a 500-wide target gives 0.125.
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    paintPage(painter, page);
    painter.restore();
}

QPixmap CREATE_MINIPAGE(const Page& page, int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // An outline one pixel wide reaches the pixel at x + width, so without the - 1 the right and
    // bottom edges would fall outside the pixmap.
    painter.drawRect(0, 0, width - 1, height - 1);
    paintPageInto(painter, page, QRectF(0, 0, width, height));
    return pixmap;
}

bool writePdf(const Job& job, const QString& path) {
    if (job.pages.empty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        writer.setTitle(job.document);
        writer.setCreator(QStringLiteral("Pradelix"));
        // begin() opens the first page, so its layout is set here; later pages get theirs just
        // before newPage().
        writer.setPageLayout(layoutOf(job.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return false;
        }
        for (size_t i = 0; i < job.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutOf(job.pages[i]));
                writer.newPage();
            }
            paintPage(painter, job.pages[i]);
        }
        painter.end();
    }
    // Painter and writer are gone by now, so the PDF is complete in the file before it is
    // committed.
    return file.commit();
}

bool printPages(const Job& job, QPrinter& printer, const std::vector<int>& pages) {
    std::vector<const Page*> chosen;
    // Numbers out of range are dropped; order and repeats are kept. For a job of three pages, {3,
    // 0, 3, 7} prints page 3 twice.
    for (int n : pages)
        if (n >= 1 && n <= int(job.pages.size())) chosen.push_back(&job.pages[size_t(n - 1)]);
    if (chosen.empty()) return false;
    printer.setDocName(job.document);
    // Puts the origin at the paper's corner, where paintPage expects it, not at the printer's own
    // margin.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(*chosen.front()));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0) {
            printer.setPageLayout(layoutOf(*chosen[i]));
            printer.newPage();
        }
        // Device units of the model to the printer's dots: one scale for both axes.
        const double scale = double(printer.resolution()) / kDpi;
        // Without save and restore the scales would multiply: a factor of 2 would become 4 on the
        // second page.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, *chosen[i]);
        painter.restore();
    }
    return painter.end();
}

}  // namespace print
