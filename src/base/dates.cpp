/*
 * Converts dates and times to and from fixed-width text, and does date arithmetic in which an
 * invalid QDate stands for the empty date. Each function tests validity before it uses a date, so
 * the empty one passes through as blanks, an empty string, 0 or another empty date. The two
 * readers give the empty date for text they can't take, never an error.
 */
#include "base/dates.h"

#include "base/text.h"

namespace base {
namespace {

QString two(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// Reads an unsigned run of digits from `s` at `i`; -1 when there is none.
int readNumber(QStringView s, qsizetype& i, int maxDigits, int* digitCount = nullptr) {
    while (i < s.size() && s[i] == u' ') ++i;
    int value = 0;
    int count = 0;
    while (i < s.size() && count < maxDigits && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + (s[i].unicode() - '0');
        ++i;
        ++count;
    }
    if (digitCount) *digitCount = count;
    return count == 0 ? -1 : value;
}

}  // namespace

QString dateToText(const QDate& d) {
    if (!d.isValid()) return kEmptyDateText.toString();
    return two(d.day()) + u'-' + two(d.month()) + u'-' +
           QString::number(d.year()).rightJustified(4, u'0');
}

QString dateToShortText(const QDate& d) {
    if (!d.isValid()) return QStringLiteral("  -  -  ");
    return two(d.day()) + u'-' + two(d.month()) + u'-' + two(d.year() % 100);
}

QDate textToDate(QStringView s) {
    qsizetype i = 0;
    const int dd = readNumber(s, i, 2);
    // The blank form "  -  -    " ends here: no digit comes before the dash.
    if (dd < 0 || i >= s.size() || (s[i] != u'-' && s[i] != u'/' && s[i] != u'.')) return {};
    ++i;
    const int mm = readNumber(s, i, 2);
    if (mm < 0 || i >= s.size() || (s[i] != u'-' && s[i] != u'/' && s[i] != u'.')) return {};
    ++i;
    int digits = 0;
    int yy = readNumber(s, i, 4, &digits);
    // Anything but blanks after the year makes the whole text invalid.
    if (yy < 0 || !isBlank(s.mid(i))) return {};
    // The number of digits decides, not the value: "85" becomes 1985 and "24" becomes 2024, but
    // "0024" stays the year 24.
    if (digits <= 2) yy += (yy >= kCenturyEpoch % 100) ? 1900 : 2000;
    const QDate d(yy, mm, dd);
    return d.isValid() ? d : QDate();
}

QString dateToKey(const QDate& d) {
    // Eight blanks keep the key's width, and sort before any key made of digits.
    if (!d.isValid()) return QString(8, u' ');
    return QString::number(d.year()).rightJustified(4, u'0') + two(d.month()) + two(d.day());
}

QString dateToIso(const QDate& d) {
    if (!d.isValid()) return {};
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + two(d.month()) + u'-' +
           two(d.day());
}

QDate isoToDate(QStringView s) {
    // Text after the tenth character is ignored, so a date followed by a time is read too.
    if (s.size() < 10) return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    const int y = s.mid(0, 4).toInt(&ok1);
    const int m = s.mid(5, 2).toInt(&ok2);
    const int d = s.mid(8, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || s[4] != u'-' || s[7] != u'-') return {};
    const QDate date(y, m, d);
    return date.isValid() ? date : QDate();
}

QString timeToText(const QTime& t) {
    if (!t.isValid()) return QStringLiteral("  :  :  ");
    return two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
}

QDate addDays(const QDate& d, qint64 days) {
    return d.isValid() ? d.addDays(days) : QDate();
}

qint64 daysBetween(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    return a.daysTo(b);
}

int compareDates(const QDate& a, const QDate& b) {
    const bool va = a.isValid(), vb = b.isValid();
    // Two empty dates give 0, an empty one against a valid one -1, and the reverse 1.
    if (!va || !vb) return int(va) - int(vb);
    return a < b ? -1 : (a == b ? 0 : 1);
}

int year(const QDate& d) {
    return d.isValid() ? d.year() : 0;
}
int month(const QDate& d) {
    return d.isValid() ? d.month() : 0;
}
int day(const QDate& d) {
    return d.isValid() ? d.day() : 0;
}

}  // namespace base
