#pragma once

#include "register/selection.h"

#include <optional>

namespace sql {
class Connection;
}

// The work selector: REGISTRO collects the teacher's posts and opens SELECCION, which lists the
// posts or the students of one level at a time and hands the chosen line on (see Handoffs).
namespace reg {

// The selector's own state for one call of REGISTRO; nothing survives between calls.
struct Selector {
    Mode mode = Mode::Grades;
    QString teacher;  // the logged-in teacher's document
    TeacherAssignmentList posts;
    LevelList levels;
    int levelIndex = 0;  // 0-based into levels
    Grouping grouping = Grouping::BySubject;
    SelectionRows rows;
    SelectionList list;
    bool loaded = false;  // the rows are built for lastLevel and builtGrouping
    QChar lastLevel;
    Grouping builtGrouping = Grouping::BySubject;
    QString forcedForm;  // "" or "O" (button IEF; level M in mode 1)
    int registerKind = int(RegisterKind::Absences);

    QChar level() const { return levels.empty() ? QChar() : levels[size_t(levelIndex)].letter; }
    QString levelName() const {
        return levels.empty() ? QString() : levels[size_t(levelIndex)].name;
    }
};

// How CARNIVCUE is called: the first build before the dialog exists, a change of the level
// combo, a change of the grouping radio.
enum class CallKind { First = 0, LevelChange = 1, GroupingChange = 2 };

// Mode 1 grades, 2 attendance and sanctions, 3 planning files, 4 programme files.
void REGISTRO(int mode, const Handoffs& handoffs);

// The posts of the teacher for a mode (queries 1-3, in one round trip, and the
// de-duplication); the notices of the schools are not shown here. Nothing when a read was
// refused (the connection's error routine has reported it).
std::optional<TeacherPosts> teacherPosts(sql::Connection& conn, Mode mode, const QString& teacher,
                                         int year);

// (Re)builds the selection of the current level into s.rows (and, from the dialog, s.list).
// A change of level first resets the grouping to the level's own. Rows already built for the
// same level and grouping are kept (the flag s.loaded).
void CARNIVCUE(sql::Connection& conn, Selector& s, CallKind kind);

// The selector dialog over a built selection.
void SELECCION(Selector& s, const Handoffs& handoffs);

// The closing dates of a level's schools (dialog VISUFECHAS captioned with the level name).
void MUESTRAFECHAS(QChar level, const QString& levelName);

}  // namespace reg
