#pragma once

#include "platform/sql/errors.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <vector>

// The faults a test sets on a connection (Connection::failStatement, loseReplyOf,
// failStatementsOfNextConnection and refuseReopening): a statement refused as if by the server,
// one run by the server with its reply lost, and a connection that cannot be reopened. The
// connection asks them once before it sends a batch (plan), once after a batch the server
// stopped early (giveBack) and when it reopens; nothing else of sending knows of them.
namespace sql {

class StatementFaults {
  public:
    // What the faults make of a batch about to be sent.
    struct Plan {
        size_t count = 0;   // the statements to send: those before the refused one, or up to
                            // and including the one whose reply is lost
        int refuseAt = -1;  // the statement refused without being sent, -1 when none
        int loseAt = -1;    // the statement whose reply is lost, -1 when none
        std::vector<quint64> numbers;  // each statement's number, 0 for one not numbered
    };

    // The faults the next connection to open starts with (failStatementsOfNextConnection),
    // taken from the pending ones; none when none were set.
    static StatementFaults forNewConnection();
    static void setForNextConnection(const QList<int>& n, const Error& error);

    // Numbers the statements of a batch of `numbered.size()` (those marked; the others are the
    // connection's own) and cuts it at the first fault set on one of them.
    Plan plan(const std::vector<bool>& numbered);
    // The server stopped the planned batch at statement `failed` (refused it, or the link was
    // lost): the statements after it did not run, and give back their numbers and their faults.
    void giveBack(const Plan& plan, int failed);

    // The n-th statements from now (1 = the next one) are refused with `error`, instead of
    // those set before.
    void refuse(const QList<int>& n, const Error& error);
    // The n-th statement from now runs, and its reply is lost.
    void loseReplyOf(int n);

    // The error a refused statement fails with; the one a lost reply reports.
    const Error& refusal() const { return refusal_; }
    static Error lostReply();
    // The statements numbered so far.
    quint64 numbered() const { return statements_; }

    // While set, the connection cannot be reopened, as when the server cannot be reached after
    // a loss; the error its reopening fails with.
    void refuseReopening(bool refuse) { refuseReopening_ = refuse; }
    bool reopeningRefused() const { return refuseReopening_; }
    static Error reopeningRefusal();

  private:
    quint64 statements_ = 0;
    QList<quint64> refuseAt_;  // statement numbers to refuse
    QList<quint64> loseAt_;    // statement numbers whose reply is lost
    Error refusal_;
    bool refuseReopening_ = false;
};

}  // namespace sql
