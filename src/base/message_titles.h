#pragma once

#include <QString>

// Titles of the program's messages, for the code that words a message below the GUI kit (the
// database layer hands its messages to a sink) as well as for the screens.
namespace base {

// The title of the program's alerts and of most of its questions.
inline const QString kAttentionTitle = QStringLiteral("Atención");

}  // namespace base
