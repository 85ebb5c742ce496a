#include "platform/os/network.h"

#include <QHostInfo>

namespace os {

bool internetReachable(const QString& host) {
    if (host.trimmed().isEmpty()) return true;
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    return info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
}

}  // namespace os
