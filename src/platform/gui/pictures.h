#pragma once

#include <QString>
#include <QStringList>

// The pictures behind the program's bitmap names. One table, resources/pictures.tsv, maps every
// name the code gives the kit (bitmap buttons, images, toolbar buttons, menu items, the window
// icon, the wait box) to an icon of the desktop's theme, used when the theme has it, and to a
// picture of the program's own otherwise: a bundled free icon or one of our drawings (the
// program's marks, the print preview's page pictures). A screen that names a new bitmap adds its
// line to the table.
namespace gui {

// The names of the table, in its order.
QStringList pictureNames();
// True when the table has `name` and gives it a picture that does not depend on the desktop's
// theme (a bundled file that loads, or a drawing); false for a name that shows no picture on
// purpose.
bool hasOwnPicture(const QString& name);
// True when the table lists `name` as showing no picture on purpose.
bool showsNoPicture(const QString& name);
// The names asked for so far in this process that had no picture, so that a bitmap button showed
// its caption, an image stayed empty or a toolbar button or menu item got a lettered badge.
QStringList missingPictures();

}  // namespace gui
