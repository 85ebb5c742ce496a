// The annulment of an enrolment: the student's course and how the previous year ended.

#include "app/activity.h"
#include "base/text.h"
#include "db/session.h"
#include "enrolment/enrolment.h"
#include "platform/gui/gui.h"

namespace enrolment {

namespace {

enum Control {
    kLevel = 100,
    kCourse = 101,
    kCurrent = 102,
    kAnnul = 107,
    kExit = 108,
    kStudent = 4011,
};
const gui::DeclareControls kControls(QStringLiteral("ANULA_MATRICULA"),
                                     {{kLevel, gui::Kind::Combo},
                                      {kCourse, gui::Kind::Combo},
                                      {kCurrent, gui::Kind::Check},
                                      {4001, gui::Kind::Radio},
                                      {4002, gui::Kind::Radio},
                                      {4003, gui::Kind::Radio},
                                      {4004, gui::Kind::Radio},
                                      {4005, gui::Kind::Radio},
                                      {4006, gui::Kind::Radio},
                                      {4007, gui::Kind::Radio},
                                      {4008, gui::Kind::Radio},
                                      {4009, gui::Kind::Radio},
                                      {4010, gui::Kind::Radio},
                                      {kAnnul, gui::Kind::Button},
                                      {kExit, gui::Kind::Button},
                                      {kStudent, gui::Kind::Label}});

}  // namespace

// Filters the school's courses in memory, keeping their order, and finds the student's course in
// the result. The index counts the blank entry too: if the first matching course is the student's,
// it is 1 without the blank and 2 with it.
AnnulmentCourses RECARGAACURSO_1(const std::vector<SchoolCourse>& courses, QChar level,
                                 bool current, bool blankFirst, const QString& studentCourse) {
    AnnulmentCourses out;
    if (blankFirst) out.courses.push_back({});
    for (const SchoolCourse& c : courses)
        if (levelOf(c.key) == level && c.current == current)
            out.courses.push_back({dialogCourseLabel(c.key), c.key, c.plan});
    // The keys are compared whole, so the student's course is padded to 12 characters first; an
    // unpadded shorter course would not equal a padded key. The blank entry has an empty key and
    // is skipped.
    const QString key = base::padRight(studentCourse, 12);
    for (size_t i = 0; i < out.courses.size(); ++i)
        if (!out.courses[i].key.isEmpty() && out.courses[i].key == key) out.index = int(i) + 1;
    return out;
}

// Returns true only after ANULA_MATRICULA has succeeded. No connection, a refused read of the
// courses and leaving the dialog all give false, so the caller cannot tell them apart.
bool annulmentDialog(const EnrolmentSession& session, const EnrolmentListRow& s) {
    sql::Connection* conn = db::server();
    if (!conn) return false;
    // The courses of the whole school are read once; changing the level or the check box later
    // filters this list without another query.
    const db::Rows<SchoolCourse> read = schoolCourses(*conn, session.ctx.school);
    if (!read) return false;
    const std::vector<SchoolCourse>& schoolList = *read;

    QStringList levelNames;
    // A 1-based position in the level combo, 0 when no level has the letter of the student's
    // course. Code that indexes session.levels must subtract 1 and handle the 0, for which a blank
    // letter is used.
    int levelIndex = 0;
    for (size_t i = 0; i < session.levels.size(); ++i) {
        levelNames << base::trimRight(session.levels[i].name);
        if (session.levels[i].letter == levelOf(s.course)) levelIndex = int(i) + 1;
    }
    bool current = true;
    AnnulmentCourses courses = RECARGAACURSO_1(
        schoolList, levelIndex > 0 ? session.levels[size_t(levelIndex - 1)].letter : QChar(u' '),
        current, true, s.course);
    const auto labels = [&] {
        QStringList l;
        for (const CourseChoice& c : courses.courses) l << c.label;
        return l;
    };

    // The radio buttons stand in the order of the outcomes.
    int outcome = 1;
    gui::Dialog dlg(QStringLiteral("ANULA_MATRICULA"));
    dlg.title(QStringLiteral("Anulación de Matrícula")).font(gui::palette::dialogFont());
    dlg.label(kStudent)
        .setText(QStringLiteral("Alumno: ") + base::trim(s.name))
        .color(gui::palette::kRed)
        .font(gui::palette::dialogFont(12, true));
    gui::Combo& course = dlg.combo(kCourse);
    // The combo is bound to the index inside `courses`. refill assigns a new value to that same
    // object, so the bound member stays where it is.
    course.items(labels()).bind(courses.index);
    const auto refill = [&] {
        const QChar letter =
            levelIndex > 0 ? session.levels[size_t(levelIndex - 1)].letter : QChar(u' ');
        // The blank entry exists only in the first filling. After a change of level or check box
        // the list holds real courses alone, and the index is 0 when the student's course is not
        // among them.
        courses = RECARGAACURSO_1(schoolList, letter, current, false, s.course);
        course.items(labels());
        course.setValue(courses.index);
    };
    dlg.combo(kLevel).items(levelNames).bind(levelIndex).onChange(refill);
    dlg.check(kCurrent).bind(current).onChange(refill);
    // The position in this list is what counts, not the control number: 4003 stands second and
    // 4002 third, so outcome 2 belongs to control 4003.
    gui::Radio& radio = dlg.radio({4001, 4003, 4002, 4004, 4005, 4006, 4007, 4008, 4009, 4010});
    for (size_t i = 0; i < outcomes().size(); ++i)
        radio.setItemText(int(i) + 1, QString::fromUtf8(outcomes()[i].caption));
    radio.bind(outcome);

    bool annulled = false;
    dlg.button(kAnnul).onClick([&] {
        if (!app::CLICK()) return;
        const int at = courses.index;
        // A position outside the list gives an empty key, as the blank entry does. Both reach
        // ANULA_MATRICULA as they are.
        const QString key = at >= 1 && at <= int(courses.courses.size())
                                ? courses.courses[size_t(at - 1)].key
                                : QString();
        const QChar code = outcome >= 1 && outcome <= int(outcomes().size())
                               ? outcomes()[size_t(outcome - 1)].code
                               : QChar(u' ');
        DialogAsker ask;
        // The dialog closes only when the annulment went through. Otherwise it stays open with the
        // same choices, and the user can change them or leave.
        if (ANULA_MATRICULA(*conn, session.ctx, s, key, code, ask)) {
            annulled = true;
            dlg.end();
        }
    });
    dlg.button(kExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    dlg.activate();
    return annulled;
}

}  // namespace enrolment
