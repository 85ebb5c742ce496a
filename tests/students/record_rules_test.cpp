// The rules of the student record form: the defaults of a new record and the values of a stored
// one, the course lists, the enabling by mode, the check of a new document and the CUIL.
#include "students/record_form.h"
#include "students/record_save.h"

#include <gtest/gtest.h>

namespace {

using namespace students;
using base::Value;

// Each list opens with a blank entry, and the form's indexes count from 1 with that entry
// included. So 1 means nothing chosen, DNI is 2, LE is 3 and GODOY CRUZ is 3. Adding or reordering
// entries here shifts the indexes expected throughout the tests below.
SelectionLists fixtureLists() {
    SelectionLists l;
    // The code of LE keeps its trailing space, as in the tido column of storedRow(), while its
    // label has none.
    l.documentTypes = {{}, {"DNI", "DNI", ""}, {"LE", "LE ", ""}, {"PAS", "PAS", ""}};
    l.towns = {{},
               {"CAPITAL (5500) MENDOZA", "5500", "MENDOZA-CAPITAL-ARGENTINA"},
               {"GODOY CRUZ (5501) MENDOZA", "5501", "MENDOZA-GODOY CRUZ-ARGENTINA"}};
    l.occupations = {{}, {"DOCENTE", "001", ""}, {"MEDICO", "002", ""}};
    l.bloodGroups = {{}, {"0+", "0+", ""}, {"A+", "A+", ""}};
    l.categories = {{}, {"GENERAL-$   1500.00", "G", "1500.00"}, {"HERMANO", "H", ""}};
    l.collectors = {{}, {"PEREZ", "1", ""}, {"GOMEZ", "2", ""}};
    return l;
}

// The school data shared by the tests. Only the mode and today's date vary, because the entry date
// of a new record depends on today.
FormContext context(FormMode mode, const QDate& today = {2026, 5, 13}) {
    FormContext c;
    c.mode = mode;
    c.school = "0150";
    c.year = 2026;
    c.schoolTown = "5501";
    c.openedCourse = " 1A M0001P  ";
    c.today = today;
    // The level holds the last file number given, 41, so a new record proposes 42. The two dates
    // bound the school year and limit the proposed entry date.
    c.level = {true, u'P', "NIVEL PRIMARIO", 41, {2026, 3, 2}, {2026, 12, 18}, 7};
    return c;
}

// A stored student with awkward values on purpose: a birth town, 9999, that no list has, a blank
// occupation for the mother, padded texts, and a category and collector filled in although
// asociado is false. Tests that need other values change their own copy.
StudentRow storedRow() {
    return {{"codigo", Value::text("40123456")},
            {"tido", Value::text("LE ")},
            {"sexo", Value::text("F")},
            {"sft_apell", Value::text("PEREZ   ")},
            {"sft_nombr", Value::text("ANA")},
            {"fechanaci", Value::date({2019, 4, 1})},
            {"cod_ciu", Value::text("5500")},
            {"cod_ciu_na", Value::text("9999")},
            {"cuil", Value::text("27-40123456-1")},
            {"doc_pad", Value::text("20111222")},
            {"prof_pad", Value::text("002")},
            {"prof_mad", Value::text("   ")},
            {"ret_mad", Value::logical(true)},
            {"legajo", Value::number(12)},
            {"c_const", Value::text(QString("ESCUELA 12").leftJustified(30) + "01-03-25")},
            {"clave", Value::text(" 1A M0001P  ")},
            {"cursado", Value::text("00 ")},
            {"borra", Value::number(0)},
            {"sangre", Value::text("A+")},
            {"asociado", Value::logical(false)},
            {"categoria", Value::text("H")},
            {"cobrador", Value::number(2)},
            {"seguro", Value::logical(true)},
            {"sql_rowid", Value::number(77)}};
}

// A new record: the school's town everywhere, the next file number, the entry date moved into
// the school year, one blank document row.
TEST(RecordDefaults, NewRecord) {
    const struct {
        QDate today, entry;
    } cases[] = {
        {{2026, 2, 10}, {2026, 3, 2}},     // before the school year: its first day
        {{2026, 5, 13}, {2026, 5, 13}},    // within it: today
        {{2026, 12, 18}, {2026, 12, 18}},  // its last day
        {{2026, 12, 28}, {2026, 12, 18}},  // after it: its last day
    };
    for (const auto& c : cases) {
        // A fresh set of values for each date, so that no entry date is left over from the case
        // before.
        StudentFormValues v;
        RECARGAFICHA(context(FormMode::New, c.today), fixtureLists(), {}, v);
        EXPECT_EQ(v.entryDate, c.entry) << c.today.toString().toStdString();
        EXPECT_EQ(v.birthDate, c.today);
    }
    StudentFormValues v;
    RECARGAFICHA(context(FormMode::New), fixtureLists(), {}, v);
    EXPECT_EQ(v.docType, 1);
    EXPECT_EQ(v.document, 0);
    EXPECT_EQ(v.sex, 1);
    // All five towns come from the school's town 5501, the third entry of the list counting the
    // blank one.
    for (int town : {v.homeTown, v.birthTown, v.father.town, v.mother.town, v.tutor.town})
        EXPECT_EQ(town, 3);
    EXPECT_EQ(v.homePostalCode, "5501");
    EXPECT_EQ(v.birthPlace, "MENDOZA-GODOY CRUZ-ARGENTINA");
    EXPECT_EQ(v.father.docType, 1);
    EXPECT_EQ(v.father.occupation, 1);
    EXPECT_EQ(v.level, 1);
    // One more than the 41 held by the level.
    EXPECT_EQ(v.fileNumber, 42);
    EXPECT_TRUE(v.attends);
    EXPECT_EQ(v.courseCaption, "Sala/Grado/Curso a inscribir");
    EXPECT_EQ(v.status, "Cursará Ciclo Lectivo 2026");
    EXPECT_EQ(v.divisionChange, 1);
    EXPECT_EQ(v.divisionChangeDate, QDate(2026, 5, 13));
    ASSERT_EQ(v.documents.size(), 1u);
    // Row id 0 marks a document row that is not stored yet.
    EXPECT_EQ(v.documents[0].rowId, 0);
}

// A stored record: columns through the slot map, codes through their lists (a missing or blank
// code gives index 0), the certificate split, the fee group only for an associate.
TEST(RecordDefaults, StoredRecord) {
    StudentFormValues v;
    auto ctx = context(FormMode::Change);
    RECARGAFICHA(ctx, fixtureLists(), storedRow(), v);
    EXPECT_EQ(v.document, 40123456);
    EXPECT_EQ(v.docType, 3) << "the blank entry is 1";
    // The sex index follows the letter: F gives 1 and M, tried further down, gives 2.
    EXPECT_EQ(v.sex, 1);
    EXPECT_EQ(v.surname, "PEREZ");
    EXPECT_EQ(v.birthDate, QDate(2019, 4, 1));
    EXPECT_EQ(v.homeTown, 2);
    EXPECT_EQ(v.homePlace, "MENDOZA-CAPITAL-ARGENTINA");
    // Index 0 differs from 1: 1 selects the blank entry, while 0 means the stored code matched
    // nothing. The postal code is then empty too, although the row holds 9999.
    EXPECT_EQ(v.birthTown, 0) << "a town missing from the list";
    EXPECT_EQ(v.birthPostalCode, "");
    EXPECT_EQ(v.cuil, "27-40123456-1");
    EXPECT_EQ(v.father.document, 20111222);
    EXPECT_EQ(v.father.occupation, 3);
    EXPECT_EQ(v.mother.occupation, 0) << "a blank code";
    EXPECT_TRUE(v.mother.mayCollect);
    EXPECT_EQ(v.fileNumber, 12);
    EXPECT_EQ(v.certificateIssuer, "ESCUELA 12");
    // The two-digit year 25 of the stored 01-03-25 is read as 2025.
    EXPECT_EQ(v.certificateDate, QDate(2025, 3, 1));
    EXPECT_EQ(v.bloodGroup, 3);
    // The row has category H and collector 2, but asociado is false, so both stay on the blank
    // entry. Once it is true, further down, the same codes give 3 and 3.
    EXPECT_EQ(v.category, 1) << "not an associate";
    EXPECT_EQ(v.collector, 1);
    EXPECT_TRUE(v.insured);
    EXPECT_TRUE(v.attends);
    EXPECT_EQ(v.courseCaption, "Sala/Grado/Curso a inscribir");
    EXPECT_EQ(v.preEnrolment, 1);
    EXPECT_EQ(v.notice, "");

    // A second row that turns the other way each flag the first one left at its usual value: sex,
    // associate, borra and pre-enrolment.
    StudentRow row = storedRow();
    row["sexo"] = Value::text("M");
    row["asociado"] = Value::logical(true);
    row["borra"] = Value::number(1);
    row["preinscri"] = Value::logical(true);
    row["preinscur"] = Value::text(" 2A M0001P  ");
    // The same values object is filled again, so anything the first load left behind and this one
    // failed to replace would show up here.
    RECARGAFICHA(ctx, fixtureLists(), row, v);
    EXPECT_EQ(v.sex, 2);
    EXPECT_EQ(v.category, 3);
    EXPECT_EQ(v.collector, 3);
    EXPECT_FALSE(v.attends) << "borra 1";
    EXPECT_EQ(v.courseCaption, "Última sala/grado/curso");
    EXPECT_EQ(v.status, "NO Cursará Ciclo Lectivo 2026");
    EXPECT_EQ(v.preEnrolment, 2);
    // The course key is kept with its leading and trailing spaces, since keys are compared at full
    // width. Only the notice below shows it in readable form.
    EXPECT_EQ(v.preEnrolmentCourse, " 2A M0001P  ");
    EXPECT_EQ(v.notice, "Preinscripto en  2º 'A ' M 0001");

    // A pre-enrolment without course.
    row["clave"] = Value::text("            ");
    // The row still has borra 1 and preinscri from above. The blank clave together with cursado 2
    // makes it a pre-enrolment without course, and the status then names the year after the form's
    // 2026.
    row["cursado"] = Value::text("2  ");
    EXPECT_TRUE(storedRecord(row).preEnrolmentNoCourse);
    RECARGAFICHA(ctx, fixtureLists(), row, v);
    EXPECT_EQ(v.status, "Preinscripto Ciclo Lectivo 2027");
}

TEST(RecordDefaults, EveryBoundSlotHasAControlAndEverySlotOnce) {
    // Slot numbers and page/control pairs are collected separately: a repeated slot would bind one
    // column twice, and a repeated pair would make two slots fight over one control. The
    // subtraction at the end leaves 88 slots.
    QSet<int> seen;
    QSet<QString> controls;
    for (const Slot& s : kSlots()) {
        EXPECT_FALSE(seen.contains(s.slot)) << s.slot;
        seen.insert(s.slot);
        // A slot with control 0 has no control on its page, so several such slots may share the
        // pair and are not checked.
        if (s.control)
            EXPECT_FALSE(controls.contains(QString("%1/%2").arg(s.page).arg(s.control))) << s.slot;
        controls.insert(QString("%1/%2").arg(s.page).arg(s.control));
        StudentFormValues v;
        // The reference is a variant of pointers to members of different types. Visiting it with a
        // generic lambda checks for null whichever type it holds.
        EXPECT_FALSE(std::visit([](auto* p) { return p == nullptr; }, s.ref(v))) << s.slot;
    }
    // 103 slots less those carrying nothing, the photo (83, 85), slot 93, the plans (84), the
    // vaccines (68) and the documents (103) held apart.
    EXPECT_EQ(seen.size(), 103 - 9 - 3 - 3);
}

// CARGACURSO: new mode offers the opened course when it is current; change mode the courses of
// the student's kind (current or past) with the student's course selected.
TEST(RecordCourses, CourseLists) {
    const QString key = " 1A M0001P  ";
    // The last field tells whether the course is current. The two lists share key and plan, so
    // only the current or past state can explain different results between the cases.
    const std::vector<SchoolCourse> current = {{key, "P001", " ", true}};
    const std::vector<SchoolCourse> past = {{key, "P001", "-", false}};
    // The counts include the blank entry: 2 means the blank one plus the course, 1 the blank one
    // alone. Kind is 1 for current courses and 2 for past ones. In the last case the list read
    // does hold a course, yet since the student's own is not in it, only the blank entry remains.
    const struct {
        FormMode mode;
        std::vector<SchoolCourse> read;
        QString studentCourse;
        int count, course, kind;
    } cases[] = {
        {FormMode::New, current, "", 2, 1, 1},
        {FormMode::New, past, "", 1, 1, 1},
        {FormMode::Change, current, key, 2, 2, 1},
        {FormMode::Change, past, key, 2, 2, 2},
        {FormMode::Change, current, " 9Z M0001P  ", 1, 1, 1},  // the student's course is missing
    };
    for (const auto& c : cases) {
        CourseLists lists;
        StudentFormValues v;
        CARGACURSO(c.mode, c.studentCourse, c.read, lists, v);
        EXPECT_EQ(lists.count(), c.count);
        EXPECT_EQ(v.course, c.course);
        EXPECT_EQ(v.currentCourses, c.kind);
        // Entry 0 is the blank one, so the label and the level of the course are at 1, and they
        // exist only when a course was offered.
        if (lists.count() > 1) {
            EXPECT_EQ(lists.labels[1], " 1º 'A ' M 0001");
            EXPECT_EQ(lists.levels[1], "P");
        }
    }
}

// The enabling when the form is up, by mode, borra, attendance and ticks.
TEST(RecordEnabling, ByModeBorraAttendingAndTicks) {
    // An empty optional is an expectation too: it says that the rules leave that property of the
    // control alone, not that the value is of no interest.
    struct Expect {
        int page, control;
        std::optional<bool> enabled, visible;
    };
    const struct {
        const char* name;
        EnablingInput in;
        std::vector<Expect> expect;
    } cases[] = {
        {"new",
         {FormMode::New, 0, true, false, true, false, true, false},
         {{3, 112, true, {}},
          {3, 116, true, {}},
          {3, 113, false, false},
          {3, 120, true, {}},
          {4, 112, true, {}},
          {3, 121, {}, false},
          {3, 122, {}, false},
          {0, 102, {}, false},
          {3, 110, false, {}},
          {3, 115, false, {}},
          {4, 109, false, {}},
          {4, 113, false, {}},
          {4, 118, false, {}},
          {6, 102, false, {}}}},
        {"new without level",
         {FormMode::New, 0, true, false, false, false, true, false},
         {{3, 112, false, {}}, {3, 116, false, {}}, {3, 120, false, {}}}},
        {"change, attending",
         {FormMode::Change, 0, true, false, true, true, false, false},
         {{3, 112, false, {}},
          {3, 116, false, {}},
          {4, 112, false, {}},
          {3, 122, {}, {}},
          {3, 121, false, false},
          {4, 118, true, {}},
          {4, 123, true, {}},
          {6, 102, {}, {}}}},
        {"change, borra 1",
         {FormMode::Change, 1, false, false, true, false, true, true},
         {{3, 112, true, {}},
          {3, 113, true, false},
          {3, 116, false, {}},
          {3, 120, {}, false},
          {3, 122, {}, false},
          {3, 121, true, false}}},
        {"change, pre-enrolled",
         {FormMode::Change, 0, true, true, true, false, true, false},
         {{3, 122, false, {}}}},
    };
    for (const auto& c : cases) {
        // The enabling comes as a list of settings in which one control may appear more than once.
        // finalState reduces it to the last word on each control, keyed by page and control, and
        // only that is compared.
        const auto state = finalState(formEnabling(c.in));
        for (const Expect& e : c.expect) {
            const auto it = state.find({e.page, e.control});
            // A control that no rule mentions is missing from the map. It counts as a state with
            // both properties empty, so it matches an expectation of {} instead of failing the
            // lookup.
            const ControlState got = it == state.end() ? ControlState{} : it->second;
            EXPECT_EQ(got.enabled, e.enabled) << c.name << " " << e.page << "/" << e.control;
            EXPECT_EQ(got.visible, e.visible) << c.name << " " << e.page << "/" << e.control;
        }
    }
}

TEST(RecordDocument, BorradorOutcomes) {
    // Document 0 means none typed yet, so it is accepted even with both flags set.
    EXPECT_EQ(borradorOutcome(0, true, true), BorradorOutcome::Accept);
    EXPECT_EQ(borradorOutcome(40123456, false, false), BorradorOutcome::Accept);
    // With both flags set the refusal wins over the offer to copy. The offer comes only when the
    // second flag stands alone.
    EXPECT_EQ(borradorOutcome(40123456, true, true), BorradorOutcome::Refuse);
    EXPECT_EQ(borradorOutcome(40123456, false, true), BorradorOutcome::AskCopy);
    // Document numbers are stored as text of at least eight digits, so a short one is filled with
    // zeros on the left.
    EXPECT_EQ(documentText(123), "00000123");
}

// The CUIL is computed only when empty or when the document or sex changed.
TEST(RecordDocument, CuilFollowsOnlyRealChanges) {
    const QString stored = "27-12345678-9";  // as typed by the school, not the computed one
    // Sex 1 gives the prefix 27 and sex 2 gives 20. The last digit is the modulo 11 check with
    // weights 5,4,3,2,7,6,5,4,3,2. For 20-12345678 the sum is 148, remainder 5, digit 11 - 5 = 6.
    // For 27-12345678 it is 176, remainder 0, digit 0. For 27-12345679 it is 178, remainder 2,
    // digit 9.
    const struct {
        QString cuil;
        int document, sex, previousDocument, previousSex;
        QString expected;
    } cases[] = {
        {stored, 12345678, 1, 12345678, 1, stored},       // tabbing through keeps it
        {"", 12345678, 2, 12345678, 2, "20-12345678-6"},  // empty: computed
        {"  -        - ", 12345678, 1, 12345678, 1, "27-12345678-0"},
        {stored, 12345679, 1, 12345678, 1, "27-12345679-9"},  // another document
        {stored, 12345678, 2, 12345678, 1, "20-12345678-6"},  // another sex
        {stored, 0, 2, 12345678, 1, stored},                  // no document: left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(cuilAfterChange(c.cuil, c.document, c.sex, c.previousDocument, c.previousSex),
                  c.expected)
            << c.cuil.toStdString() << " " << c.document;
}

// A record copied from another school keeps the person and none of the school's flags.
TEST(RecordDocument, CopyOfAFoundRecord) {
    // These values are added so that the copy has something to drop (associate, psychophysical
    // certificate, registration) and something personal to keep (the insurer).
    StudentRow found = storedRow();
    found["asociado"] = Value::logical(true);
    found["cer_p_f"] = Value::logical(true);
    found["num_mat"] = Value::text("M-1");
    found["o_social"] = Value::text("OSEP");
    StudentFormValues v;
    const auto ctx = context(FormMode::New);
    // The defaults of a new record come first, as in the form, because the copy works on top of
    // them: file number, entry date and attendance must still be the defaults afterwards.
    RECARGAFICHA(ctx, fixtureLists(), {}, v);
    // Vaccines already ticked on the form must survive the copy.
    v.vaccines = {2, 3};
    copyFoundRecord(ctx, fixtureLists(), found, v);
    EXPECT_EQ(v.surname, "PEREZ");
    EXPECT_EQ(v.document, 40123456);
    EXPECT_EQ(v.cuil, "27-40123456-1") << "the stored CUIL";
    EXPECT_EQ(v.insurer, "OSEP");
    // The new number proposed here, not the 12 of the found record.
    EXPECT_EQ(v.fileNumber, 42);
    EXPECT_EQ(v.registration, "");
    EXPECT_EQ(v.entryDate, QDate(2026, 5, 13));
    EXPECT_FALSE(v.psychoPhysical);
    EXPECT_FALSE(v.insured);
    EXPECT_EQ(v.category, 1);
    EXPECT_TRUE(v.attends);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(v.vaccines, (QList<int>{2, 3}));
    EXPECT_EQ(v.documents.size(), 1u);
}

TEST(RecordDocument, FileNumberQuestion) {
    // No file number, or an empty third argument, raises no question. In new mode any other third
    // argument does, even one equal to the fourth. In change mode only a differing one does, so a
    // student who keeps the same number is not asked about it.
    EXPECT_FALSE(fileNumberQuestion(FormMode::New, 0, "40000001", "40000002"));
    EXPECT_FALSE(fileNumberQuestion(FormMode::New, 5, "", "40000002"));
    EXPECT_TRUE(fileNumberQuestion(FormMode::New, 5, "40000001", "40000001"));
    EXPECT_TRUE(fileNumberQuestion(FormMode::Change, 5, "40000001", "40000002"));
    EXPECT_FALSE(fileNumberQuestion(FormMode::Change, 5, "40000002", "40000002"));
}

// A fee amount is the number the "99999.99" field shows, its empty positions aside.
TEST(FeeAmount, TheNumberShown) {
    // The field's blanks may stand before the digits, after them or in place of the decimals, and
    // the value is the same. Amounts compare as numbers, so 1500.50 equals 1500.5.
    const std::pair<const char*, base::Decimal> cases[] = {
        {"150  .  ", base::Decimal(150)},
        {"  150.00", base::Decimal(150)},
        {"00150.00", base::Decimal(150)},
        {" 1500.50", base::Decimal::parse(u"1500.5").value()},
        {"     .  ", base::Decimal()},
        {"150 0.00", base::Decimal()},  // a gap between digits is no number
        {"", base::Decimal()},
    };
    for (const auto& [shown, amount] : cases)
        EXPECT_EQ(feeAmount(QString::fromLatin1(shown)), amount) << shown;
}

}  // namespace

namespace {

using namespace students;

// The certificate date of c_const is read only where and as the form writes it; what cannot be
// read is written back as stored unless a date is typed.
TEST(CertificateDate, ReadWhereStoredAndWrittenBackUnlessTyped) {
    // The issuer is padded to 30 characters because c_const has no separator: the date is whatever
    // starts at position 30.
    const QString issuer = QString("ESCUELA 12").leftJustified(30);
    const struct {
        const char* stored;  // after the issuer's 30 characters
        QDate read;
    } reads[] = {
        {"01-03-25", QDate(2025, 3, 1)}, {" 31-12-2", QDate()}, {"31/12/25", QDate()},
        {"        ", QDate()},           {"", QDate()},         {"31-02-25", QDate()},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(certificateDateOf(issuer + c.stored), c.read);
    }

    SelectionLists lists;
    // Takes a stored c_const through the form and back: loads it, sets issuer and date as the user
    // would leave them, and returns the text the save would write. The row holds only c_const, so
    // every other column is absent on the way.
    const auto written = [&](const QString& stored, const QString& newIssuer, const QDate& date) {
        SaveRequest r;
        r.ctx.mode = FormMode::Change;
        // The request keeps only a pointer, so the lists are declared outside the lambda and
        // outlive each request.
        r.lists = &lists;
        r.row = {{"c_const", Value::text(stored)}};
        loadColumns(r.row, lists, r.values);
        r.values.certificateIssuer = newIssuer;
        r.values.certificateDate = date;
        return studentColumns(r).value("c_const").toText();
    };
    // This date starts one position late and loses its last digit, so it loads as a null date.
    // Saved with the date still null, its eight characters are written back unchanged behind the
    // new issuer; a typed date replaces them.
    const QString shifted = issuer + " 31-12-2";
    EXPECT_EQ(written(shifted, "OTRA", QDate()), QString("OTRA").leftJustified(30) + " 31-12-2");
    EXPECT_EQ(written(shifted, "OTRA", QDate(2025, 12, 31)),
              QString("OTRA").leftJustified(30) + "31-12-25");
    // A readable date is rebuilt in the same dd-mm-yy form, so saving it unchanged gives the same
    // text.
    EXPECT_EQ(written(issuer + "01-03-25", "OTRA", QDate(2025, 3, 1)),
              QString("OTRA").leftJustified(30) + "01-03-25");
    // The date is null here as well, but the stored one could be read, so the user must have
    // cleared it and blanks are written. Telling this from the shifted case needs the stored text,
    // not just the date on the form.
    EXPECT_EQ(written(issuer + "01-03-25", "OTRA", QDate()),
              QString("OTRA").leftJustified(30) + "        ");
}

}  // namespace
