#include "base/typed_number.h"

#include <gtest/gtest.h>

namespace {

using base::NumberRoom;
using base::TypedNumberStatus;
using S = TypedNumberStatus;

const NumberRoom kAmount{5, 2, false};  // "99999.99"
const NumberRoom kMark{1, 1, false};    // "9.9"
const NumberRoom kSigned{5, 2, true};   // "#####.##"

struct Case {
    const char* text;
    NumberRoom room;
    S status;
    const char* value;  // for Number
    bool continues;     // what typing may go on from
};

TEST(TypedNumber, ReadsTheWaysStaffTypeNumbers) {
    const Case cases[] = {
        // the comma and the full stop, each the decimal mark
        {"1500,50", kAmount, S::Number, "1500.5", true},
        {"1500.5", kAmount, S::Number, "1500.5", true},
        {"1234,56", kAmount, S::Number, "1234.56", true},
        {",5", kAmount, S::Number, "0.5", true},
        {"150.", kAmount, S::Number, "150", true},
        {"  7,5 ", kMark, S::Number, "7.5", true},
        {"0007.50", kAmount, S::Number, "7.5", true},
        // thousands marks, either way round
        {"1.500,50", kAmount, S::Number, "1500.5", true},
        {"1,500.50", kAmount, S::Number, "1500.5", true},
        {"12.345", kAmount, S::TooManyDecimals, "", true},  // on its way to "12.345,00"
        {"1.500,", kAmount, S::Number, "1500", true},
        {"1.500.000", NumberRoom{9, 2, false}, S::Number, "1500000", true},
        {"1.5.2", kAmount, S::Grouping, "", false},
        {"1,50.5", kAmount, S::Grouping, "", false},
        {"1.500,5,0", kAmount, S::Grouping, "", false},
        {"1.500.0", NumberRoom{9, 2, false}, S::Grouping, "", true},
        // too many decimals: never rounded, trailing zeros count
        {"7.25", kMark, S::TooManyDecimals, "", false},
        {"7.50", kMark, S::TooManyDecimals, "", false},
        {"1.500", kAmount, S::TooManyDecimals, "", true},  // or "1.500,50" once finished
        {"1.5000", kAmount, S::TooManyDecimals, "", false},
        // too many digits before the mark, leading zeros apart
        {"123456", kAmount, S::TooManyDigits, "", false},
        {"10", kMark, S::TooManyDigits, "", false},
        {"1.500", kMark, S::TooManyDecimals, "", false},  // no thousands in one digit
        {"-12345", kSigned, S::TooManyDigits, "", false},
        {"100.000,5", kAmount, S::TooManyDigits, "", false},
        // signs and other characters
        {"-3", kSigned, S::Number, "-3", true},
        {"-", kSigned, S::NotANumber, "", true},
        {"-3", kAmount, S::Negative, "", false},
        {"1e3", kAmount, S::NotANumber, "", false},
        {"1 500", kAmount, S::NotANumber, "", false},
        {"$150", kAmount, S::NotANumber, "", false},
        {".", kAmount, S::NotANumber, "", true},
        {"   ", kAmount, S::Blank, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const base::TypedNumber n = base::readTypedNumber(QString::fromLatin1(c.text), c.room);
        EXPECT_EQ(int(n.status), int(c.status));
        if (c.status == S::Number) {
            EXPECT_EQ(n.value, *base::Decimal::parse(c.value));
        }
        EXPECT_EQ(base::canContinueNumber(QString::fromLatin1(c.text), c.room), c.continues);
    }
}

}  // namespace
