/*
 * Turns a student's stored values into the texts of one list row, and builds a CUIL from a
 * document, without reading anything itself. studentListRow assembles the row from the record and
 * the list context, taking the age from SACAEDAD and both state texts from RETORBORA. The date
 * inside the state text has to be ready beforehand: needsLeavingEvent tells whether one is wanted,
 * leavingEventDate picks it, and it travels in the record's leftOn.
 */
#include "students/student_lists.h"

#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"

namespace students {

namespace {

// Positions count from 1. One past the end reads as a blank, so a short or empty cursado behaves
// as if it were padded.
QChar charAt(QStringView s, int position) {
    return position <= s.size() ? s[position - 1] : QChar(u' ');
}

QString padState(const QString& text, int width) {
    const QString t = base::trim(text);
    return t.size() >= width ? t : base::padRight(t, width);
}

}  // namespace

QString PreceptorCourseRow::cell(int number) const {
    switch (number) {
        case 1:
            return schoolName;
        case 2:
            return label;
        case 3:
            return course;
        case 4:
            return school;
        case 5:
            return town;
        case 6:
            return QString::number(year);
        case 7:
            return QString::number(firstFeeMonth);
        case 8:
            return QString::number(lastFeeMonth);
        default:
            return {};
    }
}

QString preceptorCourseLabel(QStringView courseKey) {
    const keys::CourseKey k = keys::CourseKey::parse(courseKey);
    return k.grade + QStringLiteral("º ") + k.division + u' ' + k.shift + u'-' + k.modality;
}

QString documentWithPoints(QStringView document) {
    return base::substr(document, 1, 2) + u'.' + base::substr(document, 3, 3) + u'.' +
           base::substr(document, 6, 3);
}

QString SACAEDAD(const QDate& birthDate, const QDate& at) {
    const int birthYear = base::year(birthDate);
    // Starts one year low; the year is added back once the birthday has come. Birth year 2010 and
    // current year 2020 give 2020 - 2011 = 9 before the birthday and 10 from that day on.
    int years = base::year(at) - (birthYear + 1);
    // This year's birthday; the empty date (no birth date) counts as on or before `at`.
    QDate birthday;
    if (birthDate.isValid()) {
        int d = birthDate.day();
        // 29 February does not exist in a common year: QDate would be invalid, and the birthday
        // would count as already reached from 1 January.
        if (birthDate.month() == 2 && d == 29 && !QDate::isLeapYear(base::year(at))) d = 28;
        birthday = QDate(base::year(at), birthDate.month(), d);
    }
    if (base::compareDates(birthday, at) <= 0) ++years;
    if (years == 0) return QStringLiteral("----");
    return u' ' + base::str(years, 2) + u' ';
}

QString RETORBORA(QStringView cursado, StateMode mode, int year, const QDate& leftOn) {
    if (mode == StateMode::PreviousYear)
        return padState(keys::previousYearText(charAt(cursado, 2)), kPreviousStateWidth);

    // Stays empty for a first character other than 0, 1 or 2, which gives 28 blanks.
    QString text;
    const QChar first = charAt(cursado, 1);
    if (first == u'0') {
        text = QStringLiteral("INSCRIP.");
        const QChar exit = charAt(cursado, 3);
        const QString exitText = keys::exitText(exit);
        if (!exitText.isEmpty()) {
            text += u'-' + exitText;
            if (exit != u' ' && leftOn.isValid()) text += u'-' + base::dateToText(leftOn);
        }
    } else if (first == u'1' || first == u'2') {
        text = keys::registrationText(first, year);
    }
    return padState(text, kCurrentStateWidth);
}

bool needsLeavingEvent(QStringView cursado) {
    return charAt(cursado, 1) == u'0' && charAt(cursado, 3) != u' ';
}

QDate leavingEventDate(const QList<keys::StudentEventRow>& events, const QDate& levelStart) {
    QList<keys::StudentEventRow> leaving;
    for (const keys::StudentEventRow& e : events)
        if (e.libre && base::compareDates(e.fecha, levelStart) > 0) leaving << e;
    // The index refers to the filtered list, so the date must be taken from `leaving`, not from
    // `events`. An event on the first day itself has already been dropped.
    const qsizetype i = keys::decidingEvent(leaving);
    return i < 0 ? QDate() : leaving[i].fecha;
}

StudentListRow studentListRow(const StudentRecord& s, int number, const ListContext& ctx) {
    StudentListRow row;
    row.number = base::str(number, 2);
    row.name = s.name;
    row.document = documentWithPoints(s.document);
    row.registration = base::isBlank(s.registration) ? QString(10, u'-') : s.registration;
    row.fileNumber = s.fileNumber == 0 ? QString(5, u'-') : base::str(s.fileNumber, 5);
    row.birthDate = base::dateToText(s.birthDate);
    row.age = SACAEDAD(s.birthDate, ctx.today);
    row.entryDate = base::dateToText(s.entryDate);
    row.course = keys::courseLabel(s.course);
    row.state = RETORBORA(s.cursado, StateMode::CurrentYear, ctx.year, s.leftOn);
    // No date is passed: previous-year mode returns before it would be used.
    row.previous = RETORBORA(s.cursado, StateMode::PreviousYear, ctx.year);
    row.exitState = charAt(s.cursado, 3);
    row.borra = s.borra;
    row.rowId = s.rowId;
    return row;
}

QString CALCULACUIL(QStringView document, QChar sex) {
    static constexpr int kWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    const bool male = sex == u'M';
    QString prefix = male ? QStringLiteral("20") : QStringLiteral("27");
    // Shorter documents get leading zeros, so the loop below finds its ten digits. For 12345678
    // and M the digits are 2012345678, the sum is 148, the remainder 5 and the check digit 6:
    // 20-12345678-6.
    const QString digits = prefix + base::padLeft(base::trim(document), 8).replace(u' ', u'0');
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += digits[i].digitValue() * kWeights[i];
    const int r = sum % 11;
    QChar check;
    if (r == 0) {
        check = u'0';
    } else if (r == 1) {
        // 11 - 1 would need two digits, so the prefix changes instead. `digits` keeps the old
        // prefix, but only its document part is output.
        prefix = QStringLiteral("23");
        check = male ? u'9' : u'4';
    } else {
        check = QChar(u'0' + (11 - r));
    }
    return prefix + u'-' + digits.mid(2) + u'-' + check;
}

}  // namespace students
