#pragma once

#include <QString>

// The teacher services of the main window's menu and toolbar: the staff directory with a
// teacher's card and a post's timetable, the schools' e-mail addresses, the administrative
// forms and the salary receipts.
namespace services {

void BASEDOCENTES();  // "Cons&ulta Base general de Docentes..."
void CONSUEMAILS();   // "Cons&ulta eMails de Establecimientos..."
void FORMULARIOS();   // "Formularios"
// Downloads form `number` (1 to 7) into a folder the teacher picks; true when written.
bool FORMU(int number);
void SUELDOS();  // "Recibos Sueldo"

}  // namespace services
