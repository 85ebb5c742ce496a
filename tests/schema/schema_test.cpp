// The schema in schema/ against what the program reads from it: every column the program
// uses is there, and its server type gives the client the value it expects (text padded to
// a width, logical, number, date or long text); the tables are latin1, and the server
// accepts the zero date that the shared data uses for "no date".
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "support/test_database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

// How the client reads a column of a given server type.
QString clientKind(const QString& dataType) {
    // Date-and-time types count as text here; only a plain date has a kind of its own. The sets
    // are built on the first call and hold lower-case names, so the lookup depends on the server
    // giving its type names in lower case.
    static const QSet<QString> text{"char", "varchar", "datetime", "time", "timestamp"};
    // Since tinyint counts as a logical, a small number must be stored in a wider type to read
    // back as a number.
    static const QSet<QString> logical{"tinyint", "bit"};
    static const QSet<QString> number{"smallint", "mediumint", "int",    "bigint",
                                      "decimal",  "float",     "double", "year"};
    // Text and binary columns share one kind, so the list below cannot tell a text column from a
    // blob.
    static const QSet<QString> longText{"tinytext", "text", "mediumtext", "longtext",
                                        "tinyblob", "blob", "mediumblob", "longblob"};
    // No type name is in two sets, so the order of these tests does not matter. A type added to
    // one set must not be in another.
    if (text.contains(dataType)) return QStringLiteral("text");
    if (logical.contains(dataType)) return QStringLiteral("logical");
    if (number.contains(dataType)) return QStringLiteral("number");
    if (dataType == QLatin1String("date")) return QStringLiteral("date");
    if (longText.contains(dataType)) return QStringLiteral("long text");
    // A type in no set matches no kind in the list, and the failure message then shows the type's
    // name.
    return QStringLiteral("unknown ") + dataType;
}

// Columns by table and client kind; "name:n" also checks a text column's width.
struct Case {
    // A table appears on one row for each kind of column it has, so code that works once per table
    // must allow for repeats.
    const char* table;
    // Must be spelled exactly as clientKind returns it, because the two are compared as strings.
    const char* kind;
    // Names are separated by blanks. A name without ":n" has its kind checked but not its width.
    const char* columns;
};

// Two tests walk this list: one compares it with the server's catalogue, the other reads a real
// row through the program's connection. A column added here is checked by both; a column left out
// is checked by neither, though the conventions test still covers it.
const Case kColumns[] = {
    // Catalogue.
    {"parametros", "text",
     "codigo:4 colegio ciudad tit1 tit2 tit3 tit4 direccion cuit email detalle_firma"},
    {"parametros", "number", "sql_rowid c_lectivo apruebacon mes_i_coop mes_f_coop"},
    {"parametros", "logical",
     "con_aprendizajes alumnos_varias_veces ini pri med ter privado "
     "libreta_completa cierre_examenes cierre_clectivo"},
    {"parametros", "long text", "firma"},
    {"niveles", "text",
     "colegio:4 codigo:1 nombre nomabrevia nomcolegio direcole sft_domic director "
     "cuit orden:1 mensaje bloqueado"},
    {"niveles", "date",
     "inicio final fin_1 fin_2 fin_3 fin_4 cierre_fin_1 cierre_fin_2 cierre_fin_3 "
     "cierre_fin_4"},
    {"niveles", "logical", "notareal si_conduct jornada"},
    {"niveles", "number",
     "sql_rowid p_reinc s_reinc t_reinc t_sancion obssan acuobssan c_mat_repi legajo"},
    {"niveles", "long text", "firma_director"},
    {"cursos", "text", "colegio:4 codigo:12 plan:15 forma_calificacion:1 contratu:1"},
    {"cursos", "logical", "actual"},
    {"materias", "text", "colegio:4 decual:1 codigo:3 nombre:30 digito:1"},
    {"materias", "long text", "adicional"},
    {"materias", "number", "area"},
    {"modali", "text", "colegio:4 codigo:4 nombre"},
    {"modali", "number", "comienzo duracion asistencia"},
    {"modali", "logical", "final noredondeo"},
    {"c_plan", "text", "colegio:4 codigo:15 plan"},
    {"c_plan", "logical", "actual"},
    {"m_plan", "text", "colegio:4 codigo:15 materia:3 numolet:1 referencia:3 promexa:1 areacon"},
    {"m_plan", "number", "posicion"},
    {"a_plan", "text", "colegio:4 codigo:15 materia:3 numolet:1 referencia:3 promexa:1 areacon"},
    {"a_plan", "number", "posicion"},
    {"carreras", "text",
     "colegio:4 nivel:1 inspeccion cur_1:15 cur_2:15 cur_3:15 cur_4:15 cur_5:15 "
     "cur_6:15 cur_7:15 t_certi"},
    {"locali", "text", "codigo ciudad provincia departa pais"},
    {"t_faltas", "text", "colegio:4 codigo nombre"},
    {"t_faltas", "number", "tipofalta cantidad hastacu tardacumu"},
    {"t_faltas", "logical", "acumula incide tardjusti"},
    {"catego", "text", "colegio:4 codigo descri"},
    {"catego", "number", "importe"},
    {"catego", "logical", "anual"},
    // Staff.
    {"personal", "text",
     "codigo:8 nombre:30 password:10 respuesta:10 email:50 mensaje bloqueado "
     "direccion te celular cod_ciu sexo:1 cuil"},
    {"personal", "number", "sql_rowid pregunta"},
    {"personal", "date", "creacion fechanaci antiguedad"},
    {"personal_aviso", "text", "codigo:8 colegio:4 nivel"},
    {"personal_aviso", "logical", "ini pri med ter leyo_profe leyo_cole"},
    {"personal_aviso", "long text", "observa"},
    {"cargos", "text", "codigo:8 colegio:4 clave:19"},
    {"cargos", "number", "horas"},
    {"cargos", "date", "fechabaja"},
    {"cargosnd", "text", "codigo:8 colegio:4 curso:12 materia:3"},
    {"c_prece", "text", "codigo:8 colegio:4 curso:12"},
    {"hs_profe", "text", "colegio:4 codigo:8 curso:12 materia:4 hora hora_h"},
    {"hs_profe", "number", "c_lectivo dia"},
    {"planificaciones", "text",
     "colegio:4 codigo:8 curso:12 materia:4 nom_archivo:80 nom_programa:80 "
     "usuario_q:8"},
    {"planificaciones", "number", "c_lectivo"},
    {"planificaciones", "long text", "archivo programa"},
    {"personal_colegio", "text", "codigo:8 colegio:4 ini:1 pri:1 med:1 ter:1"},
    {"notificaciones", "text",
     "colegio:4 fecha_hora:21 escrito_por titulo:50 n_adjunto:80 usuario:8 nombre_usuario"},
    {"notificaciones", "number", "sql_rowid para_quien nivel_clave"},
    {"notificaciones", "long text", "texto_quien texto adjunto"},
    // Students.
    {"alumnos", "text",
     "colegio:4 codigo:8 codigo_ppal tido nombre:30 sft_apell:25 sft_nombr:25 "
     "clave:12 cursado:3 sexo:1 num_mat:10 direccion:30 cod_ciu cod_ciu_na te:15 "
     "preinscur:12 categoria cuil:13 t_const:30 c_const:38 partida:78 observa:30 "
     "email:50 sangre o_social:20 datos1:30 datos2:30 datos3:30 usuario_q:8 "
     "tdoc_pad doc_pad:8 nom_pad:30 dir_pad:30 ciu_pad lugt_pad:30 prof_pad "
     "email_pad:50 tel_pad:20 tdoc_mad doc_mad:8 nom_mad:30 dir_mad:30 ciu_mad "
     "lugt_mad:30 prof_mad email_mad:50 tel_mad:20 tdoc_tut doc_tut:8 nom_tut:30 "
     "dir_tut:30 ciu_tut lugt_tut:30 prof_tut email_tut:50 tel_tut:20"},
    {"alumnos", "number", "sql_rowid borra legajo cobrador titular_recibo"},
    {"alumnos", "date", "fechanaci fecing fechabaja fechaalta fec_seg fnac_pad fnac_mad fnac_tut"},
    {"alumnos", "logical",
     "preinscri asociado etapa_1 etapa_2 etapa_3 a_final cer_p_f fic_e_f si_obra "
     "seguro ret_pad ret_mad ret_tut"},
    {"alumnos", "long text", "anotaciones"},
    {"tipodocu", "text", "codigo:3 nombre"},
    {"ocupa", "text", "colegio:4 codigo:3 descri"},
    {"cobrador", "text", "colegio:4 nombre"},
    {"cobrador", "number", "codigo"},
    {"sangre", "text", "codigo:3 descri"},
    {"vacuna", "text", "identi descri"},
    {"vacalu", "text", "colegio:4 codigo:8 identi"},
    {"fotos", "text", "codigo:8"},
    {"fotos", "long text", "fotografia"},
    {"documentacion", "text", "colegio:4 codigo:8 documentacion nombrearchivo usuario_q"},
    {"documentacion", "long text", "archivo"},
    {"novealu", "text", "colegio:4 codigo:8 tipo:1 curso:12 usuario_q:8"},
    {"novealu", "date", "fecha"},
    {"novealu", "logical", "libre"},
    {"deu_soc", "text", "colegio:4 codigo:8 categoria usuario_q:8"},
    {"deu_soc", "number", "ano mes importe pago"},
    {"deu_soc", "logical", "cuota"},
    {"deu_soc", "date", "fecha"},
    {"anali_no", "text",
     "colegio:4 codigo:8 t_certi curso:15 materia:4 condicion:6 fecha:8 numeros:10"},
    {"anali_no", "number", "posicion establecim"},
    {"inicobs", "text", "colegio:4 codigo:8"},
    {"inicobs", "long text", "obs_1 obs_2 obs_3 obs_1_j obs_2_j obs_3_j"},
    // Enrolment.
    {"prece", "text", "codigo:8 nombre"},
    {"hmatricu", "text", "colegio:4 codigo:8 clave:12 num_mat:10"},
    {"h_alumnos", "text", "colegio:4 codigo:8 clave:12 cursado:3"},
    {"h_alumnos", "number", "clectivo borra"},
    {"turnos", "text", "codigo:1 nombre"},
    {"condi", "text", "codigo:6 nombre"},
    {"condi", "number", "orden"},
    // Grades.
    {"inicial", "text", "colegio:4 codigo:8 curso:18 materia:4 condicion:6 usuario_q:8"},
    {"inicial", "number", "sql_rowid c_lectivo posicion"},
    {"inicial", "logical", "proceso"},
    {"inicial", "long text", "a_1 a_2"},
    {"primario", "text",
     "colegio:4 codigo:8 curso:18 materia:4 condicion:6 usuario_q:8 e_1:2 e_2:2 "
     "e_3:2 definitiva:2 recupera:2"},
    {"primario", "number", "sql_rowid c_lectivo posicion"},
    {"primario", "logical", "proceso ppi_1 ppi_2"},
    {"primario", "date", "fechaexa"},
    {"primario", "long text",
     "rasgos_1 rasgos_2 rasgos_3 rasgos_4 rasgos_5 rasgos_1pe rasgos_2pe "
     "rasgos_3pe rasgos_4pe rasgos_5pe"},
    {"medio", "text",
     "colegio:4 codigo:8 curso:18 materia:4 condicion:6 usuario_q:8 numolet:1 "
     "areaomodu:4 conduc_1:2 conduc_2:2 conduc_3:2 l1_1:2 l1_2:2 l1_3:2 pl_1:2 l2_1:2 "
     "l2_2:2 l2_3:2 pl_2:2 l3_1:2 l3_2:2 l3_3:2 pl_3:2 pf:5 r1:2 r2:2 r3:2 r4:2 r5:2 "
     "r6:2 r7:2 r8:2 libfolcol:8"},
    {"medio", "number",
     "sql_rowid c_lectivo posicion e1_1 e1_2 e1_3 e1_4 e1_5 e1_6 e2_1 e2_2 e2_3 "
     "e2_4 e2_5 e2_6 e3_1 e3_2 e3_3 e3_4 e3_5 e3_6 eo_c eo_c2 e_1 e_2 e_3 e_4 e_5 "
     "e_6 e_7 e_8 e_9 e_10 notamodu definitiva coloquio complement r343_1 r343_2"},
    {"medio", "logical", "proceso aus_colo ppi_1 ppi_2"},
    {"medio", "date", "fechaexa"},
    {"medio", "long text",
     "rasgos_1 rasgos_2 rasgos_3 rasgos_4 rasgos_5 rasgos_1pe rasgos_2pe "
     "rasgos_3pe rasgos_4pe rasgos_5pe"},
    {"terciari", "text",
     "colegio:4 codigo:8 curso:18 materia:4 condicion:6 usuario_q:8 estado:1 "
     "regimen:1 libfolcol:8"},
    {"terciari", "number",
     "sql_rowid c_lectivo posicion p1 p2 p3 p4 p5 p6 p7 p8 recu_1 recu_2 ief "
     "definitiva complement asiste etapa"},
    {"terciari", "logical", "proceso"},
    {"terciari", "date", "fechaprob fechaexa"},
    // Attendance.
    {"ausentes", "text", "colegio:4 codigo:8 codi_falta motivo:40 usuario_q:8"},
    {"ausentes", "number", "sql_rowid cantidad tipofalta"},
    {"ausentes", "date", "fecha"},
    {"ausentes", "logical", "justifica"},
    {"sancion", "text", "colegio:4 codigo:8 motivo observa usuario_q:8"},
    {"sancion", "number", "sql_rowid cantidad parte"},
    {"sancion", "date", "fecha"},
    {"sancion", "logical", "firme proceso"},
    {"observaciones", "text",
     "colegio:4 codigo:8 suceso intervencion registro docente:50 usuario_q:8"},
    {"observaciones", "date", "fecha"},
    // Exams.
    {"examenes", "text", "colegio:4 codigo:8 curso:18 materia:4 condicion:6 usuario_q:8"},
    {"examenes", "number", "sql_rowid turnoex nropermiso nroacta denacta nota"},
    {"examenes", "date", "fecharindi"},
    {"examenes", "logical", "rindio"},
    {"horario_examen", "text",
     "colegio:4 hora curso:12 materia:4 condicion:6 doc_1:8 doc_2:8 doc_3:8 "
     "suplente:8 informado:1"},
    {"horario_examen", "number", "c_lectivo turnoex"},
    {"horario_examen", "date", "fecha"},
    {"actas", "text", "colegio:4 curso:18 materia:4 condicion:6 libro"},
    {"actas", "number", "sql_rowid c_lectivo nroacta turnoexa folio"},
    {"actas", "date", "fecreg"},
    {"actas", "logical", "imprimio registro"},
    {"turnexa", "text", "colegio:4 nivel:1 nombre"},
    {"turnexa", "number", "sql_rowid clectivo orden turno c_lectivo"},
    {"turnexa", "date", "fecha_de fecha_ha"},
    // The service's own tables.
    {"permiso", "text",
     "version_pradelix habilitado_pradelix bloq_dia_d_pradelix bloq_hora_d_pradelix "
     "bloq_dia_h_pradelix bloq_hora_h_pradelix mensaje_pradelix bloqueado_pradelix"},
    {"archivos", "text", "nombre hora:8"},
    {"archivos", "number", "tamano"},
    {"archivos", "date", "fecha"},
    {"archivos", "long text", "archivo"},
    {"semaforo_pradelix", "text",
     "codigo:8 uso_dia_d:10 uso_hora_d:8 uso_dia_h:10 uso_hora_h:8 usando:1 "
     "version"},
    {"semaforo_pradelix", "number", "sql_rowid"},
    // The update server's database.
    {"actualizaciones_zorvex", "number", "id tamano"},
    {"actualizaciones_zorvex", "text", "version:8"},
    {"actualizaciones_zorvex", "long text", "archivo firma"},
};

// What the server's catalogue says about one column. The fields are filled by position in
// columns(), so their order must match the values given there.
struct Column {
    // The result of clientKind, not the server's own type name.
    QString kind;
    // The full type with its length, such as "tinyint(1)", which the conventions test needs
    // because the bare type name drops the length.
    QString columnType;
    // The server's maximum length in characters, or 0 for a column that has none, such as a number
    // or a date.
    int width = 0;
    QString keyAndExtra;  // "PRI auto_increment" for a row id
    QString charset;      // empty for columns without text
};

// The tests share one database, created once for the suite. Rows that one test inserts stay there
// for the next, so a test that fills many tables has to create its own database.
class Schema : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() {
        db_ = new TestDatabase();
        // The update server's table lives in a database of its own on the real servers;
        // here it is loaded beside the others so that one harness checks both.
        db_->execFile(TestDatabase::schemaDir() + QStringLiteral("/update_server/01_updates.sql"));
    }
    static void TearDownTestSuite() {
        delete db_;
        // Clearing the pointer keeps it from referring to the deleted database.
        db_ = nullptr;
    }
    // table -> column -> what the server says about it.
    static QHash<QString, QHash<QString, Column>> columns() {
        QHash<QString, QHash<QString, Column>> result;
        // DATABASE() limits the answer to the test's own schema. The IFNULL calls turn the missing
        // length and character set of a number or date into 0 and an empty text, which the checks
        // below rely on.
        const auto rows = db_->rows(
            QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, "
                           "IFNULL(CHARACTER_MAXIMUM_LENGTH, 0), CONCAT(COLUMN_KEY, ' ', EXTRA), "
                           "IFNULL(CHARACTER_SET_NAME, '') FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE()"));
        // The indexes follow the order of the SELECT list: table, column, data type, full type,
        // length, key with extra, character set. A column added to the query in the middle would
        // shift them all.
        for (const QStringList& r : rows)
            result[r[0]][r[1]] = Column{clientKind(r[2]), r[3], r[4].toInt(), r[5], r[6]};
        return result;
    }
    // Static because the suite's set-up and tear-down are static functions and run without a test
    // object.
    static TestDatabase* db_;
};

TestDatabase* Schema::db_ = nullptr;

TEST_F(Schema, ColumnsReadBackAsTheProgramExpects) {
    const auto tables = columns();
    for (const Case& c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        // An assertion, so the first missing table ends the test; looking up columns in a table
        // that is not there would only add misleading failures.
        ASSERT_TRUE(tables.contains(table)) << "missing table " << c.table;
        // Empty parts are skipped so that a doubled blank, easy to leave where a long list is
        // broken into several literals, does not produce a column without a name.
        const QStringList names = QString::fromLatin1(c.columns).split(u' ', Qt::SkipEmptyParts);
        for (const QString& entry : names) {
            // "codigo:4" splits into the name codigo and the width 4.
            const QString name = entry.section(u':', 0, 0);
            // Without a colon this section is empty and toInt gives 0, which means that no width
            // is checked.
            const int width = entry.section(u':', 1, 1).toInt();
            // Names the table and column in a failure, since all entries share the same few
            // checks.
            SCOPED_TRACE(qPrintable(table + u'.' + name));
            ASSERT_TRUE(tables[table].contains(name)) << "missing column";
            const Column& col = tables[table][name];
            EXPECT_EQ(col.kind.toStdString(), c.kind) << col.columnType.toStdString();
            if (width > 0) {
                EXPECT_EQ(col.width, width);
            }
        }
    }
}

// The same columns read through the program's own connection: a row of defaults (NULLs) in
// every table comes back typed, texts padded to their width.
TEST_F(Schema, RowsReadThroughTheConnectionAreTyped) {
    TestDatabase own;  // the rows it adds would disturb the other cases' counts
    // The constructor alone does not bring in the update server's table, and the list names it, so
    // it is loaded here as it is for the shared database.
    own.execFile(TestDatabase::schemaDir() + QStringLiteral("/update_server/01_updates.sql"));
    // These options point the program's own connection class at the same server and database that
    // the harness created, so the values pass through the code the program uses and not through
    // the harness.
    sql::ConnectionOptions o;
    o.host = own.server().host;
    o.port = own.server().port;
    o.user = own.server().user;
    o.password = own.server().password;
    o.database = own.name();
    o.tls = sql::TlsMode::Off;
    sql::Connection conn(o);
    // The list names most tables on several rows; this set makes sure each table gets its row of
    // defaults only once.
    QSet<QString> filled;
    for (const Case& c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        if (!filled.contains(table)) {
            // An insert with no columns gives every column its default, so it also fails if a
            // table has a required column that the server will not fill by itself.
            ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table)))
                << c.table;
            filled.insert(table);
        }
        // Sorts by the table's first column, highest value first, and keeps a single row.
        auto q = conn.Query(QStringLiteral("SELECT * FROM %1 ORDER BY 1 DESC LIMIT 1").arg(table));
        // Stops here if no row came back, before any value is read from the result.
        ASSERT_EQ(q->LastRec(), 1) << c.table;
        for (const QString& entry :
             QString::fromLatin1(c.columns).split(u' ', Qt::SkipEmptyParts)) {
            // The entry is split in the same way as in the catalogue test, so both tests read the
            // list alike.
            const QString name = entry.section(u':', 0, 0);
            const int width = entry.section(u':', 1, 1).toInt();
            SCOPED_TRACE(qPrintable(table + u'.' + name));
            const base::Value& v = q->value(name);
            const std::string kind = c.kind;
            // The branches compare with the list's kind names, and the last one takes whatever is
            // left, which should be "long text". A misspelt kind would end up there too, but the
            // catalogue test compares the name itself and would fail.
            if (kind == "text") {
                EXPECT_EQ(v.type(), base::ValueType::Text);
                if (width > 0) {
                    // An empty text must come back as blanks to the full width: a column listed as
                    // codigo:4 gives four blanks, not an empty string.
                    EXPECT_EQ(v.toText(), QString(width, u' '));
                }
            } else if (kind == "logical") {
                EXPECT_EQ(v.type(), base::ValueType::Logical);
            } else if (kind == "number") {
                EXPECT_EQ(v.type(), base::ValueType::Number);
            } else if (kind == "date") {
                EXPECT_EQ(v.type(), base::ValueType::Date);
                // A missing date keeps the date type but holds no valid day, so code that reads it
                // must test for validity and not for the type.
                EXPECT_FALSE(v.toDate().isValid());
            } else {
                // Both types are accepted because the list puts text and binary columns under one
                // kind.
                EXPECT_TRUE(v.type() == base::ValueType::LongText ||
                            v.type() == base::ValueType::Blob);
            }
        }
    }
}

TEST_F(Schema, TablesKeepTheSharedConventions) {
    const auto tables = columns();
    // Walks every table found in the database, not only those in the list, so a new table has to
    // follow these rules as soon as it is added to the schema.
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        SCOPED_TRACE(qPrintable(t.key()));
        // Whether a server tells upper from lower case in table names depends on its platform and
        // settings; lower-case names work the same on each.
        EXPECT_EQ(t.key().toStdString(), t.key().toLower().toStdString());
        // A row is addressed by its id (the update server's table and the learning outcomes
        // per student name it id).
        const QString id = t.key() == QLatin1String("actualizaciones_zorvex") ||
                                   t.key() == QLatin1String("aprendizajes_por_alumno")
                               ? QStringLiteral("id")
                               : QStringLiteral("sql_rowid");
        // value() returns an empty Column when the table lacks the id, so a missing id fails this
        // comparison without stopping the loop.
        EXPECT_EQ(t->value(id).keyAndExtra.toStdString(), "PRI auto_increment");
        // The inner loop covers every column of the table, including those the program's list does
        // not mention.
        for (auto c = t->cbegin(); c != t->cend(); ++c) {
            SCOPED_TRACE(qPrintable(c.key()));
            // TINYINT reads as a logical: a code or a count stored in one would read as true.
            if (c->columnType.startsWith(QLatin1String("tinyint"))) {
                // The whole type is compared, so "tinyint(4)" or "tinyint(1) unsigned" fails as
                // well.
                EXPECT_EQ(c->columnType.toStdString(), "tinyint(1)");
            }
            // Windows-1252 text.
            if (!c->charset.isEmpty()) {
                EXPECT_EQ(c->charset.toStdString(), "latin1");
            }
        }
    }
    // Spanish order and transactions.
    const auto wrong = db_->rows(
        QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                       "WHERE TABLE_SCHEMA = DATABASE() AND (ENGINE <> 'InnoDB' "
                       "OR TABLE_COLLATION <> 'latin1_spanish_ci')"));
    // value(0) gives an empty row when nothing is wrong, where indexing an empty list would be an
    // error. On failure the first offending table is shown with its engine and collation.
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.value(0).join(u' '));
}

// The shared data writes '0000-00-00' for "no date", and the program's queries test key
// texts by position and open rows by a flag that the inserts leave to the table's default.
TEST_F(Schema, StoredValuesBehaveAsTheQueriesExpect) {
    // Needs no capture because db_ is static. The result becomes a std::string so that gtest
    // prints it readably when a comparison fails.
    const auto scalar = [](const char* sql) {
        return db_->scalar(QString::fromLatin1(sql)).toStdString();
    };
    // One post has the zero date and the other a real end date, so the queries below must tell
    // them apart. The keys are written with blanks at both the start and the end to show which of
    // them survive storage.
    db_->exec(
        QStringLiteral("INSERT INTO cargos (codigo, colegio, clave, fechabaja) "
                       "VALUES ('20111222', '0087', 'LMAT    1A M0001M  ', '0000-00-00');\n"
                       "INSERT INTO cargos (codigo, colegio, clave, fechabaja) "
                       "VALUES ('20111222', '0087', 'LLEN    2A M0001M  ', '2023-03-31');\n"
                       "INSERT INTO alumnos (colegio, codigo, clave, cursado, borra) "
                       "VALUES ('0087', '40111222', ' 1A M0001M  ', '0  ', 0);"));

    // A zero date is kept as written (no strict mode refuses it) and marks an active post.
    EXPECT_EQ(
        scalar("SELECT CONCAT(CAST(fechabaja AS CHAR), '|', clave) FROM cargos "
               "WHERE codigo = '20111222' AND (fechabaja IS NULL OR fechabaja = '0000-00-00')"),
        "0000-00-00|LMAT    1A M0001M");
    // Two posts were inserted and the one dated 2023-03-31 is closed, which leaves 1. The count
    // covers the whole table, so another test that added an open post to the shared database would
    // break it.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM cargos WHERE fechabaja IS NULL OR fechabaja = '0000-00-00'"),
        "1");

    // A course key keeps its leading blank; a state with blanks at its end still has a
    // blank third character for the active-student test.
    EXPECT_EQ(scalar("SELECT codigo FROM alumnos WHERE colegio = '0087' AND clave = ' 1A M0001M' "
                     "AND borra = 0 AND SUBSTRING(cursado, 1, 1) = '0' "
                     "AND SUBSTRING(cursado, 3, 1) = ' '"),
              "40111222");
    // Positions in SUBSTRING start at 1, so the first two characters of ' 1A M0001M' are the blank
    // and the 1. There is no WHERE clause: the check relies on the student inserted above being
    // the only one.
    EXPECT_EQ(scalar("SELECT CONCAT('[', SUBSTRING(clave, 1, 2), ']') FROM alumnos"), "[ 1]");

    // A grade row created without its flag is an open row, in every grade table.
    for (const char* table : {"inicial", "primario", "medio", "terciari"}) {
        // The four tables run through the same statements, so the trace is what tells them apart
        // in a failure.
        SCOPED_TRACE(table);
        // The insert leaves out proceso on purpose for this check: the value must come from the
        // table's own default. The six columns named here have to exist in all four tables.
        db_->exec(
            QStringLiteral("INSERT INTO %1 (colegio, codigo, curso, materia, c_lectivo, posicion) "
                           "VALUES ('0087', '40111222', 'PL01 10001MXXXXA M', 'LMAT', 2024, 1)")
                .arg(QLatin1String(table)));
        // A flag left as NULL would not equal '0' and the count would be 0, so this fails for a
        // table whose default is missing as well as for one whose default is 1.
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE codigo = '40111222' "
                                             "AND proceso = '0'")
                                  .arg(QLatin1String(table)))
                      .toStdString(),
                  "1");
    }
}

}  // namespace
