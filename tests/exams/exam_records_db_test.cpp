// The exam records of a teacher, driven offscreen against the private MariaDB server: the
// school-levels and exam turns, the records listed, grading the students of a record and the
// save in one transaction with its checks.
#include "exams/exam_records_screen.h"
#include "gradeentry/grade_save.h"

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "db/transaction.h"
#include "fault_sweep.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "platform/sql/connection.h"
#include "read_sweep.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace {

using gui::Driver;
using gui::MsgKind;
using gui::Screen;
using testsupport::TestDatabase;

const QString kMe = QStringLiteral("20111222");
const QDate kToday(2026, 7, 15);
const QString kCourse = QStringLiteral("2010 30101M    A M");
// The question before a save that leaves students ungraded, around their names.
const QString kUngradedStart = QStringLiteral(
    "Existen alumnos a los que NO SE LES HAN COLOCADO CALIFICACIONES serán considerados como "
    "AUSENTES...\r\n\r\n");
const QString kUngradedEnd = QStringLiteral("\r\n\r\nEs correcta esta situación?");
const QString kProcess = QStringLiteral("Desea procesar el Acta de Examen?");

// Controls.
constexpr int kLevels = 101, kTurns = 102, kRecords = 103, kProcessedOnly = 113,
              kUnprocessedOnly = 114, kExport = 115, kExit = 116;
constexpr int kBook = 104, kFolio = 108, kDate = 109, kStudents = 110, kSave = 111, kClose = 112,
              kHint = 113;
constexpr int kMarkDate = 102, kMark = 103, kAbsent = 104, kSaveMark = 105, kMarkExit = 106;

// Types into a field from its first position.
void typeFromStart(Screen& s, int id, const QString& keys) {
    s.type(id, QString());
    s.key(Qt::Key_Home);
    s.typeKeys(keys);
}

// Gives the student of row `row` of the grading browse the mark typed as `keys`.
void grade(Driver& drv, gui::BrowseProbe students, int row, const QString& keys) {
    drv.once("CALIFICAEXAMEN", [keys](Screen& m) {
        typeFromStart(m, kMark, keys);
        m.press(kSaveMark);
    });
    students.select(row);
    students.enter();
}

QList<QStringList> cells(Screen& s, int id, int columns) {
    auto b = s.browse(id);
    QList<QStringList> out;
    for (int r = 0; r < b.rows(); ++r) {
        QStringList line;
        for (int c = 0; c < columns; ++c) line << b.cell(r, c).trimmed();
        out << line;
    }
    return out;
}

class ExamRecords : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect(QDateTime(kToday, QTime(10, 0)));
        app::OMAIN().mDOCU = kMe;
    }

    void school(const QString& code, const QString& name, bool med, bool ter, bool examsClosed,
                bool yearClosed) {
        t.exec(QStringLiteral("INSERT INTO parametros (codigo, colegio, c_lectivo, med, ter, "
                              "cierre_examenes, cierre_clectivo) VALUES ('%1', '%2', 2026, %3, "
                              "%4, %5, %6)")
                   .arg(code, name)
                   .arg(int(med))
                   .arg(int(ter))
                   .arg(int(examsClosed))
                   .arg(int(yearClosed)));
    }
    void turn(const QString& school, const QString& name, int order, int number, int year,
              const QDate& from, const QDate& to) {
        t.exec(QStringLiteral("INSERT INTO turnexa (colegio, nivel, clectivo, nombre, orden, "
                              "turno, c_lectivo, fecha_de, fecha_ha) VALUES ('%1', 'M', %2, "
                              "'%3', %4, %5, %2, '%6', '%7')")
                   .arg(school)
                   .arg(year)
                   .arg(name)
                   .arg(order)
                   .arg(number)
                   .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    }
    void record(int number, const QString& subject, const QString& condition, int period,
                bool processed, const QString& course = kCourse) {
        t.exec(QStringLiteral("INSERT INTO actas (colegio, c_lectivo, nroacta, curso, materia, "
                              "condicion, turnoexa, libro, folio, imprimio, registro) VALUES "
                              "('0150', 2026, %1, '%2', '%3', '%4', %5, '12', 34, 1, %6)")
                   .arg(number)
                   .arg(course, subject, condition)
                   .arg(period)
                   .arg(int(processed)));
    }
    // A registration in record `number`; `mark` and `date` are SQL literals.
    void registration(const QString& student, const QString& name, int number, int order,
                      const QString& mark = "NULL", const QString& date = "NULL") {
        t.exec(QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre) SELECT '0150', "
                              "'%1', '%2' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM alumnos "
                              "WHERE codigo = '%1');\n"
                              "INSERT INTO examenes (colegio, codigo, turnoex, curso, materia, "
                              "condicion, nropermiso, nroacta, denacta, nota, fecharindi) VALUES "
                              "('0150', '%1', 72026, '%3', 'L901', 'REG.', %4, %5, %6, %7, %8)")
                   .arg(student, name, kCourse)
                   .arg(100 + order)
                   .arg(number)
                   .arg(order)
                   .arg(mark, date));
    }
    void gradeRow(const QString& student, const QString& condition = "REG.") {
        t.exec(QStringLiteral("INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, "
                              "condicion) VALUES ('0150', '%1', '%2', 'L901', 2026, '%3')")
                   .arg(student, kCourse, condition));
    }

    // School 0150 (secondary) where the teacher teaches mathematics in 3º A, two exam turns
    // of which the second is running, and record 1 of that turn with four students: one
    // left ungraded, one already absent, two to grade.
    void standard() {
        school("0150", "ESCUELA NORMAL", true, false, false, false);
        t.exec(
            QStringLiteral("INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
                           "('20111222', '0150', ' 3A M0101M  ', '901');\n"
                           "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
                           "('0150', 'L', '901', 'MATEMÁTICA');\n"
                           "INSERT INTO modali (colegio, codigo, nombre) VALUES "
                           "('0150', '0101', 'CIENCIAS NATURALES')"));
        turn("0150", "JULIO COMPLEMENTARIO", 1, 8, 2026, QDate(2026, 8, 1), QDate(2026, 8, 10));
        turn("0150", "JULIO", 2, 7, 2026, QDate(2026, 7, 1), QDate(2026, 7, 31));
        record(1, "L901", "REG.", 72026, false);
        record(2, "L901", "LIB.", 72026, true);
        record(3, "L901", "REG.", 82026, false);
        record(4, "L901", "REG.", 72026, false, "2010 30101M    ---");  // every division
        registration("40000001", "ZAPATA, ANA", 1, 1);
        registration("40000002", "ARCE, LUIS", 1, 2, "0", "'2026-07-10'");
        registration("40000003", "MOLINA, EVA", 1, 3);
        registration("40000004", "ROJAS, IVÁN", 1, 4);
        for (const char* s : {"40000001", "40000002", "40000003", "40000004"})
            gradeRow(QString::fromLatin1(s));
    }

    QList<QStringList> marks() {
        return t.rows(
            QStringLiteral("SELECT codigo, nota, fecharindi, usuario_q FROM examenes "
                           "WHERE nroacta = 1 ORDER BY denacta"));
    }
    const QList<QStringList> kLoaded = {{"40000001", QString(), QString(), QString()},
                                        {"40000002", "0.00", "2026-07-10", QString()},
                                        {"40000003", QString(), QString(), QString()},
                                        {"40000004", QString(), QString(), QString()}};

    // Opens record `row` of the records browse with `grade` driving its grading dialog.
    void openRecord(Driver& drv, int row, std::function<void(Screen&)> grade) {
        drv.on("ACTAS_EXAMEN", [row](Screen& s) {
            auto b = s.browse(kRecords);
            b.select(row);
            b.enter();
            if (s.isOpen()) s.press(kExit);
        });
        drv.on("REGISTRACTA", std::move(grade));
    }

    TestDatabase& t = db;
};

TEST(ExamRecordTemplates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST_F(ExamRecords, WithoutPostsTheScreenDoesNotOpen) {
    school("0150", "ESCUELA NORMAL", true, false, false, false);
    t.exec(
        QStringLiteral("INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
                       "('20111222', '0150', ' 3A M0001P  ', '901');\n"
                       "INSERT INTO cargos (codigo, colegio, clave, fechabaja) VALUES "
                       "('20111222', '0150', 'L901001 3A M0101M  ', '2026-03-01')"));
    Driver drv;
    exams::ACTAS_EXAMEN();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text,
              "Los Datos ingresados, no tienen cargos definidos o cargos activos - Verifique...");
    EXPECT_TRUE(drv.dialogs().isEmpty());
}

// The first school-level open with exam turns is current, with its running exam turn; the
// records follow the exam turn chosen by its position, the filter and the school-level.
TEST_F(ExamRecords, ListsTheRecordsOfTheChosenLevelTurnAndFilter) {
    standard();
    school("0087", "COLEGIO ALBERDI", true, false, false, false);  // open, without exam turns
    t.exec(
        QStringLiteral("INSERT INTO cargos (codigo, colegio, clave, fechabaja) VALUES "
                       "('20111222', '0087', 'L901001 1A M0201M  ', NULL)"));
    Driver drv;
    drv.on("ACTAS_EXAMEN", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Calificación de Actas de Examenes");
        EXPECT_EQ(s.text(kLevels), "ESCUELA NORMAL-(Nivel Medio)");
        EXPECT_EQ(s.text(kTurns), "JULIO");
        auto b = s.browse(kRecords);
        const QStringList headers = {"Nº Acta",    "Asignatura", "Curso",
                                     "Condición",  "Estado",     "Forma de Agrupación",
                                     "Fec.Examen", "Libro Nº",   "Folio Nº"};
        for (int c = 0; c < headers.size(); ++c) EXPECT_EQ(b.header(c), headers[c]);
        EXPECT_TRUE(b.columnHidden(4));
        for (int c = 9; c < b.columns(); ++c) EXPECT_TRUE(b.columnHidden(c)) << c;
        EXPECT_EQ(b.frozenColumns(), 3);
        EXPECT_EQ(cells(s, kRecords, 9),
                  QList<QStringList>(
                      {{"0001", "MATEMÁTICA", "3º A  M-0101", "REG.", "Impresa/No Procesada",
                        "Por Cursos y por Divisiones", "", "12", "34"},
                       {"0002", "MATEMÁTICA", "3º A  M-0101", "LIB.", "Impresa/Procesada",
                        "Por Cursos y por Divisiones", "", "12", "34"}}));
        EXPECT_EQ(b.color(1, 0), gui::rgb(0, 0, 255));
        b.select(1);
        EXPECT_EQ(b.color(0, 0), gui::rgb(255, 0, 0));

        s.select(kProcessedOnly);
        EXPECT_EQ(cells(s, kRecords, 1), QList<QStringList>({{"0002"}}));
        s.select(kUnprocessedOnly);
        EXPECT_EQ(cells(s, kRecords, 1), QList<QStringList>({{"0001"}}));
        // The first exam turn's name begins with the second's: each is taken by position.
        s.choose(kTurns, 1);
        EXPECT_EQ(cells(s, kRecords, 1), QList<QStringList>({{"0003"}}));
        s.choose(kTurns, 2);
        EXPECT_EQ(cells(s, kRecords, 1), QList<QStringList>({{"0001"}}));
        // A school-level without exam turns empties the exam turn list.
        s.choose(kLevels, 1);
        EXPECT_EQ(s.text(kLevels), "COLEGIO ALBERDI-(Nivel Medio)");
        EXPECT_EQ(s.text(kTurns), "");
        EXPECT_EQ(cells(s, kRecords, 1), QList<QStringList>({{"0000"}}));
        s.press(kExit);
    });
    exams::ACTAS_EXAMEN();
    EXPECT_EQ(app::C_LECTIVO.value_or(0), 2026);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// On day 100 a school year that is not closed offers nothing; a closed one with open exams
// offers last year's exam turns.
TEST_F(ExamRecords, EarlyInTheYearOnlyAClosedSchoolYearOffersExamTurns) {
    standard();
    turn("0150", "DICIEMBRE 2025", 1, 12, 2025, QDate(2026, 4, 1), QDate(2026, 4, 30));
    app::FECHASIS = QDate(2026, 4, 10);
    struct Case {
        bool yearClosed;
        QString turns;
    };
    for (const Case& c : {Case{false, ""}, Case{true, "DICIEMBRE 2025"}}) {
        SCOPED_TRACE(c.yearClosed);
        t.exec(QStringLiteral("UPDATE parametros SET cierre_clectivo = %1").arg(int(c.yearClosed)));
        Driver drv;
        QString shown;
        drv.on("ACTAS_EXAMEN", [&](Screen& s) {
            shown = s.text(kTurns);
            s.press(kExit);
        });
        exams::ACTAS_EXAMEN();
        EXPECT_EQ(shown, c.turns);
    }
}

TEST_F(ExamRecords, ExportWritesTheSpreadsheet) {
    standard();
    Driver drv;
    drv.on("ACTAS_EXAMEN", [&](Screen& s) {
        s.press(kExport);
        s.press(kExit);
    });
    exams::ACTAS_EXAMEN();
    ASSERT_EQ(drv.opened().size(), 1);
    const QFileInfo file(drv.opened()[0]);
    EXPECT_EQ(file.suffix(), "xlsx");
    EXPECT_GT(file.size(), 0);
}

// Grading: a student graded 7.50 on the record's date, one marked absent without a date
// (ungraded), one left untouched (ungraded) and one loaded absent (kept); the save writes the
// two lines the teacher changed in one transaction, leaves the others as stored, and the
// record line takes the entered book and date.
TEST_F(ExamRecords, GradesAndSavesTheRecord) {
    standard();
    Driver drv;
    QList<QStringList> before, after;
    QStringList recordLine;
    drv.on("ACTAS_EXAMEN", [&](Screen& s) {
        auto b = s.browse(kRecords);
        b.enter();
        recordLine = cells(s, kRecords, 9).value(0);
        s.press(kExit);
    });
    drv.on("REGISTRACTA", [&](Screen& s) {
        EXPECT_EQ(s.text(101), "JULIO");
        EXPECT_EQ(s.text(102), "0001");
        EXPECT_EQ(s.text(103), "REG.");
        EXPECT_EQ(s.text(105).trimmed(), "MATEMÁTICA");
        EXPECT_EQ(s.text(106).trimmed(), "CIENCIAS NATURALES");
        EXPECT_EQ(s.text(107), "3º A  M-0101");
        EXPECT_EQ(s.text(kDate), "15-07-2026") << "an empty exam date starts from today";
        EXPECT_TRUE(s.visible(kHint));
        before = cells(s, kStudents, 5);
        auto b = s.browse(kStudents);
        EXPECT_EQ(b.color(1, 0), gui::rgb(255, 0, 0));
        drv.once("CALIFICAEXAMEN", [&](Screen& m) {
            EXPECT_EQ(m.title(), "Calificación del Examen");
            EXPECT_EQ(m.text(101), "MOLINA, EVA");
            EXPECT_EQ(m.text(kMarkDate), "15-07-2026") << "the record's date is the default";
            typeFromStart(m, kMark, "7.50");
            m.press(kSaveMark);
        });
        b.select(2);
        b.enter();
        drv.once("CALIFICAEXAMEN", [&](Screen& m) {
            m.check(kAbsent, true);
            EXPECT_FALSE(m.enabled(kMark));
            typeFromStart(m, kMarkDate, "00000000");  // no exam date
            m.press(kSaveMark);
        });
        b.select(3);
        b.enter();
        EXPECT_EQ(b.color(2, 0), gui::rgb(0, 0, 255));
        after = cells(s, kStudents, 5);
        s.type(kFolio, "035");
        drv.answerYes();
        drv.answerYes();
        s.press(kSave);
        EXPECT_FALSE(s.isOpen());
    });
    exams::ACTAS_EXAMEN();

    EXPECT_EQ(before,
              QList<QStringList>({{"0101", "ZAPATA, ANA", "--.--", "40000001", ""},
                                  {"0102", "ARCE, LUIS", "Ausente", "40000002", "10-07-2026"},
                                  {"0103", "MOLINA, EVA", "--.--", "40000003", ""},
                                  {"0104", "ROJAS, IVÁN", "--.--", "40000004", ""}}));
    EXPECT_EQ(after,
              QList<QStringList>({{"0101", "ZAPATA, ANA", "--.--", "40000001", ""},
                                  {"0102", "ARCE, LUIS", "Ausente", "40000002", "10-07-2026"},
                                  {"0103", "MOLINA, EVA", "7.50", "40000003", "15-07-2026"},
                                  {"0104", "ROJAS, IVÁN", "--.--", "40000004", ""}}));
    ASSERT_EQ(drv.messages().size(), 2);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::YesNo);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text, kUngradedStart + "ZAPATA, ANA" + kUngradedEnd)
        << "an absence already stored is no ungraded line";
    EXPECT_EQ(drv.messages()[1].text, kProcess);
    EXPECT_EQ(marks(), QList<QStringList>({{"40000001", QString(), QString(), QString()},
                                           {"40000002", "0.00", "2026-07-10", QString()},
                                           {"40000003", "7.50", "2026-07-15", kMe},
                                           {"40000004", "0.00", QString(), kMe}}));
    EXPECT_EQ(recordLine.mid(6), QStringList({"15-07-2026", "12", "35"}));
    EXPECT_EQ(t.scalar("SELECT CONCAT(folio, '/', registro) FROM actas WHERE nroacta = 1"), "34/0")
        << "the record itself is left to the school";
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

const QString kUnreadableMarkDate = QStringLiteral(
    "La fecha de \"Fecha del Examen\" no es una fecha válida: corríjala, o bórrela para dejar el "
    "campo sin fecha.");

// A typed exam date that cannot be read ("17-12-202", one Backspace too many; "31-04-2026") is
// refused with one message naming the field, and the focus stays in it: the mark is never saved
// as "not examined". Only a blank field (or one typed all zeros) means no exam date; once the
// date is corrected, the next press saves.
TEST_F(ExamRecords, AnUnreadableExamDateIsRefusedOnlyABlankOneMeansNoDate) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> date;
        bool refused;        // the dialog stays open on the date
        int told;            // messages naming the date
        const char* stored;  // nota|fecharindi of the student after the save
    };
    const Case cases[] = {
        {"three_digit_year",
         [](Screen& m) {
             typeFromStart(m, kMarkDate, "1712202");
             m.key(Qt::Key_Delete);
         },
         true, 1, "sin nota|sin fecha"},
        // Typed whole, the date is left for the mark, refused, and refused again by the press.
        {"april_31", [](Screen& m) { typeFromStart(m, kMarkDate, "31042026"); }, true, 2,
         "sin nota|sin fecha"},
        {"corrected_then_saved",
         [](Screen& m) {
             typeFromStart(m, kMarkDate, "31042026");
             m.press(kSaveMark);
             typeFromStart(m, kMarkDate, "14072026");
         },
         false, 2, "7.50|2026-07-14"},
        {"blanked",
         [](Screen& m) {
             typeFromStart(m, kMarkDate, "");
             m.key(Qt::Key_End, Qt::ShiftModifier);
             m.key(Qt::Key_Delete);
         },
         false, 0, "7.50|sin fecha"},
        {"zeros", [](Screen& m) { typeFromStart(m, kMarkDate, "00000000"); }, false, 0,
         "7.50|sin fecha"},
        {"readable", [](Screen& m) { typeFromStart(m, kMarkDate, "14072026"); }, false, 0,
         "7.50|2026-07-14"},
    };
    standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(
            "UPDATE examenes SET nota = NULL, fecharindi = NULL, usuario_q = NULL WHERE codigo = "
            "'40000003'");
        Driver drv;
        bool stayed = false, open = false;
        openRecord(drv, 0, [&](Screen& s) {
            drv.once("CALIFICAEXAMEN", [&](Screen& m) {
                typeFromStart(m, kMark, "7.50");
                c.date(m);
                m.press(kSaveMark);
                open = m.isOpen();
                stayed = open && m.focused(kMarkDate);
                if (open) m.press(kMarkExit);
                EXPECT_FALSE(m.isOpen()) << "\"Salir\" closes whatever the date holds";
            });
            auto b = s.browse(kStudents);
            b.select(2);
            b.enter();
            drv.answerYes();
            drv.answerYes();
            s.press(kSave);
            EXPECT_FALSE(s.isOpen());
        });
        exams::ACTAS_EXAMEN();
        EXPECT_EQ(open, c.refused);
        EXPECT_EQ(stayed, c.refused);
        const auto told = std::count_if(drv.messages().begin(), drv.messages().end(), [](auto& m) {
            return m.kind == MsgKind::Stop && m.title == "Atención" &&
                   m.text == kUnreadableMarkDate;
        });
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(t.scalar("SELECT CONCAT(IFNULL(nota, 'sin nota'), '|', IFNULL(fecharindi, "
                           "'sin fecha')) FROM examenes WHERE nroacta = 1 AND codigo = '40000003'"),
                  c.stored);
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }
}

// The record's own exam date, each student's default, follows the same rule: "31042026" is
// refused where it was typed, naming "Fecha Examen"; neither a student's mark nor the save
// goes on with it, and "Salir" still closes. Nothing is written.
TEST_F(ExamRecords, AnUnreadableRecordDateStopsTheMarksAndTheSave) {
    standard();
    const auto stored = [&] {
        return t.scalar(
            "SELECT GROUP_CONCAT(CONCAT(codigo, ':', IFNULL(nota, '-'), ':', "
            "IFNULL(fecharindi, '-')) ORDER BY codigo) FROM examenes WHERE nroacta = 1");
    };
    const QString before = stored();
    Driver drv;
    int focusAfterLeave = 0;
    bool stillOpen = false;
    openRecord(drv, 0, [&](Screen& s) {
        typeFromStart(s, kDate, "31042026");
        s.leave(kDate);
        focusAfterLeave = s.focusedId();
        auto b = s.browse(kStudents);
        b.select(2);
        b.enter();
        s.press(kSave);
        stillOpen = s.isOpen();
        s.press(kClose);
        EXPECT_FALSE(s.isOpen()) << "\"Salir\" closes";
    });
    exams::ACTAS_EXAMEN();
    EXPECT_EQ(focusAfterLeave, kDate);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(drv.dialogs().contains("CALIFICAEXAMEN"))
        << "no student's mark starts from a refused date";
    ASSERT_FALSE(drv.messages().isEmpty());
    for (const auto& m : drv.messages())
        EXPECT_EQ(m.text,
                  "La fecha de \"Fecha Examen\" no es una fecha válida: corríjala, o "
                  "bórrela para dejar el campo sin fecha.");
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST_F(ExamRecords, AnswerNoToEitherQuestionWritesNothing) {
    standard();
    for (int noAt : {1, 2}) {
        SCOPED_TRACE(noAt);
        Driver drv;
        openRecord(drv, 0, [&](Screen& s) {
            if (noAt == 2) drv.answerYes();
            drv.answerNo();
            s.press(kSave);
            EXPECT_TRUE(s.isOpen());
            s.press(kClose);
        });
        exams::ACTAS_EXAMEN();
        EXPECT_EQ(drv.messages().size(), noAt);
        EXPECT_EQ(marks(), kLoaded);
    }
}

TEST_F(ExamRecords, AStudentWithoutAGradeRowStopsTheSave) {
    standard();
    t.exec("UPDATE medio SET condicion = 'LIB.' WHERE codigo = '40000002'");
    Driver drv;
    openRecord(drv, 0, [&](Screen& s) {
        drv.answerYes();
        drv.answerYes();
        s.press(kSave);
        EXPECT_TRUE(s.isOpen());
        s.press(kClose);
    });
    exams::ACTAS_EXAMEN();
    ASSERT_EQ(drv.messages().size(), 3);
    EXPECT_EQ(drv.messages()[2].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[2].text,
              "No se pudo grabar correctamente el Acta Nº 00000001.\r\n\r\nExiste un problema "
              "con la Asignatura o Condición\r\ndel Alumno ARCE, LUIS\r\n\r\nTome nota del "
              "problema y avise a los responsables del Sistema...");
    EXPECT_EQ(marks(), kLoaded);
}

TEST_F(ExamRecords, AProcessedRecordOpensReadOnly) {
    standard();
    t.exec("UPDATE examenes SET nroacta = 2 WHERE codigo = '40000001'");
    Driver drv;
    openRecord(drv, 1, [&](Screen& s) {
        EXPECT_EQ(s.text(102), "0002");
        for (int id : {kBook, kFolio, kDate, kSave}) EXPECT_FALSE(s.enabled(id)) << id;
        EXPECT_FALSE(s.visible(kHint));
        s.browse(kStudents).enter();
        s.press(kClose);
    });
    exams::ACTAS_EXAMEN();
    EXPECT_EQ(drv.dialogs(), QStringList({"ACTAS_EXAMEN", "REGISTRACTA"}));
    EXPECT_TRUE(drv.messages().isEmpty());
}

TEST_F(ExamRecords, ARecordWithoutRegistrationsDoesNotOpen) {
    standard();
    Driver drv;
    openRecord(drv, 1, [](Screen& s) { s.press(kClose); });
    exams::ACTAS_EXAMEN();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].text, "No existen datos para visualizar...");
    EXPECT_EQ(drv.dialogs(), QStringList({"ACTAS_EXAMEN"}));
}

// The school processes the record while the teacher grades it: the save reads the flag again
// under a lock, refuses, and the dialog turns read-only.
TEST_F(ExamRecords, ARecordProcessedMeanwhileIsRefused) {
    standard();
    Driver drv;
    testsupport::failBoxesInsideATransaction(drv);
    QString stateAfter;
    drv.on("ACTAS_EXAMEN", [&](Screen& s) {
        s.browse(kRecords).enter();
        stateAfter = s.browse(kRecords).cell(0, 4);
        s.press(kExit);
    });
    drv.on("REGISTRACTA", [&](Screen& s) {
        t.exec("UPDATE actas SET registro = 1 WHERE nroacta = 1");
        drv.answerYes();
        drv.answerYes();
        s.press(kSave);
        EXPECT_TRUE(s.isOpen());
        EXPECT_FALSE(s.enabled(kSave));
        EXPECT_FALSE(s.visible(kHint));
        s.press(kClose);
    });
    exams::ACTAS_EXAMEN();
    // The refusal says only why, once the transaction is over: no save-failed notice follows.
    ASSERT_EQ(drv.messages().size(), 3) << drv.events().join(u'|').toStdString();
    EXPECT_EQ(drv.messages()[2].text,
              "El Acta de Examen Nº 0001 ya fue procesada por el Establecimiento, no se grabaron "
              "las calificaciones...");
    EXPECT_EQ(stateAfter, "Impresa/Procesada");
    EXPECT_EQ(marks(), kLoaded);
}

// A statement refused halfway through the marks rolls back those already written.
TEST_F(ExamRecords, ARefusedStatementRollsTheSaveBack) {
    standard();
    Driver drv;
    openRecord(drv, 0, [&](Screen& s) {
        auto b = s.browse(kStudents);
        for (int row : {2, 3}) grade(drv, b, row, "6");
        drv.answerYes();
        drv.answerYes();
        // The grade rows, BEGIN, the record's lock, the marks' lock, the first mark, then the
        // second is refused.
        db::server()->failStatement(6);
        s.press(kSave);
        EXPECT_TRUE(s.isOpen());
        s.press(kClose);
    });
    exams::ACTAS_EXAMEN();
    ASSERT_GE(drv.messages().size(), 3);
    EXPECT_EQ(drv.messages().back().text, db::saveFailedText());
    EXPECT_EQ(marks(), kLoaded);
}

// Two members of the board grade record 1 at once, the other one in a session of its own. The
// save writes only the lines this member changed: a mark the other saved meanwhile stays. A
// line both changed is refused with the grade saves' message, shows what the other stored,
// and the next save writes the rest.
TEST_F(ExamRecords, AnotherMembersMarksSavedMeanwhileStay) {
    standard();
    const QString other = QStringLiteral("20999999");
    Driver drv;
    testsupport::failBoxesInsideATransaction(drv);
    QList<QStringList> shown;
    openRecord(drv, 0, [&](Screen& s) {
        auto b = s.browse(kStudents);
        grade(drv, b, 2, "7,50");  // MOLINA
        grade(drv, b, 3, "6");     // ROJAS
        t.exec("UPDATE examenes SET nota = 8, fecharindi = '2026-07-14', usuario_q = '" + other +
               "' WHERE codigo IN ('40000001', '40000003')");
        drv.answerYes();
        s.press(kSave);
        EXPECT_TRUE(s.isOpen());
        shown = cells(s, kStudents, 5);
        drv.answerYes();
        s.press(kSave);
        EXPECT_FALSE(s.isOpen());
    });
    exams::ACTAS_EXAMEN();
    EXPECT_EQ(shown.value(0),
              QStringList({"0101", "ZAPATA, ANA", "8.00", "40000001", "14-07-2026"}));
    EXPECT_EQ(shown.value(2),
              QStringList({"0103", "MOLINA, EVA", "8.00", "40000003", "14-07-2026"}));
    EXPECT_EQ(shown.value(3),
              QStringList({"0104", "ROJAS, IVÁN", "6.00", "40000004", "15-07-2026"}));
    QStringList texts;
    for (const gui::Message& m : drv.messages()) texts << m.text;
    // No line is left ungraded: the other member graded the one this member left alone.
    EXPECT_EQ(texts, QStringList({kProcess, gradeentry::changedMeanwhileText(), kProcess}));
    EXPECT_EQ(drv.messages().value(1).kind, MsgKind::Stop);
    EXPECT_EQ(marks(), QList<QStringList>({{"40000001", "8.00", "2026-07-14", other},
                                           {"40000002", "0.00", "2026-07-10", QString()},
                                           {"40000003", "8.00", "2026-07-14", other},
                                           {"40000004", "6.00", "2026-07-15", kMe}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// The question about students left ungraded names only the lines that hold neither mark nor
// date when the save begins: not a mark stored before the record was opened, nor one another
// member of the board saved meanwhile, which stays as that member stored it.
TEST_F(ExamRecords, TheUngradedQuestionNamesOnlyTheLinesStillEmpty) {
    const QString other = QStringLiteral("20999999");
    struct Case {
        bool otherGradesRojas;
        QStringList messages;
        QStringList rojas;  // ROJAS's stored mark, date and writer after the save
    };
    const Case cases[] = {
        {true, {kProcess}, {"40000004", "8.00", "2026-07-14", other}},
        {false,
         {kUngradedStart + "ROJAS, IVÁN" + kUngradedEnd, kProcess},
         {"40000004", QString(), QString(), QString()}},
    };
    standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherGradesRojas ? "another member grades ROJAS" : "ROJAS left alone");
        // ZAPATA holds a mark stored before the record is opened.
        t.exec(
            "UPDATE examenes SET nota = NULL, fecharindi = NULL, usuario_q = NULL "
            "WHERE codigo <> '40000002';\n"
            "UPDATE examenes SET nota = 9, fecharindi = '2026-07-12' WHERE codigo = '40000001'");
        Driver drv;
        testsupport::failBoxesInsideATransaction(drv);
        openRecord(drv, 0, [&](Screen& s) {
            grade(drv, s.browse(kStudents), 2, "7.50");  // MOLINA
            if (c.otherGradesRojas)
                t.exec("UPDATE examenes SET nota = 8, fecharindi = '2026-07-14', usuario_q = '" +
                       other + "' WHERE codigo = '40000004'");
            for (int i = 0; i < c.messages.size(); ++i) drv.answerYes();
            s.press(kSave);
            EXPECT_FALSE(s.isOpen());
        });
        exams::ACTAS_EXAMEN();
        QStringList texts;
        for (const gui::Message& m : drv.messages()) texts << m.text;
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(marks(), QList<QStringList>({{"40000001", "9.00", "2026-07-12", QString()},
                                               {"40000002", "0.00", "2026-07-10", QString()},
                                               {"40000003", "7.50", "2026-07-15", kMe},
                                               c.rojas}));
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }
}

// The mark dialog takes an exam date within the exam turn's days (JULIO: 01-07 to 31-07-2026)
// and a mark from 0 to 10; anything else keeps it open and changes nothing.
TEST_F(ExamRecords, TheMarkDialogKeepsDatesInTheExamTurnAndMarksUpToTen) {
    standard();
    struct Case {
        QString date;
        QString mark;
        bool accepted;
    };
    const Case cases[] = {
        {"01072026", "7", true},      {"31072026", "10", true}, {"30062026", "7", false},
        {"01082026", "7", false},     {"01071999", "7", false}, {"15072026", "10,5", false},
        {"15072026", "99.99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.date + " " + c.mark).toStdString());
        Driver drv;
        bool stayedOpen = false;
        QString shown;
        openRecord(drv, 0, [&](Screen& s) {
            drv.once("CALIFICAEXAMEN", [&](Screen& m) {
                // The field in question is typed last: a field whose check fails keeps the focus.
                const bool dateLast = c.mark == "7" || c.mark == "10";
                typeFromStart(m, dateLast ? kMark : kMarkDate, dateLast ? c.mark : c.date);
                typeFromStart(m, dateLast ? kMarkDate : kMark, dateLast ? c.date : c.mark);
                m.press(kSaveMark);
                stayedOpen = m.isOpen();
                if (stayedOpen) m.press(kMarkExit);
            });
            auto b = s.browse(kStudents);
            b.select(2);
            b.enter();
            shown = b.cell(2, 2).trimmed();
            s.press(kClose);
        });
        exams::ACTAS_EXAMEN();
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(shown == "--.--", !c.accepted) << shown.toStdString();
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }
    EXPECT_EQ(marks(), kLoaded);
}

// The demo data: the demo teacher grades record 1 of the running exam turn.
TEST_F(ExamRecords, TheDemoTeacherGradesTheDemoRecord) {
    const QDateTime now(QDate(2026, 12, 10), QTime(10, 0));
    t.exec(TestDatabase::clockStatement(now));  // the demo's dates follow the server's day
    t.loadDemo();
    app::FECHASIS = now.date();
    Driver drv;
    QStringList records;
    drv.on("ACTAS_EXAMEN", [&](Screen& s) {
        EXPECT_EQ(s.text(kLevels), "ESCUELA NORMAL SUPERIOR DEL VALLE-(Nivel Medio)");
        EXPECT_EQ(s.text(kTurns), "2º TURNO (EN CURSO)");
        for (const QStringList& l : cells(s, kRecords, 4)) records << l.join(u'|');
        s.browse(kRecords).select(0);
        s.browse(kRecords).enter();
        s.press(kExit);
    });
    drv.on("REGISTRACTA", [&](Screen& s) {
        auto b = s.browse(kStudents);
        for (int r = 0; r < b.rows(); ++r) {
            drv.once("CALIFICAEXAMEN", [&](Screen& m) {
                typeFromStart(m, kMark, "8");
                m.press(kSaveMark);
            });
            b.select(r);
            b.enter();
        }
        drv.answerYes();
        s.press(kSave);
    });
    exams::ACTAS_EXAMEN();
    EXPECT_EQ(records, QStringList({"0001|MATEMÁTICA|3º A  M-0101|REG.",
                                    "0002|EDUCACIÓN FÍSICA|3º A  M-0101|LIB."}));
    EXPECT_EQ(
        t.rows("SELECT codigo, nota, usuario_q FROM examenes WHERE nroacta = 1 AND "
               "turnoex = 122026 ORDER BY denacta"),
        QList<QStringList>(
            {{"50111001", "8.00", kMe}, {"50111002", "8.00", kMe}, {"50111003", "8.00", kMe}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// A board member's save of two changed marks, the record opened from the list, with one fault
// at each statement of the road (the screen's reads, the dialog's, the save's) in turn: each
// run leaves the marks as they were or with both, and says which.
TEST_F(ExamRecords, AFaultAtAnyStatementLeavesNothingOrEverything) {
    standard();
    Driver drv;
    bool saved = false;
    openRecord(drv, 0, [&](Screen& s) {
        auto b = s.browse(kStudents);
        if (b.rows() < 4) {
            s.press(kClose);
            return;
        }
        grade(drv, b, 2, "7,50");  // MOLINA
        grade(drv, b, 3, "6");     // ROJAS
        drv.answerYes();
        drv.answerYes();
        s.press(kSave);
        saved = !s.isOpen();
        if (s.isOpen()) s.press(kClose);
    });
    testsupport::FaultSweeper sweep(t, *db::server(), {"examenes", "actas"}, [&] {
        saved = false;
        drv.clear();
        exams::ACTAS_EXAMEN();
        return saved;
    });
    sweep.checkMessages([&] { return testsupport::noticeTexts(drv); }, db::saveFailedText());
    const testsupport::FaultSweep r = sweep.run();
    EXPECT_GT(r.statements, 5);
    EXPECT_EQ(r.points, 2 * r.statements);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    EXPECT_EQ(marks(), kLoaded);
    r.print(QStringLiteral("exam record"));
}

// The records list and a record's grading dialog, each read refused in turn: one error box, no
// "no registrations" notice, and no mark saved from lines or grade rows that were not read.
TEST_F(ExamRecords, EachRefusedReadOfTheRecordsShowsOneErrorAndWritesNothing) {
    standard();
    Driver drv;
    bool write = false;
    testsupport::ReadSweeper* sweeper = nullptr;
    openRecord(drv, 0, [&](Screen& s) {
        auto b = s.browse(kStudents);
        if (write && b.rows() >= 4) {
            sweeper->writing();
            grade(drv, b, 2, "7,50");
            drv.answerYes();
            drv.answerYes();
            s.press(kSave);
        }
        if (s.isOpen()) s.press(kClose);
    });
    testsupport::ReadSweeper sweep(t, *db::server(), drv, {"examenes", "actas"}, [&](bool w) {
        write = w;
        exams::ACTAS_EXAMEN();
    });
    sweeper = &sweep;
    const testsupport::ReadSweep r = sweep.run();
    EXPECT_GT(r.points, 5);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    EXPECT_EQ(marks(), kLoaded);
    r.print(QStringLiteral("exam records"));
}

}  // namespace
