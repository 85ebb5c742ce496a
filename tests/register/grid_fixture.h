/*
 * Builds school 0150 in the test database, with year 2026, pass mark 6 and one course for each of
 * the levels I, P, M and T, and offers the steps to fill it and open its grade grid. GridCourse
 * ties a course's key to its plan, and the four constants are shared by the set-up, the grade
 * records and the requests, so the three agree. A test adds its subjects and students first, then
 * records with grade(), builds a request with bySubject() or byStudent() and passes it to load(),
 * which fills the GridContext the test inspects.
 */
#pragma once

// A school with a course per level for the grade grid's tests, on top of the register's
// database fixture.
#include <QDir>
#include "base/keys.h"
#include "register/grid_load.h"
#include "register_fixture.h"

namespace registertest {

// Course keys and plans of school 0150 (grade 3, division "A ", shift M, modality 0101).
struct GridCourse {
    QChar level;
    // Fixed positions, blanks included: " 3A M0101M  " is a blank, grade 3, division "A ", shift
    // M, modality 0101, level M and two blanks.
    QString key;   // 12
    QString plan;  // 15
    // The curso of a grade record: the plan followed by division and shift, key.mid(2, 3). "PM01
    // 30101M    " and "A M" give 18 characters, so the padding of the plan must stay.
    QString planCourse() const { return plan + key.mid(2, 3); }
};
inline const GridCourse kCourseI{u'I', QStringLiteral(" 3A M0101I  "),
                                 QStringLiteral("PI01 30101I    ")};
inline const GridCourse kCourseP{u'P', QStringLiteral(" 3A M0101P  "),
                                 QStringLiteral("PP01 30101P    ")};
inline const GridCourse kCourseM{u'M', QStringLiteral(" 3A M0101M  "),
                                 QStringLiteral("PM01 30101M    ")};
inline const GridCourse kCourseT{u'T', QStringLiteral(" 3A M0101T  "),
                                 QStringLiteral("PT01 30101T    ")};

// Any letter other than I, P or M gives the tertiary course. The reference is to a constant that
// lives as long as the program.
inline const GridCourse& courseOf(QChar level) {
    switch (level.unicode()) {
        case u'I':
            return kCourseI;
        case u'P':
            return kCourseP;
        case u'M':
            return kCourseM;
        default:
            return kCourseT;
    }
}

class GridDb : public RegisterDb {
  protected:
    void SetUp() override {
        RegisterDb::SetUp();
        t.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, apruebacon, con_aprendizajes, "
            "alumnos_varias_veces) VALUES ('0150', 'ESCUELA NORMAL', 2026, 6, 0, 0)"));
        for (const QChar l : {u'I', u'P', u'M', u'T'}) {
            level(QStringLiteral("0150"), QString(l), QStringLiteral("Normal (%1)").arg(l));
            const GridCourse& c = courseOf(l);
            // Level M starts with form T; the null text of the others is stored as an empty form.
            course(c, l == u'M' ? QStringLiteral("T") : QString());
        }
        // One row serves the four courses, since each key carries modality 0101.
        t.exec(
            QStringLiteral("INSERT INTO modali (colegio, codigo, final, noredondeo) "
                           "VALUES ('0150', '0101', 0, 0)"));
    }

    void course(const GridCourse& c, const QString& form) {
        t.exec(QStringLiteral("INSERT INTO cursos (colegio, codigo, plan, forma_calificacion) "
                              "VALUES ('0150', '%1', '%2', '%3')")
                   .arg(c.key, c.plan, form));
    }
    // Call it before loading: a grid already loaded keeps the form it was read with.
    void setCourseForm(const GridCourse& c, const QString& form) {
        t.exec(QStringLiteral("UPDATE cursos SET forma_calificacion = '%1' WHERE codigo = '%2'")
                   .arg(form, c.key));
    }
    // A grade record of the course's level; `columns`/`values` add to the key columns.
    void grade(const GridCourse& c, const QString& doc, const QString& subjectKey,
               const QString& condition = QStringLiteral("REG."), int position = 1,
               const QString& columns = QString(), const QString& values = QString(),
               int year = 2026) {
        // A null condition becomes SQL NULL, an empty one an empty text.
        const QString cond =
            condition.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(condition);
        // The five texts fill %1 to %5 together, then year, position and the last pair take the
        // markers left in rising order. The extra columns and values bring their own comma, so
        // leaving both out gives a valid statement; they must match in number.
        t.exec(QStringLiteral("INSERT INTO %1 (colegio, codigo, curso, materia, c_lectivo, "
                              "posicion, condicion%2) VALUES ('0150', '%3', '%4', '%5', %6, %7, "
                              "%8%9)")
                   .arg(keys::gradeTable(c.level), columns.isEmpty() ? QString() : ", " + columns,
                        doc, c.planCourse(), subjectKey)
                   .arg(year)
                   .arg(position)
                   .arg(cond, values.isEmpty() ? QString() : ", " + values));
    }

    reg::GridRequest bySubject(const GridCourse& c, const QString& subjectKey) const {
        reg::GridRequest r;
        r.school = QStringLiteral("0150");
        r.level = c.level;
        r.courseKey = c.key;
        r.subjectKey = subjectKey;
        r.grouping = reg::Grouping::BySubject;
        return r;
    }
    // The teacher's posts are the course key followed by the subject key, " 3A M0101M  L901". An
    // empty list leaves the request without posts.
    reg::GridRequest byStudent(const GridCourse& c, const QString& doc,
                               const QStringList& teacherSubjects) const {
        reg::GridRequest r;
        r.school = QStringLiteral("0150");
        r.level = c.level;
        r.courseKey = c.key;
        r.studentDocument = doc;
        r.grouping = reg::Grouping::ByStudent;
        for (const QString& s : teacherSubjects) r.teacherPosts << c.key + s;
        return r;
    }

    // The day is fixed, so what a test sees does not depend on when it runs.
    reg::GridLoad load(const reg::GridRequest& r, reg::GridContext& grid) {
        return reg::loadGrid(*db::server(), r, QDate(2026, 5, 13), grid);
    }
};

}  // namespace registertest
