#pragma once

#include "platform/sql/connection.h"
#include "table_snapshot.h"
#include "test_database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

// Runs a save again and again with one fault at each of its statements in turn: refused by the
// server, or run by the server with its answer lost. After each run the tables the save writes
// must hold either what they held before (and the save said it failed) or what a save without a
// fault leaves (and it said it saved). The tables are put back between the runs.
namespace testsupport {

struct FaultSweep {
    int statements = 0;      // of the save without a fault
    int points = 0;          // runs with a fault
    int partialWrites = 0;   // tables neither as before nor as saved
    int falseSuccesses = 0;  // said saved, not stored
    int falseFailures = 0;   // said not saved, stored
    int wrongMessages = 0;   // more than one message for the outcome, or one for a success
    QStringList faults;      // one line per wrong run

    bool clean() const {
        return partialWrites == 0 && falseSuccesses == 0 && falseFailures == 0 &&
               wrongMessages == 0;
    }
    // The figures on one line of the test's output, after `what` (the save swept).
    void print(const QString& what) const {
        std::printf(
            "%s: %d statements, %d faults injected, %d partial writes, %d false successes, %d "
            "false failures, %d wrong messages\n",
            qPrintable(what), statements, points, partialWrites, falseSuccesses, falseFailures,
            wrongMessages);
    }
};

class FaultSweeper {
  public:
    // `tables`: every table the save may write; `save`: runs it, true when it said it saved.
    FaultSweeper(TestDatabase& db, sql::Connection& conn, QStringList tables,
                 std::function<bool()> save)
        : db_(db),
          conn_(conn),
          snapshot_(db, tables, QStringLiteral("sweep_")),
          save_(std::move(save)) {}

    // The messages each run showed (the save clears them when it starts), and the save-failed
    // notice's text: a run that says it saved shows no notice, and no run shows it twice. The
    // save's last statement is its COMMIT: when its answer is lost, the server has stored the
    // save, which then says it saved, with nothing shown.
    void checkMessages(std::function<QStringList()> shown, QString saveFailed) {
        shown_ = std::move(shown);
        saveFailed_ = std::move(saveFailed);
    }

    FaultSweep run(int refusal = 1205) {
        FaultSweep r;
        snapshot_.restore();
        const QList<QStringList> before = snapshot_.dump(true);
        const quint64 start = conn_.numberedStatements();
        if (!save_()) {
            r.faults << QStringLiteral("the save without a fault failed");
            return r;
        }
        r.statements = int(conn_.numberedStatements() - start);
        const QList<QStringList> saved = snapshot_.dump(true);
        for (int lose = 0; lose < 2; ++lose) {
            for (int n = 1; n <= r.statements; ++n) {
                snapshot_.restore();
                if (lose)
                    conn_.loseReplyOf(n);
                else
                    conn_.failStatement(n, refusal);
                const bool ok = save_();
                const QList<QStringList> after = snapshot_.dump(true);
                ++r.points;
                const QString where = QStringLiteral("%1 of statement %2: ")
                                          .arg(lose ? "answer lost" : "refused")
                                          .arg(n);
                if (after != before && after != saved) {
                    ++r.partialWrites;
                    r.faults << where + QStringLiteral("partial write");
                } else if (ok && after != saved) {
                    ++r.falseSuccesses;
                    r.faults << where + QStringLiteral("said saved, not stored");
                } else if (!ok && after == saved && after != before) {
                    ++r.falseFailures;
                    r.faults << where + QStringLiteral("said not saved, stored");
                }
                if (!shown_) continue;
                const QStringList texts = shown_();
                const qsizetype notices = texts.count(saveFailed_);
                const bool commitLost = lose && n == r.statements;
                if (commitLost && (!ok || !texts.isEmpty())) {
                    ++r.wrongMessages;
                    r.faults << where + QStringLiteral("COMMIT's answer lost: said %1, shown: %2")
                                            .arg(ok ? "saved" : "not saved", texts.join(" | "));
                } else if ((ok && notices > 0) || notices > 1) {
                    ++r.wrongMessages;
                    r.faults << where + QStringLiteral("shown: ") + texts.join(" | ");
                }
            }
        }
        snapshot_.restore();
        return r;
    }

  private:
    TestDatabase& db_;
    sql::Connection& conn_;
    TableSnapshot snapshot_;
    std::function<bool()> save_;
    std::function<QStringList()> shown_;
    QString saveFailed_;
};

}  // namespace testsupport
