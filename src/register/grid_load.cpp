/*
 * Loads a grade grid from the database and refreshes the rows of an open one. loadGrid asks its
 * questions in two batches because the second needs the year, plan, form and subjects that the
 * first brings. What it reads goes into a GridContext, from which a RowBuildContext is drawn once
 * the level, modality, form and absences are set. Both loadGrid and reloadRows turn a record into
 * a row through appendRow, so a refreshed row is built by the same steps as a new one.
 */
#include "register/grid_load.h"

#include "base/keys.h"
#include "base/text.h"
#include "grading/absence_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

#include <algorithm>

namespace reg {

namespace {

// Pads both parts so the key has fixed places: an empty decual with codigo "12" gives " 12 ", the
// four-character form that GridContext::subject compares with.
QString subjectLookupKey(const QString& decual, const QString& codigo) {
    return base::padRight(decual, 1) + base::padRight(codigo, 3);
}

}  // namespace

// The letter comes from the caller; the period ends and readmission numbers come from the niveles
// record.
grading::LevelRow levelRowOf(const Record& n, QChar letter) {
    grading::LevelRow l;
    l.letter = letter;
    l.periodEnd1 = n.date(QStringLiteral("fin_1"));
    l.periodEnd2 = n.date(QStringLiteral("fin_2"));
    l.periodEnd3 = n.date(QStringLiteral("fin_3"));
    l.yearEnd = n.date(QStringLiteral("final"));
    l.firstReadmission = n.number(QStringLiteral("p_reinc"));
    l.secondReadmission = n.number(QStringLiteral("s_reinc"));
    l.thirdReadmission = n.number(QStringLiteral("t_reinc"));
    return l;
}

// Keeps one entry per row in the rows' order, blanks and duplicates included.
QStringList references(const QList<Record>& rows) {
    QStringList out;
    for (const Record& r : rows) out << r.text(QStringLiteral("referencia"));
    return out;
}

namespace {

bool isBlankTag(const Record& r) {
    return base::isBlank(r.text(QStringLiteral("areaomodu")));
}

// An empty numolet counts as a blank, so at(0) is not reached on an empty string.
QChar rowKindOf(const Record& r) {
    const QString k = r.text(QStringLiteral("numolet"));
    return k.isEmpty() ? QChar(u' ') : k.at(0);
}

}  // namespace

// Records with a blank areaomodu, or whose numolet begins with L or A, stay out of the table; the
// others are entered in the order of the records.
grading::AreaModuleTable areaModuleTableOf(const QList<Record>& records) {
    grading::AreaModuleTable table;
    for (const Record& r : records)
        if (!isBlankTag(r) && rowKindOf(r) != u'L' && rowKindOf(r) != u'A') CARCARMODUW(table, r);
    return table;
}

// Start of the absence period: year 2024 gives 1 January 2024, and a year of 0 or below gives an
// invalid date.
QDate absencesFrom(const GridContext& grid) {
    return grid.grading.year > 0 ? QDate(grid.grading.year, 1, 1) : QDate();
}

namespace {

// Returns a function that holds its own copies of the types, absences and level, so it can still
// be called after the caller's variables are gone.
grading::AbsenceTotal absenceTotalsOf(const grading::AbsenceTypeTable& types,
                                      const QHash<QString, QList<grading::AbsenceRow>>& absences,
                                      const grading::LevelRow& level) {
    return [types, absences, level](const QString&, const QString& student, const QDate& date) {
        // A fresh copy for each call: whatever the counting writes into the table does not carry
        // over to the next student or date.
        grading::AbsenceTypeTable table = types;
        QList<grading::AbsenceRow> rows;
        // A student without absences gives an empty list. The date is inclusive, so an absence of
        // 10 May counts for 10 May; an invalid date sets no limit.
        for (const grading::AbsenceRow& r : absences.value(base::trim(student)))
            if (!date.isValid() || r.date <= date) rows << r;
        return grading::countUpToLimit(level, table, rows);
    };
}

}  // namespace

grading::AbsenceTotal absenceTotals(sql::QueryResult& types, sql::QueryResult& absences,
                                    const grading::LevelRow& level) {
    grading::AbsenceTypeTable table;
    grading::readAbsenceTypes(types, table, false);
    return absenceTotalsOf(table, absencesByStudent(absences), level);
}

// By subject there is no restriction here. By student the row's subject must be among
// teacherSubjects, which loadGrid collects for this course, so a teacher without a post in it gets
// false. Trailing blanks are ignored, leading ones count.
bool GridContext::mayGrade(const RegisterRow& row) const {
    if (grouping == Grouping::BySubject) return true;
    for (const QString& s : teacherSubjects)
        if (base::trimRight(s) == base::trimRight(row.subjectKey())) return true;
    return false;
}

// Takes the first match in materias, or an empty Record when there is none. The key is padded to
// four characters, so one that lost its trailing blanks still matches.
Record GridContext::subject(const QString& key) const {
    const QString wanted = base::padRight(key, 4);
    for (const Record& m : materias)
        if (subjectLookupKey(m.text(QStringLiteral("decual")), m.text(QStringLiteral("codigo"))) ==
            wanted)
            return m;
    return Record();
}

// The single letter put before a name decides which group sorts first. With orden F, a girl
// "Perez" becomes "APerez" and comes before a boy "MAcosta"; with M the boys lead; otherwise both
// get A and the names alone decide. A sexo not starting with F, even an empty one, counts as a
// boy. The prefix is one character in each case, which is what lets a column drop it again.
QString sortPrefix(QChar orden, const QString& sexo) {
    const bool girl = sexo.startsWith(u'F');
    if (orden == u'F') return girl ? QStringLiteral("A") : QStringLiteral("M");
    if (orden == u'M') return girl ? QStringLiteral("F") : QStringLiteral("A");
    return QStringLiteral("A");
}

namespace {

// Takes the values as they are at this moment, so call it after the grid's level row, modality,
// form and absences are set; later changes to the grid do not reach the result.
RowBuildContext buildContextOf(const GridContext& grid) {
    RowBuildContext build;
    build.grading = grid.grading;
    build.level = grid.level;
    build.modality = grid.modality;
    build.levelRow = grid.levelRow;
    build.form = grid.form;
    build.absences = grid.absences;
    return build;
}

// Appends the row of record `r` to `rows`; `subject` is the materias row of its subject, `name`,
// `key` and `cursado` as the grouping gives them.
void appendRow(RegisterRowList& rows, const RowBuildContext& build,
               const grading::AreaModuleTable& table, const Record& r, const Record& subject,
               const QString& name, const QString& key, const QString& cursado) {
    // Padding to 18 gives both cuts below their full length: characters 1-15, then 16-18. This is
    // the layout loadGrid uses for planCourse.
    const QString curso = base::padRight(r.text(QStringLiteral("curso")), 18);
    ARMAMATRIXW(r, rows, name, key, subject, build, table, base::left(curso, 15),
                base::substr(curso, 16, 3), cursado);
}

}  // namespace

// Refused leaves an empty context. NoParameters and NoRows leave what had been filled up to that
// point, so the grid is complete only on Opened.
GridLoad loadGrid(sql::Connection& conn, const GridRequest& request, const QDate& today,
                  GridContext& grid) {
    // Clears an earlier load, since rows and teacher subjects are appended further down. The
    // request must not be the grid's own request member, which this line empties.
    grid = GridContext();
    grid.request = request;
    grid.grouping = request.grouping;
    grid.level = request.level;
    grid.school = request.school;
    const bool byStudent = request.grouping == Grouping::ByStudent;

    // Two round trips. The first reads what the request alone decides: the school's
    // parameters, the level, the course of the entry chosen, the subjects and, by subject, the
    // modality.
    const QString modalityKey = base::substr(base::padRight(request.courseKey, 12), 6, 4);
    // Each add returns the position under which the result is fetched later. A position of -1
    // marks a statement not added, so it is read only under the condition that would have added
    // it.
    sql::Batch first;
    const int paramsAt = first.add(parametersStatement(request.school));
    const int levelAt = first.add(levelStatement(request.school, request.level));
    const int studentAt = byStudent
                              ? first.add(studentStatement(request.school, request.studentDocument,
                                                           request.courseKey))
                              : -1;
    const int courseAt =
        first.add(courseStatement(request.school, base::padRight(request.courseKey, 12)));
    const int subjectsAt = first.add(subjectsStatement(request.school));
    const int modalityAt =
        byStudent ? -1 : first.add(modalityStatement(request.school, modalityKey));
    if (!conn.Run(first)) {
        grid = GridContext();
        return GridLoad::Refused;
    }

    // 1. The school's parameters.
    const auto params = parametersOf(firstOf(first, paramsAt));
    // Stops here because the year and pass mark used below come from these parameters.
    if (!params) return GridLoad::NoParameters;
    grid.grading.school = request.school;
    grid.grading.year = params->year;
    grid.grading.passMark = params->passMark;
    grid.grading.learningContents = params->learningContents;
    grid.grading.today = today;
    grid.studentsSeveralTimes = params->studentsSeveralTimes;

    // 2. The level.
    grid.niveles = firstOf(first, levelAt);
    grid.levelRow = levelRowOf(grid.niveles, request.level);

    // 3. The course (by student, the student's row in it).
    if (byStudent) {
        // The enrolment of the entry chosen: a student enrolled in several courses has a row
        // in alumnos for each.
        const Record student = firstOf(first, studentAt);
        grid.studentDocument = base::padRight(request.studentDocument, 8);
        grid.studentName = student.text(QStringLiteral("nombre"));
        grid.courseKey = base::padRight(request.courseKey, 12);
    } else {
        // The padding to 12 matters for the posts below, which hold the course key in characters
        // 1-12 and the subject in 13-16: a shorter key could also match posts of other courses.
        grid.courseKey = base::padRight(request.courseKey, 12);
        grid.subjectKey = base::padRight(request.subjectKey, 4);
    }
    grid.curso = firstOf(first, courseAt);
    for (const QString& post : request.teacherPosts)
        if (post.startsWith(grid.courseKey)) grid.teacherSubjects << base::substr(post, 13, 4);

    // 4. The grading form in force.
    const QString courseForm = base::trim(grid.curso.text(QStringLiteral("forma_calificacion")));
    // A forced form wins over the course's own, and decides below whether absences are read.
    grid.form = request.forcedForm.isEmpty() ? courseForm : request.forcedForm;

    // The second round trip reads what the first decided: the modality (by student), the plan
    // rows, the grade records, and with them their students (by subject) and, for level M's
    // form E, the absence types and the students' absences.
    const QString plan = base::padRight(grid.curso.text(QStringLiteral("plan")), 15);
    GradeRecordQuery q;
    q.level = request.level;
    q.school = request.school;
    // The 15 characters of the plan followed by characters 3-5 of the course key: for " 3A M0101M
    // " these are "A M".
    q.planCourse = plan + base::substr(grid.courseKey, 3, 3);
    q.year = grid.grading.year;
    q.subjectKey = grid.subjectKey;
    q.student = grid.studentDocument;
    q.subjects = grid.teacherSubjects;
    q.byStudent = byStudent;
    // May hold no statement. Then no records, students or absences are asked for, and the load
    // ends as NoRows after the subjects, modality and plan are filled in.
    const auto recordsStatement = gradeRecordsStatement(q);
    const bool withAbsences =
        request.level == u'M' && grid.form == u"E" && !grid.grading.learningContents;
    sql::Batch second;
    const int modalityOfStudentAt =
        byStudent
            ? second.add(modalityStatement(request.school, base::substr(grid.courseKey, 6, 4)))
            : -1;
    const int planAt = second.add(planRowsStatement(request.school, plan, false));
    const int alternativeAt = second.add(planRowsStatement(request.school, plan, true));
    const int recordsAt = recordsStatement ? second.add(*recordsStatement) : -1;
    const int studentsAt =
        recordsStatement && !byStudent ? second.add(studentsOfRecordsStatement(q)) : -1;
    const int typesAt = recordsStatement && withAbsences
                            ? second.add(grading::absenceTypesStatement(request.school))
                            : -1;
    const int absencesAt =
        recordsStatement && withAbsences
            ? second.add(absencesOfRecordsStatement(q, absencesFrom(grid), today))
            : -1;
    if (!conn.Run(second)) {
        grid = GridContext();
        return GridLoad::Refused;
    }

    // 5. Subjects, modality and plan rows.
    grid.materias = allOf(first, subjectsAt);
    grid.modali = byStudent ? firstOf(second, modalityOfStudentAt) : firstOf(first, modalityAt);
    grid.modality.final = grid.modali.logical(QStringLiteral("final"));
    grid.modality.noRounding = grid.modali.logical(QStringLiteral("noredondeo"));
    grid.mPlan = allOf(second, planAt);
    grid.aPlan = allOf(second, alternativeAt);
    grid.planReferences = references(grid.mPlan);
    grid.alternativePlanReferences = references(grid.aPlan);
    if (!byStudent) {
        const Record s = grid.subject(grid.subjectKey);
        grid.subjectName = s.text(QStringLiteral("nombre"));
    }

    // 6. The grade records.
    const QList<Record> records = recordsAt >= 0 ? allOf(second, recordsAt) : QList<Record>();
    if (records.isEmpty()) return GridLoad::NoRows;

    grading::AreaModuleTable table;
    // By student the records are one student's subjects, so the table covers that student; in the
    // other cases appendRow receives an empty table.
    if (byStudent && request.level == u'M') table = areaModuleTableOf(records);

    // 7. By subject: the students of the records.
    QHash<QString, Record> students;
    if (!byStudent) {
        // Keyed by the trimmed codigo, as the lookup below trims too. If a codigo occurs twice,
        // the later record replaces the earlier.
        for (const Record& s : allOf(second, studentsAt))
            students.insert(base::trim(s.text(QStringLiteral("codigo"))), s);
    }

    // Has to precede buildContextOf, which copies the absence function into the build context.
    if (withAbsences)
        grid.absences =
            absenceTotals(*second.take(typesAt), *second.take(absencesAt), grid.levelRow);
    const RowBuildContext build = buildContextOf(grid);

    // 8. One row per record: by subject, of a student found; by student, every one.
    const QString ordenText = grid.niveles.text(QStringLiteral("orden"));
    const QChar orden = ordenText.isEmpty() ? QChar(u' ') : ordenText.at(0);
    const Record subjectRow = grid.subject(grid.subjectKey);
    for (const Record& r : records) {
        if (byStudent) {
            // A subject missing from materias shows a blank name: its grades are not hidden.
            const Record subject = grid.subject(r.text(QStringLiteral("materia")));
            appendRow(grid.rows, build, table, r, subject, subject.text(QStringLiteral("nombre")),
                      r.text(QStringLiteral("materia")), QString());
        } else {
            const auto it = students.constFind(base::trim(r.text(QStringLiteral("codigo"))));
            if (it == students.constEnd()) continue;
            const QString name = sortPrefix(orden, it->text(QStringLiteral("sexo"))) +
                                 it->text(QStringLiteral("nombre"));
            appendRow(grid.rows, build, table, r, subjectRow, name,
                      r.text(QStringLiteral("codigo")), it->text(QStringLiteral("cursado")));
        }
    }

    // 9. By subject, by the prefixed name (stable: equal names keep the records' order).
    if (!byStudent) {
        // Compares by character code, not by the rules of a language, so capitals come before
        // small letters and accented letters after the plain ones.
        std::stable_sort(
            grid.rows.begin(), grid.rows.end(),
            [](const RegisterRow& a, const RegisterRow& b) { return a.name() < b.name(); });
    }
    // Also NoRows when there were records but none produced a row, for instance because no student
    // was found for them.
    return grid.rows.isEmpty() ? GridLoad::NoRows : GridLoad::Opened;
}

// Rereads the records of the present rows by their row id and replaces each row in place, without
// adding, removing or sorting. An empty grid succeeds without a query; false means the batch
// failed and the rows are unchanged. The absence function stays the one made by loadGrid, so
// absences entered since then are not counted.
bool reloadRows(sql::Connection& conn, GridContext& grid) {
    QList<qint64> ids;
    for (const RegisterRow& row : grid.rows) ids << row.rowId();
    if (ids.isEmpty()) return true;
    sql::Batch b;
    const int at = b.add(gradeRecordsByIdStatement(grid.level, grid.school, ids));
    if (!conn.Run(b)) return false;
    const QList<Record> records = allOf(b, at);
    QHash<qint64, Record> byId;
    for (const Record& r : records) byId.insert(r.value(QStringLiteral("sql_rowid")).toInt(), r);

    grading::AreaModuleTable table;
    // Rebuilt from the records just read, so the rows do not rest on the area and module values of
    // the earlier load.
    if (grid.grouping == Grouping::ByStudent && grid.level == u'M')
        table = areaModuleTableOf(records);
    const RowBuildContext build = buildContextOf(grid);
    const bool byStudent = grid.grouping == Grouping::ByStudent;
    const Record subjectRow = byStudent ? Record() : grid.subject(grid.subjectKey);
    for (RegisterRow& row : grid.rows) {
        const auto it = byId.constFind(row.rowId());
        // A row whose record did not come back keeps its former content.
        if (it == byId.constEnd()) continue;
        // appendRow can only append, so the new row is built in a list of its own and then moved
        // over the old one. Name, key and cursado are taken from the old row: the name already
        // carries its sort prefix, and the students are not read again.
        RegisterRowList one;
        appendRow(one, build, table, *it,
                  byStudent ? grid.subject(it->text(QStringLiteral("materia"))) : subjectRow,
                  row.name(), row.key(), row.cursado());
        if (!one.isEmpty()) row = one.first();
    }
    return true;
}

}  // namespace reg
