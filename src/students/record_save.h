#pragma once

#include "students/grade_fee_rows.h"
#include "students/plans.h"
#include "students/record_form.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// What the save of the student record writes, as pure rules over the form and the rows the
// save reads: the `alumnos` columns, the tables that follow a changed document, the transcript
// rows of a new student, the grade rows brought in line with the subject list, and the moves of
// a division change. record_save_queries.h sends them in one transaction.
namespace students {

// A press of the save whose COMMIT's answer was lost and could not be asked about. The form
// keeps it for its next press, the only one that may take a stored row holding what it writes
// for its own earlier write: for a new student, the row that press's insert generated.
struct PressInDoubt {
    qint64 studentRowId = 0;  // new mode: the alumnos row the press inserted
};

// What the save is asked for.
struct SaveRequest {
    FormContext ctx;
    const SelectionLists* lists = nullptr;
    StudentFormValues values;
    StoredRecord stored;    // change mode
    StudentRow row;         // change mode: the stored alumnos row
    StudentPlans plans;     // the chosen plans and the subject list
    QString courseKey;      // the key of the chosen course (slot 59)
    QString teacher;        // usuario_q
    QString photoPath;      // the picture of the photo page; empty for none
    qint64 photoSize = 0;   // the size of that picture's file
    QSet<qint64> keptRows;  // change mode: grade rows the user chose to keep when unticked
    QDateTime serverNow;    // the server's clock when the save began
    const PressInDoubt* earlier = nullptr;  // an earlier press of this form in doubt

    bool divisionChange() const {
        return ctx.mode == FormMode::Change && values.divisionChange == 2 &&
               !values.newCourse.trimmed().isEmpty();
    }
    QString document() const { return documentText(values.document); }
    QString storedDocument() const;  // change mode: the stored codigo, 8 digits
    bool documentChanged() const {
        return ctx.mode == FormMode::Change && storedDocument() != document();
    }
    RowContext rowContext() const { return {ctx.school, ctx.year, teacher}; }
};

// ---- alumnos

// The columns of `alumnos` the save writes, in their order, for the mode and the form. In change
// mode a column whose fields the user did not change is written as stored.
RowColumns studentColumns(const SaveRequest& r);
// "cursado" of a new record: "0" + ("0" | "2" transfer | "3" transfer as a repeater) + " " for
// an attending student, "14 " for one who does not attend.
QString newCursado(bool attends, bool transfer, bool repeats);
// "nombre": the trimmed surname, ", " and the trimmed names, cut to 30 characters.
QString fullName(const QString& surname, const QString& names);

// ---- another user's save meanwhile

// Change mode: whether a column the save writes (usuario_q aside) holds, in the row locked by
// the save, another value than in the row the form was opened over: another user saved the
// student meanwhile, and this save would undo that.
bool changedMeanwhile(const SaveRequest& r, const StudentRow& locked);
// Whether a stored row holds what this save writes in every column (usuario_q aside, and a new
// record's file number, which the save takes under lock). Only for an earlier press of the same
// form in doubt (r.earlier) does that tell that press was stored though its answer was lost:
// another user's row of the same values is another user's.
bool holdsThisSave(const SaveRequest& r, const StudentRow& stored);
// Whether the stored row is the one an earlier press of this form in doubt wrote, and holds
// what this save writes: then nothing more is written and the save goes through.
bool earlierPressStored(const SaveRequest& r, const StudentRow& stored);
// The notice of a save refused for that reason (the enrolment's too).
QString changedMeanwhileText();
// New mode: the name of the server lock that two users creating the same student at a school
// share; the second waits for the first's save to end and then finds its row.
QString creatorsLockName(const QString& school, const QString& document);

// ---- the changed document

// The tables whose `codigo` follows the changed document of a student at this school, in
// order, and the column that holds it (prestamo keeps it in `usuario`).
struct RekeyTable {
    const char* table;
    const char* column;
};
const std::vector<RekeyTable>& rekeyTables();

// The identity the save compares when the new document is already a student's of another
// school: the same name and birth date.
bool sameIdentity(const StudentRow& other, const StudentFormValues& v);

// ---- transcript rows of a new student of level M or T

// anali_no rows: one per subject of the list, taken or not.
std::vector<RowColumns> transcriptSubjectRows(const RowContext& ctx, const QString& document,
                                              const QString& certificate,
                                              const PlanSubjectList& subjects);

// ---- grade rows in line with the subject list (change mode)

// A grade row of the student up to this school year.
struct StoredGradeRow {
    QString plan;     // curso 1-15, padded to 15
    QString materia;  // the subject key as stored (4)
    QString course;   // curso as stored
    QString condition;
    int position = 0;
    int year = 0;  // c_lectivo
    qint64 rowId = 0;
    bool holdsData = false;  // marks, a condition or texts
    QString grading;         // medio: numolet as stored
};

// What the alignment does.
struct GradeRowPlan {
    std::vector<RowColumns> inserts;
    std::vector<qint64> numoletUpdates;  // medio: rows whose numolet follows the subject
    std::vector<QString> numoletValues;
    std::vector<qint64> deletes;
    bool empty() const { return inserts.empty() && numoletUpdates.empty() && deletes.empty(); }
};
// For each subject of the list, the first stored row with its plan and subject code: taken and
// missing, a new row (plan + characters 3-5 of `courseKey`); taken and of this year, at level M
// the numolet follows the subject where it differs; not taken and of this year, deleted unless
// kept. Rows of earlier years are left alone.
GradeRowPlan alignGradeRows(const RowContext& ctx, QChar levelLetter, const QString& document,
                            const QString& courseKey, const PlanSubjectList& subjects,
                            const std::vector<StoredGradeRow>& rows, const QSet<qint64>& kept);
// The columns of a row the alignment inserts: the common ones, and at level M the grading,
// the reference and "--" in the letter columns; at level T estado, regimen, condicion, etapa.
RowColumns alignedRowColumns(const RowContext& ctx, QChar levelLetter, const QString& document,
                             const QString& courseKey, const PlanSubject& subject);
// The rows of this year that the alignment would delete and that hold data (the unticking
// question asks about these).
std::vector<StoredGradeRow> rowsToAskAbout(int year, const PlanSubjectList& subjects,
                                           const std::vector<StoredGradeRow>& rows);
// The question asked before a subject's row that holds data is deleted (the record form and the
// enrolment alike): Yes deletes it, No keeps it.
QString untickQuestion(const QString& subjectName);

// ---- division change

// The event type of a division change: "U" within the modality, "K" to another one.
QString divisionChangeType(const QString& oldCourse, const QString& newCourse);
bool sameModality(const QString& oldCourse, const QString& newCourse);

// The moves of a change within the modality, over the student's open rows of the new course's
// plan: this year's rows of ticked subjects take the new division and shift (rows with a
// condition too), the position carries on from the last row moved; this year's rows of unticked
// subjects without a condition (at level M) are deleted; ticked subjects without a row of this
// year get a new one.
struct DivisionMove {
    std::vector<std::pair<qint64, QString>> moves;  // row id, new curso
    std::vector<qint64> deletes;
    std::vector<int> create;  // indexes into the subject list, in order
    int position = 0;         // the running position the new rows continue from
};
DivisionMove divisionMove(int year, QChar levelLetter, const QString& newCourse,
                          const PlanSubjectList& subjects, const std::vector<StoredGradeRow>& rows);
// The moves of a change that keeps every row of this year whatever the subject list (the
// enrolment of a student kept in the grade at levels I and P): each takes the new division and
// shift.
DivisionMove keptRowsMove(int year, const QString& newCourse,
                          const std::vector<StoredGradeRow>& rows);

// The courses the division-change dialog offers (three parallel lists).
struct DivisionCourses {
    QStringList labels, keys, plans;
    int count() const { return int(keys.size()); }
    // 1-based: the course of slot 87, else the student's current course when slot 87 is empty;
    // the first course when it is not in the list; 0 for an empty list.
    int startIndex(const QString& newCourse, const QString& currentCourse) const;
};
// What the dialog enables: the combo and the date, and the confirmation (only for a course
// other than the current one, with "Si" and more than one course offered).
struct DivisionEnabling {
    bool radios = false;
    bool choice = false;
    bool confirm = false;
};
DivisionEnabling divisionEnabling(int answer, const DivisionCourses& courses, int index,
                                  const QString& currentCourse);
// The date of the change: after the student's entry date and before the level's `final`.
bool divisionDateValid(const QDate& date, const QDate& entryDate, const QDate& levelEnd);

// The notice after a saved change of modality at level M or T.
QString modalityChangeNotice();

}  // namespace students
