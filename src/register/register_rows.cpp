/*
 * Turns grade-table records into register rows. Constant tables pair a cell with a column and a
 * kind of conversion; ARMAMATRIXW picks the tables by level letter, and fill and convert write the
 * cells from them. Cells that come from the subject, the caller or FUNPROME are set around that.
 * At level M the first letter of numolet decides whether period and final texts are computed or
 * copied as stored. CARCARMODUW collects the area and module table that markInput hands to
 * FUNPROME, so that table has to be complete before the rows that depend on it are built.
 */
#include "register/register_rows.h"

#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"
#include "grading/marks.h"

#include <initializer_list>

namespace reg {

namespace {

using base::Value;

// How a cell takes its value from the record.
enum class From {
    Text,              // the column as it is (texts, long texts)
    Number,            // the column as a number
    Logical,           // the column as a logical
    Mark,              // a number as a two-character mark text
    FormDMark,         // as Mark, but 99 reads "SN" on numeric rows under grading form D
    TertiaryMark,      // a number as a tertiary mark cell
    ScaleMark,         // a two-character text of the primary scale, "--" when blank
    TwoChars,          // a text cut or padded to two characters
    FiveChars,         // a number with two decimals in five characters, "--.--" for 0
    DateText,          // a date as dd-mm-yyyy
    Cycle,             // a cycle level number as its text (CICLA)
    LetterDefinitive,  // definitiva of a letter row: five characters, "--.--" for 0 and 98
                       // (and 92 for annual modules)
    FinalText,         // pf: a letter row's two-character letter, an adult or annual-module
                       // row's five-character final average
};

// One line of a layout table. Record looks columns up by exact name, so a misspelt or upper-case
// column raises no error: it reads as no value and the cell shows its blank or zero form.
struct CellFrom {
    int cell;
    const char* column;
    From from;
};

// Fixed values of the cells a layout does not use.
struct CellFill {
    // An initializer_list does not own its elements. Here they live as long as kPlaceholders,
    // because its entries are brace-initialised in a namespace-scope array; a CellFill built in a
    // function and copied out would refer to a dead array.
    std::initializer_list<int> cells;
    Value value;
};

// Three different kinds of nothing: an empty text, the number 0 and a value without a type.
// kPlaceholders copies them while it is initialised, which runs in order of definition, so they
// have to stay above it.
const Value kEmpty = Value::text(QString());
const Value kZero = Value::number(0);
const Value kNone;

// ---- kindergarten (inicial)
const CellFrom kInicial[] = {
    {inicial::Term1, "a_1", From::Text},
    {inicial::Term2, "a_2", From::Text},
    {inicial::RowId, "sql_rowid", From::Number},
    {inicial::Student, "codigo", From::Text},
};

// ---- primary (primario)
const CellFrom kPrimario[] = {
    {primario::Mark1, "e_1", From::ScaleMark},
    {primario::Mark2, "e_2", From::ScaleMark},
    {primario::Mark3, "e_3", From::ScaleMark},
    {primario::Definitive, "definitiva", From::TwoChars},
    {primario::Recovery, "recupera", From::Text},
    {primario::RowId, "sql_rowid", From::Number},
    {primario::Traits1, "rasgos_1", From::Text},
    {primario::Traits2, "rasgos_2", From::Text},
    {primario::Traits3, "rasgos_3", From::Text},
    {primario::Traits4, "rasgos_4", From::Text},
    {primario::Traits5, "rasgos_5", From::Text},
    {primario::Traits1Stage2, "rasgos_1pe", From::Text},
    {primario::Traits2Stage2, "rasgos_2pe", From::Text},
    {primario::Traits3Stage2, "rasgos_3pe", From::Text},
    {primario::Traits4Stage2, "rasgos_4pe", From::Text},
    {primario::Traits5Stage2, "rasgos_5pe", From::Text},
    {primario::Ppi1, "ppi_1", From::Logical},
    {primario::PpiText1, "ppi_texto_1", From::Text},
    {primario::Ppi2, "ppi_2", From::Logical},
    {primario::PpiText2, "ppi_texto_2", From::Text},
    {primario::Synthesis, "sintesis", From::Text},
};

// ---- tertiary (terciari)
const CellFrom kTerciari[] = {
    {terciari::Eval1, "p1", From::TertiaryMark},
    {terciari::Eval2, "p2", From::TertiaryMark},
    {terciari::Eval3, "p3", From::TertiaryMark},
    {terciari::Eval4, "p4", From::TertiaryMark},
    {terciari::Eval5, "p5", From::TertiaryMark},
    {terciari::Eval6, "p6", From::TertiaryMark},
    {terciari::Eval7, "p7", From::TertiaryMark},
    {terciari::Eval8, "p8", From::TertiaryMark},
    {terciari::Recovery1, "recu_1", From::TertiaryMark},
    {terciari::Recovery2, "recu_2", From::TertiaryMark},
    {terciari::Attendance, "asiste", From::Number},
    {terciari::FinalInstance, "ief", From::TertiaryMark},
    {terciari::ApprovalDate, "fechaprob", From::DateText},
    {terciari::Stage, "etapa", From::Number},
    {terciari::Condition, "condicion", From::Text},
    {terciari::Definitive, "definitiva", From::TertiaryMark},
    {terciari::RowId, "sql_rowid", From::Number},
};

// The unused cells of levels I, P and T (cells 21, 23, 25, 28 and a range of empty texts
// that differs by level, then the fixed placeholders every layout shares).
const CellFill kPlaceholders[] = {
    {{21, 23, 25, 28}, kEmpty},
    {{26, 27, 29, 30}, kZero},
    {{31, 32}, Value::text(QStringLiteral("    "))},
    {{33}, Value::text(QStringLiteral(" "))},
    {{34}, Value::text(QStringLiteral("        "))},
    {{50}, kNone},
};

// ---- secondary (medio): cells both layouts fill from the same column.
const CellFrom kMedioCommon[] = {
    {medio::Conduct1, "conduc_1", From::Text},
    {medio::Conduct2, "conduc_2", From::Text},
    {medio::DecemberExam, "coloquio", From::FiveChars},
    {medio::ExamDate, "fechaexa", From::DateText},
    {medio::Absent, "aus_colo", From::Logical},
    {medio::OtherSchool1, "eo_c", From::Number},
    {medio::AreaOrModule, "areaomodu", From::Text},
    {medio::ModuleMark, "notamodu", From::Number},
    {medio::FebruaryExam, "complement", From::FiveChars},
    {medio::RowKind, "numolet", From::Text},
    {medio::BookAndFolio, "libfolcol", From::Text},
    {medio::Conduct3, "conduc_3", From::Text},
    {medio::OtherSchool2, "eo_c2", From::Number},
    {medio::Traits1, "rasgos_1", From::Text},
    {medio::Traits2, "rasgos_2", From::Text},
    {medio::Traits3, "rasgos_3", From::Text},
    {medio::RowId, "sql_rowid", From::Number},
    {medio::Year, "c_lectivo", From::Number},
    {medio::Traits1Stage2, "rasgos_1pe", From::Text},
    {medio::Traits2Stage2, "rasgos_2pe", From::Text},
    {medio::Traits3Stage2, "rasgos_3pe", From::Text},
    {medio::R343_1, "r343_1", From::Number},
    {medio::R343_2, "r343_2", From::Number},
    {medio::Traits4, "rasgos_4", From::Text},
    {medio::Traits5, "rasgos_5", From::Text},
    {medio::Traits4Stage2, "rasgos_4pe", From::Text},
    {medio::Traits5Stage2, "rasgos_5pe", From::Text},
    {medio::Mark_1, "e_1", From::FormDMark},
    {medio::Mark_2, "e_2", From::FormDMark},
    {medio::Mark_3, "e_3", From::FormDMark},
    {medio::Mark_4, "e_4", From::FormDMark},
    {medio::Mark_5, "e_5", From::FormDMark},
    {medio::Mark_6, "e_6", From::FormDMark},
    {medio::Ppi1, "ppi_1", From::Logical},
    {medio::PpiText1, "ppi_texto_1", From::Text},
    {medio::Ppi2, "ppi_2", From::Logical},
    {medio::PpiText2, "ppi_texto_2", From::Text},
    {medio::Synthesis, "sintesis", From::Text},
};

// Numeric rows: the marks; the period, final and definitive texts come from FUNPROME.
const CellFrom kMedioNumeric[] = {
    {medio::Mark1_1, "e1_1", From::FormDMark}, {medio::Mark1_2, "e1_2", From::FormDMark},
    {medio::Mark1_3, "e1_3", From::FormDMark}, {medio::Mark1_4, "e1_4", From::FormDMark},
    {medio::Mark1_5, "e1_5", From::FormDMark}, {medio::Mark1_6, "e1_6", From::Mark},
    {medio::Mark2_1, "e2_1", From::FormDMark}, {medio::Mark2_2, "e2_2", From::FormDMark},
    {medio::Mark2_3, "e2_3", From::FormDMark}, {medio::Mark2_4, "e2_4", From::FormDMark},
    {medio::Mark2_5, "e2_5", From::FormDMark}, {medio::Mark2_6, "e2_6", From::Mark},
    {medio::Mark3_1, "e3_1", From::Mark},      {medio::Mark3_2, "e3_2", From::Mark},
    {medio::Mark3_3, "e3_3", From::Mark},      {medio::Mark3_4, "e3_4", From::Mark},
    {medio::Mark3_5, "e3_5", From::Mark},      {medio::Mark3_6, "e3_6", From::Mark},
    {medio::Mark_7, "e_7", From::FormDMark},   {medio::Mark_8, "e_8", From::FormDMark},
    {medio::Mark_9, "e_9", From::FormDMark},   {medio::Mark_10, "e_10", From::FormDMark},
};

// Letter, adult and annual-module rows: the letters as stored.
// clang-format off
const CellFrom kMedioLetter[] = {
    {medio::Mark1_1, "l1_1", From::Text}, {medio::Mark1_2, "l1_2", From::Text},
    {medio::Mark1_3, "l1_3", From::Text}, {medio::Mark1_4, "r1", From::Text},
    {medio::Mark1_5, "r2", From::Text},   {medio::Mark1_6, "r3", From::Text},
    {medio::Period1, "pl_1", From::Text}, {medio::Mark2_1, "l2_1", From::Text},
    {medio::Mark2_2, "l2_2", From::Text}, {medio::Mark2_3, "l2_3", From::Text},
    {medio::Mark2_4, "r4", From::Text},   {medio::Mark2_5, "r5", From::Text},
    {medio::Mark2_6, "r6", From::Text},   {medio::Period2, "pl_2", From::Text},
    {medio::Final, "pf", From::FinalText}, {medio::Definitive, "definitiva", From::LetterDefinitive},
    {medio::Mark3_1, "l3_1", From::Text}, {medio::Mark3_2, "l3_2", From::Text},
    {medio::Mark3_3, "l3_3", From::Text}, {medio::Mark3_4, "r7", From::Text},
    {medio::Mark3_5, "r8", From::Text},   {medio::Period3, "pl_3", From::Text},
    {medio::Mark_7, "e_7", From::Cycle},  {medio::Mark_8, "e_8", From::Cycle},
    {medio::Mark_9, "e_9", From::Cycle},  {medio::Mark_10, "e_10", From::Cycle},
};
// clang-format on

bool isNumericKind(const QString& numolet);

// A tertiary mark as stored: no value when the column is NULL. A read without the flags of
// gradeRecordColumns cannot tell a NULL from a 0: its 0 is no mark, as the marks were saved
// before a 0 could be kept.
Value tertiaryMark(const Record& record, const QString& column) {
    // Refers into the record, or to the shared empty value when the column is absent; the result
    // is returned as a copy.
    const Value& v = record.value(column);
    if (!record.has(kTertiaryNoMarkColumn)) return v.toNumber().isZero() ? Value() : v;
    const QString flags = record.text(kTertiaryNoMarkColumn);
    // Character i of the flags belongs to kTertiaryMarkColumns[i]. For recu_1, at index 8, the
    // ninth character counts: "000000001000" makes it no value, while a "0" there returns what was
    // read, a stored 0 included. A flag text that is too short gives an empty piece, which is not
    // "1", so the value is kept.
    for (int i = 0; i < 12; ++i)
        if (column == QLatin1String(kTertiaryMarkColumns[i]))
            return flags.mid(i, 1) == u"1" ? Value() : v;
    // A column outside the list has no flag and comes back as read.
    return v;
}

// Makes the value a cell displays; fill passes the unformatted one separately. An absent column
// goes through the same conversions as an empty value, so a Mark cell then shows "--".
Value convert(const Record& record, const CellFrom& c, const RowBuildContext& ctx) {
    const QString column = QString::fromLatin1(c.column);
    const Value& v = record.value(column);
    switch (c.from) {
        case From::Text:
            // A long text is passed on unchanged so that it keeps its type; any other value
            // becomes plain text.
            return v.type() == base::ValueType::LongText ? v : Value::text(v.toText());
        case From::Number:
            return Value::number(v.toNumber());
        case From::Logical:
            return Value::logical(v.toBool());
        case From::Mark:
            return Value::text(rowMarkText(v.toNumber()));
        case From::FormDMark:
            // The row kind is tested here because kMedioCommon uses this conversion for Mark_1 to
            // Mark_6 on letter rows too. Under form D a 99 reads "SN" on a numeric row but "99" on
            // an "L" row.
            if (ctx.form == u"D" && v.toNumber() == Decimal(99) &&
                isNumericKind(record.text(QStringLiteral("numolet"))))
                return Value::text(QStringLiteral("SN"));
            return Value::text(rowMarkText(v.toNumber()));
        case From::TertiaryMark:
            return Value::text(tertiaryMarkCell(tertiaryMark(record, column)));
        case From::ScaleMark: {
            // Padding comes before the blank test, so "B" fills both characters as "B " and an
            // empty column ends as "--".
            const QString s = base::padRight(v.toText(), 2);
            return Value::text(base::isBlank(s) ? QStringLiteral("--") : s);
        }
        case From::TwoChars:
            return Value::text(base::padRight(v.toText(), 2));
        case From::FiveChars:
            return Value::text(grading::averageText(v.toNumber()));
        case From::DateText:
            return Value::text(base::dateToText(v.toDate()));
        case From::Cycle:
            return Value::text(grading::CICLA(v.toNumber()));
        case From::FinalText: {
            const QString t = v.toText();
            // A letter row gives exactly two characters, "B" becoming "B "; other rows keep the
            // whole text, since a five-character average would lose its decimals if cut.
            const bool letter = record.text(QStringLiteral("numolet")).startsWith(u'L');
            return Value::text(letter ? base::padRight(t, 2).left(2) : t);
        }
        case From::LetterDefinitive: {
            const Decimal n = v.toNumber();
            // 98 counts as no mark on every row that gets here, 92 just where numolet is "U": on
            // an adult row 92 is formatted as an average. A 0 is left to averageText.
            const bool none = n == Decimal(98) ||
                              (n == Decimal(92) && record.text(QStringLiteral("numolet")) == u"U");
            return Value::text(none ? QStringLiteral("--.--") : grading::averageText(n));
        }
    }
    // Every kind returns from its own case, so this serves only a value outside the enumeration.
    // As there is no default label, a compiler that checks enum switches can report a new kind
    // that lacks a case.
    return Value();
}

// Applies one table to the row. The array length is a template parameter, so a table can grow
// without a count to keep in step.
template <size_t N>
void fill(RegisterRow& row, const Record& record, const CellFrom (&table)[N],
          const RowBuildContext& ctx) {
    for (const CellFrom& c : table) {
        const QString column = QString::fromLatin1(c.column);
        // Each cell gets its displayed form together with the value behind it. Tertiary marks pass
        // through tertiaryMark for both, so a NULL p1 shows two blanks and also stays no value
        // underneath, instead of turning into a 0.
        row.setShown(
            c.cell, convert(record, c, ctx),
            c.from == From::TertiaryMark ? tertiaryMark(record, column) : record.value(column));
    }
}

// Writes the shared placeholders, then empties the cells from firstEmpty to lastEmpty, both
// included. Callers run it before fill, so that a cell named by both ends with the record's value.
void fillPlaceholders(RegisterRow& row, int firstEmpty, int lastEmpty) {
    for (const CellFill& f : kPlaceholders)
        for (int c : f.cells) row.set(c, f.value);
    for (int c = firstEmpty; c <= lastEmpty; ++c) row.set(c, kEmpty);
}

// Reads the six marks of a period. Columns count from 1 and the array from 0: for period 2, column
// e2_3 goes to m[2].
grading::PeriodMarks periodMarks(const Record& r, int period) {
    grading::PeriodMarks m;
    for (int i = 0; i < 6; ++i)
        m[size_t(i)] = r.number(QStringLiteral("e%1_%2").arg(period).arg(i + 1));
    return m;
}

// FUNPROME's inputs from a medio record.
grading::SubjectMarkInput markInput(const Record& r, const RowBuildContext& ctx,
                                    const grading::AreaModuleTable& table) {
    // FUNPROME gets the numbers of the record rather than the cell texts, which have been
    // truncated and may read "--" or "SN". Periods 1 to 3 go to indexes 0 to 2.
    grading::SubjectMarkInput in;
    in.modality = ctx.modality;
    in.form = ctx.form;
    for (int p = 0; p < 3; ++p) {
        in.conduct[size_t(p)] = r.text(QStringLiteral("conduc_%1").arg(p + 1));
        in.marks[size_t(p)] = periodMarks(r, p + 1);
    }
    in.otherSchoolAverage = {r.number(QStringLiteral("eo_c")), r.number(QStringLiteral("eo_c2"))};
    in.decemberExam = r.number(QStringLiteral("coloquio"));
    in.februaryExam = r.number(QStringLiteral("complement"));
    in.subject = r.text(QStringLiteral("materia"));
    // Padded to four characters, the same width CARCARMODUW uses before it parses the tag, so both
    // sides work from the same form.
    in.tag = base::padRight(r.text(QStringLiteral("areaomodu")), 4);
    in.moduleMark = r.number(QStringLiteral("notamodu"));
    in.storedDefinitive = r.number(QStringLiteral("definitiva"));
    in.table = table;
    in.level = ctx.levelRow;
    in.student = r.text(QStringLiteral("codigo"));
    return in;
}

// Decides by the first character alone, and an empty text counts as a blank, hence as numeric.
// Both the "SN" rule and the choice of medio table ask this function, so the two agree on what a
// numeric row is.
bool isNumericKind(const QString& numolet) {
    const QChar k = numolet.isEmpty() ? QChar(u' ') : numolet.at(0);
    return k != u'L' && k != u'A' && k != u'U';
}

}  // namespace

// The reference points into the record or, for an absent column, to one shared empty value, so it
// can be used without a check. Don't keep it past the record's life or across a call to set, which
// may move the stored values.
const Value& Record::value(const QString& column) const {
    static const Value none;
    auto it = values_.constFind(column);
    return it == values_.constEnd() ? none : *it;
}

// Decimals are dropped, not rounded: 7.8 gives " 7". The zero test comes before the truncation, so
// 0.5 gives " 0" and not "--".
QString rowMarkText(Decimal n) {
    if (n.isZero()) return QStringLiteral("--");
    const Decimal whole = n.truncated(0);
    // From 100 on the number would not fit a width of two, so it is written at its natural length:
    // 100 gives "100".
    return whole >= Decimal(100) ? base::strTrim(whole) : base::str(whole, 2, 0);
}

// gradeRecordColumns writes the flags in this order and tertiaryMark reads them back by it, so
// both must go on using this array. A new column also means raising the 12 here, in the header and
// in the loop of tertiaryMark.
const char* const kTertiaryMarkColumns[12] = {"p1", "p2", "p3",     "p4",     "p5",  "p6",
                                              "p7", "p8", "recu_1", "recu_2", "ief", "definitiva"};

// At level T the select list becomes "*, CONCAT(IF(p1 IS NULL, '1', '0'), ...) AS sin_nota", which
// yields one text of twelve characters for each record. Without that column tertiaryMark falls
// back to treating every 0 as a missing mark.
QString gradeRecordColumns(QChar level) {
    if (level != u'T') return QStringLiteral("*");
    QStringList flags;
    for (const char* c : kTertiaryMarkColumns)
        flags << QStringLiteral("IF(%1 IS NULL, '1', '0')").arg(QString::fromLatin1(c));
    // The two-argument form of arg replaces both markers in one pass, so the inserted SQL is not
    // scanned again for markers.
    return QStringLiteral("*, CONCAT(%1) AS %2")
        .arg(flags.join(QStringLiteral(", ")), kTertiaryNoMarkColumn);
}

QString tertiaryMarkCell(const Value& mark) {
    // Tested before the number, because no value also converts to 0 and a missing mark would then
    // show as " 0".
    if (mark.isNone()) return QStringLiteral("  ");
    // A stored 0 has to be caught here, since tertiaryMarkText turns 0 into blanks.
    if (mark.toNumber().isZero()) return QStringLiteral(" 0");
    return tertiaryMarkText(mark.toNumber());
}

// The three codes are compared before truncation, so exactly 98 gives "P " while 98.5 gives "98".
// Ordinary marks lose their decimals: 7.9 gives " 7".
QString tertiaryMarkText(Decimal n) {
    if (n == Decimal(99)) return QStringLiteral("A ");
    if (n == Decimal(98)) return QStringLiteral("P ");
    if (n == Decimal(97)) return QStringLiteral("N ");
    if (n.isZero()) return QStringLiteral("  ");
    return base::str(n.truncated(0), 2, 0);
}

QString SACACAMPO(int field) {
    static const char* const kFields[] = {
        "Identidad y Convivencia",
        "Lengua y Literatura",
        "Matemática",
        "Ciencias Sociales, Ciencias Naturales y Tecnología",
        "Educación Artística",
        "Educación Física",
        "Asignaturas del Proyecto Curricular Institucional",
    };
    // Guards the index below, and its 7 must match the length of the list. A subject without an
    // area reads as 0 and so gets an empty name.
    if (field < 1 || field > 7) return QString();
    // The names hold accented letters stored as UTF-8; reading them as Latin-1 would garble them.
    return QString::fromUtf8(kFields[field - 1]);
}

// Builds the row in layers: placeholders first, then the cells from the record, then those from
// the subject or FUNPROME, and last the cells common to all levels. The row is appended once
// complete, so an unsupported level leaves the list untouched.
void ARMAMATRIXW(const Record& record, RegisterRowList& rows, const QString& name,
                 const QString& key, const Record& subject, const RowBuildContext& ctx,
                 const grading::AreaModuleTable& table, const QString& planKey,
                 const QString& divisionShift, const QString& cursado) {
    if (cellCount(ctx.level) == 0) return;
    RegisterRow row(ctx.level);
    const QString student = base::padRight(record.text(QStringLiteral("codigo")), 8);
    const QString subjectKey = base::padRight(record.text(QStringLiteral("materia")), 4);

    switch (ctx.level.unicode()) {
        case u'I': {
            fillPlaceholders(row, 35, 48);
            // Emptied before the table and the subject cells are written, so whatever they put in
            // this range stays.
            for (int c = 10; c <= 21; ++c) row.set(c, kEmpty);
            fill(row, record, kInicial, ctx);
            // The number and its name come from the same column and are set together, so they
            // cannot disagree.
            const int field = subject.toInt(QStringLiteral("area"));
            row.setText(inicial::Learning, subject.text(QStringLiteral("adicional")));
            row.setNumber(inicial::Field, field);
            row.setText(inicial::FieldName, SACACAMPO(field));
            break;
        }
        case u'P':
            fillPlaceholders(row, 35, 48);
            fill(row, record, kPrimario, ctx);
            row.setText(primario::Digit, subject.text(QStringLiteral("digito")));
            row.setText(primario::SubjectName, subject.text(QStringLiteral("nombre")));
            break;
        case u'T':
            fillPlaceholders(row, 37, 48);
            row.set(7, kEmpty);
            row.set(12, kEmpty);
            fill(row, record, kTerciari, ctx);
            row.setText(terciari::SubjectName, subject.text(QStringLiteral("nombre")));
            break;
        case u'M': {
            fill(row, record, kMedioCommon, ctx);
            // This level does not call fillPlaceholders, so these two cells are emptied by hand.
            row.set(31, kEmpty);
            row.set(32, kEmpty);
            row.setText(medio::SubjectName, subject.text(QStringLiteral("nombre")));
            // The same cells take different columns on the two sides: Mark1_1 comes from e1_1 on a
            // numeric row and from l1_1 on a letter, adult or annual-module row.
            if (isNumericKind(record.text(QStringLiteral("numolet")))) {
                fill(row, record, kMedioNumeric, ctx);
                const grading::SubjectMarkSummary s =
                    grading::FUNPROME(ctx.grading, markInput(record, ctx, table), ctx.absences);
                row.setText(medio::Period1, s.periodText(1));
                row.setText(medio::Period2, s.periodText(2));
                row.setText(medio::Period3, s.periodText(3));
                row.setText(medio::Final, s.finalText());
                row.setText(medio::Definitive, s.definitiveText());
                // The grid shows the computed definitive; the table's stays beside it.
                row.setShown(medio::DefinitiveNumber, Value::number(s.definitive()),
                             record.value(QStringLiteral("definitiva")));
            } else {
                fill(row, record, kMedioLetter, ctx);
                // kMedioLetter has no column for this cell, so it gets the dashes a numeric row
                // shows for an empty mark. The definitive number is 0 because nothing is computed
                // for these rows.
                row.setText(medio::Mark3_6, QStringLiteral("--"));
                row.setNumber(medio::DefinitiveNumber, 0);
            }
            break;
        }
        default:
            return;
    }

    row.setText(common::Name, name);
    row.setText(common::Key, key);
    row.setChanged(false);
    // Fixed widths of 8, 4 and 15 keep the parts at known places: the student starts at character
    // 1, the subject at 9 and the plan at 13, however short each part is.
    row.setText(common::RecordKey, student + subjectKey + base::padRight(planKey, 15));
    row.setText(common::DivisionShift, divisionShift);
    row.setText(common::Cursado, cursado);
    rows.append(row);
}

// Copies what area members and modules have in common, then the marks that fit the parsed tag.
// Fields of the other sort keep the defaults of AreaModuleMember.
void CARCARMODUW(grading::AreaModuleTable& table, const Record& record) {
    const keys::AreaOrModule tag =
        keys::AreaOrModule::parse(base::padRight(record.text(QStringLiteral("areaomodu")), 4));
    grading::AreaModuleMember m;
    // The parent is stored with an "L" in front: a parsed parent "012" becomes "L012". Whatever
    // looks members up by parent has to use that form.
    m.parent = QStringLiteral("L") + tag.parent;
    m.type = tag.type;
    // A module keeps just this first conduct; for an area member the loop below reads all three
    // and writes this one again with the same value.
    m.conduct[0] = record.text(QStringLiteral("conduc_1"));
    m.decemberExam = record.number(QStringLiteral("coloquio"));
    m.februaryExam = record.number(QStringLiteral("complement"));
    m.examDate = base::dateToText(record.date(QStringLiteral("fechaexa")));
    if (tag.isAreaMember()) {
        for (int p = 0; p < 3; ++p) {
            m.conduct[size_t(p)] = record.text(QStringLiteral("conduc_%1").arg(p + 1));
            m.marks[size_t(p)] = periodMarks(record, p + 1);
        }
        m.otherSchoolAverage = {record.number(QStringLiteral("eo_c")),
                                record.number(QStringLiteral("eo_c2"))};
    } else {
        m.moduleMark = record.number(QStringLiteral("notamodu"));
    }
    table.append(m);
}

}  // namespace reg
