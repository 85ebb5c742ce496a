/*
 * Converts decimals to fixed-width text and back, and ties both directions to an edit control.
 * bindNumber shows the number through numberText, stores typing through numberFromText and, when a
 * limit applies, checks the text with numberWithin. numberOf supplies the decimal to bind.
 */
#include "gradeentry/number_fields.h"

#include "base/text.h"
#include "platform/gui/gui.h"

namespace gradeentry {

using base::Decimal;

// "99.99" qualifies; "@K 99.99" and "99-99-9999" do not.
bool isNumberPicture(const QString& picture) {
    if (picture.isEmpty()) return false;
    for (QChar c : picture)
        if (c != u'9' && c != u'.') return false;
    return picture.count(u'.') <= 1;
}

// For "99.99" the width is 5 and the point is at 2, which leaves 5 - 2 - 1 = 2 decimals.
QString numberText(Decimal n, const QString& picture) {
    const int point = int(picture.indexOf(u'.'));
    const int decimals = point < 0 ? 0 : int(picture.size()) - point - 1;
    return base::str(n, int(picture.size()), decimals);
}

// Inner blanks go too, so "1 0" reads as 10.
Decimal numberFromText(const QString& text) {
    QString t = text;
    t.remove(u' ');
    return base::val(t);
}

bool numberWithin(const QString& text, Decimal limit) {
    const Decimal n = numberFromText(text);
    return n >= Decimal() && n <= limit;
}

// The result refers into `values`, so writing to it changes the slot or sub-mark itself.
Decimal& numberOf(GradeEntryValues& values, const Ref& ref) {
    if (ref.source == Source::SubMark) return values.subMarks.at(ref.n);
    return values.at(ref.n).number;
}

// The field's callbacks keep a reference to `number`, which must therefore outlive the field; the
// picture is copied.
void bindNumber(gui::Edit& field, Decimal& number, const QString& picture, FieldCheck check) {
    field.picture(picture).bindNumber([&number, picture] { return numberText(number, picture); },
                                      [&number](const QString& s) { number = numberFromText(s); });
    // -1 stands for "no check", as a real limit is never negative.
    const Decimal limit = check == FieldCheck::UpToTen    ? Decimal(10)
                          : check == FieldCheck::UpToFive ? Decimal(5)
                                                          : Decimal(-1);
    if (limit >= Decimal())
        field.valid([&field, limit] { return numberWithin(field.text(), limit); });
}

}  // namespace gradeentry
