#pragma once

#include "gradeentry/choice.h"
#include "gradeentry/entry_values.h"
#include "platform/gui/dialog.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A grade-entry dialog as data: its controls, what it loads from the register row, which
// periods leave which controls enabled, its buttons, and what its save writes. The engine
// (entry_dialog.h) walks these tables; the little behaviour a dialog has of its own goes in
// its `setup` function. Every dialog of the editor is one DialogSpec in dialogs.cpp.
namespace sql {
class Connection;
}

namespace gradeentry {

class DialogRun;
struct EditorSession;
class SaveChecks;
struct DialogSpec;

// A dialog's save of its own, run by GRABATOR with the checks every save makes (SaveChecks):
// the save sends them in its first round trip and stops when they do not pass.
using GradeSaver = std::function<bool(sql::Connection&, const DialogSpec&, EditorSession&,
                                      GradeEntryValues&, SaveChecks&)>;

// The scale list of a dialog (the save's argument 13).
enum class ScaleKind {
    None,
    Primary,     // the level-P scale of the school and course year
    Attendance,  // level T: the school's attendance options
};

// The lists a combo shows.
enum class ListOf {
    None,
    Scale,              // the dialog's scale (GradeEntryValues::scale)
    SpecialGradeTexts,  // "Ninguna OPCIÓN" and the 14 special-grade texts
    Conditions,         // level T: the conditions, with a stored one of its own when unknown
};

// The check that runs when the focus leaves a field; a failing field keeps the focus.
enum class FieldCheck {
    None,
    TertiaryMark,      // blank, or A, P, N, or a whole number 0 to 10
    DateInSchoolYear,  // empty, or a date of the school year being worked on
    UpToTen,           // a number field: 0 to 10
    UpToFive,          // a number field: 0 to 5
};

// How a control looks.
enum class Look {
    Plain,
    Narrative,    // multi-line text: black on light blue
    Description,  // level I field description: blue, centred, read-only
    TermText,     // level I term narratives: dark blue
};

struct ControlSpec {
    int id;
    gui::Kind kind;
    Ref value{};  // what the control edits; none for labels
    ListOf list = ListOf::None;
    QString picture{};  // a number picture ("99", "9.9", "99.99") binds the slot's number
    FieldCheck check = FieldCheck::None;
    bool readOnly = false;
    Look look = Look::Plain;
    bool remarkLimit = false;  // warns once when the trimmed text passes kRemarkLimit
};

// Remark texts warn beyond this many characters (the text is not cut).
inline constexpr int kRemarkLimit = 160;

// A period's special-grade combo and its conduct combo: the conduct can be chosen only while
// the special grade is "Ninguna OPCIÓN" and the level grades conduct.
enum class LinkTrigger { LostFocus, Change };
struct ConductLink {
    int specialId;
    int conductId;
    LinkTrigger when;
};

// The "NO" rule: choosing "No optó por esta Asignatura" as the first period's special grade
// gives it to the later periods too; another choice returns them to what they loaded. It runs
// when the choice changes or, in the term dialogs, when the combo is left.
struct NoRule {
    int firstId;                // the period-1 special-grade combo
    Ref first;                  // its selection
    std::vector<Ref> later;     // the later periods' selections
    std::vector<int> laterIds;  // their combos, redrawn
    LinkTrigger when = LinkTrigger::Change;
};

// The periods (1-4) in which a control is enabled when the dialog opens, as digits: "1",
// "234"; "" keeps it disabled in every period.
struct PeriodLock {
    int id;
    QString periods;
};

enum class Role {
    Save,                     // CLICK, then the save; closes on success
    Exit,                     // closes without saving
    Consultation,             // the student's whole grade record
    Observations,             // the student's stage observations
    ExtendedDayObservations,  // the same, for the extended school day
};

struct ButtonSpec {
    int id;
    Role role;
    bool click = true;         // runs CLICK first
    bool skipsChecks = false;  // leaving a field for this button skips the field's check
};

// Load: a value taken from a cell of the register row.
enum class Read {
    Text,              // the cell's text as it stands
    ListIndex,         // the position in the control's list; a blank cell counts as "--";
                       // a code the list does not hold gives 0 ("unchanged")
    DateText,          // a dd-mm-yyyy text; the empty date text gives the empty date
    AttendanceOption,  // the option number; 0 reads as 1
    Condition,         // the position of the stored condition code
};
struct LoadStep {
    Ref target;
    int cell;
    Read how;
    ListOf list = ListOf::None;  // for ListIndex
};

// Save: a value written to a cell of the row and from the cell to a column of the grade table.
enum class Write {
    Text,          // text as typed
    ListEntry,     // the list's entry at the selection; 0 keeps the cell as it was
    TertiaryMark,  // "A " 99, "P " 98, "N " 97, blank 0, else the number; the cell shows
                   // the two-character form
    DateText,      // the cell holds dd-mm-yyyy, the column the date
    Number,        // a number
    Condition,     // the stored code of the chosen condition
};
struct SaveStep {
    int cell;
    Ref source;
    Write how;
    QString column;
    ListOf list = ListOf::None;  // for ListEntry: the list whose code is written
};

// A stage flag of the student (alumnos), set from cells of the saved row.
enum class Filled {
    NotBlank,   // the text, trimmed, is not empty
    NotDashes,  // the code is neither blank nor "--"
};
struct StageFlag {
    QString column;
    QList<int> cells;  // any of them filled sets the flag
    Filled rule;
};

struct DialogSpec {
    DialogKind kind;
    QChar level;
    QString table;  // the grade table the save writes
    ScaleKind scale;
    int rowIdCell;  // the row's sql_rowid
    gui::Font font;
    // The caption: a label showing a prefix and the trimmed text of a cell, red bold.
    int captionId;
    QString captionPrefix;
    int captionCell;
    gui::Font captionFont;
    std::vector<ControlSpec> controls;
    std::vector<LoadStep> load;
    std::vector<PeriodLock> locks;
    std::vector<ButtonSpec> buttons;
    std::vector<SaveStep> save;
    std::vector<StageFlag> stageFlags;
    std::vector<ConductLink> conductLinks{};
    std::optional<NoRule> noRule{};
    // A save of its own (form O, the secondary recomputation) instead of the save table: run
    // by GRABATOR with the checks every save makes (the teacher's post, the closing rule).
    GradeSaver saver{};
    // The dialog's own load, after the load table: the lists its combos choose from and the
    // values the load table cannot express (packed cells, two-way lookups).
    std::function<void(const EditorSession&, GradeEntryValues&)> loader{};
    // The dialog's own load, after the load table and before the controls are bound.
    std::function<void(sql::Connection&, const EditorSession&, GradeEntryValues&)> prepare{};
    // The dialog's own behaviour, run once its controls and the shared behaviours are bound
    // (a handler it sets on a control replaces a shared one on the same control).
    std::function<void(DialogRun&)> setup{};
    // The template's other controls the dialog counts on: the labels and groups its own
    // behaviour writes, shows or hides, and captions it shows as the template has them. With the
    // caption, the controls and the buttons above, what its template is declared to hold.
    std::vector<gui::DeclaredControl> otherControls{};
};

// The spec of a dialog; nullptr for a dialog not built yet.
const DialogSpec* dialogSpec(DialogKind kind);

}  // namespace gradeentry
