#pragma once

#include "grading/absences.h"
#include "register/register_rows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sql {
class Batch;
class Connection;
class QueryResult;
}  // namespace sql

// Every statement the grade grid sends when it opens. Each reads a whole result once; none
// runs inside a loop over rows.
namespace reg {

// The rows of a result as records, from the first.
QList<Record> recordsOf(sql::QueryResult& result);
// The rows of a statement of a batch that ran whole (none for an index below 0), and the first
// of them (an empty record when none). A batch that did not run whole is a refusal its reader
// stops on: these never stand for its rows.
QList<Record> allOf(sql::Batch& batch, int at);
Record firstOf(sql::Batch& batch, int at);

// The school's parametros row (the first with its code).
struct SchoolParameters {
    int year = 0;                       // c_lectivo
    bool learningContents = false;      // con_aprendizajes
    bool studentsSeveralTimes = false;  // alumnos_varias_veces
    Decimal passMark;                   // apruebacon
};
std::optional<SchoolParameters> parametersOf(const Record& row);

// The statements of the screen's reads, for a batch (sql::Batch); read with recordsOf.
QString parametersStatement(const QString& school);
QString levelStatement(const QString& school, QChar level);
QString courseStatement(const QString& school, const QString& courseKey);
QString studentStatement(const QString& school, const QString& document, const QString& courseKey);
QString subjectsStatement(const QString& school);
QString modalityStatement(const QString& school, const QString& modality);
QString planRowsStatement(const QString& school, const QString& plan, bool alternative);

// A school, a course key (12) and the course's modality as the statements above name them:
// the literals of values (keysOf), or SQL that reads them where they are kept (a sub-query on
// the row they are taken from), so that a batch reads that row and what it decides in the
// same round trip.
struct SchoolKeys {
    QString school;
    QString courseKey;
    QString modality;
};
SchoolKeys keysOf(const QString& school, const QString& courseKey);
QString parametersStatement(const SchoolKeys& keys);
QString levelStatement(const SchoolKeys& keys, QChar level);
QString courseStatement(const SchoolKeys& keys);
QString subjectsStatement(const SchoolKeys& keys);
QString modalityStatement(const SchoolKeys& keys);

// Which grade records of a course and year to read.
struct GradeRecordQuery {
    QChar level;
    QString school;
    QString planCourse;  // cursos.plan + course key characters 3-5
    int year = 0;
    QString subjectKey;    // by subject
    QString student;       // by student
    QStringList subjects;  // levels I and P by student: only these subject keys
    bool byStudent = false;
};
// Its statement; nothing when no record can be asked for (levels I and P by student without
// subjects).
std::optional<QString> gradeRecordsStatement(const GradeRecordQuery& q);
// The grade records of a level's table at the school with the given ids, read again (whole) to
// build their rows anew.
QString gradeRecordsByIdStatement(QChar level, const QString& school, const QList<qint64>& ids);
// The students and the absences of the records the query reads, in the same batch as the
// records: the documents are taken from the records by the server. Students: the alumnos rows
// (codigo, sexo, nombre, clave, cursado) of the school with borra "0" and a blank third
// character of cursado, by codigo. Absences: the rows of the school's students in the dates, in
// date order.
QString studentsOfRecordsStatement(const GradeRecordQuery& q);
QString absencesOfRecordsStatement(const GradeRecordQuery& q, const QDate& from, const QDate& to);
// The absence rows of several students at the school from `from` up to `to`, in date order.
QString absencesStatement(const QString& school, const QStringList& documents, const QDate& from,
                          const QDate& to);
// The absence rows of a result of the absences' statement, by trimmed student document.
QHash<QString, QList<grading::AbsenceRow>> absencesByStudent(sql::QueryResult& result);
// The accepted conditions of a level's grade records ("" stands for six blanks; NULL is
// accepted as well).
QStringList acceptedConditions(QChar level);

}  // namespace reg
