/*
 * Holds the rules that carry grades between register cells, the editable values and table columns,
 * without touching any dialog. loadValues fills GradeEntryValues from a row, savedRow writes them
 * into a copy of the row, and columnsOf derives the column values from that row; setCellFromColumn
 * goes the opposite way, from column to cell. Each direction follows the spec's step tables, and
 * list choices travel as 1-based positions, with 0 for no choice. The remaining functions are
 * small predicates for validation and for enabling fields.
 */
#include "gradeentry/entry_rules.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/scales.h"
#include "grading/marks.h"

namespace gradeentry {

using base::Decimal;
using base::Value;

// Decided by a single character of cursado: anything but a blank there means the student has left.
bool StudentRow::hasLeft() const {
    return !base::isBlank(base::substr(cursado, 3, 1));
}

// ---- lists

QStringList conditionCodesFor(const QString& stored) {
    QStringList codes = conditionCodes();
    const QString s = base::trimRight(stored);
    // A stored code that is not a known one is added at the end, so the row's own value can still
    // be shown, selected and written back unchanged. The original text is added, not the trimmed
    // one.
    if (!codes.contains(s)) codes << stored;
    return codes;
}

QStringList conditionShownTexts(const QStringList& codes) {
    const QStringList known = conditionCodes();
    const QStringList texts = conditionTexts();
    QStringList out;
    for (const QString& c : codes) {
        // The two lists run in parallel: the position of a code gives its text. A code without a
        // match is shown as itself.
        const int i = known.indexOf(base::trimRight(c));
        out << (i >= 0 ? texts[i] : base::trim(c));
    }
    return out;
}

QStringList listTexts(ListOf list, const GradeEntryValues& values) {
    switch (list) {
        case ListOf::Scale:
            return values.scale;
        case ListOf::SpecialGradeTexts:
            return specialGradeTexts();
        case ListOf::Conditions:
            return conditionShownTexts(values.conditions);
        case ListOf::None:
            break;
    }
    return {};
}

namespace {

// The codes behind a list (what is stored); the texts shown may differ.
QStringList listCodes(ListOf list, const GradeEntryValues& values) {
    switch (list) {
        case ListOf::Scale:
            return values.scale;
        case ListOf::SpecialGradeTexts:
            return values.codes;
        case ListOf::Conditions:
            return values.conditions;
        case ListOf::None:
            break;
    }
    return {};
}

int& indexAt(GradeEntryValues& v, const Ref& r) {
    // A source that has no index gets this throwaway integer. It is reset on each request, so
    // reading gives 0 and a value written to it never reaches the entry values.
    static int none = 0;
    switch (r.source) {
        case Source::Slot:
            return v.at(r.n).index;
        case Source::Selection:
            return v.selectionAt(r.n);
        case Source::Pair:
            return v.pair.at(r.n);
        default:
            none = 0;
            return none;
    }
}
// The cast lets both overloads share one lookup; the values are not changed, since only a copy of
// the integer is returned.
int indexAt(const GradeEntryValues& v, const Ref& r) {
    return indexAt(const_cast<GradeEntryValues&>(v), r);
}

}  // namespace

// ---- load

GradeEntryValues loadValues(const DialogSpec& spec, const reg::RegisterRow& row,
                            const QStringList& scale, const QStringList& codes) {
    GradeEntryValues v;
    // Scale and codes must be in place before the steps run, because ListIndex steps look up their
    // positions in them.
    v.scale = scale;
    v.codes = codes.isEmpty() ? codeList() : codes;
    for (const LoadStep& step : spec.load) {
        const QString text = row.text(step.cell);
        switch (step.how) {
            case Read::Text:
                v.at(step.target.n).text = text;
                break;
            case Read::ListIndex: {
                // A blank cell is looked up as "--", the list's entry for no grade, rather than as
                // an empty code.
                const QString code = base::isBlank(text) ? QStringLiteral("--") : text;
                indexAt(v, step.target) = listIndex(listCodes(step.list, v), code);
                break;
            }
            case Read::DateText:
                v.at(step.target.n).date = base::textToDate(text);
                break;
            case Read::AttendanceOption: {
                const int option = row.number(step.cell).toInt();
                // An attendance number of 0 selects the first option; other numbers are already
                // the option's position.
                indexAt(v, step.target) = option == 0 ? 1 : option;
                break;
            }
            case Read::Condition: {
                // The list has to be built for this row first, as the fallback position is its
                // size. With five known codes, a match at index 2 gives position 3, while an
                // unknown code was appended sixth and gives 6.
                v.conditions = conditionCodesFor(text);
                const int known = conditionCodes().indexOf(base::trimRight(text));
                indexAt(v, step.target) = known >= 0 ? known + 1 : int(v.conditions.size());
                break;
            }
        }
    }
    return v;
}

// ---- save

Value tertiaryMarkValue(const QString& text) {
    // A blank mark becomes an empty value, not the number 0, so "no mark" stays distinct from a
    // numeric one.
    return base::isBlank(text) ? Value() : Value::number(tertiaryMarkNumber(text));
}

Decimal tertiaryMarkNumber(const QString& text) {
    // Letters are stored as reserved numbers above the ordinary marks: " p" is trimmed and raised
    // to "P" and gives 98, while "7" gives 7.
    const QString t = base::trim(text).toUpper();
    if (t == u"A") return 99;
    if (t == u"P") return 98;
    if (t == u"N") return 97;
    return base::val(t);
}

bool tertiaryMarkValid(const QString& text) {
    // The length is tested before padding, since padding does not shorten a long text. A single
    // "a" is checked as "A" followed by a blank.
    return text.size() <= 2 && grading::VALIDATO(base::padRight(text.toUpper(), 2), true);
}

std::optional<EntryRefusal> formAMarksRefusal(const GradeEntryValues& values) {
    for (int slot = 1; slot <= 18; ++slot) {
        // Slot 10 is the final average and has its own check after the loop. The first slot that
        // fails ends the search, so a wrong mark in slot 18 is reported before a wrong average.
        if (slot == 10 || grading::VALIDATO(values.at(slot).text, false)) continue;
        return EntryRefusal{
            slot, QStringLiteral("La Calificación, debe ser un número de 1 (uno) a 10 (diez), o E "
                                 "(Excelente) - MB (Muy Bueno) - B (Bueno) - R (Regular/Rehacer) "
                                 "- M (Malo)")};
    }
    const Decimal average = base::val(base::trim(values.at(10).text));
    if (average < Decimal() || average > Decimal(10))
        return EntryRefusal{
            10, QStringLiteral("El Promedio Final, debe ser un número de 1 (uno) a 10 (diez)...")};
    return std::nullopt;
}

reg::RegisterRow savedRow(const DialogSpec& spec, const GradeEntryValues& values,
                          const reg::RegisterRow& row) {
    // Works on a copy, so the grid's row stays as it was until the caller decides to use the
    // result.
    reg::RegisterRow out = row;
    for (const SaveStep& step : spec.save) {
        const Ref& r = step.source;
        switch (step.how) {
            case Write::Text:
                out.setText(step.cell, values.at(r.n).text);
                break;
            case Write::ListEntry: {
                const int i = indexAt(values, r);
                // Position 0 means nothing was chosen or found in the list; the cell then keeps
                // its previous text instead of being blanked.
                if (i > 0) out.setText(step.cell, listEntry(listCodes(step.list, values), i));
                break;
            }
            case Write::TertiaryMark: {
                // The cell's text and the column's value differ for these marks, so both are
                // handed over: "P" is stored as 98.
                const Value mark = tertiaryMarkValue(values.at(r.n).text);
                out.changeShown(step.cell, Value::text(reg::tertiaryMarkCell(mark)), mark);
                break;
            }
            case Write::DateText:
                out.setText(step.cell, base::dateToText(values.at(r.n).date));
                break;
            case Write::Number:
                // A slot supplies the number typed in it; a selection or pair supplies its
                // position, so the third option is saved as 3.
                out.setNumber(step.cell, r.source == Source::Slot ? values.at(r.n).number
                                                                  : Decimal(indexAt(values, r)));
                break;
            case Write::Condition: {
                const int i = indexAt(values, r);
                if (i > 0) out.setText(step.cell, listEntry(values.conditions, i));
                break;
            }
        }
    }
    out.setChanged(true);
    return out;
}

namespace {

// The column's value: what the table held when the cell still shows it, else the value the
// save put in the cell.
Value columnFromCell(const SaveStep& step, const reg::RegisterRow& row) {
    // A value that already has the column's type is passed on untouched; otherwise it is rebuilt
    // from its text. Long text keeps its type rather than being turned into plain text.
    const Value& v = row.tableValue(step.cell);
    switch (step.how) {
        case Write::TertiaryMark:
            if (v.type() == base::ValueType::Number || v.isNone()) return v;
            return tertiaryMarkValue(v.toText());
        case Write::DateText:
            if (v.type() == base::ValueType::Date) return v;
            return Value::date(base::textToDate(v.toText()));
        case Write::Number:
            return Value::number(v.toNumber());
        default:
            return v.type() == base::ValueType::LongText ? v : Value::text(v.toText());
    }
}

}  // namespace

base::Decimal tableNumber(const reg::RegisterRow& row, int cell) {
    const Value& v = row.tableValue(cell);
    // Cells that hold their number as text are parsed, so callers need not know which form the row
    // carries.
    return v.type() == base::ValueType::Number ? v.toNumber() : base::val(v.toText());
}

QList<ColumnValue> columnsOf(const DialogSpec& spec, const reg::RegisterRow& row) {
    QList<ColumnValue> out;
    for (const SaveStep& step : spec.save)
        out << ColumnValue{step.column, columnFromCell(step, row)};
    return out;
}

bool sameAsLoaded(const Value& loaded, const Value& stored) {
    // Outer blanks are ignored and "--" counts as empty, so a column loaded as "-- " and now
    // stored as "" is not taken for a change. Values of other types are compared as they are.
    const auto norm = [](const Value& v) {
        if (v.type() == base::ValueType::Text || v.type() == base::ValueType::LongText) {
            const QString t = base::trim(v.toText());
            return t == u"--" ? Value::text(QString()) : Value::text(t);
        }
        return v;
    };
    return sameColumnValue(norm(loaded), norm(stored));
}

// The counterpart of columnFromCell: it puts the readable form in the cell while keeping the
// column's own value behind it, except for numbers, which need only one form.
void setCellFromColumn(const SaveStep& step, const Value& column, reg::RegisterRow& row) {
    switch (step.how) {
        case Write::TertiaryMark:
            row.setShown(step.cell, Value::text(reg::tertiaryMarkText(column.toNumber())), column);
            break;
        case Write::DateText:
            row.setShown(step.cell, Value::text(base::dateToText(column.toDate())), column);
            break;
        case Write::Number:
            row.setNumber(step.cell, column.toNumber());
            break;
        default:
            row.setShown(step.cell, Value::text(column.toText()), column);
            break;
    }
}

QList<ColumnValue> stageFlagsOf(const DialogSpec& spec, const reg::RegisterRow& row) {
    QList<ColumnValue> out;
    for (const StageFlag& f : spec.stageFlags) {
        bool filled = false;
        for (int cell : f.cells) {
            const QString t = row.text(cell);
            // One filled cell is enough to set the flag. "--" counts as filled under NotBlank but
            // not under the other rule.
            filled = filled || (!base::isBlank(t) && (f.rule == Filled::NotBlank || t != u"--"));
        }
        out << ColumnValue{f.column, Value::logical(filled)};
    }
    return out;
}

bool remarkPassesLimit(const QString& before, const QString& after) {
    // True only at the crossing, not while the text stays over the limit. Outer blanks do not
    // count towards the length.
    return base::trim(before).size() <= kRemarkLimit && base::trim(after).size() > kRemarkLimit;
}

bool conductEnabled(int specialGradeIndex, bool levelGradesConduct) {
    // Position 1 is the first entry of the special grade list; any other choice, or none, closes
    // conduct.
    return specialGradeIndex == 1 && levelGradesConduct;
}

void applyNoRule(const NoRule& rule, const std::vector<int>& loaded, GradeEntryValues& v) {
    // With loaded choices 2 and 1, picking "NO" sets both later grades to the "NO" option, and
    // picking something else brings back 2 and 1, not what was selected in between. A later grade
    // with no remembered value gets 0.
    const bool no = indexAt(v, rule.first) == kNoOptionIndex;
    for (size_t i = 0; i < rule.later.size(); ++i)
        indexAt(v, rule.later[i]) = no ? kNoOptionIndex : (i < loaded.size() ? loaded[i] : 0);
}

bool recoveryEnabled(const QString& school, const QString& courseKey, const QString& finalMark) {
    // The comparison is exact, so the one-letter mark needs its trailing blank to match.
    if (school != u"0091") return finalMark == u"NS" || finalMark == u"AC" || finalMark == u"A ";
    // School 0091 depends on the course: the first two characters of the key, read as a number up
    // to 3, select the letter marks.
    if (base::val(base::left(courseKey, 2)) <= 3) return finalMark == u"IN" || finalMark == u"AC";
    if (finalMark == u"AC") return true;
    const Decimal n = base::val(finalMark);
    // Above that, besides "AC", a numeric mark from 1 to below 6 allows recovery: 5 does, 6 does
    // not.
    return n >= Decimal(1) && n < Decimal(6);
}

}  // namespace gradeentry
