// The rules of grade entry: closing dates, current period, dialog choice, loads and saves
// of the register row, the lists.
#include "fixtures.h"
#include "gradeentry/closing.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_rules.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/scales.h"

#include <gtest/gtest.h>

using namespace gradeentry;
using namespace entrytest;

namespace {

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

// The values are positional: level, the four closings in order, then the end of the year. Keep
// them ascending, since the tests below pick days just before and after each one.
ClosingDates dates(QChar level) {
    // The closing dates of a school year ending on 18 December.
    return {level, d(2026, 6, 5), d(2026, 9, 11), d(2026, 12, 4), d(2026, 12, 11), d(2026, 12, 18)};
}

}  // namespace

// A closing day itself still counts as open; the change comes the day after. For level M the first
// closing shuts entry for days 1 to 15 only: from 5 June, 20 June is shut and 21 June is open
// again. The second closing then shuts form O for good but leaves form E open.
TEST(Closing, RulesByLevelAndForm) {
    struct Case {
        const char* what;
        ClosingDates dates;
        QChar form;
        QDate today;
        bool open;
    };
    ClosingDates m = dates(u'M');
    ClosingDates none{u'I', {}, {}, {}, {}, {}};
    ClosingDates noneM{u'M', {}, {}, {}, {}, {}};
    ClosingDates lateYear = m;
    // From 5 June to 30 July is 55 days, so the 15-day pause does not apply and 20 June is open.
    lateYear.yearEnd = d(2026, 7, 30);  // the year ends within 60 days of the first closing
    const Case cases[] = {
        {"M on the first closing date", m, u'E', d(2026, 6, 5), true},
        {"M, 1 day after", m, u'E', d(2026, 6, 6), false},
        {"M, 15 days after", m, u'E', d(2026, 6, 20), false},
        {"M, 16 days after", m, u'E', d(2026, 6, 21), true},
        {"M, 15 days after, year ends within 60 days", lateYear, u'E', d(2026, 6, 20), true},
        {"M form E after the second closing", m, u'E', d(2026, 10, 1), true},
        {"M form O after the second closing", m, u'O', d(2026, 9, 12), false},
        {"M form C on the second closing", m, u'C', d(2026, 9, 11), true},
        {"I after the second closing", dates(u'I'), u' ', d(2026, 9, 12), false},
        {"I on the second closing", dates(u'I'), u' ', d(2026, 9, 11), true},
        {"T after the second closing", dates(u'T'), u' ', d(2026, 9, 12), false},
        {"P form T after the second, before the third", dates(u'P'), u'T', d(2026, 10, 1), true},
        {"P form T after the third", dates(u'P'), u'T', d(2026, 12, 5), false},
        {"P form O after the second", dates(u'P'), u'O', d(2026, 9, 12), false},
        {"P other form, late", dates(u'P'), u'X', d(2026, 12, 31), true},
        {"I without closing dates", none, u' ', d(2026, 3, 1), false},
        {"T without closing dates", {u'T', {}, {}, {}, {}, {}}, u' ', d(2026, 3, 1), false},
        {"M form O without closing dates", noneM, u'O', d(2026, 3, 1), false},
        {"M form R without closing dates", noneM, u'R', d(2026, 3, 1), false},
        {"M form E without closing dates", noneM, u'E', d(2026, 3, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registrationOpen(c.dates, c.form, c.today), c.open) << c.what;
}

// The period moves on the day after a closing: 11 September is still 2, 12 September is 3.
TEST(Closing, CurrentPeriod) {
    struct Case {
        ClosingDates dates;
        QDate today;
        int period;
    };
    // A missing closing stops the count at the period before it. On 1 November the second closing
    // has passed, but without a third the period stays 2; without a fourth it stays 3 even on 20
    // December. With no dates at all the answer is 2, not 1.
    ClosingDates noThird = dates(u'P');
    noThird.close3 = QDate();
    ClosingDates noFourth = dates(u'P');
    noFourth.close4 = QDate();
    const Case cases[] = {
        {dates(u'P'), d(2026, 6, 5), 1},   {dates(u'P'), d(2026, 6, 6), 2},
        {dates(u'P'), d(2026, 9, 11), 2},  {dates(u'P'), d(2026, 9, 12), 3},
        {dates(u'P'), d(2026, 12, 11), 4}, {noThird, d(2026, 11, 1), 2},
        {noFourth, d(2026, 12, 20), 3},    {{u'M', {}, {}, {}, {}, {}}, d(2026, 3, 1), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentPeriod(c.dates, c.today), c.period) << c.today.toString().toStdString();
}

TEST(Choice, DialogByLevelFormAndKind) {
    struct Case {
        QChar level, form;
        const char* kind;
        const char* tag;
        std::optional<DialogKind> dialog;
    };
    // The order of the tests shows in the overlaps. Kind A wins over form T, form O wins over a
    // module tag, and a tag counts as a module only when it starts with M, so "A201" falls through
    // to the choice by form. A form that is not listed, such as Z, ends in Numeros2.
    const Case cases[] = {
        {u'I', u' ', "", "", DialogKind::Inicial},
        {u'P', u'O', "", "", DialogKind::ValoracionP},
        {u'P', u'T', "", "", DialogKind::Primario},
        {u'T', u' ', "", "", DialogKind::Terciario},
        {u'X', u'T', "", "", std::nullopt},
        {u'M', u'T', "A", "    ", DialogKind::Adultos},
        {u'M', u'O', "U", "    ", DialogKind::Adultos1},
        {u'M', u'R', "L", "    ", DialogKind::Cicladas},
        {u'M', u'T', "L", "    ", DialogKind::Letras},
        {u'M', u'O', "L", "    ", DialogKind::ValoracionM},
        {u'M', u'T', "N", "M201", DialogKind::Modulos},
        {u'M', u'O', "N", "M201", DialogKind::ValoracionM},
        {u'M', u'R', "N", "    ", DialogKind::Res188},
        {u'M', u'D', "N", "    ", DialogKind::Res188Adultos},
        {u'M', u'E', "N", "    ", DialogKind::Etapas},
        {u'M', u'B', " ", "    ", DialogKind::Numeros3},
        {u'M', u'T', "N", "    ", DialogKind::Numeros},
        {u'M', u'C', "N", "    ", DialogKind::Numeros2},
        {u'M', u'Z', "N", "A201", DialogKind::Numeros2},
    };
    for (const Case& c : cases) {
        // Kind and tag are fixed-width cells: a row of level M without a tag passes four blanks,
        // not an empty text.
        EXPECT_EQ(
            chooseDialog(c.level, c.form, QString::fromLatin1(c.kind), QString::fromLatin1(c.tag)),
            c.dialog)
            << c.level.toLatin1() << c.form.toLatin1() << c.kind << c.tag;
    }
}

namespace {

// The key cell holds a subject in a list by student and a student's document in a list by subject,
// so its meaning depends on the caller. The subject inside the record key is right in both.
reg::RegisterRow medioRow(const QString& name, const QString& key, const QString& subject,
                          const QString& tag) {
    reg::RegisterRow r(u'M');
    r.setText(reg::common::Name, name);
    r.setText(reg::common::Key, key);
    // The student part is the same for all rows; only the subject part tells them apart here.
    r.setText(reg::common::RecordKey, recordKey(QStringLiteral("40000001"), subject, kPlanP));
    r.setText(reg::medio::AreaOrModule, tag);
    return r;
}

}  // namespace

TEST(Choice, SecondaryRefusalsUseTheRowsOwnSubject) {
    // By student: the subject of the row is in cell 24.
    QList<reg::RegisterRow> byStudent{
        medioRow("TALLER", "L201", "L201", "    "),
        medioRow("CARPINTERÍA", "L310", "L310", "M201"),
        medioRow("CIENCIAS", "L400", "L400", "    "),
        medioRow("FÍSICA", "L410", "L410", "R400"),
    };
    // The tag of another row names its parent by number: "M201" on CARPINTERÍA makes L201 a
    // subject graded by modules, and "R400" on FÍSICA makes L400 the head of an area. The argument
    // 2 selects the list by student.
    EXPECT_EQ(levelMRefusal(byStudent, 0, 2, {}), Refusal::GradedByModules);
    EXPECT_EQ(levelMRefusal(byStudent, 1, 2, {}), Refusal::None);  // a module row itself
    EXPECT_EQ(levelMRefusal(byStudent, 2, 2, {}), Refusal::HeadsAnArea);
    EXPECT_EQ(levelMRefusal(byStudent, 3, 2, {}), Refusal::None);

    // By subject: a student whose document digits match a module's parent is not refused;
    // the second plan rows tell whether the subject has modules.
    QList<reg::RegisterRow> bySubject{medioRow("AZAR, ANA", "42010000", "L555", "    "),
                                      medioRow("ROCA, LEO", "43100000", "L555", "M201")};
    // Document 42010000 carries 201 in the same place as the key L201 does, so a comparison on the
    // key cell would refuse this student because of the M201 row. The subject is L555, which has
    // no modules here.
    EXPECT_EQ(levelMRefusal(bySubject, 0, 1, {}), Refusal::None);
    // The fourth field is the parent subject and the last one the kind of link: 610 hangs from 555
    // as a module (M), and the row below uses R for an area.
    const QList<PlanRow> modules{{kPlanP, "610", "  ", "555", "M"}};
    EXPECT_EQ(levelMRefusal(bySubject, 0, 1, modules), Refusal::GradedByModules);
    const QList<PlanRow> head{{kPlanP, "611", "  ", "555", "R"}};
    EXPECT_EQ(levelMRefusal(bySubject, 0, 1, head), Refusal::HeadsAnArea);
}

TEST(Scales, ListsAndLookup) {
    // The school picks the scale, and for 0091 the course does too: third year gets letters, fifth
    // year gets numbers.
    EXPECT_EQ(primaryScale("0150", " 3A M0101P  ").size(), 11);
    EXPECT_EQ(primaryScale("0091", " 3A M0101P  "),
              QStringList({"--", "SB", "MB", "B ", "R ", "IN"}));
    // at() counts from 0 while listIndex and the selections count from 1, so this entry is
    // selection 3.
    EXPECT_EQ(primaryScale("0091", " 5A M0101P  ").at(2), " 9");
    // "M " is found as itself, never as "MB"; an empty text finds the first entry.
    EXPECT_EQ(listIndex(conductScale(), "M "), 6);
    EXPECT_EQ(listIndex(conductScale(), "MB"), 3);
    EXPECT_EQ(listIndex(conductScale(), ""), 1);
    // 0 means not found and is distinct from 1, the "--" entry. Loads and saves depend on that
    // difference to keep codes they do not know.
    EXPECT_EQ(listIndex(commonPrimaryScale(), "M "), 0);
    EXPECT_EQ(listIndex(codeList(), "NO"), 9);
    // Position 8 counted from 0 is the ninth text, the one that goes with "NO" at index 9 of the
    // code list. The two lists must stay in the same order.
    EXPECT_EQ(specialGradeTexts().at(8), "No optó por esta Asignatura");
}

TEST(Load, Inicial) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Inicial);
    const reg::RegisterRow row = inicialRow("40000001", 7, "Reconoce números.", "");
    // An Inicial row holds only texts, so the list of codes can be empty.
    const GradeEntryValues v = loadValues(spec, row, {});
    EXPECT_EQ(v.at(1).text, "Explora su entorno y comunica lo que descubre.");
    EXPECT_EQ(v.at(2).text, "Reconoce números.");
    EXPECT_EQ(v.at(3).text, "");
}

TEST(Load, PrimarioCodesAndUnknownCodes) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    // " M" is not in the common scale: it loads as "no entry" and the save keeps it.
    const reg::RegisterRow row = primarioRow("40000001", 10, "MB", "  ", "M ", "NS", "--");
    const GradeEntryValues v = loadValues(spec, row, commonPrimaryScale());
    EXPECT_EQ(v.selectionAt(1), 3);  // "MB"
    EXPECT_EQ(v.selectionAt(2), 1);  // blank counts as "--"
    EXPECT_EQ(v.selectionAt(3), 0);  // unknown code
    EXPECT_EQ(v.selectionAt(4), 6);  // "NS"
    EXPECT_EQ(v.selectionAt(5), 1);

    // Edits a copy, leaving the loaded values as they were.
    GradeEntryValues edited = v;
    edited.selectionAt(1) = 2;  // "E "
    // The original row is passed along because a selection of 0 has no code to write; the save
    // then takes the cell from that row.
    const reg::RegisterRow saved = savedRow(spec, edited, row);
    EXPECT_EQ(saved.text(reg::primario::Mark1), "E ");
    // The blank loaded as selection 1, so the save writes "--" although nobody touched this mark.
    EXPECT_EQ(saved.text(reg::primario::Mark2), "--");
    EXPECT_EQ(saved.text(reg::primario::Mark3), "M ");  // kept as stored
    EXPECT_TRUE(saved.changed());
    const QList<ColumnValue> flags = stageFlagsOf(spec, saved);
    // The row has five marks but only the first four give a stage flag. The fifth is not among
    // them.
    ASSERT_EQ(flags.size(), 4);
    EXPECT_EQ(flags[0].column, "etapa_1");
    EXPECT_TRUE(flags[0].value.toBool());
    EXPECT_FALSE(flags[1].value.toBool());
    EXPECT_TRUE(flags[2].value.toBool());  // the kept code counts as a mark
    EXPECT_TRUE(flags[3].value.toBool());
}

TEST(Load, PrimarioNumberCodesOfSchool0091KeepTheirBlank) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    // The list runs down from "--" through "10" and " 9", so " 9" is selection 3 and " 5" is
    // selection 7. Codes are two characters wide, and without the leading blank a number would not
    // match its entry.
    const QStringList scale = primaryScale("0091", " 5A M0101P  ");
    const reg::RegisterRow row = primarioRow("40000001", 10, " 9", "10", "--", "--", "--");
    GradeEntryValues v = loadValues(spec, row, scale);
    EXPECT_EQ(v.selectionAt(1), 3);
    EXPECT_EQ(v.selectionAt(2), 2);
    v.selectionAt(4) = 7;  // " 5"
    const QList<ColumnValue> cols = columnsOf(spec, savedRow(spec, v, row));
    EXPECT_EQ(cols[0].value.toText(), " 9");
    // Columns are counted from 0, so the fourth mark is cols[3] and goes to the column of the
    // definitive grade.
    EXPECT_EQ(cols[3].column, "definitiva");
    EXPECT_EQ(cols[3].value.toText(), " 5");
}

TEST(Load, TerciarioMarksDateAttendanceAndCondition) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Terciario);
    TertiaryMarks m;
    m.p[0] = "A ";
    m.p[2] = " 7";
    m.recu1 = "10";
    // The cell holds day, month and year in that order, so this is 12 November and not 11
    // December.
    m.date = "12-11-2026";
    m.attendance = 0;
    m.condition = "EGPASE";
    const reg::RegisterRow row = terciarioRow("40000001", 36, m);
    // The attendance options come from the caller, whereas the conditions are built by the load,
    // which may add to them.
    GradeEntryValues v = loadValues(spec, row, {"Ninguna OPCIÓN", "Asistió el 75% de las Clases"});
    EXPECT_EQ(v.at(1).text, "A ");
    EXPECT_EQ(v.at(2).text, "  ");
    EXPECT_EQ(v.at(3).text, " 7");
    EXPECT_EQ(v.at(9).text, "10");
    EXPECT_EQ(v.at(13).date, QDate(2026, 11, 12));
    EXPECT_EQ(v.pair[1], 1);  // 0 reads as the first option
    // An unknown stored condition is an entry of its own, chosen, and kept by the save.
    EXPECT_EQ(v.conditions.size(), 7);
    EXPECT_EQ(v.pair[2], 7);
    EXPECT_EQ(conditionShownTexts(v.conditions).last(), "EGPASE");

    // The save tidies typed marks into two characters: letters become capitals with the blank
    // after them, as in "P ", and digits get it in front, as in " 5".
    v.at(2).text = "p";
    v.at(4).text = "5";
    // An invalid date clears the cell to the empty date mask, and the column then receives an
    // invalid date rather than some default day.
    v.at(13).date = QDate();
    const reg::RegisterRow saved = savedRow(spec, v, row);
    EXPECT_EQ(saved.text(reg::terciari::Eval2), "P ");
    EXPECT_EQ(saved.text(reg::terciari::Eval4), " 5");
    EXPECT_EQ(saved.text(reg::terciari::Condition), "EGPASE");
    EXPECT_EQ(saved.text(reg::terciari::ApprovalDate), "  -  -    ");
    const QList<ColumnValue> cols = columnsOf(spec, saved);
    // The mark columns are numeric, so letters need numbers outside the range of marks: A is
    // written as 99 and P as 98, while " 5" is plain 5.
    EXPECT_EQ(cols[0].value.toNumber(), base::Decimal(99));
    EXPECT_EQ(cols[1].value.toNumber(), base::Decimal(98));
    EXPECT_EQ(cols[3].value.toNumber(), base::Decimal(5));
    EXPECT_EQ(cols[12].column, "fechaprob");
    EXPECT_FALSE(cols[12].value.toDate().isValid());
    // The row held attendance 0, but it loaded as option 1, so the save writes 1.
    EXPECT_EQ(cols[13].value.toNumber(), base::Decimal(1));
    EXPECT_EQ(cols[14].value.toText(), "EGPASE");

    // Choosing a listed condition stores its code.
    v.pair[2] = 6;
    EXPECT_EQ(savedRow(spec, v, row).text(reg::terciari::Condition), "COLOQ.");
    // A known stored condition is not duplicated.
    m.condition = "REG.  ";
    const GradeEntryValues known = loadValues(spec, terciarioRow("1", 1, m), {});
    // The stored code has trailing blanks and still matches entry 2, so the list keeps its six
    // entries.
    EXPECT_EQ(known.conditions.size(), 6);
    EXPECT_EQ(known.pair[2], 2);
}

TEST(Save, TertiaryMarkCheckAndForms) {
    // Valid are a blank, the letters A, P and N in either case, and whole numbers from 0 to 10
    // with a blank on either side. Leading zeros are refused, so "05" and "00" fail while "0"
    // passes.
    for (const char* ok : {"  ", "", "A", "a", "P ", "N", "0", "10", " 7", "7 "})
        EXPECT_TRUE(tertiaryMarkValid(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"11", "B", "5.", "-1", "1A", "05", "00"})
        EXPECT_FALSE(tertiaryMarkValid(QString::fromLatin1(bad))) << bad;
}

// A blank cell is no mark: only a code other than "--" fills a stage. A blank reaches the save
// when the list was left on no entry and the row keeps what it held.
TEST(Save, StageFlagsOfPrimaryRowsSkipBlankCells) {
    const DialogSpec& spec = *dialogSpec(DialogKind::Primario);
    // The row goes straight to stageFlagsOf, because loading and saving it first would turn the
    // blanks into "--" and the blank case would not be reached.
    const QList<ColumnValue> flags =
        stageFlagsOf(spec, primarioRow("40000001", 10, "MB", "  ", "--", "", "--"));
    ASSERT_EQ(flags.size(), 4);
    EXPECT_TRUE(flags[0].value.toBool());
    EXPECT_FALSE(flags[1].value.toBool()) << "two blanks";
    EXPECT_FALSE(flags[2].value.toBool());
    EXPECT_FALSE(flags[3].value.toBool()) << "empty";
}

TEST(Save, StageFlagsOfTertiaryAndKindergartenRows) {
    TertiaryMarks m;
    // This one mark fills the second flag and leaves the first unset, so each recovery mark counts
    // for its own stage.
    m.recu2 = " 4";
    const reg::RegisterRow t = terciarioRow("1", 1, m);
    const QList<ColumnValue> tf = stageFlagsOf(*dialogSpec(DialogKind::Terciario), t);
    EXPECT_FALSE(tf[0].value.toBool());
    EXPECT_TRUE(tf[1].value.toBool());
    // A text of nothing but blanks does not fill a stage.
    const QList<ColumnValue> inf =
        stageFlagsOf(*dialogSpec(DialogKind::Inicial), inicialRow("1", 1, "   ", "texto"));
    EXPECT_FALSE(inf[0].value.toBool());
    EXPECT_TRUE(inf[1].value.toBool());
}

TEST(Save, ColumnComparison) {
    using base::Value;
    // Trailing blanks are padding and do not count, but a leading blank is part of the code, so "
    // 9" and "9" differ. Empty texts and invalid dates equal a null column, which avoids seeing a
    // change where nothing was entered.
    EXPECT_TRUE(sameColumnValue(Value::text("B "), Value::text("B")));
    EXPECT_TRUE(sameColumnValue(Value::text(""), Value()));
    EXPECT_FALSE(sameColumnValue(Value::text(" 9"), Value::text("9")));
    EXPECT_TRUE(sameColumnValue(Value::number(7), Value::number(base::Decimal(7))));
    EXPECT_TRUE(sameColumnValue(Value::date(QDate()), Value()));
    EXPECT_FALSE(sameColumnValue(Value::date(QDate(2026, 1, 1)), Value()));
}

// Recovery opens on a failing final mark, and the scale in use decides what fails. In school 0091
// the letter IN fails and R does not; in fifth year 5 fails and 6 passes. The code AC also opens
// it, but "--" does not, since no mark has been given yet.
TEST(Primary, RecoveryRule) {
    struct Case {
        const char* school;
        const char* course;
        const char* final;
        bool enabled;
    };
    const Case cases[] = {
        {"0150", " 3A M0101P  ", "NS", true},  {"0150", " 3A M0101P  ", "A ", true},
        {"0150", " 3A M0101P  ", "MB", false}, {"0091", " 2A M0101P  ", "IN", true},
        {"0091", " 2A M0101P  ", "R ", false}, {"0091", " 5A M0101P  ", " 5", true},
        {"0091", " 5A M0101P  ", " 6", false}, {"0091", " 5A M0101P  ", "AC", true},
        {"0091", " 5A M0101P  ", "--", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recoveryEnabled(c.school, c.course, c.final), c.enabled)
            << c.school << c.course << c.final;
}

TEST(Save, AreaGroup) {
    const QString plan = QStringLiteral("2010 30101M    ");
    const QString tertiary = QStringLiteral("2015 10201T    ");
    const QList<PlanRow> rows{{plan, "201", "A1", "   ", " "},
                              {plan, "202", "  ", "   ", " "},
                              {plan, "203", "A1", "   ", " "}};
    QStringList group{"stale"};
    // The group is every subject with the same area code, the one asked for included, written with
    // an L in front. 201 and 203 share A1; 202 has no area and stays out. The old content of the
    // list is dropped.
    SARERO("203", group, rows, {});
    EXPECT_EQ(group, QStringList({"L201", "L203"}));
    SARERO("202", group, rows, {});
    // A subject without an area code empties the group, so the result of the previous call cannot
    // linger.
    EXPECT_TRUE(group.isEmpty());
    // Not in the first rows: the second ones.
    SARERO("301", group, rows, {{plan, "301", "B1", "", ""}, {plan, "302", "B1", "", ""}});
    // The second rows are searched when the subject is missing from the first, and the group is
    // then built from them alone.
    EXPECT_EQ(group, QStringList({"L301", "L302"}));
    // A tertiary plan's own area codes make no group.
    SARERO("401", group, {{tertiary, "401", "CA", "", ""}, {tertiary, "402", "CA", "", ""}}, {});
    EXPECT_TRUE(group.isEmpty());
}

TEST(Shared, RemarkLimitConductLinkAndNoRule) {
    const QString limit(kRemarkLimit, u'x');
    EXPECT_FALSE(remarkPassesLimit("", limit));
    // Takes the text before and after a key press and is true only when the length goes from
    // within the limit to beyond it.
    EXPECT_TRUE(remarkPassesLimit(limit, limit + "y"));
    EXPECT_FALSE(remarkPassesLimit(limit + "y", limit + "yz")) << "once, not on every key";
    EXPECT_FALSE(remarkPassesLimit(limit, limit + "   ")) << "trailing blanks do not count";
    // Both conditions are needed: the first argument must be 1 and the flag must be set.
    EXPECT_TRUE(conductEnabled(1, true));
    EXPECT_FALSE(conductEnabled(2, true));
    EXPECT_FALSE(conductEnabled(1, false));

    // Selection 2 is the source, and 4 and 6 are the targets that follow it.
    const NoRule rule{109, inSelection(2), {inSelection(4), inSelection(6)}, {209, 309}};
    GradeEntryValues v;
    v.selectionAt(2) = kNoOptionIndex;
    // The pair {1, 2} holds the values the targets fall back to, in their order. While the source
    // is on the no option, both targets are forced to it and the pair is not used.
    applyNoRule(rule, {1, 2}, v);
    EXPECT_EQ(v.selectionAt(4), kNoOptionIndex);
    EXPECT_EQ(v.selectionAt(6), kNoOptionIndex);
    v.selectionAt(2) = 3;
    // The same values are used again, so both targets start on the no option. Leaving it on the
    // source gives selection 4 the 1 and selection 6 the 2; the source's own 3 is not copied.
    applyNoRule(rule, {1, 2}, v);
    EXPECT_EQ(v.selectionAt(4), 1);
    EXPECT_EQ(v.selectionAt(6), 2);
}
