/*
 * Turns typed values into SQL literal text, interprets loosely typed values as dates or flags,
 * tests which characters a column's character set can hold, and compares texts by an
 * accent-folding order. A literal is chosen by the target type, converted through helpers such as
 * dateOf and logicalOf, and escaped last if it is quoted text. The escaping mode is shared state:
 * the one-argument escape, and literal through it, read the current mode, so it must be set before
 * they are called. Callers that hold their own mode pass it to the two-argument escape instead.
 */
#include "platform/sql/literal.h"

#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"

#include <algorithm>
#include <vector>

namespace sql {

namespace {
// Holds until setCurrentEscaping changes it; a change affects only the literals built afterwards.
Escaping escapingNow = Escaping::Backslash;
}  // namespace

Escaping currentEscaping() {
    return escapingNow;
}

void setCurrentEscaping(Escaping escaping) {
    escapingNow = escaping;
}

QString escape(QStringView text) {
    return escape(text, escapingNow);
}

// Returns the inner text only; the caller adds the surrounding quotes. The mode must match how the
// server session reads backslashes, or the stored text differs from the one given.
QString escape(QStringView text, Escaping escaping) {
    QString out;
    out.reserve(text.size() + 8);
    // In this mode the backslash is an ordinary character, so only the quote is doubled: O'Hara
    // becomes O''Hara and a\b stays as it is.
    if (escaping == Escaping::QuotesOnly) {
        for (QChar c : text) {
            if (c == u'\'') out += u'\'';
            out += c;
        }
        return out;
    }
    for (QChar c : text) {
        // Here the backslash starts an escape, so it must itself be doubled: a\b becomes a\\b and
        // O'Hara becomes O\'Hara. Line breaks, the zero character and 0x1A are written as visible
        // sequences.
        switch (c.unicode()) {
            case 0:
                out += u"\\0";
                break;
            case '\n':
                out += u"\\n";
                break;
            case '\r':
                out += u"\\r";
                break;
            case '\\':
                out += u"\\\\";
                break;
            case '\'':
                out += u"\\'";
                break;
            case '"':
                out += u"\\\"";
                break;
            case 0x1a:
                out += u"\\Z";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

bool latin1Holds(char32_t c) {
    // ASCII and U+00A0 to U+00FF have the same number as their latin1 byte. U+0080 is not held,
    // because byte 0x80 stands for the euro sign, U+20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    switch (c) {
        // Bytes 0x80-0x9F of the server's latin1: the Windows-1252 characters, and the five
        // bytes that set leaves unassigned as themselves.
        case 0x20AC:
        case 0x0081:
        case 0x201A:
        case 0x0192:
        case 0x201E:
        case 0x2026:
        case 0x2020:
        case 0x2021:
        case 0x02C6:
        case 0x2030:
        case 0x0160:
        case 0x2039:
        case 0x0152:
        case 0x008D:
        case 0x017D:
        case 0x008F:
        case 0x0090:
        case 0x2018:
        case 0x2019:
        case 0x201C:
        case 0x201D:
        case 0x2022:
        case 0x2013:
        case 0x2014:
        case 0x02DC:
        case 0x2122:
        case 0x0161:
        case 0x203A:
        case 0x0153:
        case 0x009D:
        case 0x017E:
        case 0x0178:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Gives each character that does not fit once, in order of first appearance. Every character is
// tested alone through firstCharacterNotHeld, so both functions follow the same rules.
std::vector<char32_t> charactersNotHeld(QStringView text, QStringView charset) {
    std::vector<char32_t> out;
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (firstCharacterNotHeld(one, charset) != 0 &&
            std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    }
    return out;
}

char32_t firstCharacterNotHeld(QStringView text, QStringView charset) {
    const QString cs = charset.toString().trimmed().toLower();
    // Stays null for a character set not named below, such as utf8mb4, and the characters are then
    // not tested against any set.
    bool (*holds)(char32_t) = nullptr;
    if (cs == u"latin1") {
        holds = latin1Holds;
    } else if (cs == u"ascii") {
        holds = [](char32_t c) { return c < 0x80; };
    } else if (cs == u"utf8" || cs == u"utf8mb3") {
        // The three-byte form of UTF-8 ends at U+FFFF, so an emoji such as U+1F600 is reported.
        holds = [](char32_t c) { return c < 0x10000; };
    }
    for (char32_t c : text.toUcs4()) {
        // A lone surrogate is no character at all: no set holds it.
        if (c >= 0xD800 && c <= 0xDFFF) return c;
        if (holds && !holds(c)) return c;
    }
    // Zero can mean "none" because U+0000 is itself accepted by each of the sets tested.
    return 0;
}

QString blobLiteral(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QStringLiteral("''");
    // Hexadecimal digits need no escaping, whatever the bytes or the mode: bytes 01 AB give
    // X'01ab'.
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + u'\'';
}

namespace {

// Pads to ten characters and never cuts: 42 gets eight blanks in front, and a longer number stays
// whole.
QString rightAligned(const QString& s) {
    return s.size() >= 10 ? s : base::padLeft(s, 10);
}

QString quoted(const QString& s, bool quote) {
    // Without quotes the text is returned unescaped too, exactly as it came.
    return quote ? u'\'' + escape(s) + u'\'' : s;
}

// The value's text when it is turned into a text literal.
QString asText(const base::Value& v) {
    using base::ValueType;
    switch (v.type()) {
        case ValueType::Text:
        case ValueType::LongText:
            return v.toText();
        case ValueType::Number:
            return v.toNumber().toString();
        case ValueType::Date:
            return base::dateToIso(v.toDate());
        case ValueType::Logical:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case ValueType::Timestamp:
            return QString::number(v.toTimestamp());
        case ValueType::Blob:
            return QString::fromUtf8(v.toBytes());
        case ValueType::None:
            break;
    }
    return {};
}

}  // namespace

// The type asked for wins over the value's own. With force, a missing number, date or text is
// written as a zero number, a zero date or the blank text itself instead of NULL. LongText ignores
// both quote and force, and numbers are never quoted.
QString literal(const base::Value& value, std::optional<base::ValueType> type, bool quote,
                bool force) {
    using base::ValueType;
    const ValueType t = type.value_or(value.type());
    switch (t) {
        case ValueType::Number: {
            std::optional<base::Decimal> n;
            switch (value.type()) {
                case ValueType::Number:
                case ValueType::Timestamp:
                    n = value.toNumber();
                    break;
                case ValueType::Logical:
                    n = base::Decimal(value.toBool() ? 1 : 0);
                    break;
                case ValueType::Text:
                case ValueType::LongText:
                    // A blank text leaves n empty, which keeps "no number" apart from a typed 0:
                    // the first gives NULL unless forced, the second gives 0.
                    if (!base::isBlank(value.toText())) n = base::val(value.toText());
                    break;
                default:
                    break;
            }
            if (!n && !force) return QStringLiteral("NULL");
            return rightAligned(n.value_or(base::Decimal()).toString());
        }
        case ValueType::Date: {
            const QDate d = dateOf(value);
            if (!d.isValid()) {
                if (!force) return QStringLiteral("NULL");
                return quote ? QStringLiteral("'0000-00-00'") : QStringLiteral("0000-00-00");
            }
            const QString iso = base::dateToIso(d);
            return quote ? u'\'' + iso + u'\'' : iso;
        }
        case ValueType::Text: {
            const QString s = asText(value);
            // The blank test does not trim the text: trailing blanks are kept here, unlike in the
            // INSERT and UPDATE literals of Connection.
            if (base::isBlank(s) && !force) return QStringLiteral("NULL");
            return quoted(s, quote);
        }
        case ValueType::LongText: {
            const QString s = asText(value);
            if (s.isEmpty()) return QStringLiteral("''");
            return u'\'' + escape(s) + u'\'';
        }
        case ValueType::Logical:
            return rightAligned(logicalOf(value) ? QStringLiteral("1") : QStringLiteral("0"));
        case ValueType::Timestamp: {
            const qint64 s = value.type() == ValueType::Timestamp ? value.toTimestamp()
                                                                  : value.toNumber().toInt();
            if (s < 0) return QStringLiteral("NULL");
            return rightAligned(QString::number(s));
        }
        case ValueType::Blob:
        case ValueType::None:
            break;
    }
    return QStringLiteral("''");
}

// A date counts as true when it is valid and a timestamp when it is not negative, so timestamp 0
// is true although the number 0 is false.
bool logicalOf(const base::Value& value) {
    using base::ValueType;
    switch (value.type()) {
        case ValueType::Logical:
            return value.toBool();
        case ValueType::Number:
            return !value.toNumber().isZero();
        case ValueType::Text:
        case ValueType::LongText: {
            const QString t = base::trimLeft(value.toText());
            // Either a yes word or a number other than zero makes a text true. Leading blanks are
            // dropped first, so "  1" is true.
            return keys::isYes(t) || !base::val(t).isZero();
        }
        case ValueType::Date:
            return value.toDate().isValid();
        case ValueType::Timestamp:
            return value.toTimestamp() >= 0;
        case ValueType::Blob:
        case ValueType::None:
            break;
    }
    return false;
}

QDate dateOf(const base::Value& value) {
    using base::ValueType;
    if (value.type() == ValueType::Date) return value.toDate();
    if (value.type() != ValueType::Text && value.type() != ValueType::LongText) return {};
    const QString t = base::trim(value.toText());
    // The dash at position 4 tells a year-first text from a day-first one: "2024-05-13" has it,
    // while "13-05-2024" has a 5 there and goes on to textToDate.
    if (t.size() >= 10 && t[4] == u'-') return base::isoToDate(t);
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) {
        // Eight digits are read as year, month and day: "20240513" is 13 May 2024, and "20241332"
        // gives an invalid date.
        const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
        return d.isValid() ? d : QDate();
    }
    return base::textToDate(t);
}

// The empty date text counts as a typed date as well, so that insertStatement handles it by its
// column's type and a date column gets NULL.
bool isTypedDateText(QStringView text) {
    const QString t = base::trimRight(text);
    return t == base::trimRight(base::kEmptyDateText) || base::textToDate(t).isValid();
}

// Upper-cases and drops accents one unit at a time, so the key is as long as the text: "más" and
// "MAS" both give "MAS".
QString collationKey(QStringView text) {
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.toUpper().unicode();
        switch (u) {
            case 0xC0:
            case 0xC1:
            case 0xC2:
            case 0xC3:
            case 0xC4:
            case 0xC5:
                u = 'A';
                break;
            case 0xC7:
                u = 'C';
                break;
            case 0xC8:
            case 0xC9:
            case 0xCA:
            case 0xCB:
                u = 'E';
                break;
            case 0xCC:
            case 0xCD:
            case 0xCE:
            case 0xCF:
                u = 'I';
                break;
            case 0xD0:
                u = 'D';
                break;
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD8:
                u = 'O';
                break;
            case 0xD9:
            case 0xDA:
            case 0xDB:
            case 0xDC:
                u = 'U';
                break;
            case 0xDD:
            case 0x178:
                u = 'Y';
                break;
            case 0x160:
                u = 'S';
                break;
            case 0x17D:
                u = 'Z';
                break;
            default:
                break;  // Ñ (0xD1) stays a letter of its own, after N
        }
        key += QChar(u);
    }
    return key;
}

// A strict "less than", fit for sorting. Trailing blanks are ignored, so "ana" and "ana  " are
// equal and neither comes before the other.
bool collatedLess(QStringView a, QStringView b) {
    // Each character's weight doubled, so that Ñ fits between N and O.
    const auto weights = [](QStringView text) {
        const QString key = base::trimRight(collationKey(text));
        std::vector<int> out;
        out.reserve(size_t(key.size()));
        // N weighs 156, Ñ 157 and O 158. Without the doubling there would be no whole number free
        // between N and O.
        for (QChar c : key) out.push_back(c == u'\u00D1' ? 2 * 'N' + 1 : 2 * c.unicode());
        return out;
    };
    const std::vector<int> wa = weights(a);
    const std::vector<int> wb = weights(b);
    return std::lexicographical_compare(wa.begin(), wa.end(), wb.begin(), wb.end());
}

}  // namespace sql
