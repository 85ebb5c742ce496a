/*
 * Holds the directory's rules as plain functions over rows already read, with no SQL and no
 * screen. Sorting and searching both go through staffCell and the same collation key, so they
 * agree on what a column's text is. postLines joins a teacher's posts with the timetable rows in
 * memory, by fixed positions in the post's key, and uses TDIA and postCourseLabel for the texts.
 */
#include "staff_services/staff_directory.h"

#include "base/text.h"
#include "platform/sql/literal.h"

#include <QDir>
#include <algorithm>

namespace services {

QString staffCell(const StaffRow& row, StaffColumn column) {
    switch (column) {
        case StaffColumn::Name:
            return row.name;
        case StaffColumn::Document:
            return row.document;
        case StaffColumn::Address:
            return row.address;
        case StaffColumn::City:
            return row.city;
        case StaffColumn::Phone:
            return row.phone;
        case StaffColumn::Mobile:
            return row.mobile;
        case StaffColumn::Email:
            return row.email;
    }
    // Reached only by a value outside the enum, which is possible because the screen casts column
    // numbers to StaffColumn.
    return {};
}

// Equal texts keep the order they had before the call: sorting by city and then by phone leaves
// the rows with the same phone in city order.
void sortStaff(std::vector<StaffRow>& rows, StaffColumn column) {
    std::stable_sort(rows.begin(), rows.end(), [column](const StaffRow& a, const StaffRow& b) {
        return sql::collationKey(staffCell(a, column)) < sql::collationKey(staffCell(b, column));
    });
}

int findStaff(const std::vector<StaffRow>& rows, StaffColumn column, const QString& typed) {
    // Needed because each text starts with the empty string, so the first row would match.
    if (typed.isEmpty()) return -1;
    const QString wanted = sql::collationKey(typed);
    for (size_t i = 0; i < rows.size(); ++i)
        if (sql::collationKey(staffCell(rows[i], column)).startsWith(wanted)) return int(i);
    return -1;
}

QString TDIA(int day) {
    static const char* const kDays[] = {"DOMINGO", "LUNES",   "MARTES", "MIÉRCOLES",
                                        "JUEVES",  "VIERNES", "SÁBADO"};
    if (day < 1 || day > 7) return {};
    // Decoded before padding, so that the width counts characters: the É of "MIÉRCOLES" takes two
    // bytes in UTF-8 but one place of the nine.
    return base::padRight(QString::fromUtf8(kDays[day - 1]), 9);
}

// Positions count from 1. A key "11010000302BMANA200" gives "03º02 B MANA": "03" from 8, "02" from
// 10, "B" from 12 and "MANA" from 13.
QString postCourseLabel(const QString& key) {
    return base::substr(key, 8, 2) + QStringLiteral("º") + base::substr(key, 10, 2) +
           QStringLiteral(" ") + base::substr(key, 12, 1) + QStringLiteral(" ") +
           base::substr(key, 13, 4);
}

std::vector<PostLine> postLines(const std::vector<PostRow>& posts,
                                const std::vector<TimetableRow>& timetable) {
    std::vector<PostLine> lines;
    lines.reserve(posts.size());
    for (const PostRow& post : posts) {
        PostLine line;
        line.school = post.schoolShort;
        line.subject = post.subjectName;
        line.course = postCourseLabel(post.key);
        line.level = post.levelName;
        line.hours = base::strZero(post.hours, 2);
        const QString course = base::substr(post.key, 8, 12);
        const QString subject = base::left(post.key, 4);
        for (const TimetableRow& t : timetable) {
            // The timetable's values are padded to the width of the key's parts, so that missing
            // trailing blanks do not prevent a match. A post that matches no row keeps an empty
            // timetable and is still listed.
            if (!base::exactEquals(base::padRight(t.course, 12), course) ||
                !base::exactEquals(base::padRight(t.subject, 4), subject))
                continue;
            // Day 2 from 08:00 to 08:40 adds "LUNES    , de 08:00 a 08:40" and a line break.
            line.timetable += TDIA(t.day) + QStringLiteral(", de ") + t.from +
                              QStringLiteral(" a ") + t.to + QStringLiteral("\r\n");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Each word brings its own blanks, so two flags leave two between them: " Inicial  Primario ". No
// flag gives an empty text.
QString mailLevelsText(bool ini, bool pri, bool med, bool ter) {
    QString text;
    if (ini) text += QStringLiteral(" Inicial ");
    if (pri) text += QStringLiteral(" Primario ");
    if (med) text += QStringLiteral(" Medio ");
    if (ter) text += QStringLiteral(" Terciario/Superior ");
    return text;
}

// The order is part of the contract: FORMU takes a 1-based place in this list, so 3 is the third
// entry. The button ids must also be declared for the FORMULARIOS dialog.
const std::vector<FormFile>& formFiles() {
    static const std::vector<FormFile> files = {
        {112, "Ficha de Personal", "FICHA_DE_PERSONAL.DOC"},
        {113, "Regimen de Incompatibilidades", "REGIMEN_DE_INCOMPATIBILIDADES.DOC"},
        {114, "Declaración Jurada de Cargos", "DECLARACION_JURADA_DE_CARGOS.XLS"},
        {115, "Licencia por Embarazo, Adopción o Nacimiento", "MATERNIDAD.PDF"},
        {116, "Solicitud de Licencias/Juntas Médicas",
         "JUSTIFICACION_LICENCIAS_JUNTAS_MEDICAS.PDF"},
        {117, "Domicilios declarados para Juntas Médicas", "DOMICILIO_CARPETAS_MEDICAS.PDF"},
        {118, "Informes para Exámenes Virtuales", "Inf_examenes_virtuales.docx"},
    };
    return files;
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder;
    return folder + QDir::separator();
}

}  // namespace services
