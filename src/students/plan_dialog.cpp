// The dialog of a student's plans per year and subjects.

#include "app/activity.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "students/students.h"

namespace students {

namespace {

using gui::palette::kNavy;
using gui::palette::kRed;

// The controls of SELECCIONAMATERIAS.
enum Control {
    // The combo of year y is found as kFirstYearCombo + y - 1, so year 7 is 107. The ids must stay
    // consecutive, and 108 is already taken by the browse.
    kFirstYearCombo = 101,  // 101-107: the plans of years 1º to 7º
    kSubjects = 108,
    kAccept = 109,
    kExit = 110,
    kHowToSelect = 111,
    kGradingNote = 112,
    kNote = 119,
};
constexpr int kRowHeight = 17;

const gui::DeclareControls kControls(QStringLiteral("SELECCIONAMATERIAS"),
                                     {{kFirstYearCombo, gui::Kind::Combo},
                                      {kFirstYearCombo + 1, gui::Kind::Combo},
                                      {kFirstYearCombo + 2, gui::Kind::Combo},
                                      {kFirstYearCombo + 3, gui::Kind::Combo},
                                      {kFirstYearCombo + 4, gui::Kind::Combo},
                                      {kFirstYearCombo + 5, gui::Kind::Combo},
                                      {kFirstYearCombo + 6, gui::Kind::Combo},
                                      {kSubjects, gui::Kind::Browse},
                                      {kAccept, gui::Kind::Button},
                                      {kExit, gui::Kind::Button},
                                      {kHowToSelect, gui::Kind::Label},
                                      {kGradingNote, gui::Kind::Label},
                                      {kNote, gui::Kind::Label}});

// The columns of the subject browse: level M, then the other levels.
enum class SubjectCell { Takes, Name, Year, Grading };
struct SubjectColumn {
    const char16_t* header;
    int width;
    SubjectCell cell;
};
// The Grading column exists only for level M; the widths are shared out anew so that both tables
// end up nearly as wide, 390 here and 385 below.
constexpr SubjectColumn kSecondaryColumns[] = {
    {u"Cursa?", 45, SubjectCell::Takes},
    {u"Asignatura", 185, SubjectCell::Name},
    {u"Gra/Cur", 60, SubjectCell::Year},
    {u"Califica en?", 100, SubjectCell::Grading},
};
constexpr SubjectColumn kOtherColumns[] = {
    {u"Cursa?", 60, SubjectCell::Takes},
    {u"Asignatura", 240, SubjectCell::Name},
    {u"Gra/Cur", 85, SubjectCell::Year},
};

// The Takes cell has no text because a picture shows its state. For Grading, only a trimmed "N"
// reads as Números; anything else, a blank included, reads as Letras.
QString cellText(const PlanSubject& s, SubjectCell cell) {
    switch (cell) {
        case SubjectCell::Takes:
            return QString();
        case SubjectCell::Name:
            return s.name;
        case SubjectCell::Year:
            return s.yearLabel;
        case SubjectCell::Grading:
            return base::trim(s.grading) == u"N" ? QStringLiteral("Números")
                                                 : QStringLiteral("Letras");
    }
    return QString();
}

// Switches the dialogs' gradient on for the dialog's life and back to what it was.
class GradientWhileOpen {
  public:
    // The old state has to be read before DARKGRAD switches the gradient on, or the destructor
    // could not tell whether to switch it off again.
    GradientWhileOpen() : was_(gui::gradientOn()) { gui::DARKGRAD(); }
    ~GradientWhileOpen() {
        if (!was_) gui::noGradient();
    }
    // A copy would run the destructor a second time and could switch the gradient off too early.
    GradientWhileOpen(const GradientWhileOpen&) = delete;
    GradientWhileOpen& operator=(const GradientWhileOpen&) = delete;

  private:
    bool was_;
};

}  // namespace

// Shows the plans and subjects and edits `plans` in place while the dialog is open. The callbacks
// hold references to locals and arguments, so they are valid only while this function runs.
void RECARGAMATERIAS(const PlanContext& ctx, const PlanRequest& request, StudentPlans& plans) {
    const QChar level = keys::levelOfCourse(base::padRight(request.course, keys::kCourseKeyWidth));
    const int grade = courseGrade(request.course);
    const bool secondary = level == u'M';
    // Ticks can be changed only for an attending student of level M or T; for the other levels the
    // list is just shown.
    const bool selectable = request.attending && (secondary || level == u'T');

    GradientWhileOpen gradient;
    gui::Dialog dlg(QStringLiteral("SELECCIONAMATERIAS"));
    dlg.title(QStringLiteral("Plan de Estudio y Asignaturas seleccionadas"))
        .font(gui::palette::dialogFont());

    gui::Browse& brw = dlg.browse(kSubjects);
    gui::Button& accept = dlg.button(kAccept);
    // An alias, not a copy: when RECAPLANES assigns a new list to plans.subjects, the browse
    // callbacks see the new rows through it.
    PlanSubjectList& list = plans.subjects;
    // Guards against rows outside the list, such as -1 or a row left over after the list has
    // shrunk.
    const auto at = [&list](int r) -> const PlanSubject* {
        return r >= 0 && r < int(list.size()) ? &list[size_t(r)] : nullptr;
    };

    brw.rowCount([&list] { return int(list.size()); });
    // Generic because the two column tables are arrays of different length, and so of different
    // type.
    const auto bindColumns = [&](const auto& columns) {
        for (const SubjectColumn& c : columns) {
            // Captured by value, since the cell callback is used long after this loop has ended.
            const SubjectCell cell = c.cell;
            brw.column(
                QString::fromUtf16(c.header), c.width,
                [at, cell](int r) { return at(r) ? cellText(*at(r), cell) : QString(); },
                cell == SubjectCell::Name ? gui::Align::Left : gui::Align::Center);
            if (cell == SubjectCell::Takes)
                brw.picture([&list](int r) { return RG_BMP_1(list, r); });
        }
    };
    if (secondary)
        bindColumns(kSecondaryColumns);
    else
        bindColumns(kOtherColumns);
    brw.colors(kNavy, QColor()).rowHeight(kRowHeight).lines(true);

    // The combo of the course's own year stays locked, as does one with fewer than two plans to
    // choose from. The change callback outlives its loop pass, so it must not use `y`.
    for (int y = 1; y <= kPlanYears; ++y) {
        YearPlans& year = plans.years.year(y);
        dlg.combo(kFirstYearCombo + y - 1)
            .items(year.names)
            .bind(year.chosen)
            .enable(y != grade && year.keys.size() > 1)
            .onChange([&] {
                sql::Connection* conn = db::server();
                if (!conn) return;
                // The rebuild keeps the plans chosen in the combos, which is why it calls
                // RECAPLANES and not RECARGUEITOR_1, which would choose them afresh. The division
                // change is dropped so that it does not apply to this rebuild.
                PlanRequest r = request;
                r.divisionChange = 0;
                if (!RECAPLANES(*conn, ctx, r, plans)) {
                    // A refused read leaves nothing to accept.
                    plans.subjects = PlanSubjectList();
                    brw.refresh();
                    accept.enable(false);
                    return;
                }
                brw.refresh();
                // The new list may be shorter than the old one, so the selection goes back to the
                // first row.
                brw.select(0);
                if (request.attending) accept.enable(anyTaken(list));
            });
    }

    // Enter and double clicks reach the list only where it can be changed; elsewhere they do
    // nothing (Enter does not press a button either).
    brw.onSelect([&] {
        if (!selectable) return;
        // The result of SELECCION_1 decides whether the accept button is enabled after each click.
        const bool ticked = SELECCION_1(list, brw.current(), brw.clickedColumn(), level);
        brw.refreshRow(brw.current());
        accept.enable(ticked);
    });
    accept.onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.button(kExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.label(kNote).color(kRed);
    dlg.label(kHowToSelect).show(secondary || level == u'T');
    dlg.label(kGradingNote).color(kRed).show(secondary);

    dlg.onInit([&] {
        // An attending student needs at least one subject taken before accepting; for one who does
        // not attend, there is nothing to require.
        if (request.attending) {
            accept.enable(anyTaken(list));
        } else {
            accept.enable();
            dlg.label(kNote).disable();
        }
        brw.select(0);
    });
    dlg.activate();
}

}  // namespace students
