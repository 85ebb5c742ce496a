#include "platform/print/measure.h"

#include "platform/gui/internal.h"

#include <QFontMetricsF>
#include <cmath>
#include <deque>

namespace print {

namespace {

int pixelsOf(const Font& font) {
    return std::max(1, int(std::lround(font.points * kDpi / 72.0)));
}

QFont makeFont(const Font& font) {
    QFont f = gui::detail::mapFont({font.face, 11, font.bold, font.italic, font.underline});
    f.setPixelSize(pixelsOf(font));
    f.setHintingPreference(QFont::PreferNoHinting);
    // Plain advances, no ligatures: text measures as it is drawn and reads back as written.
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

// A font of the page model with its Qt font and metrics, made once: a page has a handful of
// fonts and measures or draws thousands of texts in them.
struct Resolved {
    Font font;
    QFont qfont;
    QFontMetricsF metrics;
    explicit Resolved(const Font& f) : font(f), qfont(makeFont(f)), metrics(qfont) {}
};

const Resolved& resolved(const Font& font) {
    static std::deque<Resolved> cache;
    static const Resolved* last = nullptr;
    if (last && last->font == font) return *last;
    for (const Resolved& r : cache)
        if (r.font == font) return *(last = &r);
    return *(last = &cache.emplace_back(font));
}

}  // namespace

QFont TextMeasurer::qfont(const Font& font) {
    return resolved(font).qfont;
}

double TextMeasurer::width(const QString& text, const Font& font) {
    if (text.isEmpty()) return 0;
    return resolved(font).metrics.horizontalAdvance(text);
}

int TextMeasurer::ascent(const Font& font) {
    return int(std::lround(resolved(font).metrics.ascent()));
}

int TextMeasurer::height(const Font& font) {
    return int(std::lround(resolved(font).metrics.height()));
}

}  // namespace print
