#pragma once

#include "platform/print/page.h"

#include <QDateTime>
#include <optional>
#include <vector>

// The output of a previewed job: printing (all, the current page, a range), the PDF file and
// the PDF handed to the mail program.
namespace print {

// The options of the "PRINT" dialog.
enum class PrintRange { All = 1, Current = 2, Range = 3 };

// The checks of the dialog's page fields: the first page lies in 1..pages, the last page in
// first..pages.
bool firstPageOk(int first, int pages);
bool lastPageOk(int last, int first, int pages);

// The pages an option prints (1-based).
std::vector<int> pagesToPrint(PrintRange range, int current, int first, int last, int pages);

// The "PRINT" dialog for a job of `pages` pages shown at `current`: the pages chosen, or
// nothing when it was closed.
std::optional<std::vector<int>> askPrintRange(int current, int pages);

// The name a chosen PDF file gets: a name whose extension is not "pdf" (in any case) gets
// ".pdf" in place of its own.
QString pdfFileName(const QString& chosen);

// The name of the PDF written for the mail program: the document name without its points, the
// date and time as 14 digits and ".pdf" ("Calificaciones20240503140509.pdf"). Reduced to a
// base name, so that it stays inside the folder it is written to.
QString emailFileName(const QString& document, const QDateTime& when);

// Saves the job as a PDF. Without `file` the user picks one ("Fichero a guardar"; the default
// name is the document's); a chosen name that exists is replaced only after a question. Without
// `view` the user is asked whether to open it. The file name, or an empty text when nothing
// was written.
QString SaveAs(const Job& job, const QString& file = QString(), std::optional<bool> view = {},
               bool askBeforeReplacing = true);

// The folder the e-mail PDF is kept in, lasting beyond the program: the mail program's copy in
// the user's cache folder (a private "pradelix-correo" inside it); a PDF no mail program took
// goes to the user's documents folder (os::documentsFolder). Created on demand; empty when it
// cannot be.
QString emailFolder();

// Writes the job as a PDF into emailFolder() and hands it to the desktop's mail program as an
// attachment, which may read it long after. Messages say when no PDF was written or no mail
// program could be started; then the PDF is moved into os::documentsFolder() (kept where it was
// when a file of its name is there already) and the message says where it is. The PDF's
// path, or empty.
QString SendEmail(const Job& job, const QDateTime& when = QDateTime::currentDateTime());

// Starts the desktop's mail program with a new message carrying the file (xdg-email
// --attach); false when it cannot be started.
bool ENVIARMAIL(const QString& fullPath, const QString& fileName);

}  // namespace print
