#pragma once

#include "learning/report_print.h"

#include <QByteArray>
#include <optional>

namespace sql {
class Connection;
}

// The reads of the printed pedagogical report, and the printout itself.
namespace learning {

// A picture of archivos decoded in memory; a null image when missing or not decodable, nothing
// when the server refused the read.
[[nodiscard]] std::optional<QImage> storedPicture(sql::Connection& conn, const QString& name);
// The name of a school's level picture ("0150_M.BMP"); empty unless the school is a 4-digit
// code and the level a letter.
QString levelPictureName(const QString& school, QChar level);

// Everything the report of `document` prints, for the school and year and the level letter of
// the level row; std::nullopt when a statement is refused.
std::optional<PrintedReport> readPrintedReport(sql::Connection& conn, const QString& school,
                                               int year, QChar level, PrintKind kind,
                                               const QString& document);

// Prints the report of one student of the school being worked on (CODI_COLEGIO, C_LECTIVO) and
// returns when its preview is closed. The school's complete-booklet setting turns the stage
// report into the booklet.
void PRINFORME(QChar level, PrintKind kind, const QString& document);

}  // namespace learning
