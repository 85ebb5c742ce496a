#pragma once

#include "grading/context.h"
#include "register/register_row.h"
#include "register/register_rows.h"
#include "register/selection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What an open grade grid holds: the school, level, course and subject (or student) it was
// opened for, the rows it read once when it opened, and the ways to repaint a row and move on.
// Grade entry receives it with the current row; it reads the rows and tables from here and
// changes the rows in place.
//
// Hooks (set once by the shell; the grid calls them):
//
//   reg::GradeEntryHook  bool(GridContext& grid, RegisterRow& row)
//       Enter or double-click on a row: edit `row` (grid.rows[grid.current]). Return true when
//       the row was saved: the grid then repaints the row and moves to the next one. A save that
//       changes other rows calls grid.repaintRow(i) or grid.repaintAll() for them.
//       Before calling it the grid refuses rows the teacher may not grade (grid.mayGrade(row));
//       grade entry checks the same before every write it makes.
//
// Install them with reg::setGridHooks() (see grid.h).
namespace reg {

// What the work selector hands over when a line is chosen (its SelectionRows entry and the
// teacher's posts, reduced to what the grid reads).
struct GridRequest {
    QString school;           // field 5 of the entry
    QChar level;              // field 7
    QString courseKey;        // characters 1-12 of field 9 (by student, alumnos.clave)
    QString subjectKey;       // by subject: characters 13-16 of field 6
    QString studentDocument;  // by student: field 3
    Grouping grouping = Grouping::BySubject;
    // Field 11 of every post of the teacher: course key (12) + subject key (4).
    QStringList teacherPosts;
    QString forcedForm;  // "" or "O"
};

struct GridContext {
    GridRequest request;
    Grouping grouping = Grouping::BySubject;
    QChar level;
    QString school;
    QString courseKey;    // 12
    QString subjectKey;   // by subject
    QString subjectName;  // by subject: materias.nombre (adicional at level I)
    QString studentDocument;
    QString studentName;  // by student
    QString form;         // the grading form in force

    grading::GradingContext grading;    // school, year, pass mark, learning contents, today
    bool studentsSeveralTimes = false;  // parametros.alumnos_varias_veces
    grading::ModalityFlags modality;
    grading::LevelRow levelRow;
    // Form E without learning contents: the students' absence totals read when the grid opened.
    grading::AbsenceTotal absences;

    Record niveles;                         // the niveles row of the school and level, whole
    Record modali;                          // the course's modali row
    Record curso;                           // the cursos row (codigo, plan, forma_calificacion)
    QList<Record> materias;                 // the school's subjects, by decual and codigo
    QList<Record> mPlan;                    // m_plan rows of the course's plan
    QList<Record> aPlan;                    // a_plan rows of the course's plan
    QStringList planReferences;             // referencia of the m_plan rows
    QStringList alternativePlanReferences;  // referencia of the a_plan rows

    // The subject keys of the teacher's posts in this course (field 11 beginning with the
    // course key): levels I and P by student read only these subjects, and by student grade
    // entry accepts only these.
    QStringList teacherSubjects;

    RegisterRowList rows;
    int current = -1;  // index into rows of the grid's current row

    // Set by the open grid; harmless no-ops when there is none.
    std::function<void(int row)> repaintRow;
    std::function<void()> repaintAll;
    std::function<void(int row)> selectRow;

    // True when the teacher may grade the row: always by subject (the teacher chose one of
    // their subjects); by student only the subjects among teacherSubjects.
    bool mayGrade(const RegisterRow& row) const;
    // The materias row of a subject key (decual + codigo); empty when the school has none.
    Record subject(const QString& subjectKey) const;
};

using GradeEntryHook = std::function<bool(GridContext& grid, RegisterRow& row)>;

}  // namespace reg
