// The grade consultation: which records it shows, its columns per level and form, and the
// dialog.
#include <gtest/gtest.h>

#include "cell_drawing.h"
#include "grid_fixture.h"
#include "read_sweep.h"
#include "register/consultation.h"
#include "register/consultation_layout.h"

using namespace registertest;
using gui::Screen;

namespace {

// ---- columns per level and form (no database)

struct LayoutCase {
    // Goes into the failure trace through SCOPED_TRACE, so a failing row of the table can be told
    // from its neighbours.
    const char* name;
    QChar level;
    const char* form;
    const char* courseForm;
    // Matters to form U at level M, whose columns change with the year; the other rows of the
    // table simply pass 3.
    int courseYear;
    int columns;
    int rowHeight;
    QStringList headers;  // the leading headers
};

// Joins up to n headers with '|'. The second bound keeps a layout with too few columns from being
// indexed past its end: the text comes out shorter and the comparison fails with both lists
// readable.
QString firstHeaders(const reg::GradeGridLayout& l, int n) {
    QStringList h;
    for (int i = 0; i < n && i < l.columns.size(); ++i) h << l.columns[i].header;
    return h.join(u'|');
}

// Each case fills a LayoutChoice, asks for its layout and compares the counts and the leading
// headers. Form U shows the year at work: years 1 and 3 both give 15 columns but start at T1 and
// T6, while year 2 gives 12 and starts at T4.
TEST(ConsultationLayout, ColumnsPerLevelAndForm) {
    const LayoutCase cases[] = {
        {"I", u'I', "", "", 3, 4, 50, {"C.Conocimiento", "Aprendizajes", "1º Cuatrimestre"}},
        {"P form O", u'P', "O", "O", 3, 17, 53, {"Asignatura", "Contenidos priorizados (1E)"}},
        {"P form T", u'P', "T", "T", 3, 6, 18, {"Asignatura", "1T", "2T", "3T", "AF", "RC"}},
        {"M form A", u'M', "A", "A", 3, 24, 18, {"Asignatura", "C1", "R1"}},
        {"M form U year 1", u'M', "U", "U", 1, 15, 18, {"Asignatura", "T1", "N1", "F1", "T2"}},
        {"M form U year 2", u'M', "U", "U", 2, 12, 18, {"Asignatura", "T4", "N4", "F4", "T5"}},
        {"M form U year 3", u'M', "U", "U", 3, 15, 18, {"Asignatura", "T6"}},
        {"M form E", u'M', "E", "E", 3, 25, 18, {"Asignatura", "C1"}},
        {"M form O", u'M', "O", "O", 3, 19, 18, {"Asignatura", "Contenidos priorizados (1E)"}},
        {"M form B",
         u'M',
         "B",
         "B",
         3,
         7,
         18,
         {"Asignatura", "Pr(1)", "Pr(2)", "Pr(3)", "Pr(4)", "C.Df.", "F.Aprob."}},
        {"M form T",
         u'M',
         "T",
         "T",
         3,
         36,
         18,
         {"Asignatura", "C1", "C2", "C3", "C4", "C5", "C6", "OT.COL1", "Cd.1", "Pr.1", "C1"}},
        {"M form C", u'M', "C", "C", 3, 27, 18, {"Asignatura", "C1"}},
        {"M form R", u'M', "R", "R", 3, 31, 18, {"Asignatura", "E1-N"}},
        {"M form D", u'M', "D", "D", 3, 23, 18, {"Asignatura", "CD-1"}},
        {"T", u'T', "", "", 3, 16, 18, {"Asignatura", "I1"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        reg::LayoutChoice ch;
        ch.level = c.level;
        ch.grouping = reg::Grouping::BySubject;  // the consultation is always by student
        ch.form = QString::fromUtf8(c.form);
        ch.courseForm = QString::fromUtf8(c.courseForm);
        ch.courseYear = c.courseYear;
        const reg::GradeGridLayout l = reg::consultationLayout(ch);
        EXPECT_EQ(l.columns.size(), c.columns);
        EXPECT_EQ(l.rowHeight, c.rowHeight);
        EXPECT_EQ(l.frozen, 1);
        // The length of the expected list decides how many headers are compared, so a case checks
        // as many as it names: eleven for M form T, two for M form C.
        EXPECT_EQ(firstHeaders(l, int(c.headers.size())), c.headers.join(u'|'));
        for (const reg::GradeGridColumn& col : l.columns) EXPECT_FALSE(col.hidden);
        if (c.level != u'I') {
            const reg::GradeGridColumn& first = l.columns.first();
            EXPECT_EQ(first.cell, reg::common::Name);
            EXPECT_EQ(first.align, reg::Alignment::Left);
            EXPECT_EQ(first.fixedColor, reg::gridcolor::kRed);
            // The name column is 350 wide at level P and 180 at M and T.
            EXPECT_EQ(first.width, c.level == u'P' ? 350 : 180);
        }
    }
}

TEST(ConsultationLayout, ColoursAndWidthsOfTheDifferences) {
    // Grouping is left at its default here, and the year stays 3, so form U is not among the
    // layouts this test asks for.
    auto layout = [](QChar level, const char* form) {
        reg::LayoutChoice ch;
        ch.level = level;
        // One assignment gives the grid's form and the course's form the same value; a forced form
        // would make them differ.
        ch.form = ch.courseForm = QString::fromUtf8(form);
        ch.courseYear = 3;
        return reg::consultationLayout(ch);
    };
    // Held as an optional to compare directly with fixedColor, which may be unset, as it is in
    // column 1 of form B.
    const auto navy = std::optional<QColor>(reg::gridcolor::kNavy);

    const auto i = layout(u'I', "");
    EXPECT_EQ(i.columns[0].align, reg::Alignment::Left);
    EXPECT_EQ(i.columns[1].fixedColor, reg::gridcolor::kRed);
    EXPECT_EQ(i.columns[2].fixedColor, navy);
    EXPECT_EQ(i.columns[3].fixedColor, navy);

    const auto p = layout(u'P', "T");
    // Starts at 1 because column 0 is the name column, with its own colour, width and alignment.
    for (int k = 1; k < p.columns.size(); ++k) {
        EXPECT_EQ(p.columns[k].width, 90);
        EXPECT_EQ(p.columns[k].fixedColor, navy);
        EXPECT_EQ(p.columns[k].align, reg::Alignment::Centre);
    }
    EXPECT_EQ(layout(u'P', "O").columns.last().width, 80);

    const auto a = layout(u'M', "A");
    // Form A has no column headed Cd.1, while form E below keeps one at index 7.
    for (const auto& c : a.columns) EXPECT_NE(c.header, QStringLiteral("Cd.1"));

    const auto e = layout(u'M', "E");
    // Indexes on both sides of Cd.1, which sits at 7. The index is streamed so that a failure says
    // which column lost its colour.
    for (int k : {1, 6, 8, 13}) EXPECT_EQ(e.columns[k].fixedColor, navy) << k;
    EXPECT_EQ(e.columns[7].header, QStringLiteral("Cd.1"));

    const auto b = layout(u'M', "B");
    // Form B shows its marks as tenths and takes their colour from a cell of the row, Mark1_1, so
    // the column must carry no fixed colour of its own.
    EXPECT_EQ(b.columns[1].content, reg::Content::Tenths);
    EXPECT_EQ(b.columns[1].colorCell, reg::medio::Mark1_1);
    EXPECT_FALSE(b.columns[1].fixedColor);
    EXPECT_EQ(b.columns[5].cell, reg::medio::Definitive);
    EXPECT_EQ(b.columns[6].cell, reg::medio::ExamDate);
    for (int k = 1; k < b.columns.size(); ++k) EXPECT_EQ(b.columns[k].width, 60);

    const auto t = layout(u'M', "T");
    // With the name at 0, C1 to C6 take indexes 1 to 6, then OT.COL1 is 7, Cd.1 is 8 and Pr.1 is
    // 9. The next run of C columns begins at 10, and a column inserted earlier would shift all
    // these indexes.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.columns[k].fixedColor, navy);
    EXPECT_EQ(t.columns[7].content, reg::Content::FiveChars);
    EXPECT_EQ(t.columns[7].width, 30);
    EXPECT_EQ(t.columns[8].content, reg::Content::Conduct);
    EXPECT_EQ(t.columns[9].cell, reg::medio::Period1);
    EXPECT_EQ(t.columns[9].width, 35);
    for (int k = 10; k <= 15; ++k) EXPECT_EQ(t.columns[k].fixedColor, navy);
    // First index after the second run of C columns, 10 to 15.
    EXPECT_EQ(t.columns[16].header, QStringLiteral("OCol.2T"));  // as the grid from there on

    const auto ter = layout(u'T', "");
    for (int k = 1; k < ter.columns.size(); ++k) EXPECT_EQ(ter.columns[k].fixedColor, navy);
}

// ---- rows against the database

class Consultation : public GridDb {
  protected:
    // The base SetUp must come first, since it inserts the levels. The update has no WHERE and
    // dates the levels present at that moment; the one that secondSchool() adds later does not get
    // this end of year.
    void SetUp() override {
        GridDb::SetUp();
        t.exec("UPDATE niveles SET final = '2026-11-30'");
    }
    // School 0087: year 2025, pass mark 7, level T and one subject.
    void secondSchool() {
        t.exec(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, apruebacon, con_aprendizajes, "
            "alumnos_varias_veces) VALUES ('0087', 'COLEGIO', 2025, 7, 0, 0)");
        // Level T alone is added, and subject L001 has the same key as the first subject of school
        // 0150 under another name. That lets a test tell by the name which school was read.
        level("0087", "T", "Colegio (T)");
        subject("0087", "L", "001", "ANATOMÍA");
    }
    // Adds subjects 1 to count to school 0150, numbered with three digits: 7 becomes 007, MATERIA
    // 7. Levels P, M and T share the prefix L, so a second call for another of them would insert
    // the same keys again. A count of zero adds nothing.
    void subjects(QChar level, int count) {
        const QString decual = level == u'I' ? QStringLiteral("I") : QStringLiteral("L");
        for (int i = 1; i <= count; ++i)
            subject("0150", decual, QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')),
                    QStringLiteral("MATERIA %1").arg(i));
    }
    QString key(QChar level, int i) const {
        return (level == u'I' ? QStringLiteral("I") : QStringLiteral("L")) +
               QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
    }
    // The subjects shown, by number.
    QList<int> shown(QChar level, const QDate& today, const QString& doc = "30111222") {
        // An empty list comes back for a load that did not open as well as for one without rows,
        // so an expected list with numbers in it also proves that the grid opened.
        reg::GridContext grid;
        // Course and name are handed over here; the tests that use this helper insert no student
        // row.
        const reg::ConsultedStudent s{"0150", doc, courseOf(level).key, "ALUMNO"};
        QList<int> out;
        if (reg::loadConsultation(*db::server(), s, level, today, grid) != reg::GridLoad::Opened)
            return out;
        // Drops the prefix letter and reads the rest as a number, so L007 gives 7. The order of
        // the rows is kept and is part of what the tests compare.
        for (const reg::RegisterRow& r : grid.rows) out << r.subjectKey().mid(1).toInt();
        return out;
    }
    // Inserts one grade record in the table of the level. The subject number doubles as posicion,
    // which gives the records a known order. A null condition is stored as SQL NULL and an empty
    // one as an empty text, two cases the tests need apart.
    void record(QChar level, const QString& curso, int subject, const QString& condition,
                int year = 2026, const QString& school = "0150", const QString& doc = "30111222") {
        const QString cond =
            condition.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(condition);
        // The first arg() fills %1 to %5 in one pass; each later call takes the lowest marker
        // left, so year, subject and condition must follow in that order.
        t.exec(QStringLiteral("INSERT INTO %1 (colegio, codigo, curso, materia, c_lectivo, "
                              "posicion, condicion) VALUES ('%2', '%3', '%4', '%5', %6, %7, %8)")
                   .arg(keys::gradeTable(level), school, doc, curso, key(level, subject))
                   .arg(year)
                   .arg(subject)
                   .arg(cond));
    }
};

// The two dates lie on either side of 2026-11-30, the end of year that SetUp gives the levels.
const QDate kBeforeEnd(2026, 5, 13);
const QDate kAfterEnd(2026, 12, 10);

// One record for each reason to show or hide a row, each with its own subject number, so the list
// that comes back names the records that passed.
TEST_F(Consultation, SecondaryRowsBeforeAndAfterTheYearEnd) {
    subjects(u'M', 12);
    const QString own = kCourseM.planCourse();       // PM01 30101M     + "3A "... as the grid
    // Differs from the student's course in plan, modality, division and shift, but keeps the 3 and
    // the M of 30101M. Records 8 and 9 change just one of these, to 4 and to T, and are left out.
    const QString otherPlan = "PM02 30202M    B T";  // same course year and level
    record(u'M', own, 1, QString());                 // NULL
    record(u'M', own, 2, "      ");                  // blank
    record(u'M', own, 3, "LIB.");
    record(u'M', otherPlan, 4, "EGPASE");
    record(u'M', own, 5, "REG.");
    record(u'M', otherPlan, 6, "T.E.A.");
    record(u'M', own, 7, "BAJA");                                // never
    record(u'M', "PM01 40101M    A M", 8, QString());            // another course year
    record(u'M', "PM01 30101T    A M", 9, QString());            // another level
    record(u'M', own, 10, QString(), 2025);                      // another year
    record(u'M', own, 11, QString(), 2026, "0087");              // another school
    record(u'M', own, 12, QString(), 2026, "0150", "30999888");  // another student
    // NULL, blank, LIB. and EGPASE show before the year ends; REG. and T.E.A. do not yet.
    EXPECT_EQ(shown(u'M', kBeforeEnd), (QList<int>{1, 2, 3, 4}));
    // The closing day itself still counts as before the end.
    EXPECT_EQ(shown(u'M', QDate(2026, 11, 30)), (QList<int>{1, 2, 3, 4}));
    // Past the end 5 and 6 join, while BAJA stays out, as do the records of another course year,
    // level, year, school or student.
    EXPECT_EQ(shown(u'M', kAfterEnd), (QList<int>{1, 2, 3, 4, 5, 6}));
}

// Tertiary records show with CURSA or COLOQ. as well as NULL, also under another plan of the same
// year, but not with BAJA. Level P shows BAJA too, which is what tells the two rules apart.
TEST_F(Consultation, TertiaryConditionsAndPrimaryWithoutFilter) {
    subjects(u'T', 4);
    // Adds no subject: the level P records below use L001 and L002, which the tertiary line above
    // has just inserted.
    subjects(u'P', 0);
    record(u'T', kCourseT.planCourse(), 1, QString());
    record(u'T', kCourseT.planCourse(), 2, "CURSA");
    record(u'T', "PT07 30101T    B T", 3, "COLOQ.");
    record(u'T', kCourseT.planCourse(), 4, "BAJA");
    EXPECT_EQ(shown(u'T', kBeforeEnd), (QList<int>{1, 2, 3}));

    record(u'P', kCourseP.planCourse(), 1, "BAJA");
    record(u'P', "PP09 30101P    C T", 2, QString());
    EXPECT_EQ(shown(u'P', kBeforeEnd), (QList<int>{1, 2}));
}

// A grade record whose subject the school no longer has is shown (blank name), also when it
// is the only one: no stored grade is hidden.
TEST_F(Consultation, RecordsOfSubjectsMissingFromTheSchoolAreShown) {
    // No subject exists yet in the school, so this is the case where the only record has no
    // subject to match.
    record(u'T', kCourseT.planCourse(), 7, QString());
    EXPECT_EQ(shown(u'T', kBeforeEnd), (QList<int>{7}));
    subjects(u'T', 1);
    record(u'T', kCourseT.planCourse(), 1, QString());
    // Record 1 was inserted after 7 and still comes first: the rows do not follow the order of
    // insertion.
    EXPECT_EQ(shown(u'T', kBeforeEnd), (QList<int>{1, 7}));
}

// Two records of the same subject at school 0087 differ only in the year. A load that took the
// year of 0150 would also find one row, so the pass mark, the year and the school of the grid are
// checked as well.
TEST_F(Consultation, UsesTheStudentsOwnSchoolYearAndPassMark) {
    // The school of the last grid (0150) has pass mark 6 and year 2026; the student's has 7
    // and 2025.
    secondSchool();
    record(u'T', kCourseT.planCourse(), 1, QString(), 2025, "0087");
    record(u'T', kCourseT.planCourse(), 1, QString(), 2026, "0087");
    reg::GridContext grid;
    const reg::ConsultedStudent s{"0087", "30111222", kCourseT.key, "ALUMNO"};
    ASSERT_EQ(reg::loadConsultation(*db::server(), s, u'T', kBeforeEnd, grid),
              reg::GridLoad::Opened);
    EXPECT_EQ(grid.rows.size(), 1);
    EXPECT_EQ(grid.grading.passMark, base::Decimal(7));
    EXPECT_EQ(grid.grading.year, 2025);
    // Checked before the school is overwritten for the attendance text.
    EXPECT_EQ(grid.school, QStringLiteral("0087"));
    // A school without an attendance list shows an empty attendance text.
    grid.school = QStringLiteral("9999");
    reg::LayoutChoice ch;
    ch.level = u'T';
    const auto layout = reg::consultationLayout(ch);
    EXPECT_EQ(reg::columnText(layout.columns.last(), grid.rows[0], grid), QString());
}

// Form E without learning contents: the student's absences of the school year up to today,
// counted by the school's types, clear the final of a student over the first readmission.
TEST_F(Consultation, FormEFinalFollowsTheStudentsAbsences) {
    // Replaces form T, which the fixture gives the level M course.
    setCourseForm(kCourseM, "E");
    subjects(u'M', 1);
    // Ten is the first threshold. The final has to survive exactly ten absences and be cleared by
    // the eleventh.
    t.exec("UPDATE niveles SET p_reinc = 10, s_reinc = 5 WHERE colegio = '0150' AND codigo = 'M'");
    t.exec(
        "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, hastacu, "
        "incide, tardjusti, tardacumu) VALUES ('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0)");
    // Four equal marks make the expected final 7.00 easy to see.
    t.exec(
        QStringLiteral("INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, "
                       "e1_1, e1_2, e2_1, e2_2) VALUES ('0150', '30111222', '%1', 'L001', "
                       "2026, 1, 7, 7, 7, 7)")
            .arg(kCourseM.planCourse()));
    // Ten absences this year count; last year's, those after today, another school's and
    // another student's do not.
    t.exec(
        "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, justifica, "
        "tipofalta) VALUES ('0150', '30111222', '2026-04-01', '01', 10, 0, 1), "
        "('0150', '30111222', '2025-11-10', '01', 5, 0, 1), "
        "('0150', '30111222', '2026-06-01', '01', 5, 0, 1), "
        "('0087', '30111222', '2026-04-02', '01', 5, 0, 1), "
        "('0150', '30111223', '2026-04-02', '01', 5, 0, 1)");
    // Loads anew on each call, so the second one sees the absence added in between. An EXPECT does
    // not stop the lambda, hence the test for an empty list before rows[0] is read.
    const auto finalText = [&] {
        reg::GridContext grid;
        const reg::ConsultedStudent s{"0150", "30111222", kCourseM.key, "ALUMNO"};
        EXPECT_EQ(reg::loadConsultation(*db::server(), s, u'M', kBeforeEnd, grid),
                  reg::GridLoad::Opened);
        return grid.rows.isEmpty() ? QString() : grid.rows[0].text(reg::medio::Final).trimmed();
    };
    // Ten absences are not over ten. Had any of the rows of five been counted, the sum would be 15
    // and the final already cleared.
    EXPECT_EQ(finalText(), QStringLiteral("7.00"));
    // Dated on the very day passed as today, which is included: 10 + 1 = 11 is over 10.
    t.exec(
        "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, justifica, "
        "tipofalta) VALUES ('0150', '30111222', '2026-05-13', '01', 1, 0, 1)");
    EXPECT_EQ(finalText(), QStringLiteral("--.--"));
}

// ---- the dialog

// The consultation reads a student's rows in a fixed number of statements, however many
// subjects the student has, in two round trips (form E reads the absences as well).
TEST_F(Consultation, StatementsDoNotGrowWithTheSubjects) {
    subjects(u'M', 12);
    const QString curso = kCourseM.planCourse();
    for (int i = 1; i <= 12; ++i) record(u'M', curso, i, QString());
    // A single record for a second student, to compare with the twelve of the first.
    record(u'M', curso, 1, QString(), 2026, "0150", "30111223");
    // Returns the statements one load takes. The counters are reset right before it, so that
    // nothing sent earlier is counted, and the fixed totals below hold for the load alone.
    const auto reading = [&](const QString& doc, int rows) {
        reg::GridContext grid;
        const reg::ConsultedStudent s{"0150", doc, kCourseM.key, "ALUMNO"};
        db::server()->resetRoundTrips();
        EXPECT_EQ(reg::loadConsultation(*db::server(), s, u'M', kBeforeEnd, grid),
                  reg::GridLoad::Opened);
        EXPECT_EQ(grid.rows.size(), rows);
        EXPECT_EQ(db::server()->roundTrips(), 2u);
        return db::server()->statementsSent();
    };
    for (const QString form : {"T", "E"}) {
        SCOPED_TRACE(form.toStdString());
        setCourseForm(kCourseM, form);
        const quint64 twelve = reading("30111222", 12);
        EXPECT_EQ(twelve, reading("30111223", 1));
        // Eight statements for form T and ten for form E. Both totals are fixed on purpose: a read
        // added to the load must be counted here.
        EXPECT_EQ(twelve, form == "E" ? 10u : 8u);
    }
}

// Opens the real dialog once per level from the student's row id and inspects it inside the
// handler. Each pass uses its own document, 30000001 to 30000004, and clears the subjects at its
// end.
TEST_F(Consultation, DialogPerLevel) {
    struct Case {
        QChar level;
        const char* form;
        int columns;
    };
    // The column counts agree with those of the layout table above for the same level and form.
    const Case cases[] = {{u'I', "", 4}, {u'P', "O", 17}, {u'M', "B", 7}, {u'T', "", 16}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.level).toStdString());
        const QString doc = QStringLiteral("3000000%1").arg(++n);
        student("0150", doc, QStringLiteral("ALUMNO %1").arg(c.level), courseOf(c.level).key);
        if (c.level == u'P' || c.level == u'M')
            t.exec(QStringLiteral("UPDATE cursos SET forma_calificacion = '%1' WHERE codigo = '%2'")
                       .arg(c.form, courseOf(c.level).key));
        subjects(c.level, 1);
        // A long name, and at level I the field of knowledge with the longest name ("Ciencias
        // Sociales, Ciencias Naturales y Tecnología").
        t.exec("UPDATE materias SET nombre = 'PSICOMOTRICIDAD', area = 4");
        record(c.level, courseOf(c.level).planCourse(), 1, QString(), 2026, "0150", doc);
        const qint64 rowId =
            t.scalar(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE codigo = '%1'").arg(doc))
                .toLongLong();
        // Set inside the handler and checked after the call; without it a dialog that never opened
        // would skip the checks in the handler and the test would pass.
        bool seen = false;
        // Reset just before opening, so that the handler counts the reads made on the way to the
        // dialog and not those of the set-up.
        db::server()->resetRoundTrips();
        // The handler refers to locals of this pass, so it is registered again for each level. It
        // runs before CONSUFALSA returns, which keeps them alive.
        drv.on("BROW_CONSULTA", [&](Screen& s) {
            seen = true;
            // The student's row and everything it decides, up to the dialog.
            EXPECT_LE(db::server()->roundTrips(), 2u);
            auto b = s.browse(102);
            EXPECT_EQ(b.columns(), c.columns);
            EXPECT_EQ(b.frozenColumns(), 1);
            EXPECT_EQ(b.rows(), 1);
            if (c.level != u'I') {
                EXPECT_EQ(b.header(0), QStringLiteral("Asignatura"));
                EXPECT_EQ(b.cell(0, 0).trimmed(), QStringLiteral("PSICOMOTRICIDAD"));
            }
            EXPECT_EQ(b.cutTexts(), QStringList()) << "every header and value seen whole";
            EXPECT_EQ(b.cutLines(), QStringList()) << "every value seen to its last line";
            EXPECT_EQ(s.text(100).trimmed(), QStringLiteral("ALUMNO %1").arg(c.level));
            EXPECT_FALSE(s.enabled(103));
            // Pressed last, after the controls have been read, to leave the dialog.
            s.press(104);
        });
        reg::CONSUFALSA(3, rowId, c.level);
        EXPECT_TRUE(seen);
        // The next level inserts subject 001 again, and P, M and T share the key L001.
        t.exec("DELETE FROM materias");
    }
    EXPECT_TRUE(drv.messages().isEmpty());
}

// Every level's consultation draws its cells as the style does (the first row current, the
// others drawn on their own).
TEST_F(Consultation, CellsDrawnAsTheStyleDoes) {
    int n = 0;
    for (const QChar level : {u'I', u'P', u'M', u'T'}) {
        SCOPED_TRACE(QString(level).toStdString());
        // These documents begin with 31, so each pass selects a student row of its own.
        const QString doc = QStringLiteral("3100000%1").arg(++n);
        student("0150", doc, QStringLiteral("ALUMNO %1").arg(level), courseOf(level).key);
        // Level M is drawn with form B; the others keep the empty form of the fixture.
        if (level == u'M') setCourseForm(kCourseM, QStringLiteral("B"));
        subjects(level, 4);
        // The loop counter serves as subject number and as posicion: four rows, of which one is
        // current and three are not.
        for (int position = 1; position <= 4; ++position)
            record(level, courseOf(level).planCourse(), position, QString(), 2026, "0150", doc);
        const qint64 rowId =
            t.scalar(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE codigo = '%1'").arg(doc))
                .toLongLong();
        // Stays 0 if the dialog never opens, so the check for 4 also proves that the handler ran.
        int rows = 0;
        drv.on("BROW_CONSULTA", [&](Screen& s) {
            auto b = s.browse(102);
            rows = b.rows();
            testsupport::expectCellsDrawnAsThroughTheStyle(b);
            s.press(104);
        });
        reg::CONSUFALSA(3, rowId, level);
        EXPECT_EQ(rows, 4);
        t.exec("DELETE FROM materias");
    }
    EXPECT_TRUE(drv.messages().isEmpty()) << drv.events().join(u'\n').toStdString();
}

// Opened from a student's row, the consultation reads the row's own school: its year and its
// subjects.
TEST_F(Consultation, OpensOnTheSchoolOfTheStudentsRow) {
    // Both schools now have a subject L001, ANATOMÍA at 0087 and MATERIA 1 at 0150, so the cell
    // text shows whose subjects were read.
    secondSchool();
    subjects(u'T', 1);
    student("0087", "30111222", "ALUMNO DEL 0087", kCourseT.key);
    // Of the three records only this one belongs to both the school and the year of the student's
    // row. The next has the year of 0150 and the last its school, so a count of one row rules out
    // mixing them.
    record(u'T', kCourseT.planCourse(), 1, QString(), 2025, "0087");
    record(u'T', kCourseT.planCourse(), 1, QString(), 2026, "0087");
    record(u'T', kCourseT.planCourse(), 1, QString(), 2026, "0150");
    const qint64 rowId =
        t.scalar("SELECT sql_rowid FROM alumnos WHERE colegio = '0087'").toLongLong();
    bool seen = false;
    drv.on("BROW_CONSULTA", [&](Screen& s) {
        seen = true;
        EXPECT_EQ(s.browse(102).rows(), 1);
        EXPECT_EQ(s.browse(102).cell(0, 0).trimmed(), QStringLiteral("ANATOMÍA"));
        EXPECT_EQ(s.text(100).trimmed(), QStringLiteral("ALUMNO DEL 0087"));
        s.press(104);
    });
    reg::CONSUFALSA(3, rowId, u'T');
    EXPECT_TRUE(seen);
    EXPECT_TRUE(drv.messages().isEmpty());
}

// The consultation opened with each of its reads refused in turn (the student's row, the
// school's parameters, level, course, modality and subjects, the plans, the records and the
// absences of form E): the error box alone, no notice that the student has no grades after it,
// and no rows read in part.
TEST_F(Consultation, ARefusedReadIsReportedOnceAndShowsNoRows) {
    // Form E is chosen because it reads the absences too, which gives the sweep the longer list of
    // statements.
    setCourseForm(kCourseM, "E");
    subjects(u'M', 1);
    student("0150", "30111222", "ALUMNO", kCourseM.key);
    record(u'M', kCourseM.planCourse(), 1, QString());
    const qint64 rowId =
        t.scalar("SELECT sql_rowid FROM alumnos WHERE codigo = '30111222'").toLongLong();
    int shown = 0;
    // Counts the openings that reach the dialog. The handler has to leave it each time, since the
    // sweep opens the consultation again and again.
    drv.on("BROW_CONSULTA", [&](Screen& s) {
        ++shown;
        s.press(104);
    });
    testsupport::ReadSweeper sweep(t, *db::server(), drv, {"medio"},
                                   [&](bool) { reg::CONSUFALSA(3, rowId, u'M'); });
    const testsupport::ReadSweep r = sweep.run();
    // The ten statements of a form E load plus the one that reads the student's row. Adding a read
    // to the consultation changes this number and the next.
    EXPECT_EQ(r.statements, 11);
    // Two points for each statement: 22 faulted openings.
    EXPECT_EQ(r.points, 2 * 11);
    EXPECT_EQ(shown, 1) << "only the opening without a fault shows rows";
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

// The student is enrolled but has no grade record, so a notice takes the place of the dialog.
TEST_F(Consultation, NoticeWithoutRows) {
    student("0150", "30555666", "SIN NOTAS", kCourseM.key);
    const qint64 rowId =
        t.scalar("SELECT sql_rowid FROM alumnos WHERE codigo = '30555666'").toLongLong();
    reg::CONSUFALSA(3, rowId, u'M');
    // ASSERT stops the test here when there is no message, because the lines below index the first
    // one.
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Información"));
    EXPECT_EQ(drv.messages()[0].text,
              QStringLiteral("No existen calificaciones registradas del alumno seleccionado..."));
}

}  // namespace
