// The rules of the book and of the loss of regular status, without a database.
#include "attendance/attendance_book_model.h"
#include "attendance/regular_status.h"

#include <gtest/gtest.h>

using namespace attendance;

namespace {

// The first day both event rules compare against. An event must fall strictly after it to count:
// the 'M' event dated on this very day leaves the student regular, and the 2025 events are passed
// over. The dates in the tables below are chosen around it, so moving it changes which rows count.
const QDate kStart(2026, 3, 2);

// The flag is passed apart from the letter because the rules read both: a 'U' event blocks with
// the flag false, while an 'I' event with it false does not. The id tells which event was recorded
// last: on 1 August 2026, id 7 ('D') wins over id 5 ('I').
NewsRow event(const QDate& date, char type, bool libre, qint64 id) {
    return NewsRow{date, QChar(type), libre, id};
}

}  // namespace

// Only this year's events count, the latest decides (the one recorded last on a tie), and the
// reason names the event and its date.
TEST(RegularStatus, LatestEventOfThisYearDecides) {
    struct Case {
        const char* name;
        QList<NewsRow> events;
        bool libre;
        // The expected text is a label chosen by the event's letter, then "-Fecha: " and the date
        // as dd-MM-yyyy, so 'F' on 2026-06-10 gives "LIBRE POR FALTAS-Fecha: 10-06-2026". A
        // regular student has "-".
        const char* reason;
    } cases[] = {
        {"LIBRE last year, enrolled again", {event({2025, 6, 10}, 'F', true, 1)}, false, "-"},
        {"LIBRE this year",
         {event({2025, 6, 10}, 'I', false, 1), event({2026, 6, 10}, 'F', true, 2)},
         true,
         "LIBRE POR FALTAS-Fecha: 10-06-2026"},
        {"LIBRE, then a re-entry",
         {event({2026, 6, 10}, 'A', true, 1), event({2026, 8, 1}, 'I', false, 2)},
         false,
         "-"},
        {"the latest by date, whatever the order recorded",
         {event({2026, 8, 1}, 'S', true, 1), event({2026, 6, 10}, 'I', false, 2)},
         true,
         "LIBRE POR SANCIONES-Fecha: 01-08-2026"},
        {"same date: the one recorded last",
         {event({2026, 8, 1}, 'I', false, 5), event({2026, 8, 1}, 'D', true, 7)},
         true,
         "LIBRE POR CLAUSTRO DOCENTE-Fecha: 01-08-2026"},
        {"any other letter is a transfer",
         {event({2026, 9, 3}, 'X', true, 1)},
         true,
         "PASE A OTRO COLEGIO-Fecha: 03-09-2026"},
        {"an event on the first day is not after it", {event(kStart, 'M', true, 1)}, false, "-"},
        {"no events", {}, false, "-"},
    };
    for (const Case& c : cases) {
        // Starts at the value the regular cases expect, so those rows pass whether the call leaves
        // the text alone or writes "-" itself.
        QString reason = QStringLiteral("-");
        // This call also fills the reason, so it has to run before the check of the text.
        EXPECT_EQ(LIBRES_0(c.events, kStart, reason), c.libre) << c.name;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.name;
    }
}

TEST(RegularStatus, NoticeForTransferAndForLibre) {
    // The 20 blanks imitate a padded name; the notices expect the comma right after "ANA", so the
    // padding must be trimmed.
    const QString name = QStringLiteral("PÉREZ, ANA") + QString(20, u' ');
    // The reason's text picks the wording: a transfer gets the sentence about leaving the school,
    // with the date but without the reason, while a LIBRE reason is quoted whole after "Motivo:".
    EXPECT_EQ(libreNoticeText(name, "PASE A OTRO COLEGIO-Fecha: 03-09-2026", {2026, 9, 3}),
              "El Alumno PÉREZ, ANA, EGRESÓ CON PASE DEL ESTABLECIMIENTO el 03-09-2026");
    EXPECT_EQ(libreNoticeText(name, "LIBRE POR FALTAS-Fecha: 10-06-2026", {2026, 6, 10}),
              "El Alumno PÉREZ, ANA, se encuentra en condición LIBRE\r\nMotivo: LIBRE POR "
              "FALTAS-Fecha: 10-06-2026");
}

// A LIBRE event or a course change after the first day blocks a new LIBRE event.
TEST(RegularStatus, BlockingEventOfThisYear) {
    struct Case {
        const char* name;
        QList<NewsRow> events;
        // The id of the event that blocks, or 0 for none, so an id of 0 could not be told from
        // "none". List order decides here, not the date: July's id 9 is read before April's id 2,
        // and 9 is returned.
        qint64 blocking;
    } cases[] = {
        {"none", {}, 0},
        {"LIBRE last year", {event({2025, 9, 1}, 'F', true, 3)}, 0},
        {"course change U",
         {event({2025, 9, 1}, 'F', true, 3), event({2026, 4, 1}, 'U', false, 4)},
         4},
        {"modality change K", {event({2026, 4, 1}, 'K', false, 4)}, 4},
        {"LIBRE this year", {event({2026, 4, 1}, 'S', true, 8)}, 8},
        {"entry with a transfer", {event({2026, 4, 1}, 'I', false, 4)}, 0},
        {"the first one read",
         {event({2026, 7, 1}, 'F', true, 9), event({2026, 4, 1}, 'U', false, 2)},
         9},
    };
    for (const Case& c : cases) EXPECT_EQ(DEVLIBNOV(c.events, kStart), c.blocking) << c.name;
}

TEST(RegularStatus, PendingExamsBlock) {
    const QString permit = QStringLiteral(
        "El Alumno registra inscripción para Examen al menos en una Materia\r\n"
        "Debe anular el Permiso antes de registrar la NOVEDAD!!");
    const QString record = QStringLiteral(
        "El Alumno está incluído al menos en algún Acta de Examen\r\n"
        "Debe registrar las notas de ésas actas antes de registrar la NOVEDAD!!");
    struct Case {
        const char* name;
        // By the case names, a first value of 0 is a permit and 15 a record. Annulled rows are
        // skipped without ending the search: in the permit case the 9999 row comes first and the
        // permit after it still blocks.
        QList<ExamRegistration> rows;
        QString message;
    } cases[] = {
        {"none", {}, QString()},
        {"taken", {{15, 0, true}, {0, 0, true}}, QString()},
        {"annulled record or state", {{9999, 0, false}, {15, 99, false}}, QString()},
        {"a permit not taken", {{9999, 0, false}, {0, 0, false}}, permit},
        {"a record not taken", {{15, 1, false}, {0, 0, false}}, record},
    };
    // Qt compares a null and an empty string as equal, so either one passes as "no message".
    for (const Case& c : cases) EXPECT_EQ(pendingExamMessage(c.rows), c.message) << c.name;
}

TEST(RegularStatus, StateAfterLibre) {
    // The first two characters stay and the third becomes the cause's digit: 1 for absences, 2 for
    // abandonment, 3 for sanctions.
    EXPECT_EQ(cursadoAfterLibre(u"00 ", LibreBy::Absences), "001");
    // A short state is padded to two characters first, so "0" becomes "0 2" and the digit keeps
    // its third place.
    EXPECT_EQ(cursadoAfterLibre(u"0", LibreBy::Abandonment), "0 2");
    EXPECT_EQ(cursadoAfterLibre(u"16 ", LibreBy::Sanctions), "163");
}

TEST(RegularStatus, QuestionNamesWhatChanges) {
    LibrePreview p;
    p.date = {2026, 6, 10};
    // The three counts differ (9, 1 and 7), so a count printed on the wrong line fails the checks
    // below.
    p.gradeRowsThisYear = 9;
    p.gradeRowsEarlier = 1;
    p.member = true;
    p.feesCleared = 7;
    const QString q = libreQuestionText(p);
    EXPECT_TRUE(q.startsWith("Está seguro que desea colocar en Condición de Libre al Alumno?\r\n"));
    EXPECT_TRUE(q.contains("pasan a LIB.: 9")) << q.toStdString();
    EXPECT_TRUE(q.contains("pasan a P.LIB.: 1")) << q.toStdString();
    EXPECT_TRUE(q.contains("que pasan a 0: 7")) << q.toStdString();
    // Only the flag changes and the fee count stays 7, so it is the flag that removes the fee
    // line, not a zero count.
    p.member = false;
    EXPECT_FALSE(libreQuestionText(p).contains("cuotas"));
    // A blocking event is named in the question by its date and the label of its letter, here 'U'
    // as "CAMBIO DE CURSO".
    p.blocking = event({2026, 4, 1}, 'U', false, 4);
    EXPECT_TRUE(libreQuestionText(p).contains("01-04-2026 (CAMBIO DE CURSO)"));
}

// Add acts unless the student is LIBRE; delete and modify show with rows, and for absences at
// level M only at schools 0085, 0087 and 0091.
TEST(Register, ButtonRules) {
    using K = RegisterKind;
    struct Case {
        K kind;
        bool libre;
        char level;
        const char* school;
        int rows;
        // The second flag covers delete and modify together. LIBRE hides them too, even with 3
        // rows listed, and the school limit leaves sanctions alone: level M at 0150 still shows
        // them.
        bool add, changes;
    } cases[] = {
        {K::Absences, false, 'P', "0150", 3, true, true},
        {K::Absences, false, 'P', "0150", 0, true, false},
        {K::Absences, false, 'M', "0150", 3, true, false},
        {K::Absences, false, 'M', "0085", 3, true, true},
        {K::Absences, false, 'M', "0087", 3, true, true},
        {K::Absences, false, 'M', "0091", 3, true, true},
        {K::Absences, true, 'P', "0150", 3, false, false},
        {K::Sanctions, false, 'M', "0150", 1, true, true},
        {K::Sanctions, true, 'M', "0150", 1, false, false},
        {K::Observations, false, 'T', "0150", 0, true, false},
    };
    for (const Case& c : cases) {
        const BookButtons b =
            bookButtons(c.kind, c.libre, QChar(c.level), QString::fromLatin1(c.school), c.rows);
        EXPECT_EQ(b.addActs, c.add) << int(c.kind) << c.level << c.school << c.rows;
        EXPECT_EQ(b.changesShown, c.changes) << int(c.kind) << c.level << c.school << c.rows;
    }
}

TEST(Register, SubjectFilterAtSchool0087Only) {
    // The leading letter is dropped and the code ends at the first blank, so "L201   1 3A..."
    // gives "201".
    EXPECT_EQ(absenceSubjectFilter(u"0087", u"L201   1 3A M0101M  "), "201");
    EXPECT_EQ(absenceSubjectFilter(u"0087", u""), "");
    // The same text as at 0087, so the school alone makes the result empty.
    EXPECT_EQ(absenceSubjectFilter(u"0150", u"L201   1 3A M0101M  "), "");
}
