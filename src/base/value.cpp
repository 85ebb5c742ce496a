#include "base/value.h"

namespace base {

Decimal Value::toNumber() const {
    if (type_ == ValueType::Number) return std::get<Decimal>(data_);
    if (type_ == ValueType::Timestamp) return Decimal::fromInt(std::get<qint64>(data_));
    return {};
}

QString Value::toText() const {
    if (type_ == ValueType::Text || type_ == ValueType::LongText) return std::get<QString>(data_);
    return {};
}

QByteArray Value::toBytes() const {
    if (type_ == ValueType::Blob) return std::get<QByteArray>(data_);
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

}  // namespace base
