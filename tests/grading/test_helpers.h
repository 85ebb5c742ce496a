#pragma once

#include "base/decimal.h"
#include "grading/context.h"
#include "printers.h"

#include <QString>
#include <ostream>

// Decimals written in tests as text ("7.16") so that no binary float is involved.
inline base::Decimal dec(const char* text) {
    return *base::Decimal::parse(QString::fromLatin1(text));
}

inline grading::GradingContext context(const char* school = "0087", int year = 2024) {
    grading::GradingContext ctx;
    ctx.school = QString::fromLatin1(school);
    ctx.year = year;
    ctx.passMark = 6;
    ctx.today = QDate(year, 11, 20);
    return ctx;
}

namespace base {
inline void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.toString().toStdString();
}
}  // namespace base
