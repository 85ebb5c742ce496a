/*
 * Holds the vocabulary of marks: the table of special grades, the conversions between numbers and
 * their fixed texts, and the averaging and input checks built on them. One number can carry either
 * a mark or a code: values above 0 and below 86 are marks, while the special grades occupy 86 to
 * 99. SACAPROME returns its average as text, with "--.--" for none, after passing it through the
 * rounding helpers here in most cases.
 */
#include "grading/marks.h"

#include "base/text.h"

#include <QRegularExpression>

namespace grading {

namespace {

using G = SpecialGroup;

// Row order is visible outside: the code list and the choice-text list are both built from it with
// one extra entry in front, so the same index means the same grade in both. A number below 86
// would be taken for a mark by isMark and finalText.
const std::array<SpecialGrade, 14> kSpecialGrades{{
    {u"SC", 99, u"S/CLF", G::Approved, u"No se calificó (se considera Aprobada)"},
    {u"RL", 98, u" RLD ", G::NotApproved, u"Régimen Licencia Deportiva"},
    {u"LP", 97, u" LPF ", G::NotApproved, u"Libre por Faltas"},
    {u"RP", 96, u" RPT ", G::NotApproved, u"Régimen de Trabajo"},
    {u"EQ", 95, u"EQUIV", G::Approved, u"Equivalencia Resolución Nº 3434/01"},
    {u"NA", 94, u"N/APR", G::NotApproved, u"No se calificó (se considera NO Aprobada)"},
    {u"AC", 93, u"ADCUR", G::Own, u"Asignatura con Adecuación Curricular"},
    {u"NO", 92, u"NOOPT", G::Own, u"No optó por esta Asignatura"},
    {u"FP", 91, u"F.A.T", G::Own, u"Acreditación F.A.T. 6º y 7º-Res.001/2015"},
    {u"CI", 90, u"CICLA", G::Own, u"Asignatura Ciclada (Resolución Nº 188/18)"},
    {u"EX", 89, u"EXCLU", G::Own, u"Asignatura Excluída (Resolución Nº 311-Art.3)"},
    {u"TA", 88, u" TEA ", G::NotApproved, u"Trayectoria Escolar Asistida (T.E.A.)"},
    {u"AA", 87, u"R1825", G::Approved, u"Asignatura Aprobada (Resolución Nº 1825/19)"},
    {u"SA", 86, u"R 311", G::Approved, u"Asignatura Aprobada (Res. Min. Nº 311/16-Art.3)"},
}};

// Half of the scale's units, that is 0.5 exactly.
const Decimal kHalf = Decimal::fromUnits(Decimal::kScale / 2);

}  // namespace

const std::array<SpecialGrade, 14>& specialGrades() {
    return kSpecialGrades;
}

const SpecialGrade* findSpecialGrade(QStringView conductValue) {
    // The column holds exactly the two letters; trailing blanks of a wider read are ignored.
    const QString v = base::trimRight(conductValue);
    // One-letter conduct values such as "B " shrink to a single character and leave here; "MB"
    // passes this test but matches no row.
    if (v.size() != 2) return nullptr;
    for (const SpecialGrade& g : kSpecialGrades) {
        if (v == g.code) return &g;
    }
    return nullptr;
}

const SpecialGrade* specialGradeByNumber(int number) {
    for (const SpecialGrade& g : kSpecialGrades) {
        if (g.number == number) return &g;
    }
    return nullptr;
}

QStringList specialGradeCodes() {
    QStringList out{QStringLiteral("--")};
    for (const SpecialGrade& g : kSpecialGrades) out << g.code.toString();
    return out;
}

QStringList specialGradeChoiceTexts() {
    QStringList out{QStringLiteral("Ninguna OPCIÓN")};
    for (const SpecialGrade& g : kSpecialGrades) out << g.choiceText.toString();
    return out;
}

QStringList conductLetters() {
    return {QStringLiteral("E "), QStringLiteral("MB"), QStringLiteral("B "), QStringLiteral("R "),
            QStringLiteral("M "), QStringLiteral("AP"), QStringLiteral("SB"), QStringLiteral("IN")};
}

// This only separates marks from codes; 85 passes, so it does not check that a mark is within the
// 1 to 10 scale.
bool isMark(Decimal v) {
    return v > Decimal(0) && v < Decimal(86);
}
bool isCode(Decimal v) {
    return v >= value(FinalCode::Approved311) && v <= value(FinalCode::Approved);
}

QString markText(Decimal n) {
    if (n.isZero()) return QStringLiteral("--");
    // The fraction is dropped before formatting, so 7.90 shows 7 and not 8.
    return base::str(n.truncated(0), 2, 0);
}

QString averageText(Decimal n) {
    if (n.isZero()) return QStringLiteral("--.--");
    return base::str(n, 5, 2);
}

Decimal truncateTwo(Decimal n) {
    // Rounding to three places first protects quotients just short of a whole: 6.9996 becomes
    // 7.000 and then 7.00, where cutting alone would give 6.99. 7.6666 becomes 7.667 and still
    // ends as 7.66.
    return n.rounded(3).truncated(2);
}

Decimal raiseToHalf(Decimal n) {
    // 7.14 becomes 7.5 and 7.51 becomes 8, while 7.5 stays as it is.
    return n.ceilingTo(kHalf);
}

QString finalText(Decimal n) {
    if (n.isZero()) return QStringLiteral("--.--");
    if (n < Decimal(86)) return averageText(n);
    // The switch below must see whole values only; a fractional number from 86 up, like an
    // unlisted whole one, reads "R 311".
    if (!n.isWhole()) return QStringLiteral("R 311");
    switch (n.toInt()) {
        case int(FinalCode::Approved):
            return QStringLiteral("APROB");
        case int(FinalCode::NotApproved):
            return QStringLiteral("NOAPR");
        case int(FinalCode::Exempt):
            return QStringLiteral("EXIMI");
        case int(FinalCode::NotChosen):
            return QStringLiteral("NOOPT");
        case int(FinalCode::Fat):
            return QStringLiteral("F.A.T");
        case int(FinalCode::Cycled):
            return QStringLiteral("CICLA");
        case int(FinalCode::Excluded):
            return QStringLiteral("EXCLU");
        case int(FinalCode::Assisted):
            return QStringLiteral("T.E.A.");
        case int(FinalCode::Approved1825):
            return QStringLiteral("R1825");
        default:
            return QStringLiteral("R 311");
    }
}

QString definitiveText(Decimal n, Decimal passMark, bool showFailingMarks) {
    // finalText would give "NOAPR" for this code; the definitive column shows no mark instead.
    if (n == value(FinalCode::NotApproved)) return QStringLiteral("--.--");
    // With a pass mark of 6, 5.50 is hidden unless showFailingMarks is set. Codes are from 86 up
    // and are not affected.
    if (!showFailingMarks && n > Decimal(0) && n < Decimal(86) && n < passMark) {
        return QStringLiteral("--.--");
    }
    return finalText(n);
}

bool isEmptyDateText(QStringView dateText) {
    // Eight characters cover the day, the month and the first half of the year, so "  -  -    "
    // and an empty text both count as empty.
    const QStringView head = dateText.left(8);
    for (QChar c : head) {
        if (c != u' ' && c != u'-') return false;
    }
    return true;
}

int monthOfDateText(QStringView dateText) {
    if (isEmptyDateText(dateText)) return 0;
    // Positions count from 0 in dd-mm-yyyy: "15-02-2024" gives "02", hence 2. An empty date gives
    // 0, which matches no month.
    return int(base::val(dateText.mid(3, 2)).toInt());
}

int yearOfDateText(QStringView dateText) {
    if (isEmptyDateText(dateText)) return 0;
    return int(base::val(dateText.mid(6, 4)).toInt());
}

// A special grade overrides the average: "EQ" gives 95 whatever the average text says.
Decimal C_NOTA_number(QStringView conductValue, QStringView averageText) {
    if (const SpecialGrade* g = findSpecialGrade(conductValue)) return g->number;
    return base::val(averageText);
}

QString C_NOTA_text(QStringView conductValue, QStringView averageText) {
    if (const SpecialGrade* g = findSpecialGrade(conductValue)) return g->label.toString();
    return averageText.toString();
}

// A special grade is shown in the mark's place by C_NOTA_text, so the conduct column gets "--"
// instead of repeating it.
QString C_COND(QStringView conductValue) {
    if (isSpecialGrade(conductValue)) return QStringLiteral("--");
    return conductValue.toString();
}

QString CICLA(Decimal level) {
    if (!level.isWhole()) return QStringLiteral("--");
    switch (level.toInt()) {
        case 2:
            return QStringLiteral("AV");
        case 3:
            return QStringLiteral("SA");
        case 4:
            return QStringLiteral("BÁ");
        case 5:
            return QStringLiteral("DB");
        default:
            return QStringLiteral("--");
    }
}

// Reverses the overload above for levels 2 to 5. "--" and unknown texts give 1, which that
// overload turns back into "--"; the accent in "BÁ" counts.
int CICLA(QStringView levelText, bool toNumber) {
    if (!toNumber) return 1;
    const QString t = base::trimRight(levelText);
    if (t == u"AV") return 2;
    if (t == u"SA") return 3;
    if (t == u"BÁ") return 4;
    if (t == u"DB") return 5;
    return 1;
}

// Without flags, zeros are skipped and the mean is cut to two decimals. halfPoint also raises it
// to the next half point; passOnly does that too and lets one failing mark void the result. The
// period plays no part.
QString SACAPROME(const GradingContext& ctx, int /*period*/, const QList<Decimal>& marks,
                  bool passOnly, bool halfPoint) {
    // Positions past the end of the list read as 0, so a short list is accepted.
    const auto mark = [&](int i) { return i < marks.size() ? marks[i] : Decimal(); };
    if (ctx.school == u"0091") {
        // Only the first four marks matter and the fourth decides; the flags do not apply.
        const Decimal fourth = mark(3);
        if (fourth.isZero()) return QStringLiteral("--.--");
        if (fourth < Decimal(4)) return base::str(truncateTwo(fourth), 5, 2);
        // The divisor is 4 even when an earlier mark is missing: 0, 8, 8, 8 give 6.00, and 7, 8,
        // 6, 6 give 6.75, rounded to 7.00.
        const Decimal mean = (mark(0) + mark(1) + mark(2) + fourth) / Decimal(4);
        return base::str(mean.rounded(0), 5, 2);
    }
    Decimal sum;
    int count = 0;
    bool voided = false;
    if (passOnly) {
        bool secondStage = false;
        // Positions 7 to 12 form the second stage; under passOnly there is no average until one of
        // them holds a mark.
        for (int i = 6; i < 12; ++i) secondStage = secondStage || !mark(i).isZero();
        if (!secondStage) return QStringLiteral("--.--");
    }
    for (int i = 0; i < marks.size() && i < 12; ++i) {
        const Decimal m = marks[i];
        if (m.isZero()) continue;
        if (passOnly && m < ctx.passMark) {
            voided = true;
            continue;
        }
        sum += m;
        ++count;
    }
    if (passOnly || halfPoint) {
        // Marks 6, 7, 7 give 6.66 and then 7.00 here, while the plain path below stops at 6.66.
        if (sum > Decimal(0) && !voided && count > 0) {
            return averageText(raiseToHalf(truncateTwo(sum / Decimal(count))));
        }
        return QStringLiteral("--.--");
    }
    if (count == 0) return QStringLiteral("--.--");
    return averageText(truncateTwo(sum / Decimal(count)));
}

bool VALIDATO(QStringView text, bool tertiary) {
    const QString t = base::trim(text);
    if (tertiary) {
        // Tested on the untrimmed text, so exactly two blanks are accepted while an empty text
        // fails the pattern below.
        if (text == u"  ") return true;
        if (t == u"A" || t == u"P" || t == u"N") return true;
        static const QRegularExpression whole(QStringLiteral("^(?:[0-9]|10)$"));
        return whole.match(t).hasMatch();
    }
    if (t.isEmpty()) return true;
    static const QStringList letters{
        QStringLiteral("E"), QStringLiteral("MB"), QStringLiteral("B"), QStringLiteral("R"),
        QStringLiteral("M"), QStringLiteral("SB"), QStringLiteral("IN")};
    if (letters.contains(t)) return true;
    // A number only when the whole trimmed text is one, with at most one point.
    static const QRegularExpression number(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(t).hasMatch()) return false;
    const Decimal v = base::val(t);
    // "7.5" and "10" are accepted; "0.5" and "10.5" have the right shape but are out of range.
    return v >= Decimal(1) && v <= Decimal(10);
}

// The wording binds the caller: the save must have been refused, the register reloaded, and the
// window's own values kept for a second save.
QString changedMeanwhileText() {
    return QStringLiteral(
        "Otro usuario modificó estas calificaciones mientras usted las editaba: sus cambios no "
        "se grabaron. El registro muestra ahora los valores grabados; si graba nuevamente, se "
        "registrarán los de esta ventana...");
}

}  // namespace grading
