#pragma once

#include "platform/gui/driver.h"
#include "platform/sql/connection.h"
#include "table_snapshot.h"
#include "test_database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

// Opens a screen (or runs a look-up) again and again with one of its reads refused in turn by
// the connection's test hook. A refused read is never "none": each run must show exactly one
// message, the connection's error box, before the handlers try to write from whatever opened
// (they call writing() first: what a save asks after that is the save's own), and the tables
// the screen could write must stay as they were.
namespace testsupport {

struct ReadSweep {
    int statements = 0;  // of the opening without a fault
    int points = 0;      // runs with a refused read (those swept)
    QStringList faults;  // one line per wrong run

    bool clean() const { return faults.isEmpty(); }
    void print(const QString& what) const {
        std::printf("%s: %d statements, %d reads refused, %d wrong runs\n", qPrintable(what),
                    statements, points, int(faults.size()));
    }
};

class ReadSweeper {
  public:
    // `tables`: every table the screen's handlers could write; `open(tryWrite)`: opens the
    // screen and closes it; with `tryWrite` its handlers try to write from whatever opened
    // (the statements counted are those of the opening without a write).
    ReadSweeper(TestDatabase& db, sql::Connection& conn, gui::Driver& drv, QStringList tables,
                std::function<void(bool tryWrite)> open)
        : db_(db),
          conn_(conn),
          drv_(drv),
          snapshot_(db, tables, QStringLiteral("rsweep_")),
          open_(std::move(open)) {}

    // Called by a handler just before it tries to write. A refused read that has not come yet
    // is dropped: it belongs to the save, and the run without a write covers it.
    void writing() {
        if (shownAtWrite_ >= 0) return;
        shownAtWrite_ = int(drv_.messages().size());
        if (int(conn_.numberedStatements() - runStart_) < refused_) {
            conn_.failStatements({});
            dropped_ = true;
        }
    }
    // Called by a handler where the screen swept begins: the reads before it (those of the
    // screens that lead to it) are not refused.
    void from() {
        if (refused_ == 0 && sweptFrom_ < 0)
            sweptFrom_ = int(conn_.numberedStatements() - runStart_);
    }

    // Each read refused in turn, first with the handlers only opening and closing, then with
    // them trying to write.
    ReadSweep run(int refusal = 1205) {
        ReadSweep r;
        snapshot_.restore();
        const QList<QStringList> before = snapshot_.dump();
        drv_.clear();
        refused_ = 0;
        sweptFrom_ = -1;
        runStart_ = conn_.numberedStatements();
        open_(false);
        r.statements = int(conn_.numberedStatements() - runStart_);
        if (!drv_.messages().isEmpty())
            r.faults << QStringLiteral("the opening without a fault showed: ") +
                            drv_.events().join(u'|');
        for (const bool write : {false, true}) {
            for (int n = std::max(sweptFrom_, 0) + 1; n <= r.statements; ++n) {
                snapshot_.restore();
                drv_.clear();
                shownAtWrite_ = -1;
                dropped_ = false;
                refused_ = n;
                runStart_ = conn_.numberedStatements();
                conn_.failStatement(n, refusal);
                open_(write);
                conn_.failStatements({});  // a run that stopped before statement n
                if (dropped_) continue;
                ++r.points;
                const QString where =
                    QStringLiteral("read %1 refused%2: ").arg(n).arg(write ? ", then a write" : "");
                const QList<gui::Message>& all = drv_.messages();
                const QList<gui::Message> shown =
                    shownAtWrite_ < 0 ? all : all.mid(0, shownAtWrite_);
                if (shown.size() != 1 || shown[0].kind != gui::MsgKind::Stop ||
                    !shown[0].title.startsWith(QStringLiteral("Error:")))
                    r.faults << where + QStringLiteral("shown ") + drv_.events().join(u'|');
                if (snapshot_.dump() != before)
                    r.faults << where + QStringLiteral("a table was written");
            }
        }
        refused_ = 0;
        snapshot_.restore();
        drv_.clear();
        return r;
    }

  private:
    TestDatabase& db_;
    sql::Connection& conn_;
    gui::Driver& drv_;
    TableSnapshot snapshot_;
    std::function<void(bool)> open_;
    int shownAtWrite_ = -1;
    int refused_ = 0;  // the statement refused in this run, 0 in the run without a fault
    int sweptFrom_ = -1;
    quint64 runStart_ = 0;
    bool dropped_ = false;
};

}  // namespace testsupport
