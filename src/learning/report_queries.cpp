#include "learning/report_queries.h"

#include "db/session.h"
#include "db/transaction.h"
#include "platform/sql/connection.h"

namespace learning {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

const QStringList kTextColumns = {QStringLiteral("t_1"), QStringLiteral("t_2"),
                                  QStringLiteral("t_3"), QStringLiteral("t_4")};

// The grade table of a level letter.
QString gradeTable(QChar level) {
    switch (level.unicode()) {
        case u'I':
            return QStringLiteral("inicial");
        case u'P':
            return QStringLiteral("primario");
        case u'M':
            return QStringLiteral("medio");
        default:
            return QStringLiteral("terciari");
    }
}

QList<PlanSubject> planSubjects(sql::QueryResult& q) {
    QList<PlanSubject> rows;
    for (q.GoTop(); !q.Eof(); q.Skip()) {
        PlanSubject s;
        s.code = q.text(u"materia");
        s.area = q.text(u"areacon").trimmed();
        s.name = q.text(u"nombre");
        rows << s;
    }
    return rows;
}

QList<Value> textValues(const std::array<QString, kTexts>& texts) {
    QList<Value> values;
    for (const QString& t : texts) values << Value::longText(t);
    return values;
}

}  // namespace

QChar ReportStudent::level() const {
    return courseKey.size() >= 10 ? courseKey.at(9) : QChar(u' ');
}

std::optional<ReportStudent> readReportStudent(sql::Connection& conn, const ReportContext& ctx,
                                               const QString& document) {
    auto q = conn.Query(
        QStringLiteral("SELECT a.codigo, a.nombre, a.clave, c.plan, c.forma_calificacion "
                       "FROM alumnos a LEFT JOIN cursos c ON c.colegio=a.colegio AND "
                       "c.codigo=a.clave WHERE a.colegio=%1 AND a.codigo=%2 "
                       "ORDER BY a.sql_rowid LIMIT 1")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    ReportStudent s;
    if (q->Eof()) return s;
    s.document = q->text(u"codigo");
    s.name = q->text(u"nombre");
    s.courseKey = q->text(u"clave");
    s.plan = q->text(u"plan");
    s.form = q->text(u"forma_calificacion");
    return s;
}

std::optional<ReportSources> readReportSources(sql::Connection& conn, const ReportContext& ctx,
                                               const ReportStudent& student) {
    ReportSources src;
    const QString school = CLIPVALUE2SQL(ctx.school);
    const QString year = QString::number(ctx.year);
    const QString letter = CLIPVALUE2SQL(QString(subjectLetter(student.level())));

    auto subjects = conn.Query(
        QStringLiteral("SELECT DISTINCT SUBSTRING(materia, 2, 3) AS codigo FROM %1 "
                       "WHERE colegio=%2 AND codigo=%3 AND c_lectivo=%4")
            .arg(gradeTable(student.level()), school, CLIPVALUE2SQL(student.document), year));
    if (!subjects->ok()) return std::nullopt;
    for (subjects->GoTop(); !subjects->Eof(); subjects->Skip())
        src.studentSubjects << subjects->text(u"codigo");

    auto stored = conn.Query(
        QStringLiteral("SELECT posicion, materia, t_1, t_2, t_3, t_4, sql_rowid "
                       "FROM informe_pedagogico WHERE colegio=%1 AND codigo=%2 AND c_lectivo=%3 "
                       "ORDER BY posicion, sql_rowid")
            .arg(school, CLIPVALUE2SQL(student.document), year));
    if (!stored->ok()) return std::nullopt;
    for (stored->GoTop(); !stored->Eof(); stored->Skip()) {
        StoredRow r;
        r.position = stored->toInt(u"posicion");
        r.key = stored->text(u"materia").trimmed();
        for (int i = 0; i < kTexts; ++i) r.texts[i] = stored->text(kTextColumns[i]);
        r.rowId = stored->number(u"sql_rowid").toInt();
        src.stored << r;
    }

    for (const auto& [table, target] : {std::pair{QStringLiteral("m_plan"), &src.plan},
                                        std::pair{QStringLiteral("a_plan"), &src.alternative}}) {
        auto q = conn.Query(
            QStringLiteral("SELECT p.materia, p.areacon, m.nombre FROM %1 p LEFT JOIN materias m "
                           "ON m.colegio=p.colegio AND m.decual=%2 AND m.codigo=p.materia "
                           "WHERE p.colegio=%3 AND p.codigo=%4 ORDER BY p.posicion, p.sql_rowid")
                .arg(table, letter, school, CLIPVALUE2SQL(student.plan)));
        if (!q->ok()) return std::nullopt;
        *target = planSubjects(*q);
    }

    auto names = conn.Query(QStringLiteral("SELECT codigo, nombre FROM materias "
                                           "WHERE colegio=%1 AND decual=%2 ORDER BY sql_rowid")
                                .arg(school, letter));
    if (!names->ok()) return std::nullopt;
    for (names->GoTop(); !names->Eof(); names->Skip())
        if (!src.names.contains(names->text(u"codigo")))
            src.names.insert(names->text(u"codigo"), names->text(u"nombre"));
    return src;
}

ReportList buildReport(const ReportSources& sources, QChar level) {
    if (!sources.stored.isEmpty())
        return reportFromStored(sources.stored, sources.names, sources.studentSubjects);
    return reportFromPlan(sources.plan, sources.alternative, sources.studentSubjects,
                          subjectLetter(level));
}

bool saveReportTexts(sql::Connection& conn, const ReportContext& ctx, const ReportStudent& student,
                     ReportList& list, int current, const std::array<QString, kTexts>& texts) {
    if (current < 0 || current >= list.size()) return false;
    ReportList saved = list;
    const QString update = QStringLiteral("informe_pedagogico");
    auto updateRow = [&](qint64 rowId) {
        // The row must still be there: an update that finds no row is a failed save.
        auto found = conn.Query(
            QStringLiteral("SELECT sql_rowid FROM informe_pedagogico WHERE sql_rowid=%1 FOR UPDATE")
                .arg(rowId));
        if (!found->ok() || found->Eof()) return false;
        return conn.Update(update, kTextColumns + QStringList{QStringLiteral("usuario_q")},
                           textValues(texts) + QList<Value>{Value::text(ctx.teacher)},
                           QStringLiteral("sql_rowid=%1").arg(rowId));
    };
    const bool ok = db::saveInTransaction(conn, [&] {
        if (saved[current].rowId > 0) return updateRow(saved[current].rowId);
        // First save: serialise on the student's row, then look again for a stored report.
        auto lock =
            conn.Query(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE colegio=%1 AND "
                                      "codigo=%2 FOR UPDATE")
                           .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.document)));
        if (!lock->ok()) return false;
        auto stored = conn.Query(
            QStringLiteral("SELECT materia, sql_rowid FROM informe_pedagogico WHERE colegio=%1 "
                           "AND codigo=%2 AND c_lectivo=%3 ORDER BY posicion, sql_rowid")
                .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.document),
                     QString::number(ctx.year)));
        if (!stored->ok()) return false;
        if (!stored->Eof()) {
            // Another first save stored the report meanwhile: take its rows.
            for (stored->GoTop(); !stored->Eof(); stored->Skip()) {
                const QString key = stored->text(u"materia").trimmed();
                for (ReportRow& r : saved)
                    if (r.rowId == 0 && r.key == key)
                        r.rowId = stored->number(u"sql_rowid").toInt();
            }
            return saved[current].rowId > 0 && updateRow(saved[current].rowId);
        }
        for (int i = 0; i < saved.size(); ++i) {
            QStringList columns = {QStringLiteral("colegio"),   QStringLiteral("codigo"),
                                   QStringLiteral("materia"),   QStringLiteral("posicion"),
                                   QStringLiteral("c_lectivo"), QStringLiteral("usuario_q")};
            QList<Value> values = {Value::text(ctx.school),   Value::text(student.document),
                                   Value::text(saved[i].key), Value::number(saved[i].position),
                                   Value::number(ctx.year),   Value::text(ctx.teacher)};
            if (i == current) {
                columns += kTextColumns;
                values += textValues(texts);
            }
            if (!conn.Insert(update, columns, values)) return false;
            saved[i].rowId = qint64(conn.LastInsertID());
        }
        return true;
    });
    if (!ok) return false;
    saved[current].texts = texts;
    list = saved;
    return true;
}

}  // namespace learning
