#include "accounts/staff_row.h"

#include "app/app.h"
#include "base/text.h"
#include "db/session.h"

namespace accounts::staff {

void read(const QString& document) {
    auto& slot = app::OMAIN().slot1();
    if (slot) slot->End();
    slot.reset();
    sql::Connection* server = db::server();
    if (!server) return;
    const QString key = base::trimRight(document);
    QString statement = QStringLiteral(
        "SELECT sql_rowid, codigo, nombre, password, pregunta, respuesta, creacion, email, "
        "mensaje, bloqueado, fechanaci FROM personal WHERE ");
    statement += base::isBlank(key) ? QStringLiteral("1 = 0")
                                    : QStringLiteral("codigo = ") + db::CLIPVALUE2SQL(key);
    slot = server->Query(statement);
}

void reread() {
    if (auto* r = row()) r->Refresh();
}

sql::QueryResult* row() {
    auto& slot = app::OMAIN().slot1();
    if (!slot || slot->LastRec() == 0 || !slot->hasColumn(u"password")) return nullptr;
    return slot.get();
}

bool found() {
    return row() != nullptr;
}

QString text(const char* column) {
    auto* r = row();
    return r ? base::trim(r->text(QString::fromLatin1(column))) : QString();
}

int number(const char* column) {
    auto* r = row();
    return r ? r->toInt(QString::fromLatin1(column)) : 0;
}

QDate date(const char* column) {
    auto* r = row();
    return r ? r->date(QString::fromLatin1(column)) : QDate();
}

long long rowId() {
    return number("sql_rowid");
}

bool locked() {
    return base::exactEquals(text("password"), kLocked);
}

bool update(const QStringList& columns, const QList<base::Value>& values) {
    sql::Connection* server = db::server();
    if (!server || !found()) return false;
    return server->Update(QStringLiteral("personal"), columns, values,
                          QStringLiteral("sql_rowid = %1").arg(db::CLIPVALUE2SQL(int(rowId()))));
}

}  // namespace accounts::staff
