#pragma once

#include "platform/sql/connection.h"

#include <QString>
#include <functional>

// The transaction convention of the saves.
namespace db {

// "No pudo completar la grabación, el proceso deberá volverse a realizar..."
QString saveFailedText();

// Runs a save inside a transaction: BeginTransaction, then `steps`, which sends the save's
// statements in order and returns false as soon as one is refused or a step fails. On failure
// (or a refused BEGIN or COMMIT, or a connection lost meanwhile) it rolls back, shows
// saveFailedText() titled "Atención" and returns false, so that the dialog stays open;
// otherwise it commits and returns true. An exception from `steps` rolls back and goes on.
//
//   bool ok = db::saveInTransaction(conn, [&] {
//       return conn.Update("alumnos", {"nombre"}, {base::Value::text(name)}, "id = " +
//       CLIPVALUE2SQL(id))
//           && conn.Insert("historial", {"alumno", "fecha"}, {base::Value::number(id),
//           base::Value::date(today)});
//   });
//
// `Quiet` is for the saves whose failure shows only the error routine's own message (the
// notice reply): the same rollback and result, without the "No pudo completar" notice.
enum class OnFailure { SaveFailedNotice, Quiet };
bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps,
                       OnFailure onFailure = OnFailure::SaveFailedNotice);

}  // namespace db
