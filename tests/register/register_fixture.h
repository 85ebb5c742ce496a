/*
 * Builds the rows each selector test needs in a test database, one INSERT per helper call. SetUp
 * connects first and then puts the teacher's document and name into the program's globals. The
 * helpers share the school code, the course key and kTeacher, so rows from separate calls join up
 * only when those texts agree.
 */
#pragma once

// A database of its own with the program's session on it, for the work selector's tests.
#include "screen_fixture.h"

namespace registertest {

// Default owner of assignments and posts, and also the session's teacher, so a row added without
// naming a teacher belongs to the one who is logged in.
inline const QString kTeacher = QStringLiteral("20111222");

class RegisterDb : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();  // FECHASIS 13-05-2026
        app::OMAIN().mDOCU = kTeacher;
        app::OMAIN().mPROFE = QStringLiteral("GÓMEZ, LAURA BEATRIZ          ");
    }

    // Subjects of a school: {decual, code, name, long name}.
    void subject(const QString& school, const QString& decual, const QString& code,
                 const QString& name, const QString& longName = QString()) {
        // With no longName the null QString is spliced in as nothing, so adicional gets an empty
        // text and not an SQL NULL. A subject key is decual plus code: "L" and "901" give L901.
        t.exec(QStringLiteral("INSERT INTO materias (colegio, decual, codigo, nombre, adicional) "
                              "VALUES ('%1', '%2', '%3', '%4', '%5')")
                   .arg(school, decual, code, name, longName));
    }
    void level(const QString& school, const QString& letter, const QString& shortName,
               const QString& order = QStringLiteral("A"), const QString& notice = QString(),
               const QString& closing = QStringLiteral("NULL, NULL, NULL, NULL")) {
        // %6 stands outside quotes and fills four columns at once, so `closing` must hold four
        // comma-separated SQL values, with quotes of its own around each date.
        t.exec(QStringLiteral("INSERT INTO niveles (colegio, codigo, nomabrevia, orden, mensaje, "
                              "cierre_fin_1, cierre_fin_2, cierre_fin_3, cierre_fin_4) "
                              "VALUES ('%1', '%2', '%3', '%4', '%5', %6)")
                   .arg(school, letter, shortName, order, notice, closing));
    }
    // An assignment outside posts (cargosnd).
    void assignment(const QString& school, const QString& course, const QString& subject,
                    const QString& teacher = kTeacher) {
        t.exec(QStringLiteral("INSERT INTO cargosnd (codigo, colegio, curso, materia) "
                              "VALUES ('%1', '%2', '%3', '%4')")
                   .arg(teacher, school, course, subject));
    }
    // A post (cargos): subject key + 3 characters + course key; `end` is an SQL date or NULL.
    void position(const QString& school, const QString& key, const QString& end = "NULL",
                  const QString& teacher = kTeacher) {
        // %4 is unquoted so that NULL stays NULL; a date must bring its own quotes, as in
        // "'2025-12-01'". A key is 4 + 3 + 12 characters: "L901" "001" " 3A M0101M  ".
        t.exec(QStringLiteral("INSERT INTO cargos (codigo, colegio, clave, horas, fechabaja) "
                              "VALUES ('%1', '%2', '%3', 4, %4)")
                   .arg(teacher, school, key, end));
    }
    void student(const QString& school, const QString& doc, const QString& name,
                 const QString& course, const QString& sex = QStringLiteral("F"),
                 const QString& cursado = QStringLiteral("0  "), int borra = 0) {
        // The six texts go in by one arg call, which leaves %7 for the number.
        t.exec(QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre, clave, sexo, cursado, "
                              "borra) VALUES ('%1', '%2', '%3', '%4', '%5', '%6', %7)")
                   .arg(school, doc, name, course, sex, cursado)
                   .arg(borra));
    }

    testsupport::TestDatabase& t = db;
};

}  // namespace registertest
