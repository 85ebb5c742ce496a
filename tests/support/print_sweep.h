#pragma once

#include "platform/print/preview.h"
#include "read_sweep.h"

#include <functional>

// A printout's reads refused in turn (ReadSweeper): besides the one error box, a run whose read
// was refused previews nothing, for a printout short of what it could not read would pass for a
// whole one.
namespace testsupport {

inline ReadSweep sweepPrintout(TestDatabase& db, sql::Connection& conn, gui::Driver& drv,
                               const std::function<void()>& printOut) {
    QStringList previewedAfterABox;
    ReadSweeper sweep(db, conn, drv, {}, [&](bool) {
        print::PreviewRecorder recorder;
        printOut();
        if (!drv.messages().isEmpty() && !recorder.jobs().empty())
            previewedAfterABox << QStringLiteral("previewed after ") + drv.events().join(u'|');
    });
    ReadSweep r = sweep.run();
    r.faults += previewedAfterABox;
    return r;
}

}  // namespace testsupport
