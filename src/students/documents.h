#pragma once

#include "students/record_form.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// The scanned documents and the vaccines of a student record, edited in memory while the record
// form is open; the record save writes them.
namespace students {

// The modes of the document dialog, by the letter the form passes.
enum class DocumentMode : char { Add = 'A', Delete = 'B', Change = 'M', Consult = 'C' };

// A list with no document: no row, or the one blank row an empty list is held as.
bool noDocuments(const std::vector<DocumentRow>& documents);

// What the document dialog shows in a mode.
struct DocumentDialogLayout {
    QString caption;
    bool descriptionEditable = false;
    bool browseVisible = false;    // 103 "Examinar"
    bool downloadVisible = false;  // 104 "Descargar el Archivo"
    bool applyVisible = false;     // 105
    QString applyText;             // "Borrar" or "Grabar"
};
DocumentDialogLayout documentDialogLayout(DocumentMode mode);

// The description and file the dialog starts with: blanks in mode A, the selected row otherwise.
struct DocumentDialogStart {
    QString description;
    QString file;
};
DocumentDialogStart documentDialogStart(DocumentMode mode,
                                        const std::vector<DocumentRow>& documents, int selected);

// Width of the stored file name (documentacion.nombrearchivo).
inline constexpr int kDocumentNameWidth = 100;
// The name a picked file is stored and archived under: its base name, cut to the column with
// its extension kept.
QString storedDocumentName(const QString& path);

// Why a change is refused before anything is applied.
enum class DocumentRefusal {
    None,
    EmptyDescription,
    MissingFile,
    TooLarge,
    Unreadable,
    NameNotStorable,  // the file's name holds characters the stored name cannot hold
};
QString documentRefusalText(DocumentRefusal refusal);

// The file chosen for a new or changed document, as the screen found it.
struct PickedFile {
    QString path;         // trimmed; empty when none was chosen
    bool exists = false;  // a regular file
    qint64 size = 0;
    QByteArray archive;  // its archive, empty when it could not be built
};

// The first refusal of a change, in the dialog's order of checks.
DocumentRefusal checkDocumentChange(DocumentMode mode, const QString& description,
                                    const PickedFile& file);

// Applies an accepted change to the list (GRABADOCUMENTACION's steps 3-5): adds a row (the
// blank row of an empty list gives way to it), removes the selected row, or changes its
// description and, when a file was chosen, its file and archive. `selected` out of range
// changes nothing in modes B and M.
void applyDocumentChange(std::vector<DocumentRow>& documents, DocumentMode mode, int selected,
                         const QString& description, const PickedFile& file);

// The vaccine list after a click on the check cell of catalogue position `position` (1 for
// the first): added when absent, that position alone removed when present.
QList<int> toggleVaccine(const QList<int>& vaccines, int position);

}  // namespace students
