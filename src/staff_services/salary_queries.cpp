/*
 * Reads from the database the rows that the receipt rules and the printed receipt work on. Each
 * function builds one SELECT, passes its values through CLIPVALUE2SQL and maps the columns by name
 * into the structs of salary.h. The school code found by receiptSchools is the key that the
 * tables, receipts, lines and school queries take; a receipt's number then leads to its lines.
 * Several orderings matter to the callers, because lookups take the first match and lines print in
 * the order read.
 */
#include "staff_services/salary_queries.h"

#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"

namespace services {

db::Rows<SalarySchool> receiptSchools(sql::Connection& conn, const QString& document) {
    // Grouping gives one row per school however many receipts it has, and MAX picks a single name
    // for the group. The LEFT JOIN keeps a school that has receipts but no row in parametros.
    return db::readRows<SalarySchool>(
        conn,
        QStringLiteral("SELECT e.colegio, MAX(p.colegio) AS nombre FROM e_sueldo e "
                       "LEFT JOIN parametros p ON p.codigo = e.colegio "
                       "WHERE e.codigo = %1 GROUP BY e.colegio ORDER BY e.colegio")
            .arg(db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            return SalarySchool{q.text(u"colegio"), q.text(u"nombre")};
        });
}

std::optional<SalaryTables> salaryTables(sql::Connection& conn, const QString& school) {
    // One statement for the three tables: each row says which table it belongs to.
    SalaryTables t;
    // The columns take their names from the first SELECT, and the '' fillers give the three the
    // same number of columns. The one arg() fills both %1 marks; condicio is read whole, without a
    // school. The order decides which level or subject wins when a code is repeated.
    auto q = conn.Query(
        QStringLiteral(
            "SELECT 1 AS tabla, nombre, codigo, cuit, direcole, nomabrevia, '' AS decual "
            "FROM niveles WHERE colegio = %1 "
            "UNION ALL SELECT 2, nombre, codigo, '', '', '', decual FROM materias "
            "WHERE colegio = %1 "
            "UNION ALL SELECT 3, nombre, codigo, '', '', '', '' FROM condicio "
            "ORDER BY tabla, decual, codigo")
            .arg(db::CLIPVALUE2SQL(school)));
    // Only a failed query gives nullopt; a query without rows gives tables with empty lists.
    if (!q->ok()) return std::nullopt;
    for (q->GoTop(); q->LastRec() > 0 && !q->Eof(); q->Skip()) {
        switch (q->number(u"tabla").toInt()) {
            case 1:
                // The values follow the order of the struct's fields, with codigo as the level's
                // letter. The fields are all QString, so a swapped pair would still compile.
                t.levels.push_back({q->text(u"nombre"), q->text(u"codigo"), q->text(u"cuit"),
                                    q->text(u"direcole"), q->text(u"nomabrevia")});
                break;
            case 2:
                t.subjects.push_back({q->text(u"decual"), q->text(u"codigo"), q->text(u"nombre")});
                break;
            default:
                t.situations.push_back({q->text(u"codigo"), q->text(u"nombre")});
                break;
        }
    }
    return t;
}

db::Rows<Receipt> teacherReceipts(sql::Connection& conn, const QString& school,
                                  const QString& document) {
    // sql_rowid settles equal numbers, so the list keeps the same order on each reading. Both
    // values go into one arg() call, so a "%2" inside the first is not replaced by the second.
    return db::readRows<Receipt>(
        conn,
        QStringLiteral("SELECT numero, mes, ano, clave, neto, fec_liq, horas, denoca "
                       "FROM e_sueldo WHERE colegio = %1 AND codigo = %2 "
                       "ORDER BY numero, sql_rowid")
            .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            Receipt r;
            r.number = q.number(u"numero").toInt();
            r.month = int(q.number(u"mes").toInt());
            r.year = int(q.number(u"ano").toInt());
            // postName and headerLevel cut the key by position, so trailing blanks missing from
            // the column are put back here.
            r.key = base::padRight(q.text(u"clave"), 19);
            r.net = q.number(u"neto");
            r.liquidated = q.date(u"fec_liq");
            r.hours = q.number(u"horas");
            r.denomination = q.text(u"denoca");
            return r;
        });
}

db::Rows<ReceiptLine> receiptLines(sql::Connection& conn, const QString& school, qint64 number) {
    // The number is matched within its school. The inner JOIN leaves out a line whose concept is
    // not in codsuel; since IMPR_X adds up the lines it receives, such a line would be absent from
    // the printed totals too.
    return db::readRows<ReceiptLine>(
        conn,
        QStringLiteral("SELECT c.codsuel, s.nombre, c.imp1, c.imp2, c.imp3 FROM c_sueldo c "
                       "JOIN codsuel s ON s.codigo = c.codsuel "
                       "WHERE c.colegio = %1 AND c.numero = %2 "
                       "ORDER BY s.tipo, s.remune DESC, c.posicion, c.sql_rowid")
            .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(base::Decimal::fromInt(number))),
        [](const sql::QueryResult& q) {
            return ReceiptLine{q.text(u"codsuel"), q.text(u"nombre"), q.number(u"imp1"),
                               q.number(u"imp2"), q.number(u"imp3")};
        });
}

db::FirstRow<ReceiptSchool> receiptSchool(sql::Connection& conn, const QString& school) {
    // In parametros, codigo is the school's code and colegio its name, while in e_sueldo and
    // c_sueldo colegio holds the code.
    const auto rows = db::readRows<ReceiptSchool>(
        conn,
        QStringLiteral("SELECT colegio, direccion, cuit, firma, detalle_firma FROM parametros "
                       "WHERE codigo = %1 LIMIT 1")
            .arg(db::CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            return ReceiptSchool{q.text(u"colegio"), q.text(u"direccion"), q.text(u"cuit"),
                                 q.blob(u"firma"), q.text(u"detalle_firma")};
        });
    return db::firstOf(rows);
}

db::FirstRow<ReceiptTeacher> receiptTeacher(sql::Connection& conn, const QString& document) {
    // The teacher is found by document alone, so the name, CUIL and seniority are the same for
    // every school.
    const auto rows = db::readRows<ReceiptTeacher>(
        conn,
        QStringLiteral("SELECT nombre, cuil, antiguedad FROM personal WHERE codigo = %1 LIMIT 1")
            .arg(db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            return ReceiptTeacher{q.text(u"nombre"), q.text(u"cuil"), q.date(u"antiguedad")};
        });
    return db::firstOf(rows);
}

}  // namespace services
