/*
 * Lets a teacher list, write, change and delete notifications for the students of a school, for
 * chosen courses or for one student. NOTIFICA reads the rows and keeps them in one shared list,
 * which its window shows and its dialogs change. NOTIFICA_A fills a draft through RECARGA and ADJU
 * and hands it to GRABANOTI; NOTIFICA_B shows a row and hands its position to ELIMINOTI. Both
 * writers work inside a transaction that also reads the list again, and they replace the shared
 * list once the transaction has succeeded. The audience is stored as text, so the rules that build
 * that text and those that parse it back have to agree on its layout.
 */
#include "families/notifications.h"

#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "db/transaction.h"
#include "families/notifications_queries.h"
#include "families/planning.h"
#include "platform/gui/gui.h"
#include "platform/os/files.h"
#include "platform/sql/literal.h"
#include "register/selection.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>

namespace services {
namespace {

const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kWhite = gui::rgb(255, 255, 255);
const QColor kSelected = gui::rgb(0, 162, 232);
const QColor kDarkBlue = gui::rgb(0, 0, 94);
const QColor kRed = gui::rgb(255, 0, 0);
const gui::Font kDialogFont{QStringLiteral("Tahoma"), 11};
const gui::Font kMessageFont{QStringLiteral("Courier New"), 14};

// The ids and kinds declared for each dialog match the accessors used on it further down: 15 is a
// Browse here and is fetched with dlg.browse(15) in NOTIFICA. An id or kind changed in one place
// has to change in the other.
const gui::DeclareControls kListControls(QStringLiteral("NOTIFICACIONES"),
                                         {{100, gui::Kind::Image},
                                          {15, gui::Kind::Browse},
                                          {201, gui::Kind::Button},
                                          {202, gui::Kind::Button},
                                          {203, gui::Kind::Button},
                                          {220, gui::Kind::Button}});
const gui::DeclareControls kEditControls(QStringLiteral("NOTIFICACIONES_A"),
                                         {{101, gui::Kind::Label},
                                          {102, gui::Kind::Combo},
                                          {103, gui::Kind::Radio},
                                          {104, gui::Kind::Radio},
                                          {105, gui::Kind::Radio},
                                          {106, gui::Kind::Browse},
                                          {107, gui::Kind::Combo},
                                          {108, gui::Kind::Edit},
                                          {109, gui::Kind::Memo},
                                          {110, gui::Kind::Button},
                                          {111, gui::Kind::Label},
                                          {121, gui::Kind::Button},
                                          {122, gui::Kind::Button}});
const gui::DeclareControls kDeleteControls(QStringLiteral("NOTIFICACIONES_B"),
                                           {{101, gui::Kind::Label},
                                            {102, gui::Kind::Label},
                                            {103, gui::Kind::Label},
                                            {107, gui::Kind::Label},
                                            {104, gui::Kind::Edit},
                                            {105, gui::Kind::Memo},
                                            {106, gui::Kind::Label},
                                            {121, gui::Kind::Button},
                                            {122, gui::Kind::Button}});

// The trimmed key under which this teacher's schools, courses and notifications are read, and
// which a saved record carries. Reads and writes take it from here so that they agree on the same
// form of it.
QString teacher() {
    return base::trim(app::OMAIN().mDOCU);
}
QString teacherName() {
    return base::trim(app::OMAIN().mPROFE);
}

// Keeps the order of the choices, because the dialogs turn a combo's value back into a choice by
// position: value 3 stands for choices[2].
QStringList labelsOf(const std::vector<Choice>& choices) {
    QStringList labels;
    for (const Choice& c : choices) labels << c.label;
    return labels;
}

// After a dialog whose save was refused because another session changed its row: the list is
// read again, so that the window shows what is stored (a refused read leaves it as it was).
void readAgainIfStale(NotificationList& list) {
    // The flag stays set when there is no connection or the read is refused, since the list is
    // then left untouched; the next dialog to close tries again.
    if (!list.stale) return;
    sql::Connection* conn = db::server();
    if (!conn) return;
    if (std::optional<NotificationList> rows = notificationRows(*conn, teacher()))
        list = std::move(*rows);
}

// The key of a course padded to its 12 characters (keys read back lose nothing, keys cut
// from a post's key may be short).
QString courseKeyOf(const QString& key) {
    return base::padRight(key, 12);
}

}  // namespace

// ---- rules

QString courseLabel(const QString& courseKey) {
    return reg::courseText(courseKeyOf(courseKey));
}

// Keys are padded before they are compared, so that a short key cut from a post and the full key
// of the same course count as one. Assigned courses come first and keep their order. They skip the
// grade test, which applies to the keys taken from posts.
QStringList notificationCourses(const QStringList& assigned, const QStringList& positionKeys) {
    QStringList courses;
    for (const QString& c : assigned) {
        const QString key = courseKeyOf(c);
        if (!courses.contains(key)) courses << key;
    }
    for (const QString& k : positionKeys) {
        const QString key = courseKeyOf(base::substr(k, 8, 12));
        // The first two characters of the course key are the grade, trimmed so that "3 " reads as
        // 3. Letters or blanks fail the conversion and "00" fails the test above 0, so a post
        // without a numbered grade adds no course.
        bool isNumber = false;
        const int grade = base::trim(key.left(2)).toInt(&isNumber);
        if (isNumber && grade > 0 && !courses.contains(key)) courses << key;
    }
    return courses;
}

// Builds the text that tickedCourses and storedStudent parse when the notification is modified, so
// a change of layout here must be made there too. With ticked = {2, 0} the result is the 12
// characters of course 2, "/", the 12 of course 0 and "/", 26 characters in all. Positions outside
// the course list are skipped.
QString audienceText(Audience audience, const std::vector<Choice>& courses,
                     const std::vector<int>& ticked, const Choice& student) {
    switch (audience) {
        case Audience::All:
            return kAllStudents;
        case Audience::Courses: {
            QString text;
            for (int i : ticked)
                if (i >= 0 && i < int(courses.size()))
                    text += courseKeyOf(courses[size_t(i)].key) + u'/';
            return text;
        }
        case Audience::OneStudent:
            return student.key + u'-' + base::trimRight(student.label);
    }
    return {};
}

// Reverses the Courses layout of audienceText: each step of 13 covers a 12-character key and its
// "/". A stored text of 26 characters is read at 0 and at 13, and the loop ends at 26. A key
// stored twice is ticked once, because a second entry would survive the first untick in the
// dialog.
std::vector<int> tickedCourses(const QString& stored, const std::vector<Choice>& courses) {
    std::vector<int> ticked;
    for (qsizetype at = 0; at < stored.size(); at += 13) {
        const QString key = courseKeyOf(stored.mid(at, 12));
        const auto found = std::find_if(courses.begin(), courses.end(),
                                        [&](const Choice& c) { return courseKeyOf(c.key) == key; });
        // A course the teacher no longer has is dropped from the ticks, so saving the modified
        // notification writes its audience without that course.
        if (found == courses.end()) continue;
        const int i = int(found - courses.begin());
        if (std::find(ticked.begin(), ticked.end(), i) == ticked.end()) ticked.push_back(i);
    }
    return ticked;
}

// Reverses the OneStudent layout of audienceText: "12345678-NAME" yields "12345678", which is
// looked up among the trimmed keys. The name after the dash plays no part, so a student whose name
// has changed is still found.
int storedStudent(const QString& stored, const std::vector<Choice>& students) {
    const QString document = base::trim(stored.left(8));
    // RECARGA can supply a list holding one blank choice; without this test an empty stored text
    // would match it.
    if (document.isEmpty()) return -1;
    for (size_t i = 0; i < students.size(); ++i)
        if (base::trim(students[i].key) == document) return int(i);
    return -1;
}

// The separator is three characters long, which puts the time at character 14; notificationLess
// cuts the text at exactly these places.
QString notificationDateTime(const QDate& date, const QString& time) {
    return base::dateToText(date) + QStringLiteral(" - ") + time;
}

QString notificationCell(const NotificationRow& row, NotificationColumn column) {
    switch (column) {
        case NotificationColumn::DateTime:
            return row.dateTime;
        case NotificationColumn::WrittenBy:
            return row.writtenBy;
        case NotificationColumn::Audience:
            return row.audienceText;
        case NotificationColumn::Title:
            return row.title;
        case NotificationColumn::Text:
            return row.text;
        case NotificationColumn::Attachment:
            return row.attachmentName;
        case NotificationColumn::Sender:
            return row.userName;
    }
    return {};
}

// Serves as the order for the sort in NOTIFICA, so it has to stay a strict one: two rows equal in
// the column must give false both ways round.
bool notificationLess(NotificationColumn column, const NotificationRow& a,
                      const NotificationRow& b) {
    if (column != NotificationColumn::DateTime)
        return sql::collatedLess(notificationCell(a, column), notificationCell(b, column));
    // "dd-mm-yyyy - hh:mm:ss": the date, then the time as written.
    const int byDate = base::compareDates(base::textToDate(base::substr(a.dateTime, 1, 10)),
                                          base::textToDate(base::substr(b.dateTime, 1, 10)));
    if (byDate != 0) return byDate < 0;
    return base::trim(base::substr(a.dateTime, 14, 8)) <
           base::trim(base::substr(b.dateTime, 14, 8));
}

// The first failure wins, and its value decides both the message and the control that gets the
// focus. Ticks and student are checked just for the audience that uses them: courses left ticked
// after a switch to the whole school are neither checked here nor written by audienceText.
DraftProblem checkDraft(const NotificationDraft& draft) {
    if (base::isBlank(draft.school)) return DraftProblem::NoSchool;
    if (draft.audience == Audience::Courses && draft.ticked.empty()) return DraftProblem::NoCourse;
    if (draft.audience == Audience::OneStudent && base::isBlank(draft.studentDocument))
        return DraftProblem::NoStudent;
    if (base::isBlank(draft.title)) return DraftProblem::NoTitle;
    if (base::isBlank(draft.text)) return DraftProblem::NoText;
    return DraftProblem::None;
}

// None maps to a null text; GRABANOTI asks for a message after a check has failed.
QString draftProblemText(DraftProblem problem) {
    switch (problem) {
        case DraftProblem::None:
            return {};
        case DraftProblem::NoSchool:
            return QStringLiteral("Debe seleccionar el Establecimiento de la Notificación");
        case DraftProblem::NoCourse:
            return QStringLiteral(
                "Debe seleccionar al menos una Sala/Grado/Curso para Recibir la "
                "Notificación");
        case DraftProblem::NoStudent:
            return QStringLiteral(
                "Debe seleccionar al menos un Alumno para Recibir la Notificación");
        case DraftProblem::NoTitle:
            return QStringLiteral("Debe ingresar el Asunto de la Notificación");
        case DraftProblem::NoText:
            return QStringLiteral("Debe ingresar el Texto de la Notificación");
    }
    return {};
}

// ---- screens

bool RECARGA(const QString& school, std::vector<Choice>& courses, std::vector<Choice>& students) {
    // A blank school returns before the lists are cleared, so a caller that switches to one has to
    // empty them itself, as the school combo of NOTIFICA_A does.
    if (base::isBlank(school)) return false;
    sql::Connection* conn = db::server();
    if (!conn) return false;
    courses.clear();
    students.clear();
    // A refused read leaves both lists empty: never a list short of what the server holds.
    const std::optional<QStringList> assigned = assignedCourses(*conn, teacher(), school);
    if (!assigned) return false;
    const std::optional<QStringList> posts = activePositionKeys(*conn, teacher(), school);
    if (!posts) return false;
    const QStringList keys = notificationCourses(*assigned, *posts);
    // With no courses there is nothing to ask the server, and the student list becomes a single
    // blank choice. Picking that entry gives an empty document, which checkDraft reports as
    // NoStudent.
    std::optional<std::vector<Choice>> found =
        keys.isEmpty() ? std::vector<Choice>{Choice{}} : courseStudents(*conn, school, keys);
    if (!found) return false;
    // Courses and students are filled after the last read has succeeded, so a refusal at any of
    // the three reads returns with both lists still empty.
    for (const QString& k : keys) courses.push_back({courseLabel(k), k});
    students = std::move(*found);
    return true;
}

// Changes the dialog's own values and leaves the database alone; the file is read later, in
// GRABANOTI. `shown` is the text bound to the label, hence the refresh after it is assigned.
void ADJU(gui::Label& label, QString& shown, AttachmentChoice& attachment) {
    const QString path = gui::pickFileToOpen(QStringLiteral("Seleccione el archivo a Adjuntar"),
                                             QStringLiteral("Todos los Archivos (*.*)"));
    // The size is asked for a chosen file, not for a cancelled picker. Returning here, before the
    // assignments, keeps the earlier choice and its `picked` flag as they were.
    if (!path.isEmpty() && fileTooLarge(QFileInfo(path).size())) {
        gui::msgAlert(fileTooLargeText(), gui::kAttentionTitle);
        return;
    }
    // A cancelled picker comes through here with an empty path and picked = true, which GRABANOTI
    // turns into Remove. That differs from the untouched state, an empty path with picked = false,
    // which keeps the stored file of a modified notification.
    attachment.path = path;
    attachment.picked = true;
    shown = path;
    label.refresh();
}

// Works in a fixed order: check the draft, ask the teacher, read the attachment, then open the
// transaction. Whatever fails in the first three steps returns false with the database and the
// list unchanged, and the dialog stays open with its values.
bool GRABANOTI(bool isNew, qint64 rowId, const NotificationDraft& draft,
               const std::vector<Choice>& courses, const std::vector<Choice>& students,
               const AttachmentChoice& attachment, NotificationList& list,
               const std::function<void(DraftProblem)>& focus) {
    if (const DraftProblem problem = checkDraft(draft); problem != DraftProblem::None) {
        gui::msgAlert(draftProblemText(problem), gui::kAttentionTitle);
        // An empty function is accepted for `focus`; the message is then the only sign of which
        // value to correct.
        if (focus) focus(problem);
        return false;
    }
    if (!gui::msgYesNo(QStringLiteral("Está seguro de ") +
                           (isNew ? QStringLiteral("ENVIAR") : QStringLiteral("MODIFICAR")) +
                           QStringLiteral(" LA NOTIFICACIÓN al/a los RECEPTORES ingresados?"),
                       gui::kAttentionTitle))
        return false;

    AttachmentWrite file;
    // An add starts from Remove, which here means it has no file. A modify starts from Keep unless
    // the picker was used. A chosen file replaces either one with Replace further down.
    file.kind = isNew || attachment.picked ? AttachmentWrite::Remove : AttachmentWrite::Keep;
    if (attachment.picked && !attachment.path.isEmpty()) {
        // The file is read before the transaction starts, so an unreadable one ends the save
        // without anything to roll back, and no transaction stays open during the disk access.
        const std::optional<QByteArray> bytes = os::readFileWhole(attachment.path);
        const QString name = storedFileName(attachment.path);
        if (!bytes || name.isEmpty()) {
            gui::msgAlert(QStringLiteral("No se pudo leer el archivo ") + attachment.path,
                          gui::kAttentionTitle);
            return false;
        }
        file = {AttachmentWrite::Replace, name, *bytes};
    }
    // The student is looked up again because the stored text needs the name beside the document.
    // The comparison is exact, so the caller has to pass both the document and the keys already
    // trimmed. For the other audiences the blank choice does no harm, as audienceText ignores it.
    Choice student;
    for (const Choice& s : students)
        if (!draft.studentDocument.isEmpty() && s.key == draft.studentDocument) student = s;

    sql::Connection* conn = db::server();
    if (!conn) return false;
    // The rows read inside the transaction wait here. Written straight into `list`, they could
    // show a notification whose transaction then failed.
    NotificationList fresh;
    const bool saved = db::saveInTransaction(*conn, [&] {
        using db::SaveDecision;
        // A modify first compares the row with the one the teacher was shown and passes on
        // whatever decision comes back if it is not Write. An add has no earlier row to compare.
        if (!isNew) {
            const SaveDecision listed = checkListedNotification(*conn, list, rowId);
            if (listed != SaveDecision::Write) return listed;
        }
        // Date and time of one reading of the server's clock.
        QString time;
        app::CALCULADIAYHORA(&time);
        // `time` starts out null, so a value still null after the call means the clock gave no
        // time, and the save fails rather than store a date without one. FECHASIS is read after
        // the call for the same reason: date and time have to belong together.
        if (time.isNull()) return SaveDecision::Fail;
        const NotificationRecord record{
            draft.school,   notificationDateTime(app::FECHASIS, time),
            draft.audience, audienceText(draft.audience, courses, draft.ticked, student),
            draft.title,    draft.text,
            teacher(),      teacherName()};
        if (isNew) {
            if (insertNotification(*conn, record, file) <= 0) return SaveDecision::Fail;
        } else if (updateNotification(*conn, rowId, record, file) != RowWrite::Written) {
            return SaveDecision::Fail;
        }
        // A list that can't be read again fails the whole save, so the window does not end up
        // showing rows older than what was committed.
        auto rows = notificationRows(*conn, teacher());
        if (!rows) return SaveDecision::Fail;
        fresh = std::move(*rows);
        return SaveDecision::Write;
    });
    if (saved) list = std::move(fresh);
    return saved;
}

// NOTIFICA_B has already asked the teacher by the time this runs. It follows the same course as a
// modify in GRABANOTI: compare the row with the listed one, write, read the list again, and swap
// it in after success.
bool ELIMINOTI(NotificationList& list, int current) {
    if (current < 0 || current >= int(list.rows.size())) return false;
    sql::Connection* conn = db::server();
    if (!conn) return false;
    // The id is taken out now because the position loses its meaning once the list is replaced.
    const qint64 rowId = list.rows[size_t(current)].rowId;
    NotificationList fresh;
    const bool deleted = db::saveInTransaction(*conn, [&] {
        using db::SaveDecision;
        const SaveDecision listed = checkListedNotification(*conn, list, rowId);
        if (listed != SaveDecision::Write) return listed;
        if (deleteNotification(*conn, rowId, teacher()) != RowWrite::Written)
            return SaveDecision::Fail;
        auto rows = notificationRows(*conn, teacher());
        if (!rows) return SaveDecision::Fail;
        fresh = std::move(*rows);
        return SaveDecision::Write;
    });
    if (deleted) list = std::move(fresh);
    return deleted;
}

// Prepares the lists and the starting values before the dialog exists, so a refused read returns
// without showing a window. The controls are bound to local variables and their handlers capture
// them by reference, which works because activate() returns before those variables go out of
// scope.
bool NOTIFICA_A(NotificationList& list, int current, bool isNew) {
    sql::Connection* conn = db::server();
    if (!conn) return false;
    if (!isNew && (current < 0 || current >= int(list.rows.size()))) return false;
    // A refused read opens nothing: the error routine has spoken.
    const std::optional<std::vector<Choice>> found = teacherSchools(*conn, teacher());
    if (!found) return false;
    const std::vector<Choice>& schools = *found;
    if (isNew && schools.empty()) {
        gui::msgAlert(QStringLiteral("No tiene Establecimientos asignados para emitir "
                                     "Notificaciones"),
                      gui::kAttentionTitle);
        return false;
    }
    // A copy, not a reference: GRABANOTI replaces list.rows while the dialog is still open, and a
    // reference into the old rows would dangle.
    const NotificationRow stored = isNew ? NotificationRow{} : list.rows[size_t(current)];

    // The school combo: for an add the teacher's schools (after a blank entry when there are
    // several); for a modify the notification's own school.
    std::vector<Choice> schoolItems;
    if (isNew) {
        if (schools.size() > 1) schoolItems.push_back({});
        schoolItems.insert(schoolItems.end(), schools.begin(), schools.end());
    } else {
        const auto own = std::find_if(schools.begin(), schools.end(), [&](const Choice& c) {
            return base::trim(c.key) == base::trim(stored.school);
        });
        if (own != schools.end()) {
            schoolItems.push_back(*own);
        } else {
            // The teacher may no longer be assigned to the school of an older notification; its
            // name is then read on its own so that the combo still has its one entry.
            const std::optional<QString> name = schoolName(*conn, stored.school);
            if (!name) return false;
            schoolItems.push_back({*name, stored.school});
        }
    }
    // Combo values count from 1, with 0 for no choice, so the dialog starts on the first school
    // entry. There is one in each case: an add without schools has already returned, and a modify
    // puts in exactly one.
    int schoolIndex = 1;
    std::vector<Choice> courses;
    std::vector<Choice> students;
    // An add with several schools starts on the blank entry, for which RECARGA returns false;
    // without the blank test the dialog would not open. The course and student lists then stay
    // empty until a school is picked.
    if (!base::isBlank(schoolItems.front().key) &&
        !RECARGA(schoolItems.front().key, courses, students))
        return false;

    NotificationDraft draft;
    draft.school = schoolItems.front().key;
    int audience = int(Audience::All);
    // A new subject starts as 50 blanks, and checkDraft tests for blank rather than empty, so an
    // untouched one is still reported as NoTitle.
    QString title = base::blanks(kTitleWidth);
    QString text;
    int studentIndex = 0;
    AttachmentChoice attachment;
    QString attachmentShown;
    if (!isNew) {
        // The radio group has three buttons; a stored value outside them goes to the nearest, so 0
        // becomes 1 and 7 becomes 3.
        audience = std::clamp(stored.audience, 1, 3);
        title = stored.title;
        text = stored.text;
        attachmentShown = base::trim(stored.attachmentName);
        if (audience == int(Audience::Courses))
            draft.ticked = tickedCourses(stored.audienceText, courses);
        // Turns a 0-based position into a combo value: position 4 becomes 5, and -1 for a student
        // not found becomes 0, no choice.
        if (audience == int(Audience::OneStudent))
            studentIndex = storedStudent(stored.audienceText, students) + 1;
    }

    gui::Dialog dlg(QStringLiteral("NOTIFICACIONES_A"));
    dlg.title((isNew ? QStringLiteral("Alta") : QStringLiteral("Modificación")) +
              QStringLiteral(" de Notificaciones a Padres o Alumnos"))
        .font(kDialogFont);
    const QString name = teacherName();
    dlg.label(101).setText(name).color(kNavy).font({QStringLiteral("Tahoma"), 11, true});
    gui::Browse& courseList = dlg.browse(106);
    gui::Combo& studentCombo = dlg.combo(107);
    gui::Edit& titleEdit = dlg.edit(108);
    gui::Memo& textMemo = dlg.memo(109);
    gui::Combo& schoolCombo = dlg.combo(102);
    const auto tickedAt = [&](int r) {
        return std::find(draft.ticked.begin(), draft.ticked.end(), r) != draft.ticked.end();
    };
    // Ticks or unticks a course; the ticked ones keep the order they were ticked in.
    const auto toggleCourse = [&](int r) {
        // Clicks and Enter can arrive without a valid row, so the position is checked before it
        // gets into `ticked`, where it would be used as an index into the courses.
        if (r < 0 || r >= int(courses.size())) return;
        const auto at = std::find(draft.ticked.begin(), draft.ticked.end(), r);
        if (at == draft.ticked.end())
            draft.ticked.push_back(r);
        else
            draft.ticked.erase(at);
        courseList.refreshRow(r);
    };
    courseList.rowCount([&] { return int(courses.size()); })
        .column(
            QString(), 30, [&](int r) { return tickedAt(r) ? QStringLiteral("X") : QString(); },
            gui::Align::Center)
        .column(QStringLiteral("Curso"), 140, [&](int r) { return courses[size_t(r)].label; })
        .rowHeight(18)
        .frozenColumns(2)
        .onCellClick([&](int r, int column) {
            if (column == 0) toggleCourse(r);
        })
        .onSelect([&] {
            // Enter, or a double click outside the tick column (whose single clicks tick).
            if (courseList.clickedColumn() != 0) toggleCourse(courseList.current());
        });
    studentCombo.items(labelsOf(students)).bind(studentIndex).font(kMessageFont);
    titleEdit.bind(title).maxLength(kTitleWidth);
    textMemo.bind(text).color(kDarkBlue).font(kMessageFont);
    gui::Radio& audienceRadio = dlg.radio({103, 104, 105});
    // Leaves just the control of the chosen audience open to input. Ticks and student stay in
    // memory while disabled, so going back to that audience shows them again.
    const auto applyAudience = [&] {
        courseList.enable(audience == int(Audience::Courses));
        studentCombo.enable(audience == int(Audience::OneStudent));
    };
    audienceRadio.bind(audience).onChange(applyAudience);
    // A modify keeps its school, so the combo is disabled for it. For an add, a change of school
    // discards the ticks and the student first: both are positions in the old lists and would
    // point at other courses and students in the new ones.
    schoolCombo.items(labelsOf(schoolItems)).bind(schoolIndex).enable(isNew).onChange([&] {
        const int i = schoolCombo.value() - 1;
        draft.school =
            i >= 0 && i < int(schoolItems.size()) ? schoolItems[size_t(i)].key : QString();
        courses.clear();
        students.clear();
        draft.ticked.clear();
        studentIndex = 0;
        if (!RECARGA(draft.school, courses, students) && !base::isBlank(draft.school)) {
            // A school whose courses and students could not be read is not taken: nothing is
            // sent to it from lists that were never read.
            draft.school.clear();
            // Together with the emptied school code this takes the combo back to no choice, so
            // checkDraft stops a save with NoSchool until a school has been read successfully.
            schoolCombo.setValue(0);
        }
        courseList.refresh();
        studentCombo.items(labelsOf(students));
        studentCombo.refresh();
    });
    gui::Label& attachmentLabel = dlg.label(111).bind(attachmentShown).color(kRed);
    dlg.button(110).onClick([&] {
        if (!app::CLICK()) return;
        ADJU(attachmentLabel, attachmentShown, attachment);
    });
    dlg.button(121).onClick([&] {
        if (!app::CLICK()) return;
        // School and ticks are kept in the draft while the teacher works; audience, student,
        // subject and text live in the bound variables and are copied over at each attempt to
        // save.
        draft.audience = Audience(audience);
        draft.studentDocument = studentIndex >= 1 && studentIndex <= int(students.size())
                                    ? base::trim(students[size_t(studentIndex - 1)].key)
                                    : QString();
        draft.title = title;
        draft.text = text;
        std::vector<Choice> chosenStudents;
        // GRABANOTI compares the keys exactly with the trimmed document above, so the keys are
        // trimmed here as well; the labels pass unchanged.
        for (const Choice& s : students) chosenStudents.push_back({s.label, base::trim(s.key)});
        const bool saved = GRABANOTI(isNew, stored.rowId, draft, courses, chosenStudents,
                                     attachment, list, [&](DraftProblem problem) {
                                         switch (problem) {
                                             case DraftProblem::NoSchool:
                                                 schoolCombo.focus();
                                                 break;
                                             case DraftProblem::NoCourse:
                                                 courseList.focus();
                                                 break;
                                             case DraftProblem::NoStudent:
                                                 studentCombo.focus();
                                                 break;
                                             case DraftProblem::NoTitle:
                                                 titleEdit.focus();
                                                 break;
                                             case DraftProblem::NoText:
                                                 textMemo.focus();
                                                 break;
                                             case DraftProblem::None:
                                                 break;
                                         }
                                     });
        // A refused or failed save leaves the dialog open with what was typed, to be corrected or
        // tried again.
        if (saved) dlg.end();
    });
    dlg.button(122).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    // Sets the first enabled state; from then on the radio's onChange does it.
    applyAudience();
    const bool saved = dlg.activate();
    // Runs after the dialog has closed, whichever way that happened, because the row may have been
    // refused as changed before the teacher cancelled.
    readAgainIfStale(list);
    return saved;
}

// Shows the notification read-only and deletes it on button 121. The school's name is read before
// the dialog is built, so a refused read opens nothing. The result is kept in `deleted`, set after
// ELIMINOTI succeeds; a refused delete leaves the dialog open.
bool NOTIFICA_B(NotificationList& list, int current) {
    if (current < 0 || current >= int(list.rows.size())) return false;
    sql::Connection* conn = db::server();
    if (!conn) return false;
    // Copied because ELIMINOTI replaces the rows while the dialog is still showing this one.
    const NotificationRow row = list.rows[size_t(current)];
    QString title = row.title;
    QString text = row.text;
    const std::optional<QString> school = schoolName(*conn, row.school);
    if (!school) return false;

    gui::Dialog dlg(QStringLiteral("NOTIFICACIONES_B"));
    dlg.title(QStringLiteral("Baja de Notificaciones a Padres o Alumnos")).font(kDialogFont);
    dlg.label(101).setText(teacherName()).color(kNavy);
    dlg.label(102).setText(base::trim(row.writtenBy) + u'-' + base::trim(row.userName));
    dlg.label(103).setText(row.audienceText);
    dlg.label(107).setText(*school);
    dlg.edit(104).bind(title).readOnly();
    dlg.memo(105).bind(text).readOnly().color(kDarkBlue).font(kMessageFont);
    dlg.label(106).setText(base::trim(row.attachmentName)).color(kRed);
    bool deleted = false;
    dlg.button(121).onClick([&] {
        if (!app::CLICK()) return;
        if (!gui::msgYesNo(QStringLiteral("Está seguro de ELIMINAR LA NOTIFICACIÓN seleccionada?"),
                           gui::kAttentionTitle))
            return;
        if (!ELIMINOTI(list, current)) return;
        deleted = true;
        dlg.end();
    });
    dlg.button(122).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    dlg.activate();
    readAgainIfStale(list);
    return deleted;
}

void NOTIFICA() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    // A list that could not be read does not open: an empty one would pass for none.
    std::optional<NotificationList> rows = notificationRows(*conn, teacher());
    if (!rows) return;
    auto list = std::make_shared<NotificationList>(std::move(*rows));
    // NOTIFICA returns while the window is still open, so the handlers hold the list through the
    // shared pointer, captured by value. A reference to a local list would dangle after the
    // return.
    gui::openModeless(QStringLiteral("NOTIFICACIONES"), [list](gui::Dialog& dlg) {
        dlg.title(QStringLiteral("Notificaciones a Alumnos")).font(kDialogFont);
        dlg.image(100).picture(QStringLiteral("D_NOTIFICACIONES"));
        gui::Browse& brw = dlg.browse(15);
        // The dialogs read the list again before the window is repainted: a row it no longer
        // has shows blank until then.
        static const NotificationRow kGone;
        const auto at = [list](int r) -> const NotificationRow& {
            return r >= 0 && r < int(list->rows.size()) ? list->rows[size_t(r)] : kGone;
        };
        struct Column {
            const char* header;
            int width;
            gui::Align align;
        };
        // The order has to be that of NotificationColumn, since the loop below casts the index to
        // the enum: the entry at 3, "Asunto", shows the Title cell.
        static const Column kColumns[kNotificationColumns] = {
            {"Fecha/Hora", 120, gui::Align::Center}, {"Escrito por", 90, gui::Align::Center},
            {"Dirigido a", 200, gui::Align::Center}, {"Asunto", 200, gui::Align::Center},
            {"Notificación", 300, gui::Align::Left}, {"Nombre Adjunto", 200, gui::Align::Left},
            {"Emisor", 200, gui::Align::Left},
        };
        brw.rowCount([list] { return int(list->rows.size()); });
        for (int i = 0; i < kNotificationColumns; ++i) {
            const auto column = NotificationColumn(i);
            brw.column(
                QString::fromUtf8(kColumns[i].header), kColumns[i].width,
                [at, column](int r) { return notificationCell(at(r), column); }, kColumns[i].align);
        }
        brw.rowHeight(65).colors(kNavy, kWhite).selectionColors(kNavy, kSelected).frozenColumns(1);
        brw.onHeaderClick([list, &brw](int i) {
            if (i < 0 || i >= kNotificationColumns) return;
            const auto column = NotificationColumn(i);
            // Sorts the shared rows themselves, so the position the grid hands to a dialog still
            // finds the row on show. Stability lets orders combine: sorting by subject and then by
            // sender keeps each sender's rows by subject. A save or delete puts in freshly read
            // rows, in the order of that read.
            std::stable_sort(
                list->rows.begin(), list->rows.end(),
                [column](const auto& a, const auto& b) { return notificationLess(column, a, b); });
            brw.refresh();
        });

        gui::Button& remove = dlg.button(202);
        gui::Button& modify = dlg.button(203);
        // Deleting and modifying need a row, so both buttons are hidden while the list is empty.
        // Called once at the start and again after the dialogs, since each of them can change the
        // number of rows.
        const auto showOptions = [list, &remove, &modify] {
            remove.show(!list->rows.empty());
            modify.show(!list->rows.empty());
        };
        dlg.button(201)
            .picture(QStringLiteral("G_NUEVO"))
            .tooltip(QStringLiteral("Permite confeccionar una Notificación a los Padres o Alumnos"))
            .onClick([list, &brw, showOptions] {
                if (!app::CLICK()) return;
                if (!NOTIFICA_A(*list, -1, true)) return;
                brw.refresh();
                brw.select(int(list->rows.size()) - 1);
                showOptions();
            });
        remove.picture(QStringLiteral("G_BORRA"))
            .tooltip(QStringLiteral("Permite borrar la Notificación seleccionada"))
            .onClick([list, &brw, showOptions] {
                if (!app::CLICK()) return;
                const int r = brw.current();
                if (r < 0) return;
                // Refreshed also when nothing was deleted: a list read again after a refusal.
                NOTIFICA_B(*list, r);
                brw.refresh();
                // Keeps the selection near the old place: after deleting row 3 of rows 0 to 3,
                // three remain and min(3, 2) selects the new last one. An empty list is skipped,
                // as the position would be -1.
                if (!list->rows.empty()) brw.select(std::min(r, int(list->rows.size()) - 1));
                showOptions();
            });
        modify.picture(QStringLiteral("G_MODIF"))
            .tooltip(QStringLiteral("Permite modificar la Notificación seleccionada"))
            .onClick([list, &brw, showOptions] {
                if (!app::CLICK()) return;
                const int r = brw.current();
                if (r < 0) return;
                // The result is ignored on purpose of the refresh below: even without a save the
                // dialog may have read the list again, with fewer rows than before, so the
                // selection is limited to the new size.
                NOTIFICA_A(*list, r, false);
                brw.refresh();
                if (!list->rows.empty()) brw.select(std::min(r, int(list->rows.size()) - 1));
                showOptions();
            });
        dlg.button(220).cancel().onClick([&dlg] {
            if (!app::CLICK()) return;
            dlg.end();
        });
        showOptions();
        if (!list->rows.empty()) brw.select(0);
    });
}

}  // namespace services
