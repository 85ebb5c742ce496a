// The document dialog of the record form's last page.

#include "students/documents_screen.h"

#include "app/activity.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/camera/capture_window.h"
#include "platform/gui/gui.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/program_temp.h"
#include "platform/zip/zip.h"
#include "students/record_queries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace students {

namespace {

using gui::Kind;

enum DocumentControls {
    kDescription = 101,
    kFile = 102,
    kPick = 103,
    kDownload = 104,
    kApply = 105,
    kLeave = 106,
};

const gui::DeclareControls kDocumentDialog(QStringLiteral("DOCU_ALUMNOS"),
                                           {{kDescription, Kind::Edit},
                                            {kFile, Kind::Label},
                                            {kPick, Kind::Button},
                                            {kDownload, Kind::Button},
                                            {kApply, Kind::Button},
                                            {kLeave, Kind::Button}});

enum PhotoControls {
    kPicture = 100,
    kCapture = 101,
    kFromFile = 102,
    kAccept = 103,
    kPhotoLeave = 104,
};

const gui::DeclareControls kPhotoDialog(QStringLiteral("FOTOS"), {{kPicture, Kind::Image},
                                                                  {kCapture, Kind::Button},
                                                                  {kFromFile, Kind::Button},
                                                                  {kAccept, Kind::Button},
                                                                  {kPhotoLeave, Kind::Button}});

enum VaccineControls { kVaccines = 100, kVaccinesAccept = 101, kVaccinesLeave = 102 };

const gui::DeclareControls kVaccineDialog(QStringLiteral("VACUNAS"),
                                          {{kVaccines, Kind::Browse},
                                           {kVaccinesAccept, Kind::Button},
                                           {kVaccinesLeave, Kind::Button}});

const QString kInformacion = QStringLiteral("Información");

// The picked file as the checks need it: whether it is there, its size, and its archive
// (built only for a file within the limit).
PickedFile pickedFile(const QString& path) {
    PickedFile file;
    file.path = base::trim(path);
    if (file.path.isEmpty()) return file;
    const QFileInfo info(file.path);
    file.exists = info.isFile();
    file.size = info.size();
    if (!file.exists || file.size > zip::kMaxFileSize) return file;
    if (const std::optional<QByteArray> data = os::readFileWhole(file.path)) {
        if (std::optional<QByteArray> archive = zip::pack(storedDocumentName(file.path), *data))
            file.archive = *archive;
    }
    return file;
}

// BUSCARCHI: the document dialog's file picker; a chosen file's path becomes the file cell
// and its label is redrawn. True when a file was chosen.
bool BUSCARCHI(QString& file, gui::Label& label) {
    const QString chosen = gui::pickFileToOpen(QStringLiteral("Seleccione Archivo"),
                                               QStringLiteral("Archivos (*.*) | *.*"));
    if (chosen.isEmpty()) return false;
    file = chosen;
    label.refresh();
    return true;
}

// BUSCARFOTO: a JPEG picked from a file becomes the photo path and is shown. A file that
// does not load as a picture leaves the current photo.
void BUSCARFOTO(QString& photoPath, gui::Image& picture) {
    const QString chosen = gui::pickFileToOpen(QStringLiteral("Seleccionar Fotografía"),
                                               QStringLiteral("Archivos JPG (*.jpg) | *.jpg"));
    if (chosen.isEmpty() || !picture.loadFile(chosen)) return;
    photoPath = chosen;
}

}  // namespace

DocumentRefusal GRABADOCUMENTACION(std::vector<DocumentRow>& documents, int selected,
                                   DocumentMode mode, const QString& description,
                                   const QString& path) {
    PickedFile file;
    if (mode == DocumentMode::Add || mode == DocumentMode::Change) {
        if (base::isBlank(description)) {
            file.path = base::trim(path);
        } else {
            gui::WaitCursor wait;
            file = pickedFile(path);
        }
    }
    const DocumentRefusal refusal = checkDocumentChange(mode, description, file);
    if (refusal != DocumentRefusal::None) {
        gui::msgAlert(documentRefusalText(refusal), gui::kAttentionTitle);
        return refusal;
    }
    applyDocumentChange(documents, mode, selected, description, file);
    return DocumentRefusal::None;
}

void DECARGAR_ARCHIVO(const std::vector<DocumentRow>& documents, int selected) {
    if (selected < 0 || selected >= int(documents.size())) return;
    const DocumentRow& row = documents[size_t(selected)];
    const QString folder = gui::pickFolder(
        QStringLiteral("Seleccione un destino para descargar el archivo"), QDir::currentPath());
    if (folder.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(QDir(folder).filePath(base::trim(row.fileName)));
    zip::Unpacked unpacked;
    {
        gui::WaitCursor wait;
        unpacked = zip::firstEntry(row.archive);
    }
    const QString target = unpacked.refusal == zip::Refusal::None
                               ? os::pathInFolder(folder, unpacked.entry.name)
                               : QString();
    if (target.isEmpty()) {
        gui::msgAlert(QStringLiteral("Error al descargar el archivo ") + shown,
                      gui::kAttentionTitle);
        return;
    }
    if (!gui::confirmReplace(target, gui::kAttentionTitle)) return;
    bool written = false;
    {
        gui::WaitCursor wait;
        written = os::writeFileWhole(target, unpacked.entry.data);
    }
    if (!written) {
        gui::msgAlert(QStringLiteral("Error al descargar el archivo ") + shown,
                      gui::kAttentionTitle);
        return;
    }
    gui::msgInfo(QStringLiteral("El archivo seleccionado ha sido grabado en: ") +
                     QStringLiteral("\r\n") + QDir::toNativeSeparators(target),
                 kInformacion);
}

bool DOCUMENTAL(DocumentMode mode, std::vector<DocumentRow>& documents, int selected) {
    if (mode != DocumentMode::Add && noDocuments(documents)) return false;
    const DocumentDialogLayout layout = documentDialogLayout(mode);
    const DocumentDialogStart start = documentDialogStart(mode, documents, selected);
    QString description = start.description;
    QString file = start.file;
    QString picked;  // a file chosen with "Examinar"
    bool changed = false;

    gui::Dialog dlg(QStringLiteral("DOCU_ALUMNOS"));
    dlg.title(layout.caption).font(gui::palette::dialogFont());
    gui::Edit& edit = dlg.edit(kDescription).bind(description).maxLength(30);
    edit.readOnly(!layout.descriptionEditable);
    gui::Label& fileLabel = dlg.label(kFile).bind(file).color(gui::palette::kBlue);
    // The document dialog's buttons do not count as activity, as the page's buttons that open
    // it do not.
    dlg.button(kPick).show(layout.browseVisible).onClick([&] {
        if (BUSCARCHI(file, fileLabel)) picked = file;
    });
    dlg.button(kDownload).show(layout.downloadVisible).onClick([&] {
        DECARGAR_ARCHIVO(documents, selected);
    });
    dlg.button(kApply).setText(layout.applyText).show(layout.applyVisible).onClick([&] {
        edit.refresh();
        const QString path = mode == DocumentMode::Add ? file : picked;
        if (GRABADOCUMENTACION(documents, selected, mode, description, path) !=
            DocumentRefusal::None) {
            edit.focus();
            return;
        }
        changed = true;
        dlg.end();
    });
    dlg.button(kLeave).cancel().onClick([&] { dlg.cancel(); });
    dlg.activate();
    return changed;
}

QString NOM_INDI(const QString& extension, const QString& folder) {
    const QString path = os::createUniqueFile(folder.isEmpty() ? os::programTempDir() : folder,
                                              QStringLiteral("AUX"), extension);
    if (path.isEmpty()) return {};
    return path.left(path.size() - extension.size() - 1);
}

namespace {

// Writes the picture to `path` in `format`, whole or not at all.
bool writeImage(const QImage& image, const char* format, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return false;
    return os::writeFileWhole(path, bytes);
}

// "Aceptar" ends the dialog; "Salir" (and Esc) cancels it, first counting as activity.
void bindAcceptAndLeave(gui::Dialog& dlg, int acceptId, int leaveId) {
    dlg.button(acceptId).onClick([&dlg] { dlg.end(); });
    dlg.button(leaveId).cancel().onClick([&dlg] {
        if (!app::CLICK()) return;
        dlg.cancel();
    });
}

// ACTUALIFOTO: the captured bitmap beside the capture name becomes the photo: a JPEG of the
// same name, shown in the dialog's picture and made the photo path. False, with the path
// left as it was, when there is no bitmap or the JPEG cannot be written.
bool ACTUALIFOTO(const QString& captureName, gui::Image& picture, QString& photoPath) {
    if (captureName.isEmpty()) return false;
    const QString bitmap = captureName + QStringLiteral(".bmp");
    if (!QFileInfo(bitmap).isFile()) return false;
    const QImage image(bitmap, "BMP");
    const QString photo = captureName + QStringLiteral(".JPG");
    if (!writeImage(image, "JPG", photo) || !picture.loadFile(photo)) return false;
    QFile::remove(bitmap);  // the picture lives on as the JPEG
    photoPath = photo;
    return true;
}

// CAPTURA: the webcam window over the photo dialog; a capture is written as the capture
// name's bitmap and made the photo (ACTUALIFOTO), and the window closes.
void CAPTURA(const QString& captureName, gui::Image& picture, QString& photoPath, QWidget* owner) {
    camera::openCaptureWindow(owner, [&picture, &photoPath, captureName](const QImage& frame) {
        if (!writeImage(frame, "BMP", captureName + QStringLiteral(".bmp")) ||
            !ACTUALIFOTO(captureName, picture, photoPath)) {
            gui::msgAlert(QStringLiteral("No se pudo grabar la imagen capturada."),
                          gui::kAttentionTitle);
            return false;
        }
        return true;
    });
}

}  // namespace

bool FOTOGRAFIA(QString& photoPath, const QString& word, const QString& captureFolder) {
    QString current = photoPath;
    gui::Dialog dlg(QStringLiteral("FOTOS"));
    dlg.title(QStringLiteral("Fotografía del ") + word).font(gui::palette::dialogFont(12));
    gui::Image& picture = dlg.image(kPicture);
    if (!current.isEmpty()) picture.loadFile(current);
    // The capture's name, free in the form's own folder; each opening takes a new one, so that
    // leaving with "&Salir" never touches the picture of an earlier capture.
    const QString captureName =
        captureFolder.isEmpty() ? QString() : NOM_INDI(QStringLiteral("JPG"), captureFolder);
    dlg.button(kCapture).enable(!captureName.isEmpty()).onClick([&] {
        if (!app::CLICK()) return;
        CAPTURA(captureName, picture, current, dlg.window());
    });
    dlg.button(kFromFile).onClick([&] {
        if (!app::CLICK()) return;
        BUSCARFOTO(current, picture);
    });
    bindAcceptAndLeave(dlg, kAccept, kPhotoLeave);
    if (!dlg.activate()) return false;
    photoPath = current;
    return true;
}

QString unpackPhoto(const QByteArray& archive, const QString& folder) {
    if (archive.isEmpty() || folder.isEmpty()) return {};
    const zip::Unpacked unpacked = zip::firstEntry(archive);
    if (unpacked.refusal != zip::Refusal::None) return {};
    const QString path = os::pathInFolder(folder, unpacked.entry.name);
    if (path.isEmpty() || !os::writeFileWhole(path, unpacked.entry.data)) return {};
    return path;
}

bool VACUNERO(QList<int>& vaccines) {
    sql::Connection* conn = db::server();
    if (!conn) return false;
    // A refused read of the catalogue (its error shown) opens nothing.
    const db::Rows<VaccineRow> read = vaccineCatalogue(*conn);
    if (!read) return false;
    const std::vector<VaccineRow>& catalogue = *read;
    QList<int> ticked = vaccines;
    const auto row = [&](int r) -> const VaccineRow* {
        return r >= 0 && r < int(catalogue.size()) ? &catalogue[size_t(r)] : nullptr;
    };
    gui::Dialog dlg(QStringLiteral("VACUNAS"));
    dlg.font(gui::palette::dialogFont());
    gui::Browse& list = dlg.browse(kVaccines);
    const auto tick = [&](int r) {
        if (!row(r)) return;
        ticked = toggleVaccine(ticked, r + 1);
        list.refreshRow(r);
    };
    list.rowCount([&] { return int(catalogue.size()); })
        .column(QString(), 24, [](int) { return QString(); })
        .picture([&](int r) {
            return ticked.contains(r + 1) ? QStringLiteral("ON") : QStringLiteral("OFF");
        })
        .column(
            QStringLiteral("Código"), 80, [&](int r) { return row(r) ? row(r)->code : QString(); },
            gui::Align::Center)
        .column(QStringLiteral("Descripción"), 220,
                [&](int r) { return row(r) ? row(r)->description : QString(); })
        .colors(gui::palette::kBlack, gui::palette::kWhite)
        .selectionColors(gui::palette::kBlack, gui::rgb(192, 192, 192))
        .onCellClick([&](int r, int column) {
            if (column == 0) tick(r);
        })
        // "Doble Click o Enter para seleccionar": the row's tick changes as by a click on it
        // (a double-click on the check column has already changed it with its first click).
        .onSelect([&] {
            if (!app::CLICK() || list.clickedColumn() == 0) return;
            tick(list.current());
        });
    bindAcceptAndLeave(dlg, kVaccinesAccept, kVaccinesLeave);
    if (!dlg.activate()) return false;
    vaccines = ticked;
    return true;
}

bool photoArchive(const QString& path, QByteArray& archive) {
    std::optional<QByteArray> packed = zip::packFile(path);
    if (!packed) return false;
    archive = *packed;
    return true;
}

}  // namespace students
