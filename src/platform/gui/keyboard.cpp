#include "platform/gui/keyboard.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace gui {
namespace {

LockKeysReader& replacement() {
    static LockKeysReader reader;
    return reader;
}

// The X server's lock indicators through XKB, on a display connection of our own (opened once,
// kept for the run).
class XkbLockKeys {
  public:
    static XkbLockKeys* instance() {
        static XkbLockKeys keys;
        return keys.display_ ? &keys : nullptr;
    }

    std::optional<LockKeys> read() const {
        LockKeys k;
        if (!indicator(caps_, k.capsLock) || !indicator(num_, k.numLock) ||
            !indicator(scroll_, k.scrollLock))
            return std::nullopt;
        return k;
    }

  private:
    XkbLockKeys() {
        int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        display_ = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
        if (!display_) return;
        caps_ = XInternAtom(display_, "Caps Lock", False);
        num_ = XInternAtom(display_, "Num Lock", False);
        scroll_ = XInternAtom(display_, "Scroll Lock", False);
    }
    ~XkbLockKeys() {
        if (display_) XCloseDisplay(display_);
    }

    bool indicator(Atom name, bool& on) const {
        Bool state = False;
        if (!XkbGetNamedIndicator(display_, name, nullptr, &state, nullptr, nullptr)) {
            on = false;  // a keyboard without that indicator: shown off
            return true;
        }
        on = state == True;
        return true;
    }

    Display* display_ = nullptr;
    Atom caps_ = None;
    Atom num_ = None;
    Atom scroll_ = None;
};

}  // namespace

LockKeysReader lockKeysReader() {
    if (replacement()) return replacement();
    // Only a program shown on an X server can ask it; on the others (Wayland, offscreen) the
    // window system does not tell the lock keys' state.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    if (!XkbLockKeys::instance()) return {};
    return [] { return XkbLockKeys::instance()->read(); };
}

void setLockKeysReader(LockKeysReader reader) {
    replacement() = std::move(reader);
}

}  // namespace gui
