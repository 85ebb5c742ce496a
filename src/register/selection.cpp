#include "register/selection.h"

#include "base/text.h"

namespace reg {

QString courseText(QStringView courseKey) {
    const QString k = base::padRight(courseKey, 12);
    return k.left(2) + QStringLiteral("º") + k.mid(2, 2) + u' ' + k.mid(4, 1) + u' ' + k.mid(5, 4);
}

QString gradeOfCourseText(QStringView text) {
    return base::substr(text, 1, 2);
}
QString divisionOfCourseText(QStringView text) {
    return base::substr(text, 4, 2);
}
QString shiftOfCourseText(QStringView text) {
    return base::substr(text, 7, 1);
}
QString modalityOfCourseText(QStringView text) {
    return base::substr(text, 9, 4);
}

}  // namespace reg
