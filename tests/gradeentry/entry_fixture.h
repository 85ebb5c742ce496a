/*
 * Seeds school 0150 with a few fixed rows, points the application's globals at the same teacher,
 * school and year, and offers helpers for running grade entry against them. SetUp runs the base
 * fixture first, because the database and driver used here are inherited from it, and then opens
 * the connection and fills the tables. A test builds register rows, wraps them in a session that
 * points at them, runs the code under test and compares stored rows and recorded boxes. The
 * derived fixture adds the demo data and a grid hook shared by the whole program, which its
 * TearDown removes.
 */
#pragma once

#include "app/app.h"
#include "app/app_fixture.h"
#include "app/messages.h"
#include "fixtures.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grid_hook.h"
#include "platform/sql/connection.h"
#include "register/grid.h"

#include <gtest/gtest.h>
#include <QDir>

// A school with a kindergarten, a primary and a tertiary course, one student in each, their
// grade records, and the teacher's posts; the program's connection with the server's clock at
// 13 May 2026 and the kit's driver.
class EntryFixture : public AppFixture {
  protected:
    static inline const QString kTeacher = QStringLiteral("20111222");
    // The course keys are padded to 12 characters, while the same keys in the rows inserted below
    // have no trailing blanks, so the two forms are not equal as plain strings.
    static inline const QString kCourseI = QStringLiteral(" 5A M0101I  ");
    static inline const QString kCourseP = QStringLiteral(" 3A M0101P  ");
    static inline const QString kCourseT = QStringLiteral(" 1A N0201T  ");
    static inline const QDate kToday{2026, 5, 13};

    void SetUp() override {
        AppFixture::SetUp();
        app::connectMessagesToKit();
        conn = &connect(QDateTime(kToday, QTime(10, 0)));
        app::OMAIN().mDOCU = kTeacher;
        app::CODI_COLEGIO = QStringLiteral("0150");
        app::C_LECTIVO = 2026;
        // Tests address these rows by their fixed sql_rowid values, so renumbering one breaks
        // them. Rojas (4) differs from the others in cursado, '0 1' against '0  ', which is how a
        // student who has left is told apart. The two adjacent literals in cargos form one key,
        // the subject padded to seven characters and then the course.
        db.exec(QStringLiteral(
            "INSERT INTO alumnos (sql_rowid, colegio, codigo, nombre, clave, cursado, borra, "
            "etapa_1, etapa_2, etapa_3, a_final) VALUES "
            "(1, '0150', '40000001', 'ZAPATA, ANA', ' 5A M0101I', '0  ', 0, 0, 0, 1, 0),"
            "(2, '0150', '40000002', 'ARCE, LUIS', ' 3A M0101P', '0  ', 0, 0, 0, 0, 0),"
            "(3, '0150', '40000003', 'MOLINA, EVA', ' 1A N0201T', '0  ', 0, 0, 0, 0, 0),"
            "(4, '0150', '40000004', 'ROJAS, PIA', ' 3A M0101P', '0 1', 0, 0, 0, 0, 0);\n"
            "INSERT INTO inicial (sql_rowid, colegio, codigo, curso, materia, c_lectivo, a_1, a_2) "
            "VALUES (7, '0150', '40000001', '2010 05101I    A M', 'I101', 2026, 'Cuenta hasta "
            "diez.', NULL);\n"
            "INSERT INTO primario (sql_rowid, colegio, codigo, curso, materia, c_lectivo, e_1, "
            "e_2, e_3, definitiva, recupera, rasgos_3, rasgos_3pe) VALUES "
            "(10, '0150', '40000002', '2010 30101P    A M', 'L201', 2026, 'MB', '--', 'M ', '--', "
            "'--', 'logrado', 'logrado 2'),"
            "(11, '0150', '40000004', '2010 30101P    A M', 'L201', 2026, '--', '--', '--', "
            "'--', '--', NULL, NULL);\n"
            "INSERT INTO terciari (sql_rowid, colegio, codigo, curso, materia, c_lectivo, p1, p3, "
            "asiste, condicion) VALUES (36, '0150', '40000003', '2015 10201T    A N', 'L301', "
            "2026, 99, 7, 0, 'EGPASE');\n"
            "INSERT INTO anali_no (colegio, codigo, curso, materia, condicion, fecha, numeros) "
            "VALUES ('0150', '40000003', '2015 10201T    ', 'L301', '______', '________', "
            "'__________');\n"
            "INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES "
            "('20111222', '0150', ' 5A M0101I', '101'), ('20111222', '0150', ' 3A M0101P', "
            "'201');\n"
            "INSERT INTO cargos (codigo, colegio, clave, fechabaja) VALUES "
            "('20111222', '0150', 'L301   ' ' 1A N0201T', NULL)"));
    }

    // The closing dates of every level: open on 13 May 2026, in period 1.
    static gradeentry::LevelInfo level(QChar letter) {
        gradeentry::LevelInfo l;
        // Today, 13 May, lies between the start on 2 March and the first closing date on 5 June,
        // which gives period 1. A test that needs period 2 moves the first date before today.
        l.closing = {letter,
                     QDate(2026, 6, 5),
                     QDate(2026, 9, 11),
                     QDate(2026, 12, 4),
                     QDate(2026, 12, 11),
                     QDate(2026, 12, 18)};
        l.start = QDate(2026, 3, 2);
        l.withConduct = true;
        return l;
    }

    // The session keeps a pointer to the caller's row list, so that list must outlive it. The form
    // goes both to the session and to its course; a test that needs them to differ, or another row
    // than index 0, changes the fields afterwards.
    gradeentry::EditorSession session(QChar letter, reg::RegisterRowList& rows, qint64 studentRowId,
                                      const QString& student, const QString& courseKey,
                                      QChar form = u'T') {
        gradeentry::EditorSession s;
        s.context = {QStringLiteral("0150"), 2026, kTeacher, kToday};
        s.level = level(letter);
        s.course = {courseKey, QString(), form};
        s.form = form;
        s.student = {studentRowId, student, QStringLiteral("ALUMNO"), QStringLiteral("0  ")};
        s.rows = &rows;
        s.index = 0;
        s.period = 1;
        return s;
    }

    QStringList messageTexts() const {
        QStringList out;
        for (const gui::Message& m : drv.messages()) out << m.title + u'|' + m.text;
        return out;
    }
    // The texts of the boxes that tell something, without the questions.
    QStringList noticeTexts() const { return testsupport::noticeTexts(drv); }

    // Every dialog closed, nothing left unanswered.
    void finish() {
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }

    QStringList row(const QString& sql) {
        // A query without results gives an empty list, so a comparison fails cleanly where first()
        // on an empty list would be invalid.
        const QList<QStringList> r = db.rows(sql);
        return r.isEmpty() ? QStringList() : r.first();
    }

    sql::Connection* conn = nullptr;
};

// The whole demo loaded, and the grade grid's Enter opening the grade editor.
class DemoGridFixture : public EntryFixture {
  protected:
    void SetUp() override {
        EntryFixture::SetUp();
        db.loadDemo();
        reg::GridHooks hooks;
        hooks.gradeEntry = gradeentry::editGridRow;
        reg::setGridHooks(hooks);
    }
    void TearDown() override {
        // Empty hooks replace the editor before the base fixture is torn down, so later tests do
        // not inherit it.
        reg::setGridHooks({});
        EntryFixture::TearDown();
    }
};
