#pragma once

#include "attendance/records.h"
#include "base/keys.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Loss of regular status ("LIBRE"): whether a student is LIBRE and why, whether an event of
// this school year already blocks a new one, whether pending exams block it, and the texts
// that go with it. Pure rules; the queries and the save are in regular_status_queries.h.
namespace attendance {

// The LIBRE events written by the book's saves, by their letters.
enum class LibreBy : char16_t {
    Absences = char16_t(keys::StudentEvent::LibreByAbsences),
    Abandonment = char16_t(keys::StudentEvent::LibreByAbandonment),
    Sanctions = char16_t(keys::StudentEvent::LibreBySanctions),
};

// The reason of a LIBRE event by its letter: "LIBRE POR ABANDONO", "LIBRE POR FALTAS",
// "LIBRE POR SANCIONES", "FALLECIMIENTO", "LIBRE POR CLAUSTRO DOCENTE", and for any other
// letter "PASE A OTRO COLEGIO".
QString libreReasonLabel(QChar type);

// How an event is named in the messages: its LIBRE reason when it took regular status away,
// "CAMBIO DE CURSO" (U), "CAMBIO DE MODALIDAD" (K), else "NOVEDAD " and its letter.
QString eventLabel(const NewsRow& e);

// The events that count this school year: those dated after the level's first day (all of
// them when the level has no first day).
QList<NewsRow> eventsOfThisYear(const QList<NewsRow>& events, const QDate& start);

// Whether the student is LIBRE by the events of this school year (given in the order they were
// recorded): the latest by date decides, of two on the same date the one recorded last. When it
// took regular status away, true, and `reason` becomes its label followed by "-Fecha: " and its
// date (dd-mm-yyyy); otherwise false and `reason` is left as it was. `deciding` receives the
// deciding event when given.
bool LIBRES_0(const QList<NewsRow>& events, const QDate& start, QString& reason,
              NewsRow* deciding = nullptr);

// The notice of a LIBRE student: the transfer notice for a reason that begins with "PASE A OTRO
// COLEGIO", the LIBRE notice with the reason otherwise.
QString libreNoticeText(const QString& name, const QString& reason, const QDate& eventDate);

// The row id of the first event after `start` that blocks a new LIBRE event (one that took
// regular status away, or a change of course "K" or "U"), 0 when none.
qint64 DEVLIBNOV(const QList<NewsRow>& events, const QDate& start);

// An exam registration of the student as the pending-exam check reads it.
struct ExamRegistration {
    int record = 0;       // nroacta: 9999 none, 0 a permit without a record yet
    int recordState = 0;  // denacta: 99 none
    bool taken = false;   // rindio
};

// The refusal when a registration that counts (a record other than 9999 and a state other than
// 99) has not been taken: the permit message for a record 0, the record message otherwise.
// Empty when nothing blocks.
QString pendingExamMessage(const QList<ExamRegistration>& registrations);

// The student state after a LIBRE event: the first two characters followed by "1" by absences,
// "2" by abandonment, "3" by sanctions.
QString cursadoAfterLibre(QStringView cursado, LibreBy by);

// What setting the student LIBRE will change, for the question asked before it.
struct LibrePreview {
    QDate date;                       // the event's date
    std::optional<NewsRow> blocking;  // an event that skips the LIBRE steps
    int gradeRowsThisYear = 0;        // open grade rows of this year: "LIB."
    int gradeRowsEarlier = 0;         // open grade rows of earlier years: "P.LIB."
    bool member = false;              // member of the parents' association
    int feesCleared = 0;              // unpaid charges after the event's month
};

// "Está seguro que desea colocar en Condición de Libre al Alumno?" followed by what will change.
QString libreQuestionText(const LibrePreview& preview);

// The notice after a save whose LIBRE steps were skipped by an existing event.
QString libreSkippedText(const QString& name, const NewsRow& blocking);

}  // namespace attendance
