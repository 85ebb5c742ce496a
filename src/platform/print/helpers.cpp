#include "platform/print/helpers.h"

#include <QStringList>
#include <algorithm>

namespace print {

void LINEA(Printer& prn, int row, int step, const QString& text, const Font& font) {
    for (qsizetype i = 0; i < text.size(); ++i)
        prn.Say(row, step * int(i + 1), QString(text[i]), {.font = font, .pad = Pad::Center});
}

void XLINEA(Printer& prn, double top, double left, double bottom, double right, const Pen& pen) {
    prn.Line(prn.cmToRow(top), prn.cmToCol(left), prn.cmToRow(bottom), prn.cmToCol(right), pen);
}

void XBOX(Printer& prn, double top, double left, double bottom, double right, const Pen& pen) {
    prn.Box(prn.cmToRow(top), prn.cmToCol(left), prn.cmToRow(bottom), prn.cmToCol(right), pen);
}

namespace {

// The paragraphs of a memo text: CR LF, a lone CR and a lone LF each end one. A break at the
// very end of the text opens no further paragraph.
QStringList paragraphsOf(const QString& text) {
    QStringList out;
    QString current;
    bool open = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out << current;
            current.clear();
            open = false;
            continue;
        }
        current += c;
        open = true;
    }
    if (open) out << current;
    return out;
}

// The part of `rest` that makes the next line of a paragraph: characters are taken while the
// line is narrower than `width`; a line that reaches the width goes back to its last blank.
// A word that is wider than the column by itself is cut where it reaches the width.
qsizetype takeLine(const Printer& prn, const QString& rest, int width, const Font& font,
                   bool& full) {
    qsizetype k = 0;
    while (k < rest.size() && prn.textWidth(rest.left(k), font) < width) ++k;
    full = prn.textWidth(rest.left(k), font) >= width;
    if (!full) return k;  // the paragraph ends on this line
    const QString line = rest.left(k);
    const bool nextIsBlank = k < rest.size() && rest[k] == u' ';
    if (nextIsBlank) {
        // The line ends with a whole word or a blank: cut after its last blank.
        if (line.contains(u' ')) return line.lastIndexOf(u' ') + 1;
    } else {
        // The line ends inside a word: that word opens the next line.
        const qsizetype blank = line.left(line.size() - 1).lastIndexOf(u' ');
        if (blank >= 0) return blank + 1;
        if (line.endsWith(u' ')) return k;
    }
    // No blank to break at: the word is cut before the character that reached the width.
    return k > 1 ? k - 1 : k;
}

}  // namespace

void IMP_MEMOW(const QString& text, Printer& prn, double& row, double column, double width,
               const Font& font, double step) {
    const int w = std::max(1, prn.cmToCol(width));
    row -= step;
    for (const QString& paragraph : paragraphsOf(Printer::trimmed(text))) {
        QString rest = paragraph;
        do {
            bool full = false;
            const qsizetype n = takeLine(prn, rest, w, font, full);
            const QString line = Printer::trimmed(rest.left(n));
            rest = rest.mid(n);
            row += step;
            const bool justify = full && prn.textWidth(line, font) < w;
            if (justify)
                prn.CmSay(row, column, line,
                          {.font = font, .width = width, .color = Qt::black, .pad = Pad::Justify});
            else
                prn.CmSay(row, column, line, {.font = font, .color = Qt::black, .pad = Pad::Left});
        } while (!rest.isEmpty());
    }
}

double memoEnd(const Printer& like, const QString& text, double row, double column, double width,
               const Font& font, double step) {
    Printer scratch(QString(), like.paper(), like.orientation());
    scratch.startPage();
    double r = row;
    IMP_MEMOW(text, scratch, r, column, width, font, step);
    return r;
}

int fittingWords(const Printer& like, const QString& text, double row, double column, double width,
                 const Font& font, double step, double bottom, const QString& mark) {
    if (memoEnd(like, text, row, column, width, font, step) <= bottom) return -1;
    const QStringList words = text.split(u' ');
    int lo = 0, hi = int(words.size());  // words[0, lo) fit
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (memoEnd(like, words.mid(0, mid).join(u' ') + mark, row, column, width, font, step) <=
            bottom)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace print
