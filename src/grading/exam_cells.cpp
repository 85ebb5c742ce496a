/*
 * Decides what text an exam cell shows, by running a register row through an ordered table of
 * rules. Terms first turns the row's texts into numbers and yes/no facts; run then takes the first
 * rule whose test holds and returns its answer with the rule's name. There are four tables, for
 * December and February-March, each in a general and an adult version. Because the first match
 * wins, many rules rely on what earlier ones have already taken, so moving a rule can change the
 * answers of those after it.
 */
#include "grading/exam_cells.h"

#include "base/text.h"
#include "grading/marks.h"

#include <span>

namespace grading {

namespace {

const QString kBlanks = QStringLiteral("     ");
const QString kAbsent = QStringLiteral("AUSEN");
const QString kDue = QStringLiteral("_____");
const QString kNoMark = QStringLiteral("--.--");

// The terms the rules are written in, worked out once per cell.
struct Terms {
    // Both are references, so a Terms must not outlive the context and input it was built from.
    const GradingContext& ctx;
    const ExamCellInput& in;
    Decimal nap;
    bool sameYear = false;
    bool earlierYear = false;
    bool letterRow = false;
    QChar form;
    Decimal december, february, final, definitive, lastAverage;
    bool finalIsNone = false;  // the final text is "--.--"
    bool lastIsNone = false;   // the last period's average text is "--.--"
    bool definitivePresent = false;
    bool noDefinitive = false;
    bool referencedAlternative = false;
    bool areaLike = false;
    bool areaPasses = false;
    bool typeM = false, typeBlank = false, typeArea = false;
    bool lowFinalMark = false;  // final above 0 and below 4 at a school other than 0091
    bool anyNA = false;         // a conduct value is "NA"
    bool lowFinalWithoutRounding = false;
    bool absentWithTrace = false;
    bool missed = false;
    bool februaryOrMarch = false;
    bool due = false;  // February-March, forms other than E, O, R
    QString laterYearAnswer;

    Terms(const GradingContext& c, const ExamCellInput& i) : ctx(c), in(i), nap(c.passMark) {
        sameYear = in.rowYear == ctx.year;
        earlierYear = in.rowYear < ctx.year;
        const QString kind = base::trim(in.rowKind);
        letterRow = kind.startsWith(u'L');
        const QString f = base::trim(in.form);
        form = f.isEmpty() ? QChar(u' ') : f.front();
        december = base::val(in.decemberMark);
        february = base::val(in.februaryMark);
        final = base::val(in.finalText);
        definitive = base::val(in.definitiveText);
        lastAverage = base::val(in.lastPeriodAverage);
        finalIsNone = in.finalText == kNoMark;
        lastIsNone = in.lastPeriodAverage == kNoMark;

        const QString def = base::trim(in.definitiveText);
        static const QStringList present{QStringLiteral("APROB"), QStringLiteral("EXIMI"),
                                         QStringLiteral("NOOPT"), QStringLiteral("F.A.T"),
                                         QStringLiteral("S/CLF"), QStringLiteral("CICLA"),
                                         QStringLiteral("EXCLU")};
        static const QStringList exempt{QStringLiteral("APROB"), QStringLiteral("EXIMI"),
                                        QStringLiteral("NOOPT"), QStringLiteral("F.A.T"),
                                        QStringLiteral("CICLA"), QStringLiteral("EXCLU")};
        // These two flags are not opposites: "S/CLF" counts as present but is not in the exempt
        // list, so with a zero numeric value both are true.
        definitivePresent = !definitive.isZero() || present.contains(def);
        noDefinitive = definitive.isZero() && !exempt.contains(def);

        const QString code = base::trimRight(base::substr(in.subjectKey, 2, 3));
        const auto refers = [&](const QStringList& refs) {
            // Without this test, a blank subject code would match any blank reference.
            if (code.isEmpty()) return false;
            for (const QString& r : refs) {
                if (base::trimRight(r) == code) return true;
            }
            return false;
        };
        const bool referenced = refers(in.planReferences);
        // The main plan takes precedence: a code found in both lists is not an alternative one.
        referencedAlternative = !referenced && refers(in.alternativePlanReferences);

        const QChar type = in.typeLetter.isEmpty() ? QChar(u' ') : in.typeLetter.front();
        typeM = type == u'M';
        typeBlank = type == u' ';
        typeArea = type == u'A' || type == u'R' || type == u'C';
        areaLike = typeArea || referenced;
        // Both the final and the last period's average must reach the pass mark; a final of 8 with
        // a last average of 5 fails at a pass mark of 6.
        areaPasses = areaLike && final >= nap && lastAverage >= nap;

        lowFinalMark = final > Decimal(0) && final < Decimal(4) && ctx.school != u"0091";
        for (const QString& c : in.conduct) anyNA = anyNA || base::trimRight(c) == u"NA";
        lowFinalWithoutRounding =
            in.modality.final && in.modality.noRounding && (lowFinalMark || anyNA);

        // A trace is an exam date or a colloquium book and folio, the sign that an exam was
        // recorded.
        const bool trace = !isEmptyDateText(in.dateText) || !base::isBlank(in.bookAndFolio);
        absentWithTrace = in.absent && trace;
        // A recorded exam with a December mark below the pass mark counts as missed even when
        // absent is false; a missing December mark reads as 0 and so counts too.
        missed = in.absent || (trace && december < nap);
        const int month = monthOfDateText(in.dateText);
        februaryOrMarch = month == 2 || month == 3;
        // For context year 2023, a date of 20-02-2024 gives "AUSEN" and one of 15-12-2023 gives
        // "_____". An empty date has year 0 and also gives "_____".
        laterYearAnswer = yearOfDateText(in.dateText) > ctx.year ? kAbsent : kDue;
        // Built from three flags set above, so it has to stay after them.
        due = !(lowFinalWithoutRounding || definitivePresent || areaPasses);
    }
};

enum class Answer { Blanks, Absent, Due, DecemberMark, FebruaryMark, LaterYear, Nothing };

// The tests are plain function pointers, so a rule's lambda can't capture anything; whatever it
// needs must be a field of Terms.
struct Rule {
    const char* branch;
    bool (*applies)(const Terms&);
    Answer answer;
};

bool formEORD(const Terms& t) {
    return t.form == u'E' || t.form == u'O' || t.form == u'R' || t.form == u'D';
}
// Form D is left out here: its December cell follows the D3 rules with E, O and R, but its
// February-March cell goes through the F3 rules.
bool formEOR(const Terms& t) {
    return t.form == u'E' || t.form == u'O' || t.form == u'R';
}

// December cell, in the order of the rules.
const Rule kDecemberRules[] = {
    {"D1", [](const Terms& t) { return t.letterRow; }, Answer::Blanks},
    {"D2", [](const Terms& t) { return !t.december.isZero(); }, Answer::DecemberMark},
    {"D3.1",
     [](const Terms& t) {
         // Rows of another year skip this rule, so one with a definitive mark runs on to D3.4 and
         // its cell stays empty.
         return formEORD(t) && t.sameYear && (t.definitivePresent || t.referencedAlternative);
     },
     Answer::Blanks},
    {"D3.2",
     [](const Terms& t) { return formEORD(t) && t.sameYear && t.finalIsNone && t.absentWithTrace; },
     Answer::Absent},
    {"D3.3", [](const Terms& t) { return formEORD(t) && t.definitive.isZero(); }, Answer::Due},
    {"D3.4", [](const Terms& t) { return formEORD(t); }, Answer::Nothing},
    {"D4.1",
     [](const Terms& t) {
         // Only the low-final term is tied to the context's year; the other three blank the cell
         // for a row of any year.
         return (t.sameYear && t.lowFinalWithoutRounding) || t.definitivePresent || t.areaPasses ||
                t.referencedAlternative;
     },
     Answer::Blanks},
    {"D4.2",
     [](const Terms& t) {
         // Area types A, R and C never get "AUSEN" from this rule or the next, so such a row falls
         // through to the last two rules.
         return t.sameYear && (t.typeM || (t.typeBlank && !t.lastIsNone)) && !t.finalIsNone &&
                t.absentWithTrace;
     },
     Answer::Absent},
    {"D4.2b",
     [](const Terms& t) { return t.earlierYear && (t.typeM || t.typeBlank) && t.absentWithTrace; },
     Answer::Absent},
    {"D4.3",
     [](const Terms& t) {
         // Rows of the context's year with these flags were blanked by D4.1, so this catches other
         // years only, and there an "NA" conduct value alone is not enough.
         return t.in.modality.final && t.in.modality.noRounding && t.lowFinalMark;
     },
     Answer::Blanks},
    {"D4.3b", [](const Terms&) { return true; }, Answer::Due},
};

// February-March cell.
const Rule kFebruaryRules[] = {
    {"F1", [](const Terms& t) { return t.letterRow; }, Answer::Blanks},
    {"F2.1", [](const Terms& t) { return formEOR(t) && !t.february.isZero(); },
     Answer::FebruaryMark},
    {"F2.2",
     [](const Terms& t) { return formEOR(t) && (t.final >= t.nap || t.referencedAlternative); },
     Answer::Blanks},
    {"F2.3", [](const Terms& t) { return formEOR(t) && t.noDefinitive && t.missed; },
     Answer::LaterYear},
    {"F2.4",
     [](const Terms& t) {
         // F2.3 has taken the missed rows. A February or March date is itself a trace, so a row
         // matching here has a December mark that reaches the pass mark.
         return formEOR(t) && t.noDefinitive && t.february.isZero() && t.februaryOrMarch;
     },
     Answer::Absent},
    {"F2.5", [](const Terms& t) { return formEOR(t); }, Answer::Blanks},
    {"F3.1", [](const Terms& t) { return !t.february.isZero(); }, Answer::FebruaryMark},
    {"F3.2", [](const Terms& t) { return t.areaPasses || t.referencedAlternative; },
     Answer::Blanks},
    {"F3.3",
     [](const Terms& t) { return t.due && !t.in.modality.final && t.noDefinitive && t.missed; },
     Answer::LaterYear},
    {"F3.4",
     [](const Terms& t) {
         // F3.2 has already answered passing areas, so a row that is not due here has a definitive
         // result or a low final without rounding.
         return !t.due && ((t.typeArea && t.definitive >= t.nap) || !t.in.modality.final);
     },
     Answer::Blanks},
    {"F3.5",
     [](const Terms& t) { return t.noDefinitive && t.february.isZero() && t.februaryOrMarch; },
     Answer::Absent},
    {"F3.6",
     [](const Terms& t) {
         // In the second half the course always has the final flag, since F3.3 took the missed
         // rows without it. February and March dates went to F3.5, so an absent row dated
         // 20-02-2024 in context year 2024 shows "AUSEN" with the flag and "_____" without it.
         return (!t.due && t.noDefinitive && t.in.modality.final && t.in.modality.noRounding &&
                 (t.lowFinalMark || t.anyNA)) ||
                (t.due && t.noDefinitive && t.missed);
     },
     Answer::LaterYear},
    {"F3.7", [](const Terms&) { return true; }, Answer::Blanks},
};

// Adult rows: the average stands where the other rows have their final.
const Rule kAdultDecemberRules[] = {
    {"AD1", [](const Terms& t) { return t.final >= t.nap; }, Answer::Blanks},
    {"AD2", [](const Terms& t) { return !t.december.isZero(); }, Answer::DecemberMark},
    {"AD3", [](const Terms& t) { return t.absentWithTrace; }, Answer::Absent},
    {"AD4", [](const Terms&) { return true; }, Answer::Due},
};

// AF3 stands before AF4, so a February or March date gives "AUSEN" whatever its year. The E, O and
// R rules test in the reverse order and let the year decide for missed rows.
const Rule kAdultFebruaryRules[] = {
    {"AF1", [](const Terms& t) { return t.final >= t.nap; }, Answer::Blanks},
    {"AF2", [](const Terms& t) { return !t.february.isZero(); }, Answer::FebruaryMark},
    {"AF3",
     [](const Terms& t) { return t.noDefinitive && t.february.isZero() && t.februaryOrMarch; },
     Answer::Absent},
    {"AF4", [](const Terms& t) { return t.noDefinitive && t.missed; }, Answer::LaterYear},
    {"AF5", [](const Terms&) { return true; }, Answer::Blanks},
};

// The branch name is filled in even when the rule leaves the text unset, so a caller can tell
// which rule emptied the cell.
ExamCellAnswer run(std::span<const Rule> rules, const Terms& t) {
    for (const Rule& r : rules) {
        if (!r.applies(t)) continue;
        ExamCellAnswer a;
        a.branch = QString::fromLatin1(r.branch);
        switch (r.answer) {
            case Answer::Blanks:
                a.text = kBlanks;
                break;
            case Answer::Absent:
                a.text = kAbsent;
                break;
            case Answer::Due:
                a.text = kDue;
                break;
            case Answer::DecemberMark:
                a.text = t.in.decemberMark;
                break;
            case Answer::FebruaryMark:
                a.text = t.in.februaryMark;
                break;
            case Answer::LaterYear:
                a.text = t.laterYearAnswer;
                break;
            case Answer::Nothing:
                break;
        }
        return a;
    }
    // Each of the four tables ends with a rule that always applies, so this is reached only if a
    // table loses its last row.
    return {};
}

}  // namespace

ExamCellAnswer explainRETCAL(const GradingContext& ctx, const ExamCellInput& in) {
    const Terms t(ctx, in);
    return in.december ? run(kDecemberRules, t) : run(kFebruaryRules, t);
}

// The result is nullopt only through D3.4, the one rule whose answer is Nothing.
std::optional<QString> RETCAL(const GradingContext& ctx, const ExamCellInput& in) {
    return explainRETCAL(ctx, in).text;
}

// Reuses Terms by filling a general input. Type, modality, conduct and plan references keep their
// defaults, which is enough because no adult rule reads a term built on them; a new adult rule
// that does needs those fields filled here first.
ExamCellAnswer explainRETCALA(const GradingContext& ctx, const AdultExamCellInput& adult) {
    ExamCellInput in;
    in.form = QStringLiteral("A");
    in.rowYear = ctx.year;
    in.december = adult.december;
    in.finalText = adult.averageText;
    in.definitiveText = adult.definitiveText;
    in.decemberMark = adult.decemberMark;
    in.absent = adult.absent;
    in.dateText = adult.dateText;
    in.februaryMark = adult.februaryMark;
    in.bookAndFolio = adult.bookAndFolio;
    const Terms t(ctx, in);
    return adult.december ? run(kAdultDecemberRules, t) : run(kAdultFebruaryRules, t);
}

// No adult rule answers Nothing, so the fallback only serves to unwrap the optional.
QString RETCALA(const GradingContext& ctx, const AdultExamCellInput& in) {
    return explainRETCALA(ctx, in).text.value_or(kBlanks);
}

}  // namespace grading
