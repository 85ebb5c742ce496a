#include "services/notices.h"

#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "base/value.h"
#include "db/session.h"
#include "platform/gui/gui.h"

namespace services {
namespace {

const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kSelected = gui::rgb(0, 162, 232);
const QColor kDarkBlue = gui::rgb(0, 0, 94);
const QString kCrLf = QStringLiteral("\r\n");

const gui::DeclareControls kListControls(QStringLiteral("CONSULNOTICIAS"),
                                         {{100, gui::Kind::Browse}, {101, gui::Kind::Button}});
const gui::DeclareControls kNoticeControls(QStringLiteral("EDITANOTICIA"),
                                           {{101, gui::Kind::Memo},
                                            {102, gui::Kind::Memo},
                                            {103, gui::Kind::Check},
                                            {4001, gui::Kind::Button},
                                            {4002, gui::Kind::Button}});

// The logged-in teacher's staff row (slot 1 of the application object), when there is one.
const sql::QueryResult* staffRow() {
    const auto& q = app::OMAIN().slot1();
    return q && q->LastRec() > 0 ? q.get() : nullptr;
}

QString teacherDocument() {
    const sql::QueryResult* q = staffRow();
    return q ? q->text(u"codigo") : app::OMAIN().mDOCU;
}

QString teacherName() {
    const sql::QueryResult* q = staffRow();
    return base::trim(q ? q->text(u"nombre") : app::OMAIN().mPROFE);
}

QString yesNo(bool on) {
    return on ? QStringLiteral("SI") : QStringLiteral("NO");
}

QString rowCondition(long long rowId) {
    return QStringLiteral("sql_rowid = ") +
           db::CLIPVALUE2SQL(base::Value::number(base::Decimal(int(rowId))));
}

// The conversation followed by the reply block of the teacher.
QString withReply(const QString& conversation, const QString& reply, const QDate& date,
                  const QString& time) {
    QString text = conversation;
    if (!base::isBlank(conversation)) text += kCrLf + kCrLf;
    text += teacherName() + QStringLiteral(" (el día: ") + base::dateToText(date) +
            QStringLiteral(", a las: ") + time + QStringLiteral(") dijo:") + kCrLf +
            base::trim(reply);
    return text;
}

// Appends the reply to the conversation as it is stored now (the school may have written to it
// since the list was loaded) and writes it with the read flags, in one transaction that holds
// the row. On success `conversation` is the text written; a refused statement has been shown
// by the error routine and the row is left as it was.
bool appendReply(sql::Connection& conn, long long rowId, const QString& reply, bool read,
                 QString& conversation) {
    QString time;
    app::CALCULADIAYHORA(&time);
    if (time.isNull()) return false;  // the clock query was refused
    if (!conn.BeginTransaction()) return false;
    auto stored = conn.Query(QStringLiteral("SELECT observa FROM personal_aviso WHERE ") +
                             rowCondition(rowId) + QStringLiteral(" FOR UPDATE"));
    bool ok = stored->ok();
    QString text;
    if (ok) {
        const QString current = stored->LastRec() > 0 ? stored->text(u"observa") : conversation;
        text = withReply(current, reply, app::FECHASIS, time);
        ok = conn.Update(
            QStringLiteral("personal_aviso"),
            {QStringLiteral("observa"), QStringLiteral("leyo_profe"), QStringLiteral("leyo_cole")},
            {base::Value::longText(text), base::Value::logical(read), base::Value::logical(false)},
            rowCondition(rowId));
    }
    stored.reset();
    if (ok) ok = conn.CommitTransaction();
    if (!ok) {
        conn.RollBack();
        return false;
    }
    conversation = text;
    return true;
}

}  // namespace

QString levelsText(bool ini, bool pri, bool med, bool ter) {
    QStringList names;
    if (ini) names << QStringLiteral("'Inicial'");
    if (pri) names << QStringLiteral("'Primario'");
    if (med) names << QStringLiteral("'Medio'");
    if (ter) names << QStringLiteral("'Terciario/Superior'");
    return names.join(u',');
}

void CARGANOVEDADES() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    auto q = conn->Query(
        QStringLiteral("SELECT parametros.colegio, personal_aviso.nivel, personal_aviso.observa, "
                       "personal_aviso.leyo_profe, personal_aviso.leyo_cole, "
                       "personal_aviso.sql_rowid, personal_aviso.ini, personal_aviso.pri, "
                       "personal_aviso.med, personal_aviso.ter FROM personal_aviso "
                       "LEFT JOIN parametros ON parametros.codigo = personal_aviso.colegio "
                       "WHERE personal_aviso.codigo = ") +
        db::CLIPVALUE2SQL(teacherDocument()) +
        QStringLiteral(" AND (personal_aviso.ini = '1' OR personal_aviso.pri = '1' OR "
                       "personal_aviso.med = '1' OR personal_aviso.ter = '1')"));
    std::vector<NoticeRow> rows;
    for (q->GoTop(); !q->Eof(); q->Skip()) {
        NoticeRow row;
        row.school = q->text(u"colegio");
        row.levels = levelsText(q->logical(u"ini"), q->logical(u"pri"), q->logical(u"med"),
                                q->logical(u"ter"));
        row.conversation = q->text(u"observa");
        row.rowId = q->toInt(u"sql_rowid");
        row.teacherRead = yesNo(q->logical(u"leyo_profe"));
        row.schoolRead = yesNo(q->logical(u"leyo_cole"));
        rows.push_back(std::move(row));
    }
    q.reset();
    if (rows.empty()) {
        gui::msgAlert(QStringLiteral("Los Datos ingresados, no tienen cargos definidos o cargos "
                                     "activos - Verifique...") +
                          kCrLf +
                          QStringLiteral("Consulte con el Establecimiento para que le actualice "
                                         "la lista de Cargos."),
                      QStringLiteral("Atención"));
        return;
    }

    gui::Dialog dlg(QStringLiteral("CONSULNOTICIAS"));
    dlg.title(QStringLiteral("Avisos de Novedades de los Establecimientos a su cargo"))
        .font({QStringLiteral("Tahoma"), 11});
    gui::Browse& brw = dlg.browse(100);
    const auto at = [&rows](int r) -> const NoticeRow& { return rows[size_t(r)]; };
    brw.rowCount([&rows] { return int(rows.size()); })
        .column(
            QStringLiteral("Colegio/Escuela"), 200, [&](int r) { return at(r).school; },
            gui::Align::Left)
        .column(
            QStringLiteral("Nivel"), 120, [&](int r) { return at(r).levels; }, gui::Align::Center)
        .column(QString(), 0, [&](int r) { return at(r).conversation; })
        .column(QString(), 0, [&](int r) { return QString::number(at(r).rowId); })
        .column(
            QStringLiteral("Leído?"), 70,
            [&](int r) { return at(r).teacherRead.value_or(QString()); }, gui::Align::Center)
        .column(
            QStringLiteral("Leído Establec.?"), 70,
            [&](int r) { return at(r).schoolRead.value_or(QString()); }, gui::Align::Center)
        .setColumnHidden(2, true)
        .setColumnHidden(3, true)
        .frozenColumns(1)
        .selectionColors(kNavy, kSelected)
        .onSelect([&] {
            if (!app::CLICK()) return;
            const int r = brw.current();
            if (r < 0) return;
            EDITANOTICIA(1, rows, r + 1, rows[size_t(r)].teacherRead == QStringLiteral("SI"));
            brw.refresh();
        });
    dlg.button(101).picture(QStringLiteral("SALIDA")).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    brw.select(0);
    dlg.activate();
}

void EDITANOTICIA(int mode, std::vector<NoticeRow>& rows, int index, bool read) {
    if (index < 1 || index > int(rows.size())) return;
    NoticeRow& row = rows[size_t(index - 1)];
    gui::Dialog dlg(QStringLiteral("EDITANOTICIA"));
    dlg.title(QStringLiteral("Novedades de: ") + base::trim(row.school) +
              QStringLiteral(" - Nivel: ") + row.levels)
        .font({QStringLiteral("Tahoma"), 11});
    QString texts[2] = {row.conversation, QString()};
    gui::Button& save = dlg.button(4001);
    gui::Memo& conversation = dlg.memo(101).bind(texts[0]).readOnly().color(kDarkBlue);
    gui::Memo& reply = dlg.memo(102).bind(texts[1]).onChange([&] { save.enable(); });
    gui::CheckBox& mark = dlg.check(103).bind(read).onChange([&] { save.enable(); });
    gui::Memo* editors[2] = {&conversation, &reply};
    save.disable().onClick([&] {
        if (!app::CLICK()) return;
        if (GRABAMEMO1(mode, rows, index, texts, editors, &mark, read)) save.disable();
    });
    dlg.button(4002).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

bool GRABAMEMO1(int mode, std::vector<NoticeRow>& rows, int index, QString (&texts)[2],
                gui::Memo* (&editors)[2], gui::CheckBox* /*checkbox*/, bool read) {
    if (!gui::msgNoYes(QStringLiteral("Realmente desea enviar la respuesta al Establecimiento"),
                       QStringLiteral("Atención"))) {
        if (editors[1]) editors[1]->focus();
        return false;
    }
    sql::Connection* conn = db::server();
    if (!conn || index < 1 || index > int(rows.size())) return false;
    NoticeRow& row = rows[size_t(index - 1)];
    if (!base::isBlank(texts[1])) {
        QString conversation = texts[0];
        if (!appendReply(*conn, row.rowId, texts[1], read, conversation)) return false;
        texts[0] = conversation;
        texts[1].clear();
    } else if (!conn->Update(QStringLiteral("personal_aviso"),
                             {QStringLiteral("leyo_profe"), QStringLiteral("leyo_cole")},
                             {base::Value::logical(read), base::Value::logical(false)},
                             rowCondition(row.rowId))) {
        return false;
    }
    row.conversation = texts[0];
    if (mode == 1) row.teacherRead = yesNo(read);
    if (editors[0]) editors[0]->redraw().scrollToEnd();
    if (editors[1]) editors[1]->refresh();
    gui::msgInfo(QStringLiteral("El mensaje fue enviado con éxito"), QStringLiteral("Información"));
    if (editors[1]) editors[1]->focus();
    return true;
}

}  // namespace services
