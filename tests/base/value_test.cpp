/*
 * Checks Value, a tagged holder for one database-style value, through its typed readers and its
 * equality.
 */
#include "base/value.h"

#include <gtest/gtest.h>

using base::Value;
using base::ValueType;

namespace {

// A reader of the wrong type gives its own empty result without converting: 42 read as text is
// empty, not "42".
TEST(Value, ReadersGiveTheEmptyValueOfOtherTypes) {
    const Value n = Value::number(42);
    EXPECT_EQ(n.type(), ValueType::Number);
    EXPECT_EQ(n.toInt(), 42);
    EXPECT_EQ(n.toText(), QString());
    EXPECT_FALSE(n.toDate().isValid());
    EXPECT_FALSE(n.toBool());
    EXPECT_TRUE(Value().isNone());
    EXPECT_EQ(Value().toInt(), 0);
    EXPECT_EQ(Value::text(QStringLiteral("ab  ")).toText(), QStringLiteral("ab  "));
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // data.
    EXPECT_EQ(Value::blob(QByteArray("\0\1\2", 3)).toBytes().size(), 3);
}

// Type and content must both match, trailing blanks included; invalid dates equal each other.
TEST(Value, Equality) {
    EXPECT_EQ(Value::text(QStringLiteral("a")), Value::text(QStringLiteral("a")));
    EXPECT_NE(Value::text(QStringLiteral("a")), Value::longText(QStringLiteral("a")));
    EXPECT_NE(Value::text(QStringLiteral("a ")), Value::text(QStringLiteral("a")));
    EXPECT_EQ(Value::date(QDate()), Value::date(QDate(0, 0, 0)));
    EXPECT_EQ(Value(), Value());
}

}  // namespace
