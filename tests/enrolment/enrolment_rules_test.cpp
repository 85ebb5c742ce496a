// The enrolment rules: the course rules with scripted answers, the state texts, the subject
// list, the owed subjects and what the save and the annulment write.
#include "enrolment/enrolment_rules.h"
#include "scripted_asker.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace enrolment;

// A course key: grade (2), division (2), shift, modality (4), level.
QString key(const char* grade, const char* division, const char* modality, char level) {
    // The result has 12 characters, the same width as the blank keys used below for no course.
    // key(" 6", "A ", "0001", 'P') gives " 6A M0001P  ": grade, division, the fixed shift M,
    // modality, level and two closing blanks. The pieces are joined unchecked, so a grade or
    // division passed without its padding would shift everything after it.
    return QString::fromLatin1(grade) + QString::fromLatin1(division) + QStringLiteral("M") +
           QString::fromLatin1(modality) + QChar(level) + QStringLiteral("  ");
}

// One row of the table: the input of a VALIDADOR call, the answers fed to it and the result
// expected. An empty current or pre is turned into a blank key by the loop, so a row can leave
// them as {}.
struct RulesCase {
    const char* name;
    QString current, chosen, pre;
    const char* cursado;
    ModalityRow modality;
    HistoryRow history;
    // Used up in the order the questions come. For a "choose" question 1 is the first option and 2
    // the second, Cancela; for a "yesno" question 1 is Yes and 0 is No.
    QList<int> answers;
    int type;
    bool courseChange;
    QStringList asked;  // the beginnings of the questions, in order
};

TEST(CourseRules, EveryRuleWithScriptedAnswers) {
    const QString p6 = key(" 6", "A ", "0001", 'P');
    const QString p5 = key(" 5", "A ", "0001", 'P');
    const QString i5 = key(" 5", "A ", "0009", 'I');
    const QString m1 = key(" 1", "A ", "0002", 'M');
    const QString m2 = key(" 2", "A ", "0002", 'M');
    const QString m2b = key(" 2", "B ", "0002", 'M');
    const QString m2other = key(" 2", "A ", "0003", 'M');
    const QString m3 = key(" 3", "A ", "0002", 'M');
    const QString m4 = key(" 4", "A ", "0002", 'M');
    const QString t1 = key(" 1", "A ", "0007", 'T');
    // The last number is the last grade of the level: with 6, a student in grade 5 is asked about
    // not being in the last grade, and one in grade 6 is not.
    const ModalityRow primary{true, 1, 6};
    const ModalityRow kinder{true, 3, 3};
    const ModalityRow secondary{true, 1, 5};
    // The part before the colon is the kind of question the asker recorded, so a case also fails
    // when the right text is put as the wrong kind.
    const QString notLast = "choose:El alumno NO ESTÁ CURSANDO EL ÚLTIMO GRADO/CURSO DEL NIVEL";
    const QString wrongLevel = "yesno:Está seleccionando un Nivel erróneo";
    const QString repeater = "yesno*:Es repitiente del otro establecimiento?";
    const QString wrongGrade = "choose:Está seleccionando un grado/curso erróneo";
    const QString pre = "choose:Está seleccionando un grado/curso distinto a elegido en la Pre";
    // The type follows from the path through the questions. From kindergarten to secondary, Yes to
    // the wrong level leads to the repeater question, whose Yes gives 6 and No gives 5; No to the
    // first gives 0 and ends there. Cancela is not one fixed type: it gives 2 for a student not in
    // the last grade, but 0 for the change of plan. The pre-registration question comes after the
    // course rules and, answered with 1, keeps the type they found, such as 3 for a repeater.
    const std::vector<RulesCase> cases{
        {"last primary grade to secondary 1", p6, m1, {}, "10 ", primary, {}, {}, 1, false, {}},
        {"not the last grade, Continúa", p5, m1, {}, "10 ", primary, {}, {1}, 1, false, {notLast}},
        {"not the last grade, Cancela", p5, m1, {}, "10 ", primary, {}, {2}, 2, false, {notLast}},
        {"kindergarten to secondary, Yes, Yes",
         i5,
         m1,
         {},
         "10 ",
         kinder,
         {},
         {1, 1},
         6,
         false,
         {wrongLevel, repeater}},
        {"kindergarten to secondary, Yes, No",
         i5,
         m1,
         {},
         "10 ",
         kinder,
         {},
         {1, 0},
         5,
         false,
         {wrongLevel, repeater}},
        {"kindergarten to secondary, No",
         i5,
         m1,
         {},
         "10 ",
         kinder,
         {},
         {0},
         0,
         false,
         {wrongLevel}},
        {"next level but not its first grade",
         p6,
         m2,
         {},
         "10 ",
         primary,
         {},
         {1, 0},
         5,
         false,
         {"yesno:Está CAMBIANDO DE NIVEL", repeater}},
        {"to tertiary asks nothing further", p6, t1, {}, "10 ", primary, {}, {}, 1, false, {}},
        {"lower grade in another modality, change of plan",
         m3,
         m2other,
         {},
         "10 ",
         secondary,
         {},
         {1},
         4,
         false,
         {wrongGrade}},
        {"lower grade in another modality, Cancela",
         m3,
         m2other,
         {},
         "10 ",
         secondary,
         {},
         {2},
         0,
         false,
         {wrongGrade}},
        {"lower grade in the same modality stops",
         m3,
         m2,
         {},
         "10 ",
         secondary,
         {},
         {},
         0,
         false,
         {"stop:Está seleccionando un grado/curso erróneo"}},
        {"another division of an attending student",
         m2,
         m2b,
         {},
         "00 ",
         secondary,
         {},
         {1},
         1,
         true,
         {"choose:Está seleccionando UN GRADO/CURSO DISTINTO AL QUE ESTA MATRICULADO"}},
        {"another division, Cancela",
         m2,
         m2b,
         {},
         "00 ",
         secondary,
         {},
         {2},
         2,
         false,
         {"choose:Está seleccionando UN GRADO/CURSO DISTINTO"}},
        {"same grade, not enrolled: repeater",
         m2,
         m2,
         {},
         "10 ",
         secondary,
         {},
         {1},
         3,
         false,
         {"choose:Está seleccionando el mismo grado/curso"}},
        {"same grade, enrolled: no repeater question",
         m2,
         m2,
         {},
         "00 ",
         secondary,
         {},
         {},
         1,
         false,
         {}},
        {"grade 2 to 4, Cancela",
         m2,
         m4,
         {},
         "10 ",
         secondary,
         {},
         {2},
         2,
         false,
         {"choose:Está seleccionando grados/cursos superiores"}},
        {"grade 2 to 4, Matricula, transfer, repeater",
         m2,
         m4,
         {},
         "10 ",
         secondary,
         {},
         {1, 1, 1},
         6,
         false,
         {"choose:Está seleccionando grados/cursos superiores",
          "yesno:Es posible que el alumno REINGRESE CON PASE?", repeater}},
        {"grade 2 to 4, Matricula, no transfer",
         m2,
         m4,
         {},
         "10 ",
         secondary,
         {},
         {1, 0},
         1,
         false,
         {"choose:Está seleccionando grados", "yesno:Es posible"}},
        {"left the school last year, Yes",
         m2,
         m3,
         {},
         "10 ",
         secondary,
         {true, 0, "001"},
         {1},
         5,
         false,
         {"yesno:Es alumno NO FINALIZÓ EN ÉSTE ESTABLECIMIENTO EL CICLO LECTIVO 2025"}},
        {"finished last year asks nothing",
         m2,
         m3,
         {},
         "10 ",
         secondary,
         {true, 0, "00 "},
         {},
         1,
         false,
         {}},
        {"no course: pre-registration, Matricula", {}, m3, m2, "2  ", {}, {}, {1}, 1, false, {pre}},
        {"no course: pre-registration, Cancela", {}, m3, m2, "2  ", {}, {}, {2}, 2, false, {pre}},
        {"pre-registration keeps the repeater type",
         m2,
         m2,
         m3,
         "10 ",
         secondary,
         {},
         {1, 1},
         3,
         false,
         {"choose:Está seleccionando el mismo", pre}},
        {"a refusal is never asked the pre-registration",
         m3,
         m2,
         m4,
         "10 ",
         secondary,
         {},
         {},
         0,
         false,
         {"stop:"}},
        {"the pre-registration course itself asks nothing",
         {},
         m3,
         m3,
         "2  ",
         {},
         {},
         {},
         1,
         false,
         {}},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.name);
        CourseRulesInput in;
        // No course is passed as 12 blanks, the width of a real key, and not as an empty string.
        in.current = c.current.isEmpty() ? QString(12, u' ') : c.current;
        in.chosen = c.chosen;
        in.preRegistration = c.pre.isEmpty() ? QString(12, u' ') : c.pre;
        in.cursado = QString::fromLatin1(c.cursado);
        // The question about last year names the year before this one, hence the 2025 in its
        // expected text.
        in.year = 2026;
        in.levelNames = {{u'I', "INICIAL   "}, {u'P', "PRIMARIO"}, {u'M', "SECUNDARIO"}};
        in.currentModality = c.modality;
        // The two history cases differ in the third character of the state: "001" brings the
        // question, "00 " does not.
        in.lastHistory = c.history;
        ScriptedAsker ask(c.answers);
        const CourseRulesResult r = VALIDADOR(in, ask);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.courseChange, c.courseChange);
        // Holds the result's own accepted() to the free function isAccepted, so the two cannot
        // drift apart for a type in the table.
        EXPECT_EQ(r.accepted(), isAccepted(c.type));
        // Catches a rule that asks more than the case has answers for; the questions asked so far
        // are printed with the failure.
        EXPECT_FALSE(ask.ranOut) << ask.asked.join("\n").toStdString();
        // Must be an ASSERT_, since the loop below indexes ask.asked by the expected count. A
        // mismatch ends the whole test, and the cases after it are not run.
        ASSERT_EQ(ask.asked.size(), c.asked.size()) << ask.asked.join("\n").toStdString();
        // Compares beginnings, so the table stays free of grades and names; the full wording is
        // tested in MessagesCarryTheLabelsAndNames.
        for (int i = 0; i < c.asked.size(); ++i)
            EXPECT_TRUE(ask.asked[i].startsWith(c.asked[i])) << ask.asked[i].toStdString();
    }
}

TEST(CourseRules, MessagesCarryTheLabelsAndNames) {
    CourseRulesInput in;
    in.current = key(" 5", "A ", "0001", 'P');
    in.chosen = key(" 1", "B ", "0002", 'M');
    in.preRegistration = QString(12, u' ');
    in.cursado = "10 ";
    in.currentModality = {true, 1, 6};
    ScriptedAsker ask({1});
    VALIDADOR(in, ask);
    // value(0) yields an empty string when nothing was asked, so a silent rule shows up as a
    // failed comparison and not as an index out of range. The grades lose their padding on the
    // way: " 5" is shown as 5º.
    EXPECT_EQ(ask.asked.value(0),
              "choose:El alumno NO ESTÁ CURSANDO EL ÚLTIMO GRADO/CURSO DEL NIVEL... - Actual: 5º - "
              "Último grado/curso: 6º");
    EXPECT_EQ(ask.lastOptions, QStringList({"Continúa", "Cancela"}));

    // The input is reused: the state "10 " and the modality row carry over from above, and only
    // the two courses change. A new asker is needed so that value(0) is the first question of this
    // call.
    in.current = key(" 3", "A ", "0002", 'M');
    in.chosen = key(" 2", "B ", "0003", 'M');
    ScriptedAsker plan({1});
    VALIDADOR(in, plan);
    EXPECT_EQ(plan.asked.value(0),
              "choose:Está seleccionando un grado/curso erróneo respecto al del año anterior - "
              "Anterior: 3º 'A' M-0002 - Seleccionado: 2º 'B' M-0003");

    in.current = key(" 5", "A ", "0009", 'I');
    in.chosen = key(" 1", "A ", "0002", 'M');
    // The name is padded here, yet the message must show INICIAL without its trailing blanks.
    in.levelNames = {{u'I', "INICIAL   "}, {u'M', "SECUNDARIO"}};
    in.currentModality = {true, 3, 3};
    ScriptedAsker level({0});
    VALIDADOR(in, level);
    EXPECT_EQ(level.asked.value(0),
              "yesno:Está seleccionando un Nivel erróneo respecto al del "
              "año anterior, Anterior: INICIAL - Ahora seleccionó: "
              "SECUNDARIO");
}

TEST(StateTexts, EveryCursadoPattern) {
    struct Case {
        const char* cursado;
        const char* current;
        const char* previous;
    };
    // The characters of the state are read separately. The first gives the standing this year: 0
    // enrolled, 1 not attending, 2 pre-registered. For an enrolled student the third adds the
    // detail, and the second alone gives the text for the previous year. So "05D" is
    // INSCRIPTO-C.DOCENTE now, from 0 and D, and EGRESÓ C/PASE before, from 5. A character with no
    // text of its own gives an empty string, as the X of "06X" does for the current state.
    const Case cases[] = {
        {"0  ", "INSCRIPTO-CURSANDO", "DESCONOCIDO"},
        {"000", "INSCRIPTO-EGR.C/PASE", "PROMOVIDO"},
        {"011", "INSCRIPTO-LIB.xFALT.", "REPITIÓ"},
        {"022", "INSCRIPTO-LIB.xABAN.", "ING.C/PASE"},
        {"033", "INSCRIPTO-LIB.xSANC.", "ING.C/PASE(REP)"},
        {"044", "INSCRIPTO-FALLECIÓ", "FINAL.C.LECTIVO"},
        {"05D", "INSCRIPTO-C.DOCENTE", "EGRESÓ C/PASE"},
        {"06X", "", "LIB.x FALTAS"},
        {"17 ", "NO CURSA 2026", "LIB.x ABANDONO"},
        {"28 ", "PREINSCRIPTO", "LIB.x SANCIONES"},
        {"39 ", "", "FALLECIÓ"},
        {" D ", "", "CLAUS.DOCENTE"},
        {"0Z ", "INSCRIPTO-CURSANDO", ""},
        {"", "", "DESCONOCIDO"},  // a NULL state reads as blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursado);
        // fromUtf8 and not fromLatin1, because the expected texts hold accented letters.
        EXPECT_EQ(stateText(StateKind::Current, QString::fromUtf8(c.cursado), 2026),
                  QString::fromUtf8(c.current));
        EXPECT_EQ(stateText(StateKind::Previous, QString::fromUtf8(c.cursado), 2026),
                  QString::fromUtf8(c.previous));
    }
    // RETORBO takes a table alias where stateText takes a state: its text names the column under
    // that alias and has the year already written into the label.
    EXPECT_TRUE(RETORBO(StateKind::Current, u"a", 2026).contains("a.cursado"));
    EXPECT_TRUE(RETORBO(StateKind::Current, u"a", 2026).contains("'NO CURSA 2026'"));
}

TEST(Opening, TheNinetiethDayIsStillOpen) {
    const QDate start(2026, 3, 1);
    EXPECT_EQ(enrolmentOpening(QDate(2026, 3, 1), 2026, start), Opening::Open);
    // Counted from 1 March, day 90 is 30 May and still open; day 91, 31 May, is out of term.
    EXPECT_EQ(enrolmentOpening(start.addDays(90), 2026, start), Opening::Open);
    EXPECT_EQ(enrolmentOpening(start.addDays(91), 2026, start), Opening::OutOfTerm);
    // The date lies in 2026 while the year passed is still 2025, so that year has to be closed
    // first.
    EXPECT_EQ(enrolmentOpening(QDate(2026, 3, 1), 2025, start), Opening::YearNotClosed);
    // A null start date has its own result and is not treated as a term that has ended.
    EXPECT_EQ(enrolmentOpening(QDate(2026, 3, 1), 2026, QDate()), Opening::NotConfigured);
    EXPECT_EQ(openingMessage(Opening::YearNotClosed, 2025),
              "No podrá realizar el proceso de Matriculación hasta que no se haya realizado el "
              "Cierre del Ciclo Lectivo 2025");
    // The message has a no-break space after "podrá"; an ordinary space here would not match.
    EXPECT_TRUE(openingMessage(Opening::OutOfTerm, 2026)
                    .startsWith(QStringLiteral("No podrá\u00a0realizar")));
}

// ---- subject list

students::PlanCatalogue catalogue() {
    students::PlanCatalogue c;
    // Code 101 stands under both L and I, so a lookup by code alone could return JUEGO where
    // MATEMATICA is expected.
    c.subjects = {{"L", "101", "MATEMATICA", "", "1"},     {"L", "102", "LENGUA", "", "2"},
                  {"L", "103", "HISTORIA", "", "3"},       {"L", "104", "INGLES", "", "4"},
                  {"L", "105", "FRANCES", "", "5"},        {"L", "106", "ALGEBRA", "", "6"},
                  {"I", "101", "JUEGO", "JUEGO-ADIC", "1"}};
    // A plan key is the plan, the grade in two places, the modality and the level, padded to 15
    // characters: "P001", " 2", "M002", "M" and four blanks.
    const QString q2 = "P001 2M002M    ";
    const QString q3 = "P001 3M002M    ";
    // The rows of grade 2 are out of order on purpose: 102 has order 2 and stands before 101 with
    // order 1, so the list must be sorted to begin with MATEMATICA.
    c.mainRows = {{q2, "102", 2, "N", "   ", " ", "   "},
                  {q2, "101", 1, "N", "R01", "X", "A01"},
                  {q2, "999", 3, "N", "   ", " ", "   "},  // not in the catalogue
                  {q3, "106", 1, "N", "   ", " ", "A01"}};
    c.alternativeRows = {{q2, "104", 1, "L", "R04", "P", "   "},
                         {q2, "105", 2, "N", "   ", " ", "   "}};
    return c;
}

TEST(SubjectList, FreshListAtTheSecondaryLevel) {
    SubjectListInput in;
    // Grade 1 now and a plan key for grade 2: the student moves on, which makes it a fresh list
    // with every subject ticked.
    in.current = key(" 1", "A ", "M002", 'M');
    in.cursado = "10 ";
    in.planKey = "P001 2M002M    ";
    in.catalogue = catalogue();
    students::PlanSubjectList list = RECARGUEITOR_2(in);
    // Two main rows and one alternative. Code 999 has no catalogue entry and is dropped, the grade
    // 3 row belongs to another plan key, and of the two alternatives just one fits the flag.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "MATEMATICA");
    EXPECT_EQ(list[0].code, "L1011");
    EXPECT_EQ(list[0].yearLabel, " 2º");
    EXPECT_EQ(list[0].reference, "XR01");  // promexa + referencia, also for a plan row
    EXPECT_EQ(list[0].position, 1);
    EXPECT_EQ(list[1].name, "LENGUA");
    // One blank for the flag and three for the reference: the width stays at four when both are
    // empty.
    EXPECT_EQ(list[1].reference, "    ");
    EXPECT_EQ(list[2].name, "INGLES");  // without the flag, only the referenced a_plan rows
    EXPECT_EQ(list[2].reference, "PR04");
    EXPECT_EQ(list[2].position, 3);  // the running number in the whole list
    EXPECT_EQ(list[2].grading, "L");
    for (const auto& e : list) {
        EXPECT_TRUE(e.takes);
        // 0 stands for no grade row yet, which is what rowAction looks at when saving.
        EXPECT_EQ(e.gradeRowId, 0);
    }
    // With the flag set the choice turns round: FRANCES, the alternative without a reference,
    // takes the place of INGLES.
    in.alternatives = true;
    list = RECARGUEITOR_2(in);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].name, "FRANCES");
}

TEST(SubjectList, ExistingModeTicksTheStudentsRows) {
    SubjectListInput in;
    // The student is enrolled ("00 ") in grade 2, the grade of the plan key, so the ticks come
    // from the grade rows and not from the plan.
    in.current = key(" 2", "B ", "M002", 'M');
    in.cursado = "00 ";
    in.planKey = "P001 2M002M    ";
    in.catalogue = catalogue();
    // The one grade row: plan key, subject, grading and row id. Its L differs from the plan's N so
    // that the test can tell which of the two was taken.
    in.gradeRows = {{"P001 2M002M    ", "101", "L", 77}};
    const students::PlanSubjectList list = RECARGUEITOR_2(in);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].takes);
    EXPECT_EQ(list[0].grading, "L");  // the grade row's, not the plan's
    EXPECT_EQ(list[0].gradeRowId, 77);
    EXPECT_FALSE(list[1].takes);
    EXPECT_EQ(list[1].grading, "N");
    EXPECT_EQ(list[1].gradeRowId, 0);

    // Enrolled but moving to another grade: a fresh list.
    in.current = key(" 1", "B ", "M002", 'M');
    EXPECT_EQ(subjectListMode(in.current, in.cursado, in.planKey), SubjectListMode::Fresh);
    // Enrolled in the same primary course: no list.
    EXPECT_EQ(subjectListMode(key(" 2", "A ", "P001", 'P'), u"00 ", u"P002 2P001P    "),
              SubjectListMode::Empty);
}

TEST(SubjectList, TertiaryListsEveryYearAndTicksTheChosenOne) {
    SubjectListInput in;
    in.current = QString(12, u' ');
    in.cursado = "2  ";
    in.planKey = "T001 2T007T    ";
    in.catalogue.subjects = catalogue().subjects;
    // Rows for three years of T001 and one of T002. The plan key names year 2 of T001, so the
    // three T001 rows are listed, 102 alone is ticked, and the T002 row stays out although it is
    // also for year 2.
    in.catalogue.mainRows = {{"T001 1T007T    ", "101", 1, "N", "   ", " ", "C1 "},
                             {"T001 2T007T    ", "102", 1, "N", "   ", " ", "   "},
                             {"T001 3T007T    ", "103", 1, "N", "   ", " ", "   "},
                             {"T002 2T007T    ", "104", 1, "N", "   ", " ", "   "}};
    const students::PlanSubjectList list = RECARGUEITOR_2(in);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[0].takes);
    EXPECT_EQ(list[0].tertiaryStage, 1);
    EXPECT_TRUE(list[1].takes);
    EXPECT_FALSE(list[2].takes);
}

// ---- owed subjects

TEST(OwedSubjects, AnAreaCountsOneUnit) {
    students::PlanCatalogue c;
    const QString q = "P001 1M002M    ";
    // 101, 102 and 103 share the area "A1 " and make one unit together; 104 has a blank area and
    // counts by itself. Four owed subjects are therefore two units.
    c.mainRows = {{q, "101", 1, "N", "", "", "A1 "},
                  {q, "102", 2, "N", "", "", "A1 "},
                  {q, "103", 3, "N", "", "", "A1 "},
                  {q, "104", 4, "N", "", "", "   "}};
    c.alternativeRows = {{q, "105", 1, "N", "", "", ""}};
    std::vector<OwedRow> rows;
    for (const char* s : {"101", "102", "103", "104"})
        rows.push_back({"PREVIA", "X", "", 2025, "", 2, q, s});
    EXPECT_EQ(owedUnits(rows, c), 2);
    // Owing exactly the limit is allowed: two units against a limit of 2 give no warning.
    EXPECT_TRUE(owedWarning(rows, c, 2, "PEREZ, ANA").isEmpty());
    rows.push_back({"PREVIA", "X", "", 2025, "", 2, q, "105"});  // found in a_plan
    rows.push_back({"PREVIA", "X", "", 2025, "", 2, q, "999"});  // in neither: no unit
    EXPECT_EQ(owedUnits(rows, c), 3);
    // The number shown is the units less the excused ones.
    EXPECT_EQ(owedWarning(rows, c, 2, "PEREZ, ANA  "),
              "El Alumno PEREZ, ANA adeuda 3 MATERIA/S es imposible registrar la matrícula en "
              "ésta condición - Verifique!!");
    // rows[3] is subject 104. Order 5 makes it excused, so 3 units less 1 is 2, back within the
    // limit, and the warning disappears.
    rows[3].order = 5;  // an excused condition
    EXPECT_EQ(excusedCount(rows), 1);
    EXPECT_TRUE(owedWarning(rows, c, 2, "PEREZ, ANA").isEmpty());
}

// ---- the save

TEST(Save, StateAndEntryEvent) {
    struct Case {
        const char* cursado;
        int type;
        bool transfer;
        const char* result;
        char event;
    };
    const Case cases[] = {
        {"10 ", 1, false, "00 ", 0},  {"10 ", 3, false, "01 ", 0},   {"10 ", 1, true, "02 ", 'I'},
        {"10 ", 3, true, "03 ", 'E'}, {"10 ", 5, false, "02 ", 'I'}, {"10 ", 6, false, "03 ", 'E'},
        {"10 ", 6, true, "03 ", 'E'}, {"00 ", 1, false, "00 ", 0},   {"02 ", 4, false, "02 ", 0},
        {"2  ", 4, true, "02 ", 'I'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cursado) + " type " + std::to_string(c.type));
        EXPECT_EQ(newCursado(QString::fromLatin1(c.cursado), c.type, c.transfer),
                  QString::fromLatin1(c.result));
        // An event of 0 in the table means none and is compared as a null QChar.
        EXPECT_EQ(entryEvent(c.type, c.transfer), c.event ? QChar(c.event) : QChar());
    }
}

TEST(Save, BoarchPicksTheReplacedRows) {
    const QString c = key(" 3", "A ", "M002", 'M');
    // Grade rows that differ from the chosen course, grade 3 of M002, in one respect at a time.
    // Type 3 picks the rows of the same grade whatever the modality, 2 and 4; type 4 picks those
    // of the same modality from that grade upwards, 2 and 3.
    const std::vector<GradeRow> rows{{1, "P001 2M002M    A M"},
                                     {2, "P001 3M002M    A M"},
                                     {3, "P001 4M002M    A M"},
                                     {4, "P002 3M003M    A M"}};
    EXPECT_EQ(BOARCH(rows, c, u"10 ", 3), (std::vector<qint64>{2, 4}));
    EXPECT_EQ(BOARCH(rows, c, u"10 ", 4), (std::vector<qint64>{2, 3}));
    EXPECT_TRUE(BOARCH(rows, c, u"00 ", 3).empty());  // enrolled and attending
    EXPECT_TRUE(BOARCH(rows, c, u"10 ", 1).empty());
}

TEST(Save, RowActionsAndTheChangeDate) {
    students::PlanSubject ticked;
    ticked.takes = true;
    students::PlanSubject tickedWithRow = ticked;
    tickedWithRow.gradeRowId = 9;
    // Relies on takes being false in a new PlanSubject.
    students::PlanSubject untickedWithRow;
    untickedWithRow.gradeRowId = 9;
    // With false as second argument a tick means an insert and an existing row is left alone. With
    // true the level decides: at M a tick inserts the missing row or updates the one there; at T a
    // ticked row is kept as it is and an unticked one is deleted; at P nothing is written.
    EXPECT_EQ(rowAction(ticked, false, u'P'), RowAction::Insert);
    EXPECT_EQ(rowAction(untickedWithRow, false, u'M'), RowAction::None);
    EXPECT_EQ(rowAction(ticked, true, u'M'), RowAction::Insert);
    EXPECT_EQ(rowAction(tickedWithRow, true, u'M'), RowAction::Update);
    EXPECT_EQ(rowAction(tickedWithRow, true, u'T'), RowAction::None);
    EXPECT_EQ(rowAction(untickedWithRow, true, u'T'), RowAction::Delete);
    EXPECT_EQ(rowAction(ticked, true, u'P'), RowAction::None);

    students::PlanSubject e;
    e.plan = "P001 2M002M    ";
    // The division and the shift of the course, "B " and "M", are put behind the 15 characters of
    // the plan key. This relies on the key keeping its padding.
    EXPECT_EQ(gradeRowCourse(e, key(" 2", "B ", "M002", 'M')), "P001 2M002M    B M");

    // The same grade and modality with another division is a change of course; another modality is
    // a change of speciality. The trailing blanks belong to the first caption.
    EXPECT_EQ(changeDateCaption(key(" 2", "A ", "M002", 'M'), key(" 2", "B ", "M002", 'M')),
              "Fecha del Cambio Curso    ");
    EXPECT_EQ(changeDateCaption(key(" 2", "A ", "M002", 'M'), key(" 2", "A ", "M003", 'M')),
              "Fecha del Cambio Especialidad");
    const QDate entry(2026, 3, 2), end(2026, 12, 15);
    // The entry day is the first valid one and the end day is already too late: 2 March passes, 1
    // March and 15 December do not.
    EXPECT_FALSE(changeDateValid(QDate(2026, 3, 1), entry, end));
    EXPECT_TRUE(changeDateValid(entry, entry, end));
    EXPECT_FALSE(changeDateValid(end, entry, end));
}

TEST(Annulment, OutcomeCodesAndQuestion) {
    // An ASSERT_ because the next line reads the first element.
    ASSERT_EQ(outcomes().size(), 10u);
    EXPECT_EQ(outcomes()[0].control, 4001);
    // The first character becomes 1, not attending, the outcome code goes into the second and the
    // third is left blank.
    EXPECT_EQ(annulledCursado(u'1'), "11 ");
    EXPECT_EQ(annulledCursado(u'D'), "1D ");
    // The sex picks "la alumna" or "el alumno", and the padding of the name must go so that the
    // question mark follows it directly.
    EXPECT_EQ(annulmentQuestion(u"F", u"PEREZ, ANA  "),
              "Está seguro de Anular la Matrícula la alumna PEREZ, ANA?");
    EXPECT_EQ(annulmentQuestion(u"M", u"GIL, LUIS"),
              "Está seguro de Anular la Matrícula el alumno GIL, LUIS?");
}

}  // namespace
