#pragma once

namespace accounts {
struct LoginHandoffs;
}

// The entry functions that the toolbar and the menu call (after CLICK). Each opens its
// feature's dialogs and returns to the main window; a feature that is not in this build yet
// shows nothing and returns.
namespace shell {

void ALUMNOS();
// Puts the enrolment list on the student-management dialog's enrolment button.
void installEnrolment();
void REGISTRO(int mode);  // 1 grades, 2 attendance and sanctions, 3 planning, 4 programmes
void CARGANOVEDADES();
void FORMULARIOS();
void SUELDOS();
void BASEDOCENTES();
void CONSUEMAILS();
void CONSUHORARIOEXA(bool fromToolbar);
void ACTAS_EXAMEN();
void showAbout();
// The login dialog and the after-login steps; true when a teacher logged in.
bool LOGIN();
// What the login hands on: the unread notices and the exam boards of the coming days.
accounts::LoginHandoffs loginHandoffs();

}  // namespace shell
