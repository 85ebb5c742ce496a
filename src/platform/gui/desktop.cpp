/*
 * Puts desktop services behind plain functions: file pickers, opening files and programs, help and
 * the wait cursor. Pickers, launches and help call ensureApplication first, then hand the request
 * to DriverHooks when those are active instead of going to Qt. User actions pass through
 * runAction, which turns exceptions into an error dialog; activity runs the installed hook the
 * same way.
 */
#include "platform/gui/desktop.h"

#include "platform/gui/internal.h"
#include "platform/gui/messages.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace gui {

namespace {
std::function<bool()> g_activityHook;

// The word put before the title ("open ", "save ", "folder ") tells the driver which picker was
// asked for. `ask` runs before this returns, so the callers' lambdas can capture their arguments
// by reference.
QString askPicker(const QString& what, const std::function<QString()>& ask) {
    detail::ensureApplication();
    if (detail::DriverHooks::active()) return detail::DriverHooks::pick(what);
    return ask();
}
}  // namespace

QString pickFileToOpen(const QString& title, const QString& filter, const QString& startFolder) {
    return askPicker(QStringLiteral("open ") + title, [&] {
        return QFileDialog::getOpenFileName(detail::topWindow(), title, startFolder, filter);
    });
}

QString pickFileToSave(const QString& title, const QString& filter, const QString& suggestedPath) {
    return askPicker(QStringLiteral("save ") + title, [&] {
        return QFileDialog::getSaveFileName(detail::topWindow(), title, suggestedPath, filter,
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    });
}

QString pickFolder(const QString& title, const QString& startFolder) {
    return askPicker(QStringLiteral("folder ") + title, [&] {
        return QFileDialog::getExistingDirectory(detail::topWindow(), title, startFolder);
    });
}

bool openWithDesktop(const QString& pathOrUrl) {
    detail::ensureApplication();
    if (detail::DriverHooks::active()) return detail::DriverHooks::opened(pathOrUrl);
    // "mailto:" needs its own test because it has no "://". Anything else without "://" is a local
    // path, and fromLocalFile keeps a '#' in a file name from being read as a URL fragment.
    const bool isUrl = pathOrUrl.startsWith(QStringLiteral("mailto:")) ||
                       pathOrUrl.contains(QStringLiteral("://"));
    return QDesktopServices::openUrl(isUrl ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl));
}

bool startProgram(const QStringList& argv) {
    detail::ensureApplication();
    if (argv.isEmpty() || argv.first().isEmpty()) return false;
    if (detail::DriverHooks::active())
        return detail::DriverHooks::opened(QStringLiteral("run ") + argv.join(u' '));
    // Each argument is passed on separately, so {"viewer", "a b.txt"} needs no quoting for the
    // space.
    return QProcess::startDetached(argv.first(), argv.mid(1));
}

bool openMail(const QString& address) {
    return openWithDesktop(QStringLiteral("mailto:") + address.trimmed());
}

void showHelp(int topic) {
    detail::ensureApplication();
    if (detail::DriverHooks::active()) {
        detail::DriverHooks::help(topic);
        return;
    }
    // One window serves all topics. The browser is its child, so the pointer is valid only while
    // `window` is not null, and both are made together.
    static QPointer<QDialog> window;
    static QTextBrowser* browser = nullptr;
    if (!window) {
        window = new QDialog(nullptr, Qt::Window);
        window->setWindowTitle(QStringLiteral("Ayuda"));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        browser = new QTextBrowser(window);
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        window->resize(640, 480);
    }
    // Topic 7 gives ":/help/7.html", the form QFile takes; as a URL the same resource is
    // "qrc:/help/7.html".
    const QString page = QStringLiteral(":/help/%1.html").arg(topic);
    if (QFile::exists(page)) {
        browser->setSource(QUrl(QStringLiteral("qrc") + page));
    } else {
        browser->setHtml(QStringLiteral("<html><body><h2>Ayuda</h2><p>No hay una página de ayuda "
                                        "para el tema %1.</p></body></html>")
                             .arg(topic));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

WaitCursor::WaitCursor() {
    detail::ensureApplication();
    // Qt stacks override cursors, so nested objects each undo only their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

void runAction(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Error inesperado."));
    }
}

void setActivityHook(std::function<bool()> hook) {
    g_activityHook = std::move(hook);
}
bool activity() {
    if (!g_activityHook) return true;
    // Stays false if the hook throws, so a failed check stops the action.
    bool ok = false;
    runAction([&] { ok = g_activityHook(); });
    return ok;
}

}  // namespace gui
