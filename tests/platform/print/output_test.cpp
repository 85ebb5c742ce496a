/*
 * Turns print jobs into real PDF files and inspects them from outside with pdfinfo and pdftotext,
 * which must be installed. sampleJob builds the three-page job that the writing tests share, and
 * its pictures, the PDFs and any fake programs live in a temporary folder made anew for each test.
 * Where a dialog or question is expected, gui::Driver plays the user: the answers are set up
 * before the call that needs them, because that call runs to its end, and the recorded messages,
 * beeps and opened files are read afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "platform/gui/desktop.h"
#include "platform/gui/driver.h"
#include "platform/os/program_temp.h"
#include "platform/print/print.h"
#include "print_test_support.h"

namespace {

using printtest::run;

struct PageSize {
    double width;
    double height;
};

// Page sizes in points as pdfinfo reports them.
std::vector<PageSize> pdfPageSizes(const QString& file) {
    // With a page range pdfinfo prints one numbered size line per page instead of a single "Page
    // size" line, and the pattern below relies on that number. 99 is just an upper bound, far
    // above the pages used here.
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("99"), file});
    std::vector<PageSize> out;
    static const QRegularExpression re(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
    // Matches come in page order, so index 0 is page 1. Output that does not match gives an empty
    // vector, which the callers notice through their size checks.
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

QString pdfText(const QString& file, int page) {
    // The page number counts from 1 and serves as both first and last page. The final "-" sends
    // the text to standard output, where run() picks it up.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// A job of three pages: A4 portrait, A4 landscape and Legal, with texts, lines, boxes, a JPEG
// and a BMP.
print::Job sampleJob(const QString& folder) {
    // The checks in this function are EXPECT and not ASSERT because an ASSERT can only be used in
    // a function returning void. A failed one is recorded and the job is still built.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    const QString jpeg = QDir(folder).filePath(QStringLiteral("foto.jpg"));
    const QString bmp = QDir(folder).filePath(QStringLiteral("escudo.bmp"));
    EXPECT_TRUE(picture.save(jpeg, "JPG"));
    EXPECT_TRUE(picture.save(bmp, "BMP"));

    const print::Font tahoma{QStringLiteral("Tahoma"), 12};
    const print::Font calibri{QStringLiteral("Calibri"), 10};
    print::Printer prn(QStringLiteral("Calificaciones"));
    prn.startPage();
    prn.CmSay(2, 10.5, QStringLiteral("Hoja vertical"),
              {.font = tahoma, .pad = print::Pad::Center});
    print::XBOX(prn, 3, 2, 8, 19, {});
    print::XLINEA(prn, 5, 2, 5, 19, {.points = 2});
    EXPECT_TRUE(prn.CmSayBitmap(9, 2, jpeg, 3, 2));
    // A variable is needed because IMP_MEMOW writes the last line's row back into it; the value is
    // not used further here.
    double row = 12;
    print::IMP_MEMOW(QStringLiteral("Observaciones del año lectivo con acentos: árbol, Ñandú."),
                     prn, row, 2, 8, calibri, 0.5);
    // Orientation and paper apply to pages started afterwards, so they are set before startPage().
    // The page already begun stays portrait.
    prn.setOrientation(print::Orientation::Landscape);
    prn.startPage();
    prn.CmSay(2, 2, QStringLiteral("Hoja apaisada"), {.font = tahoma});
    EXPECT_TRUE(prn.CmSayBitmap(4, 2, bmp, 3, 2));
    // The landscape setting would carry over to this page, so portrait is set again along with the
    // new paper.
    prn.setPaper(print::Paper::Legal);
    prn.setOrientation(print::Orientation::Portrait);
    prn.startPage();
    prn.CmSay(2, 2, QStringLiteral("Hoja oficio"), {.font = tahoma});
    print::LINEA(prn, 1000, 80, QStringLiteral("LINEA 123"), {QStringLiteral("Courier New"), 8});
    // A missing picture is reported by the return value alone: the job goes on and still ends with
    // three pages.
    EXPECT_FALSE(
        prn.CmSayBitmap(6, 2, QDir(folder).filePath(QStringLiteral("no-existe.jpg")), 3, 2));
    return prn.end();
}

// GoogleTest builds a new fixture object for each test, so no test sees another's files, and the
// folder goes away with the object. A failed ASSERT in SetUp skips the test body.
class PrintOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        printtest::app();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(PrintOutput, SampleJobBecomesAPdfPagePerPage) {
    const print::Job job = sampleJob(dir.path());
    ASSERT_EQ(job.pages.size(), 3u);
    const QString file = dir.filePath(QStringLiteral("muestra.pdf"));
    ASSERT_TRUE(print::writePdf(job, file));

    const auto sizes = pdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 3u);
    // A4 is 210 x 297 mm, or 595.3 x 841.9 points, and Legal is 8.5 x 14 inches, or 612 x 1008.
    // The tolerance of one point allows for rounding of the page size.
    const PageSize expected[] = {{595.3, 841.9}, {841.9, 595.3}, {612, 1008}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sizes[size_t(i)].width, expected[i].width, 1) << i;
        EXPECT_NEAR(sizes[size_t(i)].height, expected[i].height, 1) << i;
    }
    const QString first = pdfText(file, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Hoja vertical"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Ñandú"))) << first.toStdString();
    EXPECT_TRUE(pdfText(file, 2).contains(QStringLiteral("Hoja apaisada")));
    const QString third = pdfText(file, 3);
    EXPECT_TRUE(third.contains(QStringLiteral("Hoja oficio")));
    // LINEA places every character separately: at 8 points one is 40 units wide in a cell of 80,
    // and pdftotext reads the gaps as blanks. A search for "LINEA" would therefore fail.
    EXPECT_TRUE(third.contains(QStringLiteral("L I N E A")) &&
                third.contains(QStringLiteral("1 2 3")))
        << third.toStdString();
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    // The file is called muestra, so this word has to come from the title stored inside the PDF.
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("Calificaciones"))) << info.toStdString();
}

TEST_F(PrintOutput, PrinterGetsTheChosenPagesInTheirOwnOrientation) {
    const print::Job job = sampleJob(dir.path());
    QPrinter printer(QPrinter::HighResolution);
    const QString file = dir.filePath(QStringLiteral("impreso.pdf"));
    // A name ending in .pdf switches QPrinter to PDF output, so the test needs no installed
    // printer.
    printer.setOutputFileName(file);
    // The numbers are pages of the job, counted from 1. They are renumbered in the output: job
    // page 2 becomes page 1 of the file, which is why the landscape text is looked for there.
    ASSERT_TRUE(print::printPages(job, printer, {2, 3}));
    const auto sizes = pdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_GT(sizes[0].width, sizes[0].height);  // A4 landscape
    EXPECT_NEAR(sizes[1].height, 1008, 1);       // Legal
    EXPECT_TRUE(pdfText(file, 1).contains(QStringLiteral("Hoja apaisada")));
}

TEST_F(PrintOutput, PrintRangeChecksAndPages) {
    struct Case {
        int first, last, pages;
        bool firstOk, lastOk;
    };
    // A first page must lie in 1..pages, and a last page in first..pages. The last page's check
    // does not judge the first: with 0..3 of 5 the first is refused and the last accepted. 3..2
    // fails for being below the first, 2..6 for being beyond the end.
    for (const Case& c :
         {Case{0, 3, 5, false, true}, Case{1, 1, 5, true, true}, Case{6, 6, 5, false, false},
          Case{3, 2, 5, true, false}, Case{3, 5, 5, true, true}, Case{2, 6, 5, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " of " << c.pages);
        EXPECT_EQ(print::firstPageOk(c.first, c.pages), c.firstOk);
        EXPECT_EQ(print::lastPageOk(c.last, c.first, c.pages), c.lastOk);
    }
    using R = print::PrintRange;
    // The arguments are mode, current page, first, last and page count. All ignores the current
    // page and the limits, and Current ignores the limits. The parentheses round the vector keep
    // the macro from splitting it at its commas.
    EXPECT_EQ(print::pagesToPrint(R::All, 2, 1, 1, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(print::pagesToPrint(R::Current, 2, 1, 1, 3), (std::vector<int>{2}));
    EXPECT_EQ(print::pagesToPrint(R::Range, 2, 2, 3, 5), (std::vector<int>{2, 3}));
}

TEST_F(PrintOutput, PrintDialogRefusesPagesOutOfRange) {
    gui::Driver drv;
    // The handler is registered first because askPrintRange does not return until the dialog is
    // closed. Control 105 chooses the range, 106 and 107 hold its first and last page, 101 accepts
    // and 102 cancels.
    drv.on(QStringLiteral("PRINT"), [](gui::Screen& s) {
        EXPECT_FALSE(s.enabled(106));
        EXPECT_FALSE(s.enabled(107));
        EXPECT_EQ(s.text(107).trimmed(), QStringLiteral("5"));
        s.select(105);
        EXPECT_TRUE(s.enabled(106));
        s.type(106, QStringLiteral("0"));
        s.leave(106);
        EXPECT_TRUE(s.focused(106));  // refused: the field keeps the focus
        s.type(106, QStringLiteral("3"));
        s.leave(106);
        EXPECT_TRUE(s.focused(107));
        s.type(107, QStringLiteral("2"));
        s.leave(107);
        EXPECT_TRUE(s.focused(107));  // below the first page
        // The field is not left before accepting, so the accepted range shows that the button
        // takes the text as typed.
        s.type(107, QStringLiteral("4"));
        s.press(101);
    });
    const auto pages = print::askPrintRange(2, 5);
    ASSERT_TRUE(pages.has_value());
    EXPECT_EQ(*pages, (std::vector<int>{3, 4}));
    // One beep for the 0 typed as first page and one for the 2 typed as last page, below the first
    // page 3.
    EXPECT_EQ(drv.beeps(), 2);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();

    drv.clear();
    drv.once(QStringLiteral("PRINT"), [](gui::Screen& s) { s.press(102); });
    // Cancelling gives no value at all, which a caller can tell apart from a list of pages.
    EXPECT_FALSE(print::askPrintRange(2, 5).has_value());
}

TEST_F(PrintOutput, FileNames) {
    struct Case {
        QString chosen, file;
    };
    // A suffix other than pdf is replaced, a missing one added, and PDF in capitals kept as typed.
    // The dot in the folder a.b does not count as the start of a suffix.
    for (const Case& c :
         {Case{"/tmp/notas.txt", "/tmp/notas.pdf"}, Case{"/tmp/notas", "/tmp/notas.pdf"},
          Case{"/tmp/notas.PDF", "/tmp/notas.PDF"}, Case{"/tmp/a.b/notas", "/tmp/a.b/notas.pdf"}}) {
        EXPECT_EQ(print::pdfFileName(c.chosen), c.file);
    }
    const QDateTime when(QDate(2024, 5, 3), QTime(14, 5, 9));
    // The name is the title followed by year, month, day, hour, minute and second, each padded
    // with zeros: 3 May 2024, 14:05:09 becomes 20240503140509.
    EXPECT_EQ(print::emailFileName(QStringLiteral("Calificaciones"), when),
              QStringLiteral("Calificaciones20240503140509.pdf"));
    EXPECT_EQ(print::emailFileName(QStringLiteral("Inf. 1"), when),
              QStringLiteral("Inf 120240503140509.pdf"));
    // Dots are dropped from a title and only the part after the last slash is used, so a title
    // cannot steer the file into another folder.
    EXPECT_EQ(print::emailFileName(QStringLiteral("../otra/Inf"), when),
              QStringLiteral("Inf20240503140509.pdf"));
}

TEST_F(PrintOutput, SaveAsAsksForTheFileReplacingAndViewing) {
    const print::Job job = sampleJob(dir.path());
    gui::Driver drv;
    // The chosen name ends in .txt and the PDF gets .pdf. No file of that name exists yet, so the
    // one question asked is whether to view it.
    drv.pick(dir.filePath(QStringLiteral("notas.txt")));
    drv.answerYes();  // view it
    const QString file = print::SaveAs(job);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("notas.pdf")));
    EXPECT_EQ(pdfPageSizes(file).size(), 3u);
    EXPECT_EQ(drv.opened(), QStringList{file});
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].text, QStringLiteral("Visualizar ") + file + QStringLiteral("?"));
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Por favor seleccione"));

    // An existing file is replaced only after a question; "No" leaves it as it was.
    drv.clear();
    QFile old(dir.filePath(QStringLiteral("viejo.pdf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("viejo");
    // Closing flushes the text to disk before SaveAs looks at the file, and lets the same object
    // open it again for reading.
    old.close();
    drv.pick(old.fileName());
    drv.answerNo();
    // An empty name tells the caller that nothing was saved, the same result as when no file is
    // chosen.
    EXPECT_EQ(print::SaveAs(job), QString());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("viejo"));
    old.close();

    // No name chosen: nothing is written.
    drv.clear();
    drv.pick(QString());
    EXPECT_EQ(print::SaveAs(job), QString());
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

TEST_F(PrintOutput, EmailHandsThePdfToTheMailProgram) {
    const print::Job job = sampleJob(dir.path());
    const QByteArray oldPath = qgetenv("PATH");
    // A mail program of our own that writes down its arguments.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    // The name matters: this is the command the export looks up through PATH to reach the mail
    // program.
    QFile script(QDir(bin).filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The arguments go to a .tmp file that is then renamed, so the waiting loop below cannot read
    // a half-written list. mv needs its full path because PATH will hold nothing but this folder.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + args.toUtf8() +
                 ".tmp\"\n/bin/mv \"" + args.toUtf8() + ".tmp\" \"" + args.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // PATH is replaced, not extended, so that a real mail program on the machine cannot be
    // started. No ASSERT stands between this line and the guard that restores it.
    qputenv("PATH", bin.toUtf8());

    // The user's folders, lasting beyond the program.
    const QByteArray oldHome = qgetenv("HOME"), oldCache = qgetenv("XDG_CACHE_HOME"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    // None of these folders exists yet, so the export has to create what it needs. The
    // configuration folder is moved too because a user-dirs.dirs file there can rename the
    // documents folder, and home/Documents is expected further down.
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("home/.cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/.config")).toUtf8());
    // A failing ASSERT returns from the test at once; the guard puts the variables back on that
    // path too, so later tests do not run with this PATH and HOME.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", oldPath);
        qputenv("HOME", oldHome);
        qputenv("XDG_CACHE_HOME", oldCache);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });

    gui::Driver drv;
    const QDateTime when(QDate(2024, 5, 3), QTime(14, 5, 9));
    const QString file = print::SendEmail(job, when);
    // Restored right away because pdfinfo is looked up through PATH a few lines below.
    qputenv("PATH", oldPath);
    const QString expected = dir.filePath(
        QStringLiteral("home/.cache/pradelix-correo/Calificaciones20240503140509.pdf"));
    EXPECT_EQ(file, expected);
    EXPECT_EQ(pdfPageSizes(file).size(), 3u);
    // In Qt's permission flags the last two hexadecimal digits belong to group and others, so the
    // folder must give rights to its owner alone.
    EXPECT_EQ(QFileInfo(print::emailFolder()).permissions() & 0x0077, 0);
    // The mail program runs on its own after SendEmail has returned, so its file may come later.
    // The wait is at most 100 x 50 ms, or five seconds.
    for (int i = 0; i < 100 && !QFile::exists(args); ++i) QThread::msleep(50);
    QFile written(args);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("--attach\n") + expected + u'\n');
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_TRUE(drv.dialogs().contains(QStringLiteral("WAITERO")));

    // Without a mail program the PDF goes to the documents folder and the message says so;
    // the end of the program's temporary folder leaves both PDFs where they are.
    drv.clear();
    // This folder is never created, so no mail program can be found in it.
    qputenv("PATH", dir.filePath(QStringLiteral("vacio")).toUtf8());
    // One second later gives a new name ending in 10, so the two PDFs cannot be confused in the
    // checks that follow.
    const QString again = print::SendEmail(job, when.addSecs(1));
    qputenv("PATH", oldPath);
    EXPECT_EQ(again,
              dir.filePath(QStringLiteral("home/Documents/Calificaciones20240503140510.pdf")));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Información"));
    EXPECT_TRUE(
        drv.messages()[0].text.contains(QStringLiteral("El PDF quedó guardado en ") + again));
    EXPECT_TRUE(drv.messages()[0].text.contains(QStringLiteral("no se envió nada")));
    os::removeProgramTempDir();
    EXPECT_TRUE(QFile::exists(again));
    EXPECT_TRUE(QFile::exists(file));
}

// The file picker of "Enviar PDF" leaves the question about an existing file to the program,
// which asks it once, in Spanish.
TEST_F(PrintOutput, SavePickerAsksNothingAboutReplacing) {
    // Starts as true so that a picker that does not appear fails the last check as well as the one
    // on seen.
    bool confirms = true;
    bool seen = false;
    QTimer poll;
    // No Driver is used here, so a real dialog opens and the call below blocks until it closes.
    // The timer has to be running before that: it fires inside the dialog's event loop, reads the
    // option and rejects the dialog to let the call return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                seen = true;
                confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
                d->reject();
                poll.stop();
            }
    });
    poll.start(20);
    gui::pickFileToSave(QStringLiteral("Fichero a guardar"), QStringLiteral("PDF (*.pdf)"),
                        dir.filePath(QStringLiteral("notas.pdf")));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(confirms);
}

}  // namespace
