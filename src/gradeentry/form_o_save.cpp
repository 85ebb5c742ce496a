// The form-O save of levels P and M: the checks and questions, then every write in one
// transaction.
#include "app/app.h"
#include "base/text.h"
#include "db/transaction.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/form_o.h"
#include "gradeentry/form_o_queries.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/grade_save_queries.h"
#include "gradeentry/secondary_save.h"
#include "platform/gui/messages.h"

#include <QSet>

namespace gradeentry {

namespace {

const QString kAttention = QStringLiteral("Atención");

QStringList columnNames(const QList<ColumnValue>& columns) {
    QStringList out;
    for (const ColumnValue& c : columns) out << c.column;
    return out;
}

// What the grid loaded still stands in every row about to be written (the date the save
// derives is not compared).
StoredRefusal compareStored(const QList<RowWrite>& writes, const QList<reg::Record>& records) {
    for (const RowWrite& w : writes) {
        const reg::Record* stored = nullptr;
        for (const reg::Record& r : records)
            if (r.number(QStringLiteral("sql_rowid")).toInt() == w.rowId) stored = &r;
        if (!stored) return StoredRefusal::Missing;
        for (const ColumnValue& c : w.loaded)
            if (c.column != u"fechaexa" && !sameAsLoaded(c.value, stored->value(c.column)))
                return StoredRefusal::ChangedMeanwhile;
    }
    return StoredRefusal::None;
}

bool saveFormO(sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
               GradeEntryValues& values) {
    const QChar level = spec.level;
    const reg::RegisterRow& edited = s.row();
    // 1. A narrative that held text and is blank now.
    if (const std::optional<int> blank = firstBlankedField(level, edited, values))
        if (!gui::msgYesNo(blankFieldQuestion(*blank), kAttention)) return false;
    // 2. The save kept to this student and subject.
    const bool only = thisStudentOnly(values);
    if (only && !gui::msgYesNo(thisStudentOnlyQuestion(), kAttention)) return false;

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

    // 3. Before the shared texts reach other students, the teacher says so.
    if (!only && changedTexts(level, edited, values).any()) {
        QSet<QString> others;
        for (int i : plan.otherRows) others << (*s.rows)[i].studentDocument();
        int students = int(others.size());
        if (level == u'P') {
            const std::optional<int> active =
                countActiveStudents(conn, s.context.school, s.course.key, student);
            if (!active) {
                gui::msgAlert(db::saveFailedText(), kAttention);
                return false;
            }
            students = std::max(students, *active);
        }
        if (students > 0 &&
            !gui::msgNoYes(sharedTextsQuestion(students, int(in.group.size())), kAttention)) {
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
    const bool ok = saveUnlessChanged(
        conn,
        [&](StoredRefusal& refusal) {
            const std::optional<QList<reg::Record>> stored =
                lockFormORows(conn, spec.table, ids, columnNames(plan.own.first().columns));
            if (!stored) return false;
            refusal = compareStored(checked, *stored);
            if (refusal != StoredRefusal::None) return false;
            for (const RowWrite& w : plan.own)
                if (!updateGradeRow(conn, spec.table, w.rowId, w.columns, teacher)) return false;
            if (!plan.others.isEmpty() && !updateRowsEach(conn, spec.table, plan.others, teacher))
                return false;
            if (plan.groupStep &&
                !updateStudentSubjects(conn, where, student, in.group, plan.groupColumns,
                                       plan.conductInGroup, teacher))
                return false;
            if (!plan.sharedRowIds.isEmpty() &&
                !shareWithRows(conn, spec.table, plan.sharedRowIds, plan.shared, teacher))
                return false;
            if (plan.courseFanOut && !shareWithCourse(conn, where, s.course.key, in.group, student,
                                                      plan.shared, teacher))
                return false;
            return true;
        },
        secondaryChangedMeanwhileText());
    if (!ok) return false;
    *s.rows = plan.rows;
    values = plan.values;
    return true;
}

}  // namespace

std::function<bool(sql::Connection&, const DialogSpec&, EditorSession&, GradeEntryValues&)>
formOSaver() {
    return saveFormO;
}

}  // namespace gradeentry
