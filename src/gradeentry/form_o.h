#pragma once

#include "base/decimal.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_rules.h"
#include "gradeentry/entry_values.h"
#include "register/register_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The stage-valuation form O of levels P and M: the dialogs VALORACION_P and VALORACION_M,
// their load, the checks before the save and what the save writes, as pure functions.
//
// Slots of both dialogs: 21/22/23/33/34 the stage-1 contents, worked, achieved, in progress
// and pending learning; 28/29/30/35/36 the same of stage 2; 37/39 the individual plan flags,
// 38/40 their texts, 41 the final synthesis; 20 "this student and subject only". Level P:
// selections 1-3 the stage and final valuations (the P scale). Level M: slots 1, 7 and 26 the
// stage and final valuations as shown (texts), selections 1-2 the stages' special codes.
namespace gradeentry {

struct EditorSession;
class SaveChecks;

// The dialogs' tables (form_o_dialogs.cpp).
DialogSpec valoracionP();
DialogSpec valoracionM();
// Their save (DialogSpec::saver): the checks and questions, then in one transaction the
// edited student's rows and, at level P, the marks of the other students' rows of the grid
// (refused when another user changed one of them), the area group's rows of the student, and
// the shared texts of the other students' rows. The register rows and the values take the
// result only after the commit. Two round trips when the teacher is asked nothing; when a
// question may come, the checks go first in a round trip of their own, three in all.
GradeSaver formOSaver();
// The same save, with the given checks or none.
bool saveFormO(sql::Connection& conn, const DialogSpec& spec, EditorSession& session,
               GradeEntryValues& values, SaveChecks* checks = nullptr);

// Schools that enter the secondary valuations as whole numbers (and save them as marks).
bool entersValuations(const QString& school);

// The cells of a row that hold the form-O texts and plans, by level.
struct FormOCells {
    int contents1, worked1, achieved1, progress1, pending1;
    int contents2, worked2, achieved2, progress2, pending2;
    int ppi1, ppiText1, ppi2, ppiText2, synthesis;
};
const FormOCells& formOCells(QChar level);

// The ten narrative slots in the order the blank-field question names them, and the names.
inline constexpr int kNarrativeSlots[10] = {21, 22, 23, 33, 34, 28, 29, 30, 35, 36};
QString blankFieldQuestion(int position);  // position 0-9
QString thisStudentOnlyQuestion();
// The first narrative that held text in the row and is blank now; no value when none.
std::optional<int> firstBlankedField(QChar level, const reg::RegisterRow& row,
                                     const GradeEntryValues& values);

// ---- load

// What the load table cannot say: the student-only flag, the plan flags and, at level M, the
// valuations by school and the course's own grading form.
void completeFormOLoad(QChar level, const QString& school, QChar courseForm,
                       const reg::RegisterRow& row, GradeEntryValues& values);

// ---- save

// The four texts shared with the area group and the course when they change.
struct SharedTexts {
    std::optional<QString> contents1, worked1, contents2, worked2;
    bool any() const { return contents1 || worked1 || contents2 || worked2; }
};
// A changed worked text becomes another row's achieved text only where that one is empty or
// still equal to the row's old worked text.
void applySharedTexts(QChar level, const SharedTexts& texts, reg::RegisterRow& row);
// The columns the shared texts set (the achieved text with the condition above is the
// query's business).
inline constexpr const char* kSharedColumns[4][2] = {{"rasgos_1", nullptr},
                                                     {"rasgos_2", "rasgos_3"},
                                                     {"rasgos_1pe", nullptr},
                                                     {"rasgos_2pe", "rasgos_3pe"}};

struct FormOInput {
    QChar level;  // P or M
    QString school;
    base::Decimal passMark;  // NAP
    QDate yearEnd;           // the level's `final`
    QStringList group;       // the area group, the edited subject alone at least
    const reg::RegisterRowList* rows = nullptr;
    int index = 0;
    bool everyone = true;  // false: the teacher kept the shared texts to this student
};

struct RowWrite {
    int row;  // index in the register rows
    qint64 rowId;
    QList<ColumnValue> columns;  // what the save writes
    QList<ColumnValue> loaded;   // the same columns as the grid loaded them
};

struct FormOPlan {
    GradeEntryValues values;    // with the slots the save writes back
    reg::RegisterRowList rows;  // the register rows after the save
    QList<RowWrite> own;        // the edited student's rows of the grid
    QList<RowWrite> others;     // level P: the other students' rows of the grid, their own marks
    bool groupStep = false;     // the edited student's rows of the group, by key
    QList<ColumnValue> groupColumns;
    bool conductInGroup = false;  // level M: the group's rows marked "NO" are left alone
    SharedTexts shared;           // for other students' rows
    QList<qint64> sharedRowIds;   // level M: other students' rows of the grid
    bool courseFanOut = false;    // level P: every active student of the course
    QList<int> otherRows;         // other students' rows of the grid that change
};

// The student-only flag, the change flags, the rows of the grid and what is written.
bool thisStudentOnly(const GradeEntryValues& values);
SharedTexts changedTexts(QChar level, const reg::RegisterRow& edited,
                         const GradeEntryValues& values);
FormOPlan planFormOSave(const FormOInput& in, const GradeEntryValues& values);

// Whether a row of level M is marked "No optó por esta Asignatura" in a stage.
bool markedNo(const reg::RegisterRow& row);

// The question before the shared texts go to other students.
QString sharedTextsQuestion(int students, int subjects);

}  // namespace gradeentry
