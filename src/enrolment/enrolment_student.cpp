// The enrolment of one student: the refusals before the dialog, the enrolment dialog and its
// course rules, and the save.

#include "app/activity.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "enrolment/enrolment.h"
#include "platform/gui/gui.h"
#include "students/plan_queries.h"
#include "students/record_form.h"

#include <algorithm>

namespace enrolment {

namespace {

using gui::palette::kNavy;
using gui::palette::kRed;

// Each id appears again in kControls with its kind, and that kind must agree with the accessor
// MATRICULACION uses for it (label, combo, date, check, edit or button).
enum Control {
    kPreceptor = 101,
    kName = 102,
    kPreviousCourse = 103,
    kPreviousNumber = 104,
    kNumber = 105,
    kCourse = 106,
    kEntryDate = 107,
    kAlternatives = 108,
    kFees = 110,
    kCategory = 112,
    kCollector = 113,
    kMustPay = 114,
    kPaid = 115,
    kAmount = 116,
    kSubjects = 119,
    kTransfer = 120,
    kOwed = 121,
    kSave = 1001,
    kExit = 1002,
};
const gui::DeclareControls kControls(QStringLiteral("MATRICULALUMNO"),
                                     {{kPreceptor, gui::Kind::Label},
                                      {kName, gui::Kind::Label},
                                      {kPreviousCourse, gui::Kind::Label},
                                      {kPreviousNumber, gui::Kind::Label},
                                      {kNumber, gui::Kind::Label},
                                      {kCourse, gui::Kind::Combo},
                                      {kEntryDate, gui::Kind::Date},
                                      {kAlternatives, gui::Kind::Check},
                                      {kFees, gui::Kind::Check},
                                      {kCategory, gui::Kind::Combo},
                                      {kCollector, gui::Kind::Combo},
                                      {kMustPay, gui::Kind::Check},
                                      {kPaid, gui::Kind::Check},
                                      {kAmount, gui::Kind::Edit},
                                      {kSubjects, gui::Kind::Button},
                                      {kTransfer, gui::Kind::Check},
                                      {kOwed, gui::Kind::Button},
                                      {kSave, gui::Kind::Button},
                                      {kExit, gui::Kind::Button}});

// Shown as both previous course and previous number when the student has no course on record.
const QString kNoData = QStringLiteral("NO EXISTEN DATOS");

// The pointer leads into the given vector, so it is good as long as the session's levels are. Null
// means that no level has this letter, and callers have to handle it.
const LevelInfo* findLevel(const std::vector<LevelInfo>& levels, QChar letter) {
    for (const LevelInfo& l : levels)
        if (l.letter == letter) return &l;
    return nullptr;
}

// Levels M and T are the ones with an exam block, an owed-subjects check and the subject list
// button.
bool secondaryOrTertiary(QChar level) {
    return level == u'M' || level == u'T';
}

// The course text of the "already enrolled" question: of `clave`, or of `preinscur` without one.
QString enrolledCourseText(const EnrolmentListRow& s) {
    const QString& k = isBlankCourse(s.course) ? s.preCourse : s.course;
    // Grade and division are trimmed: grade " 2", division " B", shift "M" and modality "BACH"
    // give 2º 'B' M-BACH.
    return base::trim(gradeOf(k)) + QStringLiteral("º '") + base::trim(divisionOf(k)) +
           QStringLiteral("' ") + shiftOf(k) + QStringLiteral("-") + modalityOf(k);
}

// The subject list of a plan course for the student (RECARGUEITOR_2 over the database);
// nothing when a read was refused.
std::optional<students::PlanSubjectList> subjectList(sql::Connection& conn,
                                                     const EnrolmentSession& session,
                                                     const EnrolmentListRow& s,
                                                     const QString& planKey, bool alternatives) {
    SubjectListInput in;
    in.current = s.course;
    in.cursado = s.cursado;
    in.planKey = planKey;
    in.alternatives = alternatives;
    // Padding lets the level letter, the eleventh character (index 10), be read from a short key
    // too. That letter picks the catalogue, so the subjects come from the chosen plan's level and
    // not from the student's current one.
    const QString q = base::padRight(planKey, keys::kPlanKeyWidth);
    std::optional<students::PlanCatalogue> catalogue =
        students::planCatalogue(conn, session.ctx.school, q.at(10));
    if (!catalogue) return std::nullopt;
    in.catalogue = std::move(*catalogue);
    // Grade rows are read just for the Existing mode; otherwise the vector stays empty. They come
    // from the table of the student's current course level, where this year's rows are.
    if (subjectListMode(s.course, s.cursado, planKey) == SubjectListMode::Existing) {
        db::Rows<ExistingGradeRow> rows = existingGradeRows(conn, session.ctx.school, s.document,
                                                            session.ctx.year, levelOf(s.course));
        if (!rows) return std::nullopt;
        in.gradeRows = std::move(*rows);
    }
    return RECARGUEITOR_2(in);
}

// VALIDADOR with what it reads.
CourseRulesResult courseRules(sql::Connection& conn, const EnrolmentSession& session,
                              const EnrolmentListRow& s, const QString& chosen, Asker& ask) {
    CourseRulesInput in;
    in.current = s.course;
    in.chosen = chosen;
    in.preRegistration = s.preCourse;
    in.cursado = s.cursado;
    in.year = session.ctx.year;
    // The names are keyed by level letter, the form in which the rules look them up.
    for (const LevelInfo& l : session.levels) in.levelNames.insert(l.letter, l.name);
    // Without a current course there is no modality or history to look up; both keep `found` false
    // and the rules run without them.
    if (!isBlankCourse(s.course)) {
        // A refused read refuses the course, as a rule would.
        const std::optional<ModalityRow> current =
            modality(conn, session.ctx.school, modalityOf(s.course));
        if (!current) return CourseRulesResult{int(EnrolmentType::Refused)};
        const std::optional<HistoryRow> history =
            lastHistory(conn, session.ctx.school, s.document, session.ctx.year);
        if (!history) return CourseRulesResult{int(EnrolmentType::Refused)};
        in.currentModality = *current;
        in.lastHistory = *history;
    }
    return VALIDADOR(in, ask);
}

// The exam block: false when the student cannot be enrolled.
bool passesExamBlock(const ExamBlocks& b) {
    // True comes from this line alone. Once a permit or an unregistered record exists, the loop
    // can end just with false: the lists do not change inside it, and the user may look at them as
    // often as wanted before cancelling.
    if (b.permits.isEmpty() && b.records.isEmpty()) return true;
    const QString permits = QStringLiteral("Permisos");
    const QString records = QStringLiteral("Actas");
    for (;;) {
        // Cancelar is the first button in all three cases, so the answers 0 (closed) and 1 both
        // mean giving up.
        QStringList options{QStringLiteral("Cancelar")};
        QString text;
        if (b.records.isEmpty()) {
            options << permits;
            text = QStringLiteral(
                "El Alumno seleccionado NO SE PUEDE MATRICULAR hasta no eliminar "
                "Permisos de Examen en los que está incluído - Verifique!!");
        } else if (b.permits.isEmpty()) {
            options << records;
            text = QStringLiteral(
                "El Alumno seleccionado NO SE PUEDE MATRICULAR hasta no registrar "
                "las Actas de Exámenes en las está incluído - Verifique!!");
        } else {
            options << records << permits;
            text = QStringLiteral(
                "El Alumno seleccionado tiene PERMISOS y ACTAS de Examen en los "
                "que está incluído - Verifique!!");
        }
        const int answer = OPCIO_MATRI(options, text);
        if (answer < 2) return false;
        // The button is told by its text because its position varies: answer 2 is Permisos when
        // there are permits alone, but Actas when there are records. With both, answer 3 gives
        // options.at(2), Permisos.
        if (options.at(answer - 1) == records)
            ACHO(b.records, QStringLiteral("Actas sin registrar que incluyen al alumno"), records);
        else
            ACHO(b.permits, QStringLiteral("Permisos generados al alumno"), permits);
    }
}

}  // namespace

// Runs the enrolment in order: this year's state, the reads, exam and debt refusals, starting
// values, then the dialog. Returns the annulment dialog's result when it goes there, otherwise
// true when the dialog's save was stored; refusals, cancellations and failed reads give false. The
// handlers capture the locals by reference, so they must not outlive this call.
bool MATRICULACION(const EnrolmentSession& session, const EnrolmentListRow& s) {
    sql::Connection* conn = db::server();
    if (!conn) return false;
    const EnrolmentContext& ctx = session.ctx;

    // 1-2: an enrolment of this year.
    if (attendingThisYear(s.cursado)) {
        const int answer = OPCIO_MATRI(
            {QStringLiteral("Continúa"), QStringLiteral("Cancela"),
             QStringLiteral("Anula Matriculación")},
            QStringLiteral("El Alumno ") + base::trim(s.name) +
                QStringLiteral(" ya registra inscripción/matrícula - Nº: ") +
                base::trim(s.registration) + QStringLiteral(" - Curso: ") + enrolledCourseText(s));
        if (answer == 3) return annulmentDialog(session, s);
        // Cancela and a closed box both stop here; Continúa alone goes on to change the existing
        // enrolment.
        if (answer != 1) return false;
    } else if (enrolledThisYear(s.cursado)) {
        // Here `cursado` has "0" first and a third character that is not blank: enrolled this year
        // but not attending. Such a student gets the annulment dialog without a question, so past
        // this point an enrolled student is an attending one.
        return annulmentDialog(session, s);
    }

    // 3-4: the courses and the previous enrolment.
    // A refused read stops the enrolment here: its error has been shown.
    const db::Rows<CourseChoice> courseList =
        preceptorCourseList(*conn, ctx.school, session.preceptorDocument);
    if (!courseList) return false;
    const std::vector<CourseChoice>& courses = *courseList;
    const bool hasCourse = !isBlankCourse(s.course);
    // A student without a course is judged by the level of the pre-registration.
    const QChar studentLevel = levelOf(hasCourse ? s.course : s.preCourse);
    const std::optional<PreviousEnrolment> previousRead =
        hasCourse ? previousEnrolment(*conn, s.document, studentLevel)
                  : PreviousEnrolment{kNoData, kNoData};
    if (!previousRead) return false;
    const PreviousEnrolment& previous = *previousRead;

    // 5-6: exams and owed subjects.
    std::vector<OwedRow> owed;
    // Students without a course, or at other levels, skip both checks, and `owed` stays empty,
    // which later hides the owed-subjects button.
    if (hasCourse && secondaryOrTertiary(studentLevel)) {
        const std::optional<ExamBlocks> blocks = examBlocks(*conn, ctx.school, s.document);
        // A refused read stops the enrolment just as a block does, since the absence of exams
        // could not be established.
        if (!blocks || !passesExamBlock(*blocks)) return false;
        db::Rows<OwedRow> owedRead = owedRows(*conn, ctx.school, s.document);
        if (!owedRead) return false;
        owed = std::move(*owedRead);
        const std::optional<students::PlanCatalogue> catalogue =
            students::planCatalogue(*conn, ctx.school, u'M');
        if (!catalogue) return false;
        const LevelInfo* level = findLevel(session.levels, studentLevel);
        // A level that is not found gives a limit of 0, the strictest one. With 3 owed units and 1
        // excused the count is 2: this warns at a limit of 0 or 1 and passes at 2.
        const QString warning = owedWarning(owed, *catalogue, level ? level->maxOwed : 0, s.name);
        if (!warning.isEmpty()) {
            const int answer = OPCIO_MATRI(
                {QStringLiteral("Continuar"), QStringLiteral("Asignaturas adeudadas")}, warning);
            if (answer == 2) VISUMATADEU(owed, QStringLiteral("Alumno: ") + s.name);
            // Looking at the owed subjects ends the attempt too; the user has to start again and
            // choose Continuar to go on.
            if (answer != 1) return false;
        }
    }

    // 7-9: the dialog's starting values.
    QStringList courseLabels;
    for (const CourseChoice& c : courses) courseLabels << c.label;
    // The keys are compared whole, so a key whose trailing blanks were dropped is padded to the 12
    // characters of a course key first.
    const QString startKey = base::padRight(hasCourse ? s.course : s.preCourse, 12);
    // Combo positions are 1-based and position 1 is the blank entry, so the search starts at
    // courses[1]; a match at courses[3] gives position 4. When the student's course is not in the
    // preceptor's list the blank entry stays, and the list must hold at least that entry for the
    // reads of courses[courseIndex - 1].
    int courseIndex = 1;
    for (size_t i = 1; i < courses.size(); ++i)
        if (courses[i].key == startKey) courseIndex = int(i) + 1;
    EnrolmentValues v;
    v.chosen = courses[size_t(courseIndex - 1)].key;
    bool alternatives = false;
    // The starting course is taken without running the course rules, so the type stays 1 and
    // courseChange false until another course is picked. checkSave still asks about repeating when
    // it is the student's old course.
    if (courseIndex > 1) {
        std::optional<students::PlanSubjectList> list =
            subjectList(*conn, session, s, courses[size_t(courseIndex - 1)].plan, false);
        if (!list) return false;
        v.subjects = std::move(*list);
    }
    const LevelInfo* startLevel = findLevel(session.levels, studentLevel);
    // A student enrolled this year keeps the stored entry date; the others start on the
    // level's first day.
    v.entryDate = enrolledThisYear(s.cursado) && s.entryDate.isValid() ? s.entryDate
                  : startLevel                                         ? startLevel->start
                                                                       : QDate();
    // The second character of `cursado` records the entry, and `borra` decides how it is read:
    // "02" ticks the transfer box when borra is 0 but not otherwise, while "05" does the reverse.
    // `cursado` must have at least two characters for at(1).
    v.transfer = s.borra == 0 ? (s.cursado.at(1) == u'2' || s.cursado.at(1) == u'3')
                              : s.cursado.at(1) == u'5';
    const db::Rows<FeeRow> feeRead = feeRows(*conn, ctx.school, s.document, ctx.year);
    if (!feeRead) return false;
    const db::Rows<Category> catRead = categories(*conn, ctx.school);
    if (!catRead) return false;
    const db::Rows<Collector> colRead = collectors(*conn, ctx.school);
    if (!colRead) return false;
    const std::vector<FeeRow>& fees = *feeRead;
    const std::vector<Category>& cats = *catRead;
    const std::vector<Collector>& cols = *colRead;
    QStringList catLabels, colLabels;
    for (const Category& c : cats) catLabels << c.label;
    for (const Collector& c : cols) colLabels << c.label;
    // The account exists while the year holds charges: an annulment deletes them and keeps the
    // payments, so the next enrolment opens the account again.
    const bool charged =
        std::any_of(fees.begin(), fees.end(), [](const FeeRow& f) { return f.charge; });
    // The two flags start as opposites. With no charges the account is new and the fee box starts
    // unticked; with charges the box shows ticked, and it and the fields below it stay disabled.
    v.newFeeAccount = !charged;
    v.entersFees = charged;
    // A new account proposes the first category and collector; an empty list gives 0, none.
    v.category = cats.empty() ? 0 : 1;
    v.collector = cols.empty() ? 0 : 1;
    if (charged) {
        // An existing account shows the student's own codes instead. A code that is not in the
        // list leaves 0, and if it occurs twice the last match stands.
        v.category = 0;
        v.collector = 0;
        for (size_t i = 0; i < cats.size(); ++i)
            if (base::trim(cats[i].code) == base::trim(s.category)) v.category = int(i) + 1;
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].code == s.collector) v.collector = int(i) + 1;
        // The enrolment fee sits in the month before the first fee month: with a first month of 3,
        // the rows of month 2 count. A charge there ticks the payment due and gives the amount; a
        // payment row ticks it as paid. Both can be present.
        for (const FeeRow& f : fees)
            if (f.month == ctx.firstFeeMonth - 1) {
                if (f.charge) {
                    v.mustPay = true;
                    v.amount = f.amount;
                } else {
                    v.paid = true;
                }
            }
    }

    gui::Dialog dlg(QStringLiteral("MATRICULALUMNO"));
    dlg.title(QStringLiteral("Matriculación de Alumnos")).font(gui::palette::dialogFont());
    dlg.label(kPreceptor)
        .setText(session.preceptorName)
        .color(kRed)
        .font(gui::palette::dialogFont(11, true));
    for (const auto& [id, text] : {std::pair{kName, s.name},
                                   {kPreviousCourse, previous.course},
                                   {kPreviousNumber, previous.registration},
                                   {kNumber, base::trim(s.registration)}})
        dlg.label(id).setText(text).color(kNavy).font(gui::palette::dialogFont(11, true));
    gui::Combo& course = dlg.combo(kCourse);
    gui::Button& subjects = dlg.button(kSubjects);
    gui::CheckBox& alt = dlg.check(kAlternatives);
    gui::Combo& category = dlg.combo(kCategory);
    gui::Combo& collector = dlg.combo(kCollector);
    gui::CheckBox& mustPay = dlg.check(kMustPay);
    gui::CheckBox& paid = dlg.check(kPaid);
    gui::Edit& amount = dlg.edit(kAmount);
    // The edit is bound to this text and not to v.amount. Code that resets the amount must reset
    // the text as well, or the next save would read the old figure back.
    QString amountText = base::str(v.amount, 8, 2);
    gui::DateBox& entry = dlg.date(kEntryDate);

    // The course is dropped when a rule refuses it or a read it needs was refused: nothing is
    // saved from a subject list that was not read.
    const auto dropCourse = [&] {
        // Position 1 is the blank entry. Clearing v.chosen as well makes checkSave refuse the save
        // for want of a course, whatever type the rules had left behind.
        courseIndex = 1;
        v.chosen.clear();
        v.subjects.clear();
        course.refresh();
        subjects.hide();
        alt.hide();
    };
    // The course's level and whether its plan offers alternatives decide 119 and 108.
    const auto showCourseButtons = [&] {
        const QString& k = courses[size_t(courseIndex - 1)].key;
        const QChar level = levelOf(k);
        const bool chosen = courseIndex > 1;
        // A refused read of the plan's alternatives drops the course, as a refused subject list.
        const std::optional<bool> offers =
            chosen && level == u'M'
                ? students::BUSCALTERN(*conn, ctx.school, courses[size_t(courseIndex - 1)].plan)
                : std::optional<bool>(false);
        if (!offers) {
            dropCourse();
            return;
        }
        subjects.show(chosen && secondaryOrTertiary(level));
        alt.show(*offers);
    };
    const auto enableFees = [&] {
        // The fee fields open just for a new account with the fee box ticked; the paid box and the
        // amount also need the payment box. Run this after each change to one of these flags.
        const bool on = v.entersFees && v.newFeeAccount;
        category.enable(on);
        collector.enable(on);
        mustPay.enable(on);
        paid.enable(on && v.mustPay);
        amount.enable(on && v.mustPay);
    };

    course.items(courseLabels).bind(courseIndex).onChange([&] {
        // Reset before anything can return, so a blank or refused course does not keep the type of
        // the one picked before.
        v.type = 1;
        v.courseChange = false;
        const CourseChoice& c = courses[size_t(courseIndex - 1)];
        v.chosen = c.key;
        if (courseIndex <= 1 || !findLevel(session.levels, levelOf(c.key))) {
            subjects.hide();
            alt.hide();
            v.subjects.clear();
            return;
        }
        DialogAsker ask;
        // The rules may ask the user questions, so they run before the subject list is read; a
        // refusal then costs no read of the plan.
        const CourseRulesResult r = courseRules(*conn, session, s, c.key, ask);
        if (!r.accepted()) {
            dropCourse();
            return;
        }
        std::optional<students::PlanSubjectList> list =
            subjectList(*conn, session, s, c.plan, alternatives);
        if (!list) {
            dropCourse();
            return;
        }
        // Taken over once both the rules and the read have succeeded, so that type and subjects
        // belong to the same course.
        v.type = r.type;
        v.courseChange = r.courseChange;
        v.subjects = std::move(*list);
        // Has to come last: its own read can fail and drop the course again, which must undo the
        // values just set.
        showCourseButtons();
    });
    entry.bind(v.entryDate);
    dlg.check(kTransfer).bind(v.transfer).color(gui::palette::kBlue);
    alt.bind(alternatives).onChange([&] {
        if (courseIndex <= 1) return;
        // The list is built anew and replaces v.subjects whole, so ticks changed since the last
        // build are not carried over.
        std::optional<students::PlanSubjectList> list =
            subjectList(*conn, session, s, courses[size_t(courseIndex - 1)].plan, alternatives);
        if (!list) {
            dropCourse();
            return;
        }
        v.subjects = std::move(*list);
    });
    subjects.onClick([&] {
        // This and the other three button handlers do nothing when app::CLICK() returns false.
        if (!app::CLICK()) return;
        VISUAMATE(v.subjects, v.chosen);
    });
    dlg.button(kOwed).show(!owed.empty()).onClick([&] {
        if (!app::CLICK()) return;
        VISUMATADEU(owed, QStringLiteral("Alumno: ") + s.name);
    });
    dlg.check(kFees).bind(v.entersFees).enable(v.newFeeAccount).onChange([&] {
        if (!v.entersFees) {
            // Unticking the fees zeroes the amount and its text together, then redraws so that the
            // bound edit shows it.
            v.amount = base::Decimal();
            amountText = base::str(v.amount, 8, 2);
            dlg.refreshAll();
        }
        enableFees();
    });
    category.items(catLabels).bind(v.category).font(gui::Font{QStringLiteral("Courier New"), 11});
    collector.items(colLabels).bind(v.collector).font(gui::Font{QStringLiteral("Courier New"), 11});
    mustPay.bind(v.mustPay).onChange([&] {
        // Without a payment due there can be neither a paid mark nor an amount, so both are
        // cleared before the fields are disabled.
        if (!v.mustPay) {
            v.paid = false;
            v.amount = base::Decimal();
            amountText = base::str(v.amount, 8, 2);
            dlg.refreshAll();
        }
        enableFees();
    });
    paid.bind(v.paid);
    amount.bind(amountText).picture(QStringLiteral("99999.99")).onLostFocus([&] {
        v.amount = students::feeAmount(amountText);
    });

    bool saved = false;
    // Lives as long as the dialog, not the click, so that a second press can find out what became
    // of the first.
    std::optional<PressInDoubt> inDoubt;  // a press whose outcome could not be told
    dlg.button(kSave).onClick([&] {
        if (!app::CLICK()) return;
        // Read again here because the button may be reached without the amount's lost-focus
        // handler having run.
        v.amount = students::feeAmount(amountText);
        const LevelInfo* level = findLevel(session.levels, levelOf(v.chosen));
        // Stands in when the course is blank or its level is not in the session. Its start date is
        // invalid, so checkSave refuses and no save goes through without a level.
        const LevelInfo none;
        DialogAsker ask;
        const SaveResult r = GR_MATRI(
            *conn, ctx, s, level ? *level : none, v, cats, cols, ask,
            [&](const QString& caption, const QDate& start) {
                // The dialog gets the student's entry date and the level's end, the same limits
                // checkSave applies to the date it returns.
                return changeDateDialog(caption, start, s.entryDate, level ? level->end : QDate());
            },
            inDoubt);
        if (r.saved) {
            saved = true;
            dlg.end();
            return;
        }
        // A save that did not succeed leaves the dialog open with its values, so the user can
        // correct them or press again.
        switch (r.focus) {
            case SaveFocus::Course:
                course.focus();
                break;
            case SaveFocus::EntryDate:
                entry.focus();
                break;
            case SaveFocus::Amount:
                amount.focus();
                break;
            case SaveFocus::None:
                break;
        }
    });
    dlg.button(kExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    dlg.onInit([&] {
        // Buttons and fields are set once the controls exist. The read of the plan's alternatives
        // can fail here too, and the dialog then opens on the blank course.
        showCourseButtons();
        enableFees();
    });
    dlg.activate();
    // Stays false when the dialog is left by the exit button.
    return saved;
}

}  // namespace enrolment
