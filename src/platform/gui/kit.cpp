// Kit-wide pieces: the application object, fonts, pictures, template loading, kinds.

#include "platform/gui/internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUiLoader>

namespace gui {

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Edit:
            return "edit";
        case Kind::Memo:
            return "memo";
        case Kind::Label:
            return "label";
        case Kind::Button:
            return "button";
        case Kind::Combo:
            return "combo";
        case Kind::Check:
            return "check";
        case Kind::Radio:
            return "radio";
        case Kind::Group:
            return "group";
        case Kind::Date:
            return "date";
        case Kind::Image:
            return "image";
        case Kind::Folder:
            return "folder";
        case Kind::Browse:
            return "browse";
    }
    return "?";
}

namespace detail {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    // Tests and tools that use the kit without a main(): one application for the process,
    // kept until exit.
    static int argc = 1;
    static char name[] = "pradelix";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

namespace {

void loadFontsOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* path :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
}

}  // namespace

QFont mapFont(const Font& f) {
    ensureApplication();
    loadFontsOnce();
    QFont font;
    const QString face = f.face.trimmed().toLower();
    bool italic = f.italic;
    if (face == u"tahoma" || face == u"ms sans serif" || face == u"verdana") {
        font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    } else if (face == u"courier new" || face == u"courier") {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    } else if (face == u"calibri") {
        font.setFamilies({QStringLiteral("Carlito"), QStringLiteral("DejaVu Sans")});
    } else if (face == u"monotype corsiva") {
        // No free face of the same design: an italic serif keeps its slanted, formal look.
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        italic = true;
    } else if (face == u"arial") {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    } else if (face == u"times new roman") {
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    } else {
        font.setFamilies({f.face, QStringLiteral("DejaVu Sans")});
    }
    font.setPixelSize(f.pixels > 0 ? f.pixels : 11);
    font.setBold(f.bold);
    font.setItalic(italic);
    font.setUnderline(f.underline);
    return font;
}

Qt::Alignment qtAlign(Align a) {
    switch (a) {
        case Align::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

std::optional<Kind> kindOf(const QWidget* w) {
    if (!w) return std::nullopt;
    if (qobject_cast<const QDateEdit*>(w)) return Kind::Date;
    if (qobject_cast<const QLineEdit*>(w)) return Kind::Edit;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return Kind::Memo;
    if (qobject_cast<const QLabel*>(w)) return Kind::Label;
    if (qobject_cast<const QRadioButton*>(w)) return Kind::Radio;
    if (qobject_cast<const QCheckBox*>(w)) return Kind::Check;
    if (qobject_cast<const QAbstractButton*>(w)) return Kind::Button;
    if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
    if (qobject_cast<const QGroupBox*>(w)) return Kind::Group;
    if (qobject_cast<const QTabWidget*>(w)) return Kind::Folder;
    if (qobject_cast<const QTableView*>(w) && !qobject_cast<const QTableWidget*>(w))
        return Kind::Browse;
    return std::nullopt;
}

bool kindAccepts(Kind wanted, const QWidget* w) {
    auto k = kindOf(w);
    if (!k) return false;
    if (wanted == Kind::Image) return *k == Kind::Label;  // pictures sit in labels
    return *k == wanted;
}

// Simple drawings of our own for the pictures the screens name.
static QPixmap drawBuiltin(const QString& name, int size) {
    const int s = size > 0 ? size : 48;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QString n = name.toUpper();
    QFont f;
    f.setBold(true);
    f.setPixelSize(s * 5 / 8);
    p.setFont(f);
    const QRectF r(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    if (n == u"AVISO" || n == u"ALERTA") {
        QPainterPath tri;
        tri.moveTo(s / 2.0, s * 0.08);
        tri.lineTo(s * 0.94, s * 0.90);
        tri.lineTo(s * 0.06, s * 0.90);
        tri.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 0), s / 24.0));
        p.setBrush(QColor(250, 200, 40));
        p.drawPath(tri);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, s * 0.22, s, s * 0.7), Qt::AlignCenter, QStringLiteral("!"));
    } else if (n == u"ACERCADE" || n == u"INFO" || n == u"MACERCA") {
        p.setPen(QPen(QColor(20, 60, 140), s / 24.0));
        p.setBrush(QColor(60, 120, 210));
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, n == u"INFO" ? QStringLiteral("i") : QStringLiteral("P"));
    } else if (n == u"SALIDA") {
        p.setPen(QPen(QColor(90, 50, 20), s / 24.0));
        p.setBrush(QColor(170, 110, 60));
        p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.4, s * 0.8));  // the door
        p.setPen(QPen(QColor(200, 30, 30), s / 10.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.45, s * 0.5), QPointF(s * 0.9, s * 0.5));  // the arrow
        p.drawLine(QPointF(s * 0.75, s * 0.35), QPointF(s * 0.9, s * 0.5));
        p.drawLine(QPointF(s * 0.75, s * 0.65), QPointF(s * 0.9, s * 0.5));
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
    } else if (n == u"ESPERE") {
        p.setPen(QPen(QColor(40, 40, 40), s / 20.0));
        p.setBrush(QColor(240, 240, 240));
        p.drawEllipse(r);  // a clock face
        p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s / 2.0, s * 0.22));
        p.drawLine(QPointF(s / 2.0, s / 2.0), QPointF(s * 0.72, s / 2.0));
    } else {
        return QPixmap();
    }
    return pm;
}

QPixmap picture(const QString& name, int size) {
    ensureApplication();
    if (name.isEmpty()) return QPixmap();
    for (const char* ext : {".png", ".bmp", ".jpg", ".ico"}) {
        const QString path = QStringLiteral(":/bitmaps/") + name + QLatin1String(ext);
        if (QFile::exists(path)) {
            QPixmap pm(path);
            if (!pm.isNull()) return pm;
        }
        const QString icon = QStringLiteral(":/icons/") + name + QLatin1String(ext);
        if (QFile::exists(icon)) {
            QPixmap pm(icon);
            if (!pm.isNull()) return pm;
        }
    }
    QPixmap drawn = drawBuiltin(name, size);
    if (!drawn.isNull()) return drawn;
    // Theme icons for the common actions.
    static const std::map<QString, QString> theme = {
        {QStringLiteral("IMPRIMIR"), QStringLiteral("document-print")},
        {QStringLiteral("MAYUDA"), QStringLiteral("help-contents")},
        {QStringLiteral("B_EXCEL"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("MCALC"), QStringLiteral("accessories-calculator")},
    };
    auto it = theme.find(name.toUpper());
    if (it != theme.end() && QIcon::hasThemeIcon(it->second))
        return QIcon::fromTheme(it->second).pixmap(size > 0 ? size : 32);
    return QPixmap();
}

QString crlfToLf(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString lfToCrlf(QString s) {
    s = crlfToLf(s);
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

void processEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void activateForDriver(QWidget* w) {
    if (!w) return;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    processEvents();
}

namespace {

class Loader : public QUiLoader {
  public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* w = nullptr;
        if (className == u"QDialog" && !parent) {
            w = new KitDialog();
        } else if (className == u"QLineEdit") {
            w = new EditWidget(parent);
        }
        if (w) {
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

}  // namespace

QWidget* loadTemplate(const QString& name, QWidget* parent) {
    ensureApplication();
    QFile file(QStringLiteral(":/dialogs/") + name + QStringLiteral(".ui"));
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError("no dialog template named " + name.toStdString());
    Loader loader;
    QWidget* w = loader.load(&file, parent);
    if (!w)
        throw TemplateError("dialog template " + name.toStdString() +
                            " cannot be loaded: " + loader.errorString().toStdString());
    return w;
}

}  // namespace detail

QStringList templateNames() {
    detail::ensureApplication();
    QStringList names;
    QDirIterator it(QStringLiteral(":/dialogs"), {QStringLiteral("*.ui")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names << it.fileInfo().completeBaseName();
    }
    names.sort();
    return names;
}

std::map<int, Kind> templateControls(const QString& templateName) {
    std::unique_ptr<QWidget> root(detail::loadTemplate(templateName, nullptr));
    std::map<int, Kind> out;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QString n = w->objectName();
        if (!n.startsWith(QLatin1Char('c'))) continue;
        bool ok = false;
        int id = n.mid(1).toInt(&ok);
        if (!ok) continue;
        if (auto k = detail::kindOf(w)) out[id] = *k;
    }
    return out;
}

namespace {
std::map<QString, std::vector<DeclaredControl>>& registry() {
    static std::map<QString, std::vector<DeclaredControl>> r;
    return r;
}
}  // namespace

DeclareControls::DeclareControls(const QString& templateName,
                                 std::initializer_list<DeclaredControl> controls) {
    auto& list = registry()[templateName];
    list.insert(list.end(), controls.begin(), controls.end());
}

std::map<QString, std::vector<DeclaredControl>> declaredControls() {
    return registry();
}

QStringList checkDeclaredControls() {
    QStringList problems;
    for (const auto& [name, controls] : registry()) {
        std::map<int, Kind> found;
        try {
            found = templateControls(name);
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
            continue;
        }
        for (const auto& c : controls) {
            auto it = found.find(c.id);
            Kind want = c.kind == Kind::Image ? Kind::Label : c.kind;
            if (it == found.end())
                problems << QStringLiteral("%1: no control %2 (%3)")
                                .arg(name)
                                .arg(c.id)
                                .arg(QLatin1String(kindName(c.kind)));
            else if (it->second != want)
                problems << QStringLiteral("%1: control %2 is a %3, not a %4")
                                .arg(name)
                                .arg(c.id)
                                .arg(QLatin1String(kindName(it->second)),
                                     QLatin1String(kindName(c.kind)));
        }
    }
    return problems;
}

}  // namespace gui
