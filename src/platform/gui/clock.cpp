/*
 * Gives the program one time source and runs callbacks against it, either from Qt's steady clock
 * or from a stored number that moves on demand. Live timers sit in one shared list: on the real
 * clock a QTimer drives each running one, on the manual clock advance() searches the list for the
 * earliest due time. setManual() carries running timers from one drive to the other.
 */
#include "platform/gui/clock.h"

#include "platform/gui/desktop.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace gui {

struct Timer::Impl {
    double interval = 0;
    bool repeat = false;
    bool active = false;
    // A point in time on the manual clock; while the real clock runs, `qt` decides instead.
    double due = 0;
    std::function<void()> action;
    QTimer* qt = nullptr;
};

namespace {

bool g_manual = false;
double g_manualNow = 0;

QElapsedTimer& elapsed() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

double realNow() {
    return double(elapsed().nsecsElapsed()) / 1e9;
}

std::vector<Timer::Impl*>& timers() {
    static std::vector<Timer::Impl*> v;
    return v;
}

void fire(Timer::Impl* t) {
    auto action = t->action;  // the action may stop, restart or destroy its timer
    runAction(action);
}

void armReal(Timer::Impl* t) {
    // The QTimer is kept for later starts, so the handler is connected once and reads the current
    // fields at each timeout.
    if (!t->qt) {
        t->qt = new QTimer();
        QObject::connect(t->qt, &QTimer::timeout, [t] {
            if (!t->active) return;
            if (!t->repeat) {
                // Cleared before the action runs, so that a start() inside the action is not
                // undone.
                t->active = false;
                t->qt->stop();
            }
            fire(t);
        });
    }
    t->qt->setSingleShot(!t->repeat);
    // Rounds to the nearest millisecond: 0.0336 s gives 34.1, cut to 34.
    t->qt->start(int(std::max(0.0, t->interval) * 1000.0 + 0.5));
}

}  // namespace

double Clock::now() {
    return g_manual ? g_manualNow : realNow();
}
long long Clock::seconds() {
    return static_cast<long long>(now());
}
bool Clock::isManual() {
    return g_manual;
}

void Clock::setManual(bool manual) {
    if (manual == g_manual) return;
    const double current = now();
    g_manual = manual;
    if (manual) g_manualNow = current;
    // Timers running keep their remaining time on the new clock.
    for (Timer::Impl* t : timers()) {
        if (!t->active) continue;
        if (manual) {
            if (t->qt) {
                const int left = t->qt->remainingTime();
                t->qt->stop();
                t->due = current + std::max(0, left) / 1000.0;
            }
        } else {
            const double left = std::max(0.0, t->due - current);
            const double interval = t->interval;
            t->interval = left;
            armReal(t);
            t->interval = interval;
        }
    }
}

void Clock::advance(double seconds) {
    if (!g_manual) return;
    const double target = g_manualNow + std::max(0.0, seconds);
    // Sums of fractional seconds round: a timer due at the target itself may come out a hair
    // after it, and it still falls due.
    constexpr double kSlack = 1e-9;
    for (;;) {
        // Searched afresh each round, since an action may add, stop or destroy timers. From 0,
        // advance(1.2) fires a 0.5 s repeater at 0.5 and 1.0 and ends at 1.2.
        Timer::Impl* next = nullptr;
        for (Timer::Impl* t : timers())
            if (t->active && t->due <= target + kSlack && (!next || t->due < next->due)) next = t;
        if (!next) break;
        g_manualNow = std::max(g_manualNow, next->due);
        // A repeater without an interval fires once here; left active it would stay due and the
        // loop would not end.
        if (next->repeat && next->interval > 0)
            next->due += next->interval;
        else
            next->active = false;
        fire(next);
    }
    // An action may itself have advanced the clock past `target`; time is not pulled back.
    g_manualNow = std::max(g_manualNow, target);
}

Timer::Timer() : d_(new Impl) {
    timers().push_back(d_);
}

Timer::~Timer() {
    auto& v = timers();
    v.erase(std::remove(v.begin(), v.end(), d_), v.end());
    delete d_->qt;
    delete d_;
}

void Timer::start(double seconds, std::function<void()> action, bool repeat) {
    d_->interval = seconds;
    d_->repeat = repeat;
    d_->action = std::move(action);
    d_->active = true;
    if (g_manual) {
        if (d_->qt) d_->qt->stop();
        d_->due = Clock::now() + seconds;
    } else {
        armReal(d_);
    }
}

void Timer::stop() {
    d_->active = false;
    if (d_->qt) d_->qt->stop();
}

bool Timer::isActive() const {
    return d_->active;
}

}  // namespace gui
