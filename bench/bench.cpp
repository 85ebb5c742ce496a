// The benchmark of the main road: drives the program's own code (start-up, login, the work
// selector, the grade grid, the grade saves, the consultation, the absence register and the
// printed grade sheet) offscreen against the generated school that scripts/bench loads, and
// measures for each action the statements sent (the connection's counter), the wall time at
// each one-way delay of the latency proxy, and the process's CPU time.
//
// usage: pradelix_bench --database NAME --delays 0:PORT,25:PORT,50:PORT [--runs N]
//                       [--out FILE]
// The server's account comes from PRADELIX_DB_HOST/_USER/_PASSWORD (scripts/db-start); every
// connection goes to 127.0.0.1 at the port given for the delay (the proxy's, or the server's
// own for 0 ms).

#include "process_figures.h"

#include "accounts/accounts.h"
#include "app/app.h"
#include "app/messages.h"
#include "attendance/attendance_book.h"
#include "db/session.h"
#include "db/settings.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/entry_rules.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_recompute.h"
#include "gradeentry/secondary_save.h"
#include "platform/gui/dialog.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "platform/print/measure.h"
#include "platform/print/preview.h"
#include "platform/print/render.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/consultation.h"
#include "register/grid.h"
#include "register/grid_load.h"
#include "register/selector.h"
#include "reports/grade_sheet.h"
#include "shell/features.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

const QString kSchool = QStringLiteral("0900");
const QString kTeacher = QStringLiteral("20900000");
const QString kPassword = QStringLiteral("pizarra");
const QDateTime kClock{QDate(2026, 5, 13), QTime(10, 20, 30)};

// The statements the program's connection sent, and the round trips that carried them.
struct Counts {
    quint64 statements = 0;
    quint64 roundTrips = 0;
};
Counts statementsSoFar() {
    return db::server() ? Counts{db::server()->statementsSent(), db::server()->roundTrips()}
                        : Counts{};
}

// One measurement: statements, wall and CPU time from start() to the first mark() (or to
// finish() when nothing marked).
struct Sample {
    quint64 statements = 0;
    quint64 roundTrips = 0;  // as the connection counts them
    double wallMs = 0;
    double cpuMs = 0;
};

class Probe {
  public:
    void start() {
        marked_ = false;
        statements0_ = statementsSoFar();
        cpu0_ = bench::cpuMs();
        wall_.start();
    }
    // The screen is up (or the work is done): the first call counts.
    void mark() {
        if (marked_) return;
        marked_ = true;
        sample_.wallMs = double(wall_.nsecsElapsed()) / 1e6;
        sample_.cpuMs = bench::cpuMs() - cpu0_;
        const Counts now = statementsSoFar();
        sample_.statements = now.statements - statements0_.statements;
        sample_.roundTrips = now.roundTrips - statements0_.roundTrips;
    }
    // Statements of a connection that ended before the mark (the start-up's).
    void markWith(Counts counts) {
        mark();
        sample_.statements = counts.statements;
        sample_.roundTrips = counts.roundTrips;
    }
    Sample finish() {
        mark();
        return sample_;
    }

  private:
    QElapsedTimer wall_;
    double cpu0_ = 0;
    Counts statements0_;
    bool marked_ = false;
    Sample sample_;
};

// The school's largest course of each level (the generator makes the first one 45 strong) and
// the subject the benchmark teacher holds there.
struct Course {
    QChar level;
    QString key;
    QString subject;      // by subject (grade record key)
    QString saveSubject;  // the subject whose row is saved (level M: a member of an area)
};
const Course kCourses[] = {
    {u'I', QStringLiteral(" 5A M0002I  "), QStringLiteral("I101"), QStringLiteral("I101")},
    {u'P', QStringLiteral(" 1A M0001P  "), QStringLiteral("L901"), QStringLiteral("L901")},
    {u'M', QStringLiteral(" 1A M0101M  "), QStringLiteral("L901"), QStringLiteral("L907")},
    {u'T', QStringLiteral(" 1A N0301T  "), QStringLiteral("L960"), QStringLiteral("L960")},
};

// The grid's cell texts, widths, alignments, font and geometry, and the dialog's other widgets,
// for the grid's floor.
QString dumpGrid(gui::Screen& s, int browse, const QString& path) {
    gui::BrowseProbe b = s.browse(browse);
    auto* view = qobject_cast<QTableView*>(b.widget());
    if (!view) return {};
    QWidget* window = view->window();
    const QPoint at = view->mapTo(window, QPoint(0, 0));
    QJsonObject o;
    o[u"dialogWidth"] = window->width();
    o[u"dialogHeight"] = window->height();
    o[u"view"] = QJsonArray{at.x(), at.y(), view->width(), view->height()};
    o[u"font"] = view->font().toString();
    o[u"rowHeight"] = view->verticalHeader()->defaultSectionSize();
    QJsonArray columns;
    for (int c = 0; c < b.columns(); ++c)
        columns.append(
            QJsonObject{{QStringLiteral("width"), b.columnHidden(c) ? 0 : view->columnWidth(c)},
                        {QStringLiteral("align"),
                         view->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()}});
    o[u"columns"] = columns;
    QJsonArray rows;
    for (int r = 0; r < b.rows(); ++r) {
        QJsonArray cells;
        for (int c = 0; c < b.columns(); ++c)
            cells.append(view->model()->index(r, c).data(Qt::DisplayRole).toString());
        rows.append(cells);
    }
    o[u"rows"] = rows;
    // The dialog's other visible widgets, by their stock class (the floor makes the same).
    QJsonArray widgets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w == view || view->isAncestorOf(w)) continue;
        const char* stock = nullptr;
        for (const char* name : {"QLabel", "QPushButton", "QLineEdit", "QComboBox", "QCheckBox",
                                 "QRadioButton", "QGroupBox", "QPlainTextEdit", "QDateEdit"})
            if (w->inherits(name)) stock = name;
        if (!stock) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        QString text = w->property("text").toString();
        if (text.isEmpty()) text = w->property("title").toString();
        if (text.isEmpty()) text = w->property("plainText").toString();
        widgets.append(
            QJsonArray{QString::fromLatin1(stock), r.x(), r.y(), r.width(), r.height(), text});
    }
    o[u"widgets"] = widgets;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return path;
}

// The printed pages' items (texts with their fonts as Qt fonts, rules and boxes), for the
// printout's floor.
QString dumpSheet(const print::Job& job, const QString& path) {
    QJsonArray pages;
    for (const print::Page& page : job.pages) {
        QJsonArray items;
        for (const print::Item& item : page.items) {
            if (const auto* t = std::get_if<print::TextItem>(&item)) {
                if (t->text.isEmpty()) continue;
                items.append(QJsonArray{
                    QStringLiteral("t"), t->topLeft.x() + print::kOffset,
                    t->topLeft.y() + print::kOffset + print::TextMeasurer::ascent(t->font), t->text,
                    print::TextMeasurer::qfont(t->font).toString(), t->color.name()});
            } else if (const auto* l = std::get_if<print::LineItem>(&item)) {
                items.append(QJsonArray{QStringLiteral("l"), l->from.x() + print::kOffset,
                                        l->from.y() + print::kOffset, l->to.x() + print::kOffset,
                                        l->to.y() + print::kOffset, l->pen.deviceWidth(),
                                        l->pen.color.name()});
            } else if (const auto* b = std::get_if<print::BoxItem>(&item)) {
                items.append(QJsonArray{
                    QStringLiteral("b"), b->rect.x() + print::kOffset, b->rect.y() + print::kOffset,
                    b->rect.width(), b->rect.height(), b->pen.deviceWidth(), b->pen.color.name()});
            }
        }
        const QSizeF mm = print::paperMillimetres(page.paper);
        const QSizeF size = page.landscape() ? mm.transposed() : mm;
        pages.append(QJsonObject{{QStringLiteral("widthMm"), size.width()},
                                 {QStringLiteral("heightMm"), size.height()},
                                 {QStringLiteral("width"), page.size().width()},
                                 {QStringLiteral("height"), page.size().height()},
                                 {QStringLiteral("items"), items}});
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(QJsonDocument(
                QJsonObject{{QStringLiteral("dpi"), print::kDpi}, {QStringLiteral("pages"), pages}})
                .toJson(QJsonDocument::Compact));
    return path;
}

struct Options {
    QString database;
    std::vector<std::pair<int, int>> delays;  // one-way ms, port
    int runs = 5;
    QString out;
    QString rss;  // "login" or "grid": this process only measures its memory there
};

class Bench {
  public:
    explicit Bench(Options o) : o_(std::move(o)) {}

    int run();

  private:
    db::ConnectionSettings settingsFor(int port) const;
    void writeSettingsFile(int port);
    bool connect(int port);
    QString firstStudent(const Course& c);
    qint64 studentRowId(const QString& document);

    reg::GridRequest bySubject(const Course& c, const QString& subject) const;
    reg::GridRequest byStudent(const Course& c) const;

    Sample untilShown(const QStringList& names, const std::function<void()>& open,
                      const std::function<void(gui::Screen&)>& shown = {});
    // The actions; each returns its sample.
    Sample startUp(int port);
    Sample login();
    Sample selector();
    Sample grid(const reg::GridRequest& r);
    Sample gridBuildAndPaint(const reg::GridRequest& r);
    Sample save(const Course& c, int run);
    Sample consultation();
    Sample absenceRegister();
    Sample gradeSheetPdf();
    Sample readRows();

    // The floors (bench/floor_*.cpp), run as programs of their own.
    double floorCpu(const QString& program, const QStringList& arguments);
    long programRss(const QString& program, const QStringList& arguments);
    void measureMemory(int port);
    int rssRun();
    void floor(const QString& action, double program, double floor);
    QString floorTable() const;

    void record(const QString& action, int delay, const Sample& s);
    QString table() const;

    Options o_;
    QTemporaryDir home_;
    gui::Driver* drv_ = nullptr;
    Probe probe_;
    QString student_;   // the first student of the largest level-M course
    Sample recompute_;  // the level-M save's recomputation alone, from the last save
    int failures_ = 0;  // actions that did not reach their screen or did not save
    std::map<QString, QString> studentOf_;
    QStringList order_;
    std::map<QString, std::map<int, std::vector<Sample>>> samples_;
    // Beside the floors: each action's figures and its floor's, run by run (CPU ms or kB).
    struct FloorFigures {
        std::vector<double> program, floor;
        bool memory = false;
    };
    QStringList floorOrder_;
    std::map<QString, FloorFigures> floors_;
    std::map<QChar, QString> gridDump_;  // the grid's texts and geometry, by level
    QString consultationDump_;
    QString sheetDump_;  // the printed sheet's page items
};

db::ConnectionSettings Bench::settingsFor(int port) const {
    db::ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = qEnvironmentVariable("PRADELIX_DB_USER");
    s.password = qEnvironmentVariable("PRADELIX_DB_PASSWORD");
    s.database = o_.database;
    s.tls = sql::TlsMode::Off;
    return s;
}

void Bench::writeSettingsFile(int port) {
    const db::ConnectionSettings s = settingsFor(port);
    QFile f(home_.filePath(QStringLiteral("pradelix.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(QStringLiteral("[database]\nhost=%1\nport=%2\nuser=%3\npassword=\"%4\"\nname=%5\n"
                           "tls=off\n\n[internet]\ncheck_host=\n\n[contact]\n"
                           "address=contacto@example.org\n")
                .arg(s.host)
                .arg(s.port)
                .arg(s.user, s.password, s.database)
                .toUtf8());
}

// The program's connection through `port`, the server's clock pinned to the benchmark's day.
bool Bench::connect(int port) {
    db::endServer();
    auto c = db::CONNECTTO(settingsFor(port), true);
    if (!c) return false;
    c->addSessionStatement(QStringLiteral("SET timestamp=UNIX_TIMESTAMP('%1')")
                               .arg(kClock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    db::setServer(std::move(c));
    app::FECHASIS = kClock.date();
    app::OMAIN().mDOCU = kTeacher;
    app::OMAIN().mPROFE = QStringLiteral("BANCO, PRUEBA DE CARGA");
    return true;
}

QString Bench::firstStudent(const Course& c) {
    auto q = db::server()->Query(
        QStringLiteral("SELECT codigo FROM alumnos WHERE colegio = '%1' AND clave = '%2' "
                       "ORDER BY nombre LIMIT 1")
            .arg(kSchool, c.key));
    return q && !q->Eof() ? q->text(QStringLiteral("codigo")).trimmed() : QString();
}

qint64 Bench::studentRowId(const QString& document) {
    auto q = db::server()->Query(
        QStringLiteral("SELECT sql_rowid FROM alumnos WHERE colegio = '%1' AND codigo = '%2'")
            .arg(kSchool, document));
    return q && !q->Eof() ? qint64(q->toInt(QStringLiteral("sql_rowid"))) : 0;
}

reg::GridRequest Bench::bySubject(const Course& c, const QString& subject) const {
    reg::GridRequest r;
    r.school = kSchool;
    r.level = c.level;
    r.courseKey = c.key;
    r.subjectKey = subject;
    r.grouping = reg::Grouping::BySubject;
    r.teacherPosts << c.key + subject;
    return r;
}

reg::GridRequest Bench::byStudent(const Course& c) const {
    reg::GridRequest r;
    r.school = kSchool;
    r.level = c.level;
    r.studentDocument = studentOf_.at(QString(c.level));
    r.courseKey = c.key;  // the course of the entry chosen in the selector
    r.grouping = reg::Grouping::ByStudent;
    r.teacherPosts << c.key + c.subject;
    return r;
}

// From the program's start to the login dialog: the whole start-up on a connection of its own
// (settings file, session, support files, the service row), ended at the login.
Sample Bench::startUp(int port) {
    db::endServer();
    writeSettingsFile(port);
    shell::Startup startup;
    startup.singleInstance = false;
    startup.programDate = QDate(2026, 5, 1);
    startup.login = [&] {
        probe_.markWith(statementsSoFar());
        return false;
    };
    probe_.start();
    shell::MAIN(startup);
    return probe_.finish();
}

// The login dialog: the document, the password, the check and the after-login steps.
Sample Bench::login() {
    drv_->on("ACCESO", [](gui::Screen& s) {
        s.type(10, kTeacher);
        if (s.focused(10)) s.leave(10);
        s.type(20, kPassword);
        s.press(30);
        if (s.isOpen()) s.close();
    });
    probe_.start();
    accounts::ACCESO(shell::loginHandoffs());
    return probe_.finish();
}

// From `open` to the first of the dialogs `names` on screen: the kit shows a dialog and
// processes its first expose (the first paint) before the driver's handler runs, which marks
// the probe and closes the dialog.
Sample Bench::untilShown(const QStringList& names, const std::function<void()>& open,
                         const std::function<void(gui::Screen&)>& onShown) {
    bool shown = false;
    for (const QString& name : names)
        drv_->on(name, [this, &shown, &onShown](gui::Screen& s) {
            probe_.mark();
            shown = true;
            if (onShown) onShown(s);
            s.close();
        });
    const qsizetype messages = drv_->messages().size();
    probe_.start();
    open();
    const Sample out = probe_.finish();
    // A screen that did not open measures something else: say so, with what was shown instead.
    if (!shown) {
        ++failures_;
        std::fprintf(stderr, "bench: %s did not open\n", qPrintable(names.join(u'/')));
        for (qsizetype i = messages; i < drv_->messages().size(); ++i)
            std::fprintf(stderr, "bench:   shown: %s\n", qPrintable(drv_->messages()[i].text));
    }
    return out;
}

// The work selector (grades) up to its list on screen.
Sample Bench::selector() {
    return untilShown({QStringLiteral("SELECCION")}, [] { reg::REGISTRO(1, {}); });
}

const QStringList kGridDialogs{QStringLiteral("BROWMATE"), QStringLiteral("BROWMATEI")};

// The grade grid from EDITORS to the dialog on screen and painted.
Sample Bench::grid(const reg::GridRequest& r) {
    return untilShown(kGridDialogs, [&] { reg::EDITORS(r); });
}

// The program's own work of the grid without the reading: rows already read, the dialog built
// and painted once (CPU time).
Sample Bench::gridBuildAndPaint(const reg::GridRequest& r) {
    reg::GridContext g;
    reg::loadGrid(*db::server(), r, kClock.date(), g);
    return untilShown(
        kGridDialogs, [&] { reg::BROWMATE(g); },
        [&](gui::Screen& s) {
            if (!gridDump_.count(r.level))
                gridDump_[r.level] =
                    dumpGrid(s, 999, home_.filePath(QStringLiteral("grid-%1.json").arg(r.level)));
        });
}

// A grade save of the first student's row of the largest course, as the dialog's save button
// runs it (GRABATOR). Each run changes the mark, so that every save writes.
Sample Bench::save(const Course& c, int run) {
    sql::Connection& conn = *db::server();
    reg::GridContext g;
    reg::loadGrid(conn, bySubject(c, c.saveSubject), kClock.date(), g);
    if (g.rows.isEmpty()) return {};
    gradeentry::EditorSession s;
    s.context = {kSchool, 2026, kTeacher, kClock.date()};
    s.level.closing.level = c.level;
    s.level.closing.close1 = g.niveles.date(QStringLiteral("cierre_fin_1"));
    s.level.closing.close2 = g.niveles.date(QStringLiteral("cierre_fin_2"));
    s.level.closing.close3 = g.niveles.date(QStringLiteral("cierre_fin_3"));
    s.level.closing.yearEnd = g.niveles.date(QStringLiteral("final"));
    s.level.start = g.niveles.date(QStringLiteral("inicio"));
    s.level.withConduct = g.niveles.logical(QStringLiteral("si_conduct"));
    s.level.firstReadmission = g.niveles.number(QStringLiteral("p_reinc"));
    s.form = g.form.isEmpty() ? QChar(u' ') : g.form[0];
    s.course = {c.key, g.curso.text(QStringLiteral("plan")), s.form};
    s.modality = g.modality;
    for (const reg::Record& p : g.mPlan)
        s.plan << gradeentry::PlanRow{
            p.text(QStringLiteral("codigo")), p.text(QStringLiteral("materia")),
            p.text(QStringLiteral("areacon")), p.text(QStringLiteral("referencia")),
            p.text(QStringLiteral("promexa"))};
    s.rows = &g.rows;
    s.index = 0;
    s.period = 1;
    const QString doc = g.rows[0].studentDocument();
    s.student = {studentRowId(doc), doc, QStringLiteral("ALUMNO"), QStringLiteral("0  ")};

    using gradeentry::DialogKind;
    gradeentry::DialogSpec secondary;
    secondary.saver = gradeentry::secondarySaver();
    gradeentry::GradeEntryValues v;
    const gradeentry::DialogSpec* spec = nullptr;
    switch (c.level.unicode()) {
        case u'I':
            spec = gradeentry::dialogSpec(DialogKind::Inicial);
            v = gradeentry::loadValues(*spec, g.rows[0], {});
            v.at(3).text = QStringLiteral("Avanza en la etapa (%1).").arg(run);
            break;
        case u'P':
            spec = gradeentry::dialogSpec(DialogKind::Primario);
            v = gradeentry::loadValues(*spec, g.rows[0], gradeentry::commonPrimaryScale());
            v.selectionAt(1) = 2 + run % 2;
            break;
        case u'T':
            spec = gradeentry::dialogSpec(DialogKind::Terciario);
            v = gradeentry::loadValues(*spec, g.rows[0], {});
            v.at(1).text = QString::number(6 + run % 2);
            break;
        default:
            // A form-E row of the area group 907/908: the marks of the first stage.
            spec = &secondary;
            v.scale = gradeentry::conductScale();
            v.codes = gradeentry::codeList();
            for (int slot : {1, 2, 3}) v.at(slot).number = base::Decimal(6 + (run + slot) % 3);
            break;
    }
    if (c.level == u'M') {
        // The recomputation alone, on a copy of the rows: what the save computes in memory.
        gradeentry::SecondaryContext ctx;
        ctx.grading = g.grading;
        ctx.level = g.levelRow;
        ctx.modality = g.modality;
        ctx.form = s.form;
        QStringList group;
        gradeentry::SARERO(c.saveSubject.mid(1), group, s.plan, {});
        reg::RegisterRowList rows = g.rows;
        gradeentry::GradeEntryValues values = v;
        probe_.start();
        gradeentry::recomputeFinal(ctx, values);
        gradeentry::recomputeSecondary(ctx, values, group, rows, 0);
        recompute_ = probe_.finish();
    }
    probe_.start();
    const bool saved = gradeentry::GRABATOR(conn, *spec, s, v);
    Sample out = probe_.finish();
    if (!saved) {
        ++failures_;
        std::fprintf(stderr, "bench: the level %c save did not save\n", char(c.level.unicode()));
    }
    return out;
}

// The grade consultation of a level-M student up to its dialog on screen.
Sample Bench::consultation() {
    const qint64 id = studentRowId(student_);
    return untilShown(
        {QStringLiteral("BROW_CONSULTA")}, [&] { reg::CONSUFALSA(3, id, u'M'); },
        [this](gui::Screen& s) {
            if (consultationDump_.isEmpty())
                consultationDump_ =
                    dumpGrid(s, 102, home_.filePath(QStringLiteral("consultation.json")));
        });
}

// The absence register of a level-M student up to its dialog on screen.
Sample Bench::absenceRegister() {
    return untilShown({QStringLiteral("INASISTENCIAS")}, [this] {
        attendance::openBook({reg::RegisterKind::Absences, kSchool, student_, u'M', {}});
    });
}

// The printed grade sheet of the largest level-M course by subject, from the grid's button to
// the PDF file written.
Sample Bench::gradeSheetPdf() {
    reg::GridContext g;
    reg::loadGrid(*db::server(), bySubject(kCourses[2], kCourses[2].subject), kClock.date(), g);
    print::PreviewRecorder rec;
    probe_.start();
    reports::IMPRCALI(g);
    if (!rec.jobs().empty())
        print::writePdf(rec.jobs().front(), home_.filePath(QStringLiteral("sheet.pdf")));
    const Sample out = probe_.finish();
    if (sheetDump_.isEmpty() && !rec.jobs().empty())
        sheetDump_ = dumpSheet(rec.jobs().front(), home_.filePath(QStringLiteral("sheet.json")));
    return out;
}

const QString kRowsStatement = QStringLiteral("SELECT * FROM medio ORDER BY sql_rowid LIMIT 1000");

// The value as text, the way a browse of a query result shows it.
QString textOf(const base::Value& v) {
    switch (v.type()) {
        case base::ValueType::Number:
            return v.toNumber().toString();
        case base::ValueType::Date:
            return v.toDate().toString(Qt::ISODate);
        case base::ValueType::Logical:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default:
            return v.toText();
    }
}

// A thousand rows of `medio` read through the program's connection and turned to text.
Sample Bench::readRows() {
    probe_.start();
    auto q = db::server()->Query(kRowsStatement);
    QList<QStringList> texts;
    if (q) {
        texts.reserve(q->LastRec());
        for (q->GoTop(); !q->Eof(); q->Skip()) {
            QStringList values;
            values.reserve(qsizetype(q->row().size()));
            for (const base::Value& v : q->row()) values << textOf(v);
            texts << values;
            if (q->RecNo() == q->LastRec()) break;
        }
    }
    Sample out = probe_.finish();
    if (texts.size() != 1000) {
        ++failures_;
        std::fprintf(stderr, "bench: read %lld rows of medio, not 1000\n", qlonglong(texts.size()));
    }
    return out;
}

// Runs a floor program and gives the CPU time it printed ("cpu_ms="), -1 when it failed.
double Bench::floorCpu(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + u'/' + program, arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        ++failures_;
        return -1;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("cpu_ms=")) return line.mid(7).toDouble();
    return -1;
}

// Runs a program (a floor, or this one measuring itself) and gives the memory it printed
// ("rss_kb="), -1 when it failed.
long Bench::programRss(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + u'/' + program, arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s %s failed: %s\n", qPrintable(program),
                     qPrintable(arguments.join(u' ')), p.readAllStandardError().constData());
        ++failures_;
        return -1;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("rss_kb=")) return line.mid(7).toLong();
    return -1;
}

void Bench::floor(const QString& action, double program, double floorFigure) {
    if (!floorOrder_.contains(action)) floorOrder_ << action;
    floors_[action].program.push_back(program);
    floors_[action].floor.push_back(floorFigure);
}

// The program's memory at the login dialog and with a grid open, each in a process of its
// own, beside a bare Qt Widgets program with the same windows.
void Bench::measureMemory(int port) {
    const QStringList own{QStringLiteral("--database"), o_.database, QStringLiteral("--delays"),
                          QStringLiteral("0:%1").arg(port), QStringLiteral("--rss")};
    const QString bench = QStringLiteral("pradelix_bench");
    const QString gui = QStringLiteral("pradelix_floor_gui");
    const QString login = QStringLiteral("RSS at the login dialog (MB)");
    floor(login, double(programRss(bench, own + QStringList{QStringLiteral("login")})) / 1024,
          double(programRss(gui, {QStringLiteral("rss-login")})) / 1024);
    floors_[login].memory = true;
    if (!gridDump_.count(u'M')) return;
    const QString grid = QStringLiteral("RSS with grid M open (MB)");
    floor(grid, double(programRss(bench, own + QStringList{QStringLiteral("grid")})) / 1024,
          double(programRss(gui, {QStringLiteral("rss-grid"), gridDump_.at(u'M')})) / 1024);
    floors_[grid].memory = true;
}

// This process measures only its own memory: the start-up up to the login dialog on screen,
// or on to the level-M grid on screen after a login; prints "rss_kb=".
int Bench::rssRun() {
    const int port = o_.delays.front().second;
    writeSettingsFile(port);
    long rss = -1;
    shell::Startup startup;
    startup.singleInstance = false;
    startup.programDate = QDate(2026, 5, 1);
    const bool toGrid = o_.rss == u"grid";
    startup.login = [&] {
        drv_->on("ACCESO", [&](gui::Screen& s) {
            if (!toGrid) {
                rss = bench::rssKb();
                s.close();
                return;
            }
            s.type(10, kTeacher);
            if (s.focused(10)) s.leave(10);
            s.type(20, kPassword);
            s.press(30);
            if (s.isOpen()) s.close();
        });
        return accounts::ACCESO(shell::loginHandoffs()) && toGrid;
    };
    startup.afterLogin = [&] {
        if (connect(port)) {
            const Course& c = kCourses[2];
            drv_->on(QStringLiteral("BROWMATE"), [&](gui::Screen& s) {
                rss = bench::rssKb();
                s.close();
            });
            reg::EDITORS(bySubject(c, c.subject));
        }
        if (app::OMAIN().closeMainWindow) app::OMAIN().closeMainWindow();
    };
    shell::MAIN(startup);
    if (rss < 0) return 1;
    std::printf("rss_kb=%ld\n", rss);
    return 0;
}

void Bench::record(const QString& action, int delay, const Sample& s) {
    if (!order_.contains(action)) order_ << action;
    samples_[action][delay].push_back(s);
}

template <typename T>
double median(std::vector<T> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2;
}

QString Bench::table() const {
    QStringList head{QStringLiteral("action"), QStringLiteral("statements"),
                     QStringLiteral("round trips counted")};
    for (const auto& [delay, port] : o_.delays) head << QStringLiteral("wall ms @%1").arg(delay);
    for (const auto& [delay, port] : o_.delays)
        if (delay > 0) head << QStringLiteral("round trips @%1").arg(delay);
    head << QStringLiteral("CPU ms");
    QStringList lines;
    lines << QStringLiteral("|") + head.join(u'|') + QStringLiteral("|");
    QStringList rule;
    for (int i = 0; i < head.size(); ++i)
        rule << (i == 0 ? QStringLiteral("---") : QStringLiteral("---:"));
    lines << QStringLiteral("|") + rule.join(u'|') + QStringLiteral("|");
    for (const QString& action : order_) {
        const auto& byDelay = samples_.at(action);
        QStringList cells{action};
        // Statements: the largest count seen (they should not vary between runs).
        quint64 statements = 0, roundTrips = 0;
        for (const auto& [delay, list] : byDelay)
            for (const Sample& s : list) {
                statements = std::max(statements, s.statements);
                roundTrips = std::max(roundTrips, s.roundTrips);
            }
        cells << QString::number(statements) << QString::number(roundTrips);
        std::map<int, double> wall;
        for (const auto& [delay, port] : o_.delays) {
            std::vector<double> w;
            if (byDelay.count(delay))
                for (const Sample& s : byDelay.at(delay)) w.push_back(s.wallMs);
            wall[delay] = median(w);
            cells << (w.empty() ? QStringLiteral("-") : QString::number(wall[delay], 'f', 1));
        }
        for (const auto& [delay, port] : o_.delays) {
            if (delay == 0) continue;
            // Extra time over the 0 ms run divided by the round-trip time.
            const double extra = wall[delay] - wall[0];
            cells << (byDelay.count(delay)
                          ? QString::number(std::max(0.0, extra / (2.0 * delay)), 'f', 1)
                          : QStringLiteral("-"));
        }
        std::vector<double> cpu;
        if (byDelay.count(0))
            for (const Sample& s : byDelay.at(0)) cpu.push_back(s.cpuMs);
        cells << QString::number(median(cpu), 'f', 2);
        lines << QStringLiteral("|") + cells.join(u'|') + QStringLiteral("|");
    }
    return lines.join(u'\n') + u'\n';
}

// The budget of an action, as a ratio to its floor.
double budgetOf(const QString& action) {
    if (action.startsWith(u"RSS")) return 1.25;
    if (action.startsWith(u"printed")) return 2.0;
    return 1.5;
}

QString Bench::floorTable() const {
    QStringList lines{
        QStringLiteral("Beside the floors (CPU ms at 0 ms, or MB resident; medians of the runs):"),
        QString(),
        QStringLiteral("|action|Pradelix (median)|floor (median)|ratio to floor|budget|within|"),
        QStringLiteral("|---|---:|---:|---:|---:|---|")};
    for (const QString& action : floorOrder_) {
        const FloorFigures& f = floors_.at(action);
        const double program = median(f.program), base = median(f.floor);
        const double ratio = base > 0 ? program / base : 0;
        const double budget = budgetOf(action);
        const int decimals = f.memory ? 1 : 2;
        lines << QStringLiteral("|%1|%2|%3|%4|%5|%6|")
                     .arg(action, QString::number(program, 'f', decimals),
                          QString::number(base, 'f', decimals), QString::number(ratio, 'f', 2),
                          QString::number(budget, 'f', 2),
                          ratio <= budget ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    return lines.join(u'\n') + u'\n';
}

int Bench::run() {
    if (!home_.isValid()) return 1;
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    qputenv("PRADELIX_CONFIG", home_.filePath(QStringLiteral("pradelix.ini")).toUtf8());
    app::resetProcessValues();
    app::connectMessagesToKit();
    app::MVERSION = QStringLiteral("26.05.01.1");
    accounts::setSupportFolder(home_.path());
    gui::Driver drv;
    drv_ = &drv;
    if (!o_.rss.isEmpty()) return rssRun();

    if (!connect(o_.delays.front().second)) {
        std::fprintf(stderr, "bench: no connection to database %s\n", qPrintable(o_.database));
        return 1;
    }
    for (const Course& c : kCourses) studentOf_[QString(c.level)] = firstStudent(c);
    student_ = studentOf_.at(QStringLiteral("M"));

    for (const auto& [delay, port] : o_.delays) {
        std::fprintf(stderr, "bench: %d ms one-way (port %d), %d runs\n", delay, port, o_.runs);
        // Run 0 warms up (the support files are fetched once, the connection learns the
        // tables' columns); it is not counted. Every start-up opens a connection of its own; the
        // other actions share one, as a session of the program does.
        for (int run = 0; run <= o_.runs; ++run) {
            const Sample s = startUp(port);
            if (run > 0) record(QStringLiteral("start-up to the login dialog"), delay, s);
        }
        if (!connect(port)) return 1;
        for (int run = 0; run <= o_.runs; ++run) {
            const auto keep = [&](const QString& action, const Sample& s) {
                if (run > 0) record(action, delay, s);
            };
            keep(QStringLiteral("login (and its after-login steps)"), login());
            keep(QStringLiteral("work selector (grades)"), selector());
            for (const Course& c : kCourses) {
                const QString l(c.level);
                keep(QStringLiteral("grid %1 by subject").arg(l), grid(bySubject(c, c.subject)));
                keep(QStringLiteral("grid %1 by student").arg(l), grid(byStudent(c)));
            }
            if (delay == 0)
                for (const Course& c : kCourses) {
                    const QString action =
                        QStringLiteral("grid %1 by subject: build + first paint (no reading)")
                            .arg(QString(c.level));
                    const Sample s = gridBuildAndPaint(bySubject(c, c.subject));
                    keep(action, s);
                    if (run > 0 && gridDump_.count(c.level))
                        floor(action, s.cpuMs,
                              floorCpu(QStringLiteral("pradelix_floor_gui"),
                                       {QStringLiteral("grid"), gridDump_.at(c.level)}));
                }
            for (const Course& c : kCourses)
                keep(
                    QStringLiteral("save %1%2")
                        .arg(QString(c.level),
                             c.level == u'M' ? QStringLiteral(" (form E, area group)") : QString()),
                    save(c, run));
            if (delay == 0)
                keep(QStringLiteral("save M: recomputation alone (no reading)"), recompute_);
            const Sample consulted = consultation();
            keep(QStringLiteral("grade consultation (M)"), consulted);
            keep(QStringLiteral("absence register (M)"), absenceRegister());
            const Sample printed = gradeSheetPdf();
            keep(QStringLiteral("printed grade sheet to PDF (M)"), printed);
            if (delay != 0 || run == 0) continue;
            // Beside their floors, run by run.
            if (!consultationDump_.isEmpty())
                floor(QStringLiteral("grade consultation (M)"), consulted.cpuMs,
                      floorCpu(QStringLiteral("pradelix_floor_gui"),
                               {QStringLiteral("grid"), consultationDump_}));
            if (!sheetDump_.isEmpty())
                floor(QStringLiteral("printed grade sheet to PDF (M), with its thumbnail"),
                      printed.cpuMs,
                      floorCpu(QStringLiteral("pradelix_floor_gui"),
                               {QStringLiteral("pdf"), sheetDump_}));
            const Sample read = readRows();
            floor(QStringLiteral("1,000 rows of medio read and turned to text"), read.cpuMs,
                  floorCpu(QStringLiteral("pradelix_floor_rows"),
                           {QString::number(port), o_.database, kRowsStatement}));
            measureMemory(port);
        }
    }
    db::endServer();
    drv_ = nullptr;

    const QString text = table() + u'\n' + floorTable();
    std::fputs(text.toUtf8().constData(), stdout);
    if (!drv.problems().isEmpty())
        std::fprintf(stderr, "bench: driver problems:\n%s\n",
                     qPrintable(drv.problems().join(u'\n')));
    // Figures of actions that ended early are no measure of them: no results file.
    if (failures_ > 0) {
        std::fprintf(stderr, "bench: %d actions did not complete; no results written\n", failures_);
        return 1;
    }
    if (!o_.out.isEmpty()) {
        QFile f(o_.out);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        f.write(text.toUtf8());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (key == u"--database") {
            o.database = value;
        } else if (key == u"--runs") {
            o.runs = std::max(1, value.toInt());
        } else if (key == u"--rss") {
            o.rss = value;
        } else if (key == u"--out") {
            o.out = value;
        } else if (key == u"--delays") {
            for (const QString& pair : value.split(u',', Qt::SkipEmptyParts)) {
                const QStringList p = pair.split(u':');
                if (p.size() == 2) o.delays.emplace_back(p[0].toInt(), p[1].toInt());
            }
        } else {
            std::fprintf(stderr, "bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (o.database.isEmpty() || o.delays.empty() || o.delays.front().first != 0) {
        std::fprintf(stderr,
                     "usage: pradelix_bench --database NAME --delays 0:PORT[,25:PORT,...] "
                     "[--runs N] [--out FILE]\n");
        return 2;
    }
    return Bench(std::move(o)).run();
}
