#include "platform/os/network.h"

#include <QUrl>

#include <netdb.h>
#include <sys/socket.h>

namespace os {

namespace {

bool resolves(const QByteArray& name, int flags) {
    if (name.isEmpty() || name.contains('\0')) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0) return false;
    const bool any = found != nullptr;
    ::freeaddrinfo(found);
    return any;
}

}  // namespace

bool internetReachable(const QString& host) {
    const QString name = host.trimmed();
    if (name.isEmpty()) return true;
    // An address needs no look-up; a name in other letters than ASCII is looked up in its
    // ASCII form.
    return resolves(name.toLatin1(), AI_NUMERICHOST) || resolves(QUrl::toAce(name), 0);
}

}  // namespace os
