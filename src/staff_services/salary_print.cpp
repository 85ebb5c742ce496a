#include "staff_services/salary_print.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/print/print.h"

#include <QImage>
#include <cmath>

namespace services {
namespace {

using base::Decimal;
using print::Pad;

const print::Font kFontA{QStringLiteral("Tahoma"), 9, true};
const print::Font kFontB{QStringLiteral("Tahoma"), 9};
const print::Font kFontC{QStringLiteral("Tahoma"), 7};
const print::Font kFontD{QStringLiteral("Tahoma"), 7, true};
const print::Pen& kPen = print::kRulePen;

// The lines sit between the headings' line (4.7) and the totals' line (14): from row 5 to at
// most row 13.75, where the next row's text would still end above the line.
constexpr double kFirstLineRow = 5.0;
constexpr double kLastLineRow = 13.75;
// Below this step the lines of font C would touch one another.
constexpr double kSmallestStep = 0.28;

// The two copies: the frame's columns, and the offset of the right copy's columns.
struct Copy {
    double left, right;
    bool isLeft;
};
constexpr Copy kCopies[] = {{1.8, 14.0, true}, {15.6, 27.8, false}};

// The fixed parts of a copy: lines across the frame, vertical lines, and fixed texts. Where the
// right copy's column is not the left's plus 13.8 the table gives both.
struct Across {
    double row;
};
constexpr Across kAcross[] = {{2.7}, {4.0}, {4.7}, {14.0}, {14.7}, {15.4}, {16.1}, {17.9}, {19.3}};

struct Vertical {
    double top, bottom, leftColumn, rightColumn;
};
constexpr Vertical kVerticals[] = {
    {4.0, 14.7, 8.0, 21.8},   {4.0, 14.7, 10.0, 23.8}, {4.0, 14.7, 12.0, 25.8},
    {17.9, 20.0, 11.8, 25.6}, {18.6, 20.0, 6.6, 20.4}, {18.6, 20.0, 9.0, 22.8},
};

struct FixedText {
    double row, leftColumn, rightColumn;  // rightColumn < 0: the left copy only
    const char* text;
    Pad pad;
};
constexpr FixedText kFixedTexts[] = {
    {4.2, 5.0, 18.8, "Conceptos Liquidados", Pad::Center},
    {4.2, 9.0, 22.8, "Remuneraciones", Pad::Center},
    {4.2, 11.0, 24.8, "Bonif.No Remun.", Pad::Center},
    {4.2, 13.0, 26.8, "Descuentos", Pad::Center},
    {17.2, 5.0, -1, "..............................", Pad::Center},
    {17.5, 5.0, -1, "Recibí Conforme", Pad::Center},
    {17.2, 11.0, 24.7, "..............................", Pad::Center},
    {17.5, 11.0, 24.7, "Firma Autorizado", Pad::Center},
    {18.1, 6.8, 20.6, "Último Depósito aporte jubilatorio", Pad::Center},
    {18.4, 12.9, 26.7, "Fecha pago", Pad::Center},
    {18.8, 4.4, 18.2, "Banco:", Pad::Center},
    {18.8, 7.8, 21.6, "Período", Pad::Center},
    {18.8, 10.4, 24.2, "Fecha:", Pad::Center},
};

// The columns of the three amounts (right-aligned) and of the concept's name.
constexpr double kNameColumn = 2.5;
constexpr double kAmountColumns[] = {9.8, 11.8, 13.8};
constexpr double kRightShift = 13.8;

QString amountOrBlank(Decimal amount) {
    return amount.isZero() ? QString() : base::str(amount, 10, 2);
}

// A text at its column; with a width (centimetres) it is cut to the width, so that a long
// value stops short of the frame's next line.
void say(print::Printer& prn, double row, double column, const QString& text,
         const print::Font& font, Pad pad = Pad::Left, double width = 0) {
    prn.CmSay(row, column, text, {.font = font, .width = width, .pad = pad});
}

void picture(print::Printer& prn, const QByteArray& bytes, double row, double column, double width,
             double height) {
    if (bytes.isEmpty()) return;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) return;  // a picture that does not decode prints without it
    const int top = prn.cmToRow(row);
    const int left = prn.cmToCol(column);
    prn.SayBitmap(top, left, image, prn.cmToCol(column + width) - left,
                  prn.cmToRow(row + height) - top);
}

struct Totals {
    Decimal remuneration, bonus, deduction;
    Decimal net() const { return remuneration + bonus - deduction; }
};

// One copy of one page: the frame, the header, the fixed lines and texts, its lines and, on
// the last page, the totals and the payment rows.
void drawCopy(print::Printer& prn, const ReceiptPrint& r, const Copy& copy,
              const std::vector<ReceiptLine>& lines, size_t from, size_t to, bool last,
              const Totals& totals) {
    const double shift = copy.isLeft ? 0 : kRightShift;
    print::XBOX(prn, 0.6, copy.left, 20.0, copy.right, kPen);
    for (const Across& a : kAcross) print::XLINEA(prn, a.row, copy.left, a.row, copy.right, kPen);
    print::XLINEA(prn, 18.6, copy.left, 18.6, copy.isLeft ? 11.8 : 25.6, kPen);
    for (const Vertical& v : kVerticals) {
        const double column = copy.isLeft ? v.leftColumn : v.rightColumn;
        print::XLINEA(prn, v.top, column, v.bottom, column, kPen);
    }

    picture(prn, r.logo, 1.0, 2.2 + shift, 1.6, 1.6);
    const double inside = copy.right - 0.1;  // the frame's right side
    say(prn, 1.0, 4.0 + shift, r.headerLine1, kFontA, Pad::Left, inside - 4.0 - shift);
    say(prn, 1.5, 4.0 + shift, r.headerLine2, kFontB, Pad::Left, inside - 4.0 - shift);
    say(prn, 2.0, 4.0 + shift, QStringLiteral("C.U.I.T.: ") + r.cuit, kFontB);
    say(prn, 2.9, 2.2 + shift, QStringLiteral("Apellido y Nombre:"), kFontC);
    say(prn, 2.9, 4.4 + shift, r.teacherName, kFontD, Pad::Left, 10.0 - 4.4 - 0.1);
    say(prn, 2.9, 10.0 + shift, QStringLiteral("C.U.I.L.: ") + r.cuil, kFontC);
    say(prn, 3.2, 2.2 + shift, QStringLiteral("Escalafón: ") + r.seniority, kFontC);
    say(prn, 3.2, 10.0 + shift, QStringLiteral("Sit.Rev.: ") + r.situation, kFontC, Pad::Left,
        inside - 10.0 - shift);
    say(prn, 3.5, 2.2 + shift, QStringLiteral("Cargo : ") + r.post, kFontC, Pad::Left,
        10.0 - 2.2 - 0.1);
    say(prn, 3.5, 10.0 + shift, QStringLiteral("Horas   : ") + r.hours, kFontC);
    for (const FixedText& t : kFixedTexts) {
        if (!copy.isLeft && t.rightColumn < 0) continue;
        say(prn, t.row, copy.isLeft ? t.leftColumn : t.rightColumn, QString::fromUtf8(t.text),
            kFontC, t.pad);
    }

    const double step = rowStep(int(to - from));
    double row = kFirstLineRow;
    for (size_t i = from; i < to; ++i, row += step) {
        const ReceiptLine& line = lines[i];
        say(prn, row, kNameColumn + shift, base::trim(line.name), kFontC, Pad::Left,
            kVerticals[0].leftColumn - kNameColumn - 0.1);
        const Decimal amounts[] = {line.remuneration, line.bonus, line.deduction};
        for (int a = 0; a < 3; ++a)
            if (amounts[a] > Decimal())
                say(prn, row, kAmountColumns[a] + shift, base::str(amounts[a], 10, 2), kFontC,
                    Pad::Right);
    }

    picture(prn, r.signature, 16.3, copy.isLeft ? 10.0 : 23.7, 2.2, 0.9);
    say(prn, 17.1, copy.isLeft ? 11.0 : 24.7, r.signatureCaption, kFontC, Pad::Center);
    if (!last) return;

    say(prn, 14.2, kNameColumn + shift, QStringLiteral("TOTALES:"), kFontC);
    const Decimal sums[] = {totals.remuneration, totals.bonus, totals.deduction};
    for (int a = 0; a < 3; ++a)
        say(prn, 14.2, kAmountColumns[a] + shift, amountOrBlank(sums[a]), kFontC, Pad::Right);
    say(prn, 14.9, kNameColumn + shift,
        QStringLiteral("Período: 30 Días ") + monthWord(r.month) + QStringLiteral(" de ") +
            QString::number(r.year),
        kFontC);
    say(prn, 14.9, (copy.isLeft ? 12.0 : 25.8), QStringLiteral("Neto:"), kFontC, Pad::Right);
    say(prn, 14.9, 13.8 + shift, base::str(totals.net(), 10, 2), kFontC, Pad::Right);
    say(prn, 15.6, kNameColumn + shift, amountInWordsLine(totals.net()), kFontC, Pad::Left,
        inside - kNameColumn - shift);

    const PensionDeposit deposit = lastPensionDeposit(r.month, r.year, r.liquidated);
    say(prn, 19.5, copy.isLeft ? 2.0 : 15.8, bankName(r.school), kFontC);
    say(prn, 19.5, copy.isLeft ? 7.8 : 21.6, deposit.period, kFontC, Pad::Center);
    say(prn, 19.5, copy.isLeft ? 10.4 : 24.2, deposit.date, kFontC, Pad::Center);
    say(prn, 19.5, copy.isLeft ? 12.9 : 26.7, base::dateToText(r.liquidated), kFontC, Pad::Center);
}

}  // namespace

int linesPerPage(int lines) {
    if (lines <= 26) return std::max(lines, 1);
    // As many as fit at the smallest step.
    return int(std::floor((kLastLineRow - kFirstLineRow) / kSmallestStep + 1e-9)) + 1;
}

double rowStep(int linesOnPage) {
    const double step = lineStep(linesOnPage);
    if (linesOnPage <= 1) return step;
    // More lines than fit at 0.35: the step shrinks so that the last line stays above the
    // totals (never below the smallest step; linesPerPage keeps a page within it).
    const double fits = (kLastLineRow - kFirstLineRow) / (linesOnPage - 1);
    return std::max(kSmallestStep, std::min(step, fits));
}

void IMPR_X(print::Printer& prn, const ReceiptPrint& r) {
    prn.setPaper(print::Paper::A4);
    prn.setOrientation(print::Orientation::Landscape);
    Totals totals;
    for (const ReceiptLine& line : r.lines) {
        totals.remuneration += line.remuneration;
        totals.bonus += line.bonus;
        totals.deduction += line.deduction;
    }
    const size_t count = r.lines.size();
    const size_t perPage = size_t(linesPerPage(int(count)));
    size_t from = 0;
    do {
        const size_t to = std::min(count, from + perPage);
        const bool last = to >= count;
        prn.startPage();
        for (const Copy& copy : kCopies) drawCopy(prn, r, copy, r.lines, from, to, last, totals);
        prn.endPage();
        from = to;
    } while (from < count);
}

}  // namespace services
