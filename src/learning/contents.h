#pragma once

#include <QChar>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// Learning contents: per study plan, subject and stage, the pairs of a worked content and a
// prioritised learning that were taught (the template), and per student the state reached in
// each pair (the checklist). The rules here are pure; contents_queries reads and writes them.
namespace learning {

// ---- stages of the school year
inline constexpr int kStages = 2;
// "1º ETAPA/CUATRIMESTRE", "2º ETAPA/CUATRIMESTRE" (stage 1 and 2).
const QStringList& stageTexts();
// The stage in force on `today`: 1 until the level's first closing date, 2 after it. A school
// that has not set the date yet is still in stage 1.
int stageOn(const QDate& today, const QDate& firstClosing);

// ---- subjects of a plan
// One entry of the subject combo: a running number, the 3-character code and its name.
struct SubjectEntry {
    int number = 0;
    QString code;
    QString name;
};
using SubjectList = std::vector<SubjectEntry>;

// The decual the subjects are named under: the first character of the subject key; without
// one, "I" for a kindergarten plan (character 11 of the plan key) and "L" otherwise.
QChar namingLetter(const QString& subjectKey, const QString& planKey);
// The subject list of a plan from its m_plan and a_plan codes (each by posicion): with a subject
// key only the entries of its code (characters 2 to 4), else all of them; m_plan first. Names
// come from `names` (materias codes under the naming letter), empty when missing.
SubjectList subjectList(const QStringList& planCodes, const QStringList& alternativeCodes,
                        const QHash<QString, QString>& names, const QString& subjectKey);

// ---- the template of a plan, subject and stage
struct Pair {
    qint64 id = 0;  // aprendizajes.id; 0 for the placeholder
    QString plan;   // curso
    QString subject;
    QString subjectName;
    int position = 0;
    QString content;   // contenido
    QString learning;  // aprendizaje
};
using PairList = std::vector<Pair>;
// One placeholder row when `pairs` is empty, else the pairs.
PairList withPlaceholder(PairList pairs);
// True when the list holds only the placeholder row.
bool onlyPlaceholder(const PairList& list);
// The list after an add: the placeholder gives way to the new pair, else the pair is appended.
void addToList(PairList& list, const Pair& added);

// ---- the checklist of one student
// The states a pair can reach; the values are those stored in calificacion.
enum class State { None = 0, Achieved = 1, InProgress = 2, Pending = 3, PendingIntegration = 4 };
inline constexpr int kStates = 4;
// The checklist's columns of the four states (L, EP, P, PPI), as the screen numbers them.
inline constexpr int kFirstStateColumn = 5;

struct ChecklistRow {
    QString content;
    QString learning;
    int position = 0;
    int state = 0;                      // calificacion as read
    std::array<bool, kStates> flags{};  // L, EP, P, PPI; at most one set
    qint64 storedId = 0;                // aprendizajes_por_alumno.id; 0 while not stored
    qint64 pairId = 0;                  // aprendizajes.id
};
using Checklist = std::vector<ChecklistRow>;

// One placeholder row when `rows` is empty, else the rows.
Checklist withPlaceholder(Checklist rows);
bool onlyPlaceholder(const Checklist& list);
// PONE_TRU_FAL: every row's flags from its state (any other value clears all four).
void PONE_TRU_FAL(Checklist& list);
// CAMBIACHEK: in list[row], the state of `column` (5 to 8) becomes the only one set.
void CAMBIACHEK(Checklist& list, int row, int column);
// The state to store from the flags: the first set of L, EP, P and PPI; none when no flag is set.
State stateOf(const ChecklistRow& row);

}  // namespace learning
