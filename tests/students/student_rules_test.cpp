// The rules of the student lists: the state texts, the age text, the CUIL and the cells of a
// student row.
#include "students/student_lists.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

using students::StateMode;

// Each of the three characters of cursado is read on its own here. The first picks the kind of
// text: 0 for enrolled, 1 for not studying in the given year, 2 for pre-enrolled. With a 0, a
// blank third character means attending and another one names the exit. The second character
// changes nothing, so "011" and "0 4" are read by their third.
TEST(Retorbora, CurrentYearTexts) {
    const QDate left(2026, 6, 15);
    struct Case {
        const char* cursado;
        QDate leftOn;
        const char* text;
    };
    // The last two rows fix that an unknown first character and an empty cursado give 28 blanks
    // rather than an error.
    const Case cases[] = {
        {"00 ", {}, "INSCRIP.-CURSANDO"},
        {"00 ", left, "INSCRIP.-CURSANDO"},  // attending: never a date
        {"002", left, "INSCRIP.-LIB.xABAN.-15-06-2026"},
        {"002", {}, "INSCRIP.-LIB.xABAN."},
        {"000", left, "INSCRIP.-EGR.C/PASE-15-06-2026"},
        {"011", left, "INSCRIP.-LIB.xFALT.-15-06-2026"},
        {"023", {}, "INSCRIP.-LIB.xSANC."},
        {"0 4", left, "INSCRIP.-FALLECIÓ-15-06-2026"},
        {"00D", left, "INSCRIP.-C.DOCENTE-15-06-2026"},
        {"00X", left, "INSCRIP."},  // an unknown exit state adds nothing
        {"1  ", {}, "NO CURSA 2026"},
        {"14 ", left, "NO CURSA 2026"},
        {"2  ", {}, "PREINSCRIPTO"},
        {"9  ", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const QString text = students::RETORBORA(QString::fromUtf8(c.cursado),
                                                 StateMode::CurrentYear, 2026, c.leftOn);
        // leftJustified pads but does not cut, so the same check holds for the EGR.C/PASE row: 9 +
        // 10 + 1 + 10 = 30 characters, two over the width.
        EXPECT_EQ(text, QString::fromUtf8(c.text).leftJustified(28)) << c.cursado;
    }
    // A text longer than the width is kept whole.
    EXPECT_EQ(students::RETORBORA(u"000", StateMode::CurrentYear, 2026, left).size(), 30);
}

// This mode reads the second character and pads to 15, the exact length of the longest texts, such
// as "ING.C/PASE(REP)".
TEST(Retorbora, PreviousYearTexts) {
    struct Case {
        const char* cursado;
        const char* text;
    };
    // A blank second character has a text of its own, DESCONOCIDO, while an unknown one such as Z
    // gives only blanks.
    const Case cases[] = {
        {"0  ", "DESCONOCIDO"},
        {"00 ", "PROMOVIDO"},
        {"01 ", "REPITIÓ"},
        {"02 ", "ING.C/PASE"},
        {"03 ", "ING.C/PASE(REP)"},
        {"04 ", "FINAL.C.LECTIVO"},
        {"05 ", "EGRESÓ C/PASE"},
        {"06 ", "LIB.x FALTAS"},
        {"07 ", "LIB.x ABANDONO"},
        {"08 ", "LIB.x SANCIONES"},
        {"09 ", "FALLECIÓ"},
        {"0D ", "CLAUS.DOCENTE"},
        {"0Z ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(students::RETORBORA(QString::fromUtf8(c.cursado), StateMode::PreviousYear, 2026),
                  QString::fromUtf8(c.text).leftJustified(15))
            << c.cursado;
}

TEST(Retorbora, TheLatestEventAfterTheStartThatTookRegularStatusDecides) {
    const QDate start(2026, 3, 2);
    using E = keys::StudentEventRow;
    struct Case {
        QList<E> events;
        QDate expected;
    };
    // The flag counts before the date: in the third row the September event is later but has
    // false, so 4 May wins. The start day itself is excluded and the day after it counts. List
    // order does not matter, and a null date means that no event qualified.
    const Case cases[] = {
        {{}, {}},
        {{{QDate(2026, 5, 4), u'A', true},
          {QDate(2026, 8, 10), u'F', true},
          {QDate(2026, 6, 1), u'S', true}},
         QDate(2026, 8, 10)},
        {{{QDate(2026, 9, 1), u'I', false}, {QDate(2026, 5, 4), u'A', true}}, QDate(2026, 5, 4)},
        {{{QDate(2026, 3, 2), u'A', true}, {QDate(2025, 11, 1), u'A', true}},
         {}},  // on or before the start
        {{{QDate(2026, 3, 3), u'F', true}}, QDate(2026, 3, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(students::leavingEventDate(c.events, start), c.expected);
    EXPECT_TRUE(students::needsLeavingEvent(u"002"));
    EXPECT_FALSE(students::needsLeavingEvent(u"00 "));
    // An exit character alone is not enough: with a first character of 1 the text carries no date,
    // so no event has to be looked up.
    EXPECT_FALSE(students::needsLeavingEvent(u"102"));
}

// The reference date is an argument, so the expected ages do not depend on the day the tests run.
// Every text is four characters wide, which keeps the list column aligned.
TEST(Sacaedad, AgeTexts) {
    struct Case {
        QDate birth;
        QDate at;
        const char* text;
    };
    const Case cases[] = {
        {QDate(2016, 5, 13), QDate(2026, 5, 13), " 10 "},  // the birthday itself
        {QDate(2016, 5, 14), QDate(2026, 5, 13), "  9 "},  // the day before it
        {QDate(2016, 12, 31), QDate(2026, 1, 1), "  9 "},
        {QDate(2025, 6, 1), QDate(2026, 5, 13), "----"},  // under one year
        {QDate(2026, 1, 1), QDate(2026, 5, 13), "----"},
        {QDate(1920, 1, 1), QDate(2026, 5, 13), " ** "},  // 106 years
        {QDate(1927, 1, 1), QDate(2026, 5, 13), " 99 "},
        {QDate(), QDate(2026, 5, 13), " ** "},  // no birth date
        // Born on 29 February: a year older on 28 February of a common year.
        {QDate(2016, 2, 29), QDate(2026, 2, 27), "  9 "},
        {QDate(2016, 2, 29), QDate(2026, 2, 28), " 10 "},
        {QDate(2016, 2, 29), QDate(2026, 1, 1), "  9 "},
        {QDate(2016, 2, 29), QDate(2028, 2, 28), " 11 "},  // a leap year: on the 29th
        {QDate(2016, 2, 29), QDate(2028, 2, 29), " 12 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(students::SACAEDAD(c.birth, c.at), QString::fromUtf8(c.text))
            << c.birth.toString().toStdString() << " at " << c.at.toString().toStdString();
}

TEST(Calculacuil, CheckDigits) {
    struct Case {
        const char* document;
        char sex;
        const char* cuil;
    };
    // The digits of prefix and document are weighted 5,4,3,2,7,6,5,4,3,2 and summed modulo 11; the
    // check digit is 11 minus the remainder. For 20-12345678 the sum is 148, the remainder 5 and
    // the digit 6. Remainder 0 gives 0. Remainder 1 would need a 10, so the prefix becomes 23,
    // with digit 9 for a man and 4 otherwise.
    const Case cases[] = {
        {"12345678", 'M', "20-12345678-6"}, {"12345678", 'F', "27-12345678-0"},  // remainder 0
        {"00000001", 'M', "23-00000001-9"},                                      // remainder 1
        {"00000000", 'M', "20-00000000-1"},                                      // remainder 10
        {"00000009", 'F', "23-00000009-4"},  // remainder 1, not male
        {"30111222", 'F', "27-30111222-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(students::CALCULACUIL(QString::fromUtf8(c.document), QChar(c.sex)),
                  QString::fromUtf8(c.cuil))
            << c.document << c.sex;
}

TEST(StudentRow, CellsOfAStudent) {
    students::StudentRecord s;
    s.document = "04567890";
    s.name = "ACOSTA, ANA";
    s.registration = "          ";
    s.fileNumber = 0;
    s.birthDate = QDate(2018, 7, 9);
    s.entryDate = QDate(2026, 3, 2);
    s.course = " 2A M0001P  ";
    // One code feeds two cells: the third character gives this year's state and the second, 0,
    // gives PROMOVIDO for the year before.
    s.cursado = "003";
    s.borra = 0;
    s.rowId = 77;
    s.leftOn = QDate(2026, 4, 20);
    const auto row = students::studentListRow(s, 3, {QDate(2026, 5, 13), 2026});
    EXPECT_EQ(row.number, " 3");
    EXPECT_EQ(row.document, "04.567.890");
    EXPECT_EQ(row.registration, "----------");
    EXPECT_EQ(row.fileNumber, "-----");
    EXPECT_EQ(row.birthDate, "09-07-2018");
    EXPECT_EQ(row.age, "  7 ");
    EXPECT_EQ(row.entryDate, "02-03-2026");
    EXPECT_EQ(row.course, " 2º 'A ' M 0001");
    EXPECT_EQ(row.state, QStringLiteral("INSCRIP.-LIB.xSANC.-20-04-2026").leftJustified(28));
    EXPECT_EQ(row.previous, QStringLiteral("PROMOVIDO").leftJustified(15));
    EXPECT_FALSE(row.attends());
    EXPECT_EQ(row.rowId, 77);

    s.registration = "A-77";
    s.fileNumber = 123;
    // leftOn is still set from the first half, so this also shows that attends() follows cursado
    // and not the leaving date.
    s.cursado = "00 ";
    const auto attending = students::studentListRow(s, 12, {QDate(2026, 5, 13), 2026});
    EXPECT_EQ(attending.number, "12");
    EXPECT_EQ(attending.registration, "A-77");
    EXPECT_EQ(attending.fileNumber, "  123");
    EXPECT_TRUE(attending.attends());
}

TEST(CourseRow, LabelAndCells) {
    // The level letter after the course number, here I, is not part of the label.
    EXPECT_EQ(students::preceptorCourseLabel(u" 1B T0003I  "), " 1º B  T-0003");
    students::PreceptorCourseRow r;
    r.schoolName = "ESCUELA";
    r.label = "x";
    r.year = 2026;
    r.lastFeeMonth = 12;
    // Cell numbers start at 1 here, while the browse columns start at 0.
    EXPECT_EQ(r.cell(1), "ESCUELA");
    EXPECT_EQ(r.cell(6), "2026");
    EXPECT_EQ(r.cell(8), "12");
}

}  // namespace
