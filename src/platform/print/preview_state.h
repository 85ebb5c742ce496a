#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

// The view state of the print preview: which page shows, the views (one page, two pages,
// zoom), the zoom factor, the scroll bars and the page origin. Every picture, check mark and
// enabled state of the window is derived from it after each change, so they never disagree.
// Operations that are refused (a page move that is not possible, two pages of a single page)
// return false and change nothing: the window beeps.
namespace print {

enum class ScrollMove { LineBack, LineForward, PageBack, PageForward, Thumb };

struct ScrollBar {
    int max = 0;  // 0: no range (the bar is hidden); otherwise the range is 1..max
    int pos = 1;
    bool hasRange() const { return max > 0; }
};

// Where the page controls go in the page area (PaintMeta).
struct PreviewGeometry {
    QRect page1;
    QRect page2;  // empty unless the two-page view shows a second control
};

enum class PreviewKey { Home, End, PageUp, PageDown, Up, Down, Left, Right };

class PreviewState {
  public:
    static constexpr int kFactors = 11;     // "100 %" .. "200 %"
    static constexpr int kFactorItems = 9;  // menu items "&1" .. "&9"

    // The paper size of each page in device units (its width and height as printed).
    explicit PreviewState(std::vector<QSize> pageSizes);

    int pages() const { return int(sizes_.size()); }
    int page() const { return page_; }
    int factor() const { return factor_; }
    bool twoPages() const { return twoPages_; }
    bool zoom() const { return zoom_; }
    const ScrollBar& vbar() const { return v_; }
    const ScrollBar& hbar() const { return h_; }
    QPointF origin() const { return origin_; }  // 0..10 on each axis
    bool landscape() const;                     // the current page
    int rightPage() const;                      // the page in the second control; 0 when none

    bool topPage();
    bool prevPage();
    bool nextPage();
    bool bottomPage();
    bool goPage(int n);  // refused below 1 or beyond the last page; the page stays

    bool toggleTwoPages();  // refused with a single page or landscape paper
    void toggleZoom();      // the menu items and the double-click
    void zoomIn();          // bar button: the zoom view on
    void zoomOut();         // bar button: both views off, factor 1
    void setFactor(int n);  // 1..11

    void scrollV(ScrollMove move, int thumb = 0);
    void scrollH(ScrollMove move, int thumb = 0);
    bool key(PreviewKey key);                // false: a refused page move
    bool wheel(bool up, bool middleButton);  // false: a refused page move
    bool doubleClick(int control);           // control 1 or 2; false when nothing happens
    bool canMagnify(int control) const;

    // Derived for the window.
    QString pageLabel(const QString& prefix) const;
    int pageEntryDigits() const;  // 0: no limit
    QString zoomButtonPicture() const {
        return zoom_ ? QStringLiteral("UNZOOM") : QStringLiteral("ZOOM");
    }
    QString twoPagesButtonPicture() const {
        return twoPages_ ? QStringLiteral("ONE_PAGE") : QStringLiteral("TWO_PAGES");
    }
    bool zoomItemEnabled() const { return !zoom_; }
    bool unzoomItemEnabled() const { return zoom_; }
    bool twoPagesItemEnabled() const { return !twoPages_; }
    bool onePageItemEnabled() const { return twoPages_; }
    int checkedFactorItem() const { return factor_ <= kFactorItems ? factor_ : 0; }  // 0: none
    PreviewGeometry geometry(int width, int height) const;

  private:
    QSize sizeOf(int page) const { return sizes_[size_t(page - 1)]; }
    void setZoom(bool on);
    void setRanges();
    void scroll(ScrollBar& bar, double& origin, int extent, ScrollMove move, int thumb);

    std::vector<QSize> sizes_;
    int page_ = 1;
    int factor_ = 1;
    bool twoPages_ = false;
    bool zoom_ = false;
    ScrollBar v_, h_;
    QPointF origin_;
};

}  // namespace print

namespace print {

// The magnifier: the top-left corner of the 300 x 300 square of the work surface (the page
// drawn at `work` size) shown for the mouse at `mouse` over a page control of size `control`.
QPoint magnifierOrigin(QPoint mouse, QSize control, QSize work);

}  // namespace print
