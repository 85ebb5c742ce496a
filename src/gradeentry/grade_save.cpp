/*
 * Saves the grades typed in a dialog and works out which subjects share an area. GRABATOR turns
 * the dialog's values into an edited copy of the register row, then into column lists that the
 * database row is compared with and updated from. SaveChecks takes part in both batches of that
 * save: its statements travel in the first, and its verdict on the answers decides whether the
 * second is sent. The row in memory stays as loaded until the commit, because the comparison needs
 * the old values. SARERO stands apart and works only on plan rows already in memory.
 */
#include "gradeentry/grade_save.h"

#include "base/text.h"
#include "db/messages.h"
#include "db/transaction.h"
#include "db/written_rows.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grade_save_queries.h"
#include "platform/gui/messages.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

QString closedText() {
    return QStringLiteral(
        "La fecha de Registración de Calificaciones ha expirado para su Establecimiento, "
        "Asignatura y Curso seleccionado - Verifique...");
}

QString notTeachersSubjectText() {
    // The grade grid refuses the same rows with the same words.
    return QStringLiteral(
        "La Asignatura seleccionada no es una de las que Ud. tiene a cargo en este curso: no "
        "puede registrar sus calificaciones.");
}

QString missingGradeRowText() {
    return QStringLiteral(
        "El registro de calificaciones de este alumno ya no existe (fue borrado o modificado "
        "por otro usuario) - Vuelva a abrir el registro...");
}

// Both refusals are errors under the same title and differ only in their text. None leaves the
// switch and gives Write, so a save can return this result directly as its decision.
db::SaveDecision storedRefusal(StoredRefusal refusal, const QString& changedText) {
    switch (refusal) {
        case StoredRefusal::Missing:
            return db::SaveDecision::refuse(db::MessageKind::Error, gui::kAttentionTitle,
                                            missingGradeRowText());
        case StoredRefusal::ChangedMeanwhile:
            return db::SaveDecision::refuse(db::MessageKind::Error, gui::kAttentionTitle,
                                            changedText);
        case StoredRefusal::None:
            break;
    }
    return db::SaveDecision::Write;
}

// Has to run before `verdict` or `pass`, and on the same batch: `post_` and `today_` start at -1
// and get their positions here.
void SaveChecks::add(sql::Batch& b) {
    const EntryContext& ctx = s_.context;
    post_ =
        b.add(teacherPostStatement(ctx.teacher, ctx.school, s_.course.key, s_.row().subjectKey()));
    today_ = b.add(serverTodayStatement());
}

// The post is judged before the date, so a teacher without the post gets that refusal even when
// registration is closed too.
db::SaveDecision SaveChecks::verdict(sql::Batch& b) const {
    const std::optional<bool> post = teacherPostOf(*b.take(post_));
    if (post && !*post)
        return db::SaveDecision::refuse(db::MessageKind::Warning, gui::kAttentionTitle,
                                        notTeachersSubjectText());
    // A post query that failed leaves `post` empty, the date is then not read, and the result is
    // Fail rather than a refusal. An unreadable date ends the same way.
    const std::optional<QDate> today = post ? serverTodayOf(*b.take(today_)) : std::nullopt;
    if (!today) return db::SaveDecision::Fail;
    if (!registrationOpen(s_.level.closing, s_.form, *today))
        return db::SaveDecision::refuse(db::MessageKind::Error, gui::kAttentionTitle, closedText());
    return db::SaveDecision::Write;
}

// Fail carries no text from `verdict`, so the general failure message is shown here.
bool SaveChecks::pass(sql::Batch& b) const {
    const db::SaveDecision decision = verdict(b);
    if (decision == db::SaveDecision::Fail)
        db::showMessage(db::MessageKind::Warning, gui::kAttentionTitle, db::saveFailedText());
    decision.showRefusal();
    return decision == db::SaveDecision::Write;
}

bool GRABATOR(sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
              GradeEntryValues& values, const std::function<void(int slot)>& focusSlot) {
    reg::RegisterRow& row = s.row();
    const EntryContext& ctx = s.context;

    // The form-A marks of an adult row are typed as text: every one is checked, typed now or
    // stored earlier.
    if (spec.level == u'M' && s.form == u'A' && spec.kind == DialogKind::Adultos) {
        // Runs before any statement is sent, so a bad mark costs no round trip. `focusSlot`
        // defaults to an empty function, hence the test before the call.
        if (const std::optional<EntryRefusal> refusal = formAMarksRefusal(values)) {
            gui::msgStop(refusal->text, gui::kAttentionTitle);
            if (focusSlot) focusSlot(refusal->slot);
            return false;
        }
    }

    SaveChecks checks(s);
    // A dialog's own saver replaces everything below, including the copy of the edited row into
    // `row`.
    if (spec.saver) return spec.saver(conn, spec, s, values, checks);

    // `edited` is separate from `row` so that `loaded` can still be built from the values read
    // earlier. `written`, `loaded` and the columns of the locked read come from the same spec, and
    // index i must mean the same column in all of them.
    const reg::RegisterRow edited = savedRow(spec, values, row);
    const QList<ColumnValue> written = columnsOf(spec, edited);
    const QList<ColumnValue> loaded = columnsOf(spec, row);
    const QList<ColumnValue> flags = stageFlagsOf(spec, edited);
    QStringList columns;
    for (const ColumnValue& c : written) columns << c.column;

    // Two round trips: the checks, BEGIN and the locked read of the row; then its update, the
    // student's stage flags and COMMIT, sent only when the checks pass and the row is as it
    // was loaded.
    LockedRow stored;
    // Set only for a change by another user, so that the code after the transaction can tell this
    // from the other ways of failing.
    bool changed = false;
    int locked = -1;
    db::WrittenRows rewritten(spec.table);
    const bool ok = db::saveInTwoBatches(
        conn, [&](sql::Batch& b) { checks.add(b); },
        [&](sql::Batch& b) {
            // The lock keeps the row from changing between the comparison and the update. The
            // lookups name the two tables that the second batch updates.
            locked = b.add(lockGradeRowStatement(spec.table, row.rowId(), columns));
            conn.addColumnLookup(b, spec.table);
            conn.addColumnLookup(b, QStringLiteral("alumnos"));
        },
        [&](sql::Batch& first, sql::Batch& writes) {
            // The checks come first: if they stop the save, the answer of the locked read is not
            // looked at.
            if (const db::SaveDecision d = checks.verdict(first); d != db::SaveDecision::Write)
                return d;
            stored = lockedRowOf(*first.take(locked), columns);
            if (!stored.ok) return db::SaveDecision::Fail;
            if (!stored.found) return storedRefusal(StoredRefusal::Missing, changedMeanwhileText());
            // A column that holds what this save writes already (this save's own earlier
            // write, whose answer was lost) is no change of another user's.
            for (int i = 0; i < loaded.size(); ++i) {
                // Refused only when the stored value differs both from the loaded one and from the
                // one to write. With 7 loaded and 9 typed, a stored 8 stops the save; with 8
                // typed, the same stored 8 lets it go on.
                if (!sameAsLoaded(loaded[i].value, stored.values.value(i)) &&
                    !sameColumnValue(written[i].value, stored.values.value(i))) {
                    changed = true;
                    return storedRefusal(StoredRefusal::ChangedMeanwhile, changedMeanwhileText());
                }
            }
            // Starts only after every column has passed the comparison, and pairs each stored
            // value with the one replacing it.
            for (int i = 0; i < written.size(); ++i)
                rewritten.add(row.rowId(), written[i].column, stored.values.value(i),
                              written[i].value);
            // The marks and the stage flags go in one transaction, so neither is kept without the
            // other. The flags were derived from `edited` and so match the marks being written.
            writes.add(gradeRowUpdate(conn, spec.table, row.rowId(), written, ctx.teacher));
            writes.add(stageFlagsUpdate(conn, s.student.rowId, flags, ctx.teacher));
            return db::SaveDecision::Write;
        },
        db::OnFailure::SaveFailedNotice, rewritten.check());
    if (ok) {
        row = edited;
        return true;
    }
    // A missing row or a failed save leaves the row in memory alone. After a change by another
    // user, the next attempt builds `loaded` from these fresh values, so the same change does not
    // stop it again. `spec.save` must follow the order of the columns read.
    if (changed) {
        // The row in memory takes what the table holds now, so the grid shows it.
        for (int i = 0; i < int(spec.save.size()); ++i)
            setCellFromColumn(spec.save[i], stored.values.value(i), row);
        row.setChanged(true);
    }
    return false;
}

void SARERO(const QString& subject, QStringList& group, const QList<PlanRow>& plan,
            const QList<PlanRow>& secondPlan) {
    group.clear();
    static const QStringList tertiaryOwn{"C ", " A", " T", "CA", "CT"};
    const auto tryRows = [&](const QList<PlanRow>& rows) {
        for (const PlanRow& p : rows) {
            // The first row whose subject begins with `subject` decides for this plan; later
            // matches are not tried.
            if (!p.subject.startsWith(subject)) continue;
            const QString area = base::padRight(p.area, 2);
            if (area == u"  ") return false;
            if (base::substr(p.plan, 11, 1) == u"T" && tertiaryOwn.contains(area)) return false;
            // The matched row is in the group too. If subjects 012 and 015 both have area CB,
            // asking for 012 gives L012 and L015. Padding makes the areas "C" and "C " equal.
            for (const PlanRow& q : rows)
                if (base::padRight(q.area, 2) == area) group << QStringLiteral("L") + q.subject;
            return true;
        }
        return false;
    };
    // The second plan is tried when the first has no match, and also when its match has no usable
    // area. Areas are never mixed across the two plans.
    if (!tryRows(plan)) tryRows(secondPlan);
}

}  // namespace gradeentry
