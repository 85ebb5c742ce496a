#pragma once

#include "platform/os/files.h"
#include "register/selection.h"

#include <QString>

// The planning and programme files of the teacher's posts: one yearly planning file and one
// programme file per post, kept as blobs in planificaciones. The work selector in its planning
// (3) and programme (4) modes hands a post over to PLANIFICACIONES, which uploads, downloads or
// deletes the mode's file and keeps the selector's copy of the post current.
namespace services {

// A file is accepted when it is smaller than this (32 MiB).
inline constexpr qint64 kMaxFileSize = os::kMaxStoredFileSize;
// Width of the stored file names (nom_archivo, nom_programa, n_adjunto).
inline constexpr int kFileNameWidth = 80;

// The answers of MSGSOCACA.
enum class StoredFileChoice { Cancel = 0, Overwrite = 1, Download = 2, Delete = 3 };

// ---- rules
bool fileTooLarge(qint64 size);
// "Ha superado el tamaño máximo ..." with its second line.
QString fileTooLargeText();
// The file name of a path without its folders ("/" and "\\"); empty for an empty path or a
// name that cannot be a file name of its own ("..", a drive, control characters).
QString GETONLYNAME(const QString& path);
// The name stored for a picked file: its base name, cut to the column keeping its extension.
QString storedFileName(const QString& path);
// A stored name holds a file when it holds more than blanks.
bool holdsFile(const QString& storedName);

// The texts that differ between the planning (mode 3) and the programme (mode 4).
struct PlanningTexts {
    QString pickTitle;    // file picker
    QString dialogTitle;  // dialog PLANIFICACIONES
    QString savedPrefix;  // + full path + savedSuffix
    QString savedSuffix;
    QString downloadError;   // + folder + separator + name
    QString downloaded;      // + line break + folder
    QString deleteQuestion;  // + name trimmed
    QString deleted;
};
PlanningTexts planningTexts(reg::Mode mode);
// The file picker's filter list.
QString planningFilter();

// ---- screens
// The question box for a post that already has a file; `text` shows in label 102.
StoredFileChoice MSGSOCACA(const QString& text);

// Uploads, downloads or deletes the file of the mode (3 planning, 4 programme) of the post in
// row `listRow` of the selector's list. The post's entry in `rows` (row id and file name) and
// the list row's fourth column follow what was written; a refused statement leaves both as
// they were.
void PLANIFICACIONES(reg::SelectionList& listRows, reg::SelectionRows& rows, reg::Mode mode,
                     int listRow);

}  // namespace services
