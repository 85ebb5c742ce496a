/*
 * Cuts, pads, trims and compares text by character count and converts between numbers and text,
 * returning new strings and sharing no state. The padders reduce a longer text to its first
 * characters, so a positive width is always met exactly. The number writers test the length
 * themselves before padding, because a cut number would read as a different one.
 */
#include "base/text.h"

namespace base {

QString padRight(QStringView s, int width) {
    if (width <= 0) return {};
    if (s.size() >= width) return s.left(width).toString();
    QString r = s.toString();
    r.resize(width, u' ');
    return r;
}

QString padLeft(QStringView s, int width) {
    if (width <= 0) return {};
    if (s.size() >= width) return s.left(width).toString();
    return QString(width - s.size(), u' ') + s.toString();
}

QString padCenter(QStringView s, int width) {
    if (width <= 0) return {};
    if (s.size() >= width) return s.left(width).toString();
    // The odd blank goes right: "abc" in 6 has 3 spare, 1 goes before and padRight adds the other
    // 2.
    const qsizetype before = (width - s.size()) / 2;
    return padRight(QString(before, u' ') + s.toString(), width);
}

QString left(QStringView s, int n) {
    // The guard matters for negative counts, for which Qt's left() would return the whole text.
    return n <= 0 ? QString() : s.left(n).toString();
}

QString right(QStringView s, int n) {
    return n <= 0 ? QString() : s.right(n).toString();
}

QString substr(QStringView s, int start, int count) {
    // A start below 1 moves to 1 without shortening the count: start 0, count 2 on "ABCDE" gives
    // "AB".
    if (start < 1) start = 1;
    if (start > s.size()) return {};
    return count < 0 ? s.mid(start - 1).toString() : s.mid(start - 1, count).toString();
}

QString trimRight(QStringView s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ') --end;
    return s.left(end).toString();
}

QString trimLeft(QStringView s) {
    qsizetype start = 0;
    while (start < s.size() && s[start] == u' ') ++start;
    return s.mid(start).toString();
}

QString trim(QStringView s) {
    return trimLeft(trimRight(s));
}

bool isBlank(QStringView s) {
    for (QChar c : s)
        if (c != u' ') return false;
    return true;
}

QString replicate(QStringView s, int times) {
    return times <= 0 ? QString() : s.toString().repeated(times);
}

QString blanks(int n) {
    return n <= 0 ? QString() : QString(n, u' ');
}

bool textEquals(QStringView a, QStringView b) {
    return b.isEmpty() || a.startsWith(b);
}

bool exactEquals(QStringView a, QStringView b) {
    return a == b;
}

QString upperEs(QStringView s) {
    return s.toString().toUpper();
}

QString lowerEs(QStringView s) {
    return s.toString().toLower();
}

Decimal val(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    bool point = false;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or point alone is no number: "--.--" stops at its second minus with no digit seen and
    // gives 0.
    if (!digits) return {};
    return Decimal::parse(s.mid(start, i - start)).value_or(Decimal());
}

QString str(Decimal n, int width, int decimals) {
    const QString t = n.toString(decimals);
    // The sign and the point take places too: -7.5 with 2 decimals is "-7.50", so width 4 gives
    // "****".
    if (t.size() > width) return QString(width, u'*');
    return padLeft(t, width);
}

QString strTrim(Decimal n) {
    return n.toString();
}

QString strZero(qint64 n, int width) {
    const bool negative = n < 0;
    QString digits = QString::number(negative ? -n : n);
    if (negative) {
        // The minus takes one of the places, ahead of the zeros: -42 in 5 gives "-0042", in 2
        // "**".
        if (digits.size() + 1 > width) return QString(width, u'*');
        return u'-' + digits.rightJustified(width - 1, u'0');
    }
    if (digits.size() > width) return QString(width, u'*');
    return digits.rightJustified(width, u'0');
}

}  // namespace base
