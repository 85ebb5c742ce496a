// The checks before the record's save: each in its order, with its message, page, focus and
// the slot change mode puts back.
#include "students/record_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace students;

// Tests the checks made on a student record before it is saved, along with career matching and the
// putting back of stored values. Fixture builds a new record that passes every check; a test
// spoils one value and calls checkRecord, which returns the first check that fails, or nothing.
// Selections are positions counted from 1 with a blank entry first, so 2 picks the first real
// entry. The input holds pointers to the fixture's own lists, so a copied Fixture would still
// point into the original; each case therefore builds its own.
struct Fixture {
    SelectionLists lists;
    CourseLists courses;
    CheckInput in;
    Fixture() {
        lists.documentTypes = {{}, {"DNI", "DNI", ""}};
        lists.towns = {{}, {"MENDOZA (5500) MENDOZA", "5500", ""}};
        lists.categories = {{}, {"GENERAL", "G", ""}};
        lists.collectors = {{}, {"PEREZ", "1", ""}};
        courses.add({" 1A M0001M  ", "S001 10001M", " ", true});
        in.ctx.mode = FormMode::New;
        in.ctx.today = QDate(2026, 5, 13);
        in.ctx.level = {true, u'M', "NIVEL MEDIO", 10, {2026, 3, 2}, {2026, 12, 18}, 1};
        in.lists = &lists;
        in.courses = &courses;
        StudentFormValues& v = in.values;
        v.docType = 2;
        v.document = 40123456;
        v.sex = 2;
        v.surname = "PEREZ";
        v.names = "JUAN";
        v.birthDate = QDate(2013, 4, 1);
        // The last digit is the standard modulo 11 check digit. Weights 5,4,3,2,7,6,5,4,3,2 over
        // 2040123456 add up to 99, which leaves remainder 0, so the digit is 0 and a CUIL ending
        // in 1 fails check 7.
        v.cuil = "20-40123456-0";
        v.homeTown = v.birthTown = 2;
        v.course = 2;
        v.entryDate = QDate(2026, 3, 2);
        v.attends = true;
        in.careers = {{{"S001 10001M", "S001 20001M", ""}, "01"}};
        in.chosenPlans = {"S001 10001M"};
    }
};

TEST(RecordChecks, EachCheckInItsOrder) {
    {
        Fixture f;
        // The untouched fixture must pass, otherwise a case below could fail for a reason other
        // than its own change. The message printed names the check that stopped it.
        const auto ok = checkRecord(f.in);
        EXPECT_FALSE(ok) << (ok ? ok->message.toStdString() : "");
    }
    // Each row gives a change, then the check expected to stop on it with its kind, page, control
    // and the slot to put back, 0 meaning none. A change must leave every earlier check passing,
    // because the first failure is the one reported.
    const struct {
        int number;
        std::function<void(CheckInput&)> change;
        CheckKind kind;
        int page, control, reset;
    } cases[] = {
        {1, [](CheckInput& in) { in.values.docType = 1; }, CheckKind::Alert, 1, 101, 1},
        {1, [](CheckInput& in) { in.values.docType = 0; }, CheckKind::Alert, 1, 101, 1},
        {2, [](CheckInput& in) { in.values.document = 0; }, CheckKind::Alert, 1, 103, 3},
        {3,
         [](CheckInput& in) {
             in.duplicate = true;
             in.duplicateName = "OTRO, ALUMNO  ";
         },
         CheckKind::Alert, 1, 103, 0},
        {4, [](CheckInput& in) { in.values.surname = "   "; }, CheckKind::Alert, 1, 106, 5},
        {5, [](CheckInput& in) { in.values.names = ""; }, CheckKind::Alert, 1, 107, 6},
        {6, [](CheckInput& in) { in.values.birthDate = QDate(2026, 5, 13); }, CheckKind::Alert, 1,
         109, 8},
        {6, [](CheckInput& in) { in.values.birthDate = QDate(); }, CheckKind::Alert, 1, 109, 8},
        {7, [](CheckInput& in) { in.values.cuil = "20-40123456-1"; }, CheckKind::Question, 1, 119,
         0},
        {8, [](CheckInput& in) { in.values.birthDate = QDate(2016, 4, 1); }, CheckKind::Question, 1,
         109, 8},
        {9, [](CheckInput& in) { in.values.homeTown = 0; }, CheckKind::Alert, 1, 111, 10},
        {10, [](CheckInput& in) { in.values.birthTown = 5; }, CheckKind::Alert, 1, 115, 14},
        {11, [](CheckInput& in) { in.values.course = 1; }, CheckKind::Alert, 3, 112, 0},
        {12, [](CheckInput& in) { in.chosenPlans = {"S002 10002M"}; }, CheckKind::Alert, 3, 120, 0},
        {12, [](CheckInput& in) { in.careers.clear(); }, CheckKind::Alert, 3, 120, 0},
        {13, [](CheckInput& in) { in.preEnrolmentNoCourse = true; }, CheckKind::Alert, 3, 121, 0},
        {14, [](CheckInput& in) { in.values.entryDate = QDate(2026, 2, 23); }, CheckKind::Alert, 3,
         105, 0},
        {14, [](CheckInput& in) { in.values.entryDate = QDate(2026, 12, 18); }, CheckKind::Alert, 3,
         105, 0},
        {15,
         [](CheckInput& in) {
             // The fee is due but has no amount. Category and collector are filled in, so the
             // amount is all that is missing.
             in.values.feeData = in.values.feeDue = true;
             in.values.category = in.values.collector = 2;
         },
         CheckKind::Alert, 4, 111, 0},
        {16,
         [](CheckInput& in) {
             // feeDue stays unset, which lets check 15 pass, and the category is left out.
             in.values.feeData = true;
             in.values.collector = 2;
         },
         CheckKind::Alert, 4, 113, 0},
        {17,
         [](CheckInput& in) {
             in.values.feeData = true;
             in.values.category = 2;
         },
         CheckKind::Alert, 4, 115, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.change(f.in);
        const auto got = checkRecord(f.in);
        // Stops the test here when nothing failed, since the lines below dereference the result.
        ASSERT_TRUE(got) << "check " << c.number;
        EXPECT_EQ(got->number, c.number);
        EXPECT_EQ(got->kind, c.kind) << c.number;
        EXPECT_EQ(got->page, c.page) << c.number;
        EXPECT_EQ(got->control, c.control) << c.number;
        EXPECT_EQ(got->resetSlot, c.reset) << c.number;
        // Passed on Yes (a question) the checks go on to the end.
        if (c.kind == CheckKind::Question) EXPECT_FALSE(checkRecord(f.in, c.number + 1));
    }
    // An entry date just after the week before the first day is accepted.
    Fixture f;
    // The first day is 2 March. 23 February, exactly seven days earlier, is refused in the cases
    // above, while the 24th, six days earlier, passes. The last day, 18 December, is itself
    // refused.
    f.in.values.entryDate = QDate(2026, 2, 24);
    EXPECT_FALSE(checkRecord(f.in));
    // Change mode leaves out the course, careers and fee checks.
    f.in.ctx.mode = FormMode::Change;
    // In new mode these values would stop at checks 11, 12 and 16.
    f.in.values.course = 1;
    f.in.careers.clear();
    f.in.values.feeData = true;
    EXPECT_FALSE(checkRecord(f.in));
}

TEST(RecordChecks, MessagesOfTheDuplicateTheCuilAndTheAge) {
    Fixture f;
    f.in.duplicate = true;
    f.in.duplicateName = "OTRO, ALUMNO  ";
    EXPECT_EQ(checkRecord(f.in)->message,
              "El Número de Documento 40.123.456 ya existe en Archivo\r\nCorresponde a OTRO, "
              "ALUMNO\r\n\r\nSeleccione la opción para visualizar todos los Alumnos...");
    Fixture g;
    g.in.values.cuil = "20-40123456-1";
    EXPECT_EQ(checkRecord(g.in)->message,
              "El Número de CUIL del Alumno: 20-40123456-1 no corresponde con el que debería "
              "ser: 20-40123456-0, aún así desea grabarlo en éste formato?");
    Fixture h;
    // The age shown is 10, which the student reaches on 1 April 2026. On the level's first day, 2
    // March, it would still be 9, so the age is not counted to that day.
    h.in.values.birthDate = QDate(2016, 4, 1);
    EXPECT_EQ(checkRecord(h.in)->message,
              "La Fecha de nacimiento está fuera del rango aconsejado para el nivel NIVEL "
              "MEDIO\r\nEdad mínima del nivel 12 años - ingresa: 10 años (01-04-2016)");
}

TEST(RecordChecks, CareersAndReset) {
    const std::vector<CareerRow> careers = {{{"A", "B", " "}, "01"}, {{"A", "C", ""}, "02"}};
    // Plans are compared by position and the first career that fits wins, as an index from 0.
    // {"A"} fits both careers and gives 0, while {"B"} fits none although the first career has B
    // in second place. An empty choice fits the first career, if there is one.
    EXPECT_EQ(matchCareer({"A", "C"}, careers), 1u);
    EXPECT_EQ(matchCareer({"A"}, careers), 0u);
    EXPECT_EQ(matchCareer({}, careers), 0u);
    EXPECT_FALSE(matchCareer({"B"}, careers));
    EXPECT_FALSE(matchCareer({}, {}));

    const StudentRow row = {{"sft_apell", base::Value::text("PEREZ  ")},
                            {"fechanaci", base::Value::date({2013, 4, 1})}};
    StudentFormValues v;
    v.surname = "";
    v.birthDate = QDate(2026, 1, 1);
    // Slots 5 and 8 are the ones reported by the surname and birth date checks. Stored text loses
    // its trailing blanks on the way back, and neither slot needs the selection lists, so empty
    // ones will do.
    resetSlot(row, SelectionLists{}, v, 5);
    resetSlot(row, SelectionLists{}, v, 8);
    EXPECT_EQ(v.surname, "PEREZ");
    EXPECT_EQ(v.birthDate, QDate(2013, 4, 1));
}

}  // namespace
