/*
 * Covers the print preview in two layers. PreviewState works out pages, views, scroll bars and
 * page rectangles from paper sizes alone, so its tests need no window. The window tests open
 * previews with RPREVIEW, drive them by keys or direct calls, and check that the label, the state
 * and the beeps follow. Open windows are kept in a list shared by the whole program, so each
 * window test closes what is left over, and settle() lets pending events and deletions happen
 * before the result is checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/gui/dialog.h"
#include "platform/gui/driver.h"
#include "platform/gui/pictures.h"
#include "platform/print/preview_window.h"
#include "platform/print/print.h"
#include "print_test_support.h"

namespace {

using print::PreviewKey;
using print::PreviewState;
using print::ScrollMove;

const QSize kA4 = print::paperSize(print::Paper::A4, print::Orientation::Portrait);
const QSize kA4Wide = print::paperSize(print::Paper::A4, print::Orientation::Landscape);

PreviewState portrait(int pages) {
    return PreviewState(std::vector<QSize>(size_t(pages), kA4));
}

// The moves return whether there was a page to go to; the window turns a false into a beep. With a
// single page each of them is refused, and the label leaves out the total.
TEST(PreviewState, PageMoves) {
    PreviewState one = portrait(1);
    EXPECT_EQ(one.pageLabel(QStringLiteral("Página ")), QStringLiteral("Página 1"));
    EXPECT_FALSE(one.topPage());
    EXPECT_FALSE(one.prevPage());
    EXPECT_FALSE(one.nextPage());
    EXPECT_FALSE(one.bottomPage());
    EXPECT_FALSE(one.toggleTwoPages());
    EXPECT_EQ(one.pageEntryDigits(), 0);

    PreviewState eight = portrait(8);
    EXPECT_EQ(eight.pageEntryDigits(), 2);
    EXPECT_TRUE(eight.nextPage());
    EXPECT_EQ(eight.pageLabel(QStringLiteral("Página ")), QStringLiteral("Página 2 / 8"));
    EXPECT_TRUE(eight.bottomPage());
    EXPECT_FALSE(eight.nextPage());
    EXPECT_TRUE(eight.goPage(3));
    // A refused number keeps the page shown.
    for (int wrong : {0, 9, -1}) {
        EXPECT_FALSE(eight.goPage(wrong));
        EXPECT_EQ(eight.page(), 3);
    }
    // The count is not simply the length of the highest page number: one or two pages give 0, 8
    // give 2 and 150 give 5. The pairs 2 and 3, and 20 and 21, sit on either side of a change.
    struct Digits {
        int pages, digits;
    };
    for (const Digits& d :
         {Digits{2, 0}, Digits{3, 1}, Digits{20, 2}, Digits{21, 3}, Digits{150, 5}})
        EXPECT_EQ(portrait(d.pages).pageEntryDigits(), d.digits) << d.pages;
}

// Zoom and two pages are never on together: entering one leaves the other. The buttons show the
// view a click would lead to, while the menu item of the view already shown is disabled.
TEST(PreviewState, ViewsExcludeEachOtherAndDeriveTheWindow) {
    PreviewState st = portrait(3);
    EXPECT_EQ(st.zoomButtonPicture(), QStringLiteral("ZOOM"));
    EXPECT_TRUE(st.toggleTwoPages());
    EXPECT_EQ(st.rightPage(), 2);
    EXPECT_EQ(st.twoPagesButtonPicture(), QStringLiteral("ONE_PAGE"));
    EXPECT_FALSE(st.twoPagesItemEnabled());
    EXPECT_TRUE(st.onePageItemEnabled());
    // Choosing a factor does not change the view by itself. The 3 is kept and is still the checked
    // item once the zoom view is entered.
    st.setFactor(3);
    st.toggleZoom();  // leaves the two-page view
    EXPECT_TRUE(st.zoom());
    EXPECT_FALSE(st.twoPages());
    EXPECT_EQ(st.zoomButtonPicture(), QStringLiteral("UNZOOM"));
    EXPECT_FALSE(st.zoomItemEnabled());
    EXPECT_TRUE(st.unzoomItemEnabled());
    EXPECT_EQ(st.checkedFactorItem(), 3);
    EXPECT_TRUE(st.toggleTwoPages());  // leaves the zoom view, the factor back to 1
    EXPECT_FALSE(st.zoom());
    EXPECT_EQ(st.factor(), 1);
    EXPECT_EQ(st.zoomButtonPicture(), QStringLiteral("ZOOM"));

    // The bar's unzoom button leaves both views and updates what the window derives.
    st.zoomIn();
    st.setFactor(2);
    st.zoomOut();
    EXPECT_FALSE(st.zoom());
    EXPECT_FALSE(st.twoPages());
    EXPECT_EQ(st.factor(), 1);
    EXPECT_EQ(st.checkedFactorItem(), 1);
    EXPECT_TRUE(st.zoomItemEnabled());

    // Factors 10 and 11 ("190 %", "200 %") check no menu item.
    st.setFactor(10);
    EXPECT_EQ(st.checkedFactorItem(), 0);
    st.setFactor(11);
    EXPECT_EQ(st.checkedFactorItem(), 0);

    // Landscape paper has no two-page view.
    PreviewState wide(std::vector<QSize>(3, kA4Wide));
    EXPECT_FALSE(wide.toggleTwoPages());
}

TEST(PreviewState, TwoPagesOnTheLastPage) {
    PreviewState st = portrait(3);
    ASSERT_TRUE(st.toggleTwoPages());
    EXPECT_TRUE(st.canMagnify(2));
    st.bottomPage();
    // Zero means that there is no right-hand page: page 3 of 3 stands alone on the left. Clicks
    // and the magnifier are refused on the empty side while the left side still works.
    EXPECT_EQ(st.rightPage(), 0);
    EXPECT_FALSE(st.doubleClick(2));
    EXPECT_FALSE(st.canMagnify(2));
    EXPECT_TRUE(st.canMagnify(1));
    // A double-click on the right-hand page makes it current and zooms it.
    st.topPage();
    EXPECT_TRUE(st.doubleClick(2));
    EXPECT_EQ(st.page(), 2);
    EXPECT_TRUE(st.zoom());
    EXPECT_FALSE(st.twoPages());
    st.setFactor(2);
    EXPECT_FALSE(st.canMagnify(1));  // no magnifier above factor 1
}

// Scroll positions count from 1, and each bar's maximum is 20 times the factor, except that there
// is no horizontal range at factor 1. The origin is the distance scrolled as a share of the page,
// times 10: position p gives (p - 1) steps of height / 20.
TEST(PreviewState, ScrollingInTheZoomView) {
    PreviewState st = portrait(2);
    st.toggleZoom();
    EXPECT_EQ(st.vbar().max, 20);
    EXPECT_FALSE(st.hbar().hasRange());
    // Factor 1: no horizontal range, Right does nothing.
    EXPECT_TRUE(st.key(PreviewKey::Right));
    EXPECT_EQ(st.origin().x(), 0);
    EXPECT_EQ(st.hbar().pos, 1);
    // Up at the top does nothing; a line down moves one step of INT(height / 20).
    st.key(PreviewKey::Up);
    EXPECT_EQ(st.vbar().pos, 1);
    // Whole-number division: the remainder is lost before the step is multiplied, so the expected
    // origins must be built from this value and not from height / 20.0.
    const int step = kA4.height() / 20;
    st.key(PreviewKey::Down);
    EXPECT_EQ(st.vbar().pos, 2);
    EXPECT_DOUBLE_EQ(st.origin().y(), double(step) / kA4.height() * 10);
    st.key(PreviewKey::PageDown);
    EXPECT_EQ(st.vbar().pos, 4);
    st.key(PreviewKey::End);
    EXPECT_EQ(st.vbar().pos, 20);
    // Position 20 is 19 steps from the start, so the origin stays a little below 9.5 or equals it.
    EXPECT_DOUBLE_EQ(st.origin().y(), double(step * 19) / kA4.height() * 10);
    st.wheel(false, false);  // not beyond the maximum
    EXPECT_EQ(st.vbar().pos, 20);
    st.key(PreviewKey::Home);
    EXPECT_EQ(st.vbar().pos, 1);
    EXPECT_EQ(st.origin(), QPointF(0, 0));
    EXPECT_EQ(st.page(), 1);  // keys scroll, they do not turn pages, in the zoom view

    st.setFactor(2);
    EXPECT_EQ(st.vbar().max, 40);
    EXPECT_EQ(st.hbar().max, 40);
    st.key(PreviewKey::Right);
    EXPECT_EQ(st.hbar().pos, 2);
    // A dragged thumb sets the position itself, where the arrow keys move by one.
    st.scrollH(ScrollMove::Thumb, 40);
    EXPECT_EQ(st.hbar().pos, 40);
    // Leaving the zoom view clears both ranges and puts the factor back to 1, so the next zoom
    // does not start at 2.
    st.toggleZoom();
    EXPECT_FALSE(st.vbar().hasRange());
    EXPECT_FALSE(st.hbar().hasRange());
    EXPECT_EQ(st.factor(), 1);
}

TEST(PreviewState, KeysAndWheelTurnPagesOutsideTheZoomView) {
    PreviewState st = portrait(5);
    EXPECT_FALSE(st.key(PreviewKey::PageUp));
    EXPECT_TRUE(st.key(PreviewKey::PageDown));
    EXPECT_TRUE(st.key(PreviewKey::End));
    EXPECT_EQ(st.page(), 5);
    EXPECT_TRUE(st.key(PreviewKey::Home));
    // The first argument means towards the start, the second means all the way. At page 1 there is
    // nothing before, so the wheel reports false; forward all the way goes from page 2 to 5.
    EXPECT_FALSE(st.wheel(true, false));
    EXPECT_TRUE(st.wheel(false, false));
    EXPECT_EQ(st.page(), 2);
    EXPECT_TRUE(st.wheel(false, true));
    EXPECT_EQ(st.page(), 5);
    EXPECT_TRUE(st.wheel(true, true));
    EXPECT_EQ(st.page(), 1);
}

TEST(PreviewState, PageGeometry) {
    PreviewState st = portrait(3);
    // Page area 1000 x 720: H = 700, h = (700 - 40) x 0.4 = 264.
    EXPECT_EQ(st.geometry(1000, 720).page1, QRect(QPoint(236, 20), QPoint(764, 700)));
    st.toggleTwoPages();
    // h = min(264, (1000 - 60) / 4 = 235).
    const auto two = st.geometry(1000, 720);
    // Each page is centred in its own half of the area: 250 - 235 = 15 for the left one and 750 -
    // 235 = 515 for the right one.
    EXPECT_EQ(two.page1, QRect(QPoint(15, 20), QPoint(485, 700)));
    EXPECT_EQ(two.page2, QRect(QPoint(515, 20), QPoint(985, 700)));
    st.toggleZoom();
    // In the zoom view the page fills the width except for 30 pixels on each side, whatever the
    // shape of the paper would ask for.
    EXPECT_EQ(st.geometry(1000, 720).page1, QRect(QPoint(30, 20), QPoint(970, 700)));
    PreviewState wide(std::vector<QSize>(1, kA4Wide));
    // Landscape: h = 660 x 0.8 = 528, kept 10 pixels inside the area.
    EXPECT_EQ(wide.geometry(1000, 720).page1, QRect(QPoint(10, 20), QPoint(990, 700)));
}

TEST(PreviewState, MagnifierSquare) {
    const QSize control(400, 500), work(800, 1000);
    // The expected values keep a square of 300 a side inside the work area. The middle of the
    // control maps to 400, 500, and taking off half the square gives 250, 350. At the far corner
    // the origin stops at 800 - 300 and 1000 - 300, and at the near corner it is 1, not 0.
    EXPECT_EQ(print::magnifierOrigin({0, 0}, control, work), QPoint(1, 1));
    EXPECT_EQ(print::magnifierOrigin({200, 250}, control, work), QPoint(250, 350));
    EXPECT_EQ(print::magnifierOrigin({400, 500}, control, work), QPoint(500, 700));
}

// ---------------------------------------------------------------- the window

print::Job threePages(bool modal) {
    print::Printer prn(QStringLiteral("Planilla de prueba"), print::Paper::A4,
                       print::Orientation::Portrait, modal);
    for (int i = 1; i <= 3; ++i) {
        prn.startPage();
        prn.CmSay(2, 2, QStringLiteral("Página %1 de la prueba").arg(i), {.font = print::Font{}});
        print::XBOX(prn, 1, 1, 28, 20, {});
    }
    return prn.end();
}

// processEvents() alone does not carry out deleteLater() requests made outside an event loop, so
// those are sent by hand. Several rounds are run because handling one event may post another.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Sends the key straight to the widget and returns once it is handled, so the effect can be
// checked on the next line and no keyboard focus is needed.
void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

class PreviewWindow : public ::testing::Test {
  protected:
    // Previews left open by an earlier test would upset the checks on the number of windows, so
    // they are closed and deleted first.
    void SetUp() override {
        printtest::app();
        for (print::TPreview* p : print::openPreviews()) p->close();
        settle();
    }
    void TearDown() override {
        for (print::TPreview* p : print::openPreviews()) p->close();
        settle();
    }
};

TEST_F(PreviewWindow, AJobWithoutPagesOpensNothing) {
    // Counting the top-level widgets also catches a window that was created and left hidden, which
    // openPreviews() might not list. The second call shows that ending an unused Printer does not
    // add a page.
    const auto before = QApplication::topLevelWidgets().size();
    print::RPREVIEW(print::Job{QStringLiteral("Vacío"), {}, true});
    print::RPREVIEW(print::Printer(QStringLiteral("Vacío")).end());
    EXPECT_TRUE(print::openPreviews().empty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(PreviewWindow, PagesThroughZoomsShowsTwoPagesAndCloses) {
    gui::Driver drv;
    print::RPREVIEW(threePages(false));
    ASSERT_EQ(print::openPreviews().size(), 1u);
    // QPointer turns null when the window is deleted, which lets the end of the test check that
    // Esc destroys it and does not merely hide it.
    QPointer<print::TPreview> w = print::openPreviews().front();
    settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Planilla de prueba"));
    EXPECT_EQ(w->pageLabelText(), QStringLiteral("Página 1 / 3"));
    EXPECT_EQ(w->statusText(), QStringLiteral("  Vista previa de impresión"));
    // Every picture of the bar and the menu comes from the program's table of pictures.
    EXPECT_TRUE(gui::missingPictures().isEmpty())
        << gui::missingPictures().join(u' ').toStdString();

    QWidget* page1 = w->pageControl(1);
    pressKey(page1, Qt::Key_PageDown);
    EXPECT_EQ(w->pageLabelText(), QStringLiteral("Página 2 / 3"));
    pressKey(page1, Qt::Key_End);
    EXPECT_EQ(w->state().page(), 3);
    pressKey(page1, Qt::Key_PageDown);  // no page after the last: a beep
    EXPECT_EQ(drv.beeps(), 1);
    // A refused number keeps the page shown and beeps just like a move past the end, so the count
    // goes from 1 to 2.
    EXPECT_FALSE(w->GoPage(7));
    EXPECT_EQ(w->state().page(), 3);
    EXPECT_EQ(drv.beeps(), 2);
    w->TopPage();

    // Two pages: the second control shows page 2.
    w->TwoPages();
    settle();
    EXPECT_TRUE(w->pageControl(2)->isVisible());
    EXPECT_EQ(w->state().rightPage(), 2);
    // The zoom view leaves it; a factor enlarges the page.
    w->Zoom();
    // The factor goes after Zoom(), and the vertical maximum of 40 is 20 x 2.
    w->SetFactor(2);
    settle();
    EXPECT_FALSE(w->pageControl(2)->isVisible());
    EXPECT_TRUE(w->state().zoom());
    EXPECT_EQ(w->state().vbar().max, 40);
    pressKey(page1, Qt::Key_Down);
    EXPECT_EQ(w->state().vbar().pos, 2);
    EXPECT_FALSE(w->Lupa(1, QPoint(10, 10)));  // no magnifier above factor 1
    // Puts the factor back to 1, without which the magnifier would be refused again.
    w->ZoomOut();
    EXPECT_TRUE(w->Lupa(1, QPoint(10, 10)));
    EXPECT_NE(w->magnifier(), nullptr);
    w->closeLupa();

    // The page drawn on screen is not blank.
    const QImage shot = page1->grab().toImage();
    bool dark = false;
    // Looks at every second pixel in both directions and stops at the first dark one; the printed
    // text and the frame should supply plenty.
    for (int y = 0; y < shot.height() && !dark; y += 2)
        for (int x = 0; x < shot.width() && !dark; x += 2) dark = qGray(shot.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);

    pressKey(w, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(print::openPreviews().empty());
}

TEST_F(PreviewWindow, ModalPreviewReturnsWhenClosed) {
    bool seen = false;
    // RPREVIEW blocks for a modal job, so the closing call is queued first and runs inside the
    // preview's own event loop. If the window is not there, the ASSERT leaves just this lambda and
    // seen stays false.
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(print::openPreviews().size(), 1u);
        seen = true;
        print::openPreviews().front()->close();
    });
    print::RPREVIEW(threePages(true));
    EXPECT_TRUE(seen);
    settle();
    EXPECT_TRUE(print::openPreviews().empty());
}

TEST_F(PreviewWindow, RecorderKeepsTheJobsAndDoesNotWait) {
    int shown = 0;
    // While a recorder exists, RPREVIEW hands it the window and returns even for a modal job. The
    // callback does not close the window, yet none is open afterwards.
    print::PreviewRecorder rec([&](print::TPreview& w) {
        ++shown;
        w.NextPage();
        EXPECT_EQ(w.pageLabelText(), QStringLiteral("Página 2 / 3"));
    });
    print::RPREVIEW(threePages(true));
    settle();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(print::openPreviews().empty());
    ASSERT_EQ(rec.jobs().size(), 1u);
    // at(2) counts from 0, so this is the third page. Turning to page 2 in the callback has not
    // changed the recorded job.
    EXPECT_EQ(rec.jobs()[0].pages.at(2).texts(),
              QStringList{QStringLiteral("Página 3 de la prueba")});
}

TEST_F(PreviewWindow, NonModalPreviewOutlivesTheDialogThatOpenedIt) {
    gui::Driver drv;
    drv.on(QStringLiteral("TEST_OPENER"), [](gui::Screen& s) {
        // The button's handler opens a non-modal preview, so press() returns with the dialog still
        // open and the checks can run inside it.
        s.press(10);
        ASSERT_EQ(print::openPreviews().size(), 1u);
        print::TPreview* w = print::openPreviews().front();
        // It belongs to no dialog and blocks nothing.
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        s.dialog().cancel();  // the preview has the focus: Esc would close it
    });
    {
        // The inner block destroys the dialog before the checks below, so a preview that belonged
        // to it would be gone by then.
        gui::Dialog dlg(QStringLiteral("TEST_OPENER"));
        dlg.button(10).onClick([] { print::RPREVIEW(threePages(false)); });
        dlg.activate();
    }
    settle();
    ASSERT_EQ(print::openPreviews().size(), 1u);
    print::TPreview* w = print::openPreviews().front();
    EXPECT_TRUE(w->isVisible());
    w->NextPage();
    EXPECT_EQ(w->pageLabelText(), QStringLiteral("Página 2 / 3"));
}

TEST_F(PreviewWindow, PrintButtonPrintsTheRangeOnTheChosenPrinter) {
    QTemporaryDir dir;
    gui::Driver drv;
    print::RPREVIEW(threePages(false));
    print::TPreview* w = print::openPreviews().front();
    const QString file = dir.filePath(QStringLiteral("impreso.pdf"));
    // Sending the window's own printer to a .pdf file lets the test run without a real printer. It
    // is set before PrintPage(), which asks for the range and prints in the same call.
    w->printer().setOutputFileName(file);
    drv.once(QStringLiteral("PRINT"), [](gui::Screen& s) {
        s.select(105);
        s.type(106, QStringLiteral("2"));
        s.leave(106);
        s.type(107, QStringLiteral("3"));
        s.press(101);
    });
    w->PrintPage();
    const QString info = printtest::run(QStringLiteral("pdfinfo"), {file});
    // The line end in the pattern makes sure that the count is exactly 2 and not a longer number
    // starting with 2.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    EXPECT_TRUE(printtest::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
                    .contains(QStringLiteral("Página 2 de la prueba")));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

// With no printer installed the print button says so, rather than writing a PDF nobody asked
// for and blaming a printer without a name.
TEST_F(PreviewWindow, PrintWithoutAnyPrinterSaysSo) {
    // The message can only appear on a machine without printers, so elsewhere the test is skipped,
    // not failed, and nothing is sent to a real printer.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    gui::Driver drv;
    print::RPREVIEW(threePages(false));
    print::TPreview* w = print::openPreviews().front();
    // Takes the page list directly, so no range dialog has to be answered and the one recorded
    // message is the error.
    w->PrintPrv({1});
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].text, QStringLiteral("No hay ninguna impresora instalada."));
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Error de Impresión"));
}

}  // namespace
