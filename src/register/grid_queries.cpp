/*
 * Builds the SQL text of the reads behind the grade grid and turns their results into records held
 * in memory. Several statements come in pairs: the overload taking plain values turns them into
 * SQL literals in a SchoolKeys and passes it to the overload that writes the text, so one wording
 * serves literals and sub-queries alike. The condition on grade records is written once, in
 * recordsWhere, and reused to pick the documents for the students and absences statements, which
 * keeps the three reads on the same records. Results come back through recordsOf or
 * absencesByStudent, which rewind the result before walking it.
 */
#include "register/grid_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "grading/absence_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace reg {

using db::textLiteral;

QList<Record> allOf(sql::Batch& batch, int at) {
    return at < 0 ? QList<Record>() : recordsOf(*batch.take(at));
}

// Converts every row before keeping the first, so it suits the statements that end in LIMIT 1.
Record firstOf(sql::Batch& batch, int at) {
    const QList<Record> all = allOf(batch, at);
    return all.isEmpty() ? Record() : all.first();
}

QList<Record> recordsOf(sql::QueryResult& result) {
    QList<Record> out;
    // A refused result gives the same empty list as one without rows; a caller that must tell them
    // apart has to check ok() itself.
    if (!result.ok()) return out;
    const auto& columns = result.columns();
    result.GoTop();
    while (result.LastRec() > 0 && !result.Eof()) {
        QHash<QString, base::Value> values;
        // Names are lowered so that lookups such as c_lectivo do not depend on the case the server
        // reports. If two columns share a name, the later one replaces the earlier.
        for (int i = 0; i < int(columns.size()); ++i)
            values.insert(columns[size_t(i)].name.toLower(), result.valueAt(i));
        out << Record(std::move(values));
        result.Skip();
    }
    return out;
}

SchoolKeys keysOf(const QString& school, const QString& courseKey) {
    // Padding gives a short key its fixed layout before characters 6 to 9 are cut out as the
    // modality: 12345ABCD678 gives ABCD.
    const QString key = base::padRight(courseKey, 12);
    return {textLiteral(school), textLiteral(key), textLiteral(base::substr(key, 6, 4))};
}

QString parametersStatement(const QString& school) {
    // The members left empty are not named by this statement. They are inserted as they stand, so
    // an empty one in a statement that does name it would give broken SQL.
    return parametersStatement(SchoolKeys{textLiteral(school), {}, {}});
}

QString parametersStatement(const SchoolKeys& k) {
    return QStringLiteral(
               "SELECT c_lectivo, con_aprendizajes, alumnos_varias_veces, apruebacon "
               "FROM parametros WHERE codigo = %1 ORDER BY sql_rowid LIMIT 1")
        .arg(k.school);
}

std::optional<SchoolParameters> parametersOf(const Record& r) {
    // No row must not pass for a school with year 0 and both flags off.
    if (r.isEmpty()) return std::nullopt;
    SchoolParameters p;
    p.year = r.toInt(QStringLiteral("c_lectivo"));
    p.learningContents = r.logical(QStringLiteral("con_aprendizajes"));
    p.studentsSeveralTimes = r.logical(QStringLiteral("alumnos_varias_veces"));
    p.passMark = r.number(QStringLiteral("apruebacon"));
    return p;
}

QString levelStatement(const QString& school, QChar level) {
    return levelStatement(SchoolKeys{textLiteral(school), {}, {}}, level);
}

QString levelStatement(const SchoolKeys& k, QChar level) {
    return QStringLiteral(
               "SELECT * FROM niveles WHERE colegio = %1 AND codigo = %2 "
               "ORDER BY sql_rowid LIMIT 1")
        .arg(k.school, textLiteral(QString(level)));
}

QString courseStatement(const QString& school, const QString& courseKey) {
    // The course key goes in as given, without the padding that keysOf applies.
    return courseStatement(SchoolKeys{textLiteral(school), textLiteral(courseKey), {}});
}

QString courseStatement(const SchoolKeys& k) {
    return QStringLiteral(
               "SELECT codigo, plan, forma_calificacion FROM cursos WHERE colegio = %1 "
               "AND codigo = %2 ORDER BY sql_rowid LIMIT 1")
        .arg(k.school, k.courseKey);
}

QString studentStatement(const QString& school, const QString& document, const QString& courseKey) {
    return QStringLiteral(
               "SELECT codigo, clave, nombre FROM alumnos "
               "WHERE colegio = %1 AND codigo = %2 AND clave = %3 "
               "ORDER BY sql_rowid LIMIT 1")
        .arg(textLiteral(school), textLiteral(document), textLiteral(courseKey));
}

QString subjectsStatement(const QString& school) {
    return subjectsStatement(SchoolKeys{textLiteral(school), {}, {}});
}

QString subjectsStatement(const SchoolKeys& k) {
    return QStringLiteral("SELECT * FROM materias WHERE colegio = %1 ORDER BY decual, codigo")
        .arg(k.school);
}

QString modalityStatement(const QString& school, const QString& modality) {
    return modalityStatement(SchoolKeys{textLiteral(school), {}, textLiteral(modality)});
}

QString modalityStatement(const SchoolKeys& k) {
    return QStringLiteral(
               "SELECT * FROM modali WHERE colegio = %1 AND codigo = %2 "
               "ORDER BY sql_rowid LIMIT 1")
        .arg(k.school, k.modality);
}

QString planRowsStatement(const QString& school, const QString& plan, bool alternative) {
    // The table name is one of two fixed words and goes in unquoted; the row id settles the order
    // of rows with equal posicion.
    return QStringLiteral(
               "SELECT * FROM %1 WHERE colegio = %2 AND codigo = %3 "
               "ORDER BY posicion, sql_rowid")
        .arg(alternative ? QStringLiteral("a_plan") : QStringLiteral("m_plan"), textLiteral(school),
             textLiteral(plan));
}

// recordsWhere leaves out a record whose condition is not in its level's list, so a condition
// added here makes more records appear in the grid.
QStringList acceptedConditions(QChar level) {
    const QString blank = QStringLiteral("      ");
    switch (level.unicode()) {
        case u'M':
            return {blank, QStringLiteral("REG."), QStringLiteral("LIB."), QStringLiteral("EGPASE"),
                    QStringLiteral("T.E.A.")};
        case u'I':
        case u'P':
            return {blank, QStringLiteral("LIB."), QStringLiteral("EGPASE")};
        default:
            return {blank,
                    QStringLiteral("REG."),
                    QStringLiteral("LIB."),
                    QStringLiteral("CURSA"),
                    QStringLiteral("EGPASE"),
                    QStringLiteral("TRAY."),
                    QStringLiteral("COLOQ."),
                    QStringLiteral("T.E.A.")};
    }
}

namespace {

// The condition of the records a query reads and their order; nothing when none can be read.
std::optional<std::pair<QString, QString>> recordsWhere(const GradeRecordQuery& q) {
    // NULL has its own test because IN never matches it. One arg call replaces its markers in a
    // single pass, so a %1 inside a value is not taken for a marker; the conditions added below
    // are completed before they are appended for the same reason.
    QString where =
        QStringLiteral(
            "colegio = %1 AND curso = %2 AND c_lectivo = %3 AND "
            "(condicion IS NULL OR condicion IN (%4))")
            .arg(textLiteral(q.school), textLiteral(q.planCourse), db::CLIPVALUE2SQL(q.year),
                 db::textInList(acceptedConditions(q.level)));
    QString order = QStringLiteral("posicion, sql_rowid");
    if (q.byStudent) {
        where += QStringLiteral(" AND codigo = %1").arg(textLiteral(q.student));
        if (q.level == u'I' || q.level == u'P') {
            // An empty IN list is not valid SQL, so there is no statement to give. At the other
            // levels the subject list is ignored.
            if (q.subjects.isEmpty()) return std::nullopt;
            where += QStringLiteral(" AND materia IN (%1)").arg(db::textInList(q.subjects));
        }
    } else {
        where += QStringLiteral(" AND materia = %1").arg(textLiteral(q.subjectKey));
        if (q.level == u'M') order = QStringLiteral("sql_rowid");
    }
    return std::pair{where, order};
}

// The documents of the records, as a sub-query.
QString recordDocuments(const GradeRecordQuery& q) {
    const auto w = recordsWhere(q);
    // FALSE keeps the sub-query valid but without documents, so the students and absences
    // statements can still be sent, and give no rows, when gradeRecordsStatement has nothing to
    // ask.
    return QStringLiteral("SELECT codigo FROM %1 WHERE %2")
        .arg(keys::gradeTable(q.level), w ? w->first : QStringLiteral("FALSE"));
}

QString studentsWhere(const QString& school, const QString& documents) {
    // The three added blanks give a short cursado a blank third character: AB passes, ABX does
    // not. Without IFNULL, a NULL cursado would make the whole CONCAT NULL and drop the student.
    return QStringLiteral(
               "SELECT codigo, sexo, nombre, clave, cursado FROM alumnos "
               "WHERE colegio = %1 AND codigo IN (%2) AND borra = 0 AND "
               "SUBSTRING(CONCAT(IFNULL(cursado, ''), '   '), 3, 1) = ' ' "
               "ORDER BY codigo")
        .arg(textLiteral(school), documents);
}

// The documents go inside IN (...) as they stand, so they must be a list of SQL literals or a
// sub-query, not raw values.
QString absencesWhere(const QString& school, const QString& documents, const QDate& from,
                      const QDate& to) {
    QString range = QStringLiteral(" AND fecha <= %1").arg(db::CLIPVALUE2SQL(to));
    // An invalid first day leaves the range open at its start. Both bounds are inclusive.
    if (from.isValid()) range += QStringLiteral(" AND fecha >= %1").arg(db::CLIPVALUE2SQL(from));
    return QStringLiteral(
               "SELECT codigo, fecha, codi_falta, cantidad, justifica, "
               "tipofalta, sql_rowid FROM ausentes WHERE colegio = %1 "
               "AND codigo IN (%2)%3 ORDER BY codigo, fecha, sql_rowid")
        .arg(textLiteral(school), documents, range);
}

}  // namespace

std::optional<QString> gradeRecordsStatement(const GradeRecordQuery& q) {
    const auto w = recordsWhere(q);
    if (!w) return std::nullopt;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(gradeRecordColumns(q.level), keys::gradeTable(q.level), w->first, w->second);
}

// Year and condition are not tested, so a record whose condition has changed since it was first
// read still comes back. Without ORDER BY, rows must be matched by sql_rowid, not by their
// position in ids.
QString gradeRecordsByIdStatement(QChar level, const QString& school, const QList<qint64>& ids) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE colegio = %3 AND sql_rowid IN (%4)")
        .arg(gradeRecordColumns(level), keys::gradeTable(level), textLiteral(school),
             db::idInList(ids));
}

// A record's student can be missing from this result, since studentsWhere also tests borra and
// cursado.
QString studentsOfRecordsStatement(const GradeRecordQuery& q) {
    return studentsWhere(q.school, recordDocuments(q));
}

// Unlike the students statement, this one does not test borra or cursado.
QString absencesOfRecordsStatement(const GradeRecordQuery& q, const QDate& from, const QDate& to) {
    return absencesWhere(q.school, recordDocuments(q), from, to);
}

QHash<QString, QList<grading::AbsenceRow>> absencesByStudent(sql::QueryResult& result) {
    QHash<QString, QList<grading::AbsenceRow>> out;
    if (!result.ok()) return out;
    // The documents are read in a second walk over the result, so absenceRows must give one entry
    // per row in the same order; a skipped row would put later absences under the wrong student.
    const QList<grading::AbsenceRow> rows = grading::absenceRows(result);
    result.GoTop();
    for (const grading::AbsenceRow& row : rows) {
        // Appending in result order keeps each student's list in the statement's date order. A
        // student without absences gets no entry.
        out[base::trim(result.text(u"codigo"))] << row;
        result.Skip();
    }
    return out;
}

QString absencesStatement(const QString& school, const QStringList& documents, const QDate& from,
                          const QDate& to) {
    return absencesWhere(school, db::textInList(documents), from, to);
}

}  // namespace reg
