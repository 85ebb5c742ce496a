/*
 * Runs the program from start-up to exit. MAIN reads the settings, checks the Internet, opens the
 * database session, brings the support files in step and passes the service gate, then builds the
 * main window, whose init handler runs the login and whose close handler ends the session. Each
 * step relies on the ones before it, and a step that fails returns early, ending the session first
 * if it was already open. Buttons and menu items come from two tables whose actions lead to the
 * feature entry points, and the process-wide state is shared through app::OMAIN().
 */
#include "shell/shell.h"

#include "accounts/accounts.h"
#include "app/activity.h"
#include "app/app.h"
#include "app/keepalive.h"
#include "app/messages.h"
#include "app/service_gate.h"
#include "app/support_files.h"
#include "base/text.h"
#include "db/session.h"
#include "db/settings.h"
#include "platform/gui/gui.h"
#include "platform/gui/main_window.h"
#include "platform/os/network.h"
#include "platform/os/paths.h"
#include "platform/os/single_instance.h"
#include "platform/os/version.h"
#include "shell/features.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <optional>

namespace shell {
namespace {

// Fallbacks for a settings file that leaves the user or the database name empty; MAIN applies each
// one separately.
const QString kAccount = QStringLiteral("quorvela_profes");
const QString kDatabase = QStringLiteral("quorvela_colegios");

// Every toolbar button and menu item but the exit runs CLICK first.
gui::Action guarded(std::function<void()> entry) {
    // The entry is moved into the returned action, which therefore owns it. CLICK is asked at each
    // press, not when the tables are built, and a false answer drops that press.
    return [entry = std::move(entry)] {
        if (app::CLICK()) entry();
    };
}

// The exit action keeps a reference to the window, so the buttons must not outlive it. That action
// closes at once, without CLICK or a question, unlike the menu's exit item. Grades, attendance,
// planning and programmes share one entry and differ only in the mode, 1 to 4.
std::vector<gui::ToolButton> toolbarButtons(gui::MainWindow& w) {
    using app::helpText;
    return {
        {QStringLiteral("A/M de Alumnos"), QStringLiteral("I_ALUMNOS"),
         helpText(app::kHelpStudents), guarded(ALUMNOS)},
        {QStringLiteral("Calificaciones"), QStringLiteral("I_COMENZAR"), helpText(app::kHelpGrades),
         guarded([] { REGISTRO(1); })},
        {QStringLiteral("Asistencia/Sanciones"), QStringLiteral("I_ASISTENCIA"),
         helpText(app::kHelpGrades), guarded([] { REGISTRO(2); }), true},
        {QStringLiteral("Planificaciones"), QStringLiteral("I_PLANIFICA"),
         helpText(app::kHelpPlanning), guarded([] { REGISTRO(3); })},
        {QStringLiteral("Programas"), QStringLiteral("I_PROGRAMA"), helpText(app::kHelpProgrammes),
         guarded([] { REGISTRO(4); }), true},
        {QStringLiteral("Noticias"), QStringLiteral("I_AVISO"), helpText(app::kHelpNotices),
         guarded(CARGANOVEDADES)},
        {QStringLiteral("Formularios"), QStringLiteral("I_FORMULARIO"), helpText(app::kHelpForms),
         guarded(FORMULARIOS)},
        {QStringLiteral("Recibos Sueldo"), QStringLiteral("I_SUELDOS"), helpText(app::kHelpSalary),
         guarded(SUELDOS), true},
        {QStringLiteral("H.Exámenes"), QStringLiteral("I_HORARIO"), helpText(app::kHelpExamBoards),
         guarded([] { CONSUHORARIOEXA(true); }), true},
        {QStringLiteral("Exámenes"), QStringLiteral("D_EXAMENES"), helpText(app::kHelpExamRecords),
         guarded(ACTAS_EXAMEN), true},
        {QStringLiteral("Acerca de..."), QStringLiteral("I_ACERCADE"), helpText(app::kHelpAbout),
         guarded(showAbout), true},
        {QStringLiteral("Salir del Sistema"), QStringLiteral("I_SALIR"), helpText(app::kHelpExit),
         [&w] { w.close(); }},
    };
}

std::vector<gui::Menu> BUILDMENU(gui::MainWindow& w) {
    using app::helpText;
    // This lambda is copied into the menu item, so it may outlive the function; it captures only
    // the window, by reference. As the item is wrapped in guarded, CLICK runs first, then the
    // question, and the window closes only on a yes.
    auto exit = [&w] {
        if (gui::msgYesNo(QStringLiteral("Realmente desea salir del Sistema?"),
                          gui::kAttentionTitle))
            w.close();
    };
    return {
        {QStringLiteral("&Sistema"),
         {
             {QStringLiteral("&Alta y modificación de Alumnos..."), QStringLiteral("MALUMNOS"),
              helpText(app::kHelpStudents), guarded(ALUMNOS)},
             {QStringLiteral("&Comenzar a registrar calificaciones..."),
              QStringLiteral("MCOMENZAR"), helpText(app::kHelpGrades),
              guarded([] { REGISTRO(1); })},
             {QStringLiteral("&Comenzar a registrar ausentismo y sanciones..."),
              QStringLiteral("MASISTENCIA"), helpText(app::kHelpGrades),
              guarded([] { REGISTRO(2); })},
             gui::menuSeparator(),
             {QStringLiteral("C&onfeccionar y guardar Planificaciones anual de la Asignatura..."),
              QStringLiteral("MPLANIFICA"), helpText(app::kHelpPlanning),
              guarded([] { REGISTRO(3); })},
             {QStringLiteral("C&onfeccionar y guardar Programa anual de la Asignatura..."),
              QStringLiteral("MPROGRAMA"), helpText(app::kHelpProgrammes),
              guarded([] { REGISTRO(4); })},
             gui::menuSeparator(),
             {QStringLiteral("Not&icias..."), QStringLiteral("MAVISO"), helpText(app::kHelpNotices),
              guarded(CARGANOVEDADES)},
             {QStringLiteral("&Formularios..."), QStringLiteral("MFORMULARIO"),
              helpText(app::kHelpForms), guarded(FORMULARIOS)},
             {QStringLiteral("D&escargar e Imprimir los Recibos de Sueldo..."),
              QStringLiteral("MSUELDOS"), helpText(app::kHelpSalary), guarded(SUELDOS)},
             {QStringLiteral("Cons&ulta Base general de Docentes..."),
              QStringLiteral("MBASEDOCENTE"), helpText(app::kHelpStaff), guarded(BASEDOCENTES)},
             {QStringLiteral("Cons&ulta eMails de Establecimientos..."), QStringLiteral("MMAIL"),
              helpText(app::kHelpSchoolMails), guarded(CONSUEMAILS)},
             {QStringLiteral("Cons&ulta los Horarios de Exámenes en los Establecimientos..."),
              QStringLiteral("MHORARIO"), helpText(app::kHelpExamBoards),
              guarded([] { CONSUHORARIOEXA(true); })},
             {QStringLiteral("Registración de Calificaciones de los Exámenes..."),
              QStringLiteral("MHORARIO"), helpText(app::kHelpExamRecords), guarded(ACTAS_EXAMEN)},
             gui::menuSeparator(),
             {QStringLiteral("&Salir..."), QStringLiteral("MSALIDA"), helpText(app::kHelpExit),
              guarded(exit)},
         }},
        {QStringLiteral("&?"),
         {
             {QStringLiteral("&Ayuda..."), QStringLiteral("MAYUDA"), helpText(app::kHelpHelp),
              guarded([] { gui::showHelp(0); })},
             gui::menuSeparator(),
             {QStringLiteral("Acerca &de..."), QStringLiteral("MACERCA"), helpText(app::kHelpAbout),
              guarded(showAbout)},
         }},
    };
}

}  // namespace

QString versionOf(const QDate& date) {
    return os::versionFromDate(date);
}

ShellSettings readShellSettings(const QString& databaseHost) {
    QSettings ini(db::settingsPath(), QSettings::IniFormat);
    ShellSettings s;
    // A missing key and an empty one differ. With database host "db1", no key gives "db1", while a
    // key that is present but blank gives an empty host, as contains() is true and the value trims
    // to nothing.
    s.internetCheckHost =
        ini.contains(QStringLiteral("internet/check_host"))
            ? ini.value(QStringLiteral("internet/check_host")).toString().trimmed()
            : databaseHost;
    s.contactAddress = ini.value(QStringLiteral("contact/address")).toString().trimmed();
    return s;
}

QString contactMailto(const QString& address) {
    // Joined with + because QString::arg would read codes such as %20 as place markers. The last
    // two literals are split inside a code and join up to "o%20Recomendaciones". The address goes
    // in as it stands, without encoding.
    return QStringLiteral("mailto:") + address +
           QStringLiteral(
               "?cc=&bcc=&subject=Contacto%20con%20ZORVEX&body=Escriba%20sus%20Dudas%20o%"
               "20Recomendaciones");
}

// Exit status 1 means that a start-up step failed: the settings file, the Internet check, the
// connection or the support files. Status 0 covers a second copy that handed over to the first, a
// service gate that ended the run, and any run that reached the main window, even if nobody logged
// in.
int MAIN(const Startup& startup) {
    // 1-2. The program folder and the process-wide values.
    const QString programPath = startup.programPath.isEmpty()
                                    ? QCoreApplication::applicationFilePath()
                                    : startup.programPath;
    app::resetProcessValues();
    // Set after the reset and before the window, whose title and status bar show it. A date given
    // in `startup` wins, and the program file is then not asked for its date.
    app::MVERSION =
        versionOf(startup.programDate ? *startup.programDate : os::fileDate(programPath));
    app::connectMessagesToKit();
    gui::setActivityHook(app::CLICK);

    // 4. A second copy brings the first to the front and quits.
    os::SingleInstance instance(
        startup.singleInstance
            ? QString()
            : QStringLiteral("pradelix-test-%1").arg(QCoreApplication::applicationPid()));
    // A copy started with arguments does not hand over, even if another is running. With
    // singleInstance off, the name carries the process id, so test runs going on at the same time
    // do not meet each other.
    if (startup.singleInstance && startup.arguments.isEmpty() && instance.raiseRunningCopy())
        return 0;
    // This copy is the running one from here on, also while the start-up's own dialogs show;
    // a later copy is brought to the front by the main window once it is up.
    instance.listen();

    // The settings file. The boxes that follow read alike whatever went wrong, so a problem
    // with the file, or else the connection's own error, is also named in one line on
    // standard error. Anything but a file at its path is refused and left as it is.
    const QString settingsFile = db::settingsPath();
    // Only the first problem is written; later calls return at once. If the settings file is
    // reported as readable by others and the connection then fails, the line names the file and
    // not the connection.
    bool problemReported = false;
    auto reportProblem = [&](const QString& cause) {
        if (problemReported) return;
        problemReported = true;
        const QString line = db::startupProblemLine(settingsFile, cause);
        if (startup.problemLine)
            startup.problemLine(line);
        else
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    };
    const db::SettingsFileState fileState = db::settingsFileState(settingsFile);
    // Any state but Usable is reported, yet only NotAFile stops the run here. The others go on to
    // loadConnectionSettings, and the defaults below fill in an empty user or database.
    if (fileState != db::SettingsFileState::Usable)
        reportProblem(db::settingsFileProblem(fileState));
    if (fileState == db::SettingsFileState::NotAFile) {
        gui::msgAlert(QStringLiteral("El archivo de configuración %1 no es un archivo.")
                          .arg(QDir::toNativeSeparators(settingsFile)),
                      gui::kAttentionTitle);
        return 1;
    }

    // A double quote that does not close on its line would make the reader take the lines
    // after it as the value: the start-up stops and names the line.
    if (fileState == db::SettingsFileState::Usable) {
        if (const std::optional<db::UnclosedQuote> quote = db::unclosedQuote(settingsFile)) {
            reportProblem(QStringLiteral("line %1: the value of %2 opens a double quote that "
                                         "does not close on its line")
                              .arg(quote->line)
                              .arg(quote->key));
            gui::msgAlert(QStringLiteral("El archivo de configuración %1 tiene en la línea %2 un "
                                         "valor entre comillas que no se cierra (%3).")
                              .arg(QDir::toNativeSeparators(settingsFile))
                              .arg(quote->line)
                              .arg(quote->key),
                          gui::kAttentionTitle);
            return 1;
        }
    }

    // The connection settings (a settings file others can read draws a warning).
    bool exposed = false;
    db::ConnectionSettings settings =
        db::loadConnectionSettings(QStringLiteral("database"), &exposed);
    if (exposed)
        reportProblem(QStringLiteral("readable by other users: its passwords are not used"));
    if (settings.user.isEmpty()) settings.user = kAccount;
    if (settings.database.isEmpty()) settings.database = kDatabase;
    // The database host is handed over as read, before "localhost" stands in for an empty one in
    // the messages. With neither a database host nor a check_host key, the check host is therefore
    // empty, which turns the check off.
    const ShellSettings shellSettings = readShellSettings(settings.host);
    app::OMAIN().mCONTACTO = shellSettings.contactAddress;

    // 7. The Internet check.
    if (!os::internetReachable(shellSettings.internetCheckHost)) {
        reportProblem(QStringLiteral("the Internet check could not resolve %1")
                          .arg(shellSettings.internetCheckHost));
        gui::msgAlert(QStringLiteral("Error de Conexión!\r\nNo funciona correctamente el acceso a "
                                     "Internet... Verifique!"),
                      gui::kAttentionTitle);
        return 1;
    }

    // 8. The session.
    const QString server =
        QStringLiteral("%1:%2")
            .arg(settings.host.isEmpty() ? QStringLiteral("localhost") : settings.host)
            .arg(settings.port);
    // The error callback works on locals of MAIN by reference, so it is only valid while MAIN
    // runs. In its messages the arg call with several strings fills those markers in one pass and
    // leaves the highest marker for the error number.
    std::unique_ptr<sql::Connection> connection =
        db::CONNECTTO(settings, true, [&](int number, const QString& text) {
            // A CA file that cannot be read fails as any certificate that does not verify:
            // the line names the file.
            const QString ca = db::unreadableCaFile(settings);
            reportProblem(
                ca.isEmpty()
                    ? QStringLiteral("no connection to database %1 on %2 as %3: %4 (error %5)")
                          .arg(settings.database, server, settings.user, text.trimmed())
                          .arg(number)
                    : QStringLiteral("no encrypted connection to %1: the CA certificate file %2 "
                                     "named by tls_ca cannot be read (error %3)")
                          .arg(server, ca)
                          .arg(number));
        });
    if (!connection) return 1;
    // Ownership of the connection passes to the db module here. From this point every way out has
    // to call db::endServer(): the two early returns below do so themselves, and afterwards the
    // window's close handler does.
    db::setServer(std::move(connection));

    // 9-10. Support files and the service row. The wait cursor stays up until the login has
    // ended (the dialogs show the normal one over themselves).
    std::optional<gui::WaitCursor> wait(std::in_place);
    QString supportProblem;
    if (!app::keepSupportFilesInStep(os::dataDir(), &supportProblem)) {
        reportProblem(supportProblem);
        db::endServer();
        return 1;
    }
    // The gate ending the run is a normal end, hence status 0. What slot1 holds is released before
    // the server is ended, the same order as on the exit path.
    if (app::serviceGate(programPath) == app::GateResult::End) {
        app::OMAIN().slot1().reset();
        db::endServer();
        return 0;
    }

    // 11. Activity and keep-alive times start now.
    app::CMain& m = app::OMAIN();
    m.mESPERADORT = gui::Clock::now();
    m.mESPERADORP = gui::Clock::seconds();

    // 13. The main window.
    gui::MainWindow w;
    // Lets code outside this function close the window through the shared state. It refers to the
    // local `w`, so the close handler sets it back to null before the window goes out of scope.
    m.closeMainWindow = [&w] { w.close(); };
    // The instance has been listening since early in the start-up, but only from here is there a
    // window to bring to the front.
    instance.onRaise([&w] { w.raise(); });
    const QString statusDefault =
        QStringLiteral("Sistema de Registro de Calificaciones (v.") + app::MVERSION + u')';
    w.title(QStringLiteral("Pradelix... (v.") + app::MVERSION + u')')
        .icon(QStringLiteral("ZORVEX"))
        .font(gui::palette::dialogFont())
        .colors(gui::palette::kWhite, gui::palette::kShell)
        .background(app::supportFilePath(os::dataDir(), QStringLiteral("ZORVEX.JPG")))
        .toolbar(toolbarButtons(w))
        .menus(BUILDMENU(w))
        .statusBar(statusDefault)
        .onEscape([&w] {
            if (gui::msgYesNo(QStringLiteral("Está seguro de salir del Sistema?"),
                              gui::kAttentionTitle))
                w.close();
        })
        .onInit([&] {
            // 14. Keep-alive, then the login.
            app::TIRAPING();
            // The login runs inside the window's init step, so the window already exists behind
            // its dialogs. A login function given in `startup` replaces the real one entirely,
            // including the steps after it.
            const bool in = startup.login ? startup.login() : LOGIN();
            wait.reset();
            if (!in) {
                // A refused login leaves through the normal close, so that the exit path below
                // does the clean-up, and mLOGUEADO is not set here.
                w.close();
                return;
            }
            m.mLOGUEADO = true;
            // Restarted so that the time spent in the login dialogs does not count towards the
            // activity time first set before the window was built.
            m.mESPERADORT = gui::Clock::now();
            if (startup.afterLogin) startup.afterLogin();
        })
        .onClose([&] {
            // The exit path.
            app::stopKeepAlive();
            // The order matters: the keep-alive stops first, slot1 is released and the session
            // record closed while the server is still set, and only then is the server ended.
            m.slot1().reset();
            accounts::closeSessionRecord();
            db::endServer();
            m.closeMainWindow = nullptr;
        });
    // The contact item only when there is an address to write to.
    if (!m.mCONTACTO.isEmpty()) {
        // The address is read from the shared state at each click, after CLICK has agreed, and not
        // copied when the item is made.
        w.statusLink(m.mCONTACTO, 120, gui::palette::kLink,
                     QStringLiteral("Envía Correo Electrónico a Zorvex"), [&m] {
                         if (app::CLICK()) gui::openWithDesktop(contactMailto(m.mCONTACTO));
                     });
    }
    // Blocks until the window has closed. The handlers above refer to locals such as `wait`,
    // `instance` and `m`, so the window has to run inside this scope.
    w.run();
    return 0;
}

}  // namespace shell
