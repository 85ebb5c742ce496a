#pragma once

// Shared pieces of the printout tests: grids built in memory, golden text files and PDFs read
// back with pdftotext.
#include "platform/print/print.h"
#include "register/grid_context.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <variant>

namespace reporttest {

// A grid of school 0150, course " 3A M0101M  " (or its level), with the level's closing dates.
inline reg::GridContext grid(QChar level, const QString& form,
                             reg::Grouping grouping = reg::Grouping::BySubject) {
    reg::GridContext g;
    g.level = level;
    g.grouping = grouping;
    g.form = form;
    g.school = QStringLiteral("0150");
    g.courseKey = QStringLiteral(" 3A M0101") + level + QStringLiteral("  ");
    g.subjectName = QStringLiteral("MATEMATICA");
    g.studentName = QStringLiteral("ACOSTA, MARIA");
    g.grading.school = g.school;
    g.grading.year = 2026;
    g.grading.passMark = 6;
    g.grading.today = QDate(2026, 11, 20);
    g.niveles.set(QStringLiteral("nomabrevia"), base::Value::text(QStringLiteral("ESC. NORMAL")));
    g.niveles.set(QStringLiteral("cierre_fin_1"), base::Value::date(QDate(2026, 5, 29)));
    g.niveles.set(QStringLiteral("cierre_fin_2"), base::Value::date(QDate(2026, 9, 11)));
    g.niveles.set(QStringLiteral("cierre_fin_3"), base::Value::date(QDate(2026, 12, 4)));
    return g;
}

// The page model of a job as text: every text, line and box with its position; with
// `pictures`, every picture's rectangle and size too.
inline QString dumpJob(const print::Job& job, bool pictures = false) {
    QString out;
    for (size_t p = 0; p < job.pages.size(); ++p) {
        const print::Page& page = job.pages[p];
        out += QStringLiteral("=== page %1 %2\n")
                   .arg(p + 1)
                   .arg(page.landscape() ? "landscape" : "portrait");
        for (const print::Item& item : page.items) {
            if (const auto* t = std::get_if<print::TextItem>(&item))
                out += QStringLiteral("T %1,%2 %3 %4%5|%6\n")
                           .arg(t->topLeft.y())
                           .arg(t->topLeft.x())
                           .arg(t->font.face)
                           .arg(t->font.points)
                           .arg(t->font.bold     ? "b"
                                : t->font.italic ? "i"
                                                 : "")
                           .arg(t->text);
            else if (const auto* l = std::get_if<print::LineItem>(&item))
                out += QStringLiteral("L %1,%2 %3,%4\n")
                           .arg(l->from.y())
                           .arg(l->from.x())
                           .arg(l->to.y())
                           .arg(l->to.x());
            else if (const auto* b = std::get_if<print::BoxItem>(&item))
                out += QStringLiteral("B %1,%2 %3,%4\n")
                           .arg(b->rect.top())
                           .arg(b->rect.left())
                           .arg(b->rect.bottom())
                           .arg(b->rect.right());
            else if (const auto* pic = std::get_if<print::PictureItem>(&item); pic && pictures)
                out += QStringLiteral("P %1,%2 %3,%4 %5x%6\n")
                           .arg(pic->rect.top())
                           .arg(pic->rect.left())
                           .arg(pic->rect.bottom())
                           .arg(pic->rect.right())
                           .arg(pic->image.width())
                           .arg(pic->image.height());
        }
    }
    return out;
}

// The golden file tests/reports/golden/NAME: compared, or written when PRADELIX_UPDATE_GOLDEN
// is set.
inline void expectGolden(const QString& name, const QString& text) {
    const QString path = qEnvironmentVariable("PRADELIX_SOURCE_DIR") +
                         QStringLiteral("/tests/reports/golden/") + name;
    QFile f(path);
    if (qEnvironmentVariableIsSet("PRADELIX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), text.toStdString())
        << name.toStdString();
}

// The text of a job written as a PDF, as pdftotext reads it back.
inline QString pdfText(const print::Job& job, bool layout = false) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    if (!print::writePdf(job, pdf)) return {};
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace reporttest
