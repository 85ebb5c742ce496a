#pragma once

#include "platform/print/page.h"

#include <QFont>

namespace print {

// Measures printed text in device units with the faces the kit maps the Windows fonts to
// (Tahoma, Courier New -> Liberation Mono, Calibri -> Carlito, ...), so that what is measured
// is what the preview, the printer and the PDF draw.
class TextMeasurer {
  public:
    // The Qt font that draws `font` at the page model's resolution.
    static QFont qfont(const Font& font);
    static double width(const QString& text, const Font& font);
    static int ascent(const Font& font);
    static int height(const Font& font);
};

}  // namespace print
