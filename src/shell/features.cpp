#include "shell/features.h"

#include "accounts/accounts.h"
#include "app/app.h"
#include "base/dates.h"
#include "exams/exam_boards.h"
#include "platform/gui/gui.h"
#include "services/notices.h"
#include "students/students.h"

namespace shell {

void ALUMNOS() {
    students::ALUMNOS();
}
void REGISTRO(int) {}
void CARGANOVEDADES() {
    services::CARGANOVEDADES();
}
void FORMULARIOS() {}
void SUELDOS() {}
void BASEDOCENTES() {}
void CONSUEMAILS() {}
void CONSUHORARIOEXA(bool fromToolbar) {
    exams::CONSUHORARIOEXA(fromToolbar);
}
void ACTAS_EXAMEN() {}

void showAbout() {
    gui::ACERCA({app::MVERSION, base::year(app::FECHASIS), app::OMAIN().mCONTACTO});
}

bool LOGIN() {
    return accounts::ACCESO();
}

}  // namespace shell
