/*
 * Holds the rules for exam records as functions over rows already read, with no database access
 * and no state of their own; the current date is passed in. Posts are merged and reduced to
 * schools, schools become selectable levels, and a level and date decide the year and turn whose
 * records recordLines filters by the teacher's posts. When marks are saved, the edited lines are
 * compared with the marks stored now, conflicting lines can be refreshed, and the last functions
 * build the messages for the user.
 */
#include "exams/exam_records.h"

#include "base/keys.h"
#include "base/text.h"

#include <algorithm>

namespace exams {
namespace {

// The test is "greater than", so in a common year day 100 is 10 April and grading opens on 11
// April; in a leap year both fall a day earlier.
constexpr int kOpenAfterDay = 100;       // the school year's grading opens after this day
// The test is "less than", so the last day that counts is 179, which is 28 June in a common year.
constexpr int kPreviousYearUntil = 180;  // records of the year before until this day
// Five characters with two decimals just hold the highest mark, "10.00".
constexpr int kMarkWidth = 5;
constexpr int kMarkDecimals = 2;
const Decimal kHighestMark = 10;

bool sameSchool(const QString& a, const QString& b) {
    return base::trim(a) == base::trim(b);
}

}  // namespace

// Assignments are kept as they are, and a position is added when no post gathered so far equals
// it, which also drops repeats among the positions. School and subject are trimmed for the
// comparison but the course is not, so both lists must carry courses at the same padded width.
std::vector<TeachingPost> mergeTeachingPosts(const std::vector<TeachingPost>& assignments,
                                             const std::vector<TeachingPost>& positions) {
    std::vector<TeachingPost> posts = assignments;
    for (const TeachingPost& p : positions) {
        const bool known = std::any_of(posts.begin(), posts.end(), [&](const TeachingPost& q) {
            return sameSchool(q.school, p.school) && q.course == p.course &&
                   base::trim(q.subject) == base::trim(p.subject);
        });
        if (!known) posts.push_back(p);
    }
    return posts;
}

// Codes are trimmed before comparison, so one school padded differently in two posts appears once.
// The order is that of first appearance.
std::vector<QString> postSchools(const std::vector<TeachingPost>& posts) {
    std::vector<QString> schools;
    for (const TeachingPost& p : posts) {
        const QString school = base::trim(p.school);
        if (std::find(schools.begin(), schools.end(), school) == schools.end())
            schools.push_back(school);
    }
    return schools;
}

// A school with both flags gives two entries, level M before T, and a school with neither gives
// none. A further level would need one more row in the table, with the flag that enables it.
std::vector<SchoolLevel> schoolLevels(const std::vector<SchoolRow>& schools) {
    struct LevelOf {
        bool SchoolRow::*flag;
        const char16_t* suffix;
        QChar letter;
    };
    static const LevelOf kLevels[] = {
        {&SchoolRow::secondary, u"-(Nivel Medio)", u'M'},
        {&SchoolRow::tertiary, u"-(Nivel Terciario/Superior", u'T'},
    };
    std::vector<SchoolLevel> levels;
    for (const SchoolRow& s : schools) {
        for (const LevelOf& l : kLevels) {
            if (!(s.*l.flag)) continue;
            levels.push_back({base::trim(s.name) + QString::fromUtf16(l.suffix), base::trim(s.code),
                              l.letter, s.year, s.examsClosed, s.yearClosed});
        }
    }
    return levels;
}

// For year 2024 and day 100, 9 April 2024 is day 100 and gives false, 10 April gives true, and so
// does any date in 2025. An invalid date gives false.
bool pastDayOfYear(const QDate& today, int year, int day) {
    if (!today.isValid()) return false;
    return today.year() > year || (today.year() == year && today.dayOfYear() > day);
}

// A set yearClosed opens grading whatever the date; otherwise the day limit of the given year
// decides.
bool isOpenForGrading(const SchoolLevel& level, int year, const QDate& today) {
    return level.yearClosed || pastDayOfYear(today, year, kOpenAfterDay);
}

// The conditional operator binds more loosely than ||, so both tests together choose the year. For
// 2024 with examsClosed unset, 9 April 2024 gives 2023 and 10 April gives 2024.
int examTurnYear(const SchoolLevel& level, int year, const QDate& today) {
    return level.examsClosed || pastDayOfYear(today, year, kOpenAfterDay) ? year : year - 1;
}

// The step back to the year before needs three things at once: a calendar year other than the
// level's, examsClosed unset and a day before the limit. During the level's own calendar year the
// result is level.year.
int recordsYear(const SchoolLevel& level, const QDate& today) {
    const bool previous =
        today.year() != level.year && !level.examsClosed && today.dayOfYear() < kPreviousYearUntil;
    return previous ? level.year - 1 : level.year;
}

int periodNumber(const ExamTurn& turn) {
    return keys::examPeriodNumber(turn.turn, turn.year);
}

// Both end dates count as inside, and a turn lacking either date is skipped. The loop does not
// stop at a match, so the last matching turn is returned; -1 means none.
int currentExamTurn(const std::vector<ExamTurn>& turns, const QDate& today) {
    int current = -1;
    for (size_t i = 0; i < turns.size(); ++i) {
        const ExamTurn& t = turns[i];
        if (t.from.isValid() && t.to.isValid() && t.from <= today && today <= t.to)
            current = int(i);
    }
    return current;
}

// Unlike currentExamTurn, a missing bound leaves that side open. A blank date passes, since an
// ungraded line has none.
bool inExamPeriod(const QDate& date, const ExamTurn& turn) {
    if (!date.isValid()) return true;
    if (turn.from.isValid() && date < turn.from) return false;
    return !(turn.to.isValid() && date > turn.to);
}

bool examDateReadable(const QDate& date, bool fieldBlank) {
    return date.isValid() || fieldBlank;
}

// Positions count from 1. The key "XXXX030007MXXXX1AT" gives "03º 1A T-0007": year at 5, division
// at 16, shift at 18, modality at 7.
QString recordCourseText(const QString& course) {
    return base::substr(course, 5, 2) + QStringLiteral("º ") + base::substr(course, 16, 2) + u' ' +
           base::substr(course, 18, 1) + u'-' + base::substr(course, 7, 4);
}

QString recordStateText(bool printed, bool processed) {
    return (printed ? QStringLiteral("Impresa") : QStringLiteral("No Impresa")) + u'/' +
           (processed ? QStringLiteral("Procesada") : QStringLiteral("No Procesada"));
}

QString recordGroupingText(const QString& course) {
    // This test must precede the next one, because "---" also begins with "--". With "--T" the
    // shift is still given, so the second text applies.
    if (base::substr(course, 16, 3) == u"---") return QStringLiteral("Por Cursos");
    if (base::substr(course, 16, 2) == u"--") return QStringLiteral("Por Divisiones y por Turnos");
    return QStringLiteral("Por Cursos y por Divisiones");
}

QString recordModality(const QString& course) {
    return base::substr(course, 7, 4);
}

bool spansModalities(const QString& course) {
    return recordModality(course) == u"----";
}

// A key too short to hold a level gives a blank, so callers can compare the result without
// checking for an empty string.
QChar recordLevel(const QString& course) {
    const QString c = base::substr(course, 11, 1);
    return c.isEmpty() ? QChar(u' ') : c.at(0);
}

QString recordPlan(const QString& course) {
    return base::substr(course, 1, keys::kPlanKeyWidth);
}

QString recordCourseYear(const QString& course) {
    return base::substr(course, 5, 2);
}

bool recordMatchesPosts(const RecordRow& record, const QString& school,
                        const std::vector<TeachingPost>& posts) {
    const QString& c = record.course;
    // Course year, division and shift, modality and level: the first ten characters of a
    // course key. A record for every division ("---" or "--") matches no course.
    const QString prefix = base::substr(c, 5, 2) + base::substr(c, 16, 3) + base::substr(c, 7, 5);
    const QString code = keys::subjectCodeOf(record.subject);
    return std::any_of(posts.begin(), posts.end(), [&](const TeachingPost& p) {
        return sameSchool(p.school, school) && p.course.startsWith(prefix) &&
               base::trim(p.subject) == base::trim(code);
    });
}

std::vector<RecordLine> recordLines(const std::vector<RecordRow>& rows, const QString& school,
                                    const std::vector<TeachingPost>& posts, int period,
                                    RecordFilter filter) {
    std::vector<RecordLine> lines;
    for (const RecordRow& r : rows) {
        // Period 0 stands for no turn chosen and selects nothing.
        if (period == 0 || r.period != period) continue;
        if (filter == RecordFilter::Processed && !r.processed) continue;
        if (filter == RecordFilter::Unprocessed && r.processed) continue;
        if (!recordMatchesPosts(r, school, posts)) continue;
        lines.push_back({r, recordCourseText(r.course), recordStateText(r.printed, r.processed),
                         recordGroupingText(r.course)});
    }
    // The result is never empty: without matches it holds one default line, which callers must
    // tell apart from a real record before acting on it.
    if (lines.empty()) lines.push_back(RecordLine{});
    return lines;
}

// The stored pair encodes three states: a positive mark is graded, 0 with a date is absent, and
// anything else is ungraded.
QString loadedMarkText(Decimal mark, const QDate& date) {
    if (mark > 0) return base::str(mark, kMarkWidth, kMarkDecimals);
    if (mark == 0 && date.isValid()) return kAbsentText;
    return kUngradedText;
}

// Differs from loadedMarkText for a negative mark with a date, which gives the absent text here
// and the ungraded text there.
QString enteredMarkText(Decimal mark, const QDate& date) {
    if (mark > 0) return base::str(mark, kMarkWidth, kMarkDecimals);
    return date.isValid() ? kAbsentText : kUngradedText;
}

Decimal markOf(const QString& markText) {
    return base::val(markText);
}

// Both limits are allowed; 0 has to pass because it is how an absence is stored.
bool isValidMark(Decimal mark) {
    return mark >= 0 && mark <= kHighestMark;
}

// Returns the index of the first line whose student has no row with the record's subject and
// condition, or -1 when none is lacking. With no grade rows at all, the first line is reported.
int firstWithoutGradeRow(const std::vector<GradingLine>& lines,
                         const std::vector<GradeRowKey>& gradeRows, const QString& subject,
                         const QString& condition) {
    const QString wantedSubject = base::trim(subject);
    const QString wantedCondition = base::trim(condition);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString student = base::trim(lines[i].student);
        const bool found =
            std::any_of(gradeRows.begin(), gradeRows.end(), [&](const GradeRowKey& g) {
                return base::trim(g.student) == student && base::trim(g.subject) == wantedSubject &&
                       base::trim(g.condition) == wantedCondition;
            });
        if (!found) return int(i);
    }
    return -1;
}

namespace {

// The pointer refers into the given vector and lasts only while that is unchanged. Null means the
// registration was not among the rows read.
const StoredMark* storedOf(const std::vector<StoredMark>& stored, int rowId) {
    const auto at = std::find_if(stored.begin(), stored.end(),
                                 [rowId](const StoredMark& m) { return m.rowId == rowId; });
    return at == stored.end() ? nullptr : &*at;
}

// The lines changed (or not) by this user whose registration differs from what was read.
std::vector<size_t> differingLines(const std::vector<GradingLine>& lines,
                                   const std::vector<StoredMark>& stored, bool changed) {
    std::vector<size_t> meanwhile;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GradingLine& l = lines[i];
        if (l.changed != changed) continue;
        const StoredMark* now = storedOf(stored, l.rowId);
        // A vanished registration counts as differing. Two invalid dates compare equal, so a line
        // that was ungraded and still is does not count.
        if (!now || now->mark != l.loadedMark || now->date != l.loadedDate) meanwhile.push_back(i);
    }
    return meanwhile;
}

}  // namespace

// These are the conflicts: saving such a line would overwrite a mark this user has not seen.
std::vector<size_t> linesChangedMeanwhile(const std::vector<GradingLine>& lines,
                                          const std::vector<StoredMark>& stored) {
    return differingLines(lines, stored, true);
}

std::vector<size_t> othersChangedMeanwhile(const std::vector<GradingLine>& lines,
                                           const std::vector<StoredMark>& stored) {
    return differingLines(lines, stored, false);
}

// Judges by the marks stored now, not those on screen, so a student graded by someone else since
// loading is not named. Lines this user changed are left out, as are vanished registrations.
QStringList ungradedStudents(const std::vector<GradingLine>& lines,
                             const std::vector<StoredMark>& stored) {
    QStringList names;
    for (const GradingLine& l : lines) {
        if (l.changed) continue;
        const StoredMark* now = storedOf(stored, l.rowId);
        if (now && now->mark.isZero() && !now->date.isValid()) names << base::trim(l.name);
    }
    return names;
}

// The indices in meanwhile must belong to lines as passed in. After the call they may be stale,
// since vanished registrations are removed.
void takeStoredMarks(std::vector<GradingLine>& lines, const std::vector<size_t>& meanwhile,
                     const std::vector<StoredMark>& stored) {
    std::vector<int> gone;
    for (size_t i : meanwhile) {
        GradingLine& l = lines[i];
        const StoredMark* now = storedOf(stored, l.rowId);
        if (!now) {
            gone.push_back(l.rowId);
            continue;
        }
        // The loaded values move along with the shown ones, so the next comparison starts from
        // what is stored now. Any entry the user made on this line is discarded.
        l.loadedMark = now->mark;
        l.loadedDate = now->date;
        l.date = now->date;
        l.markText = loadedMarkText(now->mark, now->date);
        l.changed = false;
    }
    std::erase_if(lines, [&gone](const GradingLine& l) {
        return std::find(gone.begin(), gone.end(), l.rowId) != gone.end();
    });
}

QString ungradedQuestion(const QStringList& students) {
    return QStringLiteral(
               "Existen alumnos a los que NO SE LES HAN COLOCADO CALIFICACIONES serán "
               "considerados como AUSENTES...\r\n\r\n") +
           students.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nEs correcta esta situación?");
}

QString missingGradeRowText(int recordNumber, const QString& studentName) {
    // The number is zero-filled to 8 digits here but to 4 in processedMeanwhileText: record 57
    // shows as 00000057 and 0057.
    return QStringLiteral("No se pudo grabar correctamente el Acta Nº ") +
           base::strZero(recordNumber, 8) +
           QStringLiteral(
               ".\r\n\r\nExiste un problema con la Asignatura o Condición\r\ndel Alumno ") +
           base::trim(studentName) +
           QStringLiteral(
               "\r\n\r\nTome nota del problema y avise a los responsables del Sistema...");
}

QString processedMeanwhileText(int recordNumber) {
    return QStringLiteral("El Acta de Examen Nº ") + base::strZero(recordNumber, 4) +
           QStringLiteral(
               " ya fue procesada por el Establecimiento, no se grabaron las calificaciones...");
}

}  // namespace exams
