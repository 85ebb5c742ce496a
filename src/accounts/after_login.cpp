#include "accounts/accounts.h"
#include "accounts/staff_row.h"
#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "exams/exam_boards.h"
#include "platform/gui/gui.h"
#include "platform/os/paths.h"

#include <QDir>

namespace accounts {
namespace {

using gui::Kind;

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

const gui::DeclareControls kCumpleanos(QStringLiteral("CUMPLEANOS"), {{101, Kind::Label},
                                                                      {102, Kind::Label},
                                                                      {103, Kind::Button},
                                                                      {105, Kind::Image}});
const gui::DeclareControls kNavidad(QStringLiteral("TARJETA_NAVIDAD"),
                                    {{101, Kind::Image}, {103, Kind::Button}});
const gui::DeclareControls kNoticias(QStringLiteral("CONSULNOTICIAS"),
                                     {{100, Kind::Browse}, {101, Kind::Button}});

QString& supportFolderSetting() {
    static QString folder;
    return folder;
}

bool flag(const sql::QueryResult& q, const char* column) {
    const base::Value& v = q.value(QString::fromLatin1(column));
    if (v.type() == base::ValueType::Logical) return v.toBool();
    if (v.type() == base::ValueType::Number) return v.toInt() != 0;
    return base::trim(v.toText()) == QLatin1String("1");
}

void birthdayCard(const QString& name) {
    gui::Dialog dlg(QStringLiteral("CUMPLEANOS"));
    dlg.font({QStringLiteral("Tahoma"), 12});
    const gui::Font big{QStringLiteral("Tahoma"), 18, true};
    dlg.label(101)
        .setText(QStringLiteral("Feliz Cumple ") + name + QStringLiteral("!"))
        .color(kRed)
        .font(big);
    dlg.label(102).color(kNavy).font(big);
    dlg.onInit([&] {
        dlg.image(105).loadFile(QDir(supportFolder()).filePath(QStringLiteral("Cumple.gif")));
    });
    dlg.button(103).onClick([&] { dlg.end(); });
    dlg.activate();
}

void yearEndCard() {
    gui::Dialog dlg(QStringLiteral("TARJETA_NAVIDAD"));
    dlg.image(101).stretch().loadFile(
        QDir(supportFolder()).filePath(QStringLiteral("Zorvex_2023.jpg")));
    dlg.button(103).onClick([&] { dlg.end(); });
    dlg.activate();
}

}  // namespace

void setSupportFolder(const QString& folder) {
    supportFolderSetting() = folder;
}

QString supportFolder() {
    return supportFolderSetting().isEmpty() ? os::dataDir() : supportFolderSetting();
}

long long openSessionRecord(const QString& document) {
    sql::Connection* server = db::server();
    if (!server) return 0;
    QString time;
    app::CALCULADIAYHORA(&time);
    // The id is the one of this insert: a refused insert leaves none (0, nothing to close).
    const bool ok = server->Insert(
        QStringLiteral("semaforo_pradelix"),
        {QStringLiteral("codigo"), QStringLiteral("uso_dia_d"), QStringLiteral("uso_hora_d"),
         QStringLiteral("usando"), QStringLiteral("version")},
        {base::Value::text(document), base::Value::text(base::dateToText(app::FECHASIS)),
         base::Value::text(time), base::Value::text(QStringLiteral("S")),
         base::Value::text(app::MVERSION)});
    return ok ? static_cast<long long>(server->LastInsertID()) : 0;
}

void closeSessionRecord() {
    app::CMain& m = app::OMAIN();
    sql::Connection* server = db::server();
    if (m.mPUNTEROSEMAFORO == 0 || !server || !server->isOpen()) return;
    QString time;
    app::CALCULADIAYHORA(&time);
    server->Update(
        QStringLiteral("semaforo_pradelix"),
        {QStringLiteral("uso_dia_h"), QStringLiteral("uso_hora_h"), QStringLiteral("usando")},
        {base::Value::text(base::dateToText(app::FECHASIS)), base::Value::text(time),
         base::Value::text(QStringLiteral(" "))},
        QStringLiteral("sql_rowid = ") + QString::number(m.mPUNTEROSEMAFORO));
}

std::vector<services::NoticeRow> unreadNotices(const QString& document) {
    std::vector<services::NoticeRow> rows;
    sql::Connection* server = db::server();
    if (!server) return rows;
    auto q = server->Query(
        QStringLiteral("SELECT parametros.colegio, personal_aviso.nivel, personal_aviso.observa, "
                       "personal_aviso.leyo_profe, personal_aviso.leyo_cole, "
                       "personal_aviso.sql_rowid, personal_aviso.ini, personal_aviso.pri, "
                       "personal_aviso.med, personal_aviso.ter "
                       "FROM personal_aviso LEFT JOIN parametros "
                       "ON parametros.codigo = personal_aviso.colegio "
                       "WHERE personal_aviso.codigo = ") +
        db::CLIPVALUE2SQL(base::trimRight(document)) +
        QStringLiteral(" AND personal_aviso.leyo_profe = '0' AND (personal_aviso.ini = '1' OR "
                       "personal_aviso.pri = '1' OR personal_aviso.med = '1' OR "
                       "personal_aviso.ter = '1')"));
    if (!q->ok()) return rows;
    for (; !q->Eof(); q->Skip()) {
        services::NoticeRow row;
        row.school = base::trimRight(q->text(u"colegio"));
        row.levels = services::levelsText(flag(*q, "ini"), flag(*q, "pri"), flag(*q, "med"),
                                          flag(*q, "ter"));
        row.conversation = q->text(u"observa");
        row.rowId = q->toInt(u"sql_rowid");
        rows.push_back(std::move(row));
    }
    return rows;
}

bool afterRightPassword(LoginState& state) {
    app::CMain& m = app::OMAIN();
    const QString name = staff::text("nombre");
    bool barred = false;
    const QString message = staff::text("mensaje");
    if (!message.isEmpty()) {
        gui::MENSAJE(QStringLiteral("Al Docente: ") + name, message);
        const QString bar = staff::text("bloqueado");
        if (bar.startsWith(u'S') || bar.startsWith(u's')) {
            state.loggedIn = false;
            barred = true;
        }
    }
    if (!barred) {
        const QString document = staff::text("codigo");
        m.mPUNTEROSEMAFORO = openSessionRecord(document);
        state.notices = unreadNotices(document);
    }
    const QDate birth = staff::date("fechanaci");
    if (birth.isValid() && birth.day() == app::FECHASIS.day() &&
        birth.month() == app::FECHASIS.month()) {
        birthdayCard(name);
    }
    if (app::FECHASIS < QDate(2024, 1, 1)) yearEndCard();
    return !barred;
}

void showUnreadNotices(std::vector<services::NoticeRow>& notices) {
    gui::Dialog dlg(QStringLiteral("CONSULNOTICIAS"));
    dlg.title(QStringLiteral("Avisos de Novedades de los Establecimientos a su cargo"))
        .font({QStringLiteral("Tahoma"), 11});
    gui::Browse& list = dlg.browse(100);
    list.rowCount([&] { return int(notices.size()); })
        .column(QStringLiteral("Colegio/Escuela"), 350,
                [&](int r) { return notices[size_t(r)].school; })
        .column(
            QStringLiteral("Nivel"), 140, [&](int r) { return notices[size_t(r)].levels; },
            gui::Align::Center)
        .column(QString(), 0, [&](int r) { return notices[size_t(r)].conversation; })
        .column(QString(), 0, [&](int r) { return QString::number(notices[size_t(r)].rowId); })
        .setColumnHidden(2, true)
        .setColumnHidden(3, true)
        .selectionColors(kNavy, gui::rgb(0, 162, 232))
        .frozenColumns(1)
        .onSelect([&] {
            if (!app::CLICK()) return;
            const int current = list.current();
            if (current < 0) return;
            services::EDITANOTICIA(2, notices, current + 1, false);
            list.refresh();
        });
    dlg.button(101).picture(QStringLiteral("SALIDA")).onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

void afterLoginDialog(LoginState& state) {
    if (!state.notices.empty()) showUnreadNotices(state.notices);
    if (state.loggedIn) {
        gui::msgInfo(QStringLiteral("Las fechas de Cierre de Trimestre y/o Cuatrimestre, fue, es y "
                                    "será fijada por el Establecimiento, por lo que, si no está "
                                    "conforme con la misma, deberá dirigirse al mismo y hacer el "
                                    "reclamo correspondiente. Muchas gracias!"),
                     QStringLiteral("Estimado docente"));
        exams::CONSUHORARIOEXA(false);
    }
}

}  // namespace accounts
