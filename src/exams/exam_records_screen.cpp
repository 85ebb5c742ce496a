/*
 * Lets a teacher grade exam records through three dialogs: a browse of records, the students of
 * one record, and one student's mark. ACTAS_EXAMEN loads posts, schools and exam turns, in that
 * order, into a local Records value that the event handlers change and RECARGACTAS turns into
 * lines. Choosing a line hands it by reference to MODICALIEXA, which keeps its own copy of the
 * students' lines and lets SELEALUMNO edit one at a time. Marks stay in memory until GRABAACTA
 * checks them again and writes the changed ones in one transaction. Browses and fields refer to
 * these locals directly, so the locals have to outlive their dialog and are refilled in place.
 */
#include "exams/exam_records_screen.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "db/transaction.h"
#include "exams/exam_record_queries.h"
#include "exams/exam_records.h"
#include "grading/marks.h"
#include "platform/gui/gui.h"

#include <functional>
#include <optional>

namespace exams {
namespace {

const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kBlue = gui::rgb(0, 0, 255);
const QColor kRed = gui::rgb(255, 0, 0);
const QColor kWhite = gui::rgb(255, 255, 255);
const QColor kLightBlue = gui::rgb(0, 162, 232);
const gui::Font kDialogFont{QStringLiteral("Tahoma"), 11};
const gui::Font kValueFont{QStringLiteral("Tahoma"), 12, true};

const QString kNoPosts = QStringLiteral(
    "Los Datos ingresados, no tienen cargos definidos o cargos activos - Verifique...");
const QString kNoRegistrations = QStringLiteral("No existen datos para visualizar...");
const QString kProcessQuestion = QStringLiteral("Desea procesar el Acta de Examen?");

// ---- the records dialog
enum RecordsControl {
    // Ids are unique only within one dialog: 101 is the level list here, the turn's name in the
    // grading dialog and the student's name in the mark dialog.
    kLevelList = 101,
    kTurnList = 102,
    kRecords = 103,
    kAll = 112,
    kProcessedOnly = 113,
    kUnprocessedOnly = 114,
    kExport = 115,
    kRecordsExit = 116,
};
// ACTAS_EXAMEN opens its dialog under this same name, and each kind here matches the accessor used
// there, such as combo(kLevelList) or browse(kRecords). Keep both sides in step when a control is
// added.
const gui::DeclareControls kRecordsControls(QStringLiteral("ACTAS_EXAMEN"),
                                            {{kLevelList, gui::Kind::Combo},
                                             {kTurnList, gui::Kind::Combo},
                                             {kRecords, gui::Kind::Browse},
                                             {kAll, gui::Kind::Radio},
                                             {kProcessedOnly, gui::Kind::Radio},
                                             {kUnprocessedOnly, gui::Kind::Radio},
                                             {kExport, gui::Kind::Button},
                                             {kRecordsExit, gui::Kind::Button}});

// ---- the grading dialog of one record
enum GradingControl {
    kTurnName = 101,
    kRecordNumber = 102,
    kCondition = 103,
    kBook = 104,
    kSubject = 105,
    kModality = 106,
    kCourse = 107,
    kFolio = 108,
    kExamDate = 109,
    kStudents = 110,
    kSave = 111,
    kGradingExit = 112,
    kHint = 113,
};
const gui::DeclareControls kGradingControls(QStringLiteral("REGISTRACTA"),
                                            {{kTurnName, gui::Kind::Label},
                                             {kRecordNumber, gui::Kind::Label},
                                             {kCondition, gui::Kind::Label},
                                             {kBook, gui::Kind::Edit},
                                             {kSubject, gui::Kind::Label},
                                             {kModality, gui::Kind::Label},
                                             {kCourse, gui::Kind::Label},
                                             {kFolio, gui::Kind::Edit},
                                             {kExamDate, gui::Kind::Edit},
                                             {kStudents, gui::Kind::Browse},
                                             {kSave, gui::Kind::Button},
                                             {kGradingExit, gui::Kind::Button},
                                             {kHint, gui::Kind::Label}});

// ---- the mark of one student
enum MarkControl {
    kStudentName = 101,
    kStudentDate = 102,
    kMark = 103,
    kAbsent = 104,
    kSaveMark = 105,
    kMarkExit = 106,
};
const gui::DeclareControls kMarkControls(QStringLiteral("CALIFICAEXAMEN"),
                                         {{kStudentName, gui::Kind::Label},
                                          {kStudentDate, gui::Kind::Edit},
                                          {kMark, gui::Kind::Edit},
                                          {kAbsent, gui::Kind::Check},
                                          {kSaveMark, gui::Kind::Button},
                                          {kMarkExit, gui::Kind::Button}});

// A browse column as a line of a table: header, width, alignment, hidden, text of a row.
template <typename Row>
struct ColumnSpec {
    const char16_t* header;
    int width;
    gui::Align align;
    bool hidden;
    // Takes the row itself and not its index, so one static table can serve whichever vector
    // addColumns binds it to.
    std::function<QString(const Row&)> text;
};

const gui::Align kLeft = gui::Align::Left;
const gui::Align kCenter = gui::Align::Center;

// A date as the browses show it: blank when there is none.
QString dateCell(const QDate& date) {
    return date.isValid() ? base::dateToText(date) : QString();
}

QString yesNo(bool on) {
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

const std::vector<ColumnSpec<RecordLine>>& recordColumns() {
    // Built on the first call and kept for the whole run, so the texts may depend only on the line
    // they are given. The position in this table is the column number in the browse, which also
    // matters for frozenColumns(3) in ACTAS_EXAMEN.
    static const std::vector<ColumnSpec<RecordLine>> columns = {
        {u"Nº Acta", 60, kCenter, false,
         [](const RecordLine& l) { return base::strZero(l.record.number, 4); }},
        {u"Asignatura", 200, kLeft, false,
         [](const RecordLine& l) { return l.record.subjectName; }},
        {u"Curso", 100, kCenter, false, [](const RecordLine& l) { return l.courseText; }},
        {u"Condición", 80, kCenter, false, [](const RecordLine& l) { return l.record.condition; }},
        {u"Estado", 140, kCenter, true, [](const RecordLine& l) { return l.stateText; }},
        {u"Forma de Agrupación", 160, kCenter, false,
         [](const RecordLine& l) { return l.groupingText; }},
        {u"Fec.Examen", 80, kCenter, false,
         [](const RecordLine& l) { return dateCell(l.record.date); }},
        {u"Libro Nº", 80, kCenter, false, [](const RecordLine& l) { return l.record.book; }},
        {u"Folio Nº", 80, kCenter, false,
         [](const RecordLine& l) { return QString::number(l.record.folio); }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return QString::number(l.record.period); }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return QString::number(l.record.rowId); }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return yesNo(l.record.processed); }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return yesNo(l.record.printed); }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return l.record.planName; }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return l.record.course; }},
        {u"", 0, kLeft, true, [](const RecordLine& l) { return l.record.subject; }},
    };
    return columns;
}

const std::vector<ColumnSpec<GradingLine>>& gradingColumns() {
    static const std::vector<ColumnSpec<GradingLine>> columns = {
        {u"Nº Permiso", 80, kCenter, false,
         [](const GradingLine& l) { return base::strZero(l.permit, 4); }},
        {u"Apellido y Nombre del Alumno", 220, kLeft, false,
         [](const GradingLine& l) { return l.name; }},
        {u"Calificación", 120, kCenter, false, [](const GradingLine& l) { return l.markText; }},
        {u"Nº Documento", 100, kCenter, false, [](const GradingLine& l) { return l.student; }},
        {u"Fecha Examen", 100, kCenter, false,
         [](const GradingLine& l) { return dateCell(l.date); }},
        {u"", 0, kLeft, true, [](const GradingLine& l) { return QString::number(l.rowId); }},
        {u"", 0, kLeft, true, [](const GradingLine& l) { return yesNo(l.changed); }},
    };
    return columns;
}

// Adds the table's columns to a browse over `rows`, each painted in the row's colour.
template <typename Row>
void addColumns(gui::Browse& browse, const std::vector<Row>& rows,
                const std::vector<ColumnSpec<Row>>& columns,
                std::function<QColor(const Row&)> color) {
    // Captures the vector by reference: the browse sees later changes without being bound again,
    // but the vector must live as long as the browse. Code that replaces the rows assigns to the
    // same vector and then refreshes.
    browse.rowCount([&rows] { return int(rows.size()); });
    for (const ColumnSpec<Row>& c : columns) {
        // The closure below keeps its own copy of the text function, since it is called long after
        // this loop has ended.
        const auto text = c.text;
        browse
            .column(
                QString::fromUtf16(c.header), c.width,
                [&rows, text](int r) { return text(rows[size_t(r)]); }, c.align)
            .color([&rows, color](int r) { return color(rows[size_t(r)]); });
    }
    // Uses the table's index as the browse's column number, which holds as long as the browse had
    // no columns before this call.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].hidden) browse.setColumnHidden(int(i), true);
}

// What the records dialog works on.
struct Records {
    std::vector<TeachingPost> posts;
    std::vector<SchoolLevel> levels;
    // Index into `levels`, and `turn` is one into `turns`; -1 means none. The combos count from 1,
    // so handlers convert by adding or subtracting 1.
    int level = -1;
    std::vector<ExamTurn> turns;
    int turn = -1;
    // Held as an int because the radio group binds to it; RECARGACTAS casts it back to
    // RecordFilter.
    int filter = int(RecordFilter::All);
    std::vector<RecordLine> lines;

    // Gives null for an index out of range as well as for -1. ACTAS_EXAMEN relies on that when it
    // sets level 0 with an empty list. The pointer goes into the vector, so it must not be kept
    // across a refill.
    const SchoolLevel* currentLevel() const {
        return level >= 0 && level < int(levels.size()) ? &levels[size_t(level)] : nullptr;
    }
    const ExamTurn* currentTurn() const {
        return turn >= 0 && turn < int(turns.size()) ? &turns[size_t(turn)] : nullptr;
    }
};

enum class TurnsRead { Filled, Closed, Refused };

// The exam turns of a school-level into `turns`, with `year` as the school year of the date
// conditions (which also becomes the process's school year). A school-level that is not open
// for grading leaves `turns` as they were (Closed). A refused read leaves no turn. With `list`,
// the exam turns' names go into it, the current one selected; `current` receives the current
// exam turn.
TurnsRead LLENA_TURNEXA(sql::Connection& conn, const SchoolLevel& level, int year,
                        std::vector<ExamTurn>& turns, int& current, gui::Combo* list) {
    // Set before the open check, so even a call that returns Closed changes the process's school
    // year.
    app::C_LECTIVO = year;
    const QDate today = app::FECHASIS;
    // Leaves before `turns`, `current` and the combo are touched, so the caller must not take
    // `current` as a result after Closed.
    if (!isOpenForGrading(level, year, today)) return TurnsRead::Closed;
    db::Rows<ExamTurn> read =
        examTurns(conn, level.school, level.level, examTurnYear(level, year, today));
    // A refused read empties the turns, so those of the previous school-level cannot stay under
    // the new one.
    turns = read ? std::move(*read) : std::vector<ExamTurn>{};
    current = read ? currentExamTurn(turns, today) : -1;
    if (list) {
        QStringList names;
        for (const ExamTurn& t : turns) names << base::trim(t.name);
        list->items(names);
        // The combo counts from 1: turn index 2 becomes value 3, and -1 becomes 0, which selects
        // nothing.
        list->setValue(current + 1);
    }
    return read ? TurnsRead::Filled : TurnsRead::Refused;
}

// The record lines of the current school-level, exam turn and filter; the browse shows them
// again when given. False when the read was refused: no line is shown.
bool RECARGACTAS(sql::Connection& conn, Records& s, gui::Browse* browse) {
    const SchoolLevel* level = s.currentLevel();
    const ExamTurn* turn = s.currentTurn();
    // Starts as a successful empty result, so having no level or no turn chosen counts as "nothing
    // to list" and not as a refused read. Only recordRows can make it empty of a value.
    db::Rows<RecordRow> rows = std::vector<RecordRow>{};
    if (level && turn)
        rows = recordRows(conn, level->school, recordsYear(*level, app::FECHASIS), level->level);
    // The query selects by school, year and level; the posts, the exam turn and the filter are
    // applied here in memory. Without a turn the period is 0 and recordLines gives its single
    // empty line.
    s.lines = rows ? recordLines(*rows, level ? level->school : QString(), s.posts,
                                 turn ? periodNumber(*turn) : 0, RecordFilter(s.filter))
                   : std::vector<RecordLine>{};
    // ACTAS_EXAMEN passes null for the first load, before its dialog exists. Later calls go back
    // to the first row, since the old position may lie beyond the new lines.
    if (browse) {
        browse->refresh();
        browse->select(0);
    }
    return rows.has_value();
}

// The mark of one student; true when it was entered. A student without an exam date starts
// from the record's; the date entered must lie within the exam turn's days.
bool SELEALUMNO(GradingLine& line, const QDate& recordDate, const ExamTurn& turn) {
    // Works on copies of the line's date and mark, so leaving the dialog without saving changes
    // nothing in the line.
    QDate date = line.date.isValid() ? line.date : recordDate;
    const Decimal loaded = markOf(line.markText);
    // Padded with zeros to five characters to fit the "99.99" picture: 7.5 becomes "07.50", while
    // "Ausente" and "--.--" both become "00.00".
    QString mark = QStringLiteral("%1").arg(loaded.toDouble(), 5, 'f', 2, QLatin1Char('0'));
    // Tests the line's own date and not `date`, which may be the record's default. Otherwise an
    // ungraded student, with mark 0 and no date, would open ticked as absent as soon as the record
    // has a date.
    bool absent = loaded.isZero() && line.date.isValid();
    bool entered = false;

    gui::Dialog dlg(QStringLiteral("CALIFICAEXAMEN"));
    dlg.title(QStringLiteral("Calificación del Examen")).font(kDialogFont);
    dlg.label(kStudentName).setText(base::trim(line.name)).color(kNavy).font(kValueFont);
    gui::Edit& dateField = dlg.edit(kStudentDate).bind(date);
    // Only a blank field means "not examined" (the field refuses a typed date it cannot read).
    const auto dateAccepted = [&] {
        // An unreadable date and a blank field can both leave `date` without a value, and
        // inExamPeriod accepts the empty date. Asking whether the field is blank tells the two
        // apart.
        return examDateReadable(date, dateField.isBlank()) && inExamPeriod(date, turn);
    };
    dateField.valid([&] { return inExamPeriod(date, turn); });
    gui::Edit& markField = dlg.edit(kMark).bind(mark).picture(QStringLiteral("99.99"));
    markField.valid([&] { return isValidMark(base::val(mark)); }).enable(!absent);
    gui::CheckBox& absentBox = dlg.check(kAbsent).bind(absent).color(kRed);
    // Ticking the box overwrites the typed mark with zero. Unticking only opens the field again,
    // so the earlier mark has to be typed anew.
    absentBox.onChange([&] {
        if (absent) {
            mark = QStringLiteral("00.00");
            markField.refresh();
        }
        markField.enable(!absent);
    });
    dlg.button(kSaveMark).onClick([&] {
        if (!app::CLICK()) return;
        // The box decides over the text: an absent student gets zero whatever the mark field
        // holds.
        const Decimal value = absent ? Decimal() : base::val(mark);
        // Both values are checked again on the click, the date first. The first one refused beeps
        // and takes the focus, and the line is still untouched at that point.
        for (const auto& [accepted, field] :
             {std::pair{dateAccepted(), &dateField}, std::pair{isValidMark(value), &markField}}) {
            if (accepted) continue;
            gui::beep();
            field->focus();
            return;
        }
        // The text carries the whole outcome: 7.5 gives " 7.50", 0 with a date gives "Ausente",
        // and 0 without a date gives "--.--". markOf later reads the mark back from it.
        line.markText = enteredMarkText(value, date);
        line.date = date;
        // Set even when the same mark and date were confirmed. GRABAACTA then writes the line, and
        // no longer counts the student among the ungraded.
        line.changed = true;
        entered = true;
        dlg.end();
    });
    dlg.button(kMarkExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    dlg.activate();
    return entered;
}

// Saves the marks of a record; true when they were written. The record line takes the
// entered exam date, book and folio.
bool GRABAACTA(sql::Connection& conn, const QString& school, RecordLine& record,
               std::vector<GradingLine>& lines, const QDate& date, const QString& book, int folio) {
    // The lines this user left alone as they are stored now: those another member graded
    // meanwhile show that mark, and only those still without mark or date are asked about.
    std::vector<int> untouched;
    // Lines the user changed are left out here; they are compared with the stored marks later,
    // inside the transaction.
    for (const GradingLine& l : lines)
        if (!l.changed) untouched.push_back(l.rowId);
    const std::optional<std::vector<StoredMark>> now = storedMarks(conn, untouched, false);
    if (!now) return false;
    const QStringList ungraded = ungradedStudents(lines, *now);
    // The positions are worked out on `lines` as it stands and used at once, because taking the
    // stored marks can remove lines. This stays in effect even if the user then answers no, which
    // is why MODICALIEXA repaints the browse after an unsuccessful save.
    takeStoredMarks(lines, othersChangedMeanwhile(lines, *now), *now);
    if (!ungraded.isEmpty() && !gui::msgYesNo(ungradedQuestion(ungraded), gui::kAttentionTitle))
        return false;
    // Asked on every save that gets this far, also after the question about ungraded students;
    // answering no to either one writes nothing.
    if (!gui::msgYesNo(kProcessQuestion, gui::kAttentionTitle)) return false;

    QStringList students;
    // Takes every remaining line, changed or not, so a single student without a grade row holds up
    // the save of the whole record. Lines removed just above no longer count.
    for (const GradingLine& l : lines) students << l.student;
    const db::Rows<GradeRowKey> rows = gradeRows(conn, school, record.record, students);
    if (!rows) return false;
    const int missing =
        firstWithoutGradeRow(lines, *rows, record.record.subject, record.record.condition);
    if (missing >= 0) {
        gui::msgAlert(missingGradeRowText(record.record.number, lines[size_t(missing)].name),
                      gui::kAttentionTitle);
        return false;
    }

    // The school may have processed the record since it was listed: its row is read again
    // and held until the marks are written. Only the lines this user changed are written, and
    // only while no other user changed them since they were read.
    std::vector<int> changedRows;
    for (const GradingLine& l : lines)
        if (l.changed) changedRows.push_back(l.rowId);
    // These three are declared outside the transaction because its result is only true or false.
    // They tell the code after it which refusal happened and what to show.
    bool processedMeanwhile = false;
    std::vector<StoredMark> stored;
    std::vector<size_t> changedMeanwhile;
    const QString teacher = app::OMAIN().mDOCU;
    // A refusal for the record processed meanwhile or another user's change says only that,
    // once the transaction is over.
    const bool saved = db::saveInTransaction(conn, [&] {
        bool processed = false;
        if (!lockRecord(conn, record.record.rowId, processed)) return db::SaveDecision::Fail;
        if (processed) {
            processedMeanwhile = true;
            return db::SaveDecision::refuse(db::MessageKind::Warning, gui::kAttentionTitle,
                                            processedMeanwhileText(record.record.number));
        }
        // Reads only the lines this user changed, now with `true` as the last argument where the
        // earlier read outside the transaction passed `false`.
        std::optional<std::vector<StoredMark>> marks = storedMarks(conn, changedRows, true);
        if (!marks) return db::SaveDecision::Fail;
        stored = std::move(*marks);
        // Holds positions in `lines`, which therefore must not gain or lose entries until
        // takeStoredMarks has used them after the transaction. That call also ends their status as
        // changes of this user, so the next save offers only the remaining ones.
        changedMeanwhile = linesChangedMeanwhile(lines, stored);
        if (!changedMeanwhile.empty())
            return db::SaveDecision::refuse(db::MessageKind::Error, gui::kAttentionTitle,
                                            grading::changedMeanwhileText());
        for (const GradingLine& l : lines)
            if (l.changed && !writeMark(conn, l, teacher)) return db::SaveDecision::Fail;
        return db::SaveDecision::Write;
    });
    // The listed line is brought up to date although the save was refused. The grading dialog then
    // locks its fields through showProcessed, and stateText has to be rebuilt because it is a
    // stored text and not computed on display.
    if (processedMeanwhile) {
        record.record.processed = true;
        record.stateText = recordStateText(record.record.printed, true);
    }
    // The lines another user changed show what is stored now.
    if (!saved && !changedMeanwhile.empty()) takeStoredMarks(lines, changedMeanwhile, stored);
    if (!saved) return false;
    record.record.date = date;
    record.record.book = book;
    record.record.folio = folio;
    return true;
}

// The grading dialog of a record line; true when the record's marks were saved.
bool MODICALIEXA(sql::Connection& conn, const Records& s, RecordLine& record) {
    const SchoolLevel* level = s.currentLevel();
    const ExamTurn* turn = s.currentTurn();
    // The browse shows one empty line, with record number 0, when nothing qualifies; choosing it
    // ends here.
    if (record.empty() || !level || !turn) return false;
    const RecordRow& r = record.record;
    db::Rows<GradingLine> read =
        gradingLines(conn, level->school, periodNumber(*turn), recordLevel(r.course), r.number);
    if (!read) return false;
    std::vector<GradingLine> lines = std::move(*read);
    if (lines.empty()) {
        gui::msgAlert(kNoRegistrations, gui::kAttentionTitle);
        return false;
    }
    // Three outcomes: a record that spans modalities shows 30 dashes without any query, a name
    // that was read is shown, and no value means the read failed and the dialog does not open.
    const std::optional<QString> modality =
        spansModalities(r.course) ? QString(30, u'-')
                                  : modalityName(conn, level->school, recordModality(r.course));
    if (!modality) return false;
    // The fields edit these copies, so leaving the dialog without saving keeps the listed line's
    // own values.
    QString book = base::trim(r.book);
    int folio = r.folio;
    // A record without a date starts from the system date. This is only a default: SELEALUMNO
    // still checks each student's date against the days of the exam turn.
    QDate date = r.date.isValid() ? r.date : app::FECHASIS;
    bool saved = false;

    gui::Dialog dlg(QStringLiteral("REGISTRACTA"));
    dlg.font(kDialogFont);
    const std::pair<int, QString> heading[] = {
        {kTurnName, base::trim(turn->name)},
        {kRecordNumber, base::strZero(r.number, 4)},
        {kCondition, base::trim(r.condition)},
        {kSubject, r.subjectName},
        {kModality, *modality},
        {kCourse, base::trim(record.courseText)},
    };
    for (const auto& [id, text] : heading)
        dlg.label(id).setText(text).color(kNavy).font(kValueFont);
    gui::Edit& bookField = dlg.edit(kBook).bind(book).maxLength(10);
    gui::Edit& folioField = dlg.edit(kFolio).bind(folio).picture(QStringLiteral("999"));
    gui::Edit& dateField = dlg.edit(kExamDate).bind(date);
    for (gui::Edit* e : {&bookField, &folioField, &dateField}) e->font(kValueFont).color(kNavy);

    gui::Browse& students = dlg.browse(kStudents);
    // "Ausente" and "--.--" both read as mark 0, so absent and ungraded students are red alike;
    // any mark above 0 is blue.
    addColumns<GradingLine>(students, lines, gradingColumns(), [](const GradingLine& l) {
        return markOf(l.markText) > 0 ? kBlue : kRed;
    });
    students.colors(kNavy, kWhite).selectionColors(kNavy, kLightBlue).frozenColumns(2);
    gui::Button& save = dlg.button(kSave);
    gui::Label& hint = dlg.label(kHint);

    // A processed record is only shown.
    const auto showProcessed = [&] {
        // Reads the flag afresh on each call, because GRABAACTA can set it while the dialog is
        // open. It therefore runs once before the dialog opens and again after each save that did
        // not succeed.
        const bool editable = !record.record.processed;
        for (gui::Edit* e : {&bookField, &folioField, &dateField}) e->enable(editable);
        save.enable(editable);
        hint.show(editable);
    };
    students.onSelect([&] {
        // The browse stays enabled for a processed record so that it can be read, hence the check
        // for `processed` here and not only on the fields.
        if (!app::CLICK() || record.record.processed) return;
        // The record's date is each student's default: one the field refused is not passed on.
        if (!examDateReadable(date, dateField.isBlank())) {
            dateField.focus();
            return;
        }
        // The position is checked before it is used as an index, since the lines can become fewer
        // while the dialog is open.
        const int row = students.current();
        if (row < 0 || row >= int(lines.size())) return;
        if (SELEALUMNO(lines[size_t(row)], date, *turn)) students.refreshRow(row);
    });
    save.onClick([&] {
        if (!app::CLICK() || record.record.processed) return;
        if (GRABAACTA(conn, level->school, record, lines, date, book, folio)) {
            saved = true;
            dlg.end();
            return;
        }
        // A whole refresh and not a single row: the attempt may have changed several lines or
        // dropped some whose registration is gone.
        students.refresh();
        showProcessed();
    });
    dlg.button(kGradingExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
    showProcessed();
    students.select(0);
    dlg.activate();
    return saved;
}

}  // namespace

// Each read needs the result of the one before: posts give the schools, schools give the levels,
// and levels give the exam turns. A read that is refused ends the screen before any dialog opens.
void ACTAS_EXAMEN() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    Records s;
    const QString teacher = app::OMAIN().mDOCU;
    const db::Rows<TeachingPost> assignments = assignmentPosts(*conn, teacher);
    if (!assignments) return;
    const db::Rows<TeachingPost> active = activePosts(*conn, teacher);
    if (!active) return;
    s.posts = mergeTeachingPosts(*assignments, *active);
    if (s.posts.empty()) {
        gui::msgAlert(kNoPosts, gui::kAttentionTitle);
        return;
    }
    const db::Rows<SchoolRow> schools = schoolRows(*conn, postSchools(s.posts));
    if (!schools) return;
    s.levels = schoolLevels(*schools);

    // The first school-level open for grading with exam turns becomes the current one; every
    // one is tried with the first one's school year.
    const int year = s.levels.empty() ? 0 : s.levels.front().year;
    // For example, with levels of 2025 and 2026 in that order, both are tried here with 2025; a
    // level chosen later from the list is read with its own year.
    for (size_t i = 0; i < s.levels.size(); ++i) {
        std::vector<ExamTurn> turns;
        int current = -1;
        const TurnsRead read = LLENA_TURNEXA(*conn, s.levels[i], year, turns, current, nullptr);
        if (read == TurnsRead::Refused) return;
        // A level qualifies by having turns at all, not by having one that contains today.
        // `current` may thus be -1, and the screen opens on that level with no turn chosen.
        if (read == TurnsRead::Filled && !turns.empty()) {
            s.level = int(i);
            s.turns = std::move(turns);
            s.turn = current;
            break;
        }
    }
    if (!s.levels.empty()) app::C_LECTIVO = year;
    // When no level qualified the first is shown, with no turns. If there are no levels at all, 0
    // is out of range and currentLevel gives null, so RECARGACTAS runs no query.
    if (s.level < 0) s.level = 0;
    if (!RECARGACTAS(*conn, s, nullptr)) return;

    gui::Dialog dlg(QStringLiteral("ACTAS_EXAMEN"));
    dlg.title(QStringLiteral("Calificación de Actas de Examenes")).font(kDialogFont);

    gui::Browse& records = dlg.browse(kRecords);
    // Bound to the vector inside `s`, so RECARGACTAS only has to assign new lines and refresh. A
    // processed record is blue, any other red.
    addColumns<RecordLine>(records, s.lines, recordColumns(),
                           [](const RecordLine& l) { return l.record.processed ? kBlue : kRed; });
    records.colors(kNavy, kWhite).selectionColors(kNavy, kLightBlue).frozenColumns(3);

    gui::Combo& levelList = dlg.combo(kLevelList);
    QStringList levelNames;
    for (const SchoolLevel& l : s.levels) levelNames << l.name;
    levelList.items(levelNames);
    levelList.setValue(s.level + 1);

    gui::Combo& turnList = dlg.combo(kTurnList);
    QStringList turnNames;
    for (const ExamTurn& t : s.turns) turnNames << base::trim(t.name);
    turnList.items(turnNames);
    turnList.setValue(s.turn + 1);

    levelList.onChange([&] {
        // Value 0 means that nothing is selected, and would give index -1 below.
        if (levelList.value() < 1) return;
        s.level = levelList.value() - 1;
        const SchoolLevel& level = s.levels[size_t(s.level)];
        int current = -1;
        // Closed keeps the former turns and their list, so the chosen turn has to stay with them.
        // Otherwise the turns were replaced and the old index no longer fits: `current` is the
        // turn containing today, or -1.
        if (LLENA_TURNEXA(*conn, level, level.year, s.turns, current, &turnList) !=
            TurnsRead::Closed)
            s.turn = current;
        RECARGACTAS(*conn, s, &records);
    });
    // The exam turn is the one at the chosen position of the list.
    turnList.onChange([&] {
        // Nothing selected gives 0 and so -1, for which currentTurn returns null and the browse
        // shows the single empty line.
        s.turn = turnList.value() - 1;
        RECARGACTAS(*conn, s, &records);
    });
    // The buttons stand in the order of the RecordFilter values: all 1, processed 2, unprocessed
    // 3.
    dlg.radio({kAll, kProcessedOnly, kUnprocessedOnly}).bind(s.filter).onChange([&] {
        RECARGACTAS(*conn, s, &records);
    });
    records.onSelect([&] {
        if (!app::CLICK()) return;
        const int row = records.current();
        if (row < 0 || row >= int(s.lines.size())) return;
        // The chosen line is passed by reference, and `s.lines` is not reloaded while the grading
        // dialog is open. The row is repainted even without a save, because a refused one may have
        // marked the record as processed and so changed its colour.
        if (MODICALIEXA(*conn, s, s.lines[size_t(row)])) records.refresh();
        records.refreshRow(row);
    });
    dlg.button(kExport)
        .picture(QStringLiteral("B_EXCEL"))
        .tooltip(QStringLiteral("Envía el Listado a MS Excel"))
        .onClick([&] {
            if (!app::CLICK()) return;
            records.exportToSpreadsheet();
        });
    dlg.button(kRecordsExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    records.select(0);
    dlg.onInit([&] { records.focus(); });
    dlg.activate();
}

}  // namespace exams
