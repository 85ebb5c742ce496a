/*
 * Builds in-memory register rows cell by cell, without a database. One shared helper sets the
 * name, the keys and the changed flag, and a builder for levels I, P and T adds that level's cells
 * on top, with a fixed subject and plan. The caller chooses the student, the row id and the marks,
 * and gets the row by value.
 */
#pragma once

#include "base/decimal.h"
#include "printers.h"
#include "register/register_row.h"

#include <QString>
#include <ostream>

// Register rows as the grade grid builds them, for the grade-entry tests.
namespace entrytest {

// The key is fixed-width: 8 characters of student, 4 of subject and 15 of plan, 27 in total, so
// "L201" always starts at position 8. leftJustified pads but does not cut here, so a longer value
// would shift the fields behind it.
inline QString recordKey(const QString& student, const QString& subject, const QString& plan) {
    return student.leftJustified(8) + subject.leftJustified(4) + plan.leftJustified(15);
}

// A row of the level with the cells every level shares.
inline reg::RegisterRow baseRow(QChar level, const QString& student, const QString& subject,
                                const QString& plan) {
    reg::RegisterRow r(level);
    r.setText(reg::common::Name, QStringLiteral("AALUMNO ") + student);
    r.setText(reg::common::Key, student);
    r.setText(reg::common::RecordKey, recordKey(student, subject, plan));
    r.setLogical(reg::common::Changed, false);
    return r;
}

inline const QString kPlanP = QStringLiteral("2010 30101P    ");
inline const QString kPlanI = QStringLiteral("2010 05101I    ");
inline const QString kPlanT = QStringLiteral("2015 10201T    ");

inline reg::RegisterRow inicialRow(const QString& student, int rowId, const QString& term1,
                                   const QString& term2) {
    namespace I = reg::inicial;
    reg::RegisterRow r = baseRow(u'I', student, QStringLiteral("I101"), kPlanI);
    r.setText(I::Term1, term1);
    r.setText(I::Term2, term2);
    r.setText(I::Learning, QStringLiteral("Explora su entorno y comunica lo que descubre."));
    r.setNumber(I::Field, 3);
    r.setNumber(I::RowId, rowId);
    r.setText(I::Student, student);
    r.setText(I::FieldName, QStringLiteral("Matemática"));
    return r;
}

inline reg::RegisterRow primarioRow(const QString& student, int rowId, const QString& e1,
                                    const QString& e2, const QString& e3, const QString& final,
                                    const QString& recovery) {
    namespace P = reg::primario;
    reg::RegisterRow r = baseRow(u'P', student, QStringLiteral("L201"), kPlanP);
    r.setText(P::Mark1, e1);
    r.setText(P::Mark2, e2);
    r.setText(P::Mark3, e3);
    r.setText(P::Definitive, final);
    r.setText(P::Recovery, recovery);
    r.setText(P::SubjectName, QStringLiteral("MATEMÁTICA"));
    r.setNumber(P::RowId, rowId);
    return r;
}

// A string left unset stays null and becomes two blanks in the row, while one set to "" stays
// empty, so a test can tell a blank cell from an empty one. The date and condition have their own
// defaults and are copied as they are.
struct TertiaryMarks {
    QString p[8];
    QString recu1, recu2, ief, definitive;
    QString date = QStringLiteral("  -  -    ");
    int attendance = 0;
    QString condition = QStringLiteral("CURSA ");
};

inline reg::RegisterRow terciarioRow(const QString& student, int rowId, const TertiaryMarks& m) {
    namespace T = reg::terciari;
    reg::RegisterRow r = baseRow(u'T', student, QStringLiteral("L301"), kPlanT);
    // This order ties p[0] to Eval1 and so on up to p[7] and Eval8; the loop below relies on it
    // instead of assuming that the cell numbers are consecutive.
    const int cells[8] = {T::Eval1, T::Eval2, T::Eval3, T::Eval4,
                          T::Eval5, T::Eval6, T::Eval7, T::Eval8};
    for (int i = 0; i < 8; ++i)
        r.setText(cells[i], m.p[i].isNull() ? QStringLiteral("  ") : m.p[i]);
    const auto orBlank = [](const QString& s) { return s.isNull() ? QStringLiteral("  ") : s; };
    r.setText(T::Recovery1, orBlank(m.recu1));
    r.setText(T::Recovery2, orBlank(m.recu2));
    r.setText(T::FinalInstance, orBlank(m.ief));
    r.setText(T::Definitive, orBlank(m.definitive));
    r.setText(T::ApprovalDate, m.date);
    r.setNumber(T::Attendance, m.attendance);
    r.setText(T::Condition, m.condition);
    r.setText(T::SubjectName, QStringLiteral("DIDÁCTICA GENERAL"));
    r.setNumber(T::RowId, rowId);
    return r;
}

}  // namespace entrytest
