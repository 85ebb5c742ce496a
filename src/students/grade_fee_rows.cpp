/*
 * Builds in memory the columns and values of two kinds of rows: a subject's grade row without
 * marks, and the yearly or monthly charge rows of a fee. A grade row gets its common columns
 * first, then the starting values of its level from a constant table, joined by values taken from
 * the subject. For a fee, the months and their paid parts are worked out first, and each resulting
 * row is then turned into columns separately. Nothing is kept between calls apart from the
 * constant tables.
 */
#include "students/grade_fee_rows.h"

#include <algorithm>

namespace students {

using base::Decimal;
using base::Value;

// Appends to both lists together, which keeps a column and its value at the same index; touching
// only one list would shift the pairs that follow. Repeated names are not checked, so adding a
// column twice leaves two entries in the row.
void RowColumns::add(const QString& column, const Value& value) {
    columns << column;
    values << value;
}

// Looks the name up exactly, case included, and takes the value at the same index. If a column was
// added twice, the first entry wins. The test for -1 has to come before at(), which needs a valid
// index.
Value RowColumns::value(const QString& column) const {
    const auto at = columns.indexOf(column);
    return at < 0 ? Value() : values.at(at);
}

namespace {

// One column of a level's starting values.
struct Start {
    const char* column;
    enum Kind { Blank, EmptyLongText, Dashes, Zero, False, EmptyDate, Text } kind;
    // Read only for kind Text. The other kinds fix their value by themselves, so their entries
    // leave this out.
    const char* text = "";
};

// Turns a kind into a typed value. Blank and EmptyLongText both hold a null string but differ in
// value type, and a default QDate stands for no date. A new kind needs its own case here, or its
// columns would get the empty Value returned at the end.
Value startValue(const Start& s) {
    switch (s.kind) {
        case Start::Blank:
            return Value::text(QString());
        case Start::EmptyLongText:
            return Value::longText(QString());
        case Start::Dashes:
            return Value::text(QStringLiteral("--"));
        case Start::Zero:
            return Value::number(0);
        case Start::False:
            return Value::logical(false);
        case Start::EmptyDate:
            return Value::date(QDate());
        case Start::Text:
            return Value::text(QString::fromLatin1(s.text));
    }
    return {};
}

const std::vector<Start>& kindergartenColumns() {
    // Built on the first call and then shared by reference, so making many rows does not rebuild
    // the table.
    static const std::vector<Start> k = {
        {"a_1", Start::EmptyLongText}, {"a_2", Start::EmptyLongText}, {"condicion", Start::Blank}};
    return k;
}

const std::vector<Start>& primaryColumns() {
    // The e columns are texts here and start as dashes, while the e columns of level M are numbers
    // that start at 0.
    static const std::vector<Start> k = {
        {"e_1", Start::Dashes},        {"e_2", Start::Dashes},     {"e_3", Start::Dashes},
        {"definitiva", Start::Dashes}, {"recupera", Start::Blank}, {"condicion", Start::Blank},
        {"fechaexa", Start::EmptyDate}};
    return k;
}

// Level M after numolet and areaomodu.
const std::vector<Start>& secondaryColumns() {
    // The kind must suit the type of each column: the e and eo columns are numbers, while the
    // conduc, l and pl columns, pf and r1 to r8 are texts that start as dashes.
    static const std::vector<Start> k = {{"e1_1", Start::Zero},
                                         {"e1_2", Start::Zero},
                                         {"e1_3", Start::Zero},
                                         {"e1_4", Start::Zero},
                                         {"e1_5", Start::Zero},
                                         {"e1_6", Start::Zero},
                                         {"conduc_1", Start::Dashes},
                                         {"eo_c", Start::Zero},
                                         {"e2_1", Start::Zero},
                                         {"e2_2", Start::Zero},
                                         {"e2_3", Start::Zero},
                                         {"e2_4", Start::Zero},
                                         {"e2_5", Start::Zero},
                                         {"e2_6", Start::Zero},
                                         {"conduc_2", Start::Dashes},
                                         {"eo_c2", Start::Zero},
                                         {"e3_1", Start::Zero},
                                         {"e3_2", Start::Zero},
                                         {"e3_3", Start::Zero},
                                         {"e3_4", Start::Zero},
                                         {"e3_5", Start::Zero},
                                         {"e3_6", Start::Zero},
                                         {"conduc_3", Start::Dashes},
                                         {"notamodu", Start::Zero},
                                         {"coloquio", Start::Zero},
                                         {"aus_colo", Start::False},
                                         {"libfolcol", Start::Blank},
                                         {"condicion", Start::Blank},
                                         {"definitiva", Start::Zero},
                                         {"complement", Start::Zero},
                                         {"fechaexa", Start::EmptyDate},
                                         {"l1_1", Start::Dashes},
                                         {"l1_2", Start::Dashes},
                                         {"l1_3", Start::Dashes},
                                         {"pl_1", Start::Dashes},
                                         {"l2_1", Start::Dashes},
                                         {"l2_2", Start::Dashes},
                                         {"l2_3", Start::Dashes},
                                         {"pl_2", Start::Dashes},
                                         {"l3_1", Start::Dashes},
                                         {"l3_2", Start::Dashes},
                                         {"l3_3", Start::Dashes},
                                         {"pl_3", Start::Dashes},
                                         {"pf", Start::Dashes},
                                         {"r1", Start::Dashes},
                                         {"r2", Start::Dashes},
                                         {"r3", Start::Dashes},
                                         {"r4", Start::Dashes},
                                         {"r5", Start::Dashes},
                                         {"r6", Start::Dashes},
                                         {"r7", Start::Dashes},
                                         {"r8", Start::Dashes},
                                         {"rasgos_1", Start::EmptyLongText},
                                         {"rasgos_2", Start::EmptyLongText},
                                         {"rasgos_3", Start::EmptyLongText}};
    return k;
}

// Level T before regimen (and etapa after libfolcol, condicion and fechaexa).
const std::vector<Start>& tertiaryColumns() {
    // The entry for estado is the one that uses kind Text, so its third field, "C", becomes the
    // value.
    static const std::vector<Start> k = {{"p1", Start::Zero},
                                         {"p2", Start::Zero},
                                         {"p3", Start::Zero},
                                         {"p4", Start::Zero},
                                         {"p5", Start::Zero},
                                         {"p6", Start::Zero},
                                         {"p7", Start::Zero},
                                         {"p8", Start::Zero},
                                         {"recu_1", Start::Zero},
                                         {"recu_2", Start::Zero},
                                         {"asiste", Start::Zero},
                                         {"ief", Start::Zero},
                                         {"fechaprob", Start::EmptyDate},
                                         {"definitiva", Start::Zero},
                                         {"complement", Start::Zero},
                                         {"estado", Start::Text, "C"}};
    return k;
}

// Appends in table order after what the row already holds, so the order of the calls in
// gradeRowColumns fixes the order of the columns.
void addStarts(RowColumns& row, const std::vector<Start>& starts) {
    for (const Start& s : starts) row.add(QString::fromLatin1(s.column), startValue(s));
}

// Adds up the payments of one month, as there may be several, and caps the sum at the fee. With a
// fee of 700 and payments of 300 and 500 for month 4, the sum 800 becomes 700; with the 300 alone
// it stays 300. A surplus is not carried over to another month.
Decimal paidOf(const std::vector<FeePayment>& earlier, int month, Decimal amount) {
    Decimal sum;
    for (const FeePayment& p : earlier)
        if (p.month == month) sum = sum + p.amount;
    return std::min(sum, amount);
}

}  // namespace

RowColumns gradeRowColumns(const RowContext& ctx, QChar levelLetter, const PlanSubject& subject,
                           const QString& document, const QString& planCourse, int position) {
    RowColumns row;
    row.add(QStringLiteral("colegio"), Value::text(ctx.school));
    row.add(QStringLiteral("codigo"), Value::text(document));
    row.add(QStringLiteral("curso"), Value::text(planCourse));
    row.add(QStringLiteral("materia"), Value::text(subject.subjectKey()));
    row.add(QStringLiteral("posicion"), Value::number(position));
    row.add(QStringLiteral("c_lectivo"), Value::number(ctx.year));
    row.add(QStringLiteral("usuario_q"), Value::text(ctx.teacher));
    // The letter is compared exactly, so a lower-case one also ends in the default case and gets
    // just the seven columns above.
    switch (levelLetter.unicode()) {
        case 'I':
            addStarts(row, kindergartenColumns());
            break;
        case 'P':
            addStarts(row, primaryColumns());
            break;
        case 'M':
            // These two depend on the subject, so they cannot sit in the constant table with the
            // rest of level M.
            row.add(QStringLiteral("numolet"), Value::text(subject.grading));
            row.add(QStringLiteral("areaomodu"), Value::text(subject.reference));
            addStarts(row, secondaryColumns());
            break;
        case 'T':
            addStarts(row, tertiaryColumns());
            row.add(QStringLiteral("regimen"), Value::text(subject.promexa));
            row.add(QStringLiteral("libfolcol"), Value::text(QString()));
            // Level T starts with a text in condicion where the other three levels start blank.
            // The columns added here must stay out of tertiaryColumns, or the row would name them
            // twice.
            row.add(QStringLiteral("condicion"), Value::text(QStringLiteral("CURSA")));
            row.add(QStringLiteral("fechaexa"), Value::date(QDate()));
            row.add(QStringLiteral("etapa"), Value::number(subject.tertiaryStage));
            break;
        default:
            break;
    }
    return row;
}

// Pairs each month to charge with its paid part; the amount serves only as the cap, since
// feeRowColumns takes the fee from the charge. Callers should therefore pass the same amount to
// both, or the paid part could exceed the fee written in the row.
std::vector<FeeRow> feeRows(int firstMonth, int lastMonth, bool yearly, Decimal amount,
                            const std::vector<FeePayment>& earlier) {
    // The month range is ignored for a yearly fee, and the row is made even when nothing has been
    // paid yet.
    if (yearly) return {{kYearlyFeeMonth, paidOf(earlier, kYearlyFeeMonth, amount)}};
    std::vector<FeeRow> rows;
    // Both ends are included: 3 to 12 gives ten rows, and 12 to 12 gives one.
    for (int month = firstMonth; month <= lastMonth; ++month)
        rows.push_back({month, paidOf(earlier, month, amount)});
    return rows;
}

// The fee and the paid part go in separate columns, so a partly paid month keeps its full importe.
// The true in cuota marks the row as a charge, as opposed to the payment rows that FeePayment
// holds.
RowColumns feeRowColumns(const RowContext& ctx, const FeeCharge& charge, const FeeRow& row) {
    RowColumns r;
    r.add(QStringLiteral("colegio"), Value::text(ctx.school));
    r.add(QStringLiteral("codigo"), Value::text(charge.document));
    r.add(QStringLiteral("ano"), Value::number(ctx.year));
    r.add(QStringLiteral("mes"), Value::number(row.month));
    r.add(QStringLiteral("cuota"), Value::logical(true));
    r.add(QStringLiteral("categoria"), Value::text(charge.category));
    r.add(QStringLiteral("importe"), Value::number(charge.amount));
    r.add(QStringLiteral("pago"), Value::number(row.paid));
    r.add(QStringLiteral("fecha"), Value::date(QDate()));
    r.add(QStringLiteral("usuario_q"), Value::text(ctx.teacher));
    return r;
}

}  // namespace students
