/*
 * Holds the rules and figures behind the book, with no dialog or database access: which buttons a
 * student's list allows, which absences a teacher sees, and the totals of the list that kind
 * selects. Counting, size and row lookup all switch on kind, so the other two lists are ignored.
 */
#include "attendance/attendance_book_model.h"

#include "base/keys.h"
#include "base/text.h"

namespace attendance {

namespace {

const QString kSubjectBySubjectSchool = QStringLiteral("0087");

}  // namespace

bool absenceChangesAllowed(QChar level, QStringView school) {
    // Only level M is restricted; there, just the three schools below may change or delete
    // absences.
    if (level != u'M') return true;
    return school == u"0085" || school == u"0087" || school == u"0091";
}

BookButtons bookButtons(RegisterKind kind, bool libre, QChar level, QStringView school, int rows) {
    BookButtons b;
    // Both flags start as false, so a LIBRE student gets neither adding nor changes. Otherwise an
    // absence list of level M at school 0001 with 3 rows can still be added to, but shows no
    // delete or modify.
    if (libre) return b;
    b.addActs = true;
    b.changesShown = rows > 0;
    if (kind == RegisterKind::Absences && !absenceChangesAllowed(level, school))
        b.changesShown = false;
    return b;
}

bool listsAbsencesBySubject(QStringView school) {
    return school == kSubjectBySubjectSchool;
}

QString absenceSubjectFilter(QStringView school, QStringView postKey) {
    if (!listsAbsencesBySubject(school) || base::isBlank(postKey)) return QString();
    return keys::subjectCodeOf(postKey);
}

void AttendanceBookModel::recount() {
    switch (kind) {
        case RegisterKind::Absences: {
            // The counting takes bare absence rows, copied in list order, so that entry i of
            // running belongs to row i of the list.
            QList<grading::AbsenceRow> rows;
            rows.reserve(absences.size());
            for (const AbsenceListRow& a : absences) rows << a.row;
            justified = 0;
            unjustified = 0;
            grading::CUENTAFALTAS(rows, types, justified, unjustified, &running);
            break;
        }
        case RegisterKind::Sanctions: {
            QList<grading::SanctionRow> rows;
            rows.reserve(sanctions.size());
            for (const SanctionListRow& s : sanctions)
                rows << grading::SanctionRow{Decimal(s.amount), s.firm};
            grading::CUENTASANCION(rows, inForce);
            break;
        }
        case RegisterKind::Observations:
            break;
    }
}

int AttendanceBookModel::listSize() const {
    switch (kind) {
        case RegisterKind::Absences:
            return int(absences.size());
        case RegisterKind::Sanctions:
            return int(sanctions.size());
        case RegisterKind::Observations:
            return int(observations.size());
    }
    return 0;
}

qint64 AttendanceBookModel::rowIdAt(int index) const {
    if (index < 0 || index >= listSize()) return 0;
    switch (kind) {
        case RegisterKind::Absences:
            return absences[index].row.rowId;
        case RegisterKind::Sanctions:
            return sanctions[index].rowId;
        case RegisterKind::Observations:
            return observations[index].rowId;
    }
    return 0;
}

int AttendanceBookModel::indexOf(qint64 rowId) const {
    for (int i = 0; i < listSize(); ++i)
        if (rowIdAt(i) == rowId) return i;
    return -1;
}

}  // namespace attendance
