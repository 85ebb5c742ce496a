// Typed dates: how a date typed into a masked field or the picker is read, and the one rule for a
// typed date that cannot be read.

#include "platform/gui/internal.h"
#include "platform/gui/messages.h"

namespace gui::detail {

namespace {

// One part of a typed date: its digits, with the blanks of the mask around them but never
// between them; -1 when the part is not a number of `minDigits` to `maxDigits` digits.
int datePart(const QString& part, int minDigits, int maxDigits, int* digitCount = nullptr) {
    const QString t = part.trimmed();
    if (t.size() < minDigits || t.size() > maxDigits) return -1;
    int value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    if (digitCount) *digitCount = int(t.size());
    return value;
}

}  // namespace

QDate parseTypedDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3) return QDate();
    int yearDigits = 0;
    const int d = datePart(parts[0], 1, 2);
    const int m = datePart(parts[1], 1, 2);
    int y = datePart(parts[2], 2, 4, &yearDigits);
    if (d < 0 || m < 0 || y < 0 || yearDigits == 3) return QDate();
    if (yearDigits == 2) y += y >= 80 ? 1900 : 2000;
    QDate date(y, m, d);
    return date.isValid() ? date : QDate();
}

QString typedDateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : kBlankDate.toString();
}

bool typedDateBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ' && c != u'-' && c != u'0') return false;
    return true;
}

bool typedDateUnreadable(const QString& text) {
    return !typedDateBlank(text) && !parseTypedDate(text).isValid();
}

void refuseUnreadableDate(QWidget* field) {
    const QString label = fieldLabel(field);
    const QString which = label.isEmpty() ? QStringLiteral("La fecha ingresada")
                                          : QStringLiteral("La fecha de \"%1\"").arg(label);
    gui::msgStop(which + QStringLiteral(" no es una fecha válida: corríjala, o bórrela para "
                                        "dejar el campo sin fecha."),
                 gui::kAttentionTitle);
}

}  // namespace gui::detail
