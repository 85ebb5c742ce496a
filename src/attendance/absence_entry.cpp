/*
 * Holds the rules behind entering a student's absences: whether registration is still open, which
 * dates are accepted, how the form's controls react to the chosen kind, and which notices or
 * questions apply. The functions keep no state of their own; VERICNT changes the entry state its
 * caller passes in, and the others return their answer. Per-subject absences store subject and
 * hour in a fixed-width reason text, so the functions that build and read that text must agree on
 * its positions.
 */
#include "attendance/absence_entry.h"

#include "base/dates.h"
#include "base/text.h"

#include <algorithm>

namespace attendance {

namespace {

constexpr int kClosingGraceDays = 15;
constexpr int kSubjectNameWidth = 30;
constexpr int kHourPosition = 39;  // 1-based

bool closedAfter(const QDate& closing, const QDate& today) {
    // The last day of grace is still open: with a closing on 10 March, 25 March is accepted and 26
    // March is not. An invalid closing date never closes.
    return closing.isValid() && today > closing.addDays(kClosingGraceDays);
}

}  // namespace

QStringList absenceKindLabels() {
    return {QStringLiteral("Ausente (TURNO)"),
            QStringLiteral("Ausente (CONTRATURNO)"),
            QStringLiteral("Llegó tarde (TURNO)"),
            QStringLiteral("Llegó tarde (CONTRATURNO)"),
            QStringLiteral("Ausente a Educación Física"),
            QStringLiteral("Retiros de Clase"),
            QStringLiteral("Otras Novedades")};
}

// Gives a 1-based position, so 0 is free to mean "not found"; the first match wins.
int formPosition(const QList<AbsenceForm>& forms, QStringView code) {
    for (int i = 0; i < forms.size(); ++i)
        if (base::trimRight(forms[i].code) == base::trimRight(code)) return i + 1;
    return 0;
}

bool registrationOpen(QStringView school, const LevelRecord& level, const QDate& today) {
    // This school is exempt from the closing dates, so it is tested before the level's letter.
    if (school == u"0087") return true;
    switch (level.letter().unicode()) {
        case u'I':
        case u'T':
            return !closedAfter(level.closing2, today);
        case u'P':
        case u'M':
            // The later closing decides. An invalid QDate sorts before a valid one, so a single
            // missing date is passed over.
            return !closedAfter(std::max(level.closing3, level.closing4), today);
    }
    return true;
}

bool readmissionReached(const LevelRecord& level, Decimal total) {
    const Decimal first = level.rules.firstReadmission;
    // Without the first test, a limit of zero would count as reached by a total of zero.
    return first > Decimal() && total >= first;
}

ListScan scanAbsences(const QList<AbsenceListRow>& rows, const LevelRecord& level, Decimal total) {
    ListScan scan;
    for (const AbsenceListRow& a : rows) {
        if (a.row.amount == Decimal(kAbandonmentAmount)) scan.abandonment = true;
        // `total` is the same for each row, so once the limit is reached the last row's date ends
        // up in the proposal; an empty list proposes nothing.
        if (readmissionReached(level, total)) scan.proposal = {a.row.date, u'F'};
    }
    return scan;
}

QString abandonmentText(const QString& name) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(
               " registra ABANDONO DE CURSADO.\r\n\r\n"
               "Si desea añadir inasistencias o modificarlas,\r\n"
               "primero deberá ELIMINAR esta novedad...");
}

void VERICNT(EntryMode mode, const AbsenceForm* form, bool perSubject, const LevelRecord& level,
             Decimal total, AbsenceEntryState& s) {
    if (!form) return;
    const bool adding = mode == EntryMode::Add;
    if (form->amount == Decimal(kAbandonmentAmount)) {
        s.quantity = kAbandonmentAmount;
        s.quantityEnabled = false;
        // Only a new entry gets a preset here; in modify mode the recorded choice is kept.
        if (adding) s.justified = 1;
        s.justifiedEnabled = false;
        s.libreButton = true;
        s.proposal = {s.date, u'A'};
    } else {
        // Only a fixed amount outside per-subject entry is tested against the limit. Otherwise the
        // quantity is opened for typing, and proposal and button stay as they were.
        if (form->amount != Decimal(kTypedAmount) && !perSubject) {
            // In modify mode the edited absence is already counted in the total.
            const Decimal without = adding ? total : total - s.counted;
            // With a limit of 15, a total of 15, an edited absence counted as 1 and a new form of
            // 0.5, the test sees 14.5 and proposes nothing.
            if (readmissionReached(level, without + form->amount)) {
                s.proposal = {s.date, u'F'};
                s.libreButton = true;
            } else {
                s.proposal = {};
                s.libreButton = false;
            }
            s.quantityEnabled = false;
        } else {
            s.quantityEnabled = true;
        }
        s.quantity = form->amount;
        // For a zero amount the form itself fixes the justification, 1 or 2, so that control is
        // locked.
        if (form->amount == Decimal()) {
            if (adding) s.justified = form->lateJustified ? 1 : 2;
            s.justifiedEnabled = false;
        } else {
            if (adding) s.justified = 1;
            s.justifiedEnabled = true;
        }
    }
    s.remarkEnabled = adding || !perSubject;
}

bool postTeaches(const reg::TeacherAssignment& post, const GradeSubjectRow& row) {
    const QString& text = post.courseText;
    const QString& course = row.course;
    // The course key is read by position: grade at 5-6, modality at 7-10, division at 16-17 and
    // shift at 18. All of them and the subject must match.
    return reg::gradeOfCourseText(text) == base::substr(course, 5, 2) &&
           reg::divisionOfCourseText(text) == base::substr(course, 16, 2) &&
           reg::shiftOfCourseText(text) == base::substr(course, 18, 1) &&
           reg::modalityOfCourseText(text) == base::substr(course, 7, 4) &&
           base::trimRight(post.subjectKey) == base::trimRight(row.subject);
}

QList<SubjectChoice> taughtSubjects(const QList<GradeSubjectRow>& rows,
                                    const reg::TeacherAssignmentList& posts) {
    QList<SubjectChoice> subjects;
    for (const GradeSubjectRow& row : rows) {
        const bool taught = std::any_of(posts.begin(), posts.end(),
                                        [&](const auto& post) { return postTeaches(post, row); });
        if (taught) subjects << SubjectChoice{row.subject, row.name};
    }
    return subjects;
}

QString subjectReason(const SubjectChoice& subject, QChar hour) {
    // The widths put the hour at kHourPosition: 6 characters for the bracketed key part, 30 for
    // the name and 2 for " -" make 38, so the hour is number 39. Changing one width means changing
    // the readers too.
    return u'(' + base::padRight(base::substr(subject.key, 2, 3), 3) + QStringLiteral(") ") +
           base::padRight(subject.name, kSubjectNameWidth) + QStringLiteral(" -") + hour;
}

QString reasonWithHour(QStringView reason, QChar hour) {
    // Pads a short reason and cuts a long one to 38 characters, so an hour already there is
    // replaced.
    return base::padRight(reason, kHourPosition - 1).left(kHourPosition - 1) + hour;
}

QString subjectKeyOfReason(QStringView reason) {
    // The reason keeps only characters 2 to 4 of the key, so the leading L is put back here.
    return u'L' + base::substr(reason, 2, 3);
}

QChar hourOfReason(QStringView reason) {
    const QString hour = base::substr(reason, kHourPosition, 1);
    // A blank or a text too short to hold an hour means the whole day.
    return hour.isEmpty() || hour == u" " ? kWholeDay : hour.at(0);
}

int timetableDay(const QDate& date) {
    // Qt counts Monday as 1 and Sunday as 7; this gives Sunday 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

QString sameDateText(const QString& name, int count) {
    // An empty text means there is nothing to show. One or two absences give a question, three or
    // more a refusal.
    if (count <= 0) return QString();
    if (sameDateRefuses(count))
        return QStringLiteral("El Alumno ") + base::trim(name) +
               QStringLiteral(" ya registra TRES (3) inasistencias en la fecha ingresada");
    return QStringLiteral("El Alumno ") + base::trim(name) + QStringLiteral(" ya registra ") +
           (count == 1 ? QStringLiteral("UNA") : QStringLiteral("DOS")) + QStringLiteral(" (") +
           QString::number(count) +
           QStringLiteral(
               ") inasistencia/s en la fecha ingresada\r\n"
               "Igualmente, desea registrar la Novedad?");
}

bool sameDateRefuses(int count) {
    return count >= 3;
}

QString weekendQuestion(const QDate& date) {
    const int dow = date.dayOfWeek();
    if (dow != Qt::Saturday && dow != Qt::Sunday) return QString();
    return QStringLiteral("La Fecha ingresada corresponde al día ") +
           (dow == Qt::Sunday ? QStringLiteral("DOMINGO") : QStringLiteral("SÁBADO")) +
           QStringLiteral(" (DÍA NO LABORABLE)\r\nIgualmente, desea registrar la Novedad?");
}

bool dateInRange(const QDate& date, const QDate& entry, const QDate& yearStart,
                 const QDate& yearEnd, const QDate& today) {
    // Both ends of each range are accepted, and an invalid bound is skipped; only the date itself
    // must be valid.
    if (!date.isValid()) return false;
    if (entry.isValid() && date < entry) return false;
    if (yearStart.isValid() && date < yearStart) return false;
    if (yearEnd.isValid() && date > yearEnd) return false;
    return !(today.isValid() && date > today);
}

QString readmissionNotice(const QString& name, const LevelRecord& level, Decimal total,
                          bool abandonment) {
    const QString student = QStringLiteral("El Alumno ") + base::trim(name);
    // Comes before the limits, so it also applies to a level that has none.
    if (abandonment)
        return student + QStringLiteral(
                             " registra ABANDONO DE CURSADO,\r\n"
                             "debería colocar al mismo en Condición de LIBRE");
    const Decimal p = level.rules.firstReadmission;
    const Decimal s = level.rules.secondReadmission;
    const Decimal r = level.rules.thirdReadmission;
    if (p <= Decimal()) return QString();  // a level without readmission limits
    const QString count = student + QStringLiteral(" registra ") +
                          base::trim(base::str(total, 5, 2)) +
                          QStringLiteral(" inasistencia/s,\r\n");
    // Each window covers its limit and the next 2 units. With limits 10, 5 and 5, a total of 11
    // gives PRIMERA, 16 gives SEGUNDA, 13 gives no text, and from 20 on the last notice applies.
    const auto within = [&](Decimal from) { return from <= total && total <= from + 2; };
    if (within(p) || within(p + s)) {
        const QString time = total < p + s       ? QStringLiteral("PRIMERA")
                             : total < p + s + r ? QStringLiteral("SEGUNDA")
                                                 : QStringLiteral("TERCERA");
        return count + QStringLiteral("debería verificar la reincorporación por ") + time +
               QStringLiteral(" VEZ");
    }
    if (total >= p + s + r)
        return count + QStringLiteral("fue reincorporado por PRIMERA y SEGUNDA VEZ");
    return QString();
}

bool deletesOnlyOwnSubjects(QStringView school) {
    return school == u"0087";
}

}  // namespace attendance
