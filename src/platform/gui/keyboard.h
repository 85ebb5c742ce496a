#pragma once

#include <functional>
#include <optional>

// The state of the keyboard's lock keys, for the main window's status-bar indicators. Read
// from the window system where it tells it (XKB on X11); other platforms give nothing and the
// indicators are left out.
namespace gui {

struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
    bool operator==(const LockKeys&) const = default;
};

// Reads the lock keys now; nothing when they cannot be read at this moment.
using LockKeysReader = std::function<std::optional<LockKeys>()>;

// The reader of the platform the program runs on; empty when the platform gives no way to read
// the lock keys (then the status bar shows no indicators).
LockKeysReader lockKeysReader();

// Tests: the reader lockKeysReader() gives from now on (an empty one: the platform's again).
void setLockKeysReader(LockKeysReader reader);

}  // namespace gui
