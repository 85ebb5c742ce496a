#pragma once

// The keep-alive: a 15-second timer that pings the server when more than 120 seconds have
// passed since the last ping, and closes the program when ten tries fail. A failed try shows
// nothing (a dropped session is reopened by the next one); the give-up is the one message.
namespace app {

inline constexpr double kKeepAliveTick = 15.0;
inline constexpr long long kPingAfterSeconds = 120;
inline constexpr int kPingTries = 10;
inline constexpr double kPingRetryWait = 0.5;

// Starts the timer for the rest of the run (also while modal dialogs are open).
void TIRAPING();
// Stops it (the exit path and tests).
void stopKeepAlive();
// One tick: true after a successful ping.
bool CHECKPING(bool force = false);

}  // namespace app
