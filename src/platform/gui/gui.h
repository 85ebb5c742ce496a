#pragma once

// The GUI kit. Screens include this header only (never QtWidgets).
//
// A screen opens its template by name and binds controls by number:
//
//   bool ACCESO() {
//       gui::Dialog dlg("ACCESO");                   // resources/dialogs/ACCESO.ui
//       dlg.font({"Tahoma", 11}).rightClickHelp(0);
//       QString doc(8, ' '), pass;
//       dlg.edit(10).bind(doc).picture("99999999").align(gui::Align::Center)
//           .onLostFocus([&] { SIEXISTE(dlg, doc); });
//       dlg.edit(20).bind(pass).maxLength(10).password().disable();
//       dlg.label(26).bind(mPROFE).color(gui::rgb(0, 0, 128));
//       dlg.button(30).onClick([&] { if (VALIDACLA(dlg, pass)) dlg.end(); });
//       dlg.button(31).cancel().onClick([&] { dlg.cancel(); });
//       return dlg.activate();                       // false when cancelled
//   }
//
// Messages: gui::msgAlert(text, "Atención"), gui::msgYesNo(text, "Información").
// Every handler runs at an action boundary: an exception escaping it is shown in the error
// dialog and the dialog goes on. Dialog::endAll() ends every open dialog (each activate()
// returns false). Time comes from gui::Clock; dialog timers: dlg.timer(3, [&] { dlg.end(); }).
//
// A test drives it through gui::Driver (driver.h), under QT_QPA_PLATFORM=offscreen:
//
//   gui::Driver drv;
//   drv.on("ACCESO", [](gui::Screen& s) {
//       s.type(10, "12345678\t");
//       EXPECT_TRUE(s.enabled(20));
//       s.type(20, "secreta");
//       s.press(30);
//   });
//   EXPECT_TRUE(ACCESO());
//   EXPECT_EQ(drv.events(), QStringList({"dialog ACCESO", "Info|Información|..."}));

#include "platform/gui/browse.h"
#include "platform/gui/clock.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialog.h"
#include "platform/gui/messages.h"
#include "platform/gui/palette.h"
#include "platform/gui/pictures.h"
