#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <variant>
#include <vector>

// The page model: what a print job records, page by page, before it is shown, printed or
// written as PDF. Positions are integer device units of a fixed resolution (kDpi dots per
// inch, a common printer's), measured from the printable origin of the page, which lies
// kOffset units right of and below the paper's corner, as on a printer with unprintable edges.
namespace print {

inline constexpr int kDpi = 600;
inline constexpr int kOffset = 100;  // unprintable edge on every side (4.2 mm)

// Paper sizes by their printer codes.
enum class Paper { Letter = 1, Legal = 5, A4 = 9 };
enum class Orientation { Portrait = 1, Landscape = 2 };

// A font named by its Windows face (the kit maps it to a free face with the same metrics),
// sized in points of the printer.
struct Font {
    QString face = QStringLiteral("Tahoma");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// A solid pen; its width is in points (1/72 inch), as a pen made for a printer takes it.
struct Pen {
    double points = 1;
    QColor color = Qt::black;
    int deviceWidth() const;  // at least one device unit
};

// The pen of a printout's rules and boxes: a hairline as thin as the dashes that rule the grade
// sheet, so that a rule next to a text never covers it.
inline const Pen kRulePen{0.5};

struct TextItem {
    QPoint topLeft;  // device units from the printable origin
    QString text;
    Font font;
    QColor color = Qt::black;
    bool opaque = false;  // the text's box is filled white before it is drawn
};
struct LineItem {
    QPoint from, to;
    Pen pen;
};
struct BoxItem {
    QRect rect;  // outline only, never filled
    Pen pen;
};
struct PictureItem {
    QRect rect;
    QImage image;
};
using Item = std::variant<TextItem, LineItem, BoxItem, PictureItem>;

// The paper's size in device units, in the given orientation.
QSize paperSize(Paper paper, Orientation orientation);
// The paper's size in millimetres (portrait).
QSizeF paperMillimetres(Paper paper);

struct Page {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    std::vector<Item> items;

    QSize size() const { return paperSize(paper, orientation); }  // the whole paper
    QSize printableSize() const;
    bool landscape() const { return orientation == Orientation::Landscape; }
    // Every text of the page in recording order, one per line (for checks and tests).
    QStringList texts() const;
};

// A recorded print job: its document name (the preview's title and the PDF's default name),
// its pages, and whether its preview blocks the screen that printed it.
struct Job {
    QString document;
    std::vector<Page> pages;
    bool modal = true;
};

}  // namespace print
