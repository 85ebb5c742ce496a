#pragma once

#include "students/record_form.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The checks of the record form before its save, in their fixed order: each gives the
// message, the page and the control to focus, and the slot that change mode puts back.
namespace students {

// A career of the school's level (carreras): its plan keys cur_1..cur_7 and its certificate.
struct CareerRow {
    QStringList plans;    // cur_1..cur_7 as read
    QString certificate;  // t_certi
};
// The first career whose non-blank plans, joined in order, begin with the chosen plans joined;
// with no plan chosen the first career; none when the level has no career or none matches.
std::optional<size_t> matchCareer(const QStringList& chosenPlans,
                                  const std::vector<CareerRow>& careers);

enum class CheckKind {
    Alert,     // shown titled "Atención"; the save stops
    Question,  // Yes/No titled "Atención"; No stops the save
};

struct CheckFailure {
    int number;  // 1-17
    CheckKind kind;
    QString message;
    int page;       // folder page
    int control;    // control to focus on that page
    int resetSlot;  // change mode: the slot put back from the stored row (0 none)
};

// What the checks read besides the form's values; the screen reads these before checking.
struct CheckInput {
    FormContext ctx;
    const SelectionLists* lists = nullptr;
    const CourseLists* courses = nullptr;
    StudentFormValues values;
    bool preEnrolmentNoCourse = false;
    QString duplicateName;  // check 3: the name of another row with the document
    bool duplicate = false;
    QStringList chosenPlans;  // check 12: the chosen plan keys of years 1-7, in order
    std::vector<CareerRow> careers;
};

// The first check from `from` on that fails; none when every check passes. A question that
// the user answers Yes is passed by checking again from its number + 1.
std::optional<CheckFailure> checkRecord(const CheckInput& in, int from = 1);

// Puts the stored value of one slot back (change mode, after a failed check).
void resetSlot(const StudentRow& row, const SelectionLists& lists, StudentFormValues& v, int slot);

}  // namespace students
