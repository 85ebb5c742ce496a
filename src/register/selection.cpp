/*
 * Works out what a teacher can pick in the selector and how the list looks for each mode and
 * level. By subject, buildPosts merges assignments and positions, and subjectRows turns the posts
 * into rows; by student, distinctCourses and schoolsOf supply the schools that studentRows goes
 * through. Both kinds of row end in listRows, which sorts them but keeps each one's original
 * index. The functions hold no state between calls, and they rely on keys being trimmed or padded
 * alike before they are compared.
 */
#include "register/selection.h"

#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"

#include <algorithm>

namespace reg {

// Lays the first nine characters of the key out at fixed places: "0312MBASI001" becomes "03º12 M
// BASI". A short key is padded first, so the places hold for it as well. The four functions below
// cut the text at these places and must change along with it.
QString courseText(QStringView courseKey) {
    const QString k = base::padRight(courseKey, 12);
    return k.left(2) + QStringLiteral("º") + k.mid(2, 2) + u' ' + k.mid(4, 1) + u' ' + k.mid(5, 4);
}

// Positions count from 1, so in "03º12 M BASI" the grade is at 1, the division at 4, the shift at
// 7 and the modality at 9.
QString gradeOfCourseText(QStringView text) {
    return base::substr(text, 1, 2);
}
QString divisionOfCourseText(QStringView text) {
    return base::substr(text, 4, 2);
}
QString shiftOfCourseText(QStringView text) {
    return base::substr(text, 7, 1);
}
QString modalityOfCourseText(QStringView text) {
    return base::substr(text, 9, 4);
}

}  // namespace reg

// ---------------------------------------------------------------- rules
namespace reg {
namespace {

constexpr int kFileNameWidth = 80;

// Trailing blanks go before the padding, so the same key compares equal whether or not it was
// stored with blanks after it.
QString pad(QStringView s, int width) {
    return base::padRight(base::trimRight(s), width);
}

bool sameKey(QStringView a, QStringView b, int width) {
    return pad(a, width) == pad(b, width);
}

// Keeps one entry for each letter, in the order the levels first turn up.
void addLevel(LevelList& levels, QChar letter) {
    for (const LevelEntry& e : levels)
        if (e.letter == letter) return;
    levels.push_back({letter, keys::levelName(letter), true});
}

// The school is trimmed on the way in, so "0085 " and "0085" make one pair. schoolNotices depends
// on this, as it compares the stored school without trimming it again.
void addPair(std::vector<SchoolLevel>& pairs, const QString& school, QChar level) {
    const SchoolLevel p{base::trim(school), level};
    for (const SchoolLevel& q : pairs)
        if (q == p) return;
    pairs.push_back(p);
}

}  // namespace

// Attendance is the one mode that filters. At level M a subject passes at any school if its name
// starts with the physical education prefix, matched with exact case and accents; other subjects
// pass only at the three listed schools. Letters other than I, P, T and M are refused.
bool takesPost(Mode mode, QChar level, QStringView subjectName, QStringView school) {
    if (mode != Mode::Attendance) return true;
    if (level == u'I' || level == u'P' || level == u'T') return true;
    if (level != u'M') return false;
    if (subjectName.startsWith(u"EDUCACIÓN FÍSICA")) return true;
    const QString s = base::trim(school);
    return s == u"0085" || s == u"0087" || s == u"0091";
}

TeacherPosts buildPosts(Mode mode, const std::vector<AssignmentRow>& assignments,
                        const std::vector<PlanningRow>& planning,
                        const std::vector<AssignmentRow>& positions) {
    TeacherPosts out;
    // What makes a position a repeat of an assignment. The course is compared by its text, so the
    // part of the key that courseText leaves out plays no role in the match.
    struct Taken {
        QString courseText, subjectKey, school;
    };
    std::vector<Taken> taken;

    // Builds a post from either source in the same way, so that assignments and positions can be
    // compared field by field.
    const auto entry = [&](const AssignmentRow& r) {
        TeacherAssignment p;
        const QString course = pad(r.courseKey, keys::kCourseKeyWidth);
        p.courseText = courseText(course);
        p.subjectKey = pad(r.subjectKey, keys::kSubjectKeyWidth);
        p.level = keys::levelOfCourse(course);
        p.subjectName = p.level == u'I' ? r.longName : r.name;
        p.school = r.school;
        // Stays as 80 blanks when no planning row matches, so the field has the same width either
        // way.
        p.fileName = base::blanks(kFileNameWidth);
        for (const PlanningRow& pl : planning) {
            if (base::trim(pl.school) != base::trim(p.school) ||
                !sameKey(pl.courseKey, course, keys::kCourseKeyWidth) ||
                !sameKey(pl.subjectKey, p.subjectKey, keys::kSubjectKeyWidth))
                continue;
            p.planningId = pl.rowId;
            // Planning mode takes the planning file and every other mode the programme file. The
            // first matching row wins, because the search stops here.
            p.fileName =
                pad(mode == Mode::Planning ? pl.planningFile : pl.programmeFile, kFileNameWidth);
            break;
        }
        // Both parts are already padded, so the subject starts at the same place in every joined
        // key; a change to either width moves it.
        p.courseSubject = course + p.subjectKey;
        return p;
    };

    for (const AssignmentRow& r : assignments) {
        TeacherAssignment p = entry(r);
        // Added before the filter, so a school's notice is still found for a post that attendance
        // leaves out.
        addPair(out.noticePairs, r.school, p.level);
        if (!takesPost(mode, p.level, p.subjectName, p.school)) continue;
        // Remembers accepted assignments only: a position that matches a refused one is judged by
        // takesPost itself. Positions are checked against this list and not against each other.
        taken.push_back({p.courseText, p.subjectKey, base::trim(p.school)});
        addLevel(out.levels, p.level);
        out.posts.push_back(std::move(p));
    }
    for (const AssignmentRow& r : positions) {
        TeacherAssignment p = entry(r);
        const QString school = base::trim(p.school);
        const bool duplicate = std::any_of(taken.begin(), taken.end(), [&](const Taken& t) {
            return t.courseText == p.courseText && t.subjectKey == p.subjectKey &&
                   t.school == school;
        });
        if (duplicate) continue;
        addPair(out.noticePairs, r.school, p.level);
        if (!takesPost(mode, p.level, p.subjectName, p.school)) continue;
        addLevel(out.levels, p.level);
        out.posts.push_back(std::move(p));
    }
    return out;
}

Grouping defaultGrouping(Mode mode, QChar level) {
    if (mode == Mode::Planning || mode == Mode::Programmes) return Grouping::BySubject;
    if (mode == Mode::Attendance) return Grouping::ByStudent;
    return level == u'I' || level == u'P' ? Grouping::ByStudent : Grouping::BySubject;
}

bool groupingEnabled(Mode mode, QChar level) {
    return mode == Mode::Grades && (level == u'I' || level == u'P' || level == u'M');
}

bool gradingFormControlsShown(Mode mode, QChar level) {
    return mode == Mode::Grades && level == u'M';
}

bool registerKindShown(Mode mode, QChar level) {
    return mode == Mode::Attendance && level != u'M';
}

// Grouping alone is not enough: the planning and programme lists show subjects even if the
// grouping says by student.
bool listsStudents(Mode mode, Grouping grouping) {
    return grouping == Grouping::ByStudent && (mode == Mode::Grades || mode == Mode::Attendance);
}

QString subjectCaption(QChar level) {
    return level == u'I' ? QStringLiteral("Aprendizaje") : QStringLiteral("Asignatura");
}

// Notices follow the order of the pairs. The first row for a school and level settles it: if its
// notice is blank, later rows for the same pair are not tried.
std::vector<SchoolNotice> schoolNotices(const std::vector<SchoolLevel>& pairs,
                                        const std::vector<SelectorLevelRow>& levels) {
    std::vector<SchoolNotice> out;
    for (const SchoolLevel& p : pairs) {
        for (const SelectorLevelRow& l : levels) {
            if (base::trim(l.school) != p.school || l.level != p.level) continue;
            const QString text = base::trim(l.notice);
            if (!text.isEmpty())
                out.push_back(
                    {QStringLiteral("Del Establecimiento: ") + base::trim(l.shortName), text});
            break;
        }
    }
    return out;
}

SelectionRows subjectRows(Mode mode, QChar level, const TeacherAssignmentList& posts,
                          const std::vector<SelectorLevelRow>& levels) {
    SelectionRows out;
    for (const TeacherAssignment& p : posts) {
        if (p.level != level) continue;
        const auto l = std::find_if(levels.begin(), levels.end(), [&](const SelectorLevelRow& r) {
            return base::trim(r.school) == base::trim(p.school) && r.level == level;
        });
        // A post whose school has no row for this level is left out of the list, as its short name
        // would be unknown.
        if (l == levels.end()) continue;
        SelectionRow r;
        r.courseText = p.courseText;
        // The name may hold the four visible characters \r\n, not a real line break:
        // "Lengua\r\nOral" becomes "Lengua Oral". The replacement works on a copy because the
        // posts are read-only here.
        r.name = QString(p.subjectName).replace(QStringLiteral("\\r\\n"), QStringLiteral(" "));
        r.planningId = p.planningId;
        r.schoolShortName = l->shortName;
        if (mode == Mode::Planning || mode == Mode::Programmes) r.fileName = p.fileName;
        r.courseSubjectText = p.courseText + p.subjectKey;
        r.level = p.level;
        r.school = p.school;
        r.courseKey = p.courseKey();
        r.subjectKey = p.subjectKey;
        r.levelFlag = true;
        out.push_back(std::move(r));
    }
    return out;
}

// Normalises each course before comparing it, so differences in blanks do not make two entries.
// Assignments come first, and the first appearance fixes the order.
std::vector<TeacherCourse> distinctCourses(const std::vector<TeacherCourse>& assignments,
                                           const std::vector<TeacherCourse>& positions) {
    std::vector<TeacherCourse> out;
    for (const auto* list : {&assignments, &positions}) {
        for (const TeacherCourse& c : *list) {
            const TeacherCourse k{base::trim(c.school), pad(c.courseKey, keys::kCourseKeyWidth)};
            if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
        }
    }
    return out;
}

// Compares schools exactly as given, so it needs the trimmed ones that distinctCourses produces.
QStringList schoolsOf(const std::vector<TeacherCourse>& courses) {
    QStringList out;
    for (const TeacherCourse& c : courses)
        if (!out.contains(c.school)) out << c.school;
    return out;
}

// The outer loop runs over the schools, so rows come out grouped in the order of that list, with
// the students of a school in their given order. The schools must already be trimmed. Every row
// takes the level passed in; it is not read from the course key.
SelectionRows studentRows(QChar level, const QStringList& schools,
                          const std::vector<SelectorStudentRow>& students) {
    SelectionRows out;
    for (const QString& school : schools) {
        for (const SelectorStudentRow& s : students) {
            if (base::trim(s.school) != school) continue;
            SelectionRow r;
            r.courseText = courseText(s.courseKey);
            r.name = s.name;
            r.document = s.document;
            r.schoolShortName = s.shortName;
            r.level = level;
            r.school = s.school;
            r.courseKey = pad(s.courseKey, keys::kCourseKeyWidth);
            out.push_back(std::move(r));
        }
    }
    return out;
}

SelectionList listRows(Mode mode, const SelectionRows& rows) {
    SelectionList out;
    const bool files = mode == Mode::Planning || mode == Mode::Programmes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SelectionRow& e = rows[i];
        SelectionListRow l;
        l.name = e.name;
        l.courseText = e.courseText;
        l.schoolShortName = base::trim(e.schoolShortName);
        if (files)
            l.column4 = e.fileName;
        else
            l.column4 = e.byStudent() ? e.document : QString::number(e.planningId);
        // The position before sorting, which is how a list row leads back to its selection row.
        l.index = int(i);
        l.sortKey = l.schoolShortName + e.courseText;
        l.level = e.level;
        l.school = e.school;
        l.courseKey = e.courseKey;
        l.subjectKey = e.subjectKey;
        l.levelFlag = e.levelFlag;
        out.push_back(std::move(l));
    }
    // Orders by school and then course. The sort is stable, so rows of the same school and course
    // keep the order they came in.
    std::stable_sort(
        out.begin(), out.end(),
        [](const SelectionListRow& a, const SelectionListRow& b) { return a.sortKey < b.sortKey; });
    return out;
}

// Searches backwards, so of several matches the last one is returned: with "MATEMÁTICA" at rows 2
// and 5, typing "mat" gives 5. The typed text is upper-cased but the names are not, so names are
// expected in capitals. The result is an index into the selection rows; listRowOf turns it into a
// list row.
int findByName(const SelectionRows& rows, QStringView typed) {
    const QString text = base::upperEs(base::trim(typed));
    // Every name starts with an empty text, so without this a blank entry would pick the last row.
    if (text.isEmpty()) return -1;
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[size_t(i)].name.startsWith(text)) return i;
    return -1;
}

// Undoes the sorting of listRows: if the list holds indexes 2, 0, 1, then index 0 is at list row
// 1. A -1 from findByName matches no row and comes back as -1.
int listRowOf(const SelectionList& list, int index) {
    for (size_t r = 0; r < list.size(); ++r)
        if (list[r].index == index) return int(r);
    return -1;
}

ListLayout startLayout(Mode mode, QChar level, Grouping grouping) {
    ListLayout l;
    const bool students = listsStudents(mode, grouping);
    l.headers[0] =
        students ? QStringLiteral("Apellido y Nombre del Alumno") : subjectCaption(level);
    if (mode == Mode::Planning || mode == Mode::Programmes) {
        l.headers[1] = QStringLiteral("Sala/Grado/Curso");
        l.headers[2] = QStringLiteral("Establecimiento");
        l.headers[3] = mode == Mode::Planning ? QStringLiteral("Archivo de Planificación")
                                              : QStringLiteral("Archivo de Programa");
        l.widths = {220, 70, 230, 200};
        l.othersAlign = ColumnAlign::Left;
    } else if (level == u'I' || level == u'P') {
        l.headers[1] = QStringLiteral("Sala/Grado");
        l.headers[2] = QStringLiteral("Establecimiento");
        l.headers[3] = QStringLiteral("Nº Documento");
        l.widths = {250, 120, 250, 120};
    } else {
        l.headers[1] = QStringLiteral("Curso");
        l.headers[2] = QStringLiteral("Establecimiento");
        l.headers[3] = QString();
        l.widths = {320, 180, 320, 10};
        // With no heading and a width of 10, this column has nothing to show until relayout turns
        // it into the document column.
        l.fourthHidden = true;
    }
    return l;
}

// Changes just the first and fourth columns and the row height. The middle columns stay as they
// were, so startLayout must have run for the same mode and level before it.
void relayout(ListLayout& l, Mode mode, QChar level, Grouping grouping) {
    const bool files = mode == Mode::Planning || mode == Mode::Programmes;
    // The heading, width and visibility of the fourth column are all set again, because
    // startLayout may have left it unnamed, narrow and hidden.
    if (listsStudents(mode, grouping)) {
        l.headers[0] = QStringLiteral("Apellido y Nombre del Alumno");
        l.widths[0] = 220;
        l.headers[3] = QStringLiteral("Nº Documento");
        l.widths[3] = 120;
        l.fourthHidden = false;
        l.rowHeight = 17;
    } else {
        l.headers[0] = subjectCaption(level);
        l.widths[0] = 415;
        // The file column is what the planning lists are for: it stays.
        l.fourthHidden = !files;
        l.rowHeight = level == u'I' ? 38 : 17;
    }
}

std::vector<ClosingDatesColumn> closingDatesColumns(QChar level) {
    const ColumnAlign c = ColumnAlign::Center;
    if (level == u'I')
        return {{QStringLiteral("Colegio/Escuela"), 250, ColumnAlign::Left, false},
                {QStringLiteral("Fin 1º Cuat."), 80, c, false},
                {QStringLiteral("Fin 2º Cuat."), 80, c, false},
                {QString(), 80, c, true},
                {QString(), 80, c, true}};
    return {{QStringLiteral("Colegio/Escuela"), 250, ColumnAlign::Left, false},
            {QStringLiteral("Fin 1º Tr/Et/Bi"), 80, c, false},
            {QStringLiteral("Fin 2º Tr/Et/Bi"), 80, c, false},
            {QStringLiteral("Fin 3º Tr/Bi"), 80, c, false},
            {QStringLiteral("Fin 4º Tr/Bi"), 80, c, false}};
}

// An unset date gives an empty cell and does not reach the formatter.
QString closingDateText(const QDate& date) {
    return date.isValid() ? base::dateToText(date) : QString();
}

}  // namespace reg
