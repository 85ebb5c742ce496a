#pragma once

#include "students/documents.h"

#include <QList>
#include <QString>
#include <vector>

// The dialogs of a record's scanned documents, photo and vaccines. They change the open form's
// values in memory; the record save writes them.
namespace students {

// DOCUMENTAL: the dialog of one document in a mode, over the row `selected` of the list (the
// page's browse's current row). True when the list was changed.
bool DOCUMENTAL(DocumentMode mode, std::vector<DocumentRow>& documents, int selected);

// GRABADOCUMENTACION: checks and applies the dialog's change. On a refusal it shows the
// message and gives it back, and the list is left as it was.
DocumentRefusal GRABADOCUMENTACION(std::vector<DocumentRow>& documents, int selected,
                                   DocumentMode mode, const QString& description,
                                   const QString& path);

// DECARGAR_ARCHIVO: writes the file of the selected document into a folder the user picks,
// asking before a file of the same name is replaced.
void DECARGAR_ARCHIVO(const std::vector<DocumentRow>& documents, int selected);

// FOTOGRAFIA: the photo dialog over the form's photo path; the caption ends with `word`. On
// "&Aceptar" the path becomes the picture chosen or captured (empty when none) and true is
// returned; any other way out leaves it as it was. Webcam captures are written into
// `captureFolder` (the form's private folder); without one the webcam button is disabled.
bool FOTOGRAFIA(QString& photoPath, const QString& word, const QString& captureFolder);

// NOM_INDI: a free name in `folder` (the program's temporary folder when empty) for a file of
// `extension`: "AUX" and a unique part. The file is created, empty and the user's own, so
// that the name stays free for its owner; the path comes back without the extension. Empty
// when the folder cannot take it.
QString NOM_INDI(const QString& extension, const QString& folder = QString());

// Unpacks a stored photo archive into `folder` (a private folder of the open form's own) and
// gives the picture's path; empty when the archive is refused or cannot be written.
QString unpackPhoto(const QByteArray& archive, const QString& folder);

// VACUNERO: the vaccine picker over the slot's list of catalogue positions. "Aceptar" keeps
// the ticks made (true); any other way out leaves the list as it was.
bool VACUNERO(QList<int>& vaccines);

// The archive of the photo file the save stores (the save's photo archiver).
bool photoArchive(const QString& path, QByteArray& archive);

}  // namespace students
