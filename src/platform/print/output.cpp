/*
 * Decides which pages of a job to print and turns a job into a PDF file, either for the user or
 * for the mail program. askPrintRange() collects the choice in locals bound to the dialog and
 * hands them to pagesToPrint(), which builds the page list. SaveAs() settles the file name and the
 * questions, then writes. SendEmail() builds on it with a generated name in emailFolder() and both
 * questions turned off, then starts the mail program. Failure or refusal comes back as an empty
 * value.
 */
#include "platform/print/output.h"

#include "platform/gui/common_dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialog.h"
#include "platform/gui/messages.h"
#include "platform/os/paths.h"
#include "platform/print/render.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace print {

namespace {
const QString kAsk = QStringLiteral("Por favor seleccione");

// The controls of the print-range dialog.
enum PrintControl {
    kPrint = 101,
    kClose = 102,
    kAll = 103,
    kCurrent = 104,
    kRange = 105,
    kFirst = 106,
    kLast = 107,
};
// The name must match the one askPrintRange() opens its dialog with, and the ids are the ones it
// binds there.
const gui::DeclareControls kPrintControls(QStringLiteral("PRINT"), {{kPrint, gui::Kind::Button},
                                                                    {kClose, gui::Kind::Button},
                                                                    {kAll, gui::Kind::Radio},
                                                                    {kCurrent, gui::Kind::Radio},
                                                                    {kRange, gui::Kind::Radio},
                                                                    {kFirst, gui::Kind::Edit},
                                                                    {kLast, gui::Kind::Edit}});
}  // namespace

bool firstPageOk(int first, int pages) {
    return first >= 1 && first <= pages;
}

// Does not check `first` itself, so callers pair it with firstPageOk(); a single page, such as 3
// to 3, passes.
bool lastPageOk(int last, int first, int pages) {
    return last >= first && last <= pages;
}

// A range is clipped to the job: 0 to 9 of 5 pages gives 1 to 5, while 4 to 2 gives an empty list.
// `current` is taken as it comes.
std::vector<int> pagesToPrint(PrintRange range, int current, int first, int last, int pages) {
    std::vector<int> out;
    int from = 1, to = pages;
    if (range == PrintRange::Current) from = to = current;
    if (range == PrintRange::Range) {
        from = std::max(first, 1);
        to = std::min(last, pages);
    }
    for (int n = from; n <= to; ++n) out.push_back(n);
    return out;
}

std::optional<std::vector<int>> askPrintRange(int current, int pages) {
    int option = int(PrintRange::All);
    int first = 1;
    int last = pages;
    bool print = false;
    gui::Dialog dlg(QStringLiteral("PRINT"));
    dlg.font({QStringLiteral("Tahoma"), 11});
    auto& firstField = dlg.edit(kFirst).bind(first).picture(QStringLiteral("@K 99999"));
    auto& lastField = dlg.edit(kLast).bind(last).picture(QStringLiteral("@K 99999"));
    // Called at the start and after each change of option, so the two fields accept input just for
    // a range.
    const auto enableFields = [&] {
        firstField.enable(option == int(PrintRange::Range));
        lastField.enable(option == int(PrintRange::Range));
    };
    firstField.valid([&] {
        if (firstPageOk(first, pages)) return true;
        gui::beep();
        return false;
    });
    lastField.valid([&] {
        if (lastPageOk(last, first, pages)) return true;
        gui::beep();
        return false;
    });
    dlg.radio({kAll, kCurrent, kRange}).bind(option).onChange(enableFields);
    // Checks both fields again as a pair. Each field's own check runs alone: with 2 to 3 accepted,
    // changing the first page to 5 of 8 passes its check although the last is still 3.
    dlg.button(kPrint).onClick([&] {
        if (!gui::activity()) return;
        if (option == int(PrintRange::Range) &&
            (!firstPageOk(first, pages) || !lastPageOk(last, first, pages))) {
            gui::beep();
            return;
        }
        print = true;
        dlg.end();
    });
    dlg.button(kClose).cancel().onClick([&] { dlg.cancel(); });
    dlg.onInit([&] { enableFields(); });
    dlg.activate();
    // `print` is set by the print button alone, so closing the dialog in another way yields no
    // pages.
    if (!print) return std::nullopt;
    return pagesToPrint(PrintRange(option), current, first, last, pages);
}

// "notas.txt" becomes "notas.pdf" and "acta.PDF" stays as it is. A point in first place does not
// count as an extension, so ".notas" becomes ".notas.pdf". The folder part is kept exactly as
// typed.
QString pdfFileName(const QString& chosen) {
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    if (info.suffix().toLower() == QStringLiteral("pdf")) return chosen;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = chosen.left(chosen.size() - name.size());
    return folder + base + QStringLiteral(".pdf");
}

QString emailFileName(const QString& document, const QDateTime& when) {
    QString name = document;
    name.remove(u'.');
    name = os::baseName(name + when.toString(QStringLiteral("yyyyMMddhhmmss")) +
                        QStringLiteral(".pdf"));
    return name;
}

QString SaveAs(const Job& job, const QString& givenFile, std::optional<bool> view,
               bool askBeforeReplacing) {
    // A name picked by the user gets its extension settled before the existence check, so the
    // question concerns the file really written. A name given by the caller is used unchanged.
    QString file = givenFile;
    if (file.isEmpty()) {
        const QString title = QStringLiteral("Fichero a guardar");
        file = gui::pickFileToSave(title, QStringLiteral("PDF Fichero a guardar (*.pdf)"),
                                   QDir::current().filePath(job.document + QStringLiteral(".pdf")));
        if (file.isEmpty()) return {};
        file = pdfFileName(file);
    }
    if (askBeforeReplacing && QFileInfo::exists(file) &&
        !gui::msgYesNo(QStringLiteral("El archivo ") + file +
                           QStringLiteral(" ya existe.\r\n¿Desea reemplazarlo?"),
                       kAsk))
        return {};
    if (!view)
        view = gui::msgYesNo(QStringLiteral("Visualizar ") + file + QStringLiteral("?"), kAsk);
    bool written = false;
    {
        // The block ends the wait cursor's life before a message can appear.
        const gui::WaitCursor wait;
        written = writePdf(job, file);
    }
    if (!written) {
        gui::msgAlert(QStringLiteral("No se ha podido guardar el archivo ") + file,
                      QStringLiteral("Alerta"));
        return {};
    }
    if (*view) gui::openWithDesktop(file);
    return file;
}

// True means that the program was started, not that a message was sent. It runs on its own, so the
// file must remain after this call.
bool ENVIARMAIL(const QString& fullPath, const QString&) {
    return QProcess::startDetached(QStringLiteral("xdg-email"),
                                   {QStringLiteral("--attach"), fullPath});
}

QString emailFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
    return os::privateFolder(QDir(cache).filePath(QStringLiteral("pradelix-correo")));
}

QString SendEmail(const Job& job, const QDateTime& when) {
    const QString folder = emailFolder();
    const QString name = emailFileName(job.document, when);
    QString file;
    // If the folder or the name is empty, `file` stays empty and the message below covers it like
    // a failed write.
    if (!folder.isEmpty() && !name.isEmpty()) {
        const gui::WaitCursor wait;
        // Neither opens the PDF nor asks about replacing: a second send of the same document
        // within the same second overwrites the first.
        file = SaveAs(job, QDir(folder).filePath(name), false, false);
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        gui::msgInfo(QStringLiteral("No se ha guardado el PDF a enviar por Email"),
                     QStringLiteral("Información"));
        return {};
    }
    bool started = false;
    gui::WAITERO(QStringLiteral("Preparando la información adjunta para enviar por mail..."),
                 [&](gui::WaitBox&) { started = ENVIARMAIL(file, name); });
    if (started) return file;
    // No mail program took it: the PDF goes where the user keeps documents.
    file = os::keepInDocuments(file);
    gui::msgInfo(QStringLiteral("No se pudo abrir el programa de correo: no se envió nada.\r\n"
                                "El PDF quedó guardado en ") +
                     file,
                 QStringLiteral("Información"));
    return file;
}

}  // namespace print
