#pragma once

#include <QChar>
#include <QDate>

// When grades may still be entered, and which period they belong to, from the closing dates
// of the course's level. Every rule compares with "today" as the server gives it; an empty
// date of the level compares below every date.
namespace gradeentry {

// The `niveles` columns the closing rules read.
struct ClosingDates {
    QChar level;   // codigo: I, P, M or T
    QDate close1;  // cierre_fin_1 .. cierre_fin_4
    QDate close2;
    QDate close3;
    QDate close4;
    QDate yearEnd;  // final
};

// Days after the first closing date during which a secondary course stays closed, unless
// the school year ends within kYearEndWindow days.
inline constexpr int kSecondaryGraceDays = 15;
inline constexpr int kYearEndWindow = 60;

// False when a closing rule has closed grade entry for the level and grading form today.
bool registrationOpen(const ClosingDates& dates, QChar form, const QDate& today);

// The current period, 1 to 4.
int currentPeriod(const ClosingDates& dates, const QDate& today);

// "today is later than d", with the empty date below every date.
bool laterThan(const QDate& today, const QDate& d);

}  // namespace gradeentry
