/*
 * Turns a row of the secondary register into the column values a save writes, and answers what the
 * save must know about it. The row's kind and the form choose one or two column tables, and
 * valueOf converts each cell as its table entry says. Writing and the check against the stored
 * record use the same tables, so a column added to a table takes part in both. The approval date
 * is settled in steps: latestGroupDate finds the latest one of a subject group,
 * approvalDateToWrite decides whether the row gets it, and secondaryColumns writes the date it is
 * handed.
 */
#include "gradeentry/secondary_recompute.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/secondary_cells.h"
#include "grading/dialog_averages.h"
#include "grading/marks.h"
#include "register/register_rows.h"

#include <algorithm>
#include <span>

// What a changed row writes: its approval date, its columns (as tables), and what the save
// checks and shows of it.
namespace gradeentry {

using namespace secondary;

namespace {

// Schools whose approval date is dropped for a failing definitive.
const QStringList kFailDropsDate{QStringLiteral("0066"), QStringLiteral("0071"),
                                 QStringLiteral("0095")};

bool isSchool(const SecondaryContext& ctx, const QStringList& schools) {
    return schools.contains(ctx.grading.school);
}

// Groups are lists of subject keys, compared as whole strings.
bool inGroup(const reg::RegisterRow& row, const QStringList& group) {
    return group.contains(row.subjectKey());
}

// The columns each kind of row writes, as tables: a column, the cell it comes from and how
// the cell's value is written.
enum class As {
    Value,    // the number the text cell reads as
    Number,   // a number cell
    Text,     // the text as it stands
    Trimmed,  // the text without its outer blanks
    Logical,
    DMark,  // form D mark: "--" 0, "SN" 99, else its value
    Cycle,  // cycle level text to its number
};
// One entry of a table: `cell` is the row's cell index and `as` selects the conversion in valueOf.
// The kind must suit the cell, since it decides whether the cell is read as text, number or
// logical.
struct ColumnFrom {
    const char* column;
    int cell;
    As as;
};

// For numeric rows of the forms other than R and D. The marks are text cells read as numbers,
// while the other-school averages and the definitive are number cells, hence the mix of Value and
// Number.
const ColumnFrom kNumericColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"EO_C", m::OtherSchool1, As::Number},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"E2_4", m::Mark2_4, As::Value},
    {"E2_5", m::Mark2_5, As::Value},
    {"E2_6", m::Mark2_6, As::Value},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"EO_C2", m::OtherSchool2, As::Number},
    {"E3_1", m::Mark3_1, As::Value},
    {"E3_2", m::Mark3_2, As::Value},
    {"E3_3", m::Mark3_3, As::Value},
    {"E3_4", m::Mark3_4, As::Value},
    {"E3_5", m::Mark3_5, As::Value},
    {"E3_6", m::Mark3_6, As::Value},
    {"CONDUC_3", m::Conduct3, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Trimmed},
    {"RASGOS_2", m::Traits2, As::Trimmed},
    {"RASGOS_3", m::Traits3, As::Trimmed},
    {"RASGOS_1pe", m::Traits1Stage2, As::Trimmed},
    {"RASGOS_2pe", m::Traits2Stage2, As::Trimmed},
    {"RASGOS_3pe", m::Traits3Stage2, As::Trimmed},
    {"NOTAMODU", m::ModuleMark, As::Number},
    {"rasgos_4", m::Traits4, As::Trimmed},
    {"rasgos_5", m::Traits5, As::Trimmed},
    {"rasgos_4pe", m::Traits4Stage2, As::Trimmed},
    {"rasgos_5pe", m::Traits5Stage2, As::Trimmed},
    {"ppi_1", m::Ppi1, As::Logical},
    {"ppi_texto_1", m::PpiText1, As::Trimmed},
    {"ppi_2", m::Ppi2, As::Logical},
    {"ppi_texto_2", m::PpiText2, As::Trimmed},
    {"sintesis", m::Synthesis, As::Trimmed},
};

// Numeric rows of form R. Conduct of the third stage and the other-school averages are not written
// here, so a save leaves those columns as stored; e_1 to e_10 are written only by forms R and D.
const ColumnFrom kFormRColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"E2_4", m::Mark2_4, As::Value},
    {"E2_5", m::Mark2_5, As::Value},
    {"E2_6", m::Mark2_6, As::Value},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"E3_1", m::Mark3_1, As::Value},
    {"E3_2", m::Mark3_2, As::Value},
    {"E3_3", m::Mark3_3, As::Value},
    {"E3_4", m::Mark3_4, As::Value},
    {"E3_5", m::Mark3_5, As::Value},
    {"E3_6", m::Mark3_6, As::Value},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Trimmed},
    {"RASGOS_2", m::Traits2, As::Trimmed},
    {"e_1", m::Mark_1, As::Value},
    {"e_2", m::Mark_2, As::Value},
    {"e_3", m::Mark_3, As::Value},
    {"e_4", m::Mark_4, As::Value},
    {"e_5", m::Mark_5, As::Value},
    {"e_6", m::Mark_6, As::Value},
    {"e_7", m::Mark_7, As::Value},
    {"e_8", m::Mark_8, As::Value},
    {"e_9", m::Mark_9, As::Value},
    {"e_10", m::Mark_10, As::Value},
};

// Numeric rows of form D: five marks in each of two stages, then e_1 to e_10. All marks use DMark,
// because "SN" has to stay distinct from an empty mark: 99 against 0.
const ColumnFrom kFormDColumns[] = {
    {"E1_1", m::Mark1_1, As::DMark},
    {"E1_2", m::Mark1_2, As::DMark},
    {"E1_3", m::Mark1_3, As::DMark},
    {"E1_4", m::Mark1_4, As::DMark},
    {"E1_5", m::Mark1_5, As::DMark},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"E2_1", m::Mark2_1, As::DMark},
    {"E2_2", m::Mark2_2, As::DMark},
    {"E2_3", m::Mark2_3, As::DMark},
    {"E2_4", m::Mark2_4, As::DMark},
    {"E2_5", m::Mark2_5, As::DMark},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"e_1", m::Mark_1, As::DMark},
    {"e_2", m::Mark_2, As::DMark},
    {"e_3", m::Mark_3, As::DMark},
    {"e_4", m::Mark_4, As::DMark},
    {"e_5", m::Mark_5, As::DMark},
    {"e_6", m::Mark_6, As::DMark},
    {"e_7", m::Mark_7, As::DMark},
    {"e_8", m::Mark_8, As::DMark},
    {"e_9", m::Mark_9, As::DMark},
    {"e_10", m::Mark_10, As::DMark},
};

// Module rows in forms other than R and D as well as in those two, since the form is not asked for
// this kind. RASGOS_1 is written as it stands here, whereas numeric rows trim it.
const ColumnFrom kModuleColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Text},
    {"NOTAMODU", m::ModuleMark, As::Number},
};

// Under form R this table serves letter, adult and annual-module rows alike. The cycle levels are
// shown as text but stored as numbers in e_7 to e_10.
const ColumnFrom kLetterFormRColumns[] = {
    {"L1_1", m::Mark1_1, As::Text}, {"e_7", m::Mark_7, As::Cycle}, {"e_8", m::Mark_8, As::Cycle},
    {"L3_1", m::Mark3_1, As::Text}, {"e_9", m::Mark_9, As::Cycle}, {"e_10", m::Mark_10, As::Cycle},
    {"PF", m::Final, As::Text},
};

// Text rather than Trimmed, because the blank that pads a code is part of it: "M " must not be
// stored as "M".
const ColumnFrom kLetterColumns[] = {
    {"L1_1", m::Mark1_1, As::Text},      {"L1_2", m::Mark1_2, As::Text},
    {"L1_3", m::Mark1_3, As::Text},      {"PL_1", m::Period1, As::Text},
    {"CONDUC_1", m::Conduct1, As::Text}, {"L2_1", m::Mark2_1, As::Text},
    {"L2_2", m::Mark2_2, As::Text},      {"L2_3", m::Mark2_3, As::Text},
    {"PL_2", m::Period2, As::Text},      {"CONDUC_2", m::Conduct2, As::Text},
    {"L3_1", m::Mark3_1, As::Text},      {"L3_2", m::Mark3_2, As::Text},
    {"L3_3", m::Mark3_3, As::Text},      {"PL_3", m::Period3, As::Text},
    {"CONDUC_3", m::Conduct3, As::Text}, {"PF", m::Final, As::Text},
    {"RASGOS_1", m::Traits1, As::Text},  {"RASGOS_2", m::Traits2, As::Text},
    {"RASGOS_3", m::Traits3, As::Text},
};

// Written in addition to kLetterColumns. That table uses the first three mark cells of each stage
// and this one the cells from the fourth on, so the two do not meet.
const ColumnFrom kAdultColumns[] = {
    {"R1", m::Mark1_4, As::Text}, {"R2", m::Mark1_5, As::Text}, {"R3", m::Mark1_6, As::Text},
    {"R4", m::Mark2_4, As::Text}, {"R5", m::Mark2_5, As::Text}, {"R6", m::Mark2_6, As::Text},
    {"R7", m::Mark3_4, As::Text}, {"R8", m::Mark3_5, As::Text},
};

// Also added to kLetterColumns, which already writes RASGOS_1 and RASGOS_2; the columns here take
// the stage 2 traits.
const ColumnFrom kAnnualModuleColumns[] = {
    {"R1", m::Mark1_4, As::Text},
    {"rasgos_1pe", m::Traits1Stage2, As::Text},
    {"rasgos_2pe", m::Traits2Stage2, As::Text},
};

// The one place where a cell becomes a column value. unchangedSinceLoad relies on it too, so a
// changed conversion alters both what is written and what counts as unchanged.
Value valueOf(const reg::RegisterRow& row, const ColumnFrom& c) {
    switch (c.as) {
        case As::Value:
            return Value::number(tableNumber(row, c.cell));
        case As::Number:
            return Value::number(row.number(c.cell));
        case As::Text:
            return Value::text(row.text(c.cell));
        case As::Trimmed:
            return Value::text(row.text(c.cell).trimmed());
        case As::Logical:
            return Value::logical(row.logical(c.cell));
        case As::DMark: {
            const Value& v = row.tableValue(c.cell);
            // A cell that already holds a number is passed on as it is; only text is decoded. So "
            // 9" gives 9, "SN" gives 99 and "--" gives 0.
            if (v.type() == base::ValueType::Number) return v;
            const QString t = v.toText();
            if (t == kDashes) return Value::number(0);
            if (t == u"SN") return Value::number(99);
            return Value::number(base::val(t));
        }
        case As::Cycle: {
            const Value& v = row.tableValue(c.cell);
            // As with DMark, a level already held as a number must not go through the text
            // conversion.
            if (v.type() == base::ValueType::Number) return v;
            return Value::number(grading::CICLA(v.toText(), true));
        }
    }
    return Value();
}

// The tables of the columns a row of `kind` writes, in their order.
QList<std::span<const ColumnFrom>> columnTables(const SecondaryContext& ctx, RowKind kind) {
    switch (kind) {
        case RowKind::Numeric:
            if (ctx.form == u'R') return {kFormRColumns};
            if (ctx.form == u'D') return {kFormDColumns};
            return {kNumericColumns};
        case RowKind::Module:
            return {kModuleColumns};
        default:
            break;
    }
    // The form is tested before the kind, so an adult row under form R gets neither R1 to R8 nor
    // the ordinary letter columns.
    if (ctx.form == u'R') return {kLetterFormRColumns};
    if (kind == RowKind::Adult) return {kLetterColumns, kAdultColumns};
    if (kind == RowKind::AnnualModule) return {kLetterColumns, kAnnualModuleColumns};
    return {kLetterColumns};
}

}  // namespace

QDate latestGroupDate(const reg::RegisterRowList& rows, const QString& student,
                      const QStringList& group) {
    // Stays invalid when no row of the group has a valid date. That invalid date is then what
    // approvalDateToWrite receives as "no date".
    QDate latest;
    for (const reg::RegisterRow& r : rows) {
        if (r.studentDocument() != student || !inGroup(r, group)) continue;
        const QDate d = cellDate(r, m::ExamDate);
        // The first valid date is taken whatever it is; after that only a later one replaces it.
        if (d.isValid() && (!latest.isValid() || d > latest)) latest = d;
    }
    return latest;
}

QDate approvalDateToWrite(const SecondaryContext& ctx, const reg::RegisterRow& row,
                          const QDate& groupDate) {
    const RowKind kind = rowKind(row);
    // A letter row has no numeric pass test. A final that is a real level is dated with the end of
    // the year, and with "--" the group's date is kept.
    if (kind == RowKind::Letter)
        return isLetterLevel(ctx, row.text(m::Final)) ? ctx.level.yearEnd : groupDate;
    // Adult and annual-module rows are dated by their final average, whatever special code
    // gives their definitive (secondaryColumns drops the date of a failing final).
    if (kind == RowKind::Adult || kind == RowKind::AnnualModule) return groupDate;
    // A row with book and folio filled in keeps the group's date whatever its definitive, so this
    // test must stay ahead of the numeric ones.
    if (!base::isBlank(row.text(m::BookAndFolio)) && !row.text(m::BookAndFolio).isEmpty())
        return groupDate;
    Decimal def = row.number(m::DefinitiveNumber);
    // Form B keeps its marks in tenths.
    if (ctx.form == u'B' && kind == RowKind::Numeric) def = def / Decimal(10);
    // Stricter than the general test below, so it comes first. With a pass mark of 6 and a
    // definitive of 4, these schools get no date, while others keep it because 4 lies between 0
    // and 10.
    if (isSchool(ctx, kFailDropsDate) && def < ctx.grading.passMark) return QDate();
    static const QList<int> kApprovedCodes{99, 93, 91, 90};
    // Above 10 only the listed whole numbers count. The comparison with the truncated value is
    // needed because toInt alone could turn 90.5 into the approved 90. A definitive of 0 or 98
    // gets no date.
    const bool dated =
        def > Decimal() && (def <= Decimal(10) ||
                            (def == def.truncated(0) && kApprovedCodes.contains(int(def.toInt()))));
    return dated ? groupDate : QDate();
}

// Starts with the columns of the row's tables in table order, then adds the ones that depend on
// the pass test or on `date`. Whether the date is deserved is decided by the caller's use of
// approvalDateToWrite, except for adult and annual-module rows.
QList<ColumnValue> secondaryColumns(const SecondaryContext& ctx, const reg::RegisterRow& row,
                                    const QDate& date) {
    QList<ColumnValue> out;
    const RowKind kind = rowKind(row);
    for (std::span<const ColumnFrom> table : columnTables(ctx, kind))
        for (const ColumnFrom& c : table)
            out << ColumnValue{QString::fromLatin1(c.column), valueOf(row, c)};
    // Form R is caught here for every kind, so its adult and annual-module rows skip the pass test
    // below and get the date as given, without a DEFINITIVA column.
    if (kind == RowKind::Numeric || kind == RowKind::Module || ctx.form == u'R') {
        out << ColumnValue{QStringLiteral("FECHAEXA"), Value::date(date)};
        return out;
    }
    if (kind == RowKind::Adult || kind == RowKind::AnnualModule) {
        const Decimal f = tableNumber(row, m::Final);
        // 98 is a code and not a mark, so it does not pass although it lies above the pass mark.
        // With a pass mark of 6, a final of 7 writes the definitive and the date; a final of 5
        // writes 0 and an empty date.
        const bool passes = f >= ctx.grading.passMark && f != Decimal(98);
        out << ColumnValue{QStringLiteral("DEFINITIVA"),
                           Value::number(passes ? row.number(m::DefinitiveNumber) : Decimal())};
        out << ColumnValue{QStringLiteral("FECHAEXA"), Value::date(passes ? date : QDate())};
    }
    // Letter rows outside form R arrive here with their table columns alone: neither FECHAEXA nor
    // DEFINITIVA is written for them.
    return out;
}

bool unchangedSinceLoad(const SecondaryContext& ctx, const reg::RegisterRow& loaded,
                        const reg::Record& stored) {
    // Every column the save writes back from the grid; the definitive is derived.
    for (std::span<const ColumnFrom> table : columnTables(ctx, rowKind(loaded)))
        for (const ColumnFrom& c : table) {
            // The tables spell some columns in capitals, while the stored record is asked by
            // lower-case names: "E1_1" is looked up as "e1_1".
            const QString column = QString::fromLatin1(c.column);
            if (column == u"DEFINITIVA") continue;
            // One differing column is enough to answer false. FECHAEXA is in no table, so a
            // changed date alone goes unnoticed here.
            if (!sameAsLoaded(valueOf(loaded, c), stored.value(column.toLower()))) return false;
        }
    return true;
}

// Element 0 stands for stage 1. Which cells prove a stage filled depends on the kind of row, and
// what counts as empty differs too: zero for numeric marks, blank or "--" for letters.
std::array<bool, 3> stagesFilled(const reg::RegisterRow& row) {
    std::array<bool, 3> f{};
    const auto notDashes = [&](std::initializer_list<int> cells) {
        return std::any_of(cells.begin(), cells.end(), [&](int c) {
            return row.text(c).trimmed() != kDashes && !row.text(c).trimmed().isEmpty();
        });
    };
    switch (rowKind(row)) {
        case RowKind::Numeric:
        case RowKind::Module: {
            const auto marked = [&](int first, int conduct) {
                // Walks six cells from `first`, so the six marks of a stage must keep consecutive
                // cell numbers. A special grade in the conduct cell fills the stage even when it
                // has no marks.
                for (int c = first; c < first + 6; ++c)
                    if (!tableNumber(row, c).isZero()) return true;
                return grading::isSpecialGrade(row.text(conduct));
            };
            f = {marked(m::Mark1_1, m::Conduct1), marked(m::Mark2_1, m::Conduct2),
                 marked(m::Mark3_1, m::Conduct3)};
            break;
        }
        case RowKind::Letter:
            // The final counts towards the third stage, so a row with nothing but a final reports
            // stage 3 as filled.
            f = {notDashes({m::Mark1_1, m::Mark1_2, m::Mark1_3, m::Period1}),
                 notDashes({m::Mark2_1, m::Mark2_2, m::Mark2_3, m::Period2}),
                 notDashes({m::Mark3_1, m::Mark3_2, m::Mark3_3, m::Period3, m::Final})};
            break;
        case RowKind::Adult:
        case RowKind::AnnualModule:
            // These rows are not split by stage: any filled cell sets the first element, and the
            // other two stay false.
            f[0] =
                notDashes({m::Mark1_1, m::Mark1_2, m::Mark1_3, m::Mark2_1, m::Mark2_2, m::Mark2_3,
                           m::Mark3_1, m::Mark3_2, m::Mark3_3, m::Final, m::Mark1_4, m::Mark1_5,
                           m::Mark1_6, m::Mark2_4, m::Mark2_5, m::Mark2_6, m::Mark3_4, m::Mark3_5});
            break;
    }
    return f;
}

// The blanks around the average are part of the returned text, two before and three after; callers
// must not trim it if they rely on its width.
QString transcriptNumbers(Decimal colloquium) {
    return QStringLiteral("  ") + grading::averageText(colloquium) + QStringLiteral("   ");
}

}  // namespace gradeentry
