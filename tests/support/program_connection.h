#pragma once

#include "db/settings.h"
#include "test_database.h"

namespace testsupport {

// The program's connection settings for a test database (for tests that link the database
// layer; the harness itself never uses it).
inline db::ConnectionSettings connectionSettings(const TestDatabase& t) {
    db::ConnectionSettings s;
    s.host = t.server().host;
    s.port = t.server().port;
    s.user = t.server().user;
    s.password = t.server().password;
    s.database = t.name();
    s.tls = sql::TlsMode::Off;
    return s;
}

}  // namespace testsupport
