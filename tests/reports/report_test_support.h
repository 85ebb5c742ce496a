/*
 * Takes a printout test from register data to text it can compare. The grid and row builders fill
 * register objects in memory with fixed values, so a drawing gives the same output on any day.
 * `drawn` runs a drawing function on a fresh printer and returns the finished job. From there a
 * job goes one of two ways: `dumpJob` lists its page items for `expectGolden` to compare with a
 * stored file, or `pdfText` sends it through the PDF writer and an outside program. The helpers
 * share no state, but they do depend on environment variables and on pdftotext being installed.
 */
#pragma once

// Shared pieces of the printout tests: grids built in memory, golden text files and PDFs read
// back with pdftotext.
#include "platform/print/print.h"
#include "register/grid_context.h"
#include "test_database.h"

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
    // A fixed day instead of the clock. It falls after the first two closing dates below and
    // before the third, 4 December.
    g.grading.today = QDate(2026, 11, 20);
    g.niveles.set(QStringLiteral("nomabrevia"), base::Value::text(QStringLiteral("ESC. NORMAL")));
    g.niveles.set(QStringLiteral("cierre_fin_1"), base::Value::date(QDate(2026, 5, 29)));
    g.niveles.set(QStringLiteral("cierre_fin_2"), base::Value::date(QDate(2026, 9, 11)));
    g.niveles.set(QStringLiteral("cierre_fin_3"), base::Value::date(QDate(2026, 12, 4)));
    return g;
}

// A job drawn by `draw` on a printer of its own.
template <typename Draw>
print::Job drawn(Draw draw) {
    print::Printer prn(QStringLiteral("Impreso"));
    draw(prn);
    // The job is taken once `draw` has returned, so `draw` just puts items on the printer and
    // leaves ending it to this helper.
    return prn.end();
}

// The kindergarten level's niveles row of school 0150 as the progress report reads it (empty
// when the school has none).
inline reg::Record kindergartenLevel(testsupport::TestDatabase& db) {
    reg::Record niveles;
    // With no matching row, `value(0)` gives an empty list instead of failing, and the size test
    // below then returns the empty record. The column order of the SELECT must match the indexes 0
    // to 4 used further down.
    const QStringList lv =
        db.rows(QStringLiteral("SELECT nomcolegio, direcole, sft_domic, fin_1, final FROM niveles "
                               "WHERE colegio = '0150' AND codigo = 'I'"))
            .value(0);
    if (lv.size() != 5) return niveles;
    niveles.set(QStringLiteral("nomcolegio"), base::Value::text(lv[0]));
    niveles.set(QStringLiteral("direcole"), base::Value::text(lv[1]));
    niveles.set(QStringLiteral("sft_domic"), base::Value::text(lv[2]));
    // Text that is not an ISO date, an empty column for instance, becomes an invalid QDate and is
    // still set in the record.
    niveles.set(QStringLiteral("fin_1"), base::Value::date(QDate::fromString(lv[3], Qt::ISODate)));
    niveles.set(QStringLiteral("final"), base::Value::date(QDate::fromString(lv[4], Qt::ISODate)));
    return niveles;
}

inline QString document(int i) {
    // Eight digits, so 7 gives "30000007". The row builders put this in front of the text of
    // column 24, where a different width would shift everything after it.
    return QStringLiteral("%1").arg(30000000 + i, 8, 10, QLatin1Char('0'));
}

// A primary row (by subject: a student; by student: a subject) with four marks; `name`
// replaces the numbered name.
inline reg::RegisterRow primaryRow(int i, const QStringList& marks, reg::Grouping grouping,
                                   const QString& name = QString()) {
    reg::RegisterRow r(u'P');
    // A given name wins whatever the grouping. Otherwise row 3 reads "AALUMNO 03, ANA" by subject
    // and "ASIGNATURA 3" by student; the latter gets no extra "A" in front.
    r.setText(1, !name.isEmpty() ? QStringLiteral("A") + name
                 : grouping == reg::Grouping::BySubject
                     ? QStringLiteral("A") +
                           QStringLiteral("ALUMNO %1, ANA").arg(i, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("ASIGNATURA %1").arg(i));
    r.setText(24, document(i) + QStringLiteral("0101PP01 30101P    "));
    // Relies on the four mark columns being consecutive. A short list is allowed: `value(k)` gives
    // an empty text for each missing mark, and entries after the fourth are ignored.
    for (int k = 0; k < 4; ++k) r.setText(reg::primario::Mark1 + k, marks.value(k));
    return r;
}

// A numeric secondary row: marks `m` everywhere, the averages and the final `avg`.
inline reg::RegisterRow secondaryRow(int i, const QString& m, const QString& avg,
                                     const QString& kind = QStringLiteral("N"),
                                     const QString& areaOrModule = QStringLiteral("  "),
                                     const QString& name = QString()) {
    reg::RegisterRow r(u'M');
    r.setText(1, QStringLiteral("A") +
                     (!name.isEmpty()
                          ? name
                          : QStringLiteral("ALUMNO %1, JUAN").arg(i, 2, 10, QLatin1Char('0'))));
    r.setText(24, document(i) + QStringLiteral("0101PM01 30101M    "));
    for (int c : {3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16, 35, 36,
                  37, 38, 39, 40, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70})
        r.setText(c, m);
    for (int c : {reg::medio::Conduct1, reg::medio::Conduct2, reg::medio::Conduct3})
        r.setText(c, QStringLiteral("MB"));
    // The periods, the final and the definitive mark share one text, so a test that must tell them
    // apart has to overwrite them on the returned row.
    for (int c : {reg::medio::Period1, reg::medio::Period2, reg::medio::Period3, reg::medio::Final,
                  reg::medio::Definitive})
        r.setText(c, avg);
    // The placeholders are as wide as real values: five characters like "08.00", and for the date
    // below ten, like "10-07-2026".
    r.setText(reg::medio::FebruaryExam, QStringLiteral("--.--"));
    r.setText(reg::medio::DecemberExam, QStringLiteral("--.--"));
    r.setText(reg::medio::ExamDate, QStringLiteral("  -  -    "));
    // One zero and one non-zero number, so a single row covers both cases. 7.5 is exact in binary,
    // so the conversion from double brings in no rounding.
    r.setNumber(reg::medio::OtherSchool1, 0);
    r.setNumber(reg::medio::OtherSchool2, base::Decimal::fromDouble(7.5));
    r.setText(reg::medio::AreaOrModule, areaOrModule);
    r.setText(reg::medio::RowKind, kind);
    r.setNumber(reg::medio::Year, 2026);
    r.setText(reg::medio::BookAndFolio, QStringLiteral("        "));
    // Two entries with a gap exactly one entry wide between them: the marks start at offsets 0 and
    // 10, the dates in the next column at 0 and 20. The blanks count as much as the digits.
    r.setText(52, QStringLiteral("08.00     06.50"));
    r.setText(53, QStringLiteral("10-07-2026          01-12-2026"));
    return r;
}

inline reg::RegisterRow tertiaryRow(int i, int option, const QString& name = QString()) {
    reg::RegisterRow r(u'T');
    // The number is not padded here, unlike in the primary and secondary rows: row 3 is "AALUMNO
    // 3, PEDRO".
    r.setText(1, QStringLiteral("A") +
                     (!name.isEmpty() ? name : QStringLiteral("ALUMNO %1, PEDRO").arg(i)));
    r.setText(24, document(i) + QStringLiteral("0101PT01 30101T    "));
    // Marks are two characters, aligned right. The final instance and the definitive mark get " 8"
    // instead, so they stand out from these in a dump.
    for (int c : {3, 4, 5, 6, 8, 9, 10, 11, 13, 14}) r.setText(c, QStringLiteral(" 7"));
    r.setNumber(reg::terciari::Attendance, option);
    r.setText(reg::terciari::FinalInstance, QStringLiteral(" 8"));
    r.setText(reg::terciari::ApprovalDate, QStringLiteral("12-11-2026"));
    r.setText(reg::terciari::Condition, QStringLiteral("REGULA"));
    r.setText(reg::terciari::Definitive, QStringLiteral(" 8"));
    return r;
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
        // Items are listed in the order the page holds them, so drawing the same things in another
        // order changes the dump even if the page looks alike.
        for (const print::Item& item : page.items) {
            // Coordinates are written y first, then x. A font both bold and italic shows just "b".
            // The text is filled in last, since a "%1" inside it would otherwise be replaced by a
            // later `arg`. A picture leaves no line unless `pictures` is set.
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
    // Being set is enough, whatever the value, even "0". The file is then rewritten and nothing is
    // compared. The ASSERT macros need this function to return void, and on failure they leave
    // this function but not the calling test.
    if (qEnvironmentVariableIsSet("PRADELIX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text.toUtf8());
        return;
    }
    // Opened without text mode, so line endings are compared byte for byte. A missing golden file
    // fails here.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), text.toStdString())
        << name.toStdString();
}

// The text of a job written as a PDF, as pdftotext reads it back.
inline QString pdfText(const print::Job& job, bool layout = false) {
    // The directory and the PDF in it are deleted on return, so the text has to be read back
    // before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    // Failures return an empty text and report nothing themselves. A test that checks some words
    // are absent should therefore also check that others are present.
    if (!print::writePdf(job, pdf)) return {};
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    // The "-" makes pdftotext write to standard output, which is read below, instead of to a file.
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // Waits up to 30 seconds. The wait also returns false when the program could not be started.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace reporttest
