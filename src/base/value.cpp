/*
 * Reads a tagged value as one type or another and compares values in two ways. The type tag says
 * which alternative the data holds, so each reader checks it before taking the data out, and gives
 * a neutral result for a type it doesn't convert. The strict equality requires equal types. The
 * column comparison relies on those neutral results to match values of different types, and falls
 * back to the strict one at the end.
 */
#include "base/value.h"

#include "base/text.h"

namespace base {

Decimal Value::toNumber() const {
    if (type_ == ValueType::Number) return std::get<Decimal>(data_);
    // The conversion goes one way: a timestamp reads as a number, but toTimestamp() gives -1 for a
    // Number.
    if (type_ == ValueType::Timestamp) return Decimal::fromInt(std::get<qint64>(data_));
    return {};
}

QString Value::toText() const {
    if (type_ == ValueType::Text || type_ == ValueType::LongText) return std::get<QString>(data_);
    return {};
}

QByteArray Value::toBytes() const {
    if (type_ == ValueType::Blob) return std::get<QByteArray>(data_);
    // Text comes out as UTF-8, so the byte count can exceed the character count: "ñ" is two bytes.
    if (type_ == ValueType::Text || type_ == ValueType::LongText)
        return std::get<QString>(data_).toUtf8();
    return {};
}

QDate Value::toDate() const {
    if (type_ == ValueType::Date) return std::get<QDate>(data_);
    return {};
}

bool Value::toBool() const {
    if (type_ == ValueType::Logical) return std::get<bool>(data_);
    return false;
}

qint64 Value::toTimestamp() const {
    if (type_ == ValueType::Timestamp) return std::get<qint64>(data_);
    return -1;
}

bool operator==(const Value& a, const Value& b) {
    // Text and LongText with the same characters are therefore unequal here, though
    // sameColumnValue matches them.
    if (a.type_ != b.type_) return false;
    if (a.type_ == ValueType::Date) {
        // Two empty dates are equal whatever invalid form they hold.
        const QDate x = std::get<QDate>(a.data_), y = std::get<QDate>(b.data_);
        return (!x.isValid() && !y.isValid()) || x == y;
    }
    return a.data_ == b.data_;
}

QString Value::debugString() const {
    switch (type_) {
        case ValueType::None:
            return QStringLiteral("None");
        case ValueType::Number:
            return QStringLiteral("Number(%1)").arg(toNumber().toString());
        case ValueType::Text:
            return QStringLiteral("Text('%1')").arg(toText());
        case ValueType::LongText:
            return QStringLiteral("LongText('%1')").arg(toText());
        case ValueType::Blob:
            // Only the size is shown, never the content.
            return QStringLiteral("Blob(%1 bytes)").arg(toBytes().size());
        case ValueType::Date:
            return QStringLiteral("Date(%1)")
                .arg(toDate().isValid() ? toDate().toString(Qt::ISODate) : QStringLiteral("empty"));
        case ValueType::Logical:
            return toBool() ? QStringLiteral("Logical(true)") : QStringLiteral("Logical(false)");
        case ValueType::Timestamp:
            return QStringLiteral("Timestamp(%1)").arg(toTimestamp());
    }
    return {};
}

bool sameColumnValue(const Value& a, const Value& b) {
    const auto isText = [](const Value& v) {
        return v.type() == ValueType::Text || v.type() == ValueType::LongText ||
               v.type() == ValueType::None;
    };
    // Dates go first. A None operand reads as the null date, so it matches an empty date and no
    // valid one.
    if (a.type() == ValueType::Date || b.type() == ValueType::Date) return a.toDate() == b.toDate();
    // A number written to a text column (a code) reads back as its text.
    const auto written = [](const Value& v) {
        // None is left out, unlike in isText, so that None against a number reaches the numeric
        // test below instead of being parsed as text.
        return v.type() == ValueType::Text || v.type() == ValueType::LongText;
    };
    // Blanks around the text don't count, so " 7 " matches 7. Text that doesn't parse gives an
    // empty optional, which equals no number.
    if (a.type() == ValueType::Number && written(b))
        return Decimal::parse(trim(b.toText())) == std::optional<Decimal>(a.toNumber());
    // Swapping the operands lands in the branch above, so the call recurses only once.
    if (written(a) && b.type() == ValueType::Number) return sameColumnValue(b, a);
    // None reads as 0 here, so it matches a Number 0.
    if (a.type() == ValueType::Number || b.type() == ValueType::Number)
        return a.toNumber() == b.toNumber();
    // In the same way None matches a Logical false.
    if (a.type() == ValueType::Logical || b.type() == ValueType::Logical)
        return a.toBool() == b.toBool();
    // Trailing blanks are ignored as column padding, leading ones count: "AB  " matches "AB", "
    // AB" doesn't. None reads as "" and matches an all-blank text.
    if (isText(a) && isText(b)) return trimRight(a.toText()) == trimRight(b.toText());
    // What remains, such as two blobs or a timestamp against None, must agree in type and content.
    return a == b;
}

}  // namespace base
