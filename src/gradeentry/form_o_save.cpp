// The form-O save of levels P and M: the checks and questions, then every write in one
// transaction.
#include "app/app.h"
#include "base/text.h"
#include "db/transaction.h"
#include "db/written_rows.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/form_o.h"
#include "gradeentry/form_o_queries.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/grade_save_queries.h"
#include "gradeentry/secondary_save.h"
#include "platform/gui/messages.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

#include <QSet>

#include <algorithm>

namespace gradeentry {

namespace {

QStringList columnNames(const QList<ColumnValue>& columns) {
    QStringList out;
    for (const ColumnValue& c : columns) out << c.column;
    return out;
}

// The locked row with id `rowId`; null when the lock did not find it.
const reg::Record* lockedRow(const QList<reg::Record>& records, qint64 rowId) {
    for (const reg::Record& r : records)
        if (r.number(QStringLiteral("sql_rowid")).toInt() == rowId) return &r;
    return nullptr;
}

// What the grid loaded still stands in every row about to be written (the date the save
// derives is not compared). A column that holds what this save writes already (this save's own
// earlier write, whose answer was lost) is no change of another user's.
StoredRefusal compareStored(const QList<RowWrite>& writes, const QList<reg::Record>& records) {
    for (const RowWrite& w : writes) {
        const reg::Record* stored = lockedRow(records, w.rowId);
        if (!stored) return StoredRefusal::Missing;
        for (const ColumnValue& c : w.loaded) {
            if (c.column == u"fechaexa") continue;
            const base::Value now = stored->value(c.column);
            if (sameAsLoaded(c.value, now)) continue;
            const auto written =
                std::find_if(w.columns.begin(), w.columns.end(),
                             [&](const ColumnValue& v) { return v.column == c.column; });
            if (written == w.columns.end() || !sameColumnValue(written->value, now))
                return StoredRefusal::ChangedMeanwhile;
        }
    }
    return StoredRefusal::None;
}

// Keeps what the save writes to each locked row, as read and as written, for the columns the
// lock read.
void keepWrites(const QList<RowWrite>& writes, const QList<reg::Record>& records,
                db::WrittenRows& rewritten) {
    for (const RowWrite& w : writes) {
        const reg::Record* stored = lockedRow(records, w.rowId);
        if (!stored) continue;
        for (const ColumnValue& c : w.columns)
            if (stored->has(c.column.toLower()))
                rewritten.add(w.rowId, c.column, stored->value(c.column.toLower()), c.value);
    }
}

}  // namespace

// Two round trips when the teacher is asked nothing: the checks, BEGIN and the rows locked;
// then the writes and COMMIT. When a question may come, the checks (and, at level P, the count
// of active students the shared-texts question names) go first in a round trip of their own,
// so that no transaction waits on the answer.
bool saveFormO(sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
               GradeEntryValues& values, SaveChecks* checks) {
    const QChar level = spec.level;
    const reg::RegisterRow& edited = s.row();
    const std::optional<int> blank = firstBlankedField(level, edited, values);
    const bool only = thisStudentOnly(values);
    const bool sharing = !only && changedTexts(level, edited, values).any();

    FormOInput in;
    in.level = level;
    in.school = s.context.school;
    in.passMark = app::NAP;
    in.yearEnd = s.level.closing.yearEnd;
    SARERO(edited.subjectKey().mid(1, 3), in.group, s.plan, s.secondPlan);
    if (!in.group.contains(edited.subjectKey())) in.group.prepend(edited.subjectKey());
    in.rows = s.rows;
    in.index = s.index;
    FormOPlan plan = planFormOSave(in, values);
    const QString student = edited.studentDocument();
    QSet<QString> others;
    for (int i : plan.otherRows) others << (*s.rows)[i].studentDocument();
    const bool countStudents = sharing && level == u'P';

    if (blank || only || countStudents || (sharing && !others.isEmpty())) {
        sql::Batch first;
        if (checks) checks->add(first);
        const int count =
            countStudents
                ? first.add(activeStudentsStatement(s.context.school, s.course.key, student))
                : -1;
        conn.Run(first);
        if (checks && !checks->pass(first)) return false;
        checks = nullptr;
        int students = int(others.size());
        if (countStudents) {
            const std::optional<int> active = activeStudentsOf(*first.take(count));
            if (!active) {
                gui::msgAlert(db::saveFailedText(), gui::kAttentionTitle);
                return false;
            }
            students = std::max(students, *active);
        }
        // 1. A narrative that held text and is blank now.
        if (blank && !gui::msgYesNo(blankFieldQuestion(*blank), gui::kAttentionTitle)) return false;
        // 2. The save kept to this student and subject.
        if (only && !gui::msgYesNo(thisStudentOnlyQuestion(), gui::kAttentionTitle)) return false;
        // 3. Before the shared texts reach other students, the teacher says so.
        if (sharing && students > 0 &&
            !gui::msgNoYes(sharedTextsQuestion(students, int(in.group.size())),
                           gui::kAttentionTitle)) {
            in.everyone = false;
            plan = planFormOSave(in, values);
        }
    }

    const CourseRows where{spec.table, s.context.school, base::padRight(edited.planKey(), 15),
                           s.context.year};
    const QString teacher = s.context.teacher;
    const QList<RowWrite> checked = plan.own + plan.others;
    QList<qint64> ids;
    for (const RowWrite& w : checked) ids << w.rowId;
    int locked = -1;
    db::WrittenRows rewritten(spec.table);
    const bool ok = db::saveInTwoBatches(
        conn,
        [&](sql::Batch& b) {
            if (checks) checks->add(b);
        },
        [&](sql::Batch& b) {
            locked = b.add(
                lockFormORowsStatement(spec.table, ids, columnNames(plan.own.first().columns)));
            conn.addColumnLookup(b, spec.table);
        },
        [&](sql::Batch& first, sql::Batch& writes) {
            if (checks)
                if (const db::SaveDecision d = checks->verdict(first); d != db::SaveDecision::Write)
                    return d;
            const QList<reg::Record> records = reg::recordsOf(*first.take(locked));
            const StoredRefusal refusal = compareStored(checked, records);
            if (refusal != StoredRefusal::None)
                return storedRefusal(refusal, secondaryChangedMeanwhileText());
            keepWrites(checked, records, rewritten);
            for (const RowWrite& w : plan.own)
                writes.add(gradeRowUpdate(conn, spec.table, w.rowId, w.columns, teacher));
            if (!plan.others.isEmpty())
                writes.add(rowsEachUpdate(conn, spec.table, plan.others, teacher));
            if (plan.groupStep)
                writes.add(studentSubjectsUpdate(conn, where, student, in.group, plan.groupColumns,
                                                 plan.conductInGroup, teacher));
            if (!plan.sharedRowIds.isEmpty())
                writes.add(rowsSharedTextsUpdate(conn, spec.table, plan.sharedRowIds, plan.shared,
                                                 teacher));
            if (plan.courseFanOut)
                writes.add(courseSharedTextsUpdate(conn, where, s.course.key, in.group, student,
                                                   plan.shared, teacher));
            return db::SaveDecision::Write;
        },
        db::OnFailure::SaveFailedNotice, rewritten.check());
    if (!ok) return false;
    *s.rows = plan.rows;
    values = plan.values;
    return true;
}

GradeSaver formOSaver() {
    return [](sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
              GradeEntryValues& values,
              SaveChecks& checks) { return saveFormO(conn, spec, s, values, &checks); };
}

}  // namespace gradeentry
