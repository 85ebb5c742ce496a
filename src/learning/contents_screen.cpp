/*
 * Runs three dialogs over the learning contents: the template pairs of a plan, subject and stage,
 * the checklist one student gets from them, and the shared notes on a student. Each entry point
 * reads its data before it builds its dialog, so a refused read returns without opening a window.
 * The lists shown are local variables that the browse callbacks read by reference; the buttons
 * change them in place and then refresh the browse. The template screen sets CODI_COLEGIO and
 * C_LECTIVO, from which the checklist takes school and year and the notes their school. Saves
 * return a SaveResult, which reportSave turns into a message and a bool.
 */
#include "learning/contents_screen.h"

#include "app/activity.h"
#include "app/app.h"
#include "db/rows_as_read.h"
#include "db/session.h"
#include "db/transaction.h"
#include "learning/contents_queries.h"
#include "platform/gui/browse.h"
#include "platform/gui/gui.h"
#include "platform/gui/palette.h"

namespace learning {

namespace {

using gui::Kind;
using gui::palette::kNavy;

// Shown when the subject list stays empty, which covers both a course without plans and a first
// plan without subjects.
const QString kNoPlan = QStringLiteral(
    "El curso seleccionado no tiene un plan de estudios vigente con asignaturas: no hay "
    "Contenidos ni Aprendizajes que cargar.");
const QString kNoSchool =
    QStringLiteral("No se encontraron los parámetros del establecimiento seleccionado.");
const QString kGone = QStringLiteral(
    "El registro ya no existe (fue borrado por otro usuario) y no se grabó - Vuelva a abrir la "
    "pantalla...");
// Passed to reportSave by the checklist's save. Its last sentence promises stored values in the
// list, so the save handler must read and show them again once the alert closes.
const QString kChangedMeanwhile = QStringLiteral(
    "Otro usuario grabó los Contenidos y Aprendizajes de este alumno mientras usted los "
    "editaba: sus cambios no se grabaron. El listado muestra ahora los valores grabados...");

// The template of a plan, subject and stage.
enum ContentsControl {
    // The numbers are unique within one dialog only: 101 is the level combo here, the plan label
    // in PairControl and the level name in ChecklistControl.
    kLevelCombo = 101,
    kPlanCombo = 102,
    kSubjectCombo = 103,
    kStageCombo = 104,
    kNew = 105,
    kModify = 106,
    kPairs = 108,
    kContentsExit = 109
};
const gui::DeclareControls kContentsControls(QStringLiteral("CARGA_APRENDIZAJES"),
                                             {{kLevelCombo, Kind::Combo},
                                              {kPlanCombo, Kind::Combo},
                                              {kSubjectCombo, Kind::Combo},
                                              {kStageCombo, Kind::Combo},
                                              {kNew, Kind::Button},
                                              {kModify, Kind::Button},
                                              {kPairs, Kind::Browse},
                                              {kContentsExit, Kind::Button}});

// One pair's texts.
enum PairControl {
    kPlanLabel = 101,
    kSubjectLabel = 102,
    kStageLabel = 103,
    kContent = 104,
    kLearning = 105,
    kPairSave = 106,
    kPairExit = 107
};
const gui::DeclareControls kPairControls(QStringLiteral("CARGA_APRENDIZAJES_ABM"),
                                         {{kPlanLabel, Kind::Label},
                                          {kSubjectLabel, Kind::Label},
                                          {kStageLabel, Kind::Label},
                                          {kContent, Kind::Memo},
                                          {kLearning, Kind::Memo},
                                          {kPairSave, Kind::Button},
                                          {kPairExit, Kind::Button}});

// The checklist of a student.
enum ChecklistControl {
    kHelp = 100,
    kLevelName = 101,
    kPlanName = 102,
    kSubjectName = 103,
    kStudentName = 104,
    kStageName = 105,
    kChecklist = 106,
    kReload = 107,
    kClear = 108,
    kChecklistSave = 109,
    kChecklistExit = 110
};
const gui::DeclareControls kChecklistControls(QStringLiteral("CARGA_APRENDIZAJES_POR_ALUMNO"),
                                              {{kHelp, Kind::Label},
                                               {kLevelName, Kind::Label},
                                               {kPlanName, Kind::Label},
                                               {kSubjectName, Kind::Combo},
                                               {kStudentName, Kind::Label},
                                               {kStageName, Kind::Combo},
                                               {kChecklist, Kind::Browse},
                                               {kReload, Kind::Button},
                                               {kClear, Kind::Button},
                                               {kChecklistSave, Kind::Button},
                                               {kChecklistExit, Kind::Button}});

// The notes on a student.
enum NotesControl { kNotice = 4001, kNotes = 4002, kNotesExit = 4003, kNotesSave = 4004 };
const gui::DeclareControls kNotesControls(QStringLiteral("ANOTACIONES"),
                                          {{kNotice, Kind::Label},
                                           {kNotes, Kind::Memo},
                                           {kNotesExit, Kind::Button},
                                           {kNotesSave, Kind::Button}});

// Tells the teacher how a save ended; true when saved. `changed` says that another user
// changed what the save would rewrite.
bool reportSave(SaveResult result, const QString& changed = db::changedByAnotherUserText()) {
    // Saved shows no message and gives true. The other three results each alert the user and end
    // in false, on which the two text dialogs stay open with what was typed.
    switch (result) {
        case SaveResult::Saved:
            return true;
        case SaveResult::Missing:
            gui::msgAlert(kGone, gui::kAttentionTitle);
            break;
        case SaveResult::Changed:
            gui::msgAlert(changed, gui::kAttentionTitle);
            break;
        case SaveResult::Refused:
            gui::msgAlert(db::saveFailedText(), gui::kAttentionTitle);
            break;
    }
    return false;
}

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// What the template screen works on.
struct ContentsScreen {
    LearningContext ctx;
    std::vector<NamedCode> plans;
    SubjectList subjects;
    // Bound to combos that count from 1, hence the minus one wherever they index a list. plan
    // stays at 1 because its combo is disabled, which matches subjects being read for the first
    // plan.
    int plan = 1, subject = 1, stage = 1;  // 1-based selections
    PairList pairs;

    // Has no range check: plans must not be empty. The screen ensures it by leaving early when
    // there are no subjects, and without plans no subjects are read.
    const NamedCode& currentPlan() const { return plans[size_t(plan - 1)]; }
    // A selection outside the list gives an empty entry instead of reading past the end: with
    // three subjects, 1 to 3 are accepted and 0 or 4 give SubjectEntry{}.
    SubjectEntry currentSubject() const {
        return subject >= 1 && subject <= int(subjects.size()) ? subjects[size_t(subject - 1)]
                                                               : SubjectEntry{};
    }
    // False when the read was refused: the screen then holds no pair.
    [[nodiscard]] bool load(sql::Connection& conn) {
        std::optional<PairList> read =
            readPairs(conn, ctx, currentPlan().code, currentSubject(), stage);
        // An empty result still passes through withPlaceholder, and onlyPlaceholder later tells
        // that state from real pairs. A refused read drops the former pairs, so none of another
        // subject or stage remain under the new selection.
        pairs = read ? withPlaceholder(std::move(*read)) : PairList{};
        return read.has_value();
    }
};

// ABM_CARGAAPRENDIZAJE: mode 1 adds a pair, mode 2 changes the current one. True when saved.
bool ABM_CARGAAPRENDIZAJE(int mode, ContentsScreen& s, int current) {
    // A change needs a row in the range 0 to size - 1 that is a real pair. Adding skips the check,
    // as current is not used in mode 1.
    if (mode == 2 && (current < 0 || current >= int(s.pairs.size()) || onlyPlaceholder(s.pairs)))
        return false;
    // The memos edit these copies, so leaving the dialog without saving does not touch the list.
    QString content, learning;
    if (mode == 2) {
        content = s.pairs[size_t(current)].content;
        learning = s.pairs[size_t(current)].learning;
    }
    sql::Connection* conn = db::server();
    if (!conn) return false;
    const QString planText = s.currentPlan().name, subjectName = s.currentSubject().name,
                  stageText = stageTexts().value(s.stage - 1);
    gui::Dialog dlg(QStringLiteral("CARGA_APRENDIZAJES_ABM"));
    dlg.label(kPlanLabel).bind(planText).color(kNavy);
    dlg.label(kSubjectLabel).bind(subjectName).color(kNavy);
    dlg.label(kStageLabel).bind(stageText).color(kNavy);
    // Typing counts as activity for the idle lock, so a long text is not lost to it.
    for (const auto& [id, text] : {std::pair{kContent, &content}, std::pair{kLearning, &learning}})
        dlg.memo(id).bind(*text).color(gui::palette::kBlack, gui::palette::kPaleBlue).onChange([] {
            app::CLICK();
        });
    // "Grabar" saves and closes; a refused save keeps the dialog open with both texts.
    bool saved = false;
    dlg.button(kPairSave).onClick([&] {
        if (!app::CLICK()) return;
        // With either text blank the dialog closes and nothing is written; saved stays false, so
        // the caller sees no new pair.
        if (blank(content) || blank(learning)) {
            dlg.end();
            return;
        }
        if (mode == 1) {
            Pair added{
                0,       s.currentPlan().code, s.currentSubject().code, subjectName, 0, content,
                learning};
            // The database comes first: the pair joins the list after a successful save, so a
            // refusal leaves the list as it was and the user can try again.
            if (!reportSave(addPair(*conn, s.ctx, s.stage, added))) return;
            addToList(s.pairs, added);
        } else {
            Pair& pair = s.pairs[size_t(current)];
            // changePair gets the pair with its former texts next to the new ones. The list's copy
            // takes the new texts afterwards, and only when the save succeeded.
            if (!reportSave(changePair(*conn, pair, content, learning))) return;
            pair.content = content;
            pair.learning = learning;
        }
        saved = true;
        dlg.end();
    });
    dlg.button(kPairExit).cancel().onClick([&dlg] { dlg.cancel(); });
    dlg.activate();
    return saved;
}

QString stateMark(const ChecklistRow& r, int flag) {
    return r.flags[size_t(flag)] ? QStringLiteral("ON") : QStringLiteral("OFF");
}

}  // namespace

// Reads school, level name, plans, subjects and pairs in that order, as the later reads need the
// school or plan found before; the first refusal ends the call. The callbacks capture locals by
// reference, which holds because activate() runs the dialog before the function returns.
void CARGA_LISTADO_APRENDIZAJES(const ContentsRequest& row) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    ContentsScreen s;
    const db::FirstRow<LearningContext> school = readSchoolYear(*conn, row.school);
    // A refused read and an empty row are different outcomes: the second is a school without
    // parameters and gets its own message.
    if (school.refused) return;
    if (!school.row) {
        gui::msgAlert(kNoSchool, gui::kAttentionTitle);
        return;
    }
    s.ctx = *school.row;
    // Must follow the assignment of ctx, which would otherwise overwrite it.
    s.ctx.teacher = app::OMAIN().mDOCU;
    // Set before the reads below, so the switch remains even when one of them fails and the screen
    // does not open.
    app::CODI_COLEGIO = s.ctx.school;
    app::C_LECTIVO = s.ctx.year;

    const std::optional<QString> levelName = readLevelName(*conn, s.ctx.school, row.level);
    if (!levelName) return;
    db::Rows<NamedCode> plans = readCoursePlans(*conn, s.ctx.school, row.courseKey);
    if (!plans) return;
    s.plans = std::move(*plans);
    // The first plan is the one worked on; further plans are listed in the disabled combo but
    // cannot be chosen. No plan leaves subjects empty, which the next test reports.
    if (!s.plans.empty()) {
        std::optional<SubjectList> subjects =
            readSubjectList(*conn, s.ctx.school, s.plans.front().code, row.subjectKey);
        if (!subjects) return;
        s.subjects = std::move(*subjects);
    }
    if (s.subjects.empty()) {
        gui::msgAlert(kNoPlan, gui::kAttentionTitle);
        return;
    }
    if (!s.load(*conn)) return;

    gui::Dialog dlg(QStringLiteral("CARGA_APRENDIZAJES"));
    dlg.title(QStringLiteral("Carga de Aprendizajes por Espacio Curricular"))
        .font(gui::palette::dialogFont(11));
    int levelIndex = 1;
    dlg.combo(kLevelCombo).items({*levelName}).bind(levelIndex).disable();
    QStringList planNames, subjectNames;
    for (const NamedCode& p : s.plans) planNames << p.name;
    for (const SubjectEntry& e : s.subjects) subjectNames << e.name;
    dlg.combo(kPlanCombo).items(planNames).bind(s.plan).disable();

    gui::Browse& brw = dlg.browse(kPairs);
    gui::Button& modify = dlg.button(kModify);
    // Turns a getter of a Pair into a reader by row number. s is held by reference, so after a new
    // load the columns read the new pairs; get is copied because the lambda passed in is a
    // temporary.
    auto cell = [&s](auto get) { return [&s, get](int r) { return get(s.pairs[size_t(r)]); }; };
    brw.rowCount([&s] { return int(s.pairs.size()); })
        .column(QStringLiteral("id"), 10, cell([](const Pair& p) { return QString::number(p.id); }))
        .column(QStringLiteral("curso"), 10, cell([](const Pair& p) { return p.plan; }))
        .column(QStringLiteral("materia"), 10, cell([](const Pair& p) { return p.subject; }))
        .column(QStringLiteral("Asignatura"), 180,
                cell([](const Pair& p) { return p.subjectName; }))
        .column(QStringLiteral("Orden"), 50,
                cell([](const Pair& p) { return QString::number(p.position); }), gui::Align::Center)
        .column(QStringLiteral("Contenido Trabajado"), 250,
                cell([](const Pair& p) { return p.content; }))
        .column(QStringLiteral("Aprendizaje Priorizado"), 250,
                cell([](const Pair& p) { return p.learning; }));
    // Columns 0 to 2 are id, curso and materia, part of the browse but kept out of sight. A column
    // inserted before them shifts these numbers.
    for (int hidden : {0, 1, 2}) brw.setColumnHidden(hidden, true);
    brw.rowHeight(40).selectionColors(kNavy, gui::palette::kSelection);

    // CAMBIATODO: the pairs of the new selection.
    // A refused read closes the screen: it would show pairs it does not hold.
    auto CAMBIATODO = [&] {
        if (!s.load(*conn)) {
            dlg.end();
            return;
        }
        brw.refresh();
        // The former row number may lie past the end of a shorter new list, so the selection
        // returns to the first row.
        brw.select(0);
        brw.focus();
        modify.show(!onlyPlaceholder(s.pairs));
    };
    dlg.combo(kSubjectCombo)
        .items(subjectNames)
        .bind(s.subject)
        .enable(row.level == u'I' || row.level == u'P')
        .onChange(CAMBIATODO);
    dlg.combo(kStageCombo).items(stageTexts()).bind(s.stage).onChange(CAMBIATODO);

    auto edit = [&](int mode) {
        if (!app::CLICK()) return;
        const bool added = ABM_CARGAAPRENDIZAJE(mode, s, brw.current());
        brw.refresh();
        // A first real pair makes Modify available, and the selection moves to the last row. A
        // change leaves the selection alone, as the list keeps its length.
        if (added && mode == 1) {
            modify.show();
            brw.select(int(s.pairs.size()) - 1);
        }
        brw.focus();
    };
    dlg.button(kNew)
        .picture(QStringLiteral("B_NUEVO"))
        .tooltip(QStringLiteral("Alta de Contenidos Trabajados y Aprendizajes Priorizados"))
        .onClick([&] { edit(1); });
    modify.picture(QStringLiteral("B_MODIF"))
        .tooltip(QStringLiteral("Modifica un Contenido Trabajado y Aprendizaje Priorizado"))
        .onClick([&] { edit(2); })
        .show(!onlyPlaceholder(s.pairs));
    dlg.button(kContentsExit).onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    brw.select(0);
    dlg.onInit([&brw] { brw.focus(); });
    dlg.activate();
}

// Opens with the stored checklist, or with the template's rows when none is stored. Three pieces
// of state go together: list is what the browse shows, storedRead what the database held at the
// last read, and replace whether list was rebuilt by a reload or a clear since then.
void CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(const ChecklistRequest& row) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    const LearningContext ctx{app::CODI_COLEGIO.value_or(QString()), app::C_LECTIVO.value_or(0),
                              app::OMAIN().mDOCU};
    // With the record key "12345678L012" plus a 15-character plan key, the student is "12345678",
    // the subject key "L012" and the checklist's subject "012", as mid(1, 3) drops the leading
    // letter. readChecklistHeader takes the four-character form, ChecklistKey the three-character
    // one.
    const QString subjectKey = row.recordKey.mid(8, 4);
    const ChecklistKey key{row.recordKey.mid(12, 15), subjectKey.mid(1, 3), row.recordKey.left(8),
                           stageOn(app::FECHASIS, row.firstClosing)};
    // A null result is a refused read; an empty checklist is a valid answer and means that nothing
    // is stored yet.
    auto stored = readStoredChecklist(*conn, ctx, key);
    if (!stored) return;
    // Nothing when the template's read was refused.
    auto fromTemplate = [&]() -> std::optional<Checklist> {
        // Each call reads the template afresh, so a reload picks up pairs changed since the screen
        // opened.
        std::optional<Checklist> read = readTemplateChecklist(*conn, ctx, key);
        if (!read) return std::nullopt;
        Checklist list = withPlaceholder(std::move(*read));
        PONE_TRU_FAL(list);
        return list;
    };
    // The student's stored checklist, or the template while none is stored.
    auto storedOrTemplate = [&](Checklist rows) -> std::optional<Checklist> {
        if (rows.empty()) return fromTemplate();
        PONE_TRU_FAL(rows);
        return rows;
    };
    // The stored rows as read: a reload or a clear replaces them, and the save refuses when
    // another user changed them meanwhile.
    Checklist storedRead = *stored;
    // storedRead has to be copied before this line, as the move takes the rows out of stored.
    std::optional<Checklist> opening = storedOrTemplate(std::move(*stored));
    if (!opening) return;
    Checklist list = std::move(*opening);
    // Becomes true on a reload or clear and goes back to false only when a save meets another
    // user's change and the list is read again. While it is false, the save gets a null pointer in
    // place of the stored rows.
    bool replace = false;
    const std::optional<ChecklistHeader> read =
        readChecklistHeader(*conn, ctx, key.student, key.plan, subjectKey);
    if (!read) return;
    const ChecklistHeader header = *read;

    gui::Dialog dlg(QStringLiteral("CARGA_APRENDIZAJES_POR_ALUMNO"));
    dlg.title(QStringLiteral("Carga de Contenidos y Aprendizajes por Alumno"))
        .font(gui::palette::dialogFont(11));
    static const QString kHelpText = QStringLiteral(
        "Ayuda:\nL - Logrado\nEP - En Proceso\nP - Pendiente\n"
        "PPI - Pendiente en Proceso de Integración\nDoble Click para modificar el estado");
    dlg.label(kHelp).bind(kHelpText).color(gui::palette::kRed);
    dlg.label(kLevelName).bind(header.levelName).color(kNavy);
    dlg.label(kPlanName).bind(header.planName).color(kNavy);
    dlg.label(kStudentName).bind(header.studentName).color(kNavy);
    int subjectIndex = 1, stageIndex = key.stage;
    dlg.combo(kSubjectName).items({header.subjectName}).bind(subjectIndex).disable();
    dlg.combo(kStageName).items(stageTexts()).bind(stageIndex).disable();

    gui::Browse& brw = dlg.browse(kChecklist);
    gui::Button& save = dlg.button(kChecklistSave);
    // Holds list by reference: the buttons assign to the same variable, so the columns need no
    // rebuilding.
    auto cell = [&list](auto get) { return [&list, get](int r) { return get(list[size_t(r)]); }; };
    brw.rowCount([&list] { return int(list.size()); })
        .column(QStringLiteral("Contenido Trabajado"), 260,
                cell([](const ChecklistRow& r) { return r.content; }))
        .column(QStringLiteral("Aprendizaje Priorizado"), 260,
                cell([](const ChecklistRow& r) { return r.learning; }))
        .column(QStringLiteral("Orden"), 40,
                cell([](const ChecklistRow& r) { return QString::number(r.position); }),
                gui::Align::Center)
        .column(QString(), 0, cell([](const ChecklistRow& r) { return QString::number(r.state); }));
    static const QString kStateHeaders[kStates] = {QStringLiteral("L"), QStringLiteral("EP"),
                                                   QStringLiteral("P"), QStringLiteral("PPI")};
    // These cells carry a picture and no text. i is captured by value because the readers run
    // after the loop has ended.
    for (int i = 0; i < kStates; ++i)
        brw.column(
               kStateHeaders[i], 30, [](int) { return QString(); }, gui::Align::Center)
            .picture(cell([i](const ChecklistRow& r) { return stateMark(r, i); }));
    brw.column(QString(), 0,
               cell([](const ChecklistRow& r) { return QString::number(r.storedId); }));
    // Counting from 0, the content, learning, order and state columns take 0 to 3, the four marks
    // 4 to 7 and the stored id 8. An added column means correcting these numbers too.
    for (int hidden : {3, 8}) brw.setColumnHidden(hidden, true);
    brw.rowHeight(60).selectionColors(kNavy, gui::palette::kSelection).onSelect([&] {
        if (!app::CLICK()) return;
        // The browse's columns are numbered from 0, the checklist's from 1.
        const int column = brw.clickedColumn() + 1;
        if (column < kFirstStateColumn || column >= kFirstStateColumn + kStates) return;
        if (onlyPlaceholder(list)) return;
        // Changes the list in memory; the database sees it when Save is pressed and confirmed.
        CAMBIACHEK(list, brw.current(), column);
        brw.refreshRow(brw.current());
    });
    save.show(!onlyPlaceholder(list));

    dlg.button(kReload).onClick([&] {
        if (!app::CLICK()) return;
        if (!gui::msgYesNo(QStringLiteral("Realmente desea RECARGAR los Contenidos y Aprendizajes "
                                          "que se utilizan como Plantilla?"),
                           gui::kAttentionTitle))
            return;
        // Read before anything is changed: if the template is refused, the list, the flag and the
        // Save button stay as they were.
        std::optional<Checklist> templ = fromTemplate();
        if (!templ) return;
        replace = true;
        list = std::move(*templ);
        save.show(!onlyPlaceholder(list));
        brw.refresh();
        brw.select(0);
    });
    dlg.button(kClear).onClick([&] {
        if (!app::CLICK()) return;
        if (!gui::msgYesNo(
                QStringLiteral(
                    "Realmente desea ELIMINAR los Contenidos y Aprendizajes registrados?"),
                gui::kAttentionTitle))
            return;
        replace = true;
        list = withPlaceholder(Checklist{});
        save.hide();
        brw.refresh();
        brw.select(0);
    });
    // GRABA_CONT_APRE
    save.onClick([&] {
        if (!app::CLICK()) return;
        if (!gui::msgYesNo(
                QStringLiteral("Está seguro de GRABAR los Contenidos y Aprendizajes registrados??"),
                gui::kAttentionTitle))
            return;
        const SaveResult result =
            saveChecklist(*conn, ctx, key, list, replace ? &storedRead : nullptr);
        // After Missing or Refused the screen stays as it is, so the marks are kept and Save can
        // be pressed again.
        if (reportSave(result, kChangedMeanwhile)) {
            dlg.end();
            return;
        }
        // Another teacher stored this checklist meanwhile: the list shows what is stored now.
        if (result != SaveResult::Changed) return;
        // A refused read closes the screen rather than keep a list that is no longer stored.
        std::optional<Checklist> now = readStoredChecklist(*conn, ctx, key);
        // The new reading becomes the basis for a later reload or clear, and is copied before the
        // next line moves it away.
        if (now) storedRead = *now;
        // With nothing stored any more the template is shown. A refused template read also empties
        // now, so the one test below covers both reads.
        if (now) now = storedOrTemplate(std::move(*now));
        if (!now) {
            dlg.end();
            return;
        }
        // The user's unsaved marks are given up here. The list starts again from what was just
        // read, hence replace goes back to false.
        list = std::move(*now);
        replace = false;
        save.show(!onlyPlaceholder(list));
        brw.refresh();
        brw.select(0);
    });
    dlg.button(kChecklistExit).onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    brw.select(0);
    dlg.onInit([&brw] { brw.focus(); });
    dlg.activate();
}

// Edits a copy of the notes and hands the save both the record as read and the new text, together
// with the teacher's mDOCU.
void MODI_ANOTACION(const QString& document) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    auto student = readStudentNotes(*conn, app::CODI_COLEGIO.value_or(QString()), document);
    // A refused read and a result with rowId 0 both end here without a message of their own.
    if (!student || student->rowId == 0) return;
    QString text = student->notes;
    static const QString kNoticeText = QStringLiteral(
        "Estas anotaciones, pueden ser visualizadas y modificadas por los demás Docentes (no "
        "serán publicadas en ningún formulario, son de trámite interno, para informarse entre "
        "Docentes)");
    gui::Dialog dlg(QStringLiteral("ANOTACIONES"));
    dlg.title(QStringLiteral("Alumno: ") + student->name.trimmed())
        .font(gui::palette::dialogFont(11));
    dlg.label(kNotice)
        .bind(kNoticeText)
        .color(gui::palette::kRed)
        .font(gui::palette::dialogFont(14));
    // Typing counts as activity for the idle lock, so a long text is not lost to it.
    dlg.memo(kNotes)
        .bind(text)
        .color(gui::palette::kDarkBlue)
        .font(gui::Font{QStringLiteral("Courier New"), 18})
        .onChange([] { app::CLICK(); });
    // GRA_ANOTACION
    dlg.button(kNotesSave).onClick([&] {
        if (!app::CLICK()) return;
        if (!reportSave(saveStudentNotes(*conn, *student, text, app::OMAIN().mDOCU))) return;
        dlg.end();
    });
    dlg.button(kNotesExit).cancel().onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    dlg.activate();
}

}  // namespace learning
