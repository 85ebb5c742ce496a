// The save of the student record against the private MariaDB server: a new secondary student
// writing every table, the file-number counter, a changed document number, a refused statement
// or a failed photo archive leaving nothing behind, the grade rows following a changed subject
// list with the unticking question, and the division changes.
#include "students/grade_fee_row_queries.h"
#include "students/record_queries.h"
#include "students/record_save_queries.h"
#include "students/record_screen.h"

#include "base/keys.h"
#include "db/files.h"
#include "db/session.h"
#include "db/transaction.h"
#include "fault_sweep.h"
#include "screen_fixture.h"
#include "table_snapshot.h"

#include <gtest/gtest.h>

namespace {

using students::FormMode;
using students::PlanSubject;
using Rows = QList<QStringList>;

const QString kTeacher = QStringLiteral("20111222");
const QString kCourseA = QStringLiteral(" 1A M0001M");
const QString kCourseB = QStringLiteral(" 1B T0001M");
const QString kCourseOther = QStringLiteral(" 1A M0002M");
// Plan keys as the program reads them, padded to their width.
const QString kPlan = QStringLiteral("M001 10001M    ");
const QString kPlan2 = QStringLiteral("M001 20001M    ");
const QString kPlanOther = QStringLiteral("M002 10002M    ");

class RecordSave : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        app::OMAIN().mDOCU = kTeacher;
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, mes_i_coop, mes_f_coop) VALUES "
            "('0150', 'ESCUELA NORMAL', 2026, 3, 5);\n"
            "INSERT INTO niveles (colegio, codigo, nombre, inicio, final, legajo) VALUES "
            "('0150', 'M', 'NIVEL MEDIO', '2026-03-02', '2026-12-18', 41);\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
            "('0150', ' 1A M0001M', 'M001 10001M', 1), ('0150', ' 1B T0001M', 'M001 10001M', 1), "
            "('0150', ' 1A M0002M', 'M002 10002M', 1);\n"
            "INSERT INTO carreras (colegio, nivel, cur_1, cur_2, t_certi) VALUES "
            "('0150', 'M', 'M009 10009M', NULL, '09'), ('0150', 'M', 'M001 10001M', "
            "'M001 20001M', '05');\n"
            "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
            "('0150', 'A01', 'SOCIO', 250, 0);\n"
            "INSERT INTO vacuna (identi, descri) VALUES ('BCG', 'BCG'), ('SABI', 'SABIN')"));
        levelId = db.scalar("SELECT sql_rowid FROM niveles").toLongLong();
    }

    static students::SelectionLists lists() {
        students::SelectionLists l;
        l.documentTypes = {{}, {"D.N.I.", "DNI"}};
        l.towns = {{}, {"MENDOZA", "5500"}};
        l.occupations = {{}, {"DOCENTE", "001"}};
        l.bloodGroups = {{}, {"0 RH+", "0+"}};
        l.categories = {{}, {"SOCIO", "A01", "250"}};
        l.collectors = {{}, {"PEREZ", "7"}};
        return l;
    }

    static PlanSubject subject(const QString& plan, const char* code, int position, bool takes) {
        PlanSubject s;
        s.name = QStringLiteral("MATERIA ") + QString::fromLatin1(code);
        s.code = QStringLiteral("L") + QString::fromLatin1(code) + QStringLiteral("1");
        s.plan = plan;
        s.takes = takes;
        s.grading = QStringLiteral("N");
        s.reference = QStringLiteral("A   ");
        s.position = position;
        return s;
    }

    // A new first-year secondary student with fee data, taking two of the three subjects.
    students::SaveRequest newStudent() {
        asRead = {};
        students::SaveRequest r;
        r.ctx.mode = FormMode::New;
        r.ctx.school = "0150";
        r.ctx.year = 2026;
        r.ctx.today = QDate(2026, 5, 13);
        r.ctx.openedCourse = kCourseA;
        r.ctx.level = {true,   'M', "NIVEL MEDIO", 41, QDate(2026, 3, 2), QDate(2026, 12, 18),
                       levelId};
        r.lists = &theLists;
        auto& v = r.values;
        v.docType = 2;
        v.document = 45111222;
        v.sex = 2;
        v.surname = "O'BRIEN";
        v.names = "JUAN";
        v.birthDate = QDate(2013, 4, 2);
        v.homeTown = 2;
        v.birthTown = 2;
        v.cuil = "20-45111222-4";
        v.father.name = "O'BRIEN, PEDRO";
        v.father.document = 20000001;
        v.father.docType = 2;
        v.father.town = 2;
        v.father.occupation = 2;
        v.fileNumber = 42;
        v.entryDate = QDate(2026, 3, 2);
        v.attends = true;
        v.transfer = true;
        v.feeData = true;
        v.feeDue = true;
        v.feePaid = true;
        v.feeAmount = "100.00";
        v.category = 2;
        v.collector = 2;
        v.bloodGroup = 2;
        v.vaccines = {1, 2};
        v.documents = {{"PARTIDA", "partida.pdf", QByteArray("PK\x03\x04", 4), 0}, {"", "", {}, 0}};
        r.plans.years.year(1).keys = {kPlan};
        r.plans.years.year(1).chosen = 1;
        r.plans.years.year(2).keys = {kPlan2};
        r.plans.years.year(2).chosen = 1;
        r.plans.subjects = {subject(kPlan, "011", 1, true), subject(kPlan, "022", 2, false),
                            subject(kPlan, "033", 3, true), subject(kPlan2, "044", 1, false)};
        r.courseKey = kCourseA;
        r.teacher = kTeacher;
        r.serverNow = QDateTime(QDate(2026, 5, 13), QTime(10, 20, 30));
        return r;
    }

    // The same student stored at the school in course A (change mode), with this year's rows of
    // subjects 011 (a mark) and 022 (none), and last year's row of 033.
    students::SaveRequest storedStudent(const QString& extra = QString()) {
        db.exec(QStringLiteral(
                    "INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, "
                    "sexo, clave, borra, fechanaci, legajo, preinscri, preinscur) VALUES "
                    "('0150', '45111222', 'DNI', 'O''BRIEN, JUAN', 'O''BRIEN', 'JUAN', 'M', "
                    "' 1A M0001M', 0, '2013-04-02', 42, 1, ' 2A M0001M');\n"
                    "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, "
                    "condicion, e1_1) VALUES "
                    "('0150', '45111222', 'M001 10001M    A M', 'L011', 2026, 1, NULL, 8), "
                    "('0150', '45111222', 'M001 10001M    A M', 'L022', 2026, 2, NULL, 0), "
                    "('0150', '45111222', 'M001 10001M    A M', 'L033', 2025, 3, 'REG.', 7)") +
                extra);
        students::SaveRequest r = newStudent();
        r.ctx.mode = FormMode::Change;
        r.ctx.attending = true;
        r.stored.rowId = db.scalar("SELECT sql_rowid FROM alumnos").toLongLong();
        r.row = students::studentById(*db::server(), "0150", r.stored.rowId)
                    .value();  // as the form reads it
        r.stored.course = kCourseA;
        r.values.feeData = false;
        r.values.transfer = false;
        formAnew(r);
        return r;
    }
    // The form opened anew over the stored student: its row and the lists a save may rewrite.
    void formAnew(students::SaveRequest& r) {
        r.row = students::studentById(*db::server(), "0150", r.stored.rowId).value();
        asRead = students::readListsAsRead(*db::server(), "0150", 2026, r.storedDocument(),
                                           r.stored.course)
                     .value();
    }

    // The plan of course A with subjects 011 and 022, graded in numbers.
    void planOfCourseA() {
        db.exec(
            "INSERT INTO c_plan (colegio, codigo, plan, actual) VALUES "
            "('0150', 'M001 10001M', 'BACHILLER 1', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre, digito) VALUES "
            "('0150', 'L', '011', 'LENGUA', '1'), ('0150', 'L', '022', 'HISTORIA', '1');\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet) VALUES "
            "('0150', 'M001 10001M', '011', 1, 'N'), ('0150', 'M001 10001M', '022', 2, 'N')");
    }
    // The record form over the stored student, in course A.
    students::RecordForm formOver(const students::SaveRequest& r) {
        students::RecordForm f;
        f.ctx = r.ctx;
        f.row = r.row;
        f.stored = r.stored;
        f.courses.add({kCourseA, kPlan, "", true});
        f.values = r.values;
        f.values.course = 2;
        return f;
    }

    // A save from the form as read (each save starts from the same reads).
    students::SaveOutcome save(const students::SaveRequest& r) {
        students::ListsAsRead read = asRead;
        return students::saveStudentRecord(*db::server(), r, read);
    }

    // A snapshot of every table a save may touch.
    Rows snapshot() {
        Rows all;
        for (const char* t :
             {"alumnos", "medio", "deu_soc", "novealu", "vacalu", "anali_ca", "anali_cu",
              "anali_no", "documentacion", "fotos", "niveles", "ausentes", "informe_pedagogico"})
            all += db.rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t));
        return all;
    }

    students::SelectionLists theLists = lists();
    qint64 levelId = 0;
    students::ListsAsRead asRead;  // change mode: what the form read
};

TEST_F(RecordSave, NewSecondaryStudentWritesEveryTable) {
    const auto out = save(newStudent());
    ASSERT_EQ(out.result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT sql_rowid, codigo, tido, sexo, nombre, sft_apell, cod_ciu, legajo, "
                      "clave, borra, preinscri, preinscur, cursado, tdoc_pad, doc_pad, nom_pad, "
                      "prof_pad, ciu_pad, tdoc_mad, doc_mad, sangre, si_obra, asociado, "
                      "categoria, cobrador, fechaalta, titular_recibo, usuario_q FROM alumnos"),
              (Rows{{QString::number(out.rowId),
                     "45111222",
                     "DNI",
                     "M",
                     "O'BRIEN, JUAN",
                     "O'BRIEN",
                     "5500",
                     "42",
                     kCourseA,
                     "0",
                     "0",
                     QString(),
                     "02",
                     "DNI",
                     "20000001",
                     "O'BRIEN, PEDRO",
                     "001",
                     "5500",
                     QString(),
                     QString(),
                     "0+",
                     "0",
                     "1",
                     "A01",
                     "7",
                     "2026-03-02",
                     "4",
                     kTeacher}}));
    EXPECT_EQ(db.rows("SELECT tipo, fecha, libre FROM novealu"), (Rows{{"I", "2026-03-02", "0"}}));
    EXPECT_EQ(db.rows("SELECT identi FROM vacalu ORDER BY identi"), (Rows{{"BCG"}, {"SABI"}}));
    EXPECT_EQ(db.rows("SELECT mes, cuota, categoria, importe, pago, fecha FROM deu_soc "
                      "ORDER BY sql_rowid"),
              (Rows{{"2", "1", "A01", "100.00", "100.00", QString()},
                    {"2", "0", QString(), "100.00", QString(), "2026-05-13"},
                    {"3", "1", "A01", "250.00", "0.00", QString()},
                    {"4", "1", "A01", "250.00", "0.00", QString()},
                    {"5", "1", "A01", "250.00", "0.00", QString()}}));
    EXPECT_EQ(db.scalar("SELECT legajo FROM niveles"), "42");
    EXPECT_EQ(db.rows("SELECT t_certi FROM anali_ca"), (Rows{{"05"}}));
    EXPECT_EQ(db.rows("SELECT curso, condicion, numeros FROM anali_cu ORDER BY sql_rowid"),
              (Rows{{kPlan.trimmed(), "0", "__________"}, {kPlan2.trimmed(), "0", "__________"}}));
    EXPECT_EQ(db.rows("SELECT curso, materia, posicion, condicion FROM anali_no "
                      "ORDER BY sql_rowid"),
              (Rows{{kPlan.trimmed(), "L011", "1", "______"},
                    {kPlan.trimmed(), "L022", "2", "______"},
                    {kPlan.trimmed(), "L033", "3", "______"},
                    {kPlan2.trimmed(), "L044", "1", "______"}}));
    EXPECT_EQ(
        db.rows("SELECT curso, materia, posicion, numolet FROM medio ORDER BY sql_rowid"),
        (Rows{{"M001 10001M    A M", "L011", "1", "N"}, {"M001 10001M    A M", "L033", "2", "N"}}));
    EXPECT_EQ(db.rows("SELECT documentacion, nombrearchivo, HEX(archivo) FROM documentacion"),
              (Rows{{"PARTIDA", "partida.pdf", "504B0304"}}));
}

// The documents and the photo are files the server must hold: one byte over its packet limit
// refuses the save by name of the limit and leaves nothing; at the limit they are stored whole.
TEST_F(RecordSave, FilesUpToTheServersLimitAreStoredWholeAndLargerOnesRefused) {
    // The file's size is checked as it is written, inside the save's transaction; its alert
    // waits for the rollback (the fixture fails a box shown while a transaction is open) and is
    // the only message.
    const qint64 largest = db::largestFile(*db::serverPacketLimit(*db::server()));
    const QByteArray fits(largest, 'd');
    const QByteArray over(largest + 1, 'e');
    QByteArray photo;
    students::photoArchiver() = [&](const QString&, QByteArray& out) {
        out = photo;
        return true;
    };
    // The refusal names the file that does not fit, with the size of the file itself (what is
    // stored is its archive).
    const db::FileNaming document{"El documento \"PARTIDA\"", "partida.pdf", largest - 216};
    const db::FileNaming picture{"La fotografía del alumno", "alumno.jpg", largest - 1000};
    const struct {
        const char* what;
        QByteArray document, photo;
        students::SaveResult result;
        db::FileNaming refused;
    } cases[] = {
        {"document over", over, "foto", students::SaveResult::Failed, document},
        {"photo over", "PK", over, students::SaveResult::Failed, picture},
        {"both at the limit", fits, fits, students::SaveResult::Saved, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drv.clear();
        auto r = newStudent();
        r.values.documents = {{"PARTIDA", "partida.pdf", c.document, 0, true, document.size}};
        r.photoPath = "/fotos/alumno.jpg";
        r.photoSize = picture.size;
        photo = c.photo;
        EXPECT_EQ(save(r).result, c.result) << trace();
        if (c.result == students::SaveResult::Saved) continue;
        ASSERT_EQ(drv.messages().size(), 1) << trace();
        EXPECT_EQ(drv.messages().at(0).text,
                  db::fileTooLargeForServerText(c.refused, largest + 1,
                                                *db::serverPacketLimit(*db::server())));
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM alumnos"), "0");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM documentacion"), "0");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM fotos"), "0");
    }
    students::photoArchiver() = {};
    EXPECT_EQ(db.rows("SELECT LENGTH(archivo), MD5(archivo) = MD5(REPEAT('d', LENGTH(archivo))) "
                      "FROM documentacion"),
              (Rows{{QString::number(largest), "1"}}));
    EXPECT_EQ(db.rows("SELECT LENGTH(fotografia) FROM fotos"), (Rows{{QString::number(largest)}}));
}

TEST_F(RecordSave, FileNumberCounterOnlyRisesAndIsNeverShared) {
    // Another save took the proposed number 42 meanwhile: this one takes 43.
    db.exec("UPDATE niveles SET legajo = 42");
    auto first = newStudent();
    ASSERT_EQ(save(first).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.scalar("SELECT legajo FROM alumnos"), "43");
    EXPECT_EQ(db.scalar("SELECT legajo FROM niveles"), "43");
    // A number typed below the counter keeps the counter where it is.
    auto second = newStudent();
    second.values.document = 45111333;
    second.values.fileNumber = 7;
    ASSERT_EQ(save(second).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.scalar("SELECT legajo FROM alumnos WHERE codigo = '45111333'"), "7");
    EXPECT_EQ(db.scalar("SELECT legajo FROM niveles"), "43");
}

TEST_F(RecordSave, ChangedDocumentRekeysThisSchoolsRowsOnly) {
    auto r = storedStudent(QStringLiteral(
        ";\nINSERT INTO ausentes (colegio, codigo, fecha) VALUES ('0150', '45111222', "
        "'2026-04-01'), ('0087', '45111222', '2026-04-01');\n"
        "INSERT INTO documentacion (colegio, codigo, documentacion, nombrearchivo) VALUES "
        "('0150', '45111222', 'DNI', 'dni.pdf'), ('0087', '45111222', 'DNI', 'dni.pdf');\n"
        "INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, t_1) VALUES "
        "('0150', 2026, '45111222', 'texto');\n"
        "INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, codigo, calificacion) VALUES "
        "('0150', 2026, '45111222', 1);\n"
        "INSERT INTO fotos (codigo, fotografia) VALUES ('45111222', 'JPEG')"));
    r.values.document = 45999888;
    r.values.documents = students::studentDocuments(*db::server(), "0150", "45111222").value();
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.scalar("SELECT codigo FROM alumnos"), "45999888");
    for (const char* t :
         {"medio", "ausentes", "documentacion", "informe_pedagogico", "aprendizajes_por_alumno"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE colegio = '0150' AND "
                                           "codigo = '45111222'")
                                .arg(QLatin1String(t))),
                  "0")
            << t;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medio WHERE codigo = '45999888'"), "2")
        << "the unticked subject's empty row is gone";
    EXPECT_EQ(db.rows("SELECT colegio, codigo FROM ausentes ORDER BY colegio"),
              (Rows{{"0087", "45111222"}, {"0150", "45999888"}}));
    EXPECT_EQ(db.rows("SELECT colegio, codigo FROM documentacion ORDER BY colegio"),
              (Rows{{"0087", "45111222"}, {"0150", "45999888"}}));
    EXPECT_EQ(db.rows("SELECT codigo, fotografia FROM fotos"), (Rows{{"45999888", "JPEG"}}))
        << "no other school's student holds the old number: the photo moves";
}

TEST_F(RecordSave, PhotoOfAStudentKnownElsewhereIsCopiedAndACollisionIsRefused) {
    auto r = storedStudent(
        QStringLiteral(";\nINSERT INTO alumnos (colegio, codigo, nombre, fechanaci) VALUES "
                       "('0087', '45111222', 'O''BRIEN, JUAN', '2013-04-02'), "
                       "('0087', '45777666', 'GOMEZ, ANA', '2012-01-01');\n"
                       "INSERT INTO fotos (codigo, fotografia) VALUES ('45111222', 'JPEG')"));
    r.values.document = 45777666;
    const Rows before = snapshot();
    const auto refused = save(r);
    EXPECT_EQ(refused.result, students::SaveResult::OtherIdentity);
    EXPECT_EQ(refused.otherName, "GOMEZ, ANA");
    EXPECT_EQ(snapshot(), before);
    // A refused read of that student: its error alone, and the number is not taken as free.
    drv.clear();
    db::server()->failStatement(1);
    EXPECT_EQ(save(r).result, students::SaveResult::Failed);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);

    r.values.document = 45999888;
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT codigo, fotografia FROM fotos ORDER BY codigo"),
              (Rows{{"45111222", "JPEG"}, {"45999888", "JPEG"}}));
}

TEST_F(RecordSave, ARefusedStatementOrAFailedArchiveLeavesNothing) {
    auto r = storedStudent(QStringLiteral(
        ";\nINSERT INTO ausentes (colegio, codigo, fecha) VALUES ('0150', '45111222', "
        "'2026-04-01')"));
    r.values.document = 45999888;
    r.values.surname = "OTRO";
    const Rows before = snapshot();
    // A refused statement late in the re-key.
    db.exec("RENAME TABLE ivaco TO ivaco_fuera");
    EXPECT_EQ(save(r).result, students::SaveResult::Failed);
    EXPECT_EQ(snapshot(), before);
    db.exec("RENAME TABLE ivaco_fuera TO ivaco");
    // The photo archive cannot be built.
    r.photoPath = "/no/such/photo.jpg";
    students::photoArchiver() = [](const QString&, QByteArray&) { return false; };
    EXPECT_EQ(save(r).result, students::SaveResult::Failed);
    students::photoArchiver() = {};
    EXPECT_EQ(snapshot(), before);
    // A refused statement after the student row (the grade rows of a new student).
    db.exec("RENAME TABLE anali_no TO anali_no_fuera");
    auto another = newStudent();
    another.values.document = 45111333;
    EXPECT_EQ(save(another).result, students::SaveResult::Failed);
    db.exec("RENAME TABLE anali_no_fuera TO anali_no");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(drv.events().filter(db::saveFailedText()).size(), 3) << trace();
}

TEST_F(RecordSave, GradeRowsFollowTheSubjectListAndTheUntickingQuestion) {
    auto r = storedStudent();
    // 011 (with a mark) and 022 unticked, 033 ticked (only last year's row), 044 unticked.
    r.plans.subjects = {subject(kPlan, "011", 1, false), subject(kPlan, "022", 2, false),
                        subject(kPlan, "033", 3, true), subject(kPlan2, "044", 1, false)};
    const auto rows =
        students::storedGradeRows(*db::server(), "medio", "0150", 2026, "45111222").value();
    const auto ask = students::rowsToAskAbout(2026, r.plans.subjects, rows);
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_EQ(ask[0].materia, "L011");
    r.keptRows = {ask[0].rowId};  // answered No: kept
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT materia, c_lectivo, posicion FROM medio ORDER BY sql_rowid"),
              (Rows{{"L011", "2026", "1"}, {"L033", "2025", "3"}}))
        << "022 deleted, 011 kept, 033 of last year left alone (it has a row)";
    EXPECT_EQ(db.scalar("SELECT preinscri FROM alumnos"), "1")
        << "a changed record keeps its pre-enrolment";

    // Yes: the marked row goes too; a ticked subject without any row gets one at its position.
    formAnew(r);
    r.keptRows.clear();
    r.plans.subjects[3].takes = true;
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT curso, materia, c_lectivo, posicion, numolet, conduc_1, e1_1 FROM "
                      "medio ORDER BY sql_rowid"),
              (Rows{{"M001 10001M    A M", "L033", "2025", "3", QString(), QString(), "7.00"},
                    {"M001 20001M    A M", "L044", "2026", "1", "N", "--", QString()}}));
}

// A teacher marks a subject's row after the form read it empty; the user unticks that subject
// and saves: the rows the save would rewrite are not those read, so nothing is written and the
// mark stays.
TEST_F(RecordSave, AGradeRowMarkedMeanwhileIsNotDeletedByTheUnticking) {
    auto r = storedStudent();
    r.plans.subjects = {subject(kPlan, "011", 1, true), subject(kPlan, "022", 2, false)};
    db.exec("UPDATE medio SET e1_1 = 9, usuario_q = '27000111' WHERE materia = 'L022'");
    const Rows before = snapshot();
    EXPECT_EQ(save(r).result, students::SaveResult::ChangedMeanwhile);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecordSave, UntickingAsksAboutARowWithAnyEnteredColumn) {
    // The empty row of the level, then one column as a grade screen leaves it.
    struct Case {
        const char* table;
        QChar level;
        const char* column;
        const char* value;
        bool asks;
    };
    const Case cases[] = {
        {"medio", u'M', "e1_1", "8", true},
        {"medio", u'M', "e_1", "7", true},
        {"medio", u'M', "e_10", "6", true},
        {"medio", u'M', "r343_1", "5", true},
        {"medio", u'M', "ppi_1", "1", true},
        {"medio", u'M', "aus_colo", "1", true},
        {"medio", u'M', "pf", "'MB'", true},
        {"medio", u'M', "rasgos_1pe", "'texto'", true},
        {"medio", u'M', "ppi_texto_1", "'x'", true},
        {"medio", u'M', "fechaexa", "'2026-12-01'", true},
        {"medio", u'M', "sintesis", "'   '", false},
        {"primario", u'P', "e_1", "'MB'", true},
        {"primario", u'P', "rasgos_3pe", "'texto'", true},
        {"primario", u'P', "ppi_2", "1", true},
        {"primario", u'P', "ppi_texto_2", "'x'", true},
        {"inicial", u'I', "a_1", "'texto'", true},
        {"terciari", u'T', "asiste", "1", true},
        {"terciari", u'T', "fechaprob", "'2026-06-01'", true},
        {"terciari", u'T', "condicion", "'REG.  '", true},
    };
    const students::RowContext ctx{"0150", 2026, kTeacher};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.column).toStdString());
        const QString table = QString::fromLatin1(c.table);
        const QString plan =
            QString(c.level) + QStringLiteral("001 10001") + c.level + QStringLiteral("    ");
        const students::PlanSubjectList subjects{subject(plan, "044", 1, false)};
        db.exec("DELETE FROM " + table);
        int position = 0;
        ASSERT_TRUE(students::REC_NOTAS(*db::server(), ctx, table, c.level, position, subjects, 0,
                                        "45111222", plan + "A M"));
        const auto asked = [&] {
            const auto rows =
                students::storedGradeRows(*db::server(), table, "0150", 2026, "45111222").value();
            return students::rowsToAskAbout(2026, subjects, rows).size();
        };
        EXPECT_EQ(asked(), 0u) << "the empty row holds nothing";
        db.exec(QStringLiteral("UPDATE %1 SET %2 = %3")
                    .arg(table, QLatin1String(c.column), QLatin1String(c.value)));
        EXPECT_EQ(asked(), c.asks ? 1u : 0u);
    }
}

TEST_F(RecordSave, DivisionChangeWithinTheModalityKeepsThisYearsMarks) {
    auto r = storedStudent(QStringLiteral(
        ";\nINSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion) "
        "VALUES ('0150', '45111222', 'M001 10001M    A M', 'L044', 2026, 4, 'REG.')"));
    r.values.divisionChange = 2;
    r.values.newCourse = kCourseB;
    r.values.divisionChangeDate = QDate(2026, 5, 10);
    // 011 ticked (moves with its mark), 022 unticked (deleted), 033 ticked (this year no row:
    // created), 044 ticked with a condition (moves, no second row).
    r.plans.subjects = {subject(kPlan, "011", 1, true), subject(kPlan, "022", 2, false),
                        subject(kPlan, "033", 3, true), subject(kPlan, "044", 4, true)};
    const auto out = save(r);
    ASSERT_EQ(out.result, students::SaveResult::Saved) << trace();
    EXPECT_FALSE(out.modalityChanged);
    EXPECT_EQ(db.rows("SELECT clave, borra FROM alumnos"), (Rows{{kCourseB, "0"}}));
    EXPECT_EQ(db.rows("SELECT tipo, fecha, curso FROM novealu"),
              (Rows{{"U", "2026-05-10", kCourseA}}));
    EXPECT_EQ(db.rows("SELECT curso, materia, c_lectivo, posicion, e1_1 FROM medio "
                      "ORDER BY sql_rowid"),
              (Rows{{"M001 10001M    B T", "L011", "2026", "1", "8.00"},
                    {"M001 10001M    A M", "L033", "2025", "3", "7.00"},
                    {"M001 10001M    B T", "L044", "2026", "4", QString()},
                    {"M001 10001M    B T", "L033", "2026", "5", "0.00"}}));
}

TEST_F(RecordSave, DivisionChangeToAnotherModalityClearsTheOldPlansOpenRows) {
    for (bool afterFinal : {false, true}) {
        SCOPED_TRACE(afterFinal);
        db.exec("DELETE FROM alumnos;\nDELETE FROM medio;\nDELETE FROM novealu");
        auto r = storedStudent(
            QStringLiteral(";\nUPDATE medio SET c_lectivo = 2026 WHERE materia = 'L033'"));
        if (afterFinal) r.serverNow = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        r.values.divisionChange = 2;
        r.values.newCourse = kCourseOther;
        r.values.divisionChangeDate = QDate(2026, 5, 10);
        r.plans.subjects = {subject(kPlanOther, "055", 1, true),
                            subject(kPlanOther, "066", 2, false)};
        const auto out = save(r);
        ASSERT_EQ(out.result, students::SaveResult::Saved) << trace();
        EXPECT_TRUE(out.modalityChanged);
        EXPECT_EQ(db.scalar("SELECT tipo FROM novealu"), "K");
        const Rows kept = afterFinal ? Rows{} : Rows{{"L033", "REG."}};
        EXPECT_EQ(db.rows("SELECT materia, condicion FROM medio WHERE curso LIKE 'M001%'"), kept);
        EXPECT_EQ(db.rows("SELECT curso, materia, posicion FROM medio WHERE curso LIKE 'M002%'"),
                  (Rows{{"M002 10002M    A M", "L055", "1"}}));
    }
}

TEST_F(RecordSave, TheFormsSaveChecksAsksAndSaves) {
    students::RecordForm f;
    auto r = newStudent();
    f.ctx = r.ctx;
    f.lists = theLists;
    f.values = r.values;
    f.plans = r.plans;
    f.courses.add({kCourseA, kPlan, "-", true});
    f.values.course = 2;
    f.values.cuil = "20-45111222-0";  // not the computed one: the question of check 7
    QList<std::pair<int, int>> focused;
    const auto focus = [&](int page, int control) { focused << std::pair(page, control); };

    f.values.surname.clear();
    EXPECT_EQ(students::ALUMNOS_G(f, focus), 0);
    EXPECT_EQ(focused, (QList<std::pair<int, int>>{{1, 106}}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM alumnos"), "0");

    f.values.surname = "O'BRIEN";
    drv.answerYes();  // keep the CUIL as typed
    drv.answerNo();   // do not save after all
    EXPECT_EQ(students::ALUMNOS_G(f, focus), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM alumnos"), "0");

    drv.answerYes();
    drv.answerYes();
    const qint64 id = students::ALUMNOS_G(f, focus);
    EXPECT_GT(id, 0) << ::testing::PrintToString(focused);
    EXPECT_EQ(db.scalar("SELECT cuil FROM alumnos"), "20-45111222-0");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace

namespace {

class DivisionDialog : public RecordSave {
  protected:
    students::RecordForm form() {
        students::RecordForm f;
        f.ctx.mode = FormMode::Change;
        f.ctx.school = "0150";
        f.ctx.year = 2026;
        f.ctx.today = QDate(2026, 5, 13);
        f.ctx.level = {true,   'M', "NIVEL MEDIO", 41, QDate(2026, 3, 2), QDate(2026, 12, 18),
                       levelId};
        f.stored.course = kCourseA;
        f.row = {{QStringLiteral("fecing"), base::Value::date(QDate(2026, 3, 2))}};
        f.values.newCourse = kCourseA;
        return f;
    }
};

TEST_F(DivisionDialog, ConfirmsAnotherCourseOfTheGradeWithAValidDate) {
    db.exec(
        "INSERT INTO a_plan (colegio, codigo, materia, referencia) VALUES "
        "('0150', 'M001 10001M', '077', '')");
    auto f = form();
    qsizetype refusals = 0;
    drv.on("CAMBIODIVISION", [&](gui::Screen& s) {
        EXPECT_EQ(s.title(), "Cambio de División?");
        EXPECT_TRUE(s.enabled(101));
        EXPECT_FALSE(s.enabled(103));
        EXPECT_FALSE(s.enabled(106));
        s.select(102);
        EXPECT_TRUE(s.enabled(103));
        EXPECT_EQ(s.text(103), " 1º 'A ' M 0001") << "starts on the current course";
        EXPECT_FALSE(s.enabled(106)) << "the current course cannot be confirmed";
        s.choose(103, 2);  // 1º 'A ' M 0002: its plan offers no alternatives
        EXPECT_TRUE(s.enabled(106));
        EXPECT_FALSE(s.enabled(104));
        s.choose(103, 3);  //  1º 'B ' T 0001
        EXPECT_TRUE(s.enabled(104));
        const auto typeDate = [&](const QString& digits) {
            s.type(105, QString());
            s.key(Qt::Key_Home);
            s.typeKeys(digits);
        };
        typeDate("01032026");  // before the entry date: refused, the focus stays
        s.press(106);
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(s.focusedId(), 105);
        refusals = drv.events().filter("La fecha de Cambio de División es incorrecta").size();
        typeDate("10052026");
        s.press(106);
    });
    EXPECT_TRUE(students::CAMBIODIVISION(f));
    EXPECT_GE(refusals, 1) << trace();
    EXPECT_EQ(drv.events().filter("La fecha de Cambio de División es incorrecta").size(), refusals)
        << "the valid date is taken" << trace();
    EXPECT_EQ(f.values.divisionChange, 2);
    EXPECT_EQ(f.values.newCourse.trimmed(), kCourseB.trimmed());
    EXPECT_TRUE(f.values.newAlternatives);
    EXPECT_EQ(f.values.divisionChangeDate, QDate(2026, 5, 10));
    EXPECT_EQ(f.values.notice, "Cambia División a  1º 'B ' T 0001");
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(DivisionDialog, LeavingForgetsTheChoiceAndClosingKeepsAnEarlierOne) {
    auto f = form();
    drv.once("CAMBIODIVISION", [&](gui::Screen& s) {
        s.select(102);
        s.choose(103, 3);
        s.press(107);
    });
    EXPECT_FALSE(students::CAMBIODIVISION(f));
    EXPECT_EQ(f.values.divisionChange, 1);
    EXPECT_EQ(f.values.newCourse, kCourseA);
    EXPECT_TRUE(f.values.notice.isEmpty());

    f.values.divisionChange = 2;
    f.values.newCourse = kCourseB;
    f.values.notice = "Cambia División a  1º 'B ' T 0001";
    drv.once("CAMBIODIVISION", [&](gui::Screen& s) {
        EXPECT_EQ(s.text(103), " 1º 'B ' T 0001") << "starts on the course chosen before";
        s.close();
    });
    EXPECT_FALSE(students::CAMBIODIVISION(f));
    EXPECT_EQ(f.values.divisionChange, 2);
    EXPECT_EQ(f.values.newCourse, kCourseB);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// A refused read of the chosen course's plan shows its error and leaves no course to confirm,
// whatever the radios do since: the choice is not taken as a plan without alternatives.
// Choosing the course again reads the plan anew.
TEST_F(DivisionDialog, ARefusedReadOfThePlanLeavesNothingToConfirm) {
    db.exec(
        "INSERT INTO a_plan (colegio, codigo, materia, referencia) VALUES "
        "('0150', 'M001 10001M', '077', '')");
    auto f = form();
    f.values.divisionChange = 2;
    f.values.newCourse = kCourseB;   // its plan offers alternatives
    db::server()->failStatement(2);  // the courses, the plan of course B
    bool confirmable = true;
    drv.once("CAMBIODIVISION", [&](gui::Screen& s) {
        s.select(101);
        s.select(102);
        confirmable = s.enabled(106);
        if (confirmable) {
            s.press(106);
            return;
        }
        s.close();
    });
    EXPECT_FALSE(students::CAMBIODIVISION(f));
    EXPECT_FALSE(confirmable);
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
    EXPECT_FALSE(f.values.newAlternatives);

    drv.once("CAMBIODIVISION", [&](gui::Screen& s) {
        s.choose(103, 1);
        s.choose(103, 3);
        EXPECT_TRUE(s.enabled(104));
        s.press(106);
    });
    EXPECT_TRUE(students::CAMBIODIVISION(f)) << trace();
    EXPECT_TRUE(f.values.newAlternatives);
}

}  // namespace

namespace {

// The subject list of a record whose document was edited is built from the stored document's
// grade rows: changing a plan in the subjects dialog afterwards keeps this year's subjects
// ticked, and the save re-keys their rows instead of deleting them.
TEST_F(RecordSave, AnEditedDocumentKeepsTheStoredSubjects) {
    planOfCourseA();
    const auto r = storedStudent();
    students::RecordForm f = formOver(r);
    f.values.document = 45999888;  // edited, not saved yet
    // The rebuild the subjects dialog makes when a year's plan changes.
    ASSERT_TRUE(
        students::RECARGUEITOR_1(*db::server(), {"0150", 2026}, students::planRequest(f), f.plans));
    QStringList ticked;
    for (const PlanSubject& s : f.plans.subjects)
        if (s.takes) ticked << s.subjectCode();
    EXPECT_EQ(ticked, (QStringList{"011", "022"}));

    auto edited = r;
    edited.values.document = 45999888;
    edited.plans = f.plans;
    ASSERT_EQ(save(edited).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT codigo, materia FROM medio WHERE c_lectivo = 2026 ORDER BY materia"),
              (Rows{{"45999888", "L011"}, {"45999888", "L022"}}));
}

// A subject the student is graded in letters keeps that grading when the record is saved for
// another field: the form's subject list shows the student's own grading, not the plan's, and
// the save writes no grade row.
TEST_F(RecordSave, ASubjectGradedInLettersStaysSoWhenTheRecordIsSaved) {
    planOfCourseA();
    auto r = storedStudent(QStringLiteral(
        ";\nUPDATE medio SET numolet = 'L', usuario_q = '27000111' WHERE c_lectivo = 2026"));
    students::RecordForm f = formOver(r);
    ASSERT_TRUE(
        students::RECARGUEITOR_1(*db::server(), {"0150", 2026}, students::planRequest(f), f.plans));
    QStringList grading;
    for (const PlanSubject& s : f.plans.subjects) grading << s.subjectCode() + s.grading;
    EXPECT_EQ(grading, (QStringList{"011L", "022L"}));

    const QString read = "SELECT sql_rowid, materia, numolet, usuario_q FROM medio ORDER BY 1";
    const Rows before = db.rows(read);
    r.plans = f.plans;
    r.values.phone = "4251234";
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows(read), before);
    EXPECT_EQ(db.scalar("SELECT te FROM alumnos"), "4251234");
}

// Another user's save between the form's read and this save is noticed under the row's lock:
// a column this form writes that changed refuses the save, and the other user's values stay.
// A change only to a column the form does not write lets the save through.
TEST_F(RecordSave, AnotherUsersChangeMeanwhileRefusesTheSave) {
    auto r = storedStudent();
    r.values.surname = "O'BRIEN";
    r.values.names = "JUAN";
    r.values.phone = "4251234";
    // The other user (a second session) corrects the surname.
    db.exec("UPDATE alumnos SET sft_apell = 'OBRIEN', te = '155000', usuario_q = '27000111'");
    const Rows before = snapshot();
    EXPECT_EQ(save(r).result, students::SaveResult::ChangedMeanwhile);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(db.rows("SELECT sft_apell, te FROM alumnos"), (Rows{{"OBRIEN", "155000"}}));

    // Read again (as the form opened anew), then another user changes only what this form
    // does not write.
    formAnew(r);
    db.exec("UPDATE alumnos SET cursado = '00 ', usuario_q = '27000111'");
    ASSERT_EQ(save(r).result, students::SaveResult::Saved) << trace();
    EXPECT_EQ(db.rows("SELECT sft_apell, te, cursado FROM alumnos"),
              (Rows{{"O'BRIEN", "4251234", "00"}}));

    // The form's own save: the question, then the refusal's notice alone; the form stays open.
    drv.clear();
    students::RecordForm f;
    f.ctx = r.ctx;
    f.lists = theLists;
    f.row = students::studentById(*db::server(), "0150", r.stored.rowId).value();
    f.stored = r.stored;
    f.values = r.values;
    f.values.cuil = "20-45111222-9";  // the computed one: no question
    f.plans = r.plans;
    f.stored.course = kCourseA;
    f.courses.add({kCourseA, kPlan, "-", true});
    f.values.course = 2;
    db.exec("UPDATE alumnos SET te = '155000'");
    drv.answerYes();  // save
    EXPECT_EQ(students::ALUMNOS_G(f, [](int, int) {}), 0);
    EXPECT_EQ(db.scalar("SELECT te FROM alumnos"), "155000");
    QStringList texts;
    for (const gui::Message& m : drv.messages()) texts << m.text;
    EXPECT_EQ(texts, QStringList({"Desea grabar las Modificaciones realizadas al Alumno?",
                                  students::changedMeanwhileText()}))
        << trace();
}

// Two users creating the same student: the second's save looks for the document again under
// the creators' lock and finds the first's row, so the student is not created twice.
TEST_F(RecordSave, ASecondCreatorOfTheSameStudentIsRefused) {
    // The first user's save committed after this user's form had checked the document.
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, nombre, clave) VALUES "
        "('0150', '45111222', 'O''BRIEN, JUAN', ' 1A M0001M')");
    const Rows before = snapshot();
    const auto out = save(newStudent());
    EXPECT_EQ(out.result, students::SaveResult::Duplicate);
    EXPECT_EQ(out.otherName, "O'BRIEN, JUAN");
    EXPECT_EQ(snapshot(), before);
    // The lock is given back after the save.
    EXPECT_EQ(db.scalar("SELECT IS_FREE_LOCK('pradelix.alumnos.0150.45111222')"), "1");
}

// The number of a save's COMMIT among its statements, counted on a save put back afterwards.
int commitOf(testsupport::TestDatabase& db, const std::function<void()>& save,
             const QStringList& tables) {
    testsupport::TableSnapshot snapshot(db, tables, QStringLiteral("commit_"));
    const quint64 start = db::server()->numberedStatements();
    save();
    const int commitAt = int(db::server()->numberedStatements() - start);
    snapshot.restore();
    return commitAt;
}

// A save whose COMMIT's outcome stayed unknown (the server stored it, the answer was lost and
// the server could not be reached to tell) is pressed again with the same values: the save
// finds the row that press wrote, which is neither a duplicate nor another user's change.
// Nothing is written twice, and it says it saved. A new student and a change alike.
TEST_F(RecordSave, ASecondPressOfAStoredSaveFindsItsOwnRecord) {
    const QStringList tables{"alumnos",       "medio",    "deu_soc",  "novealu",
                             "vacalu",        "anali_ca", "anali_cu", "anali_no",
                             "documentacion", "fotos",    "niveles"};
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a change" : "a new student");
        for (const QString& t : tables)
            if (t != u"niveles") db.exec("DELETE FROM " + t);
        auto r = change ? storedStudent() : newStudent();
        if (change) r.values.surname = "OTRO";
        db::serverPacketLimit(*db::server());  // read once per session: before the count
        // A new student's save gives the creators' lock back after its COMMIT.
        const int commitAt =
            commitOf(
                db, [&] { EXPECT_EQ(save(r).result, students::SaveResult::Saved) << trace(); },
                tables) -
            (change ? 0 : 1);

        drv.clear();
        sql::Connection& conn = *db::server();
        conn.loseReplyOf(commitAt);
        conn.refuseReopening(true);
        const auto first = save(r);
        conn.refuseReopening(false);
        EXPECT_EQ(first.result, students::SaveResult::Failed);
        ASSERT_TRUE(first.inDoubt) << trace();
        const Rows stored = snapshot();

        drv.clear();
        r.earlier = &*first.inDoubt;
        const auto again = save(r);
        EXPECT_EQ(again.result, students::SaveResult::Saved) << trace();
        EXPECT_EQ(again.rowId, change ? r.stored.rowId
                                      : db.scalar("SELECT sql_rowid FROM alumnos").toLongLong());
        EXPECT_TRUE(drv.messages().isEmpty()) << trace();
        EXPECT_EQ(snapshot(), stored) << "nothing written twice";
    }
}

// Two users creating the same student: the first user's save lands while the second user's
// confirmation question is open, with the same student row but another fee amount and other
// vaccines. The second save finds a row equal to its own that it did not write: a duplicate,
// refused, and nothing of the second user's is stored.
TEST_F(RecordSave, AnotherCreatorsEqualRowIsADuplicate) {
    auto first = newStudent();
    first.values.feeAmount = "300.00";
    first.values.vaccines = {2};
    ASSERT_EQ(save(first).result, students::SaveResult::Saved) << trace();
    const Rows stored = snapshot();

    const auto second = save(newStudent());
    EXPECT_EQ(second.result, students::SaveResult::Duplicate);
    EXPECT_EQ(second.otherName, "O'BRIEN, JUAN");
    EXPECT_EQ(snapshot(), stored);
    EXPECT_EQ(db.rows("SELECT importe FROM deu_soc WHERE mes = 2 AND cuota = 1"),
              (Rows{{"300.00"}}));
}

}  // namespace

namespace {

// A new student (every table, the photo and a document), then a change of a stored record (a
// new surname, one subject's empty row deleted and another's made, the vaccines, a document and
// the photo), with one fault at each of their statements in turn: a statement refused, or its
// answer lost. Each run leaves the tables as they were or as the save leaves them, and says which.
TEST_F(RecordSave, AFaultAtAnyStatementLeavesNothingOrEverything) {
    students::photoArchiver() = [](const QString&, QByteArray& out) {
        out = QByteArray("JPEG foto");
        return true;
    };
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a change" : "a new student");
        auto r = change ? storedStudent() : newStudent();
        r.photoPath = "/fotos/alumno.jpg";
        if (change) r.values.surname = "OTRO";
        testsupport::FaultSweeper sweep(
            db, *db::server(),
            {"alumnos", "medio", "deu_soc", "novealu", "vacalu", "anali_ca", "anali_cu", "anali_no",
             "documentacion", "fotos", "niveles"},
            [&] {
                drv.clear();
                return save(r).result == students::SaveResult::Saved;
            });
        const testsupport::FaultSweep swept = sweep.run();
        EXPECT_GT(swept.statements, 10);
        EXPECT_EQ(swept.points, 2 * swept.statements);
        EXPECT_TRUE(swept.clean()) << swept.faults.join(u'\n').toStdString();
        swept.print(change ? QStringLiteral("student record (change)")
                           : QStringLiteral("student record (new student)"));
    }
    students::photoArchiver() = {};
}

}  // namespace
