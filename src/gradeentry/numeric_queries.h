#pragma once

#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// What the secondary numeric dialogs read when they open.
namespace gradeentry {

// The inspection text of the school's first career; an empty text when the school has none,
// no value when the query was refused (the connection's error routine has reported it).
std::optional<QString> firstCareerInspection(sql::Connection& conn, const QString& school);

}  // namespace gradeentry
