#include "gradeentry/secondary_save.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/transaction.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/secondary_recompute.h"
#include "gradeentry/secondary_save_queries.h"
#include "grading/absence_queries.h"
#include "platform/gui/messages.h"

#include <QHash>

namespace gradeentry {

namespace {

namespace m = reg::medio;
using base::Value;

const QString kStageColumns[] = {QStringLiteral("etapa_1"), QStringLiteral("etapa_2"),
                                 QStringLiteral("etapa_3")};

SecondaryContext contextOf(const EditorSession& s, QChar form) {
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

bool saveSecondaryGrades(sql::Connection& conn, EditorSession& s, const GradeEntryValues& values,
                         QChar form) {
    SecondaryContext ctx = contextOf(s, form);
    if (form == u'E' && !ctx.grading.learningContents)
        ctx.absences = onceEach(grading::absenceTotalFrom(conn, ctx.grading, ctx.level));
    GradeEntryValues v = values;
    recomputeFinal(ctx, v);

    const reg::RegisterRowList& before = *s.rows;
    reg::RegisterRowList rows = before;
    const reg::RegisterRow& edited = before[s.index];
    const QString student = edited.studentDocument();
    const QString course = base::padRight(edited.planKey(), 15) + edited.divisionShift();
    recomputeSecondary(ctx, v, groupOf(s, edited), rows, s.index);

    const bool ok = saveUnlessChanged(
        conn,
        [&](StoredRefusal& refusal) {
            const std::optional<QList<reg::Record>> records =
                lockCourseGradeRows(conn, ctx.grading.school, course, ctx.grading.year, student);
            if (!records) return false;
            for (int i = 0; i < rows.size(); ++i) {
                reg::RegisterRow& row = rows[i];
                if (!row.changed()) continue;
                const QString rowStudent = row.studentDocument();
                const QString plan = row.planKey();
                const int year = row.number(m::Year).toInt();
                const QStringList group = groupOf(s, row);
                const QDate groupDate = latestGroupDate(rows, rowStudent, group);
                const QDate date = approvalDateToWrite(ctx, row, groupDate);
                const QList<ColumnValue> columns = secondaryColumns(ctx, row, date);
                for (const ColumnValue& c : columns)
                    if (c.column == u"FECHAEXA")
                        row.setText(m::ExamDate, base::dateToText(c.value.toDate()));
                // A letter row writes no date, but the grid shows the one it stands for (the
                // level's year end once it has a final).
                if (rowKind(row) == RowKind::Letter)
                    row.setText(m::ExamDate, base::dateToText(date));

                // The row itself, addressed by its own id: what the teacher saw must still stand.
                const int own = recordWithId(*records, row.rowId());
                if (own < 0 || !unchangedSinceLoad(ctx, before[i], (*records)[own])) {
                    refusal = own < 0 ? StoredRefusal::Missing : StoredRefusal::ChangedMeanwhile;
                    return false;
                }
                for (const QString& subject : group) {
                    const int at = subject == row.subjectKey()
                                       ? own
                                       : siblingRecord(*records, rowStudent, subject, year, plan);
                    if (at < 0) continue;
                    const reg::Record& stored = (*records)[at];
                    const qint64 id = stored.number(QStringLiteral("sql_rowid")).toInt();
                    if (!sameAsStored(columns, stored) &&
                        !updateSecondaryRow(conn, id, columns, s.context.teacher))
                        return false;
                    if (stored.toInt(QStringLiteral("c_lectivo")) >= ctx.grading.year) continue;
                    // A pending subject of an earlier year: its transcript row follows the
                    // colloquium mark as stored.
                    const std::optional<qint64> transcript = transcriptRowId(
                        conn, ctx.grading.school, rowStudent,
                        base::padRight(stored.text(QStringLiteral("curso")), 15).left(15),
                        base::padRight(stored.text(QStringLiteral("materia")), 4));
                    if (!transcript) return false;
                    if (*transcript == 0) continue;
                    const base::Decimal colloquium = stored.number(QStringLiteral("coloquio"));
                    const bool passes = colloquium >= ctx.grading.passMark;
                    if (passes ? !fillTranscript(
                                     conn, *transcript,
                                     base::dateToShortText(base::textToDate(row.text(m::ExamDate))),
                                     transcriptNumbers(colloquium))
                               : !resetTranscript(conn, *transcript))
                        return false;
                    if (!setProcess(conn, id, passes)) return false;
                }
                row.setChanged(false);
            }
            // The student's stage flags: raised when the edited row shows the stage, never lowered.
            const std::array<bool, 3> filled = stagesFilled(rows[s.index]);
            if (std::none_of(filled.begin(), filled.end(), [](bool b) { return b; })) return true;
            const std::optional<std::array<bool, 3>> flags = lockStageFlags(conn, s.student.rowId);
            if (!flags) return false;
            QStringList raise;
            for (int k = 0; k < 3; ++k)
                if (filled[size_t(k)] && !(*flags)[size_t(k)]) raise << kStageColumns[k];
            return raise.isEmpty() || raiseStageFlags(conn, s.student.rowId, raise);
        },
        secondaryChangedMeanwhileText());
    if (!ok) return false;
    for (reg::RegisterRow& r : rows) r.setChanged(false);
    *s.rows = rows;
    return true;
}

std::function<bool(sql::Connection&, const DialogSpec&, EditorSession&, GradeEntryValues&)>
secondarySaver() {
    return [](sql::Connection& conn, const DialogSpec&, EditorSession& s, GradeEntryValues& v) {
        return saveSecondaryGrades(conn, s, v, s.form);
    };
}

}  // namespace gradeentry
