/*
 * Recomputes the averages of a grade-entry dialog from the marks held in its numbered slots. For
 * forms R and D, ten groups share a running sum, a count and a valid flag: a group can add one
 * passing mark or clear the flag, and storeAverage then writes an average with its date or empties
 * both. CALCUPRO takes another path, passing a run of slots to SACAPROME and storing the number
 * read back from its text. Values are stored before the matching control is refreshed, so the
 * control shows the new value.
 */
#include "grading/dialog_averages.h"

#include "base/text.h"

namespace grading {

namespace {

constexpr int kAverageSlot = 29;
constexpr int kDateSlot = 31;
constexpr int kApprovalDateSlot = 24;

// Calling an empty std::function throws, so a dialog may leave this callback unset.
void refresh(const GradeEntryControls& controls, int slot) {
    if (controls.refresh) controls.refresh(slot);
}

// Steps 3 and 4 shared by forms R and D.
void storeAverage(const GradeEntryControls& controls, GradeEntryValues& values,
                  const LevelRow& level, Decimal sum, int count, bool valid) {
    if (valid && sum > Decimal(0) && count > 0) {
        // A sum of 50 over 7 groups is 7.1428..., which truncateTwo makes 7.14 and raiseToHalf
        // lifts to 7.5.
        values.setNumber(kAverageSlot, raiseToHalf(truncateTwo(sum / Decimal(count))));
        values[kDateSlot] = base::Value::date(level.yearEnd);
    } else {
        // One failing group is enough to land here; the date is emptied too, so an earlier date
        // never stays beside a missing average.
        values.setNumber(kAverageSlot, Decimal());
        values[kDateSlot] = base::Value::date(QDate());
    }
    refresh(controls, kAverageSlot);
    refresh(controls, kDateSlot);
}

int scaleIndex(const GradeEntryValues& values, int slot) {
    return int(values.number(slot).toInt());
}

// Indexes count from 1. One outside the scale gives 0, which ACUMULA_A treats as not passing.
Decimal scaleValue(const QStringList& scale, int index) {
    if (index < 1 || index > scale.size()) return Decimal();
    return base::val(scale[index - 1]);
}

}  // namespace

// The order matters because slots store positions: for indexes 2 to 11 the mark is 12 minus the
// index, so index 3 is " 9".
QStringList formDScale() {
    return {QStringLiteral("--"), QStringLiteral("10"), QStringLiteral(" 9"), QStringLiteral(" 8"),
            QStringLiteral(" 7"), QStringLiteral(" 6"), QStringLiteral(" 5"), QStringLiteral(" 4"),
            QStringLiteral(" 3"), QStringLiteral(" 2"), QStringLiteral(" 1"), QStringLiteral("SN")};
}

void ACUMULA(const GradingContext& ctx, const GradeEntryValues& values, int markSlot,
             int firstRecoverySlot, int secondRecoverySlot, Decimal& sum, int& count, bool& valid) {
    const auto at = [&](int slot) { return slot > 0 ? values.number(slot) : Decimal(); };
    const Decimal group[3] = {at(markSlot), at(firstRecoverySlot), at(secondRecoverySlot)};
    // A blank group leaves sum, count and valid alone, so it neither lowers nor voids the average.
    if (group[0].isZero() && group[1].isZero() && group[2].isZero()) return;
    // The first passing value wins: with a pass mark of 6, the values 4, 7, 9 add 7 and count
    // once.
    for (const Decimal v : group) {
        if (!v.isZero() && v >= ctx.passMark) {
            sum += v;
            ++count;
            return;
        }
    }
    valid = false;
}

void CALCULAPROMEDIO(const GradingContext& ctx, const GradeEntryControls& controls,
                     GradeEntryValues& values, const LevelRow& level) {
    Decimal sum;
    int count = 0;
    bool valid = true;
    // k = 1 reads slots 1 to 3 and k = 8 reads slots 22 to 24.
    for (int k = 1; k <= 8; ++k)
        ACUMULA(ctx, values, 3 * k - 2, 3 * k - 1, 3 * k, sum, count, valid);
    ACUMULA(ctx, values, 25, 26, 0, sum, count, valid);
    ACUMULA(ctx, values, 27, 28, 0, sum, count, valid);
    storeAverage(controls, values, level, sum, count, valid);
}

void ACUMULA_A(const GradingContext& ctx, const QStringList& scale,
               const GradeEntryControls& controls, GradeEntryValues& values, int markSlot,
               int recoverySlot, Decimal& sum, int& count, bool& valid) {
    const int mark = scaleIndex(values, markSlot);
    const int recovery = scaleIndex(values, recoverySlot);
    const int notGraded = int(scale.size());  // "SN", the last entry
    if (mark > 1) {
        const Decimal v = scaleValue(scale, mark);
        if (!v.isZero() && v >= ctx.passMark) {
            sum += v;
            ++count;
            // A passing mark needs no recovery: it goes back to "--".
            values.setNumber(recoverySlot, Decimal(1));
            refresh(controls, recoverySlot);
            return;
        }
        const Decimal r = scaleValue(scale, recovery);
        // The range shuts out "--" and "SN". With a pass mark of 6, index 8 (" 4") recovered by
        // index 5 (" 7") adds 7.
        if (recovery >= 2 && recovery < notGraded && !r.isZero() && r >= ctx.passMark) {
            sum += r;
            ++count;
            return;
        }
        valid = false;
        return;
    }
    // Without a mark, a recovery is never added; only "SN" has an effect, and it voids the
    // average.
    if (recovery == notGraded) valid = false;
}

void CALCULAPROMEDIO_A(const GradingContext& ctx, const GradeEntryControls& controls,
                       GradeEntryValues& values, const LevelRow& level, const QStringList& scale) {
    // Slot 6 belongs to no pair, so the marks jump from 5 to 7 while the recoveries run on from 19
    // to 28.
    static constexpr int kPairs[10][2] = {{1, 19}, {2, 20}, {3, 21}, {4, 22},  {5, 23},
                                          {7, 24}, {8, 25}, {9, 26}, {10, 27}, {11, 28}};
    Decimal sum;
    int count = 0;
    bool valid = true;
    for (const auto& pair : kPairs) {
        ACUMULA_A(ctx, scale, controls, values, pair[0], pair[1], sum, count, valid);
    }
    storeAverage(controls, values, level, sum, count, valid);
}

void CALCUPRO(const GradingContext& ctx, int mode, int period, GradeEntryValues& values,
              const GradeEntryControls& controls) {
    int first = 0, last = 0, target = 0;
    switch (mode) {
        case 1:
            first = 13, last = 18, target = 27;
            break;
        case 2:
            first = 1, last = 9, target = 10;
            break;
        case 5:
            first = 7, last = 12, target = 26;
            break;
        // An unknown mode leaves values and controls untouched.
        default:
            return;
    }
    QList<Decimal> marks;
    for (int s = first; s <= last; ++s) marks << values.number(s);
    Decimal result = averageValue(SACAPROME(ctx, period, marks));
    // Outside school 0091, marks 7, 8 and 8 come back as 7.66 and are stored as 8.
    if (mode == 2 && !result.isZero()) result = raiseToHalf(result);
    values.setNumber(target, result);
    refresh(controls, target);
    if (controls.setEnabled) controls.setEnabled(kApprovalDateSlot, result >= ctx.passMark);
}

}  // namespace grading
