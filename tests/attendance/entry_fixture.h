/*
 * Seeds a database with schools, students, subjects and absence forms before a test, then lets the
 * test drive the attendance book and its entry dialogs through scripted handlers. A handler is
 * queued on the screen driver first and the book is opened afterwards, because the handler is what
 * works the screen once it appears. Entering a dialog nests two of these: the book's handler
 * presses the button that brings up the dialog, whose own handler is already waiting. The
 * teacher's posts filled during set-up are handed to the book at every opening, and the dialog
 * table outlives a single test, so it is reset on both sides.
 */
#pragma once

// The fixture of the book's entry dialogs: two schools (0150 and 0087) with their levels,
// absence forms and students, a modality that takes attendance per subject, the teacher's
// posts, subjects and timetable; the program's entry dialogs in the book's slots.
#include "attendance/attendance_book.h"

#include "screen_fixture.h"

#include <tuple>

namespace attendance_test {

using attendance::entryDialogs;
using attendance::openBook;
using attendance::RegisterKind;
using attendance::standardEntryDialogs;

// The timetable row in SetUp repeats this value as a literal in its codigo column, so the two must
// change together.
inline const QString kTeacher = QStringLiteral("20111222");
inline const QString kAna = QStringLiteral("40000001");   // level M, school 0150, member
inline const QString kBeto = QStringLiteral("40000002");  // level M, school 0091, per subject
inline const QString kCris = QStringLiteral("40000003");  // level M, school 0087, per subject
inline const QString kFailed =
    QStringLiteral("No pudo completar la grabación, el proceso deberá volverse a realizar...");

class EntryFixture : public testsupport::ScreenFixture {
  protected:
    // The base set-up and connect() come first because the inserts below need an open database.
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();  // 13-05-2026, a Wednesday
        app::OMAIN().mDOCU = kTeacher;
        // entryDialogs() yields a table that can be assigned to, so a test may swap its entries;
        // starting from the standard set keeps the tests independent of their order.
        entryDialogs() = standardEntryDialogs();
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo) VALUES "
            "('0150', 'ESCUELA NORMAL', 2026), ('0087', 'COLEGIO NACIONAL', 2026),"
            "('0091', 'COLEGIO TÉCNICO', 2026);\n"
            "INSERT INTO niveles (colegio, codigo, inicio, final, fin_1, fin_2, fin_3, p_reinc, "
            "s_reinc, t_reinc, t_sancion) VALUES "
            "('0150', 'M', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 15, 10, 5, 25),"
            "('0150', 'P', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 15, 10, 5, 25),"
            "('0150', 'T', '2026-03-02', '2026-12-18', NULL, NULL, NULL, 15, 10, 5, 25),"
            "('0150', 'I', '2026-03-02', '2026-12-18', '2026-07-10', NULL, NULL, 15, 10, 5, 25),"
            "('0087', 'M', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 15, 10, 5, 25),"
            "('0091', 'M', '2026-03-02', '2026-12-18', '2026-05-29', '2026-09-04', "
            "'2026-12-04', 15, 10, 5, 25);\n"
            "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, "
            "hastacu, incide, tardjusti, tardacumu) VALUES "
            "('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),"
            "('0150', '02', 'Doble inasistencia', 1, 2, 0, 0, 0, 0, 0),"
            "('0150', '03', 'Abandono', 1, 99, 0, 0, 0, 0, 0),"
            "('0150', '04', 'A cargar', 1, 98, 0, 0, 0, 0, 0),"
            "('0150', '05', 'Llegada tarde', 3, 0, 1, 3, 0, 1, 1),"
            "('0150', '06', 'Retiro', 6, 0.5, 0, 0, 0, 0, 0),"
            "('0087', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),"
            "('0091', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0);\n"
            "INSERT INTO alumnos (colegio, codigo, nombre, clave, cursado, fecing, asociado, "
            "categoria) VALUES "
            "('0150', '40000001', 'ZAPATA, ANA', ' 3A M0101M  ', '00 ', '2024-03-01', 1, 'A1'),"
            "('0091', '40000002', 'ARCE, BETO', ' 2B T0202M  ', '00 ', '2024-03-01', 0, ''),"
            "('0087', '40000003', 'MOLINA, CRIS', ' 2B T0303M  ', '00 ', '2024-03-01', 0, '');\n"
            "INSERT INTO modali (colegio, codigo, nombre, asistencia) VALUES "
            "('0091', '0202', 'POR ASIGNATURA', 1), ('0087', '0303', 'POR ASIGNATURA', 1);\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0091', 'L', '201', 'MATEMÁTICA'), ('0091', 'L', '305', 'HISTORIA'),"
            "('0091', 'L', '999', 'TALLER'), ('0087', 'L', '201', 'MATEMÁTICA'),"
            "('0087', 'L', '305', 'HISTORIA');\n"
            "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, proceso) "
            "VALUES ('0091', '40000002', '2010 20202M    B T', 'L305', 2026, 2, 0),"
            "('0091', '40000002', '2010 20202M    B T', 'L201', 2026, 1, 0),"
            "('0091', '40000002', '2010 20202M    B T', 'L999', 2026, 3, 0),"
            "('0091', '40000002', '2010 10202M    B T', 'L201', 2025, 1, 0),"
            "('0087', '40000003', '2010 20303M    B T', 'L201', 2026, 1, 0),"
            "('0087', '40000003', '2010 20303M    B T', 'L305', 2026, 2, 0);\n"
            "INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia) VALUES "
            "('0091', 2026, '20111222', ' 2B T0202M  ', 'L201', 4)"));
        // The teacher's posts: mathematics and history in 2ºB T of modality 0202; mathematics
        // in 2ºB T of modality 0303 at school 0087.
        for (const auto& [course, subject, school] : {std::tuple{" 2B T0202M  ", "L201", "0091"},
                                                      std::tuple{" 2B T0202M  ", "L305", "0091"},
                                                      std::tuple{" 2B T0303M  ", "L201", "0087"}}) {
            // Posts cover less than the students' subjects: L999 at 0091 and L305 at 0087 get
            // none. L305 at 0091 has a post but no timetable row.
            reg::TeacherAssignment post;
            post.courseText = reg::courseText(QString::fromUtf8(course));
            post.subjectKey = QString::fromUtf8(subject);
            post.school = QString::fromUtf8(school);
            posts.push_back(post);
        }
    }
    void TearDown() override {
        // Undoes any replacement a test made, so that it does not reach later tests.
        entryDialogs() = standardEntryDialogs();
        ScreenFixture::TearDown();
    }

    // The text is pasted in after VALUES, so the caller supplies whole parenthesised rows,
    // comma-separated for several, in the column order listed here, for example ('0150',
    // '40000001', '2026-05-13', '01', 1, 0, 1, '').
    void absences(const QString& values) {
        db.exec(QStringLiteral("INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, "
                               "cantidad, justifica, tipofalta, motivo) VALUES ") +
                values);
    }
    // Opens the student's book of `kind`; `inside` drives it, then it is closed.
    void inBook(RegisterKind kind, const QString& school, const QString& student,
                const std::function<void(gui::Screen&)>& inside, QChar levelLetter = u'M') {
        // Queued before openBook, under the name that matches the kind. The lambda holds
        // references to the arguments, so it must run before inBook returns.
        drv.once(kind == RegisterKind::Absences ? "INASISTENCIAS" : "SANCIONES",
                 [&](gui::Screen& s) {
                     inside(s);
                     // The callback may already have closed the book, so button 106 is pressed
                     // only while it is still open.
                     if (s.isOpen()) s.press(106);
                 });
        openBook({kind, school, student, levelLetter, posts});
    }
    // Opens an entry dialog from the book (101 add, 103 modify on row `row`).
    void inDialog(RegisterKind kind, const QString& templateName, const QString& student,
                  int button, const std::function<void(gui::Screen&)>& inside, int row,
                  const QString& school, QChar levelLetter = u'M') {
        // Must be queued before the book opens, since the dialog comes up while the book's handler
        // is still inside press(button).
        drv.once(templateName, inside);
        inBook(
            kind, school, student,
            [&](gui::Screen& s) {
                // The row has to be selected before the button is pressed, as modify works on the
                // current row; for any other button the row argument is ignored.
                if (button == 103) s.browse(105).select(row);
                s.press(button);
            },
            levelLetter);
    }
    // The condition is pasted in as SQL, and the default 1 is true for every row, so the whole
    // table is counted. The result is text: compare it with "2", not 2.
    QString count(const QString& table, const QString& where = QStringLiteral("1")) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    }
    // Keeps the driver's message order and drops everything but the text.
    QStringList alerts() const {
        QStringList texts;
        for (const gui::Message& m : drv.messages()) texts << m.text;
        return texts;
    }

    // Read when inBook runs, so a test can change or clear the list beforehand to open the book
    // with other posts.
    reg::TeacherAssignmentList posts;
};

}  // namespace attendance_test
