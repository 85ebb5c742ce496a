#pragma once

#include "platform/print/page.h"

#include <functional>
#include <memory>
#include <vector>

// The print preview as printouts use it; the window itself is in preview_window.h.
namespace print {

class TPreview;

// Shows the job in the print preview window. A modal job's preview blocks the window that is
// in front (the printing screen) and RPREVIEW returns when it is closed; any other preview
// returns at once and stays open beside the main window, usable beside modal dialogs, until the
// user closes it. A job without pages opens nothing.
void RPREVIEW(Job job);

// The previews open now, oldest first.
std::vector<TPreview*> openPreviews();

// For tests of printouts: while a recorder lives, RPREVIEW keeps a copy of every job it is
// given, and a modal preview does not wait: it runs `onOpen` (when given) once the window
// shows, then closes, and RPREVIEW returns.
//
//   print::PreviewRecorder rec;
//   IMPRCALI(...);
//   EXPECT_TRUE(rec.jobs().at(0).pages.at(0).texts().contains("Calificaciones"));
class PreviewRecorder {
  public:
    explicit PreviewRecorder(std::function<void(TPreview&)> onOpen = {});
    ~PreviewRecorder();
    PreviewRecorder(const PreviewRecorder&) = delete;
    PreviewRecorder& operator=(const PreviewRecorder&) = delete;
    const std::vector<Job>& jobs() const { return jobs_; }

  private:
    friend void RPREVIEW(Job job);
    std::function<void(TPreview&)> onOpen_;
    std::vector<Job> jobs_;
    PreviewRecorder* previous_;
};

}  // namespace print
