#pragma once

#include "base/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <variant>

namespace base {

// The kinds of value that travel between the database, the rules and the screens.
enum class ValueType {
    None,       // no value (a column that was never read, an argument left out)
    Number,     // integers and decimals
    Text,       // fixed-width text, padded with blanks to the column's width
    LongText,   // TEXT columns: unpadded
    Blob,       // BLOB columns: bytes, never converted
    Date,       // a date; the null QDate is the empty date
    Logical,    // true / false
    Timestamp,  // seconds since the epoch, negative for none
};

// A typed value. Cheap to copy (Qt's implicit sharing for texts and bytes).
class Value {
  public:
    Value() = default;  // no value
    static Value number(Decimal n) { return Value(ValueType::Number, n); }
    static Value number(int n) { return Value(ValueType::Number, Decimal(n)); }
    static Value text(const QString& s) { return Value(ValueType::Text, s); }
    static Value longText(const QString& s) { return Value(ValueType::LongText, s); }
    static Value blob(const QByteArray& b) { return Value(ValueType::Blob, b); }
    static Value date(const QDate& d) { return Value(ValueType::Date, d); }
    static Value logical(bool b) { return Value(ValueType::Logical, b); }
    static Value timestamp(qint64 seconds) { return Value(ValueType::Timestamp, seconds); }

    ValueType type() const { return type_; }
    bool isNone() const { return type_ == ValueType::None; }

    // Readers: each gives the value when the type matches and the type's empty value
    // otherwise (0, empty text, empty date, false), so a reader never fails.
    Decimal toNumber() const;
    int toInt() const { return int(toNumber().toInt()); }
    QString toText() const;      // Text and LongText; Blob as Latin-1 is never implied: empty
    QByteArray toBytes() const;  // Blob; texts as UTF-8
    QDate toDate() const;
    bool toBool() const;
    qint64 toTimestamp() const;

    // Same type and same content. Texts compare exactly (blanks count).
    friend bool operator==(const Value& a, const Value& b);

    // A short description for test failures and error reports: "Number(42)", "Text('ab  ')".
    QString debugString() const;

  private:
    using Data = std::variant<std::monostate, Decimal, QString, QByteArray, QDate, bool, qint64>;
    template <typename T>
    Value(ValueType t, T v) : type_(t), data_(std::move(v)) {}

    ValueType type_ = ValueType::None;
    Data data_;
};

// True when two values of a column mean the same, as written and as read back: texts without
// their trailing blanks, NULL as empty, numbers, dates and logicals by value.
bool sameColumnValue(const Value& a, const Value& b);

}  // namespace base
