#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace gui {
class Memo;
class CheckBox;
}  // namespace gui

// School notices: each row of personal_aviso holds one whole conversation between a school and
// the teacher. The teacher reads them, replies and marks them read.
namespace services {

// One notice as the lists show it. The notices list shows all six cells; the login's list of
// unread notices shows the first four only.
struct NoticeRow {
    QString school;        // 1: the school's name (parametros.colegio; empty without a row)
    QString levels;        // 2: the levels text, e.g. 'Primario','Medio'
    QString conversation;  // 3: the conversation text (observa)
    long long rowId = 0;   // 4: personal_aviso.sql_rowid
    std::optional<QString> teacherRead;  // 5: "SI"/"NO" (leyo_profe); unset when not loaded
    std::optional<QString> schoolRead;   // 6: "SI"/"NO" (leyo_cole); unset when not loaded
    bool gone = false;                   // a save found the notice deleted by the school
};

// The text of a read cell: "SI" or "NO".
QString readCell(bool read);

// The levels text of a notice from its own four flags, in the order ini, pri, med, ter:
// 'Inicial','Primario','Medio','Terciario/Superior' of the set flags, separated by commas.
QString levelsText(bool ini, bool pri, bool med, bool ter);

// Where EDITANOTICIA is opened from (its `mode`).
enum class NoticeMode {
    List = 1,    // the notices list: the row's read cell follows the save
    Unread = 2,  // the login's list of unread notices
};

// The notices list (toolbar "Noticias" and the menu item): every notice of the logged-in
// teacher that concerns at least one level; Enter or a double click opens EDITANOTICIA.
void CARGANOVEDADES();

// The list window ("CONSULNOTICIAS") over loaded notices: the notices list (`mode` List, six
// cells) or the login's list of unread notices (`mode` Unread, four cells). Enter or a double
// click opens EDITANOTICIA in the same mode.
void showNoticeList(std::vector<NoticeRow>& rows, NoticeMode mode);

// Shows one notice and takes the reply and the read mark. `mode` 1 from the notices list, 2 from
// the login's list of unread notices (NoticeMode); `index` is 1-based; `read` is the initial
// read mark. Cells 3 (and, in mode 1, 5) of the edited row follow what was saved.
void EDITANOTICIA(int mode, std::vector<NoticeRow>& rows, int index, bool read);

// Saves one reply and the read mark; `texts` are the dialog's values (conversation, reply),
// `editors` its edits (conversation, reply). A reply is appended to the conversation as stored
// now and written with the flags in one transaction; a blank reply writes the flags alone.
// True when it wrote; false when the user declined, the server refused a statement or the
// notice was found deleted (then the row's `gone` is set and the user told so).
bool GRABAMEMO1(int mode, std::vector<NoticeRow>& rows, int index, QString (&texts)[2],
                gui::Memo* (&editors)[2], gui::CheckBox* checkbox, bool read);

}  // namespace services
