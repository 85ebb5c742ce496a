/*
 * Runs the screens that upload, download or delete the planning or programme file of one post.
 * PLANIFICACIONES reads the post's stored row again, brings the selector's copy into line with it,
 * asks what to do when a file exists, and hands over to upload, download or remove. The first and
 * last of these pass the rows just read to the queries, which refuse the write if the rows have
 * changed since. The selector's entry and list row are shared by reference and take new values
 * only after a write reports Written.
 */
#include "families/planning.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "db/transaction.h"
#include "families/planning_queries.h"
#include "platform/gui/gui.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>

namespace services {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kInformacion = QStringLiteral("Información");
const QColor kBlue = gui::rgb(0, 0, 255);

// Ids and kinds must agree with the controls MSGSOCACA fetches by number; kSaveControls stands in
// the same relation to the dialog in upload.
const gui::DeclareControls kQuestionControls(QStringLiteral("MSGSOCACA"),
                                             {{100, gui::Kind::Image},
                                              {102, gui::Kind::Label},
                                              {4001, gui::Kind::Button},
                                              {4002, gui::Kind::Button},
                                              {4003, gui::Kind::Button},
                                              {4004, gui::Kind::Button}});
const gui::DeclareControls kSaveControls(QStringLiteral("PLANIFICACIONES"),
                                         {{100, gui::Kind::Image},
                                          {101, gui::Kind::Label},
                                          {102, gui::Kind::Button},
                                          {103, gui::Kind::Button}});

QString teacher() {
    return base::trim(app::OMAIN().mDOCU);
}

// The post handed over by the selector.
struct Post {
    // References into the selector's own containers: assignments reach them even through a const
    // Post. The containers must not drop or move these elements while a Post is in use.
    reg::SelectionListRow& listRow;
    reg::SelectionRow& entry;
};

// The post's planificaciones row as a new row would be made for it.
PlanningPost postOf(const reg::SelectionRow& entry) {
    // The same key serves the lookup and the insert, so a row inserted here is found by the next
    // readPostFile. Its year comes from app::FECHASIS, so once that date passes into a new year
    // the post reads as having no row yet.
    return {entry.school, teacher(), base::year(app::FECHASIS), entry.courseKey, entry.subjectKey};
}

void upload(Post post, reg::Mode mode, const PlanningTexts& texts, const PostFile& file) {
    const QString path = gui::pickFileToOpen(texts.pickTitle, planningFilter());
    if (path.isEmpty()) return;
    // The size is checked before the file is read, so an oversized one is never loaded into
    // memory.
    if (fileTooLarge(QFileInfo(path).size())) {
        gui::msgAlert(fileTooLargeText(), gui::kAttentionTitle);
        return;
    }
    const QString name = storedFileName(path);
    // An unusable name skips the read and ends in the same message as a failed read. The bytes are
    // taken before the dialog opens, so the save stores the file as it was when picked, whatever
    // happens to it on disk meanwhile.
    const std::optional<QByteArray> bytes = name.isEmpty() ? std::nullopt : os::readFileWhole(path);
    if (!bytes) {
        gui::msgAlert(QStringLiteral("No se pudo leer el archivo ") + path, gui::kAttentionTitle);
        return;
    }

    gui::Dialog dlg(QStringLiteral("PLANIFICACIONES"));
    dlg.title(texts.dialogTitle)
        .font({QStringLiteral("Tahoma"), 11})
        .helpTopic(9)
        .rightClickHelp(9);
    dlg.image(100).picture(QStringLiteral("ENPROCESO"));
    dlg.label(101)
        .setText(QStringLiteral("Archivo ") + path)
        .color(kBlue)
        .font({QStringLiteral("Tahoma"), 12, true});
    // The handlers capture this function's locals by reference, so they must not run after
    // activate has returned.
    dlg.button(102).onClick([&] {
        if (!app::CLICK()) return;
        sql::Connection* conn = db::server();
        if (!conn) return;
        RowWrite saved = RowWrite::Refused;
        qint64 id = file.rowId;
        {
            // Both compare the post's rows with those read when the screen opened: another
            // session's upload or delete meanwhile refuses this one.
            gui::WaitCursor wait;
            // Id 0 means the post had no row, so one is inserted. Otherwise the existing row is
            // updated, which keeps the other mode's file: a programme saved on row 57 changes
            // nom_programa, programa and usuario_q and leaves the planning there alone.
            if (id == 0) {
                id = insertPlanningFile(*conn, postOf(post.entry), mode, name, *bytes, &file.read);
                // insertPlanningFile returns 0 on failure, which leaves saved at Refused.
                if (id > 0) saved = RowWrite::Written;
            } else {
                saved = writePlanningFile(*conn, id, teacher(), post.entry.school, mode, name,
                                          *bytes, &file.read);
            }
        }
        // A refused statement has been reported by the error routine, a refusal by the save; a
        // row that is not the teacher's any more was not touched.
        if (saved == RowWrite::Missing) gui::msgAlert(db::saveFailedText(), gui::kAttentionTitle);
        // Returning without dlg.end keeps the dialog open, so the user can press again or cancel.
        if (saved != RowWrite::Written) return;
        gui::msgInfo(texts.savedPrefix + path + texts.savedSuffix, kInformacion);
        // After an insert the entry still holds the old id; without this a later download would
        // look for the wrong row.
        post.entry.planningId = id;
        post.entry.fileName = name;
        post.listRow.column4 = name;
        dlg.end();
    });
    dlg.button(103).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

void download(Post post, reg::Mode mode, const PlanningTexts& texts) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    std::optional<QByteArray> bytes;
    {
        gui::WaitCursor wait;
        // The bytes are fetched before the folder is asked for, so nobody picks a destination for
        // a file that could not be read. planningId is current because PLANIFICACIONES has just
        // compared it with the stored row.
        bytes = readPlanningFile(*conn, post.entry.planningId, teacher(), post.entry.school, mode);
    }
    if (!bytes) return;
    const QString folder = gui::pickFolder(
        QStringLiteral("Seleccione un destino para descargar el archivo"), QDir::currentPath());
    if (folder.isEmpty()) return;
    const QString name = base::trim(post.entry.fileName);
    const QString target = os::pathInFolder(folder, name);
    // Built apart from target, which may be empty when the name cannot be placed in the folder;
    // the error message still needs a path to show.
    const QString shown = QDir(folder).filePath(name);
    if (!target.isEmpty() && !gui::confirmReplace(target, gui::kAttentionTitle)) return;
    // The empty target is tested first, so writeFileWhole is never called without a path.
    // Declining to replace an existing file has already returned above with no message.
    if (target.isEmpty() || !os::writeFileWhole(target, *bytes)) {
        gui::msgAlert(texts.downloadError + shown, gui::kAttentionTitle);
        return;
    }
    gui::msgInfo(texts.downloaded + kCrLf + folder, kInformacion);
}

void remove(Post post, reg::Mode mode, const PlanningTexts& texts, const PostFile& file) {
    if (!gui::msgNoYes(texts.deleteQuestion + base::trim(post.entry.fileName),
                       gui::kAttentionTitle))
        return;
    sql::Connection* conn = db::server();
    if (!conn) return;
    RowWrite cleared = RowWrite::Refused;
    {
        gui::WaitCursor wait;
        // Only this mode's name and bytes are cleared and the row itself stays, so planningId
        // remains valid and a later upload updates the same row.
        cleared =
            clearPlanningFile(*conn, file.rowId, teacher(), post.entry.school, mode, &file.read);
    }
    if (cleared == RowWrite::Missing) gui::msgAlert(db::saveFailedText(), gui::kAttentionTitle);
    if (cleared != RowWrite::Written) return;
    // The same 80 blanks that clearPlanningFile stores; holdsFile reads them as no file, so the
    // next call goes straight to upload.
    post.entry.fileName = QString(kFileNameWidth, u' ');
    post.listRow.column4 = post.entry.fileName;
    gui::msgInfo(texts.deleted, kInformacion);
}

}  // namespace

bool fileTooLarge(qint64 size) {
    // The limit itself is refused: 33,554,431 bytes pass and 33,554,432 do not.
    return size >= kMaxFileSize;
}

QString fileTooLargeText() {
    return QStringLiteral(
               "Ha superado el tamaño máximo del Archivo que puede ingresar (32 Mb)...") +
           kCrLf + QStringLiteral("Deberá reducir el mismo para la grabación en la Base de Datos!");
}

QString GETONLYNAME(const QString& path) {
    return os::baseName(path);
}

QString storedFileName(const QString& path) {
    return os::fitFileName(GETONLYNAME(path), kFileNameWidth);
}

bool holdsFile(const QString& storedName) {
    return !base::isBlank(storedName);
}

PlanningTexts planningTexts(reg::Mode mode) {
    if (mode == reg::Mode::Planning) {
        // Filled by position, so the order must follow the fields of PlanningTexts; swapping two
        // strings still compiles.
        return {
            QStringLiteral("Seleccione el archivo de la Planificación a grabar"),
            QStringLiteral("Guardar Planificaciones Docentes..."),
            QStringLiteral("La Planificación anual "),
            QStringLiteral(" ha sido grabada exitósamente..."),
            QStringLiteral("Error al descargar el archivo de la Planificación anual "),
            QStringLiteral("El archivo de la Planificación anual ha sido grabado en: "),
            QStringLiteral("Realmente desea eliminar la Planificación anual: "),
            QStringLiteral("El archivo de la Planificación anual ha sido eliminado exitósamente")};
    }
    // Any mode other than Planning gets the programme texts; PLANIFICACIONES lets only the two
    // valid modes through.
    return {QStringLiteral("Seleccione el archivo del Programa de la asignatura a grabar"),
            QStringLiteral("Guardar Programas Docentes..."),
            QStringLiteral("El Programa anual "),
            QStringLiteral(" ha sido grabado exitósamente..."),
            QStringLiteral("Error al descargar el archivo del Programa anual "),
            QStringLiteral("El archivo de el Programa anual ha sido grabado en: "),
            QStringLiteral("Realmente desea eliminar el Programa anual: "),
            QStringLiteral("El archivo de el Programa anual ha sido eliminado exitósamente")};
}

QString planningFilter() {
    return QStringLiteral(
        "MS Word (*.doc);;MS Excel 97/98/2000 (*.xls);;MS Excel 2007/2010 (*.xlsx);;"
        "Acrobat Reader (*.pdf);;Notepad (*.txt);;WordPad (*.rtf);;Todos los Archivos (*.*)");
}

StoredFileChoice MSGSOCACA(const QString& text) {
    gui::Dialog dlg(QStringLiteral("MSGSOCACA"));
    dlg.title(gui::kAttentionTitle);
    dlg.image(100).picture(QStringLiteral("INFO"));
    dlg.label(102).setText(text);
    const std::pair<int, StoredFileChoice> buttons[] = {
        {4001, StoredFileChoice::Overwrite},
        {4002, StoredFileChoice::Download},
        {4003, StoredFileChoice::Delete},
        {4004, StoredFileChoice::Cancel},
    };
    // Starts as Cancel, so a dialog closed without an accepted button press changes nothing.
    StoredFileChoice choice = StoredFileChoice::Cancel;
    for (const auto& [id, answer] : buttons) {
        gui::Button& b = dlg.button(id);
        if (answer == StoredFileChoice::Cancel) b.cancel();
        // The handler writes to dlg and choice, hence the references; answer is copied so that
        // each button keeps its own value.
        b.onClick([&dlg, &choice, answer] {
            if (!app::CLICK()) return;
            choice = answer;
            dlg.end();
        });
    }
    if (!dlg.activate()) return StoredFileChoice::Cancel;
    return choice;
}

void PLANIFICACIONES(reg::SelectionList& listRows, reg::SelectionRows& rows, reg::Mode mode,
                     int listRow) {
    if (mode != reg::Mode::Planning && mode != reg::Mode::Programmes) return;
    // Two indexes are checked in turn: listRow picks the visible row, and that row's index picks
    // the entry in rows. With listRow 2 and an index of 5, the post is listRows[2] with rows[5].
    if (listRow < 0 || listRow >= int(listRows.size())) return;
    reg::SelectionListRow& row = listRows[size_t(listRow)];
    if (row.index < 0 || row.index >= int(rows.size())) return;
    const Post post{row, rows[size_t(row.index)]};
    const PlanningTexts texts = planningTexts(mode);
    sql::Connection* conn = db::server();
    if (!conn) return;
    // The post's rows as stored now: what the question shows, and what a save compares with.
    const std::optional<PostFile> file = readPostFile(*conn, postOf(post.entry), mode);
    if (!file) return;
    // Names are compared trimmed because stored and cached names may be padded to 80 characters;
    // padding alone must not count as a change.
    if (file->rowId != post.entry.planningId ||
        base::trim(file->name) != base::trim(post.entry.fileName)) {
        // The selector's copy was read before another session saved the post: it follows.
        post.entry.planningId = file->rowId;
        post.entry.fileName = base::padRight(file->name, kFileNameWidth);
        post.listRow.column4 = post.entry.fileName;
    }

    // A post without a file skips the question and goes directly to upload.
    StoredFileChoice choice = StoredFileChoice::Overwrite;
    if (holdsFile(post.entry.fileName))
        choice = MSGSOCACA(QStringLiteral("Corresponde a: ") + base::trim(post.entry.fileName));
    switch (choice) {
        case StoredFileChoice::Cancel:
            return;
        case StoredFileChoice::Overwrite:
            // upload and remove receive the rows read above, so the write is checked against what
            // the question showed; download makes no such comparison and reads the bytes afresh by
            // row id.
            upload(post, mode, texts, *file);
            return;
        case StoredFileChoice::Download:
            download(post, mode, texts);
            return;
        case StoredFileChoice::Delete:
            remove(post, mode, texts, *file);
            return;
    }
}

}  // namespace services
