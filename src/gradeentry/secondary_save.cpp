#include "gradeentry/secondary_save.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/transaction.h"
#include "db/written_rows.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/secondary_recompute.h"
#include "gradeentry/secondary_save_queries.h"
#include "grading/absence_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

#include <QHash>

namespace gradeentry {

namespace {

namespace m = reg::medio;
using base::Value;

const QString kStageColumns[] = {QStringLiteral("etapa_1"), QStringLiteral("etapa_2"),
                                 QStringLiteral("etapa_3")};

}  // namespace

SecondaryContext secondaryContext(const EditorSession& s, QChar form) {
    SecondaryContext ctx;
    ctx.grading.school = s.context.school;
    ctx.grading.year = s.context.year;
    ctx.grading.passMark = app::NAP;
    ctx.grading.learningContents = app::CPZ;
    ctx.grading.today = s.context.today;
    ctx.level.letter = s.level.letter();
    ctx.level.yearEnd = s.level.closing.yearEnd;
    ctx.level.firstReadmission = s.level.firstReadmission;
    ctx.level.secondReadmission = s.level.secondReadmission;
    ctx.level.thirdReadmission = s.level.thirdReadmission;
    ctx.modality = s.modality;
    ctx.yearStart = s.level.start;
    ctx.form = form;
    return ctx;
}

namespace {

// The absence total of a student counted once per save (the rules ask for it once per row).
grading::AbsenceTotal onceEach(grading::AbsenceTotal total) {
    auto cache = std::make_shared<QHash<QString, base::Decimal>>();
    return [total, cache](const QString& school, const QString& student, const QDate& date) {
        const QString key = school + student + date.toString(Qt::ISODate);
        auto it = cache->constFind(key);
        if (it != cache->constEnd()) return *it;
        const base::Decimal d = total(school, student, date);
        cache->insert(key, d);
        return d;
    };
}

QStringList groupOf(const EditorSession& s, const reg::RegisterRow& row) {
    QStringList group;
    SARERO(row.subjectKey().mid(1, 3), group, s.plan, s.secondPlan);
    if (group.isEmpty()) group << row.subjectKey();
    return group;
}

int recordWithId(const QList<reg::Record>& records, qint64 id) {
    for (int i = 0; i < records.size(); ++i)
        if (records[i].number(QStringLiteral("sql_rowid")).toInt() == id) return i;
    return -1;
}

// A sibling subject's row of the student, of the register row's own year and plan.
int siblingRecord(const QList<reg::Record>& records, const QString& student, const QString& subject,
                  int year, const QString& plan) {
    for (int i = 0; i < records.size(); ++i) {
        const reg::Record& r = records[i];
        if (base::padRight(r.text(QStringLiteral("codigo")), 8) == student &&
            base::padRight(r.text(QStringLiteral("materia")), 4) == subject &&
            r.toInt(QStringLiteral("c_lectivo")) == year &&
            r.text(QStringLiteral("curso")).startsWith(plan))
            return i;
    }
    return -1;
}

bool sameAsStored(const QList<ColumnValue>& columns, const reg::Record& stored) {
    for (const ColumnValue& c : columns)
        if (!sameColumnValue(c.value, stored.value(c.column.toLower()))) return false;
    return true;
}

}  // namespace

QString secondaryChangedMeanwhileText() {
    return QStringLiteral(
        "Otro usuario modificó estas calificaciones mientras usted las editaba: sus cambios no "
        "se grabaron. Cierre y vuelva a abrir el registro para ver los valores grabados...");
}

namespace {

// The student's absence total as the rules ask for it under form E: counted from the rows read
// with the save, for the edited student at the save's date (the only one the rules ask for);
// read apart for any other.
grading::AbsenceTotal absencesRead(sql::QueryResult& types, sql::QueryResult& absences,
                                   const SecondaryContext& ctx, const QString& student,
                                   sql::Connection& conn) {
    grading::AbsenceTypeTable table;
    grading::readAbsenceTypes(types, table, false);
    const QList<grading::AbsenceRow> rows = grading::absenceRows(absences);
    const grading::AbsenceTotal apart =
        onceEach(grading::absenceTotalFrom(conn, ctx.grading, ctx.level));
    return [table, rows, ctx, student, apart](const QString& school, const QString& code,
                                              const QDate& date) {
        if (school != ctx.grading.school || code != student || date != ctx.grading.today)
            return apart(school, code, date);
        grading::AbsenceTypeTable fresh = table;
        return grading::countUpToLimit(ctx.level, fresh, rows);
    };
}

// A write of the save to one grade row of a changed row's area group, in the order the save
// sends them.
struct GroupWrite {
    qint64 rowId = 0;
    bool update = false;  // false when the row holds the columns already
    QList<ColumnValue> columns;
    // A pending subject of an earlier year: its transcript row's read in the save's second
    // batch, the colloquium mark as stored and the approval date (dd-mm-yy) it is filled with.
    int transcriptAt = -1;
    base::Decimal colloquium;
    QString date;
};

}  // namespace

bool saveSecondaryGrades(sql::Connection& conn, EditorSession& s, const GradeEntryValues& values,
                         QChar form, SaveChecks* checks) {
    SecondaryContext ctx = secondaryContext(s, form);
    GradeEntryValues v = values;
    recomputeFinal(ctx, v);

    const reg::RegisterRowList& before = *s.rows;
    reg::RegisterRowList rows = before;
    const reg::RegisterRow& edited = before[s.index];
    const QString student = edited.studentDocument();
    const QString course = base::padRight(edited.planKey(), 15) + edited.divisionShift();
    const QString& teacher = s.context.teacher;
    const bool withAbsences = form == u'E' && !ctx.grading.learningContents;

    // First round trip: the checks, the student's absences when the rules count them, BEGIN, and
    // the student's grade rows of the course and stage flags, locked. Second, only when pending
    // subjects of earlier years are written: their transcript rows, locked. Third: the writes
    // and COMMIT.
    int typesAt = -1, absencesAt = -1, gradesAt = -1, flagsAt = -1;
    QList<reg::Record> records;
    QList<GroupWrite> plan;
    db::WrittenRows rewritten(QStringLiteral("medio"));
    const bool ok = db::saveInThreeBatches(
        conn,
        [&](sql::Batch& b) {
            if (checks) checks->add(b);
            if (!withAbsences) return;
            typesAt = b.add(grading::absenceTypesStatement(ctx.grading.school));
            absencesAt =
                b.add(grading::studentAbsencesStatement(ctx.grading, student, ctx.grading.today));
        },
        [&](sql::Batch& b) {
            gradesAt = b.add(lockCourseGradeRowsStatement(ctx.grading.school, course,
                                                          ctx.grading.year, student));
            flagsAt = b.add(lockStageFlagsStatement(s.student.rowId));
            conn.addColumnLookup(b, QStringLiteral("medio"));
            conn.addColumnLookup(b, QStringLiteral("alumnos"));
        },
        [&](sql::Batch& first, sql::Batch& more) {
            if (checks)
                if (const db::SaveDecision d = checks->verdict(first); d != db::SaveDecision::Write)
                    return d;
            if (withAbsences)
                ctx.absences =
                    absencesRead(*first.take(typesAt), *first.take(absencesAt), ctx, student, conn);
            recomputeSecondary(ctx, v, groupOf(s, edited), rows, s.index);
            records = reg::recordsOf(*first.take(gradesAt));
            for (int i = 0; i < rows.size(); ++i) {
                reg::RegisterRow& row = rows[i];
                if (!row.changed()) continue;
                const QString rowStudent = row.studentDocument();
                const QString plan15 = row.planKey();
                const int year = row.number(m::Year).toInt();
                const QStringList group = groupOf(s, row);
                const QDate groupDate = latestGroupDate(rows, rowStudent, group);
                const QDate date = approvalDateToWrite(ctx, row, groupDate);
                const QList<ColumnValue> columns = secondaryColumns(ctx, row, date);
                bool writesDate = false;
                for (const ColumnValue& c : columns)
                    if (c.column == u"FECHAEXA") {
                        row.setText(m::ExamDate, base::dateToText(c.value.toDate()));
                        writesDate = true;
                    }

                // The row itself, addressed by its own id: what the teacher saw must still stand,
                // unless it holds what this save writes already (this save's own earlier write,
                // whose answer was lost).
                const int own = recordWithId(records, row.rowId());
                if (own < 0 || (!unchangedSinceLoad(ctx, before[i], records[own]) &&
                                !sameAsStored(columns, records[own]))) {
                    return storedRefusal(
                        own < 0 ? StoredRefusal::Missing : StoredRefusal::ChangedMeanwhile,
                        secondaryChangedMeanwhileText());
                }
                // A row that writes no date (a letter row of the forms other than R) shows the
                // one the table holds.
                if (!writesDate)
                    row.setText(
                        m::ExamDate,
                        base::dateToText(records[own].value(QStringLiteral("fechaexa")).toDate()));
                for (const QString& subject : group) {
                    const int at = subject == row.subjectKey()
                                       ? own
                                       : siblingRecord(records, rowStudent, subject, year, plan15);
                    if (at < 0) continue;
                    const reg::Record& stored = records[at];
                    GroupWrite w;
                    w.rowId = stored.number(QStringLiteral("sql_rowid")).toInt();
                    w.update = !sameAsStored(columns, stored);
                    w.columns = columns;
                    for (const ColumnValue& c : columns)
                        rewritten.add(w.rowId, c.column, stored.value(c.column.toLower()), c.value);
                    if (stored.toInt(QStringLiteral("c_lectivo")) < ctx.grading.year) {
                        // A pending subject of an earlier year: its transcript row follows the
                        // colloquium mark as stored.
                        w.transcriptAt = more.add(lockTranscriptStatement(
                            ctx.grading.school, rowStudent,
                            base::padRight(stored.text(QStringLiteral("curso")), 15).left(15),
                            base::padRight(stored.text(QStringLiteral("materia")), 4)));
                        w.colloquium = stored.number(QStringLiteral("coloquio"));
                        w.date = base::dateToShortText(base::textToDate(row.text(m::ExamDate)));
                    }
                    plan << w;
                }
                row.setChanged(false);
            }
            return db::SaveDecision::Write;
        },
        [&](sql::Batch& first, sql::Batch& more, sql::Batch& writes) {
            for (const GroupWrite& w : plan) {
                if (w.update) writes.add(secondaryRowUpdate(conn, w.rowId, w.columns, teacher));
                if (w.transcriptAt < 0) continue;
                const std::optional<qint64> transcript =
                    transcriptRowIdOf(*more.take(w.transcriptAt));
                if (!transcript) return db::SaveDecision::Fail;
                if (*transcript == 0) continue;
                const bool passes = w.colloquium >= ctx.grading.passMark;
                writes.add(passes ? fillTranscriptStatement(*transcript, w.date,
                                                            transcriptNumbers(w.colloquium))
                                  : resetTranscriptStatement(*transcript));
                writes.add(processStatement(w.rowId, passes));
            }
            // The student's stage flags: raised when the edited row shows the stage, never
            // lowered.
            const std::array<bool, 3> filled = stagesFilled(rows[s.index]);
            if (std::none_of(filled.begin(), filled.end(), [](bool b) { return b; }))
                return db::SaveDecision::Write;
            const std::optional<std::array<bool, 3>> flags = stageFlagsOf(*first.take(flagsAt));
            if (!flags) return db::SaveDecision::Fail;
            QStringList raise;
            for (int k = 0; k < 3; ++k)
                if (filled[size_t(k)] && !(*flags)[size_t(k)]) raise << kStageColumns[k];
            if (!raise.isEmpty())
                writes.add(raiseStageFlagsStatement(conn, s.student.rowId, raise));
            return db::SaveDecision::Write;
        },
        db::OnFailure::SaveFailedNotice, rewritten.check());
    if (!ok) return false;
    for (reg::RegisterRow& r : rows) r.setChanged(false);
    *s.rows = rows;
    return true;
}

GradeSaver secondarySaver() {
    return [](sql::Connection& conn, const DialogSpec&, EditorSession& s, GradeEntryValues& v,
              SaveChecks& checks) { return saveSecondaryGrades(conn, s, v, s.form, &checks); };
}

}  // namespace gradeentry
