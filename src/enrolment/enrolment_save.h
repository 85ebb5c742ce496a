#pragma once

#include "enrolment/enrolment_queries.h"

#include <QDate>
#include <functional>
#include <optional>

namespace sql {
class Connection;
}

// The enrolment save (GR_MATRI) and the annulment (ANULA_MATRICULA): the checks and the last
// questions, then the writes in one transaction.
namespace enrolment {

// Who saves: the school, its school year and fee months, and the logged-in teacher.
struct EnrolmentContext {
    QString school;   // CODI_COLEGIO
    int year = 0;     // C_LECTIVO
    QString teacher;  // mDOCU
    int firstFeeMonth = 0;
    int lastFeeMonth = 0;
};

// The enrolment dialog's values and what it holds from the course rules.
struct EnrolmentValues {
    QString chosen;  // K, empty for the blank entry
    int type = 1;
    bool courseChange = false;
    QDate entryDate;
    bool transfer = false;  // "Ingresa con Pase?"
    students::PlanSubjectList subjects;
    bool newFeeAccount = false;
    bool entersFees = false;  // "Ingresa cuota?"
    int category = 0;         // 1-based index into the categories, 0 none
    int collector = 0;        // 1-based index into the collectors, 0 none
    bool mustPay = false;
    bool paid = false;
    base::Decimal amount;
    bool operator==(const EnrolmentValues&) const = default;
};

// The control a refused save puts the focus on.
enum class SaveFocus { None, Course, EntryDate, Amount };

// The change-date dialog: the caption and the first date given; the accepted date, or nullopt
// when cancelled. The dialog accepts only a date changeDateValid() allows.
using ChangeDateDialog =
    std::function<std::optional<QDate>(const QString& caption, const QDate& start)>;

// The checks and questions before the writes. On success `type` and `changeDate` hold what
// the writes use.
struct SaveCheck {
    bool ok = false;
    SaveFocus focus = SaveFocus::None;
    int type = 1;
    QDate changeDate;
};
SaveCheck checkSave(const EnrolmentContext& ctx, const EnrolmentListRow& student,
                    const LevelInfo& level, const EnrolmentValues& values,
                    const std::vector<Category>& categories, const QDate& today, Asker& ask,
                    const ChangeDateDialog& changeDate);

// A press of the save whose COMMIT's answer was lost and could not be asked about: what it was
// asked to write and the rows its inserts generated. The dialog keeps it for its next presses,
// which look for those rows to tell whether it was stored (writeEnrolment).
struct PressInDoubt {
    qint64 student = 0;  // sql_rowid
    EnrolmentValues values;
    int type = 1;
    QDate changeDate;
    GeneratedRows generated;
};

// GR_MATRI: the checks, then the writes in one transaction (the server's date read again).
// True when saved. `inDoubt` is the dialog's: an earlier press whose outcome could not be told,
// left by this press when its own outcome cannot be told, cleared once one is saved.
struct SaveResult {
    bool saved = false;
    SaveFocus focus = SaveFocus::None;
    bool changedMeanwhile = false;  // refused: another user changed the student's enrolment
};
SaveResult GR_MATRI(sql::Connection& conn, const EnrolmentContext& ctx,
                    const EnrolmentListRow& student, const LevelInfo& level,
                    const EnrolmentValues& values, const std::vector<Category>& categories,
                    const std::vector<Collector>& collectors, Asker& ask,
                    const ChangeDateDialog& changeDate, std::optional<PressInDoubt>& inDoubt);

// ANULA_MATRICULA: refuses without a course, asks for confirmation, then writes in one
// transaction. True when annulled.
bool ANULA_MATRICULA(sql::Connection& conn, const EnrolmentContext& ctx,
                     const EnrolmentListRow& student, const QString& course, QChar outcome,
                     Asker& ask);

}  // namespace enrolment
