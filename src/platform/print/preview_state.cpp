/*
 * Holds the page number, view flags, scroll positions and zoom factor, and computes page
 * rectangles and the magnifier's corner from plain numbers, without touching a widget. Input such
 * as keys, the wheel or a double-click ends either in a page move or in a scroll, depending on
 * whether zoom is on. The view changes pass through setZoom and setRanges, which keep the bars and
 * origin in step with zoom and factor. The current page stays within 1..pages(), and two pages and
 * zoom are never on together.
 */
#include "platform/print/preview_state.h"

#include <algorithm>
#include <cmath>

namespace print {

PreviewState::PreviewState(std::vector<QSize> pageSizes) : sizes_(std::move(pageSizes)) {
    // An empty list gets one dummy page, so that page 1 exists and sizeOf(page_) has an element to
    // read.
    if (sizes_.empty()) sizes_.push_back(QSize(1, 1));
}

bool PreviewState::landscape() const {
    const QSize s = sizeOf(page_);
    return s.width() >= s.height();
}

int PreviewState::rightPage() const {
    // On the last page the right side stays empty, because the pair is the current page and the
    // one after it.
    return twoPages_ && page_ < pages() ? page_ + 1 : 0;
}

bool PreviewState::topPage() {
    if (page_ == 1) return false;
    page_ = 1;
    return true;
}
bool PreviewState::prevPage() {
    if (page_ == 1) return false;
    --page_;
    return true;
}
bool PreviewState::nextPage() {
    if (page_ == pages()) return false;
    ++page_;
    return true;
}
bool PreviewState::bottomPage() {
    if (page_ == pages()) return false;
    page_ = pages();
    return true;
}
bool PreviewState::goPage(int n) {
    if (n < 1 || n > pages()) return false;
    page_ = n;
    return true;
}

void PreviewState::setRanges() {
    if (!zoom_) {
        v_ = h_ = ScrollBar{};
        origin_ = {};
        return;
    }
    // The range grows with the factor: factor 1 gives 1..20 vertically and no horizontal bar,
    // factor 3 gives 1..60 on both. The origin returns to the corner because the old positions
    // belong to the old range.
    v_ = ScrollBar{20 * factor_, 1};
    h_ = factor_ > 1 ? ScrollBar{20 * factor_, 1} : ScrollBar{};
    origin_ = {};
}

void PreviewState::setZoom(bool on) {
    zoom_ = on;
    if (on) twoPages_ = false;
    // The factor must be reset before setRanges reads it. Turning zoom on keeps a factor chosen
    // beforehand, since setFactor does not switch the view itself.
    if (!on) factor_ = 1;
    setRanges();
}

bool PreviewState::toggleTwoPages() {
    if (!twoPages_) {
        if (pages() == 1 || landscape()) return false;
        // Zoom goes off first, as both views cannot hold at once; this also resets the factor and
        // hides the bars.
        if (zoom_) setZoom(false);
        twoPages_ = true;
    } else {
        twoPages_ = false;
    }
    return true;
}

void PreviewState::toggleZoom() {
    setZoom(!zoom_);
}

void PreviewState::zoomIn() {
    // Calling setZoom while zoom is already on would throw the reader back to the top of the page.
    if (!zoom_) setZoom(true);
}

void PreviewState::zoomOut() {
    twoPages_ = false;
    setZoom(false);
}

void PreviewState::setFactor(int n) {
    factor_ = std::clamp(n, 1, kFactors);
    setRanges();
}

// Moves the bar within 1..max, then turns its position into an origin on a 0..10 scale. With
// extent 7000, max 20 and pos 11, step is 350, offset 3500 and origin 5.0. At pos 20 the origin is
// 9.5, so the last position still shows the final strip of the page.
void PreviewState::scroll(ScrollBar& bar, double& origin, int extent, ScrollMove move, int thumb) {
    if (!bar.hasRange()) return;
    const bool back = move == ScrollMove::LineBack || move == ScrollMove::PageBack;
    if (back && bar.pos <= 1) return;
    int delta = 0;
    switch (move) {
        case ScrollMove::LineBack:
            delta = -1;
            break;
        case ScrollMove::LineForward:
            delta = 1;
            break;
        case ScrollMove::PageBack:
            // A page step is a tenth of the range: 2 positions at factor 1, 22 at factor 11.
            delta = -std::max(1, bar.max / 10);
            break;
        case ScrollMove::PageForward:
            delta = std::max(1, bar.max / 10);
            break;
        case ScrollMove::Thumb:
            bar.pos = std::clamp(thumb, 1, bar.max);
            break;
    }
    bar.pos = std::clamp(bar.pos + delta, 1, bar.max);
    const int step = extent / bar.max;
    const int offset = std::clamp(step * (bar.pos - 1), 0, extent);
    origin = extent > 0 ? double(offset) / extent * 10.0 : 0.0;
}

void PreviewState::scrollV(ScrollMove move, int thumb) {
    double y = origin_.y();
    scroll(v_, y, sizeOf(page_).height(), move, thumb);
    origin_.setY(y);
}

void PreviewState::scrollH(ScrollMove move, int thumb) {
    double x = origin_.x();
    scroll(h_, x, sizeOf(page_).width(), move, thumb);
    origin_.setX(x);
}

// Without zoom the arrow keys do nothing yet return true, so they don't count as refused. With
// zoom the same Home, End and paging keys move inside the page and leave page_ alone.
bool PreviewState::key(PreviewKey k) {
    if (!zoom_) {
        switch (k) {
            case PreviewKey::Home:
                return topPage();
            case PreviewKey::End:
                return bottomPage();
            case PreviewKey::PageUp:
                return prevPage();
            case PreviewKey::PageDown:
                return nextPage();
            default:
                return true;
        }
    }
    switch (k) {
        case PreviewKey::Up:
            scrollV(ScrollMove::LineBack);
            break;
        case PreviewKey::Down:
            scrollV(ScrollMove::LineForward);
            break;
        case PreviewKey::PageUp:
            scrollV(ScrollMove::PageBack);
            break;
        case PreviewKey::PageDown:
            scrollV(ScrollMove::PageForward);
            break;
        case PreviewKey::Left:
            scrollH(ScrollMove::LineBack);
            break;
        case PreviewKey::Right:
            if (h_.hasRange()) scrollH(ScrollMove::LineForward);
            break;
        case PreviewKey::Home:
            v_.pos = h_.pos = 1;
            origin_ = {};
            break;
        case PreviewKey::End:
            if (v_.hasRange()) scrollV(ScrollMove::Thumb, v_.max);
            if (h_.hasRange()) scrollH(ScrollMove::Thumb, h_.max);
            break;
    }
    return true;
}

bool PreviewState::wheel(bool up, bool middleButton) {
    if (!zoom_) {
        if (up) return middleButton ? topPage() : prevPage();
        return middleButton ? bottomPage() : nextPage();
    }
    if (up)
        scrollV(middleButton ? ScrollMove::PageBack : ScrollMove::LineBack);
    else if (v_.pos < v_.max)
        scrollV(middleButton ? ScrollMove::PageForward : ScrollMove::LineForward);
    return true;
}

bool PreviewState::doubleClick(int control) {
    if (control == 1) {
        toggleZoom();
        return true;
    }
    const int right = rightPage();
    if (right == 0) return false;
    // The right page becomes current before setZoom, which ends the two-page view; after that,
    // rightPage() would return 0.
    page_ = right;
    setZoom(true);
    return true;
}

bool PreviewState::canMagnify(int control) const {
    if (factor_ > 1) return false;
    return control == 1 || rightPage() != 0;
}

QString PreviewState::pageLabel(const QString& prefix) const {
    QString label = prefix + QString::number(page_);
    if (pages() > 1) label += QStringLiteral(" / ") + QString::number(pages());
    return label;
}

int PreviewState::pageEntryDigits() const {
    return pages() <= 2 ? 0 : int(std::log(double(pages())));
}

PreviewGeometry PreviewState::geometry(int width, int height) const {
    const int W = width;
    const int H = height - 20;
    const auto rect = [&](double left, double right) {
        return QRect(QPoint(int(std::lround(left)), 20), QPoint(int(std::lround(right)), H));
    };
    PreviewGeometry g;
    if (twoPages_) {
        // h is half a page's width. For 1000 x 720, H is 700 and h is min(264, 235) = 235, so the
        // pages span 15..485 and 515..985.
        const double h = std::min((H - 40) * 0.4, (W - 60) / 4.0);
        g.page1 = rect(W / 4 - h, W / 4 + h);
        g.page2 = rect(W / 4 - h + W / 2, W / 4 + h + W / 2);
        return g;
    }
    // Zoom fills 94 % of the width; otherwise the width follows the height, doubled for landscape.
    // At 1000 x 720 a portrait page spans 236..764, while a landscape one is cut to 10..990.
    const double h = zoom_ ? W * 0.47 : (H - 40) * (landscape() ? 0.8 : 0.4);
    g.page1 = rect(std::max(W / 2 - h, 10.0), std::min(W / 2 + h, W - 10.0));
    return g;
}

}  // namespace print

namespace print {

// Scales the mouse position to the work surface and centres the square on it. With control 500 and
// work 2000, mouse 100 gives 400 - 150 = 250; mouse 10 falls left of the surface and gives 1;
// mouse 490 would overrun and gives 1700.
QPoint magnifierOrigin(QPoint mouse, QSize control, QSize work) {
    const auto axis = [](int at, int controlSize, int workSize) {
        const double scale = controlSize > 0 ? double(workSize) / controlSize : 1.0;
        int x = int(at * scale) - 150;
        if (x < 0) x = 1;
        if (x + 300 > workSize) x = workSize - 300;
        return x;
    };
    return {axis(mouse.x(), control.width(), work.width()),
            axis(mouse.y(), control.height(), work.height())};
}

}  // namespace print
