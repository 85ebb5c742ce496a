#pragma once

#include "platform/print/page.h"
#include "platform/print/preview.h"
#include "platform/print/preview_state.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QPrinter;
class QToolBar;

namespace print {

// The preview window: a bar of buttons and fields, a menu, a status bar, the thumbnails, and
// the page area with one or two pages, the zoom view and the magnifier. Every operation below
// updates the view state first and then derives the whole window from it.
class TPreview : public QMainWindow {
  public:
    explicit TPreview(Job job, QWidget* parent = nullptr);
    ~TPreview() override;

    const Job& job() const { return job_; }
    const PreviewState& state() const { return state_; }

    void TopPage();
    void PrevPage();
    void NextPage();
    void BottomPage();
    bool GoPage(int page);
    void TwoPages();
    void Zoom();
    void ZoomIn();
    void ZoomOut();
    void SetFactor(int factor);
    void CheckKey(PreviewKey key);
    void CheckMouseWheel(bool up, bool middleButton);
    void SetOrg(int control);  // double-click on page control 1 or 2

    // Output.
    void PrintPage();  // the print button: at once for one page, else "PRINT"
    void PrintPrv(const std::vector<int>& pages);
    void ChangePrinter(const QString& name);
    void PrinterProperties();  // "&Propiedades": the chosen printer's page setup
    QString chosenPrinter() const;
    QPrinter& printer();  // the chosen printer with its properties
    QString SaveAs();     // "&Enviar PDF"
    QString SendEmail();  // "&E-Mail"

    // The magnifier, opened at `pos` of page control `control`; false when it may not open.
    bool Lupa(int control, QPoint pos);
    void closeLupa();
    QWidget* magnifier() const;

    // For the window's own tests: its parts, found by role.
    QWidget* pageControl(int control) const;
    QString pageLabelText() const;
    QString statusText() const;

    struct Parts;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // The window's parts, built by the constructor.
    void buildMenu();
    void addCommandButtons(QToolBar* bar);
    void addViewFields(QToolBar* bar);  // the view factor, the page shown, the page to go to
    void addPrinterFields(QToolBar* bar);
    QWidget* buildThumbnails(QWidget* parent);
    QWidget* buildPageArea(QWidget* parent);
    void pageEntered();

    void sync();
    void refused();

    Job job_;
    PreviewState state_;
    std::unique_ptr<Parts> d_;
};

}  // namespace print
