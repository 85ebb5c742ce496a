// The bitmap names' pictures: the table of resources/pictures.tsv, the desktop's theme, the
// bundled icons and the program's own drawings.

#include "platform/gui/pictures.h"

#include "platform/gui/internal.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <vector>

namespace gui {
namespace {

struct PictureRow {
    QString name;
    QString theme;     // empty: none
    QString fallback;  // a file under :/icons/, "drawn" or "none"
};

const QString kDrawn = QStringLiteral("drawn");
const QString kNone = QStringLiteral("none");

const std::vector<PictureRow>& table() {
    static const std::vector<PictureRow> rows = [] {
        detail::ensureApplication();
        std::vector<PictureRow> out;
        QFile file(QStringLiteral(":/pictures.tsv"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
        for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // Cells apart by runs of blanks. No regular expression: this table is read at
            // every start, and compiling one brings the expression engine's compiler in.
            const QString line = raw.simplified();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QStringList cells = line.split(u' ');
            if (cells.size() < 3) continue;
            out.push_back({cells[0].toUpper(), cells[1] == u"-" ? QString() : cells[1], cells[2]});
        }
        return out;
    }();
    return rows;
}

const PictureRow* rowOf(const QString& name) {
    const QString key = name.toUpper();
    for (const PictureRow& r : table())
        if (r.name == key) return &r;
    return nullptr;
}

QSet<QString>& missing() {
    static QSet<QString> names;
    return names;
}

// The program's mark: a white "Z" on the shell's dark blue, underlined in amber. The same
// drawing as resources/icons/pradelix.svg (the desktop's icon), on a 100 x 100 grid.
void drawMark(QPainter& p, int s) {
    p.scale(s / 100.0, s / 100.0);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(6, 63, 96));
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    QPainterPath z;
    z.moveTo(24, 20);
    for (const QPointF pt :
         {QPointF(76, 20), QPointF(76, 32), QPointF(42, 64), QPointF(76, 64), QPointF(76, 76),
          QPointF(24, 76), QPointF(24, 64), QPointF(58, 32), QPointF(24, 32)})
        z.lineTo(pt);
    z.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(z);
    p.setBrush(QColor(240, 160, 40));
    p.drawRect(QRectF(24, 82, 52, 6));
}

// The print preview's page moves, magnifiers and page views, on a 20 x 20 grid; false for any
// other name.
bool drawPreviewPicture(QPainter& p, const QString& name, int s) {
    static const QStringList kNames = {QStringLiteral("TOP"),       QStringLiteral("PREVIOUS"),
                                       QStringLiteral("NEXT"),      QStringLiteral("BOTTOM"),
                                       QStringLiteral("ZOOM"),      QStringLiteral("UNZOOM"),
                                       QStringLiteral("TWO_PAGES"), QStringLiteral("ONE_PAGE")};
    if (!kNames.contains(name)) return false;
    p.scale(s / 20.0, s / 20.0);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(QColor(0, 0, 128));
    const auto triangle = [&](bool left, double x) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 8, 4);
            path.lineTo(x, 10);
            path.lineTo(x + 8, 16);
        } else {
            path.moveTo(x, 4);
            path.lineTo(x + 8, 10);
            path.lineTo(x, 16);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    const auto sheet = [&](QRectF r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
    };
    const auto lens = [&](bool plus) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 11, 11));
        p.drawLine(QPointF(11.5, 11.5), QPointF(18, 18));
        p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
        if (plus) p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
    };
    if (name == u"TOP") {
        p.drawLine(QPointF(4, 4), QPointF(4, 16));
        triangle(true, 6);
    } else if (name == u"PREVIOUS") {
        triangle(true, 6);
    } else if (name == u"NEXT") {
        triangle(false, 6);
    } else if (name == u"BOTTOM") {
        triangle(false, 6);
        p.drawLine(QPointF(16, 4), QPointF(16, 16));
    } else if (name == u"ZOOM" || name == u"UNZOOM") {
        lens(name == u"ZOOM");
    } else if (name == u"TWO_PAGES") {
        sheet(QRectF(1.5, 3.5, 8, 13));
        sheet(QRectF(10.5, 3.5, 8, 13));
    } else {
        sheet(QRectF(5.5, 2.5, 9, 15));
    }
    return true;
}

// Drawings of our own for the program's marks and the few pictures no icon theme has.
QPixmap drawn(const QString& name, int size) {
    const int s = size > 0 ? size : 48;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QString n = name.toUpper();
    const QRectF r(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    if (n == u"ZORVEX" || n == u"ACERCADE") {
        drawMark(p, s);
    } else if (n == u"ESPERE") {
        p.setPen(QPen(QColor(40, 40, 40), s / 20.0));
        p.setBrush(QColor(240, 240, 240));
        p.drawEllipse(r);  // a clock face
        p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s / 2.0, s * 0.22));
        p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s * 0.72, s / 2.0));
    } else if (n == u"ON" || n == u"OFF") {
        // A tick box: ticked for ON, empty for OFF.
        p.setPen(QPen(QColor(40, 40, 40), std::max(1.0, s / 16.0)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        if (n == u"ON") {
            p.setPen(QPen(QColor(0, 128, 0), std::max(1.5, s / 8.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s * 0.27, s * 0.5), QPointF(s * 0.44, s * 0.68));
            p.drawLine(QPointF(s * 0.44, s * 0.68), QPointF(s * 0.74, s * 0.3));
        }
    } else if (!drawPreviewPicture(p, n, s)) {
        return QPixmap();
    }
    return pm;
}

QPixmap ownPicture(const PictureRow& row, int size) {
    if (row.fallback == kDrawn) return drawn(row.name, size);
    if (row.fallback == kNone) return QPixmap();
    return QPixmap(QStringLiteral(":/icons/") + row.fallback);
}

}  // namespace

namespace detail {

QPixmap picture(const QString& name, int size) {
    ensureApplication();
    if (name.isEmpty()) return QPixmap();
    // A bitmap of the program's own under resources/bitmaps/ comes first.
    for (const char* ext : {".png", ".bmp", ".jpg", ".ico"}) {
        const QString path = QStringLiteral(":/bitmaps/") + name + QLatin1String(ext);
        if (QFile::exists(path)) {
            QPixmap pm(path);
            if (!pm.isNull()) return pm;
        }
    }
    const PictureRow* row = rowOf(name);
    if (row && row->fallback == kNone) return QPixmap();
    if (row && !row->theme.isEmpty() && QIcon::hasThemeIcon(row->theme)) {
        const QPixmap pm = QIcon::fromTheme(row->theme).pixmap(size > 0 ? size : 32);
        if (!pm.isNull()) return pm;
    }
    const QPixmap pm = row ? ownPicture(*row, size) : QPixmap();
    if (pm.isNull()) missing().insert(name);
    return pm;
}

}  // namespace detail

QStringList pictureNames() {
    QStringList names;
    for (const PictureRow& r : table()) names << r.name;
    return names;
}

bool hasOwnPicture(const QString& name) {
    const PictureRow* row = rowOf(name);
    return row && !ownPicture(*row, 32).isNull();
}

bool showsNoPicture(const QString& name) {
    const PictureRow* row = rowOf(name);
    return row && row->fallback == kNone;
}

QStringList missingPictures() {
    QStringList names(missing().begin(), missing().end());
    names.sort();
    return names;
}

}  // namespace gui
