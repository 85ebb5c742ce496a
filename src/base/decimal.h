#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

// A decimal number held as a whole count of millionths. Marks, averages and amounts are
// computed in it so that 6.99 stays 6.99 and (8.20 + 7.10 + 6.30) / 3 is exactly 7.20.
// Division keeps six decimals (truncated), enough for every average the program takes.
class Decimal {
  public:
    static constexpr int kDecimals = 6;
    static constexpr std::int64_t kScale = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole)
        : units_(std::int64_t(whole) * kScale) {}  // NOLINT: implicit on purpose
    static constexpr Decimal fromUnits(std::int64_t units) {
        Decimal d;
        d.units_ = units;
        return d;
    }
    static Decimal fromInt(std::int64_t whole) { return fromUnits(whole * kScale); }
    // Nearest decimal to a binary double, rounded to six decimals (for values that come
    // from outside as doubles only; prefer parse()).
    static Decimal fromDouble(double v);
    // Exact reading of "-12.345", "7", " 7.50", "1e3" is refused. nullopt when not a number.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(std::string_view text);  // the same over ASCII text

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kScale); }
    // Whole part, truncated toward zero.
    std::int64_t toInt() const { return units_ / kScale; }
    bool isZero() const { return units_ == 0; }
    bool isWhole() const { return units_ % kScale == 0; }

    // Truncation toward zero to `decimals` places (0..6).
    Decimal truncated(int decimals) const;
    // Rounding half away from zero to `decimals` places (0..6).
    Decimal rounded(int decimals) const;
    // The smallest multiple of `step` that is not below this value (step > 0).
    Decimal ceilingTo(Decimal step) const;
    // The largest multiple of `step` that is not above this value (step > 0).
    Decimal floorTo(Decimal step) const;
    Decimal abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    // Plain decimal text with exactly `decimals` places (rounded half away from zero),
    // "-" for negatives, no padding: 7.5 with 2 gives "7.50".
    QString toString(int decimals) const;
    // Shortest plain text that keeps the value: 7.5 gives "7.5", 42 gives "42".
    QString toString() const;

    friend constexpr Decimal operator+(Decimal a, Decimal b) {
        return fromUnits(a.units_ + b.units_);
    }
    friend constexpr Decimal operator-(Decimal a, Decimal b) {
        return fromUnits(a.units_ - b.units_);
    }
    friend constexpr Decimal operator-(Decimal a) { return fromUnits(-a.units_); }
    friend Decimal operator*(Decimal a, Decimal b);
    // Division truncates at six decimals; division by zero gives zero.
    friend Decimal operator/(Decimal a, Decimal b);
    Decimal& operator+=(Decimal b) {
        units_ += b.units_;
        return *this;
    }
    Decimal& operator-=(Decimal b) {
        units_ -= b.units_;
        return *this;
    }
    Decimal& operator*=(Decimal b) { return *this = *this * b; }
    Decimal& operator/=(Decimal b) { return *this = *this / b; }
    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

  private:
    std::int64_t units_ = 0;
};

}  // namespace base
