/*
 * Turns a student's recorded events and exam registrations into decisions and Spanish message
 * texts, without touching the database. Two different questions are put to the same event list:
 * LIBRES_0 lets the latest event decide whether the student is LIBRE, while DEVLIBNOV looks for
 * the first event that stands in the way of a new LIBRE one. Both ignore events up to and
 * including the level's first day. The reason that LIBRES_0 builds starts with a label that
 * libreNoticeText tests to choose its wording, so that label is part of the logic and not just
 * display text.
 */
#include "attendance/regular_status.h"

#include "base/dates.h"
#include "base/text.h"

namespace attendance {

namespace {

// Shared by the fallback of libreReasonLabel and the prefix test in libreNoticeText; a different
// spelling in either place would give transfers the LIBRE notice.
const QString kTransfer = QStringLiteral("PASE A OTRO COLEGIO");
constexpr int kNoRecord = 9999;
constexpr int kNoRecordState = 99;

using keys::StudentEvent;

bool blocksNewLibre(const NewsRow& e) {
    return e.libre || keys::isCourseChange(keys::studentEvent(e.type));
}

}  // namespace

QString libreReasonLabel(QChar type) {
    switch (keys::studentEvent(type)) {
        case StudentEvent::LibreByAbandonment:
            return QStringLiteral("LIBRE POR ABANDONO");
        case StudentEvent::LibreByAbsences:
            return QStringLiteral("LIBRE POR FALTAS");
        case StudentEvent::LibreBySanctions:
            return QStringLiteral("LIBRE POR SANCIONES");
        case StudentEvent::Death:
            return QStringLiteral("FALLECIMIENTO");
        case StudentEvent::TeachersBoard:
            return QStringLiteral("LIBRE POR CLAUSTRO DOCENTE");
        default:
            return kTransfer;
    }
}

QString eventLabel(const NewsRow& e) {
    // The flag is tested before the letter: a course change with `libre` set goes through
    // libreReasonLabel and comes out as the transfer text, not as "CAMBIO DE CURSO".
    if (e.libre) return libreReasonLabel(e.type);
    switch (keys::studentEvent(e.type)) {
        case StudentEvent::CourseChange:
            return QStringLiteral("CAMBIO DE CURSO");
        case StudentEvent::ModalityChange:
            return QStringLiteral("CAMBIO DE MODALIDAD");
        default:
            return QStringLiteral("NOVEDAD ") + e.type;
    }
}

QList<NewsRow> eventsOfThisYear(const QList<NewsRow>& events, const QDate& start) {
    QList<NewsRow> out;
    for (const NewsRow& e : events)
        if (base::compareDates(e.date, start) > 0) out << e;
    return out;
}

bool LIBRES_0(const QList<NewsRow>& events, const QDate& start, QString& reason,
              NewsRow* deciding) {
    const QList<NewsRow> counted = eventsOfThisYear(events, start);
    QList<keys::StudentEventRow> rows;
    for (const NewsRow& e : counted) rows << keys::StudentEventRow{e.date, e.type, e.libre};
    // `rows` is filled in step with `counted`, so an index into one is valid in the other;
    // filtering or sorting just one of them would pick the wrong event.
    const qsizetype at = keys::decidingEvent(rows);
    if (at < 0) return false;
    const NewsRow* latest = &counted[at];
    // Copied before the `libre` test, so the caller gets the deciding event even when the answer
    // is false. With no counted event it stays untouched.
    if (deciding) *deciding = *latest;
    if (!latest->libre) return false;
    reason = libreReasonLabel(latest->type) + QStringLiteral("-Fecha: ") +
             base::dateToText(latest->date);
    return true;
}

QString libreNoticeText(const QString& name, const QString& reason, const QDate& eventDate) {
    // A prefix test and not equality, because LIBRES_0 appends "-Fecha: " and the date to the
    // label.
    if (reason.startsWith(kTransfer)) {
        return QStringLiteral("El Alumno ") + base::trim(name) +
               QStringLiteral(", EGRESÓ CON PASE DEL ESTABLECIMIENTO el ") +
               base::dateToText(eventDate);
    }
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(", se encuentra en condición LIBRE\r\nMotivo: ") + reason;
}

// Goes by list order and stops at the first match, so a later event of another kind does not lift
// the block, although it would decide in LIBRES_0. Callers use the 0 as "no block" directly in a
// condition.
qint64 DEVLIBNOV(const QList<NewsRow>& events, const QDate& start) {
    for (const NewsRow& e : events)
        if (base::compareDates(e.date, start) > 0 && blocksNewLibre(e)) return e.rowId;
    return 0;
}

QString pendingExamMessage(const QList<ExamRegistration>& registrations) {
    for (const ExamRegistration& r : registrations) {
        // The first row that survives this test picks the message. Untaken rows with records 9999,
        // 120 and 0, none in state 99, give the record message, because 120 comes before the
        // permit.
        if (r.record == kNoRecord || r.recordState == kNoRecordState || r.taken) continue;
        if (r.record == 0) {
            return QStringLiteral(
                "El Alumno registra inscripción para Examen al menos en una Materia\r\n"
                "Debe anular el Permiso antes de registrar la NOVEDAD!!");
        }
        return QStringLiteral(
            "El Alumno está incluído al menos en algún Acta de Examen\r\n"
            "Debe registrar las notas de ésas actas antes de registrar la NOVEDAD!!");
    }
    return QString();
}

QString cursadoAfterLibre(QStringView cursado, LibreBy by) {
    // Absences is what remains when neither test below matches. Cutting and then padding to two
    // characters keeps the digit in third place: "1A0" by abandonment gives "1A2", and a shorter
    // state still gets its digit third.
    QChar state = u'1';
    if (by == LibreBy::Abandonment) state = u'2';
    if (by == LibreBy::Sanctions) state = u'3';
    return base::padRight(base::left(cursado, 2), 2) + state;
}

QString libreQuestionText(const LibrePreview& p) {
    QString text = QStringLiteral("Está seguro que desea colocar en Condición de Libre al Alumno?");
    // Leaves before the counts are used, since previewLibre does not fill them for a blocked
    // event.
    if (p.blocking) {
        return text + QStringLiteral("\r\n\r\nEl Alumno ya registra una novedad del ") +
               base::dateToText(p.blocking->date) + QStringLiteral(" (") + eventLabel(*p.blocking) +
               QStringLiteral("): sólo se grabará la novedad, sin otros cambios.");
    }
    text += QStringLiteral("\r\n\r\nSe registrará la condición LIBRE al ") +
            base::dateToText(p.date) + QStringLiteral(" y:");
    text +=
        QStringLiteral("\r\n- calificaciones abiertas de este ciclo lectivo que pasan a LIB.: ") +
        QString::number(p.gradeRowsThisYear);
    text +=
        QStringLiteral("\r\n- calificaciones abiertas de ciclos anteriores que pasan a P.LIB.: ") +
        QString::number(p.gradeRowsEarlier);
    if (p.member) {
        text += QStringLiteral(
                    "\r\n- cuotas impagas de la Asociación posteriores al mes de la "
                    "novedad que pasan a 0: ") +
                QString::number(p.feesCleared);
    }
    return text;
}

QString libreSkippedText(const QString& name, const NewsRow& blocking) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(" ya registra una novedad del ") + base::dateToText(blocking.date) +
           QStringLiteral(" (") + eventLabel(blocking) +
           QStringLiteral(
               ") en este ciclo lectivo:\r\nse grabó la novedad, pero no se colocó "
               "nuevamente en condición de LIBRE.");
}

}  // namespace attendance
