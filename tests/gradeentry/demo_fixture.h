#pragma once

#include "entry_fixture.h"
#include "gradeentry/grid_hook.h"
#include "register/grid.h"

// The demo's road: the grade grid of a course, Enter on a student, a grade saved, and the grid
// showing it on the row, which moves on.
class DemoRoad : public DemoGridFixture {
  protected:
    static reg::GridRequest request(QChar level, const QString& course, const QString& subject) {
        reg::GridRequest r;
        r.school = QStringLiteral("0150");
        r.level = level;
        r.courseKey = course;
        r.subjectKey = subject;
        r.grouping = reg::Grouping::BySubject;
        return r;
    }
    static bool rowShows(gui::BrowseProbe& b, int row, const QString& text) {
        for (int c = 0; c < b.columns(); ++c)
            if (b.cell(row, c) == text) return true;
        return false;
    }
};
