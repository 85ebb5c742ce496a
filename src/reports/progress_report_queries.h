#pragma once

#include "register/register_rows.h"
#include "reports/progress_report.h"

#include <optional>

namespace sql {
class Connection;
}

namespace reports {

// Everything the progress report of a student prints: the school's titles and place, and per
// alumnos row of the document its learning areas of the school year, observations and the
// absences from 1 January of the year. Student codes go into the statements as quoted texts;
// without a student no further statement runs. Nothing when the server refused a statement.
std::optional<ProgressReportData> readProgressReport(sql::Connection& conn, const QString& school,
                                                     int year, const reg::Record& niveles,
                                                     const QString& document);

}  // namespace reports
