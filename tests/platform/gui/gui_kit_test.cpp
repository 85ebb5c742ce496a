// Screens driven through the kit's test driver, on the offscreen platform.

#include "cell_drawing.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "platform/gui/internal.h"
#include "platform/gui/main_window.h"
#include "platform/gui/pictures.h"

#include "platform/os/program_temp.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

using gui::Dialog;
using gui::Driver;
using gui::MsgKind;
using gui::Screen;

const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

// ---------------------------------------------------------------- edit fields

struct MaskCase {
    const char* name;
    const char* picture;  // "" for none
    int maxLength;
    const char* initial;
    const char* keys;
    const char* shown;  // what the field shows afterwards
    bool focusPassed;   // the focus went on to the next control
    int beeps;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, TypingFollowsThePicture) {
    const MaskCase& c = GetParam();
    Driver drv;
    QString value = QString::fromUtf8(c.initial);
    QString shown;
    bool passed = false;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(10, QString::fromUtf8(c.keys));
        shown = s.text(10);
        passed = s.focusedId() != 10;
        s.close();
    });
    Dialog dlg("TEST_FORM");
    auto& e = dlg.edit(10).bind(value);
    if (*c.picture) e.picture(QString::fromUtf8(c.picture));
    if (c.maxLength) e.maxLength(c.maxLength);
    dlg.edit(11);  // the next control
    dlg.activate();
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(value, QString::fromUtf8(c.shown)) << "the bound variable follows the field";
    EXPECT_EQ(passed, c.focusPassed);
    EXPECT_EQ(drv.beeps(), c.beeps);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pictures, MaskTest, ::testing::Values(
    MaskCase{"digits_full", "99999999", 0, "", "12345678", "12345678", true, 0},
    MaskCase{"digits_refuse_letter", "99999999", 0, "", "12a3", "123     ", false, 1},
    MaskCase{"digits_enter_passes", "99999999", 0, "", "12\n", "12      ", true, 0},
    MaskCase{"date", "99-99-9999", 0, "", "13052024", "13-05-2024", true, 0},
    MaskCase{"upper", "@!", 6, "", "abc", "ABC", false, 0},
    MaskCase{"upper_full_passes", "@!", 3, "", "abc", "ABC", true, 0},
    MaskCase{"first_key_replaces", "@K 99", 0, "12", "3", "3 ", false, 0},
    MaskCase{"without_k_overwrites", "99", 0, "12", "3", "32", false, 0},
    MaskCase{"max_length_refuses_more", "", 4, "", "abcd", "abcd", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Edit, NumbersDatesAndPasswords) {
    Driver drv;
    int legajo = 0;
    QDate born;
    QString pass;
    QString shownNumber, shownDate;
    drv.on("TEST_FORM", [&](Screen& s) {
        EXPECT_EQ(s.text(10), "    0");
        s.type(10, "123\t");  // the first key replaces a number
        shownNumber = s.text(10);
        s.type(11, "29022024");
        s.type(12, "clave");
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(legajo).picture("99999");
    dlg.edit(11).bind(born);
    dlg.edit(12).bind(pass).maxLength(10).password();
    dlg.edit(13);
    dlg.activate();
    EXPECT_EQ(legajo, 123);
    EXPECT_EQ(shownNumber, "  123");
    EXPECT_EQ(born, QDate(2024, 2, 29));
    EXPECT_EQ(pass, "clave");
}

// Keys typed into a field; ">" stands for the Right arrow (it leaves a blank in the mask).
void typeWithArrows(Screen& s, int id, const QString& keys) {
    const QStringList runs = keys.split(u'>');
    for (int i = 0; i < runs.size(); ++i) {
        if (i == 0)
            s.type(id, runs[i]);
        else
            s.typeKeys(runs[i]);
        if (i + 1 < runs.size()) s.key(Qt::Key_Right);
    }
}

// Dates as people type them, into the masked field "99-99-9999" and into the date picker, read
// by one rule: whole only with a four-digit year or a two-digit one (80..99 -> 19xx, 00..79 ->
// 20xx). A typed date that cannot be read is refused where it was typed: one message naming the
// field, the focus stays, the dialog's buttons wait (but those that cancel, and Esc); only a
// blank field is the empty date. The picker starts from a February date, which it keeps while
// it refuses what was typed.
struct TypedDateCase {
    const char* name;
    const char* keys;
    QDate bound;            // invalid: refused
    bool maskOnly = false;  // arrows over the mask's blanks, or more digits than it holds
};

enum class DateControl { Masked, Picker };

// TEST_FORM's date field of the kind (the masked edit 10 or the picker 45), with edit 11 after it.
void bindDate(Dialog& dlg, DateControl control, QDate& date) {
    if (control == DateControl::Picker)
        dlg.date(45).bind(date);
    else
        dlg.edit(10).bind(date);
    dlg.edit(11);
}

class TypedDateTest : public ::testing::TestWithParam<std::tuple<TypedDateCase, DateControl>> {};

TEST_P(TypedDateTest, AWholeDateIsTakenAnythingElseIsRefusedWhereTyped) {
    const auto& [c, control] = GetParam();
    const bool picker = control == DateControl::Picker;
    const int id = picker ? 45 : 10;
    const QDate start = picker ? QDate(2026, 2, 14) : QDate();
    Driver drv;
    QDate date = start;
    QString shown;
    int focusAfterLeave = 0, saves = 0;
    QList<gui::Message> onLeaving, onPressing;
    drv.on("TEST_FORM", [&](Screen& s) {
        typeWithArrows(s, id, QString::fromUtf8(c.keys));
        s.leave(id);
        focusAfterLeave = s.focusedId();
        shown = s.text(id);
        onLeaving = drv.messages();
        drv.clear();
        s.press(30);
        onPressing = drv.messages();
        s.close();
        EXPECT_FALSE(s.isOpen()) << "Esc closes whatever the field holds";
    });
    Dialog dlg("TEST_FORM");
    bindDate(dlg, control, date);
    dlg.button(30).onClick([&] { ++saves; });
    dlg.activate();
    if (c.bound.isValid()) {
        EXPECT_EQ(date, c.bound) << "typed " << c.keys << ", got " << date.toString().toStdString();
        EXPECT_TRUE(drv.messages().isEmpty());
        EXPECT_EQ(saves, 1);
        if (picker) EXPECT_EQ(shown, c.bound.toString("dd-MM-yyyy"));
        return;
    }
    EXPECT_EQ(date.isValid(), picker) << "never another date: the picker keeps its own";
    if (picker) EXPECT_EQ(date, start);
    EXPECT_EQ(focusAfterLeave, id) << "the focus stays in the refused field";
    EXPECT_EQ(saves, 0) << "the button waits for a readable date";
    EXPECT_FALSE(onLeaving.isEmpty());
    EXPECT_EQ(onPressing.size(), 1) << "one message for the press";
    for (const gui::Message& m : onLeaving + onPressing) {
        EXPECT_EQ(m.kind, MsgKind::Stop);
        EXPECT_EQ(m.text,
                  "La fecha ingresada no es una fecha válida: corríjala, o bórrela para "
                  "dejar el campo sin fecha.");
    }
}

// clang-format off
const TypedDateCase kTypedDates[] = {
    TypedDateCase{"four_digit_year", "17122024", QDate(2024, 12, 17)},
    TypedDateCase{"two_digit_year_2000s", "171224", QDate(2024, 12, 17)},
    TypedDateCase{"two_digit_year_1980", "171280", QDate(1980, 12, 17)},
    TypedDateCase{"two_digit_year_2079", "171279", QDate(2079, 12, 17)},
    TypedDateCase{"one_digit_too_many_stays_out", "171220245", QDate(2024, 12, 17), true},
    TypedDateCase{"three_digit_year", "1712202", QDate()},
    TypedDateCase{"one_digit_year", "17122", QDate()},
    TypedDateCase{"no_year", "1712", QDate()},
    TypedDateCase{"month_missing", "17", QDate()},
    TypedDateCase{"blank_inside_the_year", "171220>4", QDate(), true},
    TypedDateCase{"blank_before_the_day", ">7122024", QDate(2024, 12, 7), true},
    TypedDateCase{"february_31", "31022024", QDate()},
    TypedDateCase{"february_29_leap", "29022024", QDate(2024, 2, 29)},
    TypedDateCase{"february_29_not_leap", "29022023", QDate()},
    TypedDateCase{"april_31", "31042026", QDate()},
    TypedDateCase{"day_zero", "00052024", QDate()},
    TypedDateCase{"month_13", "01132024", QDate()},
    TypedDateCase{"year_zero", "17120000", QDate()},
};
// clang-format on

// Every case in the masked field; those without the mask's own keys in the picker too.
std::vector<std::tuple<TypedDateCase, DateControl>> typedDateRuns() {
    std::vector<std::tuple<TypedDateCase, DateControl>> runs;
    for (const TypedDateCase& c : kTypedDates) {
        runs.emplace_back(c, DateControl::Masked);
        if (!c.maskOnly) runs.emplace_back(c, DateControl::Picker);
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Dates, TypedDateTest, ::testing::ValuesIn(typedDateRuns()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == DateControl::Picker ? "_picker"
                                                                                    : "_masked");
                         });

// After a refused date, in either kind of date field: the corrected date is taken by the next
// press, with no further message; a button that cancels closes the dialog at once, and so does
// Esc; emptying the field is "no date".
TEST(Edit, ARefusedDateOnceCorrectedLetsTheNextPressWork) {
    struct Case {
        const char* name;
        const char* correction;  // typed over the refused date; nullptr: leave it refused
        int press;               // 30 saves, 31 cancels, 0 Esc
        QDate saved;             // what the save took; invalid: no save
        bool cancelled;
    };
    const Case cases[] = {
        {"corrected", "17122026", 30, QDate(2026, 12, 17), false},
        {"emptied", "\b\b\b\b\b\b\b\b", 30, QDate(), false},
        {"cancel_button", nullptr, 31, QDate(), true},
        {"escape", nullptr, 0, QDate(), true},
    };
    for (const DateControl control : {DateControl::Masked, DateControl::Picker}) {
        const bool picker = control == DateControl::Picker;
        const int id = picker ? 45 : 10;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (picker ? " picker" : " masked"));
            Driver drv;
            QDate date = QDate(2026, 2, 14);
            int saves = 0;
            QDate atSave(1900, 1, 1);
            qsizetype messagesBeforePress = 0;
            drv.on("TEST_FORM", [&](Screen& s) {
                s.type(id, "31042026");
                s.leave(id);
                if (c.correction) {
                    s.typeKeys(c.correction);
                    if (picker) s.key(Qt::Key_Tab);
                }
                messagesBeforePress = drv.messages().size();
                if (c.press)
                    s.press(c.press);
                else
                    s.close();
            });
            Dialog dlg("TEST_FORM");
            bindDate(dlg, control, date);
            dlg.button(30).onClick([&] {
                ++saves;
                atSave = date;
                dlg.end();
            });
            dlg.button(31).cancel().onClick([&] { dlg.cancel(); });
            EXPECT_EQ(dlg.activate(), !c.cancelled);
            EXPECT_FALSE(dlg.isOpen());
            EXPECT_EQ(saves, c.cancelled ? 0 : 1);
            if (!c.cancelled) EXPECT_EQ(atSave, c.saved);
            EXPECT_EQ(drv.messages().size(), messagesBeforePress) << "nothing more to tell";
            EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
        }
    }
}

// The picker: a date can be emptied from the keyboard, Esc puts back the date it held, a
// pasted date is read by the same rule (refused with a message, each time the picker is left,
// when it cannot be read), and only digits are typed.
TEST(Edit, ThePickerTakesTypedDatesLikeTheMaskedField) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> keys;
        QDate bound;
        int beeps;
        int messages = 0;
    };
    const QDate start(2026, 2, 14);
    const Case cases[] = {
        {"backspaces_empty_it", [](Screen& s) { s.type(45, QString(8, u'\b')); }, QDate(), 0},
        {"one_backspace_leaves_three_year_digits", [](Screen& s) { s.type(45, "\b"); }, start, 0,
         1},
        {"escape_keeps_the_date",
         [](Screen& s) {
             s.type(45, "3104");
             s.key(Qt::Key_Escape);
         },
         start, 0},
        {"letters_refused", [](Screen& s) { s.type(45, "1a7b122026"); }, QDate(2026, 12, 17), 2},
        {"pasted_whole", [](Screen& s) { s.paste(45, "17-12-2026"); }, QDate(2026, 12, 17), 0},
        {"pasted_impossible", [](Screen& s) { s.paste(45, "31/04/2026"); }, start, 0, 2},
        {"pasted_digits", [](Screen& s) { s.paste(45, "17122026"); }, QDate(2026, 12, 17), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver drv;
        QDate date = start;
        drv.on("TEST_FORM", [&](Screen& s) {
            c.keys(s);
            if (!s.isOpen()) return;
            s.leave(45);
            s.close();
        });
        Dialog dlg("TEST_FORM");
        dlg.date(45).bind(date);
        dlg.edit(11);
        dlg.activate();
        EXPECT_EQ(date, c.bound) << date.toString().toStdString();
        EXPECT_EQ(drv.beeps(), c.beeps);
        EXPECT_EQ(drv.messages().size(), c.messages);
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }
}

// Numbers typed into a decimal picture as staff write them: the comma is the decimal mark as
// the point is, thousands marks are read, and a key the field cannot take leaves it as it was
// with a message saying why (before, the comma only beeped and the digits after it ran on into
// the whole part: "1234,56" became 12345.60). The field keeps the focus however much is typed;
// the bound text is the value shown once the field is left.
struct DecimalCase {
    const char* name;
    const char* picture;
    const char* initial;
    const char* keys;
    const char* shown;    // after leaving the field
    const char* refusal;  // what the message of the refused keys says; "" for none
};

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, TheBoundTextIsTheNumberShown) {
    const DecimalCase& c = GetParam();
    Driver drv;
    QString amount = QString::fromUtf8(c.initial);
    QString shown;
    bool stayed = false;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(10, QString::fromUtf8(c.keys));
        stayed = s.focusedId() == 10;
        s.leave(10);
        shown = s.text(10);
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(amount).picture(QString::fromUtf8(c.picture));
    dlg.edit(11);
    dlg.activate();
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(amount, QString::fromUtf8(c.shown));
    EXPECT_TRUE(stayed) << "a decimal field keeps the focus: more decimals may follow";
    EXPECT_EQ(drv.beeps(), 0);
    if (*c.refusal) {
        ASSERT_FALSE(drv.messages().isEmpty());
        EXPECT_EQ(drv.messages().front().title, "Atención");
        EXPECT_TRUE(drv.messages().front().text.contains(QString::fromUtf8(c.refusal)))
            << drv.messages().front().text.toStdString();
    } else {
        EXPECT_TRUE(drv.messages().isEmpty()) << drv.messages().front().text.toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Numbers, DecimalTest, ::testing::Values(
    DecimalCase{"integer_only", "99999.99", "    0.00", "150", "  150.00", ""},
    DecimalCase{"integer_and_point", "99999.99", "    0.00", "150.", "  150.00", ""},
    DecimalCase{"integer_and_decimals", "99999.99", "    0.00", "1500.50", " 1500.50", ""},
    DecimalCase{"comma_decimals", "99999.99", "    0.00", "1234,56", " 1234.56", ""},
    DecimalCase{"comma_one_decimal", "99999.99", "", "1500,5", " 1500.50", ""},
    DecimalCase{"thousands_point_comma", "99999.99", "", "1.500,50", " 1500.50", ""},
    DecimalCase{"thousands_comma_point", "99999.99", "", "1,500.50", " 1500.50", ""},
    DecimalCase{"thousands_widest", "99999.99", "", "12.345,67", "12345.67", ""},
    DecimalCase{"zero_point_five", "99999.99", "", "0.5", "    0.50", ""},
    DecimalCase{"point_five", "99999.99", "  150.00", ".5", "    0.50", ""},
    DecimalCase{"first_key_replaces", "99999.99", " 1500.00", "7", "    7.00", ""},
    DecimalCase{"minus_with_a_sign", "#####.##", "", "-3", "   -3.00", ""},
    DecimalCase{"minus_without_a_sign", "99999.99", "", "-3", "    3.00", "no admite números negativos"},
    DecimalCase{"second_point_refused", "99999.99", "", "1.5.2", "    1.52", "no puede leer \"1.5.\""},
    DecimalCase{"a_letter", "99999.99", "", "15a0", "  150.00", "admite sólo números"},
    DecimalCase{"mark_with_point", "99.99", "", "7.5", " 7.50", ""},
    DecimalCase{"mark_with_comma", "9.9", "", "4,5", "4.5", ""},
    DecimalCase{"digits_past_the_whole_part", "99.99", "", "0750", "75.00", "admite hasta 2 cifras"},
    DecimalCase{"one_decimal_too_many", "9.9", "", "7.25", "7.2", "admite un solo decimal"},
    DecimalCase{"longer_than_the_picture", "99999.99", "", "123456789", "12345.00", "admite hasta 5 cifras"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A number that cannot be read when the field is left ("1.500" in a field of two decimals:
// 1.5 typed with a decimal too many, or thousands left unfinished) keeps the focus with a
// message, and the bound text never holds another number meanwhile.
TEST(Edit, AnUnreadableNumberKeepsTheFocusAndSaysWhy) {
    Driver drv;
    QString amount = "    0.00";
    int focused = 0;
    QString boundMeanwhile;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(10, "1.500\t");
        focused = s.focusedId();
        boundMeanwhile = amount;
        s.typeKeys(",5\t");  // finished as thousands: 1500.5
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(amount).picture("99999.99");
    dlg.edit(11);
    dlg.activate();
    EXPECT_EQ(focused, 10);
    EXPECT_EQ(boundMeanwhile, "*****.**");
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_TRUE(drv.messages().front().text.contains("admite hasta 2 decimales (los miles"))
        << drv.messages().front().text.toStdString();
    EXPECT_EQ(amount, " 1500.50");
}

// Field 10 as a number of three digits bound to `part`, driven by `keys` and then left; gives
// the control that had the focus once the keys were typed.
int drivePart(Driver& drv, int& part, const std::function<void(Screen&)>& keys) {
    int focused = 0;
    drv.on("TEST_FORM", [&](Screen& s) {
        keys(s);
        focused = s.focusedId();
        if (s.focusedId() == 10) s.leave(10);
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(part).picture("999");
    dlg.edit(11);
    dlg.activate();
    return focused;
}

// Digits bound to a number: a digit too many for a field that kept the focus, or a decimal
// mark, is refused with a message and never starts a new number. A digit typed after a click
// past the number, or after End over a number shown right-aligned, goes on after its digits
// (before, it was dropped without a word).
TEST(Edit, DigitsOfANumberGoOnAfterAClickPastThem) {
    struct Case {
        const char* name;
        int initial;
        std::function<void(Screen&)> keys;
        int bound;
        const char* refusal;  // "" for none
    };
    const Case cases[] = {
        {"full_field_refuses_a_digit_more", 0,
         [](Screen& s) {
             s.type(10, "123");  // full: on to the next field
             s.type(10, "");     // back, and to the end of the number
             s.key(Qt::Key_End);
             s.typeKeys("4");
         },
         123, "admite hasta 3 cifras"},
        {"decimal_mark_refused", 0, [](Screen& s) { s.type(10, "7,5"); }, 75,
         "admite sólo números enteros"},
        {"click_past_the_digit", 0,
         [](Screen& s) {
             s.type(10, "1");
             s.clickAt(10, 0.9);
             s.typeKeys("2");
         },
         12, ""},
        {"end_over_a_shown_number", 4,
         [](Screen& s) {
             s.type(10, "");
             s.key(Qt::Key_End);
             s.typeKeys("2");
         },
         42, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver drv;
        int part = c.initial;
        EXPECT_EQ(drivePart(drv, part, c.keys), 10);
        EXPECT_EQ(part, c.bound);
        if (*c.refusal) {
            ASSERT_EQ(drv.messages().size(), 1);
            EXPECT_TRUE(drv.messages().front().text.contains(QString::fromUtf8(c.refusal)))
                << drv.messages().front().text.toStdString();
        } else {
            EXPECT_TRUE(drv.messages().isEmpty());
        }
    }
}

// Characters a field refuses by its own rule are refused where they are typed, with the
// field's reason: the field stays as it was and the rest never goes on into the next field.
TEST(Edit, ACharacterTheFieldRefusesSaysWhy) {
    Driver drv;
    QString mark, next;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(10, "7.");
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(mark).picture("@!").maxLength(2).refuseKeys(".,", "sin decimales.");
    dlg.edit(11).bind(next);
    dlg.activate();
    EXPECT_EQ(mark, "7");
    EXPECT_EQ(next, "");
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages().front().text, "Este campo no admite \".\": sin decimales.");
}

TEST(Edit, ANumberLongerThanItsPictureShowsMarksNotAnotherNumber) {
    Driver drv;
    QString amount = "123456.5";
    QString small = "150";
    drv.on("TEST_FORM", [&](Screen& s) {
        EXPECT_EQ(s.text(10), "*****.**");
        EXPECT_EQ(s.text(11), "  150.00");
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(amount).picture("99999.99");
    dlg.edit(11).bind(small).picture("99999.99");
    dlg.activate();
    EXPECT_EQ(amount, "123456.5") << "shown only: the variable keeps its value";
}

TEST(Edit, RefreshShowsTheBoundValueAgain) {
    Driver drv;
    QString doc = "12345678";
    QDate d(2024, 3, 1);
    drv.on("TEST_FORM", [&](Screen& s) {
        EXPECT_EQ(s.text(10), "12345678");
        EXPECT_EQ(s.text(11), "01-03-2024");
        s.press(30);
        EXPECT_EQ(s.text(10), "87654321");
        EXPECT_EQ(s.text(11), "  -  -    ");
        EXPECT_EQ(s.text(26), "87654321");
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).bind(doc).picture("99999999");
    dlg.edit(11).bind(d);
    dlg.label(26).bind(doc);
    dlg.button(30).onClick([&] {
        doc = "87654321";
        d = QDate();
        dlg.refreshAll();
    });
    dlg.activate();
}

// A click past what was typed, as in the middle of a blank centred field, puts the caret right
// after it: what is typed then fills the picture in order.
TEST(Edit, AClickPastTheTextTypesFromItsEnd) {
    struct Case {
        const char* initial;
        gui::Align align;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"", gui::Align::Center, "20111222", "20111222"},
        {"1234", gui::Align::Left, "56", "123456  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " + " + c.keys);
        Driver drv;
        QString doc = QString::fromUtf8(c.initial);
        drv.on("TEST_FORM", [&](Screen& s) {
            s.clickAnyway(10);
            s.typeKeys(QString::fromUtf8(c.keys));
            EXPECT_EQ(s.text(10), QString::fromUtf8(c.shown));
            s.close();
        });
        Dialog dlg("TEST_FORM");
        dlg.edit(10).bind(doc).picture("99999999").align(c.align);
        dlg.edit(11);
        dlg.activate();
    }
}

// A failing check keeps the focus in the field; buttons wait for it; cancel is exempt.
TEST(Edit, FailingCheckKeepsTheFocusAndCancelStillCloses) {
    Driver drv;
    QString pass;
    int saves = 0, leaves = 0;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(12, "1234");
        s.leave(12);
        EXPECT_EQ(s.focusedId(), 12) << "the check failed: the focus stays";
        s.press(30);
        EXPECT_EQ(saves, 0) << "the save waits for the field's check";
        EXPECT_EQ(s.focusedId(), 12);
        s.press(31);  // cancel: no check
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).picture("99999999");
    dlg.edit(12)
        .bind(pass)
        .maxLength(10)
        .valid([&] {
            if (pass.trimmed() == "1234") {
                gui::msgStop("La Contraseña no puede ser la misma que el Número de Documento...",
                             "Atención");
                return false;
            }
            return true;
        })
        .onLostFocus([&] { ++leaves; });
    dlg.edit(13);
    dlg.button(30).onClick([&] {
        ++saves;
        dlg.end();
    });
    dlg.button(31).cancel().onClick([&] { dlg.cancel(); });
    EXPECT_FALSE(dlg.activate());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(leaves, 0) << "the leave handler runs only after a passing check";
    ASSERT_GE(drv.messages().size(), 1);
    for (const auto& m : drv.messages()) {
        EXPECT_EQ(m.kind, MsgKind::Stop);
        EXPECT_EQ(m.title, "Atención");
    }
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST(Edit, PassingCheckRunsTheLeaveHandlerThenTheButton) {
    Driver drv;
    QString pass;
    QStringList order;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(12, "12");
        s.leave(12);       // fails
        s.typeKeys("\b");  // the failed text is selected: one key removes it
        EXPECT_EQ(s.text(12), "");
        s.type(12, "5678");
        s.press(30);  // passes: the leave handler, then the button
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(12)
        .bind(pass)
        .maxLength(10)
        .valid([&] {
            order << "check";
            return pass.trimmed() != "12";
        })
        .onLostFocus([&] { order << "leave"; });
    dlg.edit(13);
    dlg.button(30).onClick([&] {
        order << "save";
        dlg.end();
    });
    EXPECT_TRUE(dlg.activate());
    EXPECT_EQ(pass, "5678");
    EXPECT_EQ(order, QStringList({"check", "check", "leave", "save"}));
}

// A field whose last position is typed passes the focus over the buttons (and the check boxes,
// radios and lists a key would change) to the next control that takes text, or keeps it when
// none follows: the next key never presses a button.
TEST(Edit, AFullFieldPassesTheFocusToTextNeverToAButton) {
    struct Case {
        const char* name;
        const char* picture;  // "" for free text of three characters
        bool laterTextControls;
        int focused;  // after typing the field full
    };
    const Case cases[] = {
        {"free_text_to_the_date", "", true, 45},
        {"picture_to_the_date", "999", true, 45},
        {"free_text_stays", "", false, 19},
        {"picture_stays", "999", false, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver drv;
        QString text;
        int presses = 0, focused = 0;
        drv.on("TEST_FORM", [&](Screen& s) {
            s.type(19, "");  // the focus, then a click in the blank field
            s.clickAnyway(19);
            s.typeKeys("123");
            focused = s.focusedId();
            s.typeKeys("  ");  // a space would press the button after the field
            s.close();
        });
        Dialog dlg("TEST_FORM");
        auto& e = dlg.edit(19).bind(text);
        if (*c.picture)
            e.picture(c.picture);
        else
            e.maxLength(3);
        dlg.button(30).onClick([&] { ++presses; });
        dlg.button(31).onClick([&] { ++presses; });
        dlg.date(45).setEnabled(c.laterTextControls);
        dlg.memo(47).setEnabled(c.laterTextControls);
        dlg.activate();
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(text, "123");
    }
}

// Tab in a memo moves on, as in an edit field: the text never holds a tab.
TEST(Edit, TabInAMemoMovesOn) {
    Driver drv;
    QString memo;
    int focused = 0;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(47, "Llegó tarde\t");
        focused = s.focusedId();
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.memo(47).bind(memo);
    dlg.edit(10);
    dlg.activate();
    EXPECT_EQ(memo, "Llegó tarde");
    EXPECT_NE(focused, 47);
}

// Typing over a selection in a number field replaces what is selected, however it was made
// (before, a selection made from the keyboard was ignored: "0" selected and 5 typed gave 50,
// or the 5 was lost and the focus moved on).
TEST(Edit, TypingOverASelectionInANumberReplacesIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> select;  // keys, after one click
        const char* keys;
        int bound;
    };
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const Case cases[] = {
        {"shift_home", {{Qt::Key_End, none}, {Qt::Key_Home, shift}}, "5", 5},
        {"shift_end", {{Qt::Key_Home, none}, {Qt::Key_End, shift}}, "5", 5},
        {"shift_left", {{Qt::Key_End, none}, {Qt::Key_Left, shift}}, "5", 5},
        {"select_all", {{Qt::Key_A, ctrl}}, "5", 5},
        {"shift_home_two_digits", {{Qt::Key_End, none}, {Qt::Key_Home, shift}}, "50", 50},
        {"one_digit_of_two", {{Qt::Key_End, none}, {Qt::Key_Left, shift}}, "7", 47},
        {"backspace_over_it",
         {{Qt::Key_End, none}, {Qt::Key_Home, shift}, {Qt::Key_Backspace, none}},
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver drv;
        int part = std::string(c.name) == "one_digit_of_two" ? 42 : 0;
        drivePart(drv, part, [&](Screen& s) {
            s.type(10, "");
            for (const auto& [key, mods] : c.select) s.key(key, mods);
            s.typeKeys(QString::fromUtf8(c.keys));
        });
        EXPECT_EQ(part, c.bound);
    }
}

// ---------------------------------------------------------------- other controls

// A two-frame GIF (1 x 1, black then white); the path, or empty when it cannot be written.
QString writeTwoFrameGif(const QString& path) {
    const QByteArray frame0 = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    const QByteArray frame1 = QByteArray::fromHex("21f904000a0000002c00000000010001000002024c0100");
    QFile gif(path);
    if (!gif.open(QIODevice::WriteOnly)) return QString();
    gif.write(
        QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + QByteArray::fromHex("000000ffffff") +
        QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19) + frame0 + frame1 + ";");
    return path;
}

QByteArray png(int width, int height, const QColor& color) {
    QImage pic(width, height, QImage::Format_RGB32);
    pic.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pic.save(&buf, "PNG");
    return bytes;
}

TEST(Controls, CombosChecksRadiosDatesImagesMemos) {
    Driver drv;
    int choice = 0, radio = 2, changes = 0;
    bool mark = false;
    QDate date(2024, 5, 13);
    QString memo = "uno\r\ndos";
    drv.on("TEST_FORM", [&](Screen& s) {
        EXPECT_EQ(s.text(40), "") << "index 0: no choice";
        s.choose(40, 2);
        s.check(41, true);
        s.select(42);
        EXPECT_EQ(s.text(42), "Primero");
        EXPECT_EQ(s.text(45), "13-05-2024");
        s.setDate(45, QDate());
        EXPECT_EQ(s.text(47), "uno\r\ndos");
        s.press(30);
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.combo(40).items({"Seleccione una", "Personaje favorito"}).bind(choice).onChange([&] {
        ++changes;
    });
    dlg.check(41).bind(mark);
    auto& r = dlg.radio({42, 43}).bind(radio).setItemText(1, "Primero");
    dlg.date(45).bind(date);
    dlg.memo(47).bind(memo).color(kNavy, QColor(203, 223, 254));
    auto& img = dlg.image(46);
    dlg.button(30).onClick([&] {
        r.setValue(0);  // no item selected
        QImage pic(8, 8, QImage::Format_RGB32);
        pic.fill(Qt::green);
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        pic.save(&buf, "JPG");
        EXPECT_TRUE(img.loadBytes(jpeg));
        EXPECT_FALSE(img.isEmpty());
        img.clear();
        EXPECT_TRUE(img.isEmpty());
        EXPECT_FALSE(img.loadBytes("not a picture"));
        // A two-frame GIF (1 x 1, black then white) plays.
        QTemporaryDir dir;
        const QString gif = writeTwoFrameGif(dir.filePath("two.gif"));
        ASSERT_FALSE(gif.isEmpty());
        EXPECT_TRUE(img.loadFile(gif));
        EXPECT_TRUE(img.isAnimated());
        EXPECT_FALSE(img.isEmpty());
        img.clear();
        EXPECT_FALSE(img.isAnimated());
        // A long memo shows its end on request.
        auto& m = dlg.memo(47);
        m.setText(QString("línea\r\n").repeated(200));
        m.scrollToEnd();
        EXPECT_TRUE(m.atEnd());
        m.setText("uno\r\ndos");
    });
    dlg.activate();
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(mark);
    EXPECT_EQ(radio, 0);
    EXPECT_FALSE(date.isValid()) << "the picker holds the empty date";
    EXPECT_EQ(memo, "uno\r\ndos");
}

// A stretched picture fills its control exactly (the year-end card); otherwise it keeps its
// shape. A still picture loaded over an animation stops the animation.
TEST(Controls, ImagesStretchOverTheWholeControlOrKeepTheirShape) {
    Driver drv;
    QTemporaryDir dir;
    const QString gif = writeTwoFrameGif(dir.filePath("two.gif"));
    drv.on("TEST_FORM", [&](Screen& s) {
        auto& img = s.dialog().image(46);  // 64 x 64
        auto* label = static_cast<QLabel*>(img.widget());
        auto corners = [&] {
            const QImage shot = label->grab().toImage();
            return QList<QColor>({shot.pixelColor(0, 0), shot.pixelColor(63, 63)});
        };
        ASSERT_TRUE(img.loadBytes(png(32, 8, kRed)));
        EXPECT_NE(corners(), QList<QColor>({kRed, kRed})) << "kept its shape";
        img.stretch();
        EXPECT_EQ(corners(), QList<QColor>({kRed, kRed})) << "stretched over the control";
        ASSERT_TRUE(img.loadBytes(png(8, 32, kBlue)));
        EXPECT_EQ(corners(), QList<QColor>({kBlue, kBlue})) << "a later picture too";
        img.stretch(false);
        EXPECT_NE(corners(), QList<QColor>({kBlue, kBlue}));

        ASSERT_TRUE(img.loadFile(gif));
        ASSERT_TRUE(img.isAnimated());
        ASSERT_TRUE(img.loadBytes(png(8, 8, kRed)));
        EXPECT_FALSE(img.isAnimated());
        for (QMovie* m : label->findChildren<QMovie*>())
            EXPECT_NE(m->state(), QMovie::Running) << "the animation goes on unseen";
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.activate();
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST(Controls, LabelsClickAndDisabledControlsCannotBeDriven) {
    Driver drv;
    int clicks = 0;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.click(4001);
        EXPECT_EQ(s.textColor(4001), kNavy);
        EXPECT_FALSE(s.enabled(30));
        s.press(30);  // disabled: a problem, nothing runs
        EXPECT_FALSE(s.visible(31));
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.label(4001).color(kNavy).handCursor().onClick([&] { ++clicks; });
    dlg.button(30).disable().onClick([&] { ADD_FAILURE() << "a disabled button ran"; });
    dlg.button(31).hide();
    dlg.activate();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(drv.problems().size(), 1);
    EXPECT_TRUE(drv.problems()[0].contains("disabled"));
}

// Every window draws in the one plain look with its standard light colours, whatever the
// desktop's theme would give.
TEST(Controls, TheProgramDrawsInOnePlainLook) {
    Dialog dlg("TEST_FORM");
    EXPECT_FALSE(gui::ISAPPTHEMED());
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    const QPalette standard = QApplication::style()->standardPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            EXPECT_EQ(dlg.window()->palette().brush(g, r), standard.brush(g, r))
                << group << " " << role;
        }
    // The windows' widgets share one palette, so that what the style draws for one window (a
    // button's face) serves the next.
    Dialog other("TEST_FORM");
    EXPECT_EQ(other.window()->palette().cacheKey(), dlg.window()->palette().cacheKey());
}

// A disabled label ignores the mouse on every screen, whatever handler it was given; enabled
// again, it takes clicks again.
TEST(Controls, DisabledLabelIgnoresClicks) {
    Driver drv;
    int clicks = 0;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.clickAnyway(4001);
        EXPECT_EQ(clicks, 0) << "a disabled label ran its action";
        s.dialog().label(4001).enable();
        s.clickAnyway(4001);
        EXPECT_EQ(clicks, 1);
        s.dialog().label(4001).disable();
        s.clickAnyway(4001);
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.label(4001).handCursor().onClick([&] { ++clicks; }).disable();
    dlg.activate();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// A dialog that opens while the wait cursor is up shows the normal cursor; the wait cursor comes
// back when it ends.
TEST(Controls, DialogsShowTheNormalCursorDuringAWait) {
    Driver drv;
    std::optional<Qt::CursorShape> inside;
    drv.on("TEST_POPUP", [&](Screen& s) {
        if (const QCursor* c = QApplication::overrideCursor()) inside = c->shape();
        s.close();
    });
    {
        gui::WaitCursor wait;
        Dialog dlg("TEST_POPUP");
        dlg.activate();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(inside, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Controls, FolderPagesAreAddressedByPageAndNumber) {
    Driver drv;
    QString first, second;
    drv.on("TEST_FOLDER", [&](Screen& s) {
        s.page(200, 2).type(10, "dos");
        s.page(200, 1).type(10, "uno");
        EXPECT_EQ(s.page(200, 2).text(11), "Página 2");
        s.press(30);
    });
    Dialog dlg("TEST_FOLDER");
    auto& f = dlg.folder(200).pages({{"Primera", "TEST_PAGE1"}, {"Segunda", "TEST_PAGE2"}});
    f.page(1).edit(10).bind(first);
    f.page(2).edit(10).bind(second);
    dlg.button(30).onClick([&] { dlg.end(); });
    EXPECT_TRUE(dlg.activate());
    EXPECT_EQ(first, "uno");
    EXPECT_EQ(second, "dos");
}

// A picture on a button looks as the picture's own icon draws it at the button's size, smaller
// and larger buttons alike, the second dialog as the first.
TEST(Controls, ButtonPicturesLookAsTheirIconsDrawThem) {
    gui::detail::ensureApplication();
    const auto drawn = [](QPushButton& b) {
        b.setFixedSize(b.size());
        return b.grab().toImage();
    };
    for (const QString& name : gui::pictureNames())
        for (const QSize size : {QSize(24, 24), QSize(75, 30), QSize(60, 60)})
            for (int dialog = 0; dialog < 2; ++dialog) {
                SCOPED_TRACE(name.toStdString() + " " + std::to_string(size.width()));
                QPushButton kit(QStringLiteral("x")), own(QStringLiteral("x"));
                kit.resize(size);
                own.resize(size);
                if (!gui::detail::showPicture(&kit, name)) continue;
                const int side = std::max(16, std::min(size.width(), size.height()) - 8);
                own.setText(QString());
                own.setIcon(QIcon(gui::detail::picture(name, side)));
                own.setIconSize(QSize(side, side));
                EXPECT_EQ(drawn(kit), drawn(own));
            }
}

TEST(Controls, PicturesOnButtonsAndModelessDialogs) {
    Driver drv;
    int seen = 0;
    drv.on("TEST_POPUP", [&](Screen& s) {
        ++seen;
        EXPECT_EQ(s.text(31), "&Salir") << "a missing picture keeps the caption";
        EXPECT_EQ(s.text(30), "&Abrir");
    });
    gui::openModeless("TEST_POPUP", [](Dialog& d) {
        d.button(30).picture("SALIDA").tooltip("Cancelar la registración y retornar");
        d.button(31).picture("NO_SUCH_PICTURE");
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Dialog::openCount(), 1) << "a modeless dialog stays open after its handler";
    Dialog::endAll();
    EXPECT_EQ(Dialog::openCount(), 0);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();

    drv.on("TEST_FORM", [&](Screen& s) {
        EXPECT_EQ(s.text(32), "") << "a missing picture gives no caption of its own";
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.button(32).picture("SALIDA_FALTANTE");
    dlg.activate();
}

TEST(Controls, AModelessDialogOutlivesTheDialogThatOpenedIt) {
    Driver drv;
    Dialog* popup = nullptr;
    drv.on("TEST_POPUP", [&](Screen& s) { popup = &s.dialog(); });
    drv.on("TEST_FORM", [&](Screen& s) {
        gui::openModeless("TEST_POPUP", [](Dialog&) {});
        s.press(32);
    });
    {
        Dialog opener("TEST_FORM");
        opener.button(32).onClick([&] { opener.end(); });
        opener.activate();
    }
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isOpen());
    ASSERT_NE(popup->window(), nullptr) << "the window went with its opener";
    Screen s(popup, popup);
    EXPECT_EQ(s.text(30), "&Abrir");
    Dialog::endAll();
    EXPECT_EQ(Dialog::openCount(), 0);
}

TEST(Templates, MissingOrMistypedControlsThrow) {
    Dialog dlg("TEST_FORM");
    EXPECT_THROW(dlg.edit(999), gui::TemplateError);
    EXPECT_THROW(dlg.button(10), gui::TemplateError) << "10 is an edit field";
    EXPECT_THROW(Dialog("NO_SUCH_TEMPLATE"), gui::TemplateError);
    EXPECT_EQ(&dlg.edit(10), &dlg.edit(10)) << "the same control twice";
}

// Every template loads, and every control that code declares exists with its kind.
TEST(Templates, EveryTemplateLoadsWithTheControlsTheCodeBinds) {
    const QStringList names = gui::templateNames();
    EXPECT_TRUE(names.contains("MENSAJE"));
    EXPECT_TRUE(names.contains("ACERCA"));
    for (const QString& n : names) EXPECT_NO_THROW(gui::templateControls(n)) << n.toStdString();
    static const gui::DeclareControls form("TEST_FORM", {{10, gui::Kind::Edit},
                                                         {40, gui::Kind::Combo},
                                                         {46, gui::Kind::Image},
                                                         {47, gui::Kind::Memo}});
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();

    static const gui::DeclareControls wrong("TEST_POPUP",
                                            {{30, gui::Kind::Edit}, {77, gui::Kind::Label}});
    const QStringList found = gui::checkDeclaredControls();
    EXPECT_EQ(found.size(), 2) << found.join("\n").toStdString();
}

// Declarations built from a table: the source runs when they are first asked for, once, and
// its controls are checked as the others are.
TEST(Templates, ALazySourceIsCalledOnceWhenTheDeclarationsAreFirstAskedFor) {
    static int calls = 0;
    static const gui::DeclareControls lazy([] {
        ++calls;
        return gui::DeclaredTemplates{
            {"TEST_PAGE1", {{10, gui::Kind::Edit}, {99, gui::Kind::Edit}}}};
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gui::declaredControls().at("TEST_PAGE1").size(), 2u);
    const QStringList found = gui::checkDeclaredControls();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(found.filter("TEST_PAGE1"), QStringList{"TEST_PAGE1: no control 99 (edit)"});
}

// ---------------------------------------------------------------- messages and errors

TEST(Messages, TitlesAnswersAndLineBreaks) {
    Driver drv;
    drv.answerNo();
    drv.answerYes();
    drv.answer(3);
    EXPECT_FALSE(gui::msgYesNo("¿Seguro?"));
    EXPECT_TRUE(gui::msgYesNo("Está seguro?", "Información"));
    EXPECT_EQ(gui::msgChoice("Elija", "Atención", {"A", "B", "C"}), 3);
    gui::msgInfo("Hecho.\r\nListo");
    gui::msgAlert("Cuidado", "Intento 1");
    EXPECT_FALSE(gui::msgYesNo("Sin respuesta"));
    const auto& m = drv.messages();
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m[0].title, "Select an option");
    EXPECT_EQ(m[1].title, "Información");
    EXPECT_EQ(m[3].kind, MsgKind::Info);
    EXPECT_EQ(m[3].title, "Information");
    EXPECT_EQ(m[3].text, "Hecho.\r\nListo");
    EXPECT_EQ(drv.events()[4], "Alert|Intento 1|Cuidado");
    EXPECT_EQ(drv.problems().size(), 1) << "the unanswered question";
}

// Without the driver: the real boxes, answered with Enter (their default button).
TEST(Messages, OnScreenBoxesHaveSpanishButtonsAndShowTheTextAsWritten) {
    ASSERT_EQ(Driver::current(), nullptr);
    struct Seen {
        QString title, text, defaultButton;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
    };
    auto answerWithEnter = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->buttons().first()->click();
        });
    };
    Seen yes, no, info;
    answerWithEnter(yes);
    EXPECT_TRUE(gui::msgYesNo("Guardar <b>todo</b>?"));
    EXPECT_EQ(yes.title, "Select an option");
    EXPECT_EQ(yes.text, "Guardar <b>todo</b>?");
    EXPECT_EQ(yes.format, Qt::PlainText) << "a \"<\" from the database is not markup";
    EXPECT_EQ(yes.defaultButton, "&Sí");
    yes.buttons.sort();
    EXPECT_EQ(yes.buttons, QStringList({"&No", "&Sí"}));
    answerWithEnter(no);
    EXPECT_FALSE(gui::msgNoYes("Borrar?", "Atención"));
    EXPECT_EQ(no.title, "Atención");
    EXPECT_EQ(no.defaultButton, "&No");
    answerWithEnter(info);
    gui::msgInfo("Uno\r\nDos");
    EXPECT_EQ(info.title, "Information");
    EXPECT_EQ(info.text, "Uno\nDos");
    EXPECT_EQ(info.buttons, QStringList({"&Aceptar"}));
}

TEST(Messages, AnExceptionInAnActionIsShownAndTheDialogGoesOn) {
    Driver drv;
    int after = 0;
    drv.on("TEST_POPUP", [&](Screen& s) {
        s.press(30);
        EXPECT_TRUE(s.isOpen());
        s.press(31);
    });
    Dialog dlg("TEST_POPUP");
    dlg.button(30).onClick([] { throw std::out_of_range("the query has no column 'curso'"); });
    dlg.button(31).onClick([&] {
        ++after;
        dlg.end();
    });
    EXPECT_TRUE(dlg.activate());
    EXPECT_EQ(after, 1);
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Error);
    EXPECT_TRUE(drv.messages()[0].text.contains("curso"));
}

TEST(Messages, HelpPickersDesktopAndBeep) {
    Driver drv;
    drv.pick("/tmp/a.pdf");
    drv.on("TEST_POPUP", [&](Screen& s) {
        s.rightClick();
        s.close();
    });
    Dialog dlg("TEST_POPUP");
    dlg.rightClickHelp(8);
    dlg.activate();
    EXPECT_EQ(gui::pickFileToOpen("Abrir", "*.pdf"), "/tmp/a.pdf");
    EXPECT_EQ(gui::pickFolder("Carpeta"), "");
    gui::openMail("docente@example.org");
    gui::beep(500, 3);
    EXPECT_EQ(drv.helpTopics(), QList<int>({8}));
    EXPECT_EQ(drv.opened(), QStringList({"mailto:docente@example.org"}));
    EXPECT_EQ(drv.beeps(), 1);
    EXPECT_EQ(drv.problems().size(), 1) << "the folder picker had no answer";
}

// ---------------------------------------------------------------- timers, clock, closing

TEST(Timers, ADialogClosesItselfOnItsTimer) {
    Driver drv;
    int ticks = 0;
    drv.on("TEST_POPUP", [&](Screen& s) {
        s.advance(2.9);
        EXPECT_TRUE(s.isOpen());
        s.advance(0.2);
        EXPECT_FALSE(s.isOpen());
    });
    Dialog dlg("TEST_POPUP");
    dlg.timer(3, [&] {
        ++ticks;
        dlg.end();
    });
    const double before = gui::Clock::now();
    EXPECT_TRUE(dlg.activate());
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(gui::Clock::now() - before, 3.1, 1e-9);
}

TEST(Timers, RepeatingTimersAndStop) {
    Driver drv;
    int ticks = 0;
    gui::Timer t;
    t.start(
        60, [&] { ++ticks; }, true);
    gui::Clock::advance(185);
    EXPECT_EQ(ticks, 3);
    t.stop();
    gui::Clock::advance(600);
    EXPECT_EQ(ticks, 3);
}

// A program-wide close from inside two nested modal dialogs: both return as cancelled; the
// outer dialog's timer fires while the inner one is open.
TEST(Timers, ProgramWideCloseFromNestedDialogs) {
    Driver drv;
    bool innerResult = true, outerResult = true;
    bool wroteAfterInner = false;
    drv.on("TEST_POPUP", [&](Screen& s) { s.press(30); });
    drv.on("MENSAJE", [&](Screen& s) {
        EXPECT_EQ(Dialog::openCount(), 2);
        s.advance(300);  // the outer dialog's timer: the idle close
    });
    Dialog outer("TEST_POPUP");
    outer.timer(300, [] { Dialog::endAll(); });
    outer.button(30).onClick([&] {
        Dialog inner("MENSAJE");
        innerResult = inner.activate();
        if (innerResult) wroteAfterInner = true;  // callers stop before writing
    });
    outerResult = outer.activate();
    EXPECT_FALSE(innerResult);
    EXPECT_FALSE(outerResult);
    EXPECT_FALSE(wroteAfterInner);
    EXPECT_EQ(Dialog::openCount(), 0);
    EXPECT_EQ(drv.dialogs(), QStringList({"TEST_POPUP", "MENSAJE"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// Without the driver: the real event loop, the steady clock and Qt's timers.
TEST(Timers, OnScreenTheDialogWaitsForItsTimer) {
    ASSERT_EQ(Driver::current(), nullptr);
    Dialog dlg("TEST_POPUP");
    int inits = 0;
    dlg.onInit([&] { ++inits; });
    dlg.timer(0.05, [&] {
        EXPECT_TRUE(dlg.window()->isVisible());
        dlg.end(7);
    });
    const double before = gui::Clock::now();
    EXPECT_TRUE(dlg.activate());
    EXPECT_EQ(dlg.result(), 7);
    EXPECT_EQ(inits, 1);
    EXPECT_GE(gui::Clock::now() - before, 0.04);
    EXPECT_FALSE(dlg.window()->isVisible());
}

TEST(Timers, UnhandledDialogIsCancelledAndReported) {
    Driver drv;
    Dialog dlg("TEST_POPUP");
    EXPECT_FALSE(dlg.activate());
    ASSERT_EQ(drv.problems().size(), 1);
    EXPECT_TRUE(drv.problems()[0].contains("TEST_POPUP"));
}

// ---------------------------------------------------------------- common dialogs

TEST(Common, MensajeWithAnEmptyTextStillShowsTheTitle) {
    Driver drv;
    drv.on("MENSAJE", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Mensaje al Docente");
        EXPECT_EQ(s.text(104), "Del Establecimiento: ESC. 85");
        EXPECT_EQ(s.textColor(104), kRed);
        EXPECT_EQ(static_cast<QLabel*>(s.dialog().label(104).widget())->textFormat(), Qt::PlainText)
            << "texts from the database are shown as written";
        EXPECT_EQ(s.text(101), "");
        EXPECT_EQ(s.textColor(101), kNavy);
        EXPECT_EQ(s.text(102), "&Continuar");
        s.press(102);
    });
    gui::MENSAJE("Del Establecimiento: ESC. 85", "");
    EXPECT_EQ(drv.dialogs(), QStringList({"MENSAJE"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST(Common, WaiteroRunsItsActionOnceWhileTheBoxIsVisible) {
    Driver drv;
    const QString message(40, QLatin1Char('x'));
    int runs = 0;
    bool visible = false, gradient = false;
    int columns = 0;
    gui::WAITERO(message, [&](gui::WaitBox& box) {
        ++runs;
        visible = box.isVisible();
        gradient = gui::gradientOn();
        columns = box.widthInColumns();
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(gradient);
    EXPECT_FALSE(gui::gradientOn()) << "switched off after the box";
    EXPECT_EQ(columns, 41);
    EXPECT_EQ(drv.events(), QStringList({"wait||" + message}));

    gui::WAITERO(
        "Enviando Correo Electrónico a 'a@b.c', espere mientras prepara la conexión...",
        [](gui::WaitBox&) { throw std::runtime_error("smtp"); }, "ESPERE",
        "Blanqueo de Contraseña");
    EXPECT_EQ(drv.events()[1].section('|', 1, 1), "Blanqueo de Contraseña");
    EXPECT_EQ(drv.messages().last().kind, MsgKind::Error) << "the action's failure is shown";
}

TEST(Common, AcercaLinkHelpAndExit) {
    Driver drv;
    bool allow = false;
    gui::setActivityHook([&] { return allow; });
    drv.on("ACERCA", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Acerca de Pradelix...");
        EXPECT_TRUE(s.text(17).startsWith("Versión: 2.5"));
        EXPECT_TRUE(s.text(17).endsWith("2024"));
        EXPECT_EQ(s.text(112), "Enviar e-mail a Zorvex");
        s.click(112);
        s.rightClick();
        s.press(111);
        EXPECT_TRUE(s.isOpen()) << "the activity hook refused";
        allow = true;
        s.press(111);
    });
    gui::ACERCA({"2.5", 2024, "contacto@example.org"});
    gui::setActivityHook(nullptr);
    EXPECT_EQ(drv.opened(), QStringList({"mailto:contacto@example.org"}));
    EXPECT_EQ(drv.helpTopics(), QList<int>({12}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST(Common, AcercaWithoutAnAddressHidesItsLink) {
    Driver drv;
    bool shown = true;
    drv.on("ACERCA", [&](Screen& s) {
        shown = s.visible(112);
        s.press(111);
    });
    gui::ACERCA({"2.5", 2024, "  "});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(drv.opened().isEmpty());
}

// ---------------------------------------------------------------- browses

struct Row {
    QString name;
    QString course;
    QString mark;
};

// Cell texts and colours come from the live rows when painted.
TEST(Browse, PaintsLiveRowsAndRepaintsOneRow) {
    Driver drv;
    std::vector<Row> rows = {
        {"ALVAREZ ANA", "1º A", "8"}, {"BENITEZ LUIS", "1º A", "3"}, {"CORIA EVA", "1º B", "7"}};
    auto markColor = [&](int r) { return rows[r].mark.toInt() < 4 ? kRed : kBlue; };
    int selected = -1;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto b = s.browse(101);
        ASSERT_EQ(b.rows(), 3);
        EXPECT_EQ(b.header(0), "Apellido y Nombre");
        EXPECT_EQ(b.cell(1, 0), "BENITEZ LUIS");
        EXPECT_EQ(b.color(1, 2), kRed);
        EXPECT_EQ(b.color(2, 2), kBlue);
        EXPECT_TRUE(b.cellHasColor(1, 2, kRed));
        EXPECT_FALSE(b.cellHasColor(1, 2, kBlue));
        EXPECT_TRUE(b.columnHidden(3));
        EXPECT_EQ(b.background(1, 0), QColor(203, 223, 254)) << "every second row";
        // The colours are the cells' own: the list's header and scroll bars keep the window's
        // palette (and with it what the style has drawn for the other windows).
        auto* view = qobject_cast<QTableView*>(s.dialog().browse(101).widget());
        ASSERT_NE(view, nullptr);
        const qint64 window = view->window()->palette().cacheKey();
        EXPECT_EQ(view->horizontalHeader()->palette().cacheKey(), window);
        EXPECT_EQ(view->verticalScrollBar()->palette().cacheKey(), window);

        rows[1].mark = "9";
        s.dialog().browse(101).refreshRow(1);
        EXPECT_EQ(b.cell(1, 2), "9");
        EXPECT_TRUE(b.cellHasColor(1, 2, kBlue));
        EXPECT_FALSE(b.cellHasColor(1, 2, kRed));

        b.select(2);
        EXPECT_EQ(b.background(2, 0), QColor(0, 162, 232));
        EXPECT_EQ(b.color(2, 0), kNavy);
        b.enter();
        EXPECT_EQ(selected, 2);
        b.doubleClick(0);
        EXPECT_EQ(selected, 0);
        b.escape();
    });
    Dialog dlg("TEST_BROWSE");
    auto& br = dlg.browse(101);
    br.rowCount([&] { return int(rows.size()); })
        .column("Apellido y Nombre", 150, [&](int r) { return rows[r].name; })
        .color([](int) { return kNavy; })
        .column(
            "Curso", 60, [&](int r) { return rows[r].course; }, gui::Align::Center)
        .column(
            "Nota", 60, [&](int r) { return rows[r].mark; }, gui::Align::Center)
        .color(markColor)
        .column("", 10, [](int) { return QString("oculta"); })
        .setColumnHidden(3, true)
        .rowHeight(17)
        .selectionColors(kNavy, QColor(0, 162, 232))
        .alternateRowColor(QColor(203, 223, 254))
        .onSelect([&] { selected = br.current(); });
    EXPECT_FALSE(dlg.activate()) << "Esc closes";
}

// A key pressed alone that types nothing (Shift for a capital, Ctrl, Alt) leaves the search as
// it is; a key that moves starts it again.
TEST(Browse, ModifierKeysAloneLeaveTheSearchAsItIs) {
    Driver drv;
    const QStringList rows = {"ACOSTA", "NAVARRO", "VERA"};
    QString searched;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        s.dialog().browse(101).focus();
        s.typeKeys("NAV");
        EXPECT_EQ(searched, "NAV") << "capitals come with Shift held";
        for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock}) s.key(key);
        EXPECT_EQ(searched, "NAV");
        s.typeKeys("a");
        EXPECT_EQ(searched, "NAVa");
        s.key(Qt::Key_Down);
        EXPECT_EQ(searched, "");
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    dlg.browse(101)
        .rowCount([&] { return int(rows.size()); })
        .column("Apellido", 150, [&](int r) { return rows[r]; })
        .onSearch([&](const QString& typed) { searched = typed; });
    dlg.activate();
}

TEST(Browse, FrozenColumnsStayInPlaceWhenScrolling) {
    Driver drv;
    std::vector<int> rows(30);
    for (int i = 0; i < 30; ++i) rows[i] = i;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto b = s.browse(101);
        EXPECT_EQ(b.frozenColumns(), 2);
        const int x1 = b.columnX(1);
        const int x5 = b.columnX(5);
        EXPECT_EQ(b.columnX(0), 0);
        b.scrollToColumn(5);
        EXPECT_EQ(b.columnX(0), 0) << "frozen";
        EXPECT_EQ(b.columnX(1), x1) << "frozen";
        EXPECT_LT(b.columnX(5), x5) << "scrolled";
        EXPECT_EQ(b.columnX(5), x1 + 100) << "right after the frozen columns";
        EXPECT_TRUE(b.cellHasColor(1, 0, kRed)) << "the frozen column is still painted";
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    auto& br = dlg.browse(101);
    br.rowCount([&] { return int(rows.size()); });
    for (int c = 0; c < 8; ++c) {
        br.column(QString("C%1").arg(c), 100,
                  [c](int r) { return QString("%1-%2 WWWW").arg(c).arg(r); });
        if (c == 0) br.color([](int) { return kRed; });  // to find it on screen
    }
    br.frozenColumns(2).rowHeight(38);
    dlg.activate();
}

class Rows : public gui::RowSource {
  public:
    int rowCount() const override { return 2; }
    int columnCount() const override { return 3; }
    QString text(int row, int column) const override {
        static const char* cells[2][3] = {{"ALVAREZ ANA    ", "7.50", "=1+1"},
                                          {"BENITEZ LUIS   ", "10", "x"}};
        return cells[row][column];
    }
};

QString unzip(const QString& file, const QString& member) {
    QProcess p;
    p.start("unzip", {"-p", file, member});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Cells drawn on their own look as the style draws them: texts of every width at each
// alignment, in columns of odd and even widths, with the column's colours, on plain, alternate
// and coloured rows and on the current row, in the grids' font and the consultation's.
TEST(Browse, CellsAreDrawnAsTheStyleDrawsThem) {
    const QStringList texts = {"MB",   "B",           "S",         "R",    "I",     "10",
                               "9,50", "AUSENTE",     "MUY BUENO", "1º A", "ÑANDÚ", "--",
                               "7",    "ALVAREZ ANA", "",          "W"};
    const int count = 24;
    const auto text = [&](int r, int c) { return texts[(r * 5 + c * 3) % texts.size()]; };
    const gui::Align aligns[] = {gui::Align::Left, gui::Align::Center, gui::Align::Right};
    for (const gui::Font& font : {gui::Font{}, gui::Font{QStringLiteral("Tahoma"), 13, true}}) {
        SCOPED_TRACE(font.pixels);
        Driver drv;
        drv.on("TEST_BROWSE", [&](Screen& s) {
            auto b = s.browse(101);
            for (int row : {0, 7, count - 1}) {
                SCOPED_TRACE(row);
                b.select(row);
                testsupport::expectCellsDrawnAsThroughTheStyle(b);
            }
            s.close();
        });
        Dialog dlg("TEST_BROWSE");
        dlg.font(font);
        auto& br = dlg.browse(101);
        br.rowCount([&] { return count; });
        for (int c = 0; c < 9; ++c) {
            br.column(
                QStringLiteral("C%1").arg(c), 61 + c * 5, [&, c](int r) { return text(r, c); },
                aligns[c % 3]);
            if (c == 4) br.color([](int r) { return r % 3 ? kNavy : kRed; });
            if (c == 5)
                br.color({}, [](int r) { return r % 4 ? QColor() : QColor(255, 255, 192); });
        }
        br.rowHeight(17)
            .selectionColors(kNavy, QColor(0, 162, 232))
            .alternateRowColor(QColor(203, 223, 254));
        dlg.activate();
    }
}

// A browse's header measures its sections as a plain header does, in each font it is given,
// one-line and multi-line texts alike.
TEST(Browse, HeaderSectionsMeasureAsQtMeasuresThem) {
    const QStringList headers = {"Apellido y Nombre",
                                 "1T",
                                 "Nota\nFinal",
                                 "",
                                 "ÑANDÚ",
                                 "Asignatura pendiente de aprobación"};
    for (const gui::Font& font : {gui::Font{}, gui::Font{QStringLiteral("Tahoma"), 15, true}}) {
        SCOPED_TRACE(font.pixels);
        Driver drv;
        drv.on("TEST_BROWSE", [&](Screen& s) { s.close(); });
        Dialog dlg("TEST_BROWSE");
        dlg.font(font);
        auto& br = dlg.browse(101);
        br.rowCount([] { return 2; });
        for (const QString& h : headers) br.column(h, 40, [](int) { return QString("x"); });
        auto* view = qobject_cast<QTableView*>(br.widget());
        ASSERT_NE(view, nullptr);
        QHeaderView plain(Qt::Horizontal);
        plain.setModel(view->model());
        plain.setFont(view->horizontalHeader()->font());
        for (int c = 0; c < int(headers.size()); ++c)
            EXPECT_EQ(view->horizontalHeader()->sectionSizeHint(c), plain.sectionSizeHint(c))
                << headers[c].toStdString();
        EXPECT_EQ(view->horizontalHeader()->sizeHint(), plain.sizeHint());
        dlg.activate();
    }
}

// A list's scroll bars look as the application's style draws them, at the top, in the middle
// and at the end, drawn afresh and drawn again from what was kept.
TEST(Browse, ScrollBarsLookAsTheStyleDrawsThem) {
    Driver drv;
    int compared = 0;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto* view = qobject_cast<QTableView*>(s.dialog().browse(101).widget());
        ASSERT_NE(view, nullptr);
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
            ASSERT_TRUE(bar->isVisible());
            QStyle* kept = bar->style();
            for (int value :
                 {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
                SCOPED_TRACE(std::to_string(int(bar->orientation())) + " at " +
                             std::to_string(value));
                bar->setValue(value);
                bar->setStyle(QApplication::style());
                const QImage styled = bar->grab().toImage();
                bar->setStyle(kept);
                EXPECT_EQ(bar->grab().toImage(), styled) << "drawn afresh";
                EXPECT_EQ(bar->grab().toImage(), styled) << "drawn again";
                ++compared;
            }
        }
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    auto& br = dlg.browse(101);
    br.rowCount([] { return 200; });
    for (int c = 0; c < 12; ++c)
        br.column(QStringLiteral("C%1").arg(c), 90, [](int r) { return QString::number(r); });
    dlg.activate();
    EXPECT_EQ(compared, 6);
}

TEST(Browse, ExportWritesTheVisibleColumnsAsStringsAndNumbers) {
    Driver drv;
    Rows source;
    QString exported;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        s.press(30);
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    auto& br = dlg.browse(101);
    br.source(&source)
        .field("Nombre", 150, 0)
        .field("Nota", 50, 1)
        .numeric()
        .field("Oculta", 50, 2)
        .field("Texto", 50, 2)
        .setColumnHidden(2, true);
    dlg.button(30).onClick([&] { br.exportToSpreadsheet(); });
    dlg.activate();
    ASSERT_EQ(drv.opened().size(), 1);
    exported = drv.opened()[0];
    ASSERT_TRUE(QFile::exists(exported));
    EXPECT_EQ(QFileInfo(exported).absolutePath(), os::programTempDir())
        << "in the program's private temporary folder, emptied at exit";
    const QString strings = unzip(exported, "xl/sharedStrings.xml");
    const QString sheet = unzip(exported, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("Nombre"));
    EXPECT_TRUE(strings.contains("Texto"));
    EXPECT_FALSE(strings.contains("Oculta")) << "hidden columns are not exported";
    EXPECT_TRUE(strings.contains(">ALVAREZ ANA<")) << "trailing blanks dropped";
    EXPECT_TRUE(strings.contains("=1+1")) << "written as text";
    EXPECT_FALSE(sheet.contains("<f>")) << "never a formula";
    EXPECT_TRUE(sheet.contains("<v>7.5</v>"));
    EXPECT_TRUE(sheet.contains("<v>10</v>"));
    QFile::remove(exported);
}

TEST(Browse, AFieldTheRowsDoNotHaveIsShownAsAnError) {
    Driver drv;
    Rows source;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto b = s.browse(101);
        EXPECT_EQ(b.cell(0, 0), "");
        EXPECT_EQ(b.cell(1, 0), "");
        b.pixel(1, 1);  // paints every row
        s.advance(0);
        EXPECT_EQ(drv.messages().size(), 1) << "one box for the browse, not one per cell";
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    dlg.browse(101).source(&source).field("Nada", 50, 7);
    dlg.activate();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Error);
}

// A header click names its column; onSelect can tell the double-clicked column (-1 after Enter);
// a single click names its cell; a column can show a picture per row; select(-1) leaves no row
// selected.
TEST(Browse, HeaderClicksClickedColumnsPicturesAndNoSelection) {
    Driver drv;
    std::vector<bool> ticked = {true, false};
    QList<int> headers;
    QList<int> columns;
    QList<QPair<int, int>> cells;
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto b = s.browse(101);
        b.clickHeader(1);
        EXPECT_EQ(headers, QList<int>{1});
        b.doubleClick(1, 1);
        b.select(0);
        b.enter();
        b.doubleClick(0, 0);
        EXPECT_EQ(columns, (QList<int>{1, -1, 0}));
        b.click(1, 0);
        EXPECT_EQ(cells, (QList<QPair<int, int>>{{1, 0}}));
        EXPECT_EQ(b.current(), 1) << "the clicked row is current";
        EXPECT_EQ(columns.size(), 3) << "a single click does not select";
        EXPECT_EQ(b.picture(0, 0), "ON");
        EXPECT_EQ(b.picture(1, 0), "OFF");
        EXPECT_EQ(b.picture(0, 1), "") << "a column without pictures";
        b.pixel(1, 1);  // paints the pictures
        s.dialog().browse(101).select(-1);
        EXPECT_EQ(b.current(), -1);
        EXPECT_EQ(s.dialog().browse(101).current(), -1);
        s.close();
    });
    Dialog dlg("TEST_BROWSE");
    auto& br = dlg.browse(101);
    br.rowCount([&] { return int(ticked.size()); })
        .column("Cursa?", 45, [](int) { return QString(); })
        .picture([&](int r) { return ticked[size_t(r)] ? QString("ON") : QString("OFF"); })
        .column("Nombre", 100, [](int r) { return QString("Fila %1").arg(r); })
        .onHeaderClick([&](int column) { headers << column; })
        .onSelect([&] { columns << br.clickedColumn(); })
        .onCellClick([&](int row, int column) { cells << qMakePair(row, column); });
    dlg.activate();
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

}  // namespace

// ---------------------------------------------------------------- keyboard indicators

namespace {

// The status bar's keyboard-state indicators follow what the platform's reader says; on a
// platform that cannot read the lock keys (the offscreen one) there are none.
TEST(MainWindowStatus, LockIndicatorsShowWhatThePlatformReads) {
    std::optional<gui::LockKeys> keys = gui::LockKeys{true, false, false};
    gui::setLockKeysReader([&keys] { return keys; });
    {
        gui::MainWindow w;
        w.statusBar(QStringLiteral("Estado"));
        EXPECT_EQ(w.lockIndicators(), (gui::LockKeys{true, false, false}));
        const struct {
            std::optional<gui::LockKeys> read;
            gui::LockKeys shown;
        } cases[] = {
            {gui::LockKeys{false, true, true}, {false, true, true}},
            {gui::LockKeys{true, true, false}, {true, true, false}},
            {std::nullopt, {false, false, false}},  // not readable now: all greyed
        };
        for (const auto& c : cases) {
            keys = c.read;
            w.refreshLockKeys();
            EXPECT_EQ(w.lockIndicators(), c.shown);
        }
    }
    gui::setLockKeysReader({});
    gui::MainWindow plain;
    plain.statusBar(QStringLiteral("Estado"));
    EXPECT_EQ(plain.lockIndicators(), std::nullopt) << "the offscreen platform reads no keys";
}

// The file and folder pickers read in Spanish: Qt's own texts come from its Spanish
// translation. Each picker is opened for real (no driver) and its buttons and labels are read.
TEST(Pickers, ReadInSpanish) {
    { gui::Dialog application(QStringLiteral("MENSAJE")); }  // the application, for the timer
    QTemporaryDir dir;
    const auto textsOf = [&](const std::function<void()>& open) {
        QStringList texts;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || !d->isVisible() || !d->inherits("QFileDialog")) continue;
                for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                    if (b->isVisible()) texts << b->text().remove(u'&');
                for (QLabel* l : d->findChildren<QLabel*>())
                    if (l->isVisible()) texts << l->text().remove(u'&');
                d->reject();
                poll.stop();
            }
        });
        poll.start(20);
        open();
        return texts;
    };
    const QStringList open = textsOf([&] { gui::pickFileToOpen("Abrir archivo", {}, dir.path()); });
    const QStringList save =
        textsOf([&] { gui::pickFileToSave("Guardar archivo", {}, dir.filePath("notas.xlsx")); });
    const QStringList folder = textsOf([&] { gui::pickFolder("Elegir carpeta", dir.path()); });
    const struct {
        const QStringList& shown;
        QStringList expected;
    } cases[] = {
        {open, {"Abrir", "Cancelar", "Ver en:", "Nombre de fichero:", "Ficheros de tipo:"}},
        {save, {"Guardar", "Cancelar", "Ver en:", "Nombre de fichero:"}},
        {folder, {"Seleccionar", "Cancelar", "Ver en:", "Directorio:"}},
    };
    for (const auto& c : cases)
        for (const QString& text : c.expected)
            EXPECT_TRUE(c.shown.contains(text))
                << text.toStdString() << " in " << c.shown.join(u'|').toStdString();
}

}  // namespace
