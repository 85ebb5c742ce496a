// A screen file that reaches for a widget: it must not compile (see CMakeLists.txt).
#include "services/notices.h"

#include <QDialog>

void widgetProbe() {
    QDialog dialog;
    dialog.exec();
}
