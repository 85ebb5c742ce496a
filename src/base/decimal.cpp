/*
 * Implements fixed-point arithmetic on a 64-bit count of millionths. Text is read digit by digit
 * into that count without passing through a double, and rounding, steps and output work on it by
 * integer division and remainder. C++ division truncates toward zero, so each method corrects the
 * quotient where it needs another direction. Products and quotients go through a 128-bit value
 * before they return to 64 bits.
 */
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

// Keeps the exponent given to pow10 within 0 to 6.
int clampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > Decimal::kDecimals ? Decimal::kDecimals : decimals);
}

}  // namespace

Decimal Decimal::fromDouble(double v) {
    return fromUnits(static_cast<std::int64_t>(std::llround(v * double(kScale))));
}

namespace {

// The reading of parse() over any run of characters; `at(i)` gives the i-th as a code unit.
template <typename At>
std::optional<Decimal> parseUnits(int n, At at) {
    constexpr std::int64_t kScale = Decimal::kScale;
    int i = 0;
    while (i < n && at(i) == u' ') ++i;
    bool negative = false;
    if (i < n && (at(i) == u'-' || at(i) == u'+')) {
        negative = at(i) == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
            const int d = c - u'0';
            if (!point) {
                // Leaves room for one more digit and six decimals: at most 922337203684 may be
                // extended, and the result times 1000000 still fits in 64 bits.
                if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;  // out of range
                whole = whole * 10 + d;
            } else if (fracDigits < Decimal::kDecimals) {  // past the sixth decimal: dropped
                frac = frac * 10 + d;
                ++fracDigits;
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (i < n && at(i) == u' ') ++i;
    // "7." and ".5" pass, a lone "." has no digit and is refused, and so is anything left after
    // the trailing blanks.
    if (!digits || i != n) return std::nullopt;
    // "-12.345" has whole 12, frac 345 and three digits: 12000000 + 345 * 1000 = 12345000, then
    // negated.
    const std::int64_t units = whole * kScale + frac * pow10(Decimal::kDecimals - fracDigits);
    return Decimal::fromUnits(negative ? -units : units);
}

}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text) {
    return parseUnits(int(text.size()), [text](int i) { return char16_t(text[i].unicode()); });
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    return parseUnits(int(text.size()), [text](int i) { return char16_t(uchar(text[i])); });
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
    // The remainder has the sign of the value, hence llabs. For 2.345 to two places, step is
    // 10000, q 234 and r 5000; twice r reaches the step, giving 2.35, and -2.345 gives -2.35.
    if (2 * std::llabs(r) >= step) result += (units_ < 0 ? -1 : 1);
    return fromUnits(result * step);
}

Decimal Decimal::ceilingTo(Decimal step) const {
    if (step.units_ <= 0) return *this;
    std::int64_t q = units_ / step.units_;
    // Truncation already rounds negatives up, so just positives need the extra step: 7.1 by 0.25
    // gives 29 steps, 7.25.
    if (units_ % step.units_ != 0 && units_ > 0) ++q;
    return fromUnits(q * step.units_);
}

Decimal Decimal::floorTo(Decimal step) const {
    if (step.units_ <= 0) return *this;
    std::int64_t q = units_ / step.units_;
    // The mirror case: -7.1 by 0.25 goes from -28 to -29 steps, -7.25.
    if (units_ % step.units_ != 0 && units_ < 0) --q;
    return fromUnits(q * step.units_);
}

QString Decimal::toString(int decimals) const {
    decimals = clampDecimals(decimals);
    // Rounding comes first so that a carry reaches the whole part: 9.999 with two places is
    // "10.00". The sign is taken from the rounded value, so -0.004 gives "0.00".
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
    // Drops a decimal while the last one kept is zero: 7.5 stops at one, 42 at none.
    int decimals = kDecimals;
    while (decimals > 0 && units_ % pow10(kDecimals - decimals + 1) == 0) --decimals;
    return toString(decimals);
}

Decimal operator*(Decimal a, Decimal b) {
    // The raw product is scaled twice, so one scale is divided out, truncating toward zero.
    const Wide p = static_cast<Wide>(a.units_) * b.units_;
    return Decimal::fromUnits(static_cast<std::int64_t>(p / Decimal::kScale));
}

Decimal operator/(Decimal a, Decimal b) {
    if (b.units_ == 0) return Decimal();
    // Scaled up before dividing to keep six decimals: 10 / 3 gives 3333333 units.
    const Wide p = static_cast<Wide>(a.units_) * Decimal::kScale;
    return Decimal::fromUnits(static_cast<std::int64_t>(p / b.units_));
}

}  // namespace base
