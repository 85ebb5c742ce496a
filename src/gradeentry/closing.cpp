#include "gradeentry/closing.h"

namespace gradeentry {

bool laterThan(const QDate& today, const QDate& d) {
    if (!d.isValid()) return true;
    return today > d;
}

namespace {

bool notLaterThan(const QDate& today, const QDate& d) {
    return !laterThan(today, d);
}

// "today is earlier than d": never when d is empty (it is below every date).
bool earlierThan(const QDate& today, const QDate& d) {
    return d.isValid() && today < d;
}

QDate plusDays(const QDate& d, int days) {
    return d.isValid() ? d.addDays(days) : QDate();
}

bool oneOf(QChar c, const char* letters) {
    for (const char* p = letters; *p; ++p)
        if (c == QLatin1Char(*p)) return true;
    return false;
}

}  // namespace

bool registrationOpen(const ClosingDates& d, QChar form, const QDate& today) {
    const QChar level = d.level;
    // 1. Secondary: the days that follow the first closing date, unless the year ends soon.
    if (level == u'M' && earlierThan(today, plusDays(d.yearEnd, -kYearEndWindow)) &&
        laterThan(today, d.close1) && notLaterThan(today, plusDays(d.close1, kSecondaryGraceDays)))
        return false;
    // 2. The second closing date.
    if (level == u'I' || level == u'T' || ((level == u'P' || level == u'M') && oneOf(form, "ORDC")))
        return !laterThan(today, d.close2);
    // 3. Primary by terms: the third closing date.
    if (level == u'P' && form == u'T') return !laterThan(today, d.close3);
    // 4. No other closing date.
    return true;
}

int currentPeriod(const ClosingDates& d, const QDate& today) {
    if (notLaterThan(today, d.close1)) return 1;
    if (notLaterThan(today, d.close2) || !d.close3.isValid()) return 2;
    if (notLaterThan(today, d.close3) || !d.close4.isValid()) return 3;
    return 4;
}

}  // namespace gradeentry
