#pragma once

#include <functional>

namespace gui {

// The program's monotonic clock, in seconds. On screen it follows the computer's steady
// clock; tests switch it to manual, and then time moves only when they advance it, firing
// every timer that falls due on the way, in order.
class Clock {
  public:
    static double now();         // seconds since the program started (never goes back)
    static long long seconds();  // now() truncated to whole seconds
    static void setManual(bool manual);
    static bool isManual();
    static void advance(double seconds);  // manual clock only; fires due timers
};

// A timer on the program's clock. Its action runs at the action boundary (see runAction):
// an exception it throws is shown, not propagated. Timers fire while modal dialogs are open.
class Timer {
  public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Starts (or restarts) the timer: `action` runs `seconds` from now, and again every
    // `seconds` when `repeat`.
    void start(double seconds, std::function<void()> action, bool repeat = false);
    void stop();
    bool isActive() const;

    struct Impl;

  private:
    Impl* d_;
};

}  // namespace gui
