#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/value.h"
#include "db/rows_as_read.h"

namespace sql {
class Connection;
}

// The statements of the stage observations (`inicobs`).
namespace gradeentry {

struct ObservationRow {
    bool ok = false;
    bool found = false;
    qint64 rowId = 0;
    QString obs1, obs2, obs1Extended, obs2Extended;
};
// The student's row at the school (LIMIT 1); `lock` reads it FOR UPDATE.
ObservationRow readObservations(sql::Connection& conn, const QString& school,
                                const QString& student, bool lock = false);

// The student's rows of one stage text (`column`), as a dialog reads the text it lets the
// teacher edit and its save compares them under lock.
db::RowSet stageTextRows(const QString& school, const QString& student, const QString& column);

// INSERT of the student's first row with the given columns.
bool insertObservations(sql::Connection& conn, const QString& school, const QString& student,
                        const QStringList& columns, const QList<base::Value>& values);
// UPDATE of the row's columns.
bool updateObservations(sql::Connection& conn, qint64 rowId, const QStringList& columns,
                        const QList<base::Value>& values);

}  // namespace gradeentry
