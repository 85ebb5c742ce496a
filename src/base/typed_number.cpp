/*
 * Turns typed text into a decimal, or into a status saying why it can't be one. The reader checks
 * the characters first, then decides which mark is decimal and which separates thousands, checks
 * the groups, and last measures the digits against the field's room. The first check that fails
 * sets the status, so their order decides what is reported. The test for half-typed text holds no
 * rules of its own: it runs the same reader on the text with possible endings added.
 */
#include "base/typed_number.h"

#include <QList>

namespace base {
namespace {

bool isMark(QChar c) {
    return c == u'.' || c == u',';
}

// Thousands groups: the first of one to three digits, every other of three.
bool wellGrouped(const QList<QStringView>& groups) {
    // An empty first group fails, so ".500.000" is refused.
    if (groups.isEmpty() || groups.front().isEmpty() || groups.front().size() > 3) return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3) return false;
    return true;
}

QList<QStringView> split(QStringView s, QChar mark) {
    QList<QStringView> out;
    qsizetype start = 0;
    // The loop runs one past the end to close the last piece, so "1.500." yields "1", "500" and an
    // empty piece, which wellGrouped refuses.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == mark) {
            out << s.mid(start, i - start);
            start = i + 1;
        }
    }
    return out;
}

}  // namespace

TypedNumber readTypedNumber(QStringView text, NumberRoom room) {
    TypedNumber out;
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return out;

    qsizetype at = 0;
    const bool minus = t[0] == u'-';
    if (minus || t[0] == u'+') ++at;
    const QStringView body = t.mid(at);
    bool digits = false;
    QList<qsizetype> marks;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // isDigit() also accepts digits of other scripts; the bound keeps only 0 to 9.
        if (body[i].isDigit() && body[i].unicode() < 128) {
            digits = true;
        } else if (isMark(body[i])) {
            marks << i;
        } else {
            out.status = TypedNumberStatus::NotANumber;
            return out;
        }
    }
    // Tested before the missing digits, so a lone "-" is Negative in an unsigned field and
    // NotANumber in a signed one.
    if (minus && !room.negative) {
        out.status = TypedNumberStatus::Negative;
        return out;
    }
    if (!digits) {
        out.status = TypedNumberStatus::NotANumber;
        return out;
    }

    // The whole part (its thousands marks still in it) and the decimals.
    QStringView whole = body;
    QStringView decimals;
    QChar thousands;
    bool grouped = false;
    if (!marks.isEmpty()) {
        const QChar last = body[marks.back()];
        qsizetype sameAsLast = 0;
        for (qsizetype i : marks) sameAsLast += body[i] == last ? 1 : 0;
        if (sameAsLast == marks.size() && marks.size() > 1) {
            thousands = last;  // "1.500.000": thousands marks only
            grouped = true;
        } else if (sameAsLast == 1) {
            whole = body.left(marks.back());
            decimals = body.mid(marks.back() + 1);
            thousands = last == u'.' ? u',' : u'.';
            // A single mark leaves the whole part ungrouped, so "1234,5" passes without thousands
            // marks.
            grouped = marks.size() > 1;
        } else {
            // Reached when the last mark repeats and the other occurs too, as in "1.500,5.3".
            out.status = TypedNumberStatus::Grouping;  // "1,500,5.3": the decimal mark twice
            return out;
        }
    }
    QString wholeDigits;
    if (grouped) {
        const QList<QStringView> groups = split(whole, thousands);
        if (!wellGrouped(groups)) {
            out.status = TypedNumberStatus::Grouping;
            return out;
        }
        for (QStringView g : groups) wholeDigits += g;
    } else {
        wholeDigits = whole.toString();
    }
    while (wholeDigits.size() > 1 && wholeDigits.startsWith(u'0')) wholeDigits.remove(0, 1);
    // Nothing before the decimal mark counts as zero: ",5" reads as 0.5.
    if (wholeDigits.isEmpty()) wholeDigits = QStringLiteral("0");
    // Zero takes no place, so "0,5" fits a field with no whole digits. Both counts are set before
    // the size checks, so they are filled in even when the number is too big, while the value
    // stays at its default.
    out.wholeDigits = wholeDigits == u"0" ? 0 : int(wholeDigits.size());
    out.decimalsTyped = int(decimals.size());
    if (out.wholeDigits + (minus ? 1 : 0) > room.wholeDigits) {
        out.status = TypedNumberStatus::TooManyDigits;
        return out;
    }
    if (out.decimalsTyped > room.decimals) {
        out.status = TypedNumberStatus::TooManyDecimals;
        return out;
    }
    // Rebuilt without thousands marks and with a point as decimal mark: "1.500,50" becomes
    // "1500.50".
    const QString plain =
        (minus ? QStringLiteral("-") : QString()) + wholeDigits +
        (decimals.isEmpty() ? QString() : QStringLiteral(".") + decimals.toString());
    out.value = Decimal::parse(plain).value_or(Decimal());
    out.status = TypedNumberStatus::Number;
    return out;
}

bool canContinueNumber(QStringView text, NumberRoom room) {
    // Every number the text can still become is reached by at most three more digits (a
    // thousands group finished) and one mark (the decimal mark after thousands marks).
    const QString t = text.toString();
    // The empty endings come first, testing the text as it stands. With 4 whole digits and 2
    // decimals, "1.500" alone has too many decimals, but "1.500," reads as 1500 and is accepted.
    for (const char* digits : {"", "0", "00", "000"})
        for (const char* mark : {"", ".", ","}) {
            const TypedNumber n =
                readTypedNumber(t + QLatin1String(digits) + QLatin1String(mark), room);
            if (n.status == TypedNumberStatus::Number || n.status == TypedNumberStatus::Blank)
                return true;
        }
    return false;
}

}  // namespace base
