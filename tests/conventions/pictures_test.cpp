// Every bitmap name the code asks the GUI kit for has a picture of its own in the table of
// resources/pictures.tsv. The names are found by walking the sources for the kit's calls that
// take one: a button's or an image's picture(), the window's icon(), the wait box's bitmap and
// the toolbar's and menus' tables.
#include "platform/gui/gui.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>

namespace {

QString sourceDir() {
    return qEnvironmentVariable("PRADELIX_SOURCE_DIR");
}

// The top-level arguments of the call whose "(" stands at `open`.
QStringList arguments(const QString& text, qsizetype open) {
    QStringList args;
    QString current;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            current += c;
            if (c == u'\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == u'"') {
                inString = false;
            }
            continue;
        }
        if (c == u'"') inString = true;
        if (c == u'(' || c == u'{' || c == u'[') ++depth;
        if (c == u')' || c == u'}' || c == u']') {
            if (depth == 0) {
                args << current;
                return args;
            }
            --depth;
        }
        if (c == u',' && depth == 0) {
            args << current;
            current.clear();
            continue;
        }
        current += c;
    }
    return args;
}

// Bitmap names among the literals of a piece of code. Edit fields' pictures are input masks
// ("99999999", "@K 99", "@!"), not bitmap names.
QStringList names(const QString& code) {
    static const QRegularExpression literal(QStringLiteral("\"([A-Z][A-Z0-9_]*)\""));
    static const QRegularExpression mask(QStringLiteral("^[9#ANX!@K ]+$"));
    QStringList out;
    for (const auto& m : literal.globalMatch(code))
        if (!mask.match(m.captured(1)).hasMatch()) out << m.captured(1);
    return out;
}

// Name -> the files that ask for it.
std::map<QString, QStringList> namesAskedFor() {
    std::map<QString, QStringList> asked;
    // The wait box's own default bitmap.
    asked[QStringLiteral("ESPERE")] << QStringLiteral("platform/gui/common_dialogs.h");
    const QString root = sourceDir() + QStringLiteral("/src/");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    static const QRegularExpression call(QStringLiteral("(\\.picture|\\.icon|\\bWAITERO)\\s*\\("));
    static const QRegularExpression tableRow(QStringLiteral(
        "\\{\\s*QStringLiteral\\(\"[^\"]*\"\\),\\s*QStringLiteral\\(\"([A-Z][A-Z0-9_]*)\"\\)"));
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString file = path.mid(root.size());
        for (const auto& m : call.globalMatch(text)) {
            const QStringList args = arguments(text, m.capturedEnd() - 1);
            const bool wait = m.captured(1) == u"WAITERO";
            if (wait && args.size() < 3) continue;
            for (const QString& n : names(wait ? args[2] : args.value(0))) asked[n] << file;
        }
        if (text.contains(QStringLiteral("gui::ToolButton")) ||
            text.contains(QStringLiteral("gui::MenuItem"))) {
            for (const auto& m : tableRow.globalMatch(text)) asked[m.captured(1)] << file;
        }
    }
    return asked;
}

TEST(Pictures, EveryNameTheCodeAsksForHasAPictureOfItsOwn) {
    ASSERT_FALSE(sourceDir().isEmpty());
    const auto asked = namesAskedFor();
    // The walk finds the main window's, the dialogs' and the boxes' names.
    for (const char* name : {"ZORVEX", "I_ALUMNOS", "I_SALIR", "MACERCA", "SALIDA", "CLAVEPER",
                             "ENPROCESO", "ACERCADE", "ALERTA", "INFO"})
        EXPECT_TRUE(asked.count(QString::fromLatin1(name))) << name;
    QStringList problems;
    for (const auto& [name, files] : asked) {
        if (gui::showsNoPicture(name) || gui::hasOwnPicture(name)) continue;
        problems << name + QStringLiteral(" (") + files.join(QStringLiteral(", ")) + u')';
    }
    EXPECT_TRUE(problems.isEmpty())
        << "bitmap names without a picture; add them to resources/pictures.tsv:\n"
        << problems.join(u'\n').toStdString();
}

TEST(Pictures, EveryNameOfTheTableHasItsPicture) {
    const QStringList all = gui::pictureNames();
    EXPECT_GT(all.size(), 40);
    for (const QString& name : all)
        if (!gui::showsNoPicture(name)) EXPECT_TRUE(gui::hasOwnPicture(name)) << name.toStdString();
    EXPECT_TRUE(gui::showsNoPicture(QStringLiteral("I_ALTA")));
    EXPECT_FALSE(gui::hasOwnPicture(QStringLiteral("NO_SUCH_PICTURE")));
}

TEST(Pictures, TheDesktopEntryNamesTheProgramAndItsIcon) {
    QFile entry(sourceDir() + QStringLiteral("/resources/desktop/pradelix.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const char* line : {"Type=Application", "Name=Pradelix", "Exec=pradelix", "Icon=pradelix"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(QFile::exists(sourceDir() + QStringLiteral("/resources/desktop/pradelix.svg")));
}

}  // namespace
