// The student record form: six tabbed pages bound through the slot map.

#include "students/record_screen.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/os/program_temp.h"
#include "students/documents_screen.h"
#include "students/record_queries.h"
#include "students/record_save_queries.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace students {

namespace {

using gui::Kind;

// The frame's controls.
enum Frame {
    // Control numbers are unique only within one template: 101 is the photo button here and a
    // combo on page 1. A control is therefore always addressed by page and number together, with
    // page 0 standing for this frame.
    kStatus = 100,
    kPhotoButton = 101,
    kPreEnrol = 102,
    kSave = 103,
    kExit = 104,
    kFolder = 1000,
};

// The kind declared for a number has to agree with the accessor used for it further down, such as
// p3.combo(112) or p6.browse(104), and with the kind of the slot that bindSlot binds to it.
const gui::DeclareControls kFrameControls(QStringLiteral("FICHALUMNO"),
                                          {{kFolder, Kind::Folder},
                                           {kStatus, Kind::Label},
                                           {kPhotoButton, Kind::Button},
                                           {kPreEnrol, Kind::Button},
                                           {kSave, Kind::Button},
                                           {kExit, Kind::Button},
                                           {4001, Kind::Button},
                                           {4002, Kind::Button},
                                           {4003, Kind::Button},
                                           {4004, Kind::Button}});
const gui::DeclareControls kPage1(QStringLiteral("FICHALUMNO_1"), {{101, Kind::Combo},
                                                                   {103, Kind::Edit},
                                                                   {104, Kind::Radio},
                                                                   {105, Kind::Radio},
                                                                   {106, Kind::Edit},
                                                                   {107, Kind::Edit},
                                                                   {108, Kind::Edit},
                                                                   {109, Kind::Edit},
                                                                   {110, Kind::Edit},
                                                                   {111, Kind::Combo},
                                                                   {112, Kind::Button},
                                                                   {113, Kind::Edit},
                                                                   {114, Kind::Edit},
                                                                   {115, Kind::Combo},
                                                                   {116, Kind::Button},
                                                                   {117, Kind::Edit},
                                                                   {118, Kind::Edit},
                                                                   {119, Kind::Edit}});
const gui::DeclareControls kPage2(
    QStringLiteral("FICHALUMNO_2"),
    {{101, Kind::Combo},   {102, Kind::Edit},  {103, Kind::Edit},    {104, Kind::Edit},
     {105, Kind::Edit},    {106, Kind::Combo}, {107, Kind::Edit},    {108, Kind::Combo},
     {109, Kind::Edit},    {110, Kind::Combo}, {111, Kind::Edit},    {112, Kind::Edit},
     {113, Kind::Edit},    {114, Kind::Edit},  {115, Kind::Combo},   {116, Kind::Edit},
     {117, Kind::Combo},   {118, Kind::Edit},  {119, Kind::Combo},   {120, Kind::Edit},
     {121, Kind::Edit},    {122, Kind::Edit},  {123, Kind::Edit},    {124, Kind::Combo},
     {125, Kind::Edit},    {126, Kind::Combo}, {127, Kind::Edit},    {131, Kind::Check},
     {132, Kind::Check},   {133, Kind::Check}, {4001, Kind::Button}, {4002, Kind::Button},
     {4003, Kind::Button}, {4004, Kind::Edit}, {4005, Kind::Edit},   {4006, Kind::Edit}});
const gui::DeclareControls kPage3(QStringLiteral("FICHALUMNO_3"),
                                  {{101, Kind::Combo},  {103, Kind::Edit},   {104, Kind::Edit},
                                   {105, Kind::Edit},   {106, Kind::Edit},   {107, Kind::Edit},
                                   {108, Kind::Edit},   {109, Kind::Edit},   {110, Kind::Check},
                                   {111, Kind::Label},  {112, Kind::Combo},  {113, Kind::Radio},
                                   {114, Kind::Radio},  {115, Kind::Check},  {116, Kind::Check},
                                   {117, Kind::Check},  {118, Kind::Edit},   {119, Kind::Label},
                                   {120, Kind::Button}, {121, Kind::Button}, {122, Kind::Button},
                                   {123, Kind::Label},  {124, Kind::Edit}});
const gui::DeclareControls kPage4(QStringLiteral("FICHALUMNO_4"),
                                  {{101, Kind::Check},  {102, Kind::Check}, {103, Kind::Combo},
                                   {104, Kind::Button}, {105, Kind::Edit},  {106, Kind::Edit},
                                   {107, Kind::Edit},   {108, Kind::Edit},  {109, Kind::Check},
                                   {110, Kind::Check},  {111, Kind::Edit},  {112, Kind::Check},
                                   {113, Kind::Combo},  {115, Kind::Combo}, {117, Kind::Check},
                                   {118, Kind::Edit},   {120, Kind::Label}, {121, Kind::Label},
                                   {122, Kind::Label},  {123, Kind::Label}});
// The image has no binding case in bindSlot. showPhoto fills it from the form's photo path
// instead.
const gui::DeclareControls kPage5(QStringLiteral("FICHALUMNO_5"), {{100, Kind::Image}});
const gui::DeclareControls kPage6(QStringLiteral("FICHALUMNO_6"), {{104, Kind::Browse},
                                                                   {101, Kind::Button},
                                                                   {102, Kind::Button},
                                                                   {103, Kind::Button}});

// The order here is the page numbering: folder.page(1) is the first entry and folder.page(6) the
// last. Slots, enabling steps and the save's focus callback all carry these numbers, so moving an
// entry would send them to the wrong page.
const std::vector<gui::Folder::PageSpec> kPages = {
    {QStringLiteral("Datos Personales"), QStringLiteral("FICHALUMNO_1")},
    {QStringLiteral("Datos Filiatorios"), QStringLiteral("FICHALUMNO_2")},
    {QStringLiteral("Datos Curriculares"), QStringLiteral("FICHALUMNO_3")},
    {QStringLiteral("Otros datos"), QStringLiteral("FICHALUMNO_4")},
    {QStringLiteral("Fotografía"), QStringLiteral("FICHALUMNO_5")},
    {QStringLiteral("Documentación Digitalizada"), QStringLiteral("FICHALUMNO_6")},
};

const QString kPreEnrolledNotice = QStringLiteral(
    "El alumno se encuentra en condición de Preinscripción para el próximo Ciclo Lectivo!");

QStringList texts(const SelectionList& list) {
    QStringList out;
    for (const ListEntry& e : list) out << e.text;
    return out;
}

// The mother's town combo shows the town alone.
QStringList townNames(const SelectionList& towns) {
    // Each entry is cut at the first " (", so "Rosario (2000)" is found at position 7 and becomes
    // "Rosario"; a text without it stays whole. Nothing is dropped or reordered, so a position in
    // the combo still names the same entry of the towns list.
    QStringList out;
    for (const ListEntry& e : towns) {
        const qsizetype at = e.text.indexOf(QStringLiteral(" ("));
        out << (at < 0 ? e.text : e.text.left(at));
    }
    return out;
}

// The open dialog's pages by number (0 the frame).
struct Pages {
    // Both pointers are borrowed from the dialog that FICHALUMNO keeps on its stack. They must be
    // set before host() is called, and pages other than 0 count from 1.
    gui::Dialog* dlg = nullptr;
    gui::Folder* folder = nullptr;
    gui::Host& host(int page) const {
        return page == 0 ? static_cast<gui::Host&>(*dlg) : folder->page(page);
    }
};

// Binds one slot's control to its variable.
void bindSlot(const Pages& p, const Slot& s, StudentFormValues& v, const SelectionLists& lists,
              const RecordForm& form) {
    // Control 0 marks a slot that has a variable but nothing on the screen, so there is nothing to
    // bind.
    if (s.control == 0) return;
    gui::Host& h = p.host(s.page);
    // The reference holds a pointer to one member of v, typed as text, number, date or flag. Each
    // case below takes only the types its control can edit; a slot of another type is left
    // unbound. The member must outlive the dialog.
    const SlotRef ref = s.ref(v);
    const QString picture = QString::fromLatin1(s.picture);
    switch (s.kind) {
        case Kind::Edit: {
            gui::Edit& e = h.edit(s.control);
            if (auto* t = std::get_if<QString*>(&ref)) e.bind(**t);
            if (auto* n = std::get_if<int*>(&ref)) e.bind(**n);
            if (auto* d = std::get_if<QDate*>(&ref)) e.bind(**d);
            if (!picture.isEmpty()) e.picture(picture);
            break;
        }
        case Kind::Combo: {
            gui::Combo& c = h.combo(s.control);
            // Three combos do not take their items straight from a selection list: 32 shows the
            // shortened towns, 48 offers the one level of the opened course or nothing, and 59 the
            // course labels, which are reloaded while the form is open.
            if (s.slot == 32)
                c.items(townNames(lists.towns));
            else if (s.slot == 48)
                c.items(form.ctx.level.found ? QStringList{form.ctx.level.name} : QStringList{});
            else if (s.slot == 59)
                c.items(form.courses.labels);
            else
                c.items(texts(lists.of(s.list)));
            // Courier New gives every character the same width, so the texts of these two lists
            // line up from row to row.
            if (s.list == SlotList::Categories || s.list == SlotList::Collectors)
                c.font(gui::Font{QStringLiteral("Courier New"), 11});
            if (auto* n = std::get_if<int*>(&ref)) c.bind(**n);
            break;
        }
        case Kind::Check:
            if (auto* b = std::get_if<bool*>(&ref)) h.check(s.control).bind(**b);
            break;
        case Kind::Radio:
            // A radio slot names the first button of a pair and the next number is taken as the
            // second: control 113 binds 113 and 114 to one number.
            if (auto* n = std::get_if<int*>(&ref)) h.radio({s.control, s.control + 1}).bind(**n);
            break;
        case Kind::Label:
            if (auto* t = std::get_if<QString*>(&ref)) h.label(s.control).bind(**t);
            break;
        default:
            break;
    }
}

// A control of a template by number, whatever its kind; null for one the kit does not name.
gui::Control* controlOf(gui::Host& h, int id) {
    // The widget is checked first, so the kind is looked up only for a number that exists on this
    // host. Callers must handle null: applySteps skips the step and the save callback sets no
    // focus.
    if (!h.findWidget(id)) return nullptr;
    switch (gui::templateControls(h.templateName()).at(id)) {
        case Kind::Button:
            return &h.button(id);
        case Kind::Check:
            return &h.check(id);
        case Kind::Combo:
            return &h.combo(id);
        case Kind::Edit:
            return &h.edit(id);
        case Kind::Label:
            return &h.label(id);
        case Kind::Radio:
            // Buttons 113 and 114 form one group that is reached through its first number, so a
            // request for 114 is answered with the group of 113.
            return &h.radio(id == 114 ? 113 : id);
        default:
            return nullptr;
    }
}

void applySteps(const Pages& p, const std::vector<ControlStep>& steps) {
    // Steps are applied in list order, so when two of them touch the same property of a control
    // the later one wins.
    for (const ControlStep& s : steps) {
        gui::Control* c = controlOf(p.host(s.page), s.control);
        if (!c) continue;
        switch (s.op) {
            case Op::Enable:
                c->setEnabled(true);
                break;
            case Op::Disable:
                c->setEnabled(false);
                break;
            case Op::Show:
                c->setVisible(true);
                break;
            case Op::Hide:
                c->setVisible(false);
                break;
        }
    }
}

// Slot 61 from the selected course's plan: false without a plan, nothing when the read was
// refused.
std::optional<bool> planOffersAlternatives(sql::Connection& conn, const RecordForm& f) {
    // The course is a position counted from 1, with 0 for none, while the vectors count from 0:
    // course 3 reads plans[2]. The range check must come before the vector is indexed.
    const int i = f.values.course;
    if (i < 1 || i > f.courses.count() || base::isBlank(f.courses.plans[i - 1])) return false;
    return BUSCALTERN(conn, f.ctx.school, f.courses.plans[i - 1]);
}

// False when a read was refused: the form then holds no subject list to save.
[[nodiscard]] bool rebuildPlans(sql::Connection& conn, RecordForm& f) {
    // planRequest copies the course, the alternatives flag and the division change out of f at
    // this moment. Callers must update those values first, or the list is built for the previous
    // choice.
    return RECARGUEITOR_1(conn, PlanContext{f.ctx.school, f.ctx.year}, planRequest(f), f.plans);
}

// Whether the selected course has a plan that the subject button and check 115 follow: any
// course but a primary one without contract ("-").
bool courseWithPlan(const RecordForm& f) {
    const int i = f.values.course;
    if (i < 1 || i > f.courses.count()) return false;
    // A primary course whose contract field is " - " is trimmed to "-" and gives false; a primary
    // course with any other text there, and every course of another level, gives true.
    return f.courses.levels[i - 1] != QStringLiteral("P") ||
           base::trim(f.courses.contratu[i - 1]) != QStringLiteral("-");
}

}  // namespace

QString selectedCourseKey(const RecordForm& f) {
    // The order of the tests matters: the pre-enrolment course comes first, then a stored course
    // that the combo cannot show, and only then the combo's selection. Without the second test, a
    // student whose course is not listed would appear to have none. An empty key means that no
    // course is selected.
    if (f.stored.preEnrolmentNoCourse) return f.stored.preEnrolmentCourse;
    if (storedCourseUnshown(f.ctx.mode, f.stored.course, f.courses)) return f.stored.course;
    const int i = f.values.course;
    return i >= 1 && i <= f.courses.count() ? f.courses.keys[i - 1] : QString();
}

RecordSave& recordSave() {
    // The hook lives inside the function so that it exists on first use, whatever the start-up
    // order of other files. It is empty until installRecordForm assigns it, and while empty the
    // save button stays disabled.
    static RecordSave save;
    return save;
}

void installRecordForm() {
    // The student list reaches this form only through the hook set here, so this has to run before
    // a record is opened from the list.
    studentListHooks().recordForm = FICHALUMNO;
    recordSave() = ALUMNOS_G;
    photoArchiver() = photoArchive;
}

PlanRequest planRequest(const RecordForm& f) {
    PlanRequest r;
    r.mode = int(f.ctx.mode);
    // The grade rows are stored under the stored document until the save re-keys them: an
    // edited number must not make the list read another student's rows (or none).
    r.document =
        f.ctx.mode == FormMode::Change ? rowDocument(f.row) : documentText(f.values.document);
    r.studentCourse = f.stored.course;
    // This is the course the form would show now, while studentCourse above stays the stored one.
    // Both go into the request so that the subject list can tell them apart.
    r.course = selectedCourseKey(f);
    r.alternatives = f.values.alternatives;
    r.attending = f.values.attends;
    r.currentCourses = f.values.currentCourses;
    // Only the value 2 is passed on; every other state of the division change is reported as 0.
    r.divisionChange = f.values.divisionChange == 2 ? 2 : 0;
    // With a division change and a new course, the request follows the new course and its own
    // alternatives flag in place of the combo's. A blank new course leaves the combo's choice
    // standing.
    if (r.divisionChange == 2 && !base::isBlank(f.values.newCourse)) {
        r.course = f.values.newCourse;
        r.alternatives = f.values.newAlternatives;
    }
    return r;
}

bool BUSCALEGAJO(const RecordForm& f) {
    sql::Connection* conn = db::server();
    // Without a connection or a known level the number cannot be looked up, and it is accepted
    // without a question.
    if (!conn || !f.ctx.level.found) return true;
    const QString document = documentText(f.values.document);
    // A refused read refuses the number, as the question would: its error has been shown.
    const std::optional<FileNumberHolder> read =
        fileNumberHolder(*conn, f.ctx.school, f.ctx.level.code, f.values.fileNumber);
    if (!read) return false;
    const FileNumberHolder& holder = *read;
    // The holder's document is compared along with the form's own, so the decision can take into
    // account whose number it is. The user is asked only when this returns true, and a "no" then
    // refuses the field.
    if (!fileNumberQuestion(f.ctx.mode, f.values.fileNumber, holder.document, document))
        return true;
    return gui::msgYesNo(QStringLiteral("El Número de Legajo ya existe en Archivo,\r\ncorresponde "
                                        "a: ") +
                             holder.name +
                             QStringLiteral("\r\nAún así desea grabar el mismo número?"),
                         QStringLiteral("Información"));
}

bool RECARGA_BORRADOR(RecordForm& f) {
    sql::Connection* conn = db::server();
    if (!conn) return true;
    const QString document = documentText(f.values.document);
    // A refused read refuses the document, as the check would: its error has been shown.
    const std::optional<StudentRow> hereRead =
        f.values.document == 0 ? StudentRow{} : studentByDocument(*conn, f.ctx.school, document);
    if (!hereRead) return false;
    const StudentRow& here = *hereRead;
    // The search across schools runs only when there is a document and this school does not hold
    // it. In the other cases an empty row stands in for the result, which keeps "not found" apart
    // from a refused read, where the optional itself is empty.
    const std::optional<StudentRow> elsewhereRead =
        f.values.document == 0 || !here.isEmpty() ? StudentRow{} : studentAnywhere(*conn, document);
    if (!elsewhereRead) return false;
    const StudentRow& elsewhere = *elsewhereRead;
    const auto name = [](const StudentRow& r) {
        return base::trim(r.value(QStringLiteral("nombre")).toText());
    };
    // A document already held by this school is refused outright, one found only elsewhere leads
    // to the question below, and the remaining cases are accepted with the form unchanged.
    switch (borradorOutcome(f.values.document, !here.isEmpty(), !elsewhere.isEmpty())) {
        case BorradorOutcome::Accept:
            return true;
        case BorradorOutcome::Refuse:
            gui::msgAlert(QStringLiteral("El Documento Nº ") + document +
                              QStringLiteral(" ya está registrado en la Base de Datos,\r\n"
                                             "corresponde a: ") +
                              name(here) +
                              QStringLiteral(", es imposible volver a darlo de alta..."),
                          gui::kAttentionTitle);
            return false;
        case BorradorOutcome::AskCopy:
            break;
    }
    if (!gui::msgYesNo(QStringLiteral("El Documento Nº ") + document +
                           QStringLiteral(" corresponde a ") + name(elsewhere) +
                           QStringLiteral(", desea recuperar los datos de la Ficha del mismo?"),
                       gui::kAttentionTitle))
        return false;
    // Nothing of the found record is taken unless every read of it went through.
    const QString otherSchool = elsewhere.value(QStringLiteral("colegio")).toText();
    const std::optional<QList<int>> vaccines = studentVaccines(*conn, otherSchool, document);
    if (!vaccines) return false;
    db::Rows<DocumentRow> documents = studentDocuments(*conn, f.ctx.school, document);
    if (!documents) return false;
    // The optional starts out holding empty bytes, so a form without a photo folder counts as "no
    // photo" and not as a refused read. Only studentPhoto can leave it empty.
    std::optional<QByteArray> archive = QByteArray();
    if (!f.photoFolder.isEmpty()) archive = studentPhoto(*conn, document);
    if (!archive) return false;
    const db::Rows<SchoolCourse> courses = schoolCourses(*conn, f.ctx.school, f.ctx.openedCourse);
    if (!courses) return false;
    // All changes are made on a copy. An early return from here on leaves the open form exactly as
    // the user had it.
    RecordForm found = f;
    found.values.vaccines = *vaccines;
    found.values.documents = std::move(*documents);
    copyFoundRecord(found.ctx, found.lists, elsewhere, found.values);
    // The photo is the found document's stored one, or none.
    found.photoPath.clear();
    if (!archive->isEmpty()) found.photoPath = unpackPhoto(*archive, found.photoFolder);
    // The courses must be loaded before planOffersAlternatives, which indexes found.courses with
    // found.values.course. The mode is New and the stored course empty because the student has no
    // course in this school yet.
    CARGACURSO(FormMode::New, QString(), *courses, found.courses, found.values);
    const std::optional<bool> alternatives = planOffersAlternatives(*conn, found);
    if (!alternatives) return false;
    found.values.alternatives = *alternatives;
    // The assignment writes into the existing object, so the controls' references to members of
    // f.values stay valid and show the new data once refreshed. Replacing the object itself would
    // leave them dangling.
    f = std::move(found);
    return true;
}

qint64 FICHALUMNO(StudentLists& lists, int mode, bool attending, qint64 rowId) {
    sql::Connection* conn = db::server();
    const PreceptorCourseRow* course = lists.currentCourse();
    if (!conn || !course) return 0;
    // These two application-wide values are set to the school and year of the selected course
    // before any read, and they stay set after the form closes.
    app::CODI_COLEGIO = course->school;
    app::C_LECTIVO = course->year;

    RecordForm f;
    // Mode 2 opens an existing record and uses rowId; any other value opens a new one and ignores
    // it.
    f.ctx.mode = mode == 2 ? FormMode::Change : FormMode::New;
    f.ctx.attending = attending;
    f.ctx.school = course->school;
    f.ctx.year = course->year;
    f.ctx.schoolTown = course->town;
    f.ctx.openedCourse = course->course;
    f.ctx.today = app::FECHASIS;
    // Every read of the opening must go through: a refused one (its error shown) opens
    // nothing.
    const std::optional<LevelValues> level =
        recordLevel(*conn, course->school, keys::levelOfCourse(course->course));
    if (!level) return 0;
    f.ctx.level = *level;

    if (f.ctx.mode == FormMode::Change) {
        const std::optional<StudentRow> row = studentById(*conn, f.ctx.school, rowId);
        if (!row || row->isEmpty()) return 0;
        f.row = *row;
        f.stored = storedRecord(f.row);
        if (f.stored.preEnrolled) gui::msgInfo(kPreEnrolledNotice, QStringLiteral("Información"));
    }
    std::optional<SelectionLists> selection = selectionLists(*conn, f.ctx.school);
    if (!selection) return 0;
    f.lists = std::move(*selection);
    // The context, the lists and, for a change, the student row must be complete by now, since the
    // form values are filled from them.
    RECARGAFICHA(f.ctx, f.lists, f.row, f.values);
    // Level 0 means none. It skips the course and plan reads below, keeps the course line disabled
    // and leaves f.courses empty.
    if (!f.ctx.level.found) f.values.level = 0;
    const QString document = documentText(f.values.document);
    if (f.ctx.mode == FormMode::Change) {
        // The rows a save may rewrite, read first: a change landing before the lists below are
        // read makes the save refuse rather than overwrite it.
        std::optional<ListsAsRead> asRead =
            readListsAsRead(*conn, f.ctx.school, f.ctx.year, document, f.stored.course);
        if (!asRead) return 0;
        f.asRead = std::move(*asRead);
        const std::optional<QList<int>> vaccines = studentVaccines(*conn, f.ctx.school, document);
        if (!vaccines) return 0;
        f.values.vaccines = *vaccines;
        db::Rows<DocumentRow> documents = studentDocuments(*conn, f.ctx.school, document);
        if (!documents) return 0;
        f.values.documents = std::move(*documents);
    }
    // The stored photo and the webcam's captures go into a private folder of this form's own,
    // removed with it.
    std::unique_ptr<QTemporaryDir> photoFolder;
    // The folder is removed when this function returns, after the save has run, because the save
    // is called from inside the dialog. If no usable folder can be made, f.photoFolder stays empty
    // and the stored photo is not read.
    if (const QString temp = os::programTempDir(); !temp.isEmpty()) {
        photoFolder = std::make_unique<QTemporaryDir>(QDir(temp).filePath("foto-XXXXXX"));
        if (photoFolder->isValid()) f.photoFolder = photoFolder->path();
    }
    const QString& photoFolderPath = f.photoFolder;
    if (f.ctx.mode == FormMode::Change && !photoFolderPath.isEmpty()) {
        const std::optional<QByteArray> archive = studentPhoto(*conn, document);
        if (!archive) return 0;
        if (!archive->isEmpty()) f.photoPath = unpackPhoto(*archive, photoFolderPath);
    }
    if (f.ctx.mode == FormMode::Change) {
        // The vaccines and the photo path are noted before the dialog can change them, so asRead
        // keeps the state as loaded beside the edited one.
        f.asRead.vaccinePositions = f.values.vaccines;
        f.asRead.photoPath = f.photoPath;
    }
    if (f.values.level > 0) {
        const db::Rows<SchoolCourse> courses =
            schoolCourses(*conn, f.ctx.school, f.ctx.openedCourse);
        if (!courses) return 0;
        CARGACURSO(f.ctx.mode, f.stored.course, *courses, f.courses, f.values);
    }
    // This sits between the course list and the plans on purpose: it needs the selected course's
    // plan, and rebuildPlans copies the resulting flag into its request.
    const std::optional<bool> alternatives = planOffersAlternatives(*conn, f);
    if (!alternatives) return 0;
    f.values.alternatives = *alternatives;
    if (f.values.level > 0 && !rebuildPlans(*conn, f)) return 0;
    // The combo cannot show this course, but selectedCourseKey still returns it. The notice tells
    // the user so, joined with " - " when there is already a text.
    if (storedCourseUnshown(f.ctx.mode, f.stored.course, f.courses))
        f.values.notice += (f.values.notice.isEmpty() ? QString() : QStringLiteral(" - ")) +
                           storedCourseKeptNotice(f.stored.course);

    StudentFormValues& v = f.values;
    // These hold the document and sex that the current CUIL was worked out for. updateCuil
    // compares against them and then moves them forward.
    int cuilDocument = v.document;
    int cuilSex = v.sex;
    qint64 saved = 0;

    gui::Dialog dlg(QStringLiteral("FICHALUMNO"));
    dlg.title(
           (f.ctx.mode == FormMode::New ? QStringLiteral("Alta") : QStringLiteral("Modificación")) +
           QStringLiteral(" de Alumnos"))
        .font(gui::Font{QStringLiteral("Tahoma"), 11});
    gui::Folder& folder = dlg.folder(kFolder).pages(kPages);
    const Pages p{&dlg, &folder};
    // Binding has to come after the values, lists and courses are loaded, because the combos take
    // their items here. The handlers further down rely on it as well.
    for (const Slot& s : kSlots()) bindSlot(p, s, v, f.lists, f);
    // Every text field stops at what its column, or the save, keeps.
    for (const Slot& s : kSlots()) {
        // Only text edits backed by a column get a limit. Numbers and dates have no text width,
        // and a width of 0 or less below means that no limit is known.
        if (s.control == 0 || s.kind != Kind::Edit || !*s.column ||
            !std::holds_alternative<QString*>(s.ref(v)))
            continue;
        const int width =
            slotTextWidth(s, studentColumnWidth(*conn, QString::fromLatin1(s.column)));
        if (width > 0) p.host(s.page).edit(s.control).maxLength(width);
    }

    gui::Host& p1 = folder.page(1);
    gui::Host& p3 = folder.page(3);
    gui::Host& p4 = folder.page(4);
    gui::Host& p5 = folder.page(5);
    gui::Host& p6 = folder.page(6);

    dlg.label(kStatus).color(gui::palette::kRed).font(gui::palette::dialogFont(11, true));
    p3.label(123).color(gui::palette::kRed).font(gui::palette::dialogFont(11, true));
    p3.label(119).color(gui::palette::kRed);
    p3.check(110).color(gui::palette::kBlue);
    // These four fields show the postal code and place of the home and birth towns. They are
    // filled by townChanged from the town combos and are not typed.
    for (int id : {113, 114, 117, 118}) p1.edit(id).readOnly();

    gui::Image& photo = p5.image(100);
    const auto showPhoto = [&] {
        // An empty path or a file that cannot be loaded clears the image, so the picture of a
        // previously shown student never remains.
        if (f.photoPath.isEmpty() || !photo.loadFile(f.photoPath)) photo.clear();
    };
    // The CUIL follows the document and the sex (only when they changed or it is empty).
    const auto updateCuil = [&] {
        v.cuil = cuilAfterChange(v.cuil, v.document, v.sex, cuilDocument, cuilSex);
        cuilDocument = v.document;
        cuilSex = v.sex;
        p1.edit(119).refresh();
    };
    p1.edit(103).onLostFocus([&] {
        // The CUIL is updated in both modes, but the search for an existing student applies only
        // to a new record.
        updateCuil();
        if (f.ctx.mode != FormMode::New) return;
        // False covers a refused read, a document already registered here and a declined copy. In
        // each case the focus returns to the document field, so the user cannot move on with that
        // number.
        if (!RECARGA_BORRADOR(f)) {
            p1.edit(103).focus();
            return;
        }
        // A copied record brings its own document, sex and CUIL. Taking them as the new reference
        // keeps the next updateCuil from seeing a change and recalculating the CUIL just copied.
        cuilDocument = v.document;
        cuilSex = v.sex;
        showPhoto();
        // The combo keeps the labels it was given, so the reloaded course list must be handed over
        // before the refresh shows the new selection.
        p3.combo(112).items(f.courses.labels);
        dlg.refreshAll();
        for (int page = 1; page <= folder.pageCount(); ++page) folder.page(page).refreshAll();
    });
    p1.radio(104).onChange([&] {
        if (v.document > 0) updateCuil();
    });
    const auto townChanged = [&](int index, QString& postal, QString& place, int postalId,
                                 int placeId) {
        // The postal code and place are passed by reference and written straight into the form
        // values; the two refreshes then bring them to the screen. The same steps serve the home
        // town and the birth town.
        townPlace(f.lists.towns, index, postal, place);
        p1.edit(postalId).refresh();
        p1.edit(placeId).refresh();
    };
    p1.combo(111).onChange(
        [&] { townChanged(v.homeTown, v.homePostalCode, v.homePlace, 113, 114); });
    p1.combo(115).onChange(
        [&] { townChanged(v.birthTown, v.birthPostalCode, v.birthPlace, 117, 118); });

    p3.edit(103).valid([&] { return BUSCALEGAJO(f); });

    const auto applyCourseLine = [&] {
        // The course line can be edited on a new record, or on a stored one whose borra is 1, and
        // only with a level selected. Radio 113 additionally needs a student who is not attending.
        const bool on = v.level > 0 && (f.ctx.mode == FormMode::New || f.stored.borra == 1);
        p3.combo(112).enable(on);
        p3.radio(113).enable(on && !v.attends);
        p3.check(116).enable(on);
    };
    p3.combo(101).onChange([&] {
        if (f.ctx.mode != FormMode::New) return;
        // A refused read (its error shown) closes the form: it would save a course list it
        // never read.
        const db::Rows<SchoolCourse> courses =
            schoolCourses(*conn, f.ctx.school, f.ctx.openedCourse);
        if (!courses) {
            dlg.cancel();
            return;
        }
        // The suggested number follows the last one of the level: 1250 gives 1251. It replaces
        // whatever the field held before.
        v.fileNumber = f.ctx.level.fileNumber + 1;
        CARGACURSO(f.ctx.mode, f.stored.course, *courses, f.courses, v);
        p3.combo(112)
            .items(f.courses.labels)
            .color(v.currentCourses == 1 ? gui::palette::kNavy : gui::palette::kRed);
        v.entryDate = defaultEntryDate(f.ctx.level, f.ctx.today);
        p3.refreshAll();
        applyCourseLine();
    });
    p3.combo(112).onChange([&] {
        // A refused read (its error shown) closes the form: it would save a subject list it
        // never read.
        if (courseWithPlan(f)) {
            const std::optional<bool> alternatives = planOffersAlternatives(*conn, f);
            if (!alternatives) {
                dlg.cancel();
                return;
            }
            p3.button(120).enable();
            // The flag is stored before rebuildPlans runs at the end of this handler, because the
            // request takes it from there. Check 115 can be used only when the plan has
            // alternatives.
            v.alternatives = *alternatives;
            p3.check(115).enable(v.alternatives).redraw();
        }
        if (!rebuildPlans(*conn, f)) dlg.cancel();
    });
    p3.check(116).onChange([&] { p3.check(117).enable(v.transfer); });
    p3.button(120).onClick([&] {
        if (!app::CLICK()) return;
        RECARGAMATERIAS(PlanContext{f.ctx.school, f.ctx.year}, planRequest(f), f.plans);
    });
    p3.button(122).onClick([&] {
        if (!app::CLICK()) return;
        // After a division change the course combo is locked and the plans are built again, now
        // for the new course when planRequest finds one. Otherwise the controls return to the
        // state that the dates and the mode allow.
        if (CAMBIODIVISION(f)) {
            p3.combo(112).disable();
            p3.button(121).disable();
            dlg.button(kPreEnrol).hide();
            if (!rebuildPlans(*conn, f)) dlg.cancel();
        } else {
            // The last 90 days of the level count as near the year's end. With an end of 20
            // December the limit is 21 September, so the result is true from 22 September on;
            // without a valid end date it is false.
            const bool nearYearEnd =
                f.ctx.level.end.isValid() && f.ctx.today > f.ctx.level.end.addDays(-90);
            p3.button(121).enable(nearYearEnd);
            dlg.button(kPreEnrol).setVisible(nearYearEnd && f.ctx.attending);
            applyCourseLine();
        }
        p3.label(123).refresh();
    });
    p3.button(121).onClick([] {});
    showPhoto();
    dlg.button(kPhotoButton).picture(QStringLiteral("M_FOTOS")).onClick([&] {
        if (!app::CLICK()) return;
        if (FOTOGRAFIA(f.photoPath, QStringLiteral("Alumnos"), photoFolderPath)) showPhoto();
    });
    p4.button(104).onClick([&] {
        if (!app::CLICK()) return;
        VACUNERO(v.vaccines);
    });
    gui::Browse& docs = p6.browse(104);
    // The grid holds no copy: its row count and cells are read from v.documents each time it
    // paints. After the list changes, a refresh is enough to show it.
    docs.rowCount([&] { return int(v.documents.size()); })
        .column(QStringLiteral("Documentación"), 220,
                [&](int r) {
                    return r < int(v.documents.size()) ? v.documents[size_t(r)].description
                                                       : QString();
                })
        .column(QStringLiteral("Archivo"), 400,
                [&](int r) {
                    return r < int(v.documents.size()) ? v.documents[size_t(r)].fileName
                                                       : QString();
                })
        .colors(gui::palette::kNavy, gui::palette::kWhite)
        .selectionColors(gui::palette::kNavy, gui::palette::kSelection)
        .onEscape([&] { dlg.cancel(); });
    // The document dialog in a mode; afterwards delete and change follow the list.
    const auto documentDialog = [&](DocumentMode mode) {
        // The list is edited in place, and true means that it has to be drawn again. The buttons
        // below are set either way, since a deletion may have removed the last document.
        if (DOCUMENTAL(mode, v.documents, docs.current())) {
            docs.refresh();
            docs.focus();
        }
        const bool any = !noDocuments(v.documents);
        p6.button(102).enable(any);
        p6.button(103).enable(any);
    };
    docs.onSelect([&] { documentDialog(DocumentMode::Consult); });
    docs.onHeaderClick([&](int column) {
        const auto key = [column](const DocumentRow& r) {
            return column == 0 ? r.description : r.fileName;
        };
        // The document list itself is sorted, so the row numbers passed to DOCUMENTAL still match
        // what is shown. A stable sort keeps the previous order among equal keys: clicking the
        // description and then the file name leaves equal file names ordered by description. Case
        // is ignored, so "acta" comes before "DNI".
        std::stable_sort(v.documents.begin(), v.documents.end(),
                         [&](const DocumentRow& a, const DocumentRow& b) {
                             return QString::compare(key(a), key(b), Qt::CaseInsensitive) < 0;
                         });
        docs.refresh();
    });
    const std::pair<int, DocumentMode> documentButtons[] = {
        {101, DocumentMode::Add}, {102, DocumentMode::Delete}, {103, DocumentMode::Change}};
    const char* const documentTips[] = {"Agrega documentación digitalizada",
                                        "Elimina documentación digitalizada",
                                        "Modifica documentación digitalizada"};
    const char* const documentPictures[] = {"I_ALTA", "I_BORRA", "I_MODIF"};
    for (size_t i = 0; i < 3; ++i) {
        // The mode is captured by value because this variable ends with each turn of the loop,
        // long before the button is pressed.
        const DocumentMode mode = documentButtons[i].second;
        p6.button(documentButtons[i].first)
            .tooltip(QString::fromUtf8(documentTips[i]))
            .picture(QString::fromLatin1(documentPictures[i]))
            .onClick([&, mode] { documentDialog(mode); });  // not counted as activity
    }

    // Switching this off only disables the fee controls; their bound values stay as they were.
    p4.check(112).onChange([&] {
        for (int id : {121, 122}) p4.label(id).enable(v.feeData);
        p4.check(109).enable(v.feeData);
        p4.combo(113).enable(v.feeData);
        p4.combo(115).enable(v.feeData);
    });
    p4.check(109).onChange([&] {
        p4.check(110).enable(v.feeDue);
        p4.label(120).enable(v.feeDue);
        p4.edit(111).enable(v.feeDue);
    });
    p4.check(117).onChange([&] {
        p4.label(123).enable(v.insured);
        p4.edit(118).enable(v.insured);
    });

    // The button names the year after the opened one: 2024 gives "Preinscribe Ciclo Lectivo 2025".
    dlg.button(kPreEnrol).setText(QStringLiteral("Preinscribe Ciclo Lectivo ") +
                                  QString::number(f.ctx.year + 1));
    dlg.button(kSave)
        .setText(f.ctx.mode == FormMode::New ? QStringLiteral("Grabar nuevo Alumno")
                                             : QStringLiteral("Grabar modificaciones del Alumno"))
        .enable(bool(recordSave()))
        .onClick([&] {
            if (!recordSave()) return;  // not counted as activity
            // The save calls this back to point at a field. The pages are redrawn first, since the
            // save may have changed values, and the page is brought to the front before its
            // control takes the focus. Page 0 leaves the current page in place.
            saved = recordSave()(f, [&](int page, int control) {
                dlg.refreshAll();
                for (int n = 1; n <= folder.pageCount(); ++n) folder.page(n).refreshAll();
                if (page >= 1 && page <= folder.pageCount()) folder.setCurrent(page);
                if (gui::Control* c = controlOf(p.host(page), control)) c->focus();
            });
            // Only a positive result closes the form. After anything else it stays open with the
            // user's data, so the save can be tried again.
            if (saved > 0) dlg.end();
        });
    dlg.button(kExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });

    // The initial enabling is worked out as one list of steps from the record's state, once every
    // control is bound. The change handlers above adjust only their own controls afterwards.
    dlg.onInit([&] {
        EnablingInput in;
        in.mode = f.ctx.mode;
        in.borra = f.stored.borra;
        in.attends = v.attends;
        in.preEnrolled = f.stored.preEnrolled;
        in.levelSelected = v.level > 0;
        in.insured = v.insured;
        in.noDocuments = v.documents.empty() ||
                         (v.documents.size() == 1 && v.documents[0].description.isEmpty());
        in.nearYearEnd = f.ctx.level.end.isValid() && f.ctx.today > f.ctx.level.end.addDays(-90);
        applySteps(p, formEnabling(in));
        // Navy marks a value of 1 in currentCourses and red any other, the same rule as when the
        // level changes.
        p3.combo(112).color(v.currentCourses == 1 ? gui::palette::kNavy : gui::palette::kRed);
    });
    // The handlers refer to local variables of this function, so they are valid only while this
    // call runs. The result is what the save returned, or 0 when the form was left without saving.
    dlg.activate();
    return saved;
}

}  // namespace students
