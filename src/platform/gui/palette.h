#pragma once

#include "platform/gui/dialog.h"

#include <QColor>

// The program's colours and its default dialog font, named once: screens take them from here
// instead of spelling numbers of their own.
namespace gui::palette {

inline const QColor kNavy = rgb(0, 0, 128);          // texts and labels, browse text
inline const QColor kDarkBlue = rgb(0, 0, 94);       // read-only conversation text
inline const QColor kSelection = rgb(0, 162, 232);   // background of a browse's selected row
inline const QColor kWhite = rgb(255, 255, 255);     // browse background
inline const QColor kRed = rgb(255, 0, 0);           // warnings and greetings
inline const QColor kLink = rgb(0, 0, 255);          // clickable links
inline const QColor kBlue = rgb(0, 0, 255);          // browse rows of students who attend
inline const QColor kShell = rgb(6, 63, 96);         // the main window's background
inline const QColor kGreen = rgb(0, 128, 64);        // grade grid: marks below the pass mark
inline const QColor kGrey = rgb(128, 128, 128);      // grade grid: background of the current row
inline const QColor kBlack = rgb(0, 0, 0);           // grade entry: narrative texts
inline const QColor kPaleBlue = rgb(203, 223, 254);  // grade entry: background of narrative texts

// The font of the dialogs (Tahoma 11) and its variants.
inline Font dialogFont(int pixels = 11, bool bold = false) {
    return Font{QStringLiteral("Tahoma"), pixels, bold};
}

}  // namespace gui::palette
