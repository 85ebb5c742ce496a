/*
 * Decides what the document dialog shows and edits the document rows and vaccine positions in
 * memory, touching no window, file or database itself. The dialog takes its layout and starting
 * values from here, gathers the chosen file into a PickedFile, and must get None from
 * checkDocumentChange before it calls applyDocumentChange, which tests only the row index. Both
 * derive the file name through storedDocumentName, so the name checked is the name stored. No
 * state is kept between calls.
 */
#include "students/documents.h"

#include "base/text.h"
#include "platform/os/paths.h"
#include "platform/sql/literal.h"
#include "platform/zip/zip.h"

namespace students {

// A single row is judged by its description alone, whatever file name or archive it holds. Two
// blank rows count as documents.
bool noDocuments(const std::vector<DocumentRow>& documents) {
    return documents.empty() ||
           (documents.size() == 1 && base::isBlank(documents.front().description));
}

DocumentDialogLayout documentDialogLayout(DocumentMode mode) {
    DocumentDialogLayout l;
    switch (mode) {
        case DocumentMode::Add:
            l.caption = QStringLiteral("Alta de Documentación");
            break;
        case DocumentMode::Delete:
            l.caption = QStringLiteral("Baja de Documentación");
            break;
        case DocumentMode::Change:
            l.caption = QStringLiteral("Modificación de Documentación");
            break;
        case DocumentMode::Consult:
            l.caption = QStringLiteral("Consulta de Documentación");
            break;
    }
    l.descriptionEditable = mode == DocumentMode::Add || mode == DocumentMode::Change;
    l.browseVisible = mode == DocumentMode::Add || mode == DocumentMode::Change;
    l.downloadVisible = mode != DocumentMode::Add;
    l.applyVisible = mode != DocumentMode::Consult;
    l.applyText =
        mode == DocumentMode::Delete ? QStringLiteral("Borrar") : QStringLiteral("Grabar");
    return l;
}

DocumentDialogStart documentDialogStart(DocumentMode mode,
                                        const std::vector<DocumentRow>& documents, int selected) {
    // A new document starts as spaces rather than empty strings, 30 being the length the dialog's
    // edit allows. pickedFile trims the path, so the untouched 300 spaces count as no file chosen.
    if (mode == DocumentMode::Add) return {QString(30, u' '), QString(300, u' ')};
    if (selected < 0 || selected >= int(documents.size())) return {};
    const DocumentRow& row = documents[size_t(selected)];
    return {row.description, row.fileName};
}

QString storedDocumentName(const QString& path) {
    return os::fitFileName(os::baseName(path), kDocumentNameWidth);
}

QString documentRefusalText(DocumentRefusal refusal) {
    switch (refusal) {
        case DocumentRefusal::None:
            return {};
        case DocumentRefusal::EmptyDescription:
            return QStringLiteral("El nombre de lA documentación no puede estar en blanco...");
        case DocumentRefusal::MissingFile:
            return QStringLiteral("No existe el Archivo seleccionado...");
        case DocumentRefusal::TooLarge:
            return QStringLiteral(
                "El Archivo seleccionado supera el tamaño máximo que puede "
                "grabarse (32 Mb)...");
        case DocumentRefusal::Unreadable:
            return QStringLiteral("No se pudo leer el Archivo seleccionado...");
        case DocumentRefusal::NameNotStorable:
            return QStringLiteral(
                "El nombre del Archivo seleccionado tiene caracteres que no pueden grabarse "
                "en la Base de Datos.\r\nCambie el nombre del archivo e intente nuevamente...");
    }
    return {};
}

DocumentRefusal checkDocumentChange(DocumentMode mode, const QString& description,
                                    const PickedFile& file) {
    if (mode == DocumentMode::Delete || mode == DocumentMode::Consult) return DocumentRefusal::None;
    // This comes before the file checks because GRABADOCUMENTACION does not look at the file when
    // the description is blank. With `exists` still false, a later test would report MissingFile
    // instead.
    if (base::isBlank(description)) return DocumentRefusal::EmptyDescription;
    const bool picked = !file.path.isEmpty();
    // Adding needs a file, so an empty path is refused here, while the same empty path in Change
    // mode passes at the next test.
    if (mode == DocumentMode::Add && !file.exists) return DocumentRefusal::MissingFile;
    if (!picked) return DocumentRefusal::None;  // a change that keeps the stored file
    if (!file.exists) return DocumentRefusal::MissingFile;
    // Size is tested before the archive: pickedFile builds no archive for a file over the limit,
    // which would otherwise come out as Unreadable. A file of exactly the limit passes.
    if (file.size > zip::kMaxFileSize) return DocumentRefusal::TooLarge;
    const QString name = storedDocumentName(file.path);
    if (name.isEmpty() || sql::firstCharacterNotHeld(name, u"latin1") != 0)
        return DocumentRefusal::NameNotStorable;
    if (file.archive.isEmpty()) return DocumentRefusal::Unreadable;
    return DocumentRefusal::None;
}

void applyDocumentChange(std::vector<DocumentRow>& documents, DocumentMode mode, int selected,
                         const QString& description, const PickedFile& file) {
    const bool inRange = selected >= 0 && selected < int(documents.size());
    switch (mode) {
        case DocumentMode::Add:
            // The blank row must go before the new one is added, so that [blank] becomes [new] and
            // not [blank, new].
            if (noDocuments(documents)) documents.clear();
            documents.push_back({base::trimRight(description), storedDocumentName(file.path),
                                 file.archive, 0, true, file.size});
            break;
        case DocumentMode::Delete:
            // Rows after the removed one move down by one index. Removing the last remaining row
            // leaves the list empty, which noDocuments accepts as well as the blank row.
            if (inRange) documents.erase(documents.begin() + selected);
            break;
        case DocumentMode::Change:
            if (!inRange) break;
            documents[size_t(selected)].description = base::trimRight(description);
            documents[size_t(selected)].edited = true;
            // Name, archive and size are replaced together so they keep describing the same file;
            // an empty path keeps all three.
            if (!file.path.isEmpty()) {
                documents[size_t(selected)].fileName = storedDocumentName(file.path);
                documents[size_t(selected)].archive = file.archive;
                documents[size_t(selected)].fileSize = file.size;
            }
            break;
        case DocumentMode::Consult:
            break;
    }
}

QList<int> toggleVaccine(const QList<int>& vaccines, int position) {
    // Works on a copy, so the caller's list stays as it was. Order follows the clicks: {3, 1}
    // toggled at 2 gives {3, 1, 2}, and toggled again at 3 gives {1, 2}.
    QList<int> result = vaccines;
    const qsizetype at = result.indexOf(position);
    if (at < 0)
        result.append(position);
    else
        result.removeAt(at);
    return result;
}

}  // namespace students
