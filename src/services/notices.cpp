#include "services/notices.h"

#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/gui/gui.h"
#include "services/notice_queries.h"

namespace services {
namespace {

using gui::Kind;
namespace palette = gui::palette;

const QString kCrLf = QStringLiteral("\r\n");

// The list window's controls and the notice dialog's.
enum ListControl { kNoticeBrowse = 100, kListExit = 101 };
enum NoticeControl {
    kConversation = 101,
    kReply = 102,
    kReadMark = 103,
    kSaveReply = 4001,
    kNoticeExit = 4002,
};

const gui::DeclareControls kListControls(QStringLiteral("CONSULNOTICIAS"),
                                         {{kNoticeBrowse, Kind::Browse},
                                          {kListExit, Kind::Button}});
const gui::DeclareControls kNoticeControls(QStringLiteral("EDITANOTICIA"),
                                           {{kConversation, Kind::Memo},
                                            {kReply, Kind::Memo},
                                            {kReadMark, Kind::Check},
                                            {kSaveReply, Kind::Button},
                                            {kNoticeExit, Kind::Button}});

// How the list window differs between the notices list and the login's unread list.
struct ListLayout {
    NoticeMode mode;
    int schoolWidth;
    int levelsWidth;
    bool readCells;    // the two "Leído" columns (cells 5 and 6)
    bool exitCancels;  // the exit button skips the leave checks
    bool selectFirst;  // the first row is selected when the list opens
};
constexpr ListLayout kListLayouts[] = {
    {NoticeMode::List, 200, 120, true, true, true},
    {NoticeMode::Unread, 350, 140, false, false, false},
};

const ListLayout& layoutOf(NoticeMode mode) {
    for (const ListLayout& l : kListLayouts)
        if (l.mode == mode) return l;
    return kListLayouts[0];
}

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
// the row. When written `conversation` is the text written; a refused statement has been shown
// by the error routine and the row is left as it was.
NoticeWrite appendReply(sql::Connection& conn, long long rowId, const QString& reply, bool read,
                        QString& conversation) {
    QString time;
    app::CALCULADIAYHORA(&time);
    if (time.isNull()) return NoticeWrite::Refused;  // the clock query was refused
    QString text = conversation;
    NoticeWrite result = NoticeWrite::Refused;
    const bool saved = db::saveInTransaction(
        conn,
        [&] {
            result = lockedConversation(conn, rowId, text);
            if (result != NoticeWrite::Written) return result == NoticeWrite::Gone;
            text = withReply(text, reply, app::FECHASIS, time);
            result = writeNotice(conn, rowId, read, &text);
            return result != NoticeWrite::Refused;
        },
        db::OnFailure::Quiet);
    if (!saved) return NoticeWrite::Refused;
    if (result == NoticeWrite::Written) conversation = text;
    return result;
}

// The list after a notice was found deleted: the notices list is read again (the school may
// have changed others too); the login's list of unread notices loses that row.
void reloadAfterGone(std::vector<NoticeRow>& rows, NoticeMode mode) {
    sql::Connection* conn = db::server();
    if (mode == NoticeMode::List && conn) {
        // A refused read leaves the list empty: nothing to act on.
        db::Rows<NoticeRow> read = teacherNotices(*conn, teacherDocument(), NoticeSet::All);
        rows = read ? std::move(*read) : std::vector<NoticeRow>{};
        return;
    }
    std::erase_if(rows, [](const NoticeRow& r) { return r.gone; });
}

}  // namespace

QString readCell(bool read) {
    return read ? QStringLiteral("SI") : QStringLiteral("NO");
}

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
    // A refused read has been reported; it is not "no posts".
    db::Rows<NoticeRow> read = teacherNotices(*conn, teacherDocument(), NoticeSet::All);
    if (!read) return;
    std::vector<NoticeRow> rows = std::move(*read);
    if (rows.empty()) {
        gui::msgAlert(QStringLiteral("Los Datos ingresados, no tienen cargos definidos o cargos "
                                     "activos - Verifique...") +
                          kCrLf +
                          QStringLiteral("Consulte con el Establecimiento para que le actualice "
                                         "la lista de Cargos."),
                      gui::kAttentionTitle);
        return;
    }
    showNoticeList(rows, NoticeMode::List);
}

void showNoticeList(std::vector<NoticeRow>& rows, NoticeMode mode) {
    const ListLayout& layout = layoutOf(mode);
    gui::Dialog dlg(QStringLiteral("CONSULNOTICIAS"));
    dlg.title(QStringLiteral("Avisos de Novedades de los Establecimientos a su cargo"))
        .font(palette::dialogFont());
    gui::Browse& brw = dlg.browse(kNoticeBrowse);
    const auto at = [&rows](int r) -> const NoticeRow& { return rows[size_t(r)]; };
    brw.rowCount([&rows] { return int(rows.size()); })
        .column(QStringLiteral("Colegio/Escuela"), layout.schoolWidth,
                [&](int r) { return at(r).school; })
        .column(
            QStringLiteral("Nivel"), layout.levelsWidth, [&](int r) { return at(r).levels; },
            gui::Align::Center)
        .column(QString(), 0, [&](int r) { return at(r).conversation; })
        .column(QString(), 0, [&](int r) { return QString::number(at(r).rowId); });
    if (layout.readCells) {
        brw.column(
               QStringLiteral("Leído?"), 70,
               [&](int r) { return at(r).teacherRead.value_or(QString()); }, gui::Align::Center)
            .column(
                QStringLiteral("Leído Establec.?"), 70,
                [&](int r) { return at(r).schoolRead.value_or(QString()); }, gui::Align::Center);
    }
    brw.setColumnHidden(2, true)
        .setColumnHidden(3, true)
        .frozenColumns(1)
        .selectionColors(palette::kNavy, palette::kSelection)
        .onSelect([&] {
            if (!app::CLICK()) return;
            const int r = brw.current();
            if (r < 0) return;
            const bool read = mode == NoticeMode::List && at(r).teacherRead == QStringLiteral("SI");
            EDITANOTICIA(int(mode), rows, r + 1, read);
            if (at(r).gone) reloadAfterGone(rows, mode);
            brw.refresh();
        });
    gui::Button& exit = dlg.button(kListExit).picture(QStringLiteral("SALIDA"));
    if (layout.exitCancels) exit.cancel();
    exit.onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    if (layout.selectFirst) brw.select(0);
    dlg.activate();
}

void EDITANOTICIA(int mode, std::vector<NoticeRow>& rows, int index, bool read) {
    if (index < 1 || index > int(rows.size())) return;
    NoticeRow& row = rows[size_t(index - 1)];
    gui::Dialog dlg(QStringLiteral("EDITANOTICIA"));
    dlg.title(QStringLiteral("Novedades de: ") + base::trim(row.school) +
              QStringLiteral(" - Nivel: ") + row.levels)
        .font(palette::dialogFont());
    QString texts[2] = {row.conversation, QString()};
    gui::Button& save = dlg.button(kSaveReply);
    gui::Memo& conversation =
        dlg.memo(kConversation).bind(texts[0]).readOnly().color(palette::kDarkBlue);
    gui::Memo& reply = dlg.memo(kReply).bind(texts[1]).onChange([&] { save.enable(); });
    gui::CheckBox& mark = dlg.check(kReadMark).bind(read).onChange([&] { save.enable(); });
    gui::Memo* editors[2] = {&conversation, &reply};
    save.disable().onClick([&] {
        if (!app::CLICK()) return;
        if (GRABAMEMO1(mode, rows, index, texts, editors, &mark, read)) save.disable();
        if (row.gone) dlg.end();
    });
    dlg.button(kNoticeExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

bool GRABAMEMO1(int mode, std::vector<NoticeRow>& rows, int index, QString (&texts)[2],
                gui::Memo* (&editors)[2], gui::CheckBox* /*checkbox*/, bool read) {
    if (!gui::msgNoYes(QStringLiteral("Realmente desea enviar la respuesta al Establecimiento"),
                       gui::kAttentionTitle)) {
        if (editors[1]) editors[1]->focus();
        return false;
    }
    sql::Connection* conn = db::server();
    if (!conn || index < 1 || index > int(rows.size())) return false;
    NoticeRow& row = rows[size_t(index - 1)];
    NoticeWrite written = NoticeWrite::Refused;
    QString conversation = texts[0];
    if (!base::isBlank(texts[1])) {
        written = appendReply(*conn, row.rowId, texts[1], read, conversation);
    } else {
        written = writeNotice(*conn, row.rowId, read);
    }
    if (written == NoticeWrite::Refused) return false;
    if (written == NoticeWrite::Gone) {
        // The school deleted the notice while it was open: nothing was written.
        row.gone = true;
        gui::msgAlert(QStringLiteral("El aviso ya no existe: el Establecimiento lo ha eliminado."),
                      gui::kAttentionTitle);
        return false;
    }
    if (!base::isBlank(texts[1])) {
        texts[0] = conversation;
        texts[1].clear();
    }
    row.conversation = texts[0];
    if (mode == int(NoticeMode::List)) row.teacherRead = readCell(read);
    if (editors[0]) editors[0]->redraw().scrollToEnd();
    if (editors[1]) editors[1]->refresh();
    gui::msgInfo(QStringLiteral("El mensaje fue enviado con éxito"), QStringLiteral("Información"));
    if (editors[1]) editors[1]->focus();
    return true;
}

}  // namespace services
