#include "base/decimal.h"

#include <cmath>
#include <cstdlib>

namespace base {
namespace {

__extension__ typedef __int128 Wide;  // products of two scaled values

constexpr std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

int clampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > Decimal::kDecimals ? Decimal::kDecimals : decimals);
}

}  // namespace

Decimal Decimal::fromDouble(double v) {
    return fromUnits(static_cast<std::int64_t>(std::llround(v * double(kScale))));
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            const int d = c.unicode() - '0';
            if (!point) {
                if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;  // out of range
                whole = whole * 10 + d;
            } else if (fracDigits < kDecimals) {  // digits past the sixth decimal are dropped
                frac = frac * 10 + d;
                ++fracDigits;
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (i < n && text[i] == u' ') ++i;
    if (!digits || i != n) return std::nullopt;
    const std::int64_t units = whole * kScale + frac * pow10(kDecimals - fracDigits);
    return fromUnits(negative ? -units : units);
}

Decimal Decimal::truncated(int decimals) const {
    const std::int64_t step = pow10(kDecimals - clampDecimals(decimals));
    return fromUnits(units_ / step * step);
}

Decimal Decimal::rounded(int decimals) const {
    const std::int64_t step = pow10(kDecimals - clampDecimals(decimals));
    const std::int64_t q = units_ / step;
    const std::int64_t r = units_ % step;
    std::int64_t result = q;
    if (2 * std::llabs(r) >= step) result += (units_ < 0 ? -1 : 1);
    return fromUnits(result * step);
}

Decimal Decimal::ceilingTo(Decimal step) const {
    if (step.units_ <= 0) return *this;
    std::int64_t q = units_ / step.units_;
    if (units_ % step.units_ != 0 && units_ > 0) ++q;
    return fromUnits(q * step.units_);
}

Decimal Decimal::floorTo(Decimal step) const {
    if (step.units_ <= 0) return *this;
    std::int64_t q = units_ / step.units_;
    if (units_ % step.units_ != 0 && units_ < 0) --q;
    return fromUnits(q * step.units_);
}

QString Decimal::toString(int decimals) const {
    decimals = clampDecimals(decimals);
    const Decimal r = rounded(decimals);
    const std::int64_t a = std::llabs(r.units_);
    QString s = QString::number(a / kScale);
    if (decimals > 0) {
        const std::int64_t frac = (a % kScale) / pow10(kDecimals - decimals);
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    return r.units_ < 0 ? u'-' + s : s;
}

QString Decimal::toString() const {
    int decimals = kDecimals;
    while (decimals > 0 && units_ % pow10(kDecimals - decimals + 1) == 0) --decimals;
    return toString(decimals);
}

Decimal operator*(Decimal a, Decimal b) {
    const Wide p = static_cast<Wide>(a.units_) * b.units_;
    return Decimal::fromUnits(static_cast<std::int64_t>(p / Decimal::kScale));
}

Decimal operator/(Decimal a, Decimal b) {
    if (b.units_ == 0) return Decimal();
    const Wide p = static_cast<Wide>(a.units_) * Decimal::kScale;
    return Decimal::fromUnits(static_cast<std::int64_t>(p / b.units_));
}

}  // namespace base
