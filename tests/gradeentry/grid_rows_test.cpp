// The grade grid's rows after a save from the grid: each holds what a fresh read of the grid
// builds, cell by cell, at every level and grading form.
#include "app/app.h"
#include "entry_fixture.h"
#include "register/grid_load.h"

#include <functional>

namespace {

using gui::Screen;

// Saves one row through its entry dialog, then reloads the same request and compares the row list
// held in memory with the reloaded one. The expected values come from that reload and not from
// constants, so cases that share the database can build on what earlier cases stored.
class GridRowsAfterSave : public DemoGridFixture {
  protected:
    void SetUp() override {
        DemoGridFixture::SetUp();
        // Every level in its first period on the server's date.
        db.exec(
            "UPDATE niveles SET cierre_fin_1 = '2026-06-05', cierre_fin_2 = '2026-09-11', "
            "cierre_fin_3 = '2026-12-04', cierre_fin_4 = '2026-12-11'");
    }
    void TearDown() override {
        // open() moves this global to the school of the last grid loaded, and one case loads
        // school 0087, so it is put back before the base fixture tears down.
        app::CODI_COLEGIO = QStringLiteral("0150");
        DemoGridFixture::TearDown();
    }

    // The grid of the request as the grade grid opens it, with the school switched to it.
    reg::GridContext open(const reg::GridRequest& r) {
        // A failed load is reported without stopping here, and the grid is returned as it stands;
        // the caller's check for an empty row list is what ends the test. The app globals are set
        // from the loaded grid, so they must be set again for each request.
        reg::GridContext grid;
        EXPECT_EQ(reg::loadGrid(*conn, r, kToday, grid), reg::GridLoad::Opened);
        app::CODI_COLEGIO = grid.school;
        app::C_LECTIVO = grid.grading.year;
        app::CPZ = grid.grading.learningContents;
        app::NAP = grid.grading.passMark;
        return grid;
    }

    // The cells of `row` that differ from the row of the same record in `fresh`.
    static QStringList differences(const reg::RegisterRow& row, const reg::GridContext& fresh) {
        // Rows are paired by id and not by position, so a different row order in the reload is not
        // reported as a difference.
        for (const reg::RegisterRow& f : fresh.rows) {
            if (f.rowId() != row.rowId()) continue;
            QStringList out;
            // Cells count from 1, and the longer row sets the bound, so a surplus cell on either
            // side is compared too.
            for (int n = 1; n <= std::max(row.size(), f.size()); ++n) {
                const base::Value& a = row.cell(n);
                const base::Value& b = f.cell(n);
                // The type is compared besides the three readings, so a number and a text that
                // read alike still count as different.
                if (a.type() != b.type() || a.toText() != b.toText() ||
                    a.toNumber() != b.toNumber() || a.toBool() != b.toBool())
                    out << QStringLiteral("cell %1: \"%2\" after the save, \"%3\" read")
                               .arg(n)
                               .arg(
                                   a.toText().isEmpty() ? base::strTrim(a.toNumber()) : a.toText(),
                                   b.toText().isEmpty() ? base::strTrim(b.toNumber()) : b.toText());
            }
            return out;
        }
        // A missing row yields one entry, never an empty list, because the caller takes an empty
        // list to mean that the rows are equal.
        return {QStringLiteral("no fresh row for id %1").arg(row.rowId())};
    }
};

// `key` is a subject code when grouping by subject and a student's document otherwise; the other
// field stays unset.
reg::GridRequest request(const char* school, QChar level, const char* course, const char* key,
                         reg::Grouping grouping = reg::Grouping::BySubject) {
    reg::GridRequest r;
    r.school = QString::fromLatin1(school);
    r.level = level;
    r.courseKey = QString::fromLatin1(course);
    if (grouping == reg::Grouping::BySubject)
        r.subjectKey = QString::fromLatin1(key);
    else
        r.studentDocument = QString::fromLatin1(key);
    r.grouping = grouping;
    // The post is built with L901 whatever subject is asked for: " 3A M0101M  " gives " 3A M0101M
    // L901", even for a request on L950.
    r.teacherPosts << r.courseKey + QStringLiteral("L901");
    return r;
}

TEST_F(GridRowsAfterSave, EveryRowHoldsWhatTheTableHolds) {
    const auto press = [](int id) { return [id](Screen& s) { s.press(id); }; };
    const auto typeThenPress = [](int field, const char* text, int save) {
        // The returned edit runs later, when the dialog opens, so it captures by value; the outer
        // parameters are gone by then. Leaving the field before the save lets the edit go through
        // the field's exit handling first.
        return [=](Screen& s) {
            s.type(field, QString::fromUtf8(text));
            s.leave(field);
            s.press(save);
        };
    };
    const auto writeThenPress = [](int memo, const char* text, int save) {
        // Unlike typeThenPress, this goes from typing straight to the save button, without a
        // separate leave step.
        return [=](Screen& s) {
            s.type(memo, QString::fromUtf8(text));
            s.press(save);
        };
    };
    const auto chooseThenPress = [](int combo, int index, int save) {
        return [=](Screen& s) {
            s.choose(combo, index);
            s.press(save);
        };
    };
    // `dialog` is the name under which the driver waits for the screen, and `edit` must end by
    // pressing that screen's own save button, whose id varies between cases (106, 108, 116 or
    // 4001).
    struct Case {
        const char* what;
        reg::GridRequest request;
        const char* dialog;
        std::function<void(Screen&)> edit;
    };
    const Case cases[] = {
        {"level I", request("0150", u'I', " 5A M0002I  ", "I101"), "REG_CAL_INICIAL",
         writeThenPress(103, "Cuenta hasta veinte.", 106)},
        {"level P", request("0150", u'P', " 1A M0001P  ", "L901"), "REG_CAL_PRIMARIO",
         chooseThenPress(101, 9, 108)},
        {"level P, form O", request("0150", u'P', " 5B T0001P  ", "L902"), "VALORACION_P",
         writeThenPress(105, "Lee en voz alta.", 4001)},
        {"level T", request("0150", u'T', " 1A N0301T  ", "L960"), "REG_CAL_TERCIARIO",
         typeThenPress(104, "p", 116)},
        {"form E", request("0150", u'M', " 2B T0101M  ", "L902"), "REG_CAL_ETAPAS",
         typeThenPress(102, "9", 4001)},
        {"form O", request("0150", u'M', " 1B T0101M  ", "L907"), "VALORACION_M",
         writeThenPress(105, "Resuelve.", 4001)},
        {"form B", request("0150", u'M', " 4A M0101M  ", "L901"), "REG_CAL_MEDIO_NUMEROS_3",
         typeThenPress(121, "42", 4001)},
        {"form T", request("0150", u'M', " 3A M0101M  ", "L901"), "REG_CAL_MEDIO_NUMEROS",
         typeThenPress(104, "9", 4001)},
        {"form T, by student",
         request("0150", u'M', " 3A M0101M  ", "51300001", reg::Grouping::ByStudent),
         "REG_CAL_MEDIO_NUMEROS", typeThenPress(104, "9", 4001)},
        {"form C", request("0087", u'M', " 1A M0201M  ", "L901"), "REG_CAL_MEDIO_NUMEROS_2",
         typeThenPress(104, "9", 4001)},
        {"form R", request("0150", u'M', " 5A M0101M  ", "L901"), "REG_CAL_188",
         typeThenPress(102, "8", 4001)},
        {"form D", request("0150", u'M', " 6A M0101M  ", "L901"), "REG_CAL_188_ADULTOS",
         chooseThenPress(102, 3, 4001)},
        {"module row", request("0150", u'M', " 3A M0101M  ", "L911"), "REG_CAL_MEDIO_MODULOS",
         writeThenPress(114, "Trabaja en equipo.", 4001)},
        {"letter row", request("0150", u'M', " 3A M0101M  ", "L950"), "REG_CAL_MEDIO_LETRAS",
         chooseThenPress(101, 2, 4001)},
        {"cycled letters", request("0150", u'M', " 5A M0101M  ", "L950"), "REG_CAL_CICLADAS",
         chooseThenPress(102, 2, 108)},
        {"form A", request("0150", u'M', " 4C N0102M  ", "L901"), "REG_CAL_MEDIO_ADULTOS",
         chooseThenPress(110, 3, 4001)},
        {"form U", request("0150", u'M', " 1D N0103M  ", "L901"), "REG_CAL_MEDIO_ADULTOS_1",
         press(4001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reg::GridContext grid = open(c.request);
        ASSERT_FALSE(grid.rows.isEmpty());
        // The current index has to name the same row that is passed to editGridRow below.
        grid.current = 0;
        bool opened = false;
        // The handler is registered before the edit starts, since it drives the dialog while
        // editGridRow is still running. `opened` stays false if a dialog of another name appears,
        // which tells a wrong dialog apart from a failed save.
        drv.once(QString::fromLatin1(c.dialog), [&](Screen& s) {
            opened = true;
            c.edit(s);
        });
        EXPECT_TRUE(gradeentry::editGridRow(grid, grid.rows[0]))
            << messageTexts().join("\n").toStdString() << drv.problems().join("\n").toStdString();
        EXPECT_TRUE(opened);
        // The reload must follow the save. All rows are then compared, not just the edited one, so
        // a stale value left in another row also fails the case.
        const reg::GridContext fresh = open(c.request);
        for (const reg::RegisterRow& row : grid.rows)
            EXPECT_EQ(differences(row, fresh), QStringList())
                << row.name().toStdString() << " " << row.subjectKey().toStdString();
        // Two cases in a row wait for REG_CAL_MEDIO_NUMEROS, so the driver is cleared before the
        // next one registers its handler.
        drv.clear();
    }
    finish();
}

}  // namespace
