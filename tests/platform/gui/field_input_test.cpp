// What reaches a field other than by typing (its menu, the clipboard, the middle button, a drop,
// the input method, the wheel), a field that fills with nowhere to go, and browses over lists
// the screen reads again: driven through the kit's test driver on the offscreen platform.

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "printers.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <functional>
#include <vector>

namespace {

using gui::Dialog;
using gui::Driver;
using gui::Screen;

std::string joined(const QStringList& lines) {
    return lines.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- every way into a field

enum class Field { Free, Upper, Short, Digits, DatePicture, Memo };

struct WayInCase {
    const char* name;
    Field field;
    const char* initial;
    std::function<void(Screen&, int id)> act;
    const char* value;  // the bound value afterwards, as the field shows it
    int changes;        // the change handler's runs
    int beeps;
    int refusals;  // messages: characters the database cannot hold
};

void selectAll(Screen& s, int id) {
    s.menu(id, QStringLiteral("Seleccionar todo"));
}

class WayIn : public ::testing::TestWithParam<WayInCase> {};

// Every change the user makes reaches the bound value through the checks a typed key meets.
TEST_P(WayIn, ReachesTheBoundValueAsTyped) {
    const WayInCase& c = GetParam();
    Driver drv;
    QString value = QString::fromUtf8(c.initial);
    QString shown;
    int changes = 0;
    const int id = c.field == Field::Memo ? 47 : 10;
    drv.on("TEST_FORM", [&](Screen& s) {
        c.act(s, id);
        shown = s.text(id);
        s.close();
    });
    Dialog dlg("TEST_FORM");
    if (c.field == Field::Memo) {
        dlg.memo(47).bind(value).onChange([&] { ++changes; });
    } else {
        auto& e = dlg.edit(10).bind(value).onChange([&] { ++changes; });
        if (c.field == Field::Upper) e.picture("@!").maxLength(30);
        if (c.field == Field::Short) e.maxLength(5);
        if (c.field == Field::Digits) e.picture("99999999");
        if (c.field == Field::DatePicture) e.picture("99-99-9999");
    }
    dlg.edit(11);
    dlg.activate();
    EXPECT_EQ(value, QString::fromUtf8(c.value));
    EXPECT_EQ(shown, value) << "the value is what the field shows";
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(drv.beeps(), c.beeps);
    EXPECT_EQ(drv.messages().size(), c.refusals);
    for (const gui::Message& m : drv.messages())
        EXPECT_TRUE(m.text.contains("no admite")) << m.text.toStdString();
    EXPECT_TRUE(drv.problems().isEmpty()) << joined(drv.problems());
}

void menuPaste(Screen& s, int id, const char* text) {
    s.setClipboard(QString::fromUtf8(text));
    s.menu(id, QStringLiteral("Pegar"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ways, WayIn, ::testing::Values(
    WayInCase{"menu_paste", Field::Free, "",
              [](Screen& s, int id) { menuPaste(s, id, "Certificado medico"); },
              "Certificado medico", 1, 0, 0},
    WayInCase{"menu_paste_one_line", Field::Free, "",
              [](Screen& s, int id) { menuPaste(s, id, "Viaje\r\nfamiliar\n"); },
              "Viaje familiar", 1, 0, 0},
    WayInCase{"menu_paste_refused", Field::Free, "Viaje",
              [](Screen& s, int id) { menuPaste(s, id, "ok αβ😀漢"); }, "Viaje", 0, 0, 1},
    WayInCase{"menu_paste_upper_case", Field::Upper, "",
              [](Screen& s, int id) { menuPaste(s, id, "gómez"); }, "GÓMEZ", 1, 0, 0},
    WayInCase{"menu_paste_too_long", Field::Short, "",
              [](Screen& s, int id) { menuPaste(s, id, "abcdefgh"); }, "abcde", 1, 1, 0},
    WayInCase{"menu_paste_picture", Field::DatePicture, "",
              [](Screen& s, int id) { menuPaste(s, id, "13-05-2026"); }, "13-05-2026", 1, 0, 0},
    WayInCase{"menu_paste_picture_stops_at_a_letter", Field::Digits, "",
              [](Screen& s, int id) { menuPaste(s, id, "2011x222"); }, "2011    ", 1, 1, 0},
    WayInCase{"ctrl_v_picture", Field::Digits, "",
              [](Screen& s, int id) { s.paste(id, "20111222"); }, "20111222", 1, 0, 0},
    WayInCase{"menu_borrar", Field::Free, "Viaje familiar",
              [](Screen& s, int id) { selectAll(s, id); s.menu(id, "Borrar"); }, "", 1, 0, 0},
    WayInCase{"menu_borrar_picture", Field::Digits, "20111222",
              [](Screen& s, int id) { selectAll(s, id); s.menu(id, "Borrar"); }, "        ", 1, 0,
              0},
    WayInCase{"menu_cortar", Field::Free, "Viaje familiar",
              [](Screen& s, int id) {
                  selectAll(s, id);
                  s.menu(id, "Cortar");
                  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Viaje familiar");
              }, "", 1, 0, 0},
    WayInCase{"menu_deshacer", Field::Free, "",
              [](Screen& s, int id) { s.type(id, "abc"); s.menu(id, "Deshacer"); }, "", 4, 0, 0},
    WayInCase{"ctrl_z", Field::Free, "",
              [](Screen& s, int id) {
                  s.type(id, "abc");
                  s.key(Qt::Key_Z, Qt::ControlModifier);
              }, "", 4, 0, 0},
    WayInCase{"middle_click", Field::Free, "",
              [](Screen& s, int id) { s.pasteSelection(id, "Turno tarde"); }, "Turno tarde", 1,
              0, 0},
    WayInCase{"middle_click_refused", Field::Free, "",
              [](Screen& s, int id) { s.pasteSelection(id, "Ω"); }, "", 0, 0, 1},
    WayInCase{"drop", Field::Free, "",
              [](Screen& s, int id) { s.drop(id, "Enfermedad"); }, "Enfermedad", 1, 0, 0},
    WayInCase{"drop_refused", Field::Free, "",
              [](Screen& s, int id) { s.drop(id, "中"); }, "", 0, 0, 1},
    WayInCase{"drop_picture", Field::Digits, "",
              [](Screen& s, int id) { s.drop(id, "20111222"); }, "20111222", 1, 0, 0},
    WayInCase{"input_method", Field::Free, "",
              [](Screen& s, int id) { s.type(id, ""); s.inputMethod("ñandú"); }, "ñandú", 1, 0, 0},
    WayInCase{"input_method_refused", Field::Free, "",
              [](Screen& s, int id) { s.type(id, ""); s.inputMethod("漢字"); }, "", 0, 0, 1},
    WayInCase{"input_method_upper_case", Field::Upper, "",
              [](Screen& s, int id) { s.type(id, ""); s.inputMethod("ñandú"); }, "ÑANDÚ", 1, 0, 0},
    WayInCase{"memo_menu_paste", Field::Memo, "",
              [](Screen& s, int id) { menuPaste(s, id, "Certificado\r\nmedico"); },
              "Certificado\r\nmedico", 1, 0, 0},
    WayInCase{"memo_menu_paste_refused", Field::Memo, "",
              [](Screen& s, int id) { menuPaste(s, id, "ok αβ"); }, "", 0, 0, 1},
    WayInCase{"memo_menu_borrar", Field::Memo, "Viaje familiar",
              [](Screen& s, int id) { selectAll(s, id); s.menu(id, "Borrar"); }, "", 1, 0, 0},
    WayInCase{"memo_drop", Field::Memo, "",
              [](Screen& s, int id) { s.drop(id, "Enfermedad"); }, "Enfermedad", 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The field's menu offers what the field can do: nothing to undo in a picture, nothing to copy
// out of a password, nothing to paste from an empty clipboard.
TEST(FieldMenu, GreysWhatTheFieldCannotDo) {
    Driver drv;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.setClipboard(QString());
        s.menu(12, "Pegar");
        s.type(12, "clave");
        selectAll(s, 12);
        s.menu(12, "Copiar");
        s.type(10, "12");
        s.menu(10, "Deshacer");
        s.close();
    });
    Dialog dlg("TEST_FORM");
    dlg.edit(10).picture("99999999");
    dlg.edit(12).maxLength(10).password();
    dlg.edit(13);
    dlg.activate();
    EXPECT_EQ(drv.problems(),
              QStringList({"menu item \"Pegar\" is greyed", "menu item \"Copiar\" is greyed",
                           "menu item \"Deshacer\" is greyed"}));
}

// ---------------------------------------------------------------- the wheel

// The wheel over a combo or a date that does not have the focus changes nothing and leaves the
// focus where it was; once the control has the focus, the wheel changes it.
TEST(Wheel, ChangesOnlyTheControlWithTheFocus) {
    Driver drv;
    int type = 2;
    QDate day(2026, 12, 18);
    QString typed;
    std::function<void()> focusCombo;
    drv.on("TEST_FORM", [&](Screen& s) {
        s.type(10, "x");
        s.wheel(40, -1);
        s.wheel(45, 2);
        EXPECT_EQ(s.focusedId(), 10) << "the wheel gave no focus";
        EXPECT_EQ(type, 2);
        EXPECT_EQ(day, QDate(2026, 12, 18));

        focusCombo();  // as a dialog focuses its first control when it opens
        s.wheel(40, -1);
        EXPECT_EQ(type, 2) << "a focus the user did not give lets no wheel change the value";

        s.type(10, "y");
        s.choose(40, 2);
        s.wheel(40, -1);
        EXPECT_EQ(type, 3) << "the focused combo moves on";
        s.setDate(45, QDate(2026, 12, 18));
        s.wheel(45, -2);
        EXPECT_EQ(day, QDate(2026, 12, 16)) << "the focused date moves back two days";
        s.close();
    });
    Dialog dlg("TEST_FORM");
    focusCombo = [&] { dlg.combo(40).focus(); };
    dlg.edit(10).bind(typed);
    dlg.combo(40).items({"Inasistencia", "Llegada tarde", "Retiro"}).bind(type);
    dlg.date(45).bind(day);
    dlg.activate();
    EXPECT_TRUE(drv.problems().isEmpty()) << joined(drv.problems());
}

// ---------------------------------------------------------------- a field that fills

// The last position typed with no text control after it: the focus stays (never on a button)
// and the field's check and leave handler run as leaving it would; another key at its end does
// not run a passed check again, while leaving the field does.
TEST(FullField, WithNowhereToGoRunsItsLeaveChecks) {
    struct Case {
        const char* name;
        bool passes;
        QStringList afterFilling;
        QStringList afterLeaving;
    };
    const Case cases[] = {
        {"passing", true, {"check", "leave"}, {"check", "leave", "check", "leave"}},
        {"failing", false, {"check"}, {"check", "check"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver drv;
        QString doc;
        QStringList order, afterFilling;
        int focused = 0;
        drv.on("TEST_FORM", [&](Screen& s) {
            s.type(19, "");  // the focus, then a click in the blank field
            s.clickAnyway(19);
            s.typeKeys("12345678");
            focused = s.focusedId();
            if (c.passes) s.typeKeys("9");
            afterFilling = order;
            s.leave(19);
            s.close();
        });
        Dialog dlg("TEST_FORM");
        dlg.edit(19)
            .bind(doc)
            .picture("99999999")
            .valid([&] {
                order << "check";
                return c.passes;
            })
            .onLostFocus([&] { order << "leave"; });
        dlg.button(30);
        dlg.date(45).disable();
        dlg.memo(47).disable();
        dlg.activate();
        EXPECT_EQ(focused, 19);
        EXPECT_EQ(afterFilling, c.afterFilling);
        EXPECT_EQ(order, c.afterLeaving);
        EXPECT_EQ(doc, "12345678");
    }
}

// ---------------------------------------------------------------- browses

// The screen reads its rows again, fewer of them, and the browse is repainted, clicked and
// asked for its current row before the screen refreshes it: no row past the list is asked for.
TEST(Browse, NeverAsksForARowTheListNoLongerHas) {
    Driver drv;
    std::vector<QString> rows = {"ANA", "LUIS", "EVA"};
    QStringList pastTheEnd;
    int selects = 0, clicks = 0, current = -2;
    const auto name = [&](int r) {
        if (r < 0 || r >= int(rows.size())) {
            pastTheEnd << QString::number(r);
            return QString();
        }
        return rows[size_t(r)];
    };
    Dialog dlg("TEST_BROWSE");
    auto& list = dlg.browse(101);
    drv.on("TEST_BROWSE", [&](Screen& s) {
        auto b = s.browse(101);
        b.select(2);
        rows.resize(1);  // read again inside an action, before refresh()
        b.image();       // painted
        EXPECT_EQ(b.cell(2, 0), QString());
        b.click(2, 0);
        b.enter();
        b.doubleClick(1, 0);
        current = list.current();
        list.refresh();
        EXPECT_EQ(b.rows(), 1);
        EXPECT_EQ(b.cell(0, 0), "ANA");
        s.close();
    });
    list.rowCount([&] { return int(rows.size()); })
        .column("Nombre", 150, name)
        .color([&](int r) {
            name(r);
            return QColor();
        })
        .onCellClick([&](int, int) { ++clicks; })
        .onSelect([&] { ++selects; });
    dlg.activate();
    EXPECT_TRUE(pastTheEnd.isEmpty()) << "rows asked for: " << joined(pastTheEnd);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(selects, 0);
}

}  // namespace
