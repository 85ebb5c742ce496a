#pragma once

#include "screen_fixture.h"

// The screen fixture as the application tests use it: connect() leaves the server's own clock
// and the program's date unless a clock is given.
class AppFixture : public testsupport::ScreenFixture {
  protected:
    sql::Connection& connect(const QDateTime& clock = QDateTime()) { return openConnection(clock); }
};
