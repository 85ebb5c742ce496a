#pragma once

#include <QString>

namespace gui {
class Edit;
}

// The activity hook and the idle lock: every user action calls CLICK() first and does not
// start when it returns false. After 300 seconds or more without a call, the teacher types the
// password again; three wrong ones, or leaving that dialog, close the program.
namespace app {

inline constexpr long long kIdleSeconds = 300;

bool CLICK();
// The re-validation dialog ("REVALIDA"); true only when the right password was typed.
bool VALIZERO();
// Checks one entry of the re-validation dialog; true when the dialog is to close.
bool SIMENSA(const QString& typed, bool& accepted, gui::Edit& field, int& tries);

}  // namespace app
