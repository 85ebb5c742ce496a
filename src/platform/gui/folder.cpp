// Tabbed folders whose pages are templates of their own.

#include "platform/gui/common_dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace gui {

using namespace detail;

// ---------------------------------------------------------------- Folder

Folder::Folder(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Folder, w) {
    auto* tw = static_cast<QTabWidget*>(w);
    QObject::connect(tw, &QTabWidget::currentChanged, tw, [this](int) {
        // The action is looked up when the tab changes, so onChange() may set it later, and a
        // handler that is empty or a rebuild in pages() runs nothing.
        if (c_->change && !c_->updating) runAction(c_->change);
    });
}
// Replaces the whole set of pages, so a Page reference taken from page() before this call no
// longer points to a live object.
Folder& Folder::pages(const std::vector<PageSpec>& specs) {
    auto* tw = static_cast<QTabWidget*>(c_->w.data());
    // Removing and adding tabs moves the current index, which would otherwise run the change
    // action on a half-built folder.
    c_->updating = true;
    while (tw->count() > 0) {
        QWidget* old = tw->widget(0);
        // removeTab() only detaches the page widget, so it is deleted separately.
        tw->removeTab(0);
        delete old;
    }
    pages_.clear();
    for (size_t i = 0; i < specs.size(); ++i) {
        QWidget* root = loadTemplate(specs[i].templateName, nullptr);
        root->setWindowFlags(Qt::Widget);
        root->setProperty("gui_page", true);
        prepareWidgets(root);
        tw->addTab(root, specs[i].caption);
        // Pages are numbered from 1: specs[0] becomes page 1, kept at pages_[0].
        pages_.push_back(std::unique_ptr<Page>(
            new Page(&host_.dialog(), root, specs[i].templateName, int(i) + 1)));
    }
    c_->updating = false;
    return *this;
}
// With three pages, 1 to 3 are valid; 0 and 4 throw.
Page& Folder::page(int number) {
    if (number < 1 || number > int(pages_.size()))
        throw TemplateError("folder " + std::to_string(id()) + " has no page " +
                            std::to_string(number));
    return *pages_[number - 1];
}
int Folder::pageCount() const {
    return int(pages_.size());
}
// Gives 0 when there are no tabs, as Qt's index is then -1.
int Folder::current() const {
    return static_cast<QTabWidget*>(c_->w.data())->currentIndex() + 1;
}
// Moving to a different page runs the change action, just as a click on its tab does.
void Folder::setCurrent(int number) {
    static_cast<QTabWidget*>(c_->w.data())->setCurrentIndex(number - 1);
}
Folder& Folder::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}

}  // namespace gui
