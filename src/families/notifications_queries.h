#pragma once

#include "families/notifications.h"
#include "families/planning_queries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// The reads and writes of the notifications. Writes run inside the caller's transaction and
// name the owner (usuario, the teacher's document) beside the row id.
namespace services {

// The teacher's notifications by row id (every column but the attachment's bytes), with the
// rows as read; nothing when the server refused the query.
std::optional<NotificationList> notificationRows(sql::Connection& conn, const QString& teacher);
// Inside the save's transaction, before a modify or delete of the list's row `rowId`: the row
// read again under lock and compared with the list's. Write when as read; the refusal when
// another session changed or deleted it (the list is marked stale); Fail when the read was
// refused or the list holds no read of it.
db::SaveDecision checkListedNotification(sql::Connection& conn, NotificationList& list,
                                         qint64 rowId);
// The schools where the teacher works at some level: (parametros.colegio, school code); nothing
// when the server refused the query.
std::optional<std::vector<Choice>> teacherSchools(sql::Connection& conn, const QString& teacher);
// The name of a school (parametros.colegio), empty when it has no row; nothing when the server
// refused the query.
std::optional<QString> schoolName(sql::Connection& conn, const QString& school);
// The courses of the teacher's assignments at a school (cargosnd.curso), by course; nothing
// when the server refused the query.
std::optional<QStringList> assignedCourses(sql::Connection& conn, const QString& teacher,
                                           const QString& school);
// The keys of the teacher's active posts at a school (cargos.clave), by their course; nothing
// when the server refused the query.
std::optional<QStringList> activePositionKeys(sql::Connection& conn, const QString& teacher,
                                              const QString& school);
// The school's students (not deleted) of the given courses: (nombre, codigo) by name; nothing
// when the server refused the query.
std::optional<std::vector<Choice>> courseStudents(sql::Connection& conn, const QString& school,
                                                  const QStringList& courseKeys);

// The columns a save writes.
struct NotificationRecord {
    QString school;
    QString dateTime;
    Audience audience = Audience::All;
    QString audienceText;
    QString title;
    QString text;
    QString user;
    QString userName;
};
// What a save does with the attachment.
struct AttachmentWrite {
    enum Kind { Keep, Remove, Replace } kind = Remove;
    QString name;      // Replace: the name without folders
    QByteArray bytes;  // Replace: the file's bytes
};
// The new row's id, 0 when refused.
qint64 insertNotification(sql::Connection& conn, const NotificationRecord& record,
                          const AttachmentWrite& attachment);
RowWrite updateNotification(sql::Connection& conn, qint64 rowId, const NotificationRecord& record,
                            const AttachmentWrite& attachment);
RowWrite deleteNotification(sql::Connection& conn, qint64 rowId, const QString& teacher);

}  // namespace services
