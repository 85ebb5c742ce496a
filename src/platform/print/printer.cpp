/*
 * Builds a print job as a list of pages holding text, line, box and picture items; nothing is
 * drawn here. Drawing calls append to the open page through page(), endPage moves that page into
 * the job, and end hands the job over. The centimetre calls convert their positions and pass on to
 * the calls in device units. Item order is call order.
 */
#include "platform/print/printer.h"

#include "platform/print/measure.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace print {

Printer::Printer(QString document, Paper paper, Orientation orientation, bool modalPreview)
    : paper_(paper), orientation_(orientation) {
    job_.document = std::move(document);
    job_.modal = modalPreview;
}

void Printer::startPage() {
    // A page still open is kept in the job rather than overwritten.
    if (open_) endPage();
    current_ = Page{paper_, orientation_, {}};
    open_ = true;
}

void Printer::endPage() {
    // Without this check a second call, or end() after endPage(), would add an empty page.
    if (!open_) return;
    job_.pages.push_back(std::move(current_));
    current_ = Page{};
    open_ = false;
}

Job Printer::end() {
    endPage();
    Job out = std::move(job_);
    // The moved-from job is rebuilt with the same title and modal flag, so the printer can start
    // another job.
    job_ = Job{out.document, {}, out.modal};
    return out;
}

Page& Printer::page() {
    // Drawing outside a page starts one, as drawing on the printer's context would print it.
    if (!open_) startPage();
    return current_;
}

QSize Printer::paperNow() const {
    // An open page answers with the paper it was started with, even if the settings for later
    // pages have changed.
    return open_ ? current_.size() : paperSize(paper_, orientation_);
}

int Printer::pageWidth() const {
    return paperNow().width() - 2 * kOffset;
}
int Printer::pageHeight() const {
    return paperNow().height() - 2 * kOffset;
}

int Printer::cmToRow(double cm) const {
    // Converts a distance from the paper's edge into one from the printable origin. 2.54 cm is
    // kDpi dots less the offset; positions inside the margin become 0.
    return std::max(0, int(std::lround(cm * kDpi / 2.54)) - nYOffset());
}
int Printer::cmToCol(double cm) const {
    return std::max(0, int(std::lround(cm * kDpi / 2.54)) - nXOffset());
}

int Printer::textWidth(const QString& text, const Font& font) const {
    // The small allowance keeps a rounding error such as 100.0000001 from becoming 101 dots.
    return int(std::ceil(TextMeasurer::width(text, font) - 1e-6));
}
int Printer::textHeight(const Font& font) const {
    return TextMeasurer::height(font);
}

// Strips blanks, tabs and line breaks at the start, but only blanks at the end.
QString Printer::trimmed(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t' ||
                                   text[start] == u'\r' || text[start] == u'\n'))
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == u' ') --end;
    return text.mid(start, end - start);
}

void Printer::Say(int row, int column, const QString& text, const SayOptions& o) {
    // Font and pad given here apply to this call alone; the printer's own settings stay as they
    // are.
    const Font font = o.font.value_or(oFont);
    const Pad pad = o.pad.value_or(nPad);
    const int width = int(std::lround(o.width));
    QString t = text;
    if (width > 0) {
        t = trimmed(t);
        // Text that is too wide loses characters from the left when right-aligned, so its end
        // survives, and from the right otherwise.
        while (!t.isEmpty() && textWidth(t, font) > width)
            t = pad == Pad::Right ? t.mid(1) : t.left(t.size() - 1);
        if (pad == Pad::Justify && t.contains(u' ')) {
            // Every blank, from left to right and round again, gets a companion until the
            // line reaches the width.
            qsizetype p = 0;
            // "a b c" first widens the gap after a, then the one after b, then starts over. The
            // last blank may carry the line past the width; the guard bounds the loop.
            for (int guard = 0; textWidth(t, font) < width && guard < 100000; ++guard) {
                const qsizetype i = t.indexOf(u' ', p);
                if (i < 0) {
                    p = 0;
                    continue;
                }
                t.insert(i + 1, u' ');
                p = i + 2;
                if (p + 1 >= t.size() - 1) p = 0;
            }
        }
    }
    if (o.color) textColor_ = *o.color;  // the colour stays for the texts that follow
    int x = column;
    // Measured after cutting and filling, since those change the width. For a text 300 dots wide
    // at column 1000, Right starts at 700 and Center at 850.
    if (pad == Pad::Right) x = std::max(0, column - textWidth(t, font));
    if (pad == Pad::Center) x = std::max(0, column - textWidth(t, font) / 2);
    page().items.push_back(
        TextItem{QPoint(x, row), t, font, textColor_, o.background == Background::Opaque});
}

void Printer::CmSay(double row, double column, const QString& text, const SayOptions& options) {
    SayOptions o = options;
    if (o.width > 0) o.width = cmToCol(o.width);
    Say(cmToRow(row), cmToCol(column), text, o);
}

void Printer::Line(int top, int left, int bottom, int right, const Pen& pen) {
    // Arguments come as row then column, while QPoint takes x first, hence the swap.
    page().items.push_back(LineItem{QPoint(left, top), QPoint(right, bottom), pen});
}

void Printer::Box(int top, int left, int bottom, int right, const Pen& pen) {
    page().items.push_back(BoxItem{QRect(QPoint(left, top), QPoint(right, bottom)), pen});
}

bool Printer::SayBitmap(int row, int column, const QString& file, int width, int height) {
    QImageReader reader(file);
    // Applies the orientation stored in the image file, so a rotated photograph is read upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    return SayBitmap(row, column, image, width, height);
}

bool Printer::SayBitmap(int row, int column, const QImage& image, int width, int height) {
    // Checked before page() is called, so a refused picture does not start a page.
    if (image.isNull() || width <= 0 || height <= 0) return false;
    page().items.push_back(PictureItem{QRect(column, row, width, height), image});
    return true;
}

bool Printer::CmSayBitmap(double row, double column, const QString& file, double width,
                          double height) {
    // Sizes are lengths, not positions, so they are scaled without taking off the printable
    // offset.
    const int w = int(std::lround(width * kDpi / 2.54));
    const int h = int(std::lround(height * kDpi / 2.54));
    return SayBitmap(cmToRow(row), cmToCol(column), file, w, h);
}

}  // namespace print
