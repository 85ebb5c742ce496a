#pragma once

#include <QString>

namespace os {

// The Internet check: a name look-up of host (blocking). True when it gives an address;
// an empty host name turns the check off (true).
bool internetReachable(const QString& host);

}  // namespace os
