#include "platform/print/measure.h"

#include "platform/gui/internal.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <memory>

namespace print {

namespace {

int pixelsOf(const Font& font) {
    return std::max(1, int(std::lround(font.points * kDpi / 72.0)));
}

const QFontMetricsF& metricsOf(const Font& font) {
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.face.trimmed().toLower())
                            .arg(font.points)
                            .arg(int(font.bold))
                            .arg(int(font.italic))
                            .arg(int(font.underline));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(TextMeasurer::qfont(font)));
    return **it;
}

}  // namespace

QFont TextMeasurer::qfont(const Font& font) {
    QFont f = gui::detail::mapFont({font.face, 11, font.bold, font.italic, font.underline});
    f.setPixelSize(pixelsOf(font));
    f.setHintingPreference(QFont::PreferNoHinting);
    // Plain advances, no ligatures: text measures as it is drawn and reads back as written.
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

double TextMeasurer::width(const QString& text, const Font& font) {
    if (text.isEmpty()) return 0;
    return metricsOf(font).horizontalAdvance(text);
}

int TextMeasurer::ascent(const Font& font) {
    return int(std::lround(metricsOf(font).ascent()));
}

int TextMeasurer::height(const Font& font) {
    return int(std::lround(metricsOf(font).height()));
}

}  // namespace print
