/*
 * Turns receipt rows and key codes into the texts of the receipts list and the printed receipt.
 * The functions keep no state between calls: what they return depends on their arguments. Most
 * lookups cut fixed positions out of the 19-character receipt key and search SalaryTables with
 * them, through levelOf for levels. receiptPrint gathers the header, the post and the lines into a
 * ReceiptPrint; the drawing code then asks for the amount in words, the pension deposit, the bank
 * and the row step while it prints. NUMLETRA builds the words digit by digit, and
 * amountInWordsLine reshapes its result for the receipt.
 */
#include "staff_services/salary.h"

#include "base/dates.h"
#include "base/text.h"

#include <QRegularExpression>

namespace services {
namespace {

using base::Decimal;

const char* const kUnits[] = {
    "",
    "ÚN",
    "DOS",
    "TRES",
    "CUATRO",
    "CINCO",
    "SEIS",
    "SIETE",
    "OCHO",
    "NUEVE",
    "DIEZ",
    "ONCE",
    "DOCE",
    "TRECE",
    "CATORCE",
    "QUINCE",
    "DIECISÉIS",
    "DIECISIETE",
    "DIECIOCHO",
    "DIECINUEVE",
    "VEINTE",
    "VEINTIUNO",
    "VEINTIDÓS",
    "VEINTITRÉS",
    "VEINTICUATRO",
    "VEINTICINCO",
    "VEINTISÉIS",
    "VEINTISIETE",
    "VEINTIOCHO",
    "VEINTINUEVE",
};
// The entries for 1 and 2 are never reached: 10 to 29 have whole words in kUnits, and ten() is
// called only with digits from 3 up.
const char* const kTens[] = {"",          "ERROR",   "ERROR",   "TREINTA", "CUARENTA",
                             "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kHundreds[] = {
    "",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
    "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// Each word is followed by one blank.
QString unit(int n) {
    return QString::fromUtf8(kUnits[n]) + u' ';
}
QString ten(int d) {
    return QString::fromUtf8(kTens[d]) + u' ';
}
QString hundred(int d) {
    return QString::fromUtf8(kHundreds[d]) + u' ';
}
// Twenty-one before a noun: the first six letters of VEINTIUNO and ÚN.
QString unitBeforeNoun(int n) {
    // Before MIL, MILLONES or CENTAVO(S) 21 is shortened: "VEINTI" and "ÚN " give "VEINTIÚN ". At
    // the end of the whole number unit(21) keeps "VEINTIUNO ".
    return n == 21 ? QString::fromUtf8(kUnits[21]).left(6) + QStringLiteral("ÚN ") : unit(n);
}

// Text that grows piece by piece; a piece that would carry the first line past the width
// starts the second line instead (the first is filled with blanks up to the width).
class Words {
  public:
    explicit Words(int width) : width_(width) {}
    // `counted` replaces the piece's length in the width test only; the whole piece is still
    // appended. Once the text has reached the width no more blanks are added, so there is a single
    // break, and the second line can grow to any length.
    void add(const QString& piece, int counted = -1) {
        const int length = counted < 0 ? int(piece.size()) : counted;
        if (text_.size() < width_ && text_.size() + length > width_)
            text_ += QString(width_ - int(text_.size()), u' ');
        text_ += piece;
    }
    const QString& text() const { return text_; }

  private:
    int width_;
    QString text_;
};

int digitAt(const QString& digits, int position) {  // 1-based; blanks count as 0
    const QChar c = digits[position - 1];
    return c.isDigit() ? c.digitValue() : 0;
}
// Unlike digitAt, a blank is not a zero here. NUMLETRA calls it only for positions after a digit
// it has already met, where the left padding has ended.
bool zeros(const QString& digits, int from, int to) {  // positions from..to all "0"
    for (int i = from; i <= to; ++i)
        if (digits[i - 1] != u'0') return false;
    return true;
}

}  // namespace

QString TMES(int month) {
    static const char* const kMonths[] = {"  Enero   ", " Febrero  ", "  Marzo   ", "  Abril   ",
                                          "   Mayo   ", "  Junio   ", "  Julio   ", "  Agosto  ",
                                          "Setiembre ", " Octubre  ", "Noviembre ", "Diciembre "};
    // The guard keeps the index inside the table; lastPensionDeposit and the drawing code pass
    // months through monthWord without checking them first.
    if (month < 1 || month > 12) return {};
    return QString::fromLatin1(kMonths[month - 1]);
}

QString monthWord(int month) {
    return base::upperEs(base::trim(TMES(month)));
}

QString NUMLETRA(Decimal amount, int width) {
    // Rounding comes before the split so that cents can carry into the whole part: 1.999 becomes
    // 2.00 and reads "DOS", with no cents. The sign is dropped here; amountInWordsLine puts it
    // back.
    const Decimal rounded = amount.abs().rounded(2);
    const qint64 whole = rounded.toInt();
    const int cents = int((rounded - Decimal::fromInt(whole)).units() / (Decimal::kScale / 100));
    // Ten right-aligned positions: 1 is the thousands of millions, 2-4 the millions, 5-7 the
    // thousands and 8-10 the units. The cases below rely on this layout, so it covers whole parts
    // up to 9,999,999,999.
    const QString digits = base::padLeft(QString::number(whole), 10);
    Words words(width);
    for (int i = 1; i <= 10; ++i) {
        const QChar c = digits[i - 1];
        // A zero says nothing, not even its group's noun. The last nonzero digit of a group must
        // therefore add MIL or MILLONES itself, which is why the cases look ahead for zeros.
        if (c == u' ' || c == u'0') continue;
        const int d = c.digitValue();
        // The digit together with the next one, used when the pair is 10 to 29 and has a single
        // word.
        const int t = i < 10 ? d * 10 + digitAt(digits, i + 1) : d;
        const int p = i > 1 ? digitAt(digits, i - 1) : 0;
        // The number read so far, blanks removed. At position 4 it counts the millions and at
        // position 7 the thousands, which decides between singular and plural and whether a lone
        // thousand is just "MIL".
        const qint64 n = base::trim(digits.left(i)).toLongLong();
        const bool afterTeen = p == 1 || p == 2;  // the unit was said with its ten
        switch (i) {
            case 1:
                words.add(d == 1 ? QStringLiteral("MIL ") : unit(d) + QStringLiteral("MIL "));
                // With no digits left in the millions group nobody else would say the noun:
                // 2,000,000,000 gives "DOS MIL MILLONES".
                if (zeros(digits, 2, 4)) words.add(QStringLiteral("MILLONES "));
                break;
            case 2:
            case 5: {
                const QString noun = i == 2 ? QStringLiteral("MILLONES ") : QStringLiteral("MIL ");
                // A round hundred ends its group, so it carries the noun: 300,000 gives
                // "TRESCIENTOS MIL", while for 350,000 the ten adds MIL.
                const bool roundHundred = zeros(digits, i + 1, i + 2);
                if (d == 1)
                    words.add(roundHundred ? QStringLiteral("CIEN ") + noun
                                           : QStringLiteral("CIENTO "));
                else
                    words.add(hundred(d) + (roundHundred ? noun : QString()));
                break;
            }
            case 3:
            case 6: {
                const QString noun = i == 3 ? QStringLiteral("MILLONES ") : QStringLiteral("MIL ");
                // digits[i] is the next position, since the string counts from 0. From 30 up the
                // unit follows after "Y "; if it is zero the noun goes here. For 21,000 the other
                // branch says "VEINTIÚN MIL" at once and position 7 is skipped through afterTeen.
                if (d > 2)
                    words.add(ten(d) + (digits[i] != u'0' ? QStringLiteral("Y ") : noun));
                else
                    words.add(unitBeforeNoun(t) + noun);
                break;
            }
            case 4:
                if (afterTeen) break;
                words.add(unit(d) +
                          (n == 1 ? QStringLiteral("MILLON ") : QStringLiteral("MILLONES ")));
                break;
            case 7:
                if (afterTeen) break;
                // 1,234 has n = 1 at this position and starts with "MIL"; 5,234 has n = 5 and
                // starts with "CINCO MIL".
                words.add(n > 1 ? unit(d) + QStringLiteral("MIL ") : QStringLiteral("MIL "));
                break;
            case 8:
                if (d == 1)
                    words.add(zeros(digits, 9, 10) ? QStringLiteral("CIEN ")
                                                   : QStringLiteral("CIENTO "));
                else
                    words.add(hundred(d));
                break;
            case 9:
                if (d > 2)
                    words.add(ten(d) + (digits[9] != u'0' ? QStringLiteral("Y ") : QString()));
                else
                    words.add(unit(t));
                break;
            case 10:
                if (afterTeen) break;
                words.add(d == 1 ? QStringLiteral("UNO ") : unit(d));
                break;
        }
    }
    if (cents != 0) {
        QString centWords;
        if (cents < 30)
            centWords = unitBeforeNoun(cents);
        else
            centWords = ten(cents / 10) +
                        (cents % 10 != 0 ? QStringLiteral("Y ") + unit(cents % 10) : QString());
        words.add(QStringLiteral("CON "));
        words.add(centWords);
        // Counted as 9, so it still goes on the first line when only nine places are left there.
        words.add(QStringLiteral("CENTAVO(S)."), 9);
    }
    return words.text();
}

QString amountInWordsLine(Decimal net) {
    const Decimal absolute = net.abs();
    // The words come wrapped for two lines of 60 characters: the receipt prints them on one,
    // so the blanks that pad the first line are taken out again (they would show as a gap).
    QString words = NUMLETRA(absolute);
    words.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    if (net < Decimal()) words = QStringLiteral("(-) ") + words;
    // None of the number words contains "CON ", so its position marks where the cents begin. The
    // worded cents are dropped and written as digits: 1234.50 gives "Son Pesos: MIL DOSCIENTOS
    // TREINTA Y CUATRO con 50/100".
    const int at = int(words.indexOf(QStringLiteral("CON ")));
    if (at >= 0) {
        const Decimal fraction = absolute - Decimal::fromInt(absolute.toInt());
        const qint64 cents = (fraction * Decimal(100)).rounded(0).toInt();
        return QStringLiteral("Son Pesos: ") + base::trim(words.left(at)) +
               QStringLiteral(" con ") + base::strZero(cents, 2) + QStringLiteral("/100");
    }
    return QStringLiteral("Son Pesos: ") + base::trim(words) + QStringLiteral(" con 00/100");
}

bool isNonSubjectPost(const QString& key) {
    // A short key is filled with blanks, not dashes, so it does not pass as a non-subject post.
    const QString tail = base::substr(base::padRight(key, 19), 6, 14);
    return tail == QString(14, u'-');
}

namespace {
// The first match wins. The pointer refers into `tables`, so it must not outlive them or a change
// to the vector of levels.
const SalaryLevel* levelOf(const SalaryTables& tables, const QString& letter) {
    for (const SalaryLevel& l : tables.levels)
        if (base::exactEquals(base::trim(l.letter), letter)) return &l;
    return nullptr;
}
}  // namespace

QString postName(const QString& key, const SalaryTables& tables) {
    const QString kind = base::left(key, 1);
    if (isNonSubjectPost(key)) {
        const SalaryLevel* level = levelOf(tables, kind);
        return QStringLiteral("DOCENTE: ") + (level ? base::trim(level->name) : QString());
    }
    const QString code = base::substr(key, 2, 3);
    // The key holds the code in three fixed characters, so a shorter table code is padded before
    // comparing. The first match wins; an unknown subject gives an empty name.
    for (const SalarySubject& s : tables.subjects)
        if (base::exactEquals(base::trim(s.kind), kind) &&
            base::exactEquals(base::padRight(s.code, 3), code))
            return base::trim(s.name);
    return {};
}

std::vector<ReceiptListRow> receiptListRows(const std::vector<Receipt>& receipts,
                                            const SalaryTables& tables) {
    std::vector<ReceiptListRow> rows;
    for (size_t i = 0; i < receipts.size(); ++i) {
        const Receipt& r = receipts[i];
        ReceiptListRow row;
        row.number = base::strZero(r.number, 8);
        row.period = base::strZero(r.month, 2) + u'/' + base::strZero(r.year, 4);
        row.liquidated = base::dateToText(r.liquidated);
        row.post = postName(r.key, tables);  // already trimmed
        row.net = u'$' + base::str(r.net, 10, 2);
        // One more than the index in `receipts`, so a list row leads back to its receipt.
        row.position = int(i) + 1;
        rows.push_back(row);
    }
    if (rows.empty()) rows.push_back({});
    return rows;
}

QString lineAmountText(Decimal amount) {
    // The dashes also fill ten characters, which keeps the column aligned.
    return amount > Decimal() ? base::str(amount, 10, 2) : QStringLiteral("     --.--");
}

double lineStep(int lines) {
    // The printed lines start at row 5.0: at 0.5 the 18th falls at 13.5, and a 19th would land on
    // the totals' line at 14.0. rowStep takes this value as its upper limit and shrinks it for
    // fuller pages.
    return lines > 18 ? 0.35 : 0.5;
}

QString bankName(const QString& school) {
    if (school == QLatin1String("0032")) return QStringLiteral("INTERBANKING");
    if (school == QLatin1String("0091")) return QStringLiteral("BANCO MACRO S.A.");
    return QStringLiteral("BANCO DE LA PROV. DE CÓRDOBA");
}

PensionDeposit lastPensionDeposit(int month, int year, const QDate& liquidated) {
    PensionDeposit deposit;
    // January goes back to December of the year before: 1/2026 gives "DICIEMBRE 2025".
    const int periodMonth = month == 1 ? 12 : month - 1;
    const int periodYear = month == 1 ? year - 1 : year;
    deposit.period = monthWord(periodMonth) + u' ' + QString::number(periodYear);
    if (liquidated.isValid()) {
        // The month is stepped back from its first day and the day is fitted afterwards:
        // 31-03-2026 gives 28-02-26. Without a valid liquidation the date stays empty.
        const QDate first = QDate(liquidated.year(), liquidated.month(), 1).addMonths(-1);
        const int day = std::min(liquidated.day(), first.daysInMonth());
        deposit.date = base::strZero(day, 2) + u'-' + base::strZero(first.month(), 2) + u'-' +
                       base::strZero(first.year() % 100, 2);
    }
    return deposit;
}

const SalaryLevel* headerLevel(const QString& key, const SalaryTables& tables) {
    // Only "-" falls back to key 1. A blank at position 17, as padding leaves in a short key, is
    // looked up as it is.
    const QString letter = base::substr(base::padRight(key, 19), 17, 1);
    return levelOf(tables, letter == QLatin1String("-") ? base::left(key, 1) : letter);
}

QString logoName(const QString& school, const SalaryLevel* level) {
    if (school.size() != 4 ||
        !std::all_of(school.begin(), school.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    // The same test as in receiptPrint, so that logo and header belong to the same level or
    // school. A level with its own CUIT but an unfit letter gives no name at all, not the
    // school's.
    if (level && !base::isBlank(level->cuit)) {
        const QString letter = base::trim(level->letter);
        if (letter.size() != 1 || !(letter[0] >= u'A' && letter[0] <= u'Z')) return {};
        return school + u'_' + letter + QStringLiteral(".BMP");
    }
    return school + QStringLiteral(".BMP");
}

ReceiptPrint receiptPrint(const QString& school, const Receipt& receipt, const SalaryTables& tables,
                          const ReceiptSchool& schoolRow, const ReceiptTeacher& teacher,
                          std::vector<ReceiptLine> lines) {
    ReceiptPrint p;
    p.school = school;
    const SalaryLevel* level = headerLevel(receipt.key, tables);
    // Both header lines and the CUIT come from one source, the level or the school; they are never
    // mixed. The signature and its caption come from the school in either case.
    if (level && !base::isBlank(level->cuit)) {
        p.headerLine1 = base::trim(level->shortName);
        const int telefax = int(level->address.indexOf(QStringLiteral("- TELEFAX")));
        p.headerLine2 = base::trim(telefax >= 0 ? level->address.left(telefax) : level->address);
        p.cuit = level->cuit;
    } else {
        p.headerLine1 = base::trim(schoolRow.name);
        p.headerLine2 = base::trim(schoolRow.address);
        p.cuit = schoolRow.cuit;
    }
    p.signature = schoolRow.signature;
    p.signatureCaption = base::trim(schoolRow.signatureCaption);
    p.teacherName = base::trim(teacher.name);
    p.cuil = teacher.cuil;
    // Characters 4 to 10 of dd-mm-yyyy: 01-03-1998 gives "03-1998".
    p.seniority = base::substr(base::dateToText(teacher.seniority), 4, 7);
    const QString situationCode = base::substr(base::padRight(receipt.key, 19), 5, 1);
    // The search does not stop at a match, so with repeated codes the last one stays.
    for (const Situation& s : tables.situations)
        if (base::exactEquals(base::trim(s.code), situationCode)) p.situation = base::trim(s.name);
    p.post = postName(receipt.key, tables) + QStringLiteral(" (") +
             base::trim(receipt.denomination) + QStringLiteral(")");
    p.hours = base::trim(base::str(receipt.hours, 10, 1));
    p.month = receipt.month;
    p.year = receipt.year;
    p.liquidated = receipt.liquidated;
    // `logo` is not filled here and leaves this function empty.
    p.lines = std::move(lines);
    return p;
}

}  // namespace services
