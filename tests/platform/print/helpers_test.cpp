/*
 * Checks text fitting, memo wrapping and drawing helpers by recording a job on a Printer and
 * reading back the items it holds, not any printed output. Where strings or positions matter, the
 * drawing calls come first and the job is then ended, directly or through textsOf, to get at its
 * pages. The expected numbers rest on 600 device units per inch, a printable origin 100 units
 * inside the paper's edge and a fixed-width font of 60 units per character.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/print/helpers.h"
#include "platform/print/measure.h"
#include "print_test_support.h"

namespace {

using print::Pad;
using print::Printer;
using print::TextItem;

// Courier New maps to Liberation Mono: every character is 0.6 em wide, so at 12 points
// (100 device units) n characters measure 60 x n.
const print::Font kMono{QStringLiteral("Courier New"), 12};

// Ends the job, so it comes after the last drawing call. The items are copied out in page and
// drawing order, and lines, boxes and pictures are skipped; measuring with the same Printer still
// works afterwards.
std::vector<TextItem> textsOf(Printer& prn) {
    std::vector<TextItem> out;
    for (const print::Page& page : prn.end().pages)
        for (const print::Item& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(*t);
    return out;
}

// Qt can resolve fonts only once an application object exists, so app() runs before each test.
// kMono is built earlier than that, which works because print::Font is a face and size that
// qfont() turns into a QFont later.
class PrintHelpers : public ::testing::Test {
  protected:
    void SetUp() override { printtest::app(); }
};

TEST_F(PrintHelpers, MeasuresWithTheMappedFaces) {
    struct Case {
        QString face;
        QString family;
    };
    for (const Case& c : {Case{"Tahoma", "Tahoma"}, Case{"Courier New", "Liberation Mono"},
                          Case{"Calibri", "Carlito"}, Case{"Arial", "Liberation Sans"}}) {
        SCOPED_TRACE(c.face.toStdString());
        // QFontInfo reports the family Qt really picked, not the one asked for, so this also fails
        // on a machine where a mapped font is not installed.
        EXPECT_EQ(QFontInfo(print::TextMeasurer::qfont({c.face, 10})).family(), c.family);
    }
    Printer prn(QStringLiteral("x"));
    EXPECT_EQ(prn.textWidth(QStringLiteral("ABCDE"), kMono), 300);
    EXPECT_EQ(prn.textWidth(QStringLiteral("ABCDEF"), kMono), 360);
    // Tahoma is proportional: an "i" is narrower than a "W".
    const print::Font tahoma{QStringLiteral("Tahoma"), 10};
    EXPECT_LT(prn.textWidth(QStringLiteral("iiii"), tahoma),
              prn.textWidth(QStringLiteral("WWWW"), tahoma));
}

TEST_F(PrintHelpers, SayFitsAndJustifies) {
    struct Case {
        const char* name;
        QString text;
        int width;
        Pad pad;
        QString printed;
        int x;  // column 1000
    };
    // At 60 units a character, 305 holds five (300) but not six (360). Justifying "A B C" starts
    // at 300 and adds blanks of 60: 480 is met exactly by three more, giving gaps of 3 and 2. For
    // 490 a fourth is needed, and it lands in the first gap again (4 and 2), because the second
    // round visits both blanks already there; the line then measures 540, more than the width.
    const std::vector<Case> cases = {
        {"left cuts the end", "ABCDEFGHIJ", 305, Pad::Left, "ABCDE", 1000},
        {"right cuts the start and ends at the column", "ABCDEFGHIJ", 305, Pad::Right, "FGHIJ",
         1000 - 300},
        {"centre cuts the end", "ABCDEFGHIJ", 305, Pad::Center, "ABCDE", 1000 - 150},
        {"justify without blanks only cuts", "ABCDEFGHIJ", 305, Pad::Justify, "ABCDE", 1000},
        {"no width: printed as given", "  AB CD  ", 0, Pad::Left, "  AB CD  ", 1000},
        {"a width trims leading breaks and trailing blanks", "\r\n\t AB CD  ", 1000, Pad::Left,
         "AB CD", 1000},
        {"justify stops at the blank that reaches the width", "A B C", 480, Pad::Justify,
         "A   B  C", 1000},
        {"justify goes round the blanks again", "A B C", 490, Pad::Justify, "A    B  C", 1000},
        {"a narrow text is not cut", "ABC", 305, Pad::Right, "ABC", 1000 - 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Printer prn(QStringLiteral("x"));
        prn.startPage();
        // The arguments are row, then column, while the resulting QPoint is column, then row. The
        // cast is needed because an int variable may not narrow to double inside braces.
        prn.Say(500, 1000, c.text, {.font = kMono, .width = double(c.width), .pad = c.pad});
        const auto texts = textsOf(prn);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.printed);
        EXPECT_EQ(texts[0].topLeft, QPoint(c.x, 500));
    }
}

TEST_F(PrintHelpers, SayKeepsTheColourAndConvertsCentimetres) {
    Printer prn(QStringLiteral("x"));
    prn.oFont = kMono;
    prn.CmSay(1, 2.54, QStringLiteral("rojo"), {.color = Qt::red});
    // Neither font nor colour is passed here: the font comes from oFont and the red stays from the
    // call before. One centimetre is 236 units, less the origin of 100, hence 136.
    prn.CmSay(2.54, 1, QStringLiteral("sigue rojo"));
    const auto texts = textsOf(prn);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].color, QColor(Qt::red));
    // 2.54 cm is 600 device units from the paper's edge, 500 from the printable origin; a
    // position inside the unprintable edge is 0.
    EXPECT_EQ(texts[0].topLeft, QPoint(500, 136));
    EXPECT_EQ(texts[1].topLeft, QPoint(136, 500));
    EXPECT_EQ(prn.cmToCol(0.1), 0);
}

TEST_F(PrintHelpers, LineaCentresOneCharacterPerCell) {
    Printer prn(QStringLiteral("x"));
    print::LINEA(prn, 700, 50, QStringLiteral("0123 56789"), kMono);
    const auto texts = textsOf(prn);
    ASSERT_EQ(texts.size(), 10u);  // the blank is printed too
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(texts[size_t(i)].text, QString(QStringLiteral("0123 56789")[i]));
        // Character i is centred on 50 x (i + 1), and half of its 60 units is taken off: the first
        // starts at 20, the second at 70.
        EXPECT_EQ(texts[size_t(i)].topLeft, QPoint(50 * (i + 1) - 30, 700)) << i;
    }
}

TEST_F(PrintHelpers, LinesAndBoxesInCentimetres) {
    Printer prn(QStringLiteral("x"));
    // The order is top, left, bottom, right, so the first point pairs the second number with the
    // first. No startPage() is called, yet both items land on one page.
    print::XLINEA(prn, 1, 2, 3, 4, {});
    print::XBOX(prn, 1, 2, 3, 4, {.points = 9});
    const print::Job job = prn.end();
    ASSERT_EQ(job.pages.size(), 1u);
    const auto& items = job.pages[0].items;
    ASSERT_EQ(items.size(), 2u);
    const auto& line = std::get<print::LineItem>(items[0]);
    EXPECT_EQ(line.from, QPoint(prn.cmToCol(2), prn.cmToRow(1)));
    EXPECT_EQ(line.to, QPoint(prn.cmToCol(4), prn.cmToRow(3)));
    const auto& box = std::get<print::BoxItem>(items[1]);
    EXPECT_EQ(box.rect, QRect(QPoint(prn.cmToCol(2), prn.cmToRow(1)),
                              QPoint(prn.cmToCol(4), prn.cmToRow(3))));
    EXPECT_EQ(box.pen.deviceWidth(), 75);  // 9 points at 600 dots per inch
}

TEST_F(PrintHelpers, MemoWrapsBreaksAndJustifies) {
    // A 2 cm column is 372 device units wide: six characters of kMono fit, seven do not.
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    const QString dashes(60, u'-');
    const std::vector<Case> cases = {
        {"empty text: one empty line", "", {""}},
        {"one short line", "abc", {"abc"}},
        {"justified lines, the last left-aligned",
         "aa bb cc dd ee ff gg hh",
         {"aa   bb", "cc   dd", "ee   ff", "gg hh"}},
        {"CR LF, a lone LF and a lone CR all break",
         "uno\r\ndos\ntres\rcuatro",
         {"uno", "dos", "tres", "cuatro"}},
        {"a blank line between paragraphs", "uno\r\n\r\ndos", {"uno", "", "dos"}},
        {"leading breaks are trimmed, one final break adds no line", "\r\n\r\n abc\r\n", {"abc"}},
        {"a 60-dash word is broken across lines", dashes, QStringList(10, QString(6, u'-'))},
        {"a long word after a short one", "ab " + QString(9, u'x'), {"ab", "xxxxxx", "xxx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Printer prn(QStringLiteral("x"));
        double row = 10;
        // The row goes in as the first line's position and comes back as the last line's, so four
        // lines at a step of 0.5 turn 10 into 11.5.
        print::IMP_MEMOW(c.text, prn, row, 1, 2, kMono, 0.5);
        const auto texts = textsOf(prn);
        QStringList printed;
        for (const TextItem& t : texts) {
            printed << t.text;
            // Justifying may pass the width by up to one blank: "aa   bb" measures 420 against a
            // column of 372.
            EXPECT_LE(prn.textWidth(t.text, kMono), 372 + 60) << t.text.toStdString();
        }
        EXPECT_EQ(printed, c.lines);
        EXPECT_NEAR(row, 10 + 0.5 * (c.lines.size() - 1), 1e-9);
        // Blank lines are recorded as empty texts too, so the index of a text is also its line
        // number.
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].topLeft.y(), prn.cmToRow(10 + 0.5 * double(i)));
    }
}

TEST_F(PrintHelpers, MemoReturnsTheRowOfItsLastLine) {
    Printer prn(QStringLiteral("x"));
    double row = 10;
    print::IMP_MEMOW(QStringLiteral("a\r\nb\r\nc"), prn, row, 1, 8, kMono, 0.3);
    // Three lines make two steps of 0.3. A caller that prints below the memo has to add a step
    // itself.
    EXPECT_NEAR(row, 10.6, 1e-9);
}

}  // namespace
