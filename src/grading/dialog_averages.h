#pragma once

#include "base/value.h"
#include "grading/context.h"
#include "grading/marks.h"

#include <QStringList>
#include <array>
#include <functional>

// The averages the level-M grade-entry dialogs recompute while the teacher types.
namespace grading {

// The values a grade-entry dialog edits: 41 slots, numbered from 1. Slot n belongs to the
// control at position n of the dialog's control list; what a slot holds depends on the dialog.
class GradeEntryValues {
  public:
    static constexpr int kSlots = 41;

    base::Value& operator[](int slot) { return slots_.at(slot - 1); }
    const base::Value& operator[](int slot) const { return slots_.at(slot - 1); }
    Decimal number(int slot) const { return (*this)[slot].toNumber(); }
    void setNumber(int slot, Decimal n) { (*this)[slot] = base::Value::number(n); }

  private:
    std::array<base::Value, kSlots> slots_;
};

// What the rules do to a dialog's controls, by slot: show the slot's value again, and
// enable or disable the control.
struct GradeEntryControls {
    std::function<void(int slot)> refresh;
    std::function<void(int slot, bool enabled)> setEnabled;
};

// The form-D scale: "--", "10", " 9" .. " 1", "SN" (indexes 1 to 12).
QStringList formDScale();

// Form R: the final average of the ten groups into slot 29, the approval date into slot 31.
void CALCULAPROMEDIO(const GradingContext& ctx, const GradeEntryControls& controls,
                     GradeEntryValues& values, const LevelRow& level);
// One group of form R: mark, first and second recovery slots (0: the group has none).
void ACUMULA(const GradingContext& ctx, const GradeEntryValues& values, int markSlot,
             int firstRecoverySlot, int secondRecoverySlot, Decimal& sum, int& count, bool& valid);

// Form D: as form R over the ten pairs of mark and E.A.P. recovery, whose slots hold
// indexes into `scale`.
void CALCULAPROMEDIO_A(const GradingContext& ctx, const GradeEntryControls& controls,
                       GradeEntryValues& values, const LevelRow& level,
                       const QStringList& scale = formDScale());
void ACUMULA_A(const GradingContext& ctx, const QStringList& scale,
               const GradeEntryControls& controls, GradeEntryValues& values, int markSlot,
               int recoverySlot, Decimal& sum, int& count, bool& valid);

// Partial averages: mode 1 form T (slots 13-18 into 27), 2 module rows (slots 1-9 into 10,
// raised to the next half point), 5 form C (slots 7-12 into 26). The approval-date control
// (slot 24) is enabled when the result passes.
void CALCUPRO(const GradingContext& ctx, int mode, int period, GradeEntryValues& values,
              const GradeEntryControls& controls);

}  // namespace grading
