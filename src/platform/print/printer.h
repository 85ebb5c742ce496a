#pragma once

#include "platform/print/page.h"

#include <optional>

namespace print {

// Where Say puts the text relative to its column, and whether it widens it.
enum class Pad {
    Left = 0,     // the column is the text's left edge
    Right = 1,    // the column is the text's right edge
    Center = 2,   // the column is the text's centre
    Justify = 3,  // left edge; with a width, widened at its blanks to the width
};
enum class Background { Transparent = 1, Opaque = 2 };

// The optional arguments of Say, named: prn.CmSay(2, 10.5, "Título", {.font = bold, .pad =
// print::Pad::Center}). Unset values take the printer's defaults (its font, its pad mode, the
// text colour in use).
struct SayOptions {
    std::optional<Font> font;
    double width = 0;  // 0: no width; device units in Say, centimetres in CmSay
    std::optional<QColor> color;
    Background background = Background::Transparent;
    std::optional<Pad> pad;
};

// The printer object: records a print job page by page in device units (see page.h), measures
// text, and converts centimetres. A printout makes one, draws its pages and hands the job to
// the preview: RPREVIEW(prn.end()).
class Printer {
  public:
    explicit Printer(QString document, Paper paper = Paper::A4,
                     Orientation orientation = Orientation::Portrait, bool modalPreview = true);

    // Paper and orientation of the pages started from now on.
    void setPaper(Paper paper) { paper_ = paper; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    Paper paper() const { return paper_; }
    Orientation orientation() const { return orientation_; }

    void startPage();  // ends an open page first
    void endPage();
    // Ends the job (an open page is ended) and gives it away; the printer is empty afterwards.
    Job end();
    int pageCount() const { return int(job_.pages.size()) + (open_ ? 1 : 0); }

    // The device: printable size and unprintable offsets in device units; measuring.
    int pageWidth() const;   // of the printable area
    int pageHeight() const;  // of the printable area
    int nXOffset() const { return kOffset; }
    int nYOffset() const { return kOffset; }
    // Centimetres from the paper's edge to device units from the printable origin, not below 0.
    int cmToRow(double cm) const;
    int cmToCol(double cm) const;
    int textWidth(const QString& text, const Font& font) const;
    int textHeight(const Font& font) const;

    Font oFont;            // the default font of Say
    Pad nPad = Pad::Left;  // the default pad mode of Say

    // Text at (row, column) in device units. With a width, the text is trimmed and cut to the
    // width (from its start with Pad::Right, else from its end); with Pad::Justify it is also
    // widened at its blanks up to the width.
    void Say(int row, int column, const QString& text, const SayOptions& options = {});
    // The same in centimetres (row, column and width).
    void CmSay(double row, double column, const QString& text, const SayOptions& options = {});
    // A straight line and a rectangle's outline, in device units.
    void Line(int top, int left, int bottom, int right, const Pen& pen = {});
    void Box(int top, int left, int bottom, int right, const Pen& pen = {});
    // A picture (JPEG, BMP, PNG file or image) stretched into the rectangle; false when the
    // file cannot be read (nothing is drawn).
    bool SayBitmap(int row, int column, const QString& file, int width, int height);
    bool SayBitmap(int row, int column, const QImage& image, int width, int height);
    bool CmSayBitmap(double row, double column, const QString& file, double width, double height);

    // Trims a text as Say and IMP_MEMOW do: leading blanks, tabs and line breaks, and
    // trailing blanks.
    static QString trimmed(const QString& text);

  private:
    Page& page();
    QSize paperNow() const;

    Job job_;
    Page current_;
    bool open_ = false;
    Paper paper_;
    Orientation orientation_;
    QColor textColor_ = Qt::black;
};

}  // namespace print
