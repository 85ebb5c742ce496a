#pragma once

#include "platform/gui/dialog.h"

#include <QColor>

// The program's colours and its default dialog font, named once: screens take them from here
// instead of spelling numbers of their own.
namespace gui::palette {

inline const QColor kNavy = rgb(0, 0, 128);         // texts and labels, browse text
inline const QColor kDarkBlue = rgb(0, 0, 94);      // read-only conversation text
inline const QColor kSelection = rgb(0, 162, 232);  // background of a browse's selected row
inline const QColor kWhite = rgb(255, 255, 255);    // browse background
inline const QColor kRed = rgb(255, 0, 0);          // warnings and greetings
inline const QColor kLink = rgb(0, 0, 255);         // clickable links
inline const QColor kShell = rgb(6, 63, 96);        // the main window's background

// The font of the dialogs (Tahoma 11) and its variants.
inline Font dialogFont(int pixels = 11, bool bold = false) {
    return Font{QStringLiteral("Tahoma"), pixels, bold};
}

}  // namespace gui::palette
