#pragma once

#include "base/decimal.h"
#include "grading/context.h"

#include <QDate>
#include <QList>
#include <QString>

// The rows the attendance screens work on: the school being worked on, the student, the
// student's level and the student's events.
namespace attendance {

using base::Decimal;

// The school being worked on and who is working: every rule and save of the book takes
// it explicitly.
struct Context {
    QString school;   // CODI_COLEGIO
    int year = 0;     // C_LECTIVO
    QString teacher;  // the logged-in teacher's document (usuario_q)
    QDate today;      // FECHASIS

    // Rows dated before this belong to earlier school years: 1 January of the year.
    QDate yearStart() const { return year > 0 ? QDate(year, 1, 1) : QDate(); }
};

// The columns of the student's `alumnos` row that the book and its saves read.
struct StudentRow {
    QString school;       // colegio
    QString code;         // codigo: the student's document (8)
    QString name;         // nombre, padded to its width
    QString course;       // clave: the course key (12)
    QString cursado;      // the three state characters
    QDate entryDate;      // fecing
    bool member = false;  // asociado: member of the parents' association
    QString category;     // categoria: fee category
    qint64 rowId = 0;     // sql_rowid
};

// The columns of the `niveles` row of the student's level.
struct LevelRecord {
    grading::LevelRow rules;    // letter, period ends, year end, readmission limits
    QDate closing2;             // cierre_fin_2
    QDate closing3;             // cierre_fin_3
    QDate closing4;             // cierre_fin_4
    QDate start;                // inicio: first day of the school year
    int sanctionLimit = 0;      // t_sancion
    int notesPerSanction = 0;   // obssan: uncounted quantity-0 sanctions that make one
    int accumulatedAmount = 0;  // acuobssan: quantity of the accumulated sanction

    QChar letter() const { return rules.letter; }
};

// One `novealu` row: a news row of the student (its letters: keys::StudentEvent).
struct NewsRow {
    QDate date;          // fecha
    QChar type;          // tipo: one letter
    bool libre = false;  // the event took regular status away
    qint64 rowId = 0;    // sql_rowid
};

}  // namespace attendance
