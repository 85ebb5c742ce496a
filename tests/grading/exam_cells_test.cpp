/*
 * Checks the text an exam cell shows for one row: a mark, five blanks, AUSEN for an absence, or
 * five underscores for an exam that is due. Each case starts from a failing row, changes a few
 * fields and names the branch that must answer, so branches that give the same text are still told
 * apart. December and February/March are decided separately, and adult rows have a shorter set of
 * branches for each. Branch order matters, because a row can meet the conditions of more than one.
 */
#include "grading/exam_cells.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>

using namespace grading;

namespace {

// A form-T row of this year with a failing final and no definitive, no exam marks.
ExamCellInput baseRow(bool december) {
    // Missing marks, dates and records are fixed-width placeholders, not empty strings. Cases
    // change only what they need, so a new value here can move many of them to another branch.
    ExamCellInput in;
    in.form = "T";
    in.rowYear = 2024;
    in.december = december;
    in.bookAndFolio = "        ";
    // The last period passes although the final fails. Cases that lower or blank this value show
    // that it is read on its own.
    in.lastPeriodAverage = " 7.00";
    in.finalText = " 4.00";
    in.decemberMark = "--.--";
    in.definitiveText = "--.--";
    in.absent = false;
    in.dateText = "  -  -    ";
    in.februaryMark = "--.--";
    in.typeLetter = " ";
    in.subjectKey = "LMAT";
    in.rowKind = "N";
    in.conduct = {"--", "--", "--"};
    return in;
}

struct Case {
    const char* name;
    bool december;
    std::function<void(ExamCellInput&)> change;
    // An empty optional means the function gives no text at all, which is a different result from
    // five blanks.
    std::optional<QString> text;
    const char* branch;
    // Placed last with a default, so that only cases about another school need to give it.
    const char* school = "0087";
};

const std::optional<QString> kBlanks = QStringLiteral("     ");
const std::optional<QString> kAbsent = QStringLiteral("AUSEN");
const std::optional<QString> kDue = QStringLiteral("_____");

// Runs both entry points on the same input: explainRETCAL gives text and branch, RETCAL only the
// text, and the two must agree.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    ExamCellInput in = baseRow(c.december);
    c.change(in);
    const ExamCellAnswer a = explainRETCAL(context(c.school, 2024), in);
    EXPECT_EQ(a.branch, QString::fromLatin1(c.branch));
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(RETCAL(context(c.school, 2024), in), c.text);
}

}  // namespace

TEST(DecemberCell, EveryBranch) {
    const Case cases[] = {
        {"letter row", true,
         [](auto& r) {
             // A mark is present too, yet the cell stays blank, because letter rows are decided
             // before marks are looked at.
             r.rowKind = "L";
             r.decemberMark = " 8.00";
         },
         kBlanks, "D1"},
        {"december mark shown", true, [](auto& r) { r.decemberMark = " 6.00"; }, " 6.00", "D2"},
        {"stage form with definitive", true,
         [](auto& r) {
             // The definitive mark settles the subject, so the failing final of 4.00 no longer
             // calls for an exam.
             r.form = "E";
             r.definitiveText = " 7.00";
         },
         kBlanks, "D3.1"},
        {"stage form, alternative plan", true,
         [](auto& r) {
             // The reference MAT matches the subject key LMAT, so the key's first letter takes no
             // part in the match.
             r.form = "R";
             r.alternativePlanReferences = {"MAT"};
         },
         kBlanks, "D3.1"},
        {"stage form, absent with a date", true,
         [](auto& r) {
             // There is no final here, and the absence flag with a date is still enough for AUSEN;
             // ordinary forms need a final as well.
             r.form = "O";
             r.finalText = "--.--";
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kAbsent, "D3.2"},
        {"stage form, earlier year due", true,
         [](auto& r) {
             r.form = "D";
             r.rowYear = 2023;
         },
         kDue, "D3.3"},
        {"stage form, earlier year APROB reads 0", true,
         [](auto& r) {
             // APROB holds no number and reads as 0, so the row counts as having no definitive
             // mark and the exam stays due.
             r.form = "E";
             r.rowYear = 2023;
             r.definitiveText = "APROB";
         },
         kDue, "D3.3"},
        {"stage form, earlier year with definitive: empty", true,
         [](auto& r) {
             // A real definitive mark in an earlier year gives no text, while the same mark in the
             // current year gives blanks through D3.1.
             r.form = "E";
             r.rowYear = 2023;
             r.definitiveText = " 7.00";
         },
         std::nullopt, "D3.4"},
        {"form T passed", true,
         [](auto& r) {
             r.finalText = " 7.50";
             r.definitiveText = " 7.50";
         },
         kBlanks, "D4.1"},
        {"low final without rounding", true,
         [](auto& r) {
             // With both modality flags on, a final of 3.00 gets no December exam. The same values
             // at school 0091 leave the exam due.
             r.modality = {true, true};
             r.finalText = " 3.00";
         },
         kBlanks, "D4.1"},
        {"NA conduct without rounding", true,
         [](auto& r) {
             // One NA among the three conduct entries has the same effect as the low final,
             // although the final is still 4.00.
             r.modality = {true, true};
             r.conduct[1] = "NA";
         },
         kBlanks, "D4.1"},
        {"area member passes", true,
         [](auto& r) {
             r.typeLetter = "A";
             r.finalText = " 7.00";
         },
         kBlanks, "D4.1"},
        {"referenced subject passes", true,
         [](auto& r) {
             // Both the final and the last period must pass. With 6.00 and 6.00 the cell is blank;
             // with 5.00 in the last period the exam is due.
             r.planReferences = {"MAT"};
             r.finalText = " 6.00";
             r.lastPeriodAverage = " 6.00";
         },
         kBlanks, "D4.1"},
        {"referenced subject, last period fails", true,
         [](auto& r) {
             r.planReferences = {"MAT"};
             r.finalText = " 6.00";
             r.lastPeriodAverage = " 5.00";
         },
         kDue, "D4.3b"},
        {"module absent with a record", true,
         [](auto& r) {
             // For this type the book and folio are enough trace of the exam; the date stays
             // blank.
             r.typeLetter = "M";
             r.absent = true;
             r.bookAndFolio = "00012003";
         },
         kAbsent, "D4.2"},
        {"plain absent with a last average", true,
         [](auto& r) {
             // A plain subject needs a final, a last period average and a trace of the exam, here
             // its date. The next three cases each take one of these away and fall back to due.
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kAbsent, "D4.2"},
        {"plain absent, no final", true,
         [](auto& r) {
             r.finalText = "--.--";
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kDue, "D4.3b"},
        {"plain absent, no last average", true,
         [](auto& r) {
             r.lastPeriodAverage = "--.--";
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kDue, "D4.3b"},
        {"plain absent without a trace", true, [](auto& r) { r.absent = true; }, kDue, "D4.3b"},
        {"earlier year absent", true,
         [](auto& r) {
             // An earlier year has its own absence branch, with the same text as the current
             // year's.
             r.rowYear = 2023;
             r.absent = true;
             r.dateText = "10-12-2023";
         },
         kAbsent, "D4.2b"},
        {"earlier year low final without rounding", true,
         [](auto& r) {
             // The result matches the current year's low final, but it is reached through D4.3
             // instead of D4.1.
             r.rowYear = 2023;
             r.modality = {true, true};
             r.finalText = " 3.00";
         },
         kBlanks, "D4.3"},
        {"low final at school 0091 is due", true,
         [](auto& r) {
             r.modality = {true, true};
             r.finalText = " 3.00";
         },
         kDue, "D4.3b", "0091"},
        {"failing final is due", true, [](auto&) {}, kDue, "D4.3b"},
    };
    for (const Case& c : cases) check(c);
}

// The unchanged base row is due in December but blank here. A failing final alone is not enough:
// the row must also show a missed or failed December exam, or a reason that applies with the final
// flag.
TEST(FebruaryMarchCell, EveryBranch) {
    const Case cases[] = {
        {"letter row", false,
         [](auto& r) {
             r.rowKind = "L";
             r.februaryMark = " 8.00";
         },
         kBlanks, "F1"},
        {"stage form mark shown", false,
         [](auto& r) {
             r.form = "E";
             r.februaryMark = " 7.00";
         },
         " 7.00", "F2.1"},
        {"stage form final passes", false,
         [](auto& r) {
             r.form = "R";
             r.finalText = " 6.00";
         },
         kBlanks, "F2.2"},
        {"stage form missed, next year", false,
         [](auto& r) {
             // The year of the exam date decides. 2025 comes after the row's year, so the student
             // missed this round; the next case, dated December 2024, leaves the exam due.
             r.form = "O";
             r.finalText = "--.--";
             r.absent = true;
             r.dateText = "10-03-2025";
         },
         kAbsent, "F2.3"},
        {"stage form missed, this year", false,
         [](auto& r) {
             r.form = "O";
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kDue, "F2.3"},
        {"stage form, exam date in February", false,
         [](auto& r) {
             // The absence flag is off and a December mark is present, yet the February date alone
             // gives AUSEN.
             r.form = "E";
             r.decemberMark = " 7.00";
             r.dateText = "20-02-2025";
         },
         kAbsent, "F2.4"},
        {"stage form otherwise", false, [](auto& r) { r.form = "E"; }, kBlanks, "F2.5"},
        {"mark shown", false, [](auto& r) { r.februaryMark = " 6.50"; }, " 6.50", "F3.1"},
        {"area passes", false,
         [](auto& r) {
             r.typeLetter = "C";
             r.finalText = " 7.00";
         },
         kBlanks, "F3.2"},
        {"alternative plan", false, [](auto& r) { r.alternativePlanReferences = {"MAT"}; }, kBlanks,
         "F3.2"},
        {"absent in March of next year", false,
         [](auto& r) {
             // Ordinary forms follow the same rule on years: March 2025 gives AUSEN, and December
             // 2024 leaves the exam due.
             r.absent = true;
             r.dateText = "10-03-2025";
         },
         kAbsent, "F3.3"},
        {"absent in December", false,
         [](auto& r) {
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kDue, "F3.3"},
        {"failed December exam counts as missed", false,
         [](auto& r) {
             // No absence is flagged. A December mark of 4.00 together with a book and folio makes
             // the exam due just as a missed one does.
             r.decemberMark = " 4.00";
             r.bookAndFolio = "00012003";
         },
         kDue, "F3.3"},
        {"passed, not due", false,
         [](auto& r) {
             r.finalText = " 7.50";
             r.definitiveText = " 7.50";
         },
         kBlanks, "F3.4"},
        {"passed area member, final flag", false,
         [](auto& r) {
             // The definitive 7.00 prevails over a final of 4.00 and a last period of 5.00.
             r.modality = {true, false};
             r.typeLetter = "R";
             r.lastPeriodAverage = " 5.00";
             r.definitiveText = " 7.00";
         },
         kBlanks, "F3.4"},
        {"final flag, February date", false,
         [](auto& r) {
             // As with the stage forms, a date in February gives AUSEN without the absence flag.
             r.modality = {true, false};
             r.dateText = "20-02-2025";
         },
         kAbsent, "F3.5"},
        {"final flag, low final, later year", false,
         [](auto& r) {
             // The date is in December, but of 2025, a year after the row's, so it counts as an
             // absence from this round. Without a date, the next case is due.
             r.modality = {true, true};
             r.finalText = " 3.00";
             r.dateText = "10-12-2025";
         },
         kAbsent, "F3.6"},
        {"final flag, low final, no date", false,
         [](auto& r) {
             r.modality = {true, true};
             r.finalText = " 3.00";
         },
         kDue, "F3.6"},
        {"final flag, NA conduct without rounding", false,
         [](auto& r) {
             // In December the same conduct gives blanks; here it makes the exam due.
             r.modality = {true, true};
             r.conduct[2] = "NA";
         },
         kDue, "F3.6"},
        {"final flag, due and missed", false,
         [](auto& r) {
             r.modality = {true, false};
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         kDue, "F3.6"},
        {"final flag, nothing recorded", false,
         [](auto& r) {
             // The final flag by itself does not make the exam due: with no absence, low final or
             // NA conduct, the cell stays blank.
             r.modality = {true, false};
         },
         kBlanks, "F3.7"},
        {"nothing recorded", false, [](auto&) {}, kBlanks, "F3.7"},
    };
    for (const Case& c : cases) check(c);
}

TEST(AdultExamCells, EveryBranch) {
    struct AdultCase {
        const char* name;
        std::function<void(AdultExamCellInput&)> change;
        // A plain string is enough, since each adult case expects some text.
        const char* text;
        const char* branch;
    };
    // Adult rows carry no form, type letter or conduct, so only the average, marks, date, record
    // and absence can decide.
    const auto base = [](bool december) {
        AdultExamCellInput in;
        in.december = december;
        in.averageText = " 4.00";
        in.definitiveText = "--.--";
        in.decemberMark = "--.--";
        in.dateText = "  -  -    ";
        in.februaryMark = "--.--";
        in.bookAndFolio = "        ";
        return in;
    };
    const AdultCase december[] = {
        {"average passes", [](auto& r) { r.averageText = " 7.00"; }, "     ", "AD1"},
        {"mark shown", [](auto& r) { r.decemberMark = " 5.00"; }, " 5.00", "AD2"},
        {"absent with record",
         [](auto& r) {
             r.absent = true;
             r.bookAndFolio = "00012003";
         },
         "AUSEN", "AD3"},
        {"due", [](auto&) {}, "_____", "AD4"},
    };
    // A March date gives AUSEN even without the absence flag. For a missed December exam the year
    // decides: 10-12-2024 leaves it due, while 10-12-2025 gives AUSEN.
    const AdultCase february[] = {
        {"average passes", [](auto& r) { r.averageText = " 6.00"; }, "     ", "AF1"},
        {"mark shown", [](auto& r) { r.februaryMark = " 6.00"; }, " 6.00", "AF2"},
        {"March date", [](auto& r) { r.dateText = "01-03-2025"; }, "AUSEN", "AF3"},
        {"missed this year",
         [](auto& r) {
             r.absent = true;
             r.dateText = "10-12-2024";
         },
         "_____", "AF4"},
        {"missed next year",
         [](auto& r) {
             r.absent = true;
             r.dateText = "10-12-2025";
         },
         "AUSEN", "AF4"},
        {"definitive present",
         [](auto& r) {
             // APROB is enough to settle an adult row despite the absence, whereas D3.3 reads it
             // as 0.
             r.definitiveText = "APROB";
             r.absent = true;
         },
         "     ", "AF5"},
    };
    for (bool dec : {true, false}) {
        // The two arrays differ in length and therefore in type, so each is wrapped in a span to
        // give the conditional a single type.
        for (const AdultCase& c :
             dec ? std::span<const AdultCase>(december) : std::span<const AdultCase>(february)) {
            SCOPED_TRACE(c.name);
            AdultExamCellInput in = base(dec);
            c.change(in);
            const ExamCellAnswer a = explainRETCALA(context(), in);
            // Some case names occur in both rounds, and the branch label tells which one failed.
            EXPECT_EQ(a.branch, QString::fromLatin1(c.branch));
            EXPECT_EQ(RETCALA(context(), in), QString::fromLatin1(c.text));
        }
    }
}
