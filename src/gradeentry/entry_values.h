#pragma once

#include "base/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The values one grade-entry dialog edits: 41 slots, the list selections that are not bound
// to a slot, the tertiary pair, the 80 sub-marks of the bimester form, and the lists the
// combos choose from. Created empty for every opening of the editor.
namespace gradeentry {

inline constexpr int kSlots = 41;
inline constexpr int kSelections = 7;
inline constexpr int kSubMarks = 80;

// One slot. Its meaning and type depend on the dialog, which uses one member of it: a text
// (narratives, two-character marks), a number, a date, a logical or a list index.
struct Slot {
    QString text;
    base::Decimal number;
    QDate date;
    bool flag = false;
    int index = 0;
};

// Where a control's value lives. Numbers are 1-based, as the dialogs count them.
enum class Source {
    None,
    Slot,       // slot n (1-41)
    Selection,  // selection n (1-7): a list index, 0 = no entry ("unchanged")
    Pair,       // tertiary pair: 1 attendance option, 2 condition index
    SubMark,    // sub-mark n (1-80), form B
};

struct Ref {
    Source source = Source::None;
    int n = 0;
};
constexpr Ref inSlot(int n) {
    return {Source::Slot, n};
}
constexpr Ref inSelection(int n) {
    return {Source::Selection, n};
}
constexpr Ref inPair(int n) {
    return {Source::Pair, n};
}
constexpr Ref inSubMark(int n) {
    return {Source::SubMark, n};
}

struct GradeEntryValues {
    std::array<Slot, kSlots + 1> slotArray;         // [1..41]
    std::array<int, kSelections + 1> selections{};  // [1..7]
    std::array<int, 3> pair{};                      // [1] attendance option, [2] condition index
    std::array<base::Decimal, kSubMarks + 1> subMarks{};  // [1..80]

    QStringList scale;       // the dialog's mark, valuation or option list (save argument 13)
    QStringList codes;       // "--" and the 14 special-grade codes (argument 14)
    QStringList conditions;  // level T: the stored condition codes, one per entry shown

    Slot& at(int n) { return slotArray.at(n); }
    const Slot& at(int n) const { return slotArray.at(n); }
    int& selectionAt(int n) { return selections.at(n); }
    int selectionAt(int n) const { return selections.at(n); }
};

}  // namespace gradeentry
