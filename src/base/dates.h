#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

// Dates as the program shows and types them: dd-mm-yyyy, with the null QDate as the empty
// date; two-digit years fall in the hundred years from 1980.
namespace base {

inline constexpr int kCenturyEpoch = 1980;
// "  -  -    ": the empty date shown as text.
inline constexpr QStringView kEmptyDateText = u"  -  -    ";

// "13-05-2024"; the empty date gives "  -  -    ".
QString dateToText(const QDate& d);
// "13-05-24": two-digit year.
QString dateToShortText(const QDate& d);
// Reads "13-05-2024", "13-05-24", "13/05/2024", "1-5-24". Two-digit years: 80..99 ->
// 1980..1999, 00..79 -> 2000..2079. Blank text, "  -  -    " or an impossible date give
// the empty date.
QDate textToDate(QStringView s);
// 'YYYYMMDD' without quotes ("20240513"); the empty date gives "        ".
QString dateToKey(const QDate& d);
// "YYYY-MM-DD" (the SQL form, without quotes); empty for the empty date.
QString dateToIso(const QDate& d);
// Reads "YYYY-MM-DD" as the server sends it; "0000-00-00" and invalid dates give the empty date.
QDate isoToDate(QStringView s);
// "hh:mm:ss".
QString timeToText(const QTime& t);

// Day arithmetic: the empty date stays empty.
QDate addDays(const QDate& d, qint64 days);
// Days from a to b (b - a); 0 when either is empty.
qint64 daysBetween(const QDate& a, const QDate& b);
// Ordering where the empty date is below every date: negative, zero or positive.
int compareDates(const QDate& a, const QDate& b);

// The year, month and day of a date, 0 for the empty date.
int year(const QDate& d);
int month(const QDate& d);
int day(const QDate& d);

}  // namespace base
