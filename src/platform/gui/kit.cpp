// Kit-wide pieces: the application object, fonts, pictures, template loading, kinds.

#include "platform/gui/internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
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

bool ISAPPTHEMED() {
    return false;
}

namespace detail {

namespace {

bool samePalette(const QPalette& a, const QPalette& b) {
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (a.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)) !=
                b.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)))
                return false;
    return true;
}

// The plain look (ISAPPTHEMED): one style and its standard palette for every window.
void applyLookOnce() {
    static bool done = false;
    if (done || ISAPPTHEMED()) return;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return;
    done = true;
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        // The style brings its standard palette unless the desktop gives one of its own. Only
        // then is it set: a palette set on the application is copied into every widget, and
        // widgets that do not share their palette do not share the style's drawn pictures
        // (button faces, frames), which are then drawn again for every window.
        const QPalette standard = style->standardPalette();
        if (!samePalette(QApplication::palette(), standard)) QApplication::setPalette(standard);
    }
}

// Qt's own texts (the file and folder pickers, the standard buttons) in Spanish, from Qt's
// translation as the system installs it.
void loadTranslationOnce() {
    static bool done = false;
    if (done || !QCoreApplication::instance()) return;
    done = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_es"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void ensureApplication() {
    if (!QCoreApplication::instance()) {
        // Tests and tools that use the kit without a main(): one application for the process,
        // kept until exit.
        static int argc = 1;
        static char name[] = "pradelix";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    applyLookOnce();
    loadTranslationOnce();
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
        } else if (className == u"QPlainTextEdit") {
            w = new MemoWidget(parent);
        } else if (className == u"QTableView") {
            w = new TableWidget(parent);
        }
        if (w) {
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

// One loader for the process: making one scans for plugins and sets up its tables of widgets,
// the same work for every dialog. The templates use stock widgets only: no Designer plugins
// (one pulls a whole QML engine into the process); the loader looks for them under the library
// paths as it is made, so they are hidden from it then. The templates' texts are the program's
// own Spanish, shown as written: no translation, and no watcher of the language per widget.
Loader& loader() {
    static Loader* made = [] {
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* l = new Loader();
        QCoreApplication::setLibraryPaths(libraryPaths);
        l->clearPluginPaths();
        l->setTranslationEnabled(false);
        return l;
    }();
    return *made;
}

// Each template's text, read from the resources once: a dialog opened again is built from it.
const QByteArray* templateText(const QString& name) {
    static QHash<QString, QByteArray> texts;
    auto it = texts.constFind(name);
    if (it == texts.cend()) {
        QFile file(QStringLiteral(":/dialogs/") + name + QStringLiteral(".ui"));
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        it = texts.insert(name, file.readAll());
    }
    return &*it;
}

}  // namespace

QWidget* loadTemplate(const QString& name, QWidget* parent) {
    ensureApplication();
    const QByteArray* text = templateText(name);
    if (!text) throw TemplateError("no dialog template named " + name.toStdString());
    QBuffer buffer;
    buffer.setData(*text);
    buffer.open(QIODevice::ReadOnly);
    QWidget* w = loader().load(&buffer, parent);
    if (!w)
        throw TemplateError("dialog template " + name.toStdString() +
                            " cannot be loaded: " + loader().errorString().toStdString());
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

struct Declarations {
    DeclaredTemplates templates;
    std::vector<std::function<DeclaredTemplates()>> pending;  // sources not yet called
};

Declarations& declarations() {
    static Declarations d;
    return d;
}

void declare(const QString& templateName, const std::vector<DeclaredControl>& controls) {
    auto& list = declarations().templates[templateName];
    list.insert(list.end(), controls.begin(), controls.end());
}

// Every declaration, the lazy sources' included.
const DeclaredTemplates& registry() {
    Declarations& d = declarations();
    while (!d.pending.empty()) {
        const auto source = std::move(d.pending.back());
        d.pending.pop_back();
        for (const auto& [name, controls] : source()) declare(name, controls);
    }
    return d.templates;
}

}  // namespace

DeclareControls::DeclareControls(const QString& templateName,
                                 std::initializer_list<DeclaredControl> controls) {
    declare(templateName, controls);
}

DeclareControls::DeclareControls(std::function<DeclaredTemplates()> source) {
    declarations().pending.push_back(std::move(source));
}

DeclaredTemplates declaredControls() {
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
