/*
 * Takes the values of a filled enrolment dialog to stored rows, and likewise annuls an enrolment.
 * Questions come before writes: checkSave tests the values and settles the type and the change
 * date, then askAboutUnticked collects the grade rows to spare, so no transaction stands open
 * while the user thinks. GR_MATRI packs both results into a SaveRequest and writes it through
 * db::saveInTransaction. The caller's PressInDoubt carries a press of unknown outcome into the
 * next one, so the same variable has to be passed at each press. ANULA_MATRICULA is the shorter
 * form: confirmation, server date, write.
 */
#include "enrolment/enrolment_save.h"

#include "app/app.h"
#include "app/server_clock.h"
#include "base/keys.h"
#include "db/transaction.h"
#include "students/record_save.h"
#include "students/record_save_queries.h"

namespace enrolment {

namespace {

// Builds a failed SaveCheck: `ok` keeps its false default, and GR_MATRI passes `focus` on to the
// dialog. An empty text refuses silently, for when the user has just cancelled or answered No and
// needs no further message.
SaveCheck refuse(Asker& ask, const QString& text, SaveFocus focus) {
    if (!text.isEmpty()) ask.stop(text);
    SaveCheck c;
    c.focus = focus;
    return c;
}

// Unticked subjects whose grade row of this year holds marks, a condition or texts: asks about
// each, as the record form does, before the transaction; the rows the user keeps. Nothing when
// the read was refused.
std::optional<QSet<qint64>> askAboutUnticked(sql::Connection& conn, const EnrolmentContext& ctx,
                                             const EnrolmentListRow& student,
                                             const EnrolmentValues& v, Asker& ask) {
    // An empty set means that no row is spared; this differs from nullopt, on which GR_MATRI gives
    // up the save.
    QSet<qint64> kept;
    const std::vector<qint64> deleted =
        untickedGradeRows(student, v.chosen, v.courseChange, v.subjects);
    // With no row to delete there is nothing to ask, and the read of the grade table is spared.
    if (deleted.empty()) return kept;
    const QSet<qint64> unticked(deleted.begin(), deleted.end());
    const auto rows = students::storedGradeRows(conn, keys::gradeTable(levelOf(v.chosen)),
                                                ctx.school, ctx.year, student.document);
    if (!rows) return std::nullopt;
    for (const students::StoredGradeRow& row : *rows) {
        // An unticked row without data is passed over unasked and stays out of the kept set.
        if (!unticked.contains(row.rowId) || !row.holdsData) continue;
        // The stored `materia` serves as the name when no entry of the list points at this row.
        QString name = row.materia;
        for (const students::PlanSubject& e : v.subjects)
            if (e.gradeRowId == row.rowId) name = e.name;
        // Yes lets the row go; No puts it in the kept set although its subject stays unticked.
        if (!ask.yesNo(students::untickQuestion(name))) kept.insert(row.rowId);
    }
    return kept;
}

}  // namespace

SaveCheck checkSave(const EnrolmentContext& ctx, const EnrolmentListRow& student,
                    const LevelInfo& level, const EnrolmentValues& v,
                    const std::vector<Category>& categories, const QDate& today, Asker& ask,
                    const ChangeDateDialog& changeDate) {
    const QString& C = student.course;
    const QString& K = v.chosen;
    // The course is checked first because the caller looks up `level` from it: without a course
    // the date checks below would blame the wrong control.
    if (isBlankCourse(K))
        return refuse(ask,
                      QStringLiteral("Debe seleccionar un Grado/Curso donde matriculará al "
                                     "Alumno..."),
                      SaveFocus::Course);
    if (!level.start.isValid())
        return refuse(ask, openingMessage(Opening::NotConfigured, ctx.year), SaveFocus::EntryDate);
    // The first and last day of the level both pass. A level without a valid end has no upper
    // limit: with a start of 1 March and no end, a date in December is accepted.
    if (!v.entryDate.isValid() || v.entryDate < level.start ||
        (level.end.isValid() && v.entryDate > level.end))
        return refuse(ask,
                      QStringLiteral("La fecha de Matriculación no corresponde con el Ciclo "
                                     "Lectivo..."),
                      SaveFocus::EntryDate);
    // The fee checks apply when this save opens the account; for an account that already holds
    // charges the dialog keeps those controls disabled.
    const bool fees = v.newFeeAccount && v.entersFees;
    if (fees && v.mustPay && v.amount == base::Decimal())
        return refuse(ask, QStringLiteral("El importe de la Matrícula no puede ser Cero..."),
                      SaveFocus::Amount);
    // The index is 1-based: with 4 categories 1 to 4 pass, and with an empty list no index does.
    if (fees && (v.category < 1 || v.category > int(categories.size())))
        return refuse(ask,
                      QStringLiteral("Debe seleccionar la Categoría de la cuota del Alumno..."),
                      SaveFocus::None);
    // The enrolment fee is charged in the month before the first fee month.
    if (fees && v.mustPay && ctx.firstFeeMonth - 1 < 1)
        return refuse(ask,
                      QStringLiteral("El primer mes de cuota del establecimiento no deja un mes "
                                     "anterior para la Matrícula, verifique los meses de cuota "
                                     "- no se puede registrar el importe de la Matrícula..."),
                      SaveFocus::Amount);

    SaveCheck c;
    c.type = v.type;
    const bool enrolled = enrolledThisYear(student.cursado);
    // A course change within the same grade needs a date from the dialog. Cancelling, or a date
    // that changeDateValid rejects, refuses without a message. As this branch is tested first,
    // such a student is not asked about repeating.
    if (v.courseChange && gradeOf(K) == gradeOf(C)) {
        const std::optional<QDate> date = changeDate(changeDateCaption(C, K), today);
        if (!date || !changeDateValid(*date, student.entryDate, level.end))
            return refuse(ask, {}, SaveFocus::None);
        c.changeDate = *date;
    } else if (!enrolled && !isBlankCourse(C) && gradeOf(K) == gradeOf(C) &&
               levelOf(K) == levelOf(C)) {
        // Only a student not yet enrolled this year can be made a repeater here.
        if (!ask.yesNo(QStringLiteral("Está matriculando al alumno en una Sala/Grado/Curso "
                                      "similar al grabado anteriormente, desea colocar al alumno "
                                      "como REPITIENTE?")))
            return refuse(ask, {}, SaveFocus::Course);
        // This replaces the type the course rules gave, which is why the writes take the type from
        // the SaveCheck and not from the dialog's values.
        c.type = int(EnrolmentType::Repeater);
    }
    // Asked last, when no other check here can still refuse, so the user does not confirm the loss
    // of marks for a save that then fails a check.
    if (enrolled && movesCourse(C, K) &&
        !ask.yesNo(QStringLiteral("Al cambiar de Grado/Curso o Modalidad o Nivel, las "
                                  "calificaciones que haya registradas de las Asignaturas del "
                                  "presente Ciclo Lectivo se perderán, está seguro de proceder a "
                                  "registrar el cambio?")))
        return refuse(ask, {}, SaveFocus::Course);
    c.ok = true;
    return c;
}

SaveResult GR_MATRI(sql::Connection& conn, const EnrolmentContext& ctx,
                    const EnrolmentListRow& student, const LevelInfo& level,
                    const EnrolmentValues& values, const std::vector<Category>& categories,
                    const std::vector<Collector>& collectors, Asker& ask,
                    const ChangeDateDialog& changeDate, std::optional<PressInDoubt>& inDoubt) {
    // A refused read of the server's date (its error shown) stops the save: no stale date.
    if (!app::CALCULADIAYHORA()) return {false, SaveFocus::None};
    const QDate today = app::FECHASIS;
    const SaveCheck check =
        checkSave(ctx, student, level, values, categories, today, ask, changeDate);
    if (!check.ok) return {false, check.focus};
    // Runs after checkSave, so that nobody is asked about marks for a save already refused.
    std::optional<QSet<qint64>> kept = askAboutUnticked(conn, ctx, student, values, ask);
    if (!kept) return {false, SaveFocus::None};

    // The request holds pointers to the caller's student and category and to the local `earlier`;
    // these have to live until saveInTransaction returns.
    SaveRequest req;
    req.school = ctx.school;
    req.year = ctx.year;
    req.teacher = ctx.teacher;
    req.today = today;
    req.student = &student;
    req.chosen = values.chosen;
    req.type = check.type;
    req.courseChange = values.courseChange;
    req.changeDate = check.changeDate;
    req.entryDate = values.entryDate;
    req.transfer = values.transfer;
    req.subjects = values.subjects;
    req.newFeeAccount = values.newFeeAccount;
    req.entersFees = values.entersFees;
    // Index 2 picks categories[1]. An index out of range, 0 included, leaves the request's
    // default, and the collector follows the same rule.
    if (values.category >= 1 && values.category <= int(categories.size()))
        req.category = &categories[size_t(values.category - 1)];
    if (values.collector >= 1 && values.collector <= int(collectors.size()))
        req.collector = collectors[size_t(values.collector - 1)].code;
    req.mustPay = values.mustPay;
    req.paid = values.paid;
    req.amount = values.amount;
    req.firstFeeMonth = ctx.firstFeeMonth;
    req.lastFeeMonth = ctx.lastFeeMonth;
    req.keptRows = std::move(*kept);
    EarlierPress earlier;
    if (inDoubt) {
        earlier.generated = inDoubt->generated;
        // A repeat counts as the same press when student, values, type and change date all match;
        // one changed tick or amount makes this false. The generated rows are handed over either
        // way.
        earlier.sameWrites = inDoubt->student == student.rowId && inDoubt->values == values &&
                             inDoubt->type == check.type && inDoubt->changeDate == check.changeDate;
        req.earlier = &earlier;
    }
    // writeEnrolment returns false both for a plain failure and for another user's change; this
    // flag tells them apart.
    bool changed = false;
    // Kept apart from `inDoubt` so that the older press stays recorded until the outcome of this
    // one is known.
    std::optional<PressInDoubt> thisPress;
    // COMMIT's answer was lost: the rows this press generated tell whether it was stored; when
    // they cannot be looked for now, the next press looks for them.
    const auto landed = [&](sql::Connection& c) {
        const std::optional<bool> stored = c.transactionLanded();
        if (!stored) {
            thisPress = PressInDoubt{student.rowId, values, check.type, check.changeDate, {}};
            for (const auto& [table, id] : c.generatedRows())
                thisPress->generated.emplace_back(table, qint64(id));
        }
        return stored;
    };
    // After a failure whose outcome is known, neither branch that follows applies, and an earlier
    // press in doubt stays for the next attempt.
    const bool saved = db::saveInTransaction(
        conn,
        [&] {
            if (writeEnrolment(conn, req, changed)) return db::SaveDecision::Write;
            // Another user's change refuses the save: said alone, once the transaction is gone.
            return changed ? db::SaveDecision::Stop : db::SaveDecision::Fail;
        },
        db::OnFailure::SaveFailedNotice, landed);
    // An earlier press in doubt is settled by a save, or replaced by this one, which wrote only
    // once it had found that press not stored.
    if (saved)
        inDoubt.reset();
    else if (thisPress)
        inDoubt = std::move(thisPress);
    if (changed) ask.stop(students::changedMeanwhileText());
    return {saved, SaveFocus::None, changed};
}

bool ANULA_MATRICULA(sql::Connection& conn, const EnrolmentContext& ctx,
                     const EnrolmentListRow& student, const QString& course, QChar outcome,
                     Asker& ask) {
    if (isBlankCourse(course)) {
        ask.stop(QStringLiteral("Debe seleccionar un Grado/Curso anterior del alumno..."));
        return false;
    }
    if (!ask.yesNo(annulmentQuestion(student.sexo, student.name))) return false;
    // The date is read after the answer, so time spent on the question cannot make it stale.
    if (!app::CALCULADIAYHORA()) return false;
    AnnulRequest req;
    req.school = ctx.school;
    req.year = ctx.year;
    req.teacher = ctx.teacher;
    req.today = app::FECHASIS;
    req.student = &student;
    req.course = course;
    req.outcome = outcome;
    return db::saveInTransaction(conn, [&] { return writeAnnulment(conn, req); });
}

}  // namespace enrolment
