#pragma once

#include <QString>
#include <vector>

// The staff directory of the shared database, a teacher's card of posts with their timetables,
// the schools' e-mail addresses and the administrative forms: the rules, apart from the SQL
// (staff_directory_queries.h) and the screens (staff_directory_screen.cpp).
namespace services {

// A row of the directory (cells in the browse's order).
struct StaffRow {
    QString name;      // personal.nombre
    QString document;  // personal.codigo
    QString address;
    QString city;  // locali.ciudad of cod_ciu
    QString phone;
    QString mobile;
    QString email;
};
enum class StaffColumn { Name = 0, Document, Address, City, Phone, Mobile, Email };
QString staffCell(const StaffRow& row, StaffColumn column);

// Texts compare as the server's Spanish collation does: case and accents aside.
// The directory sorted by a column's text (stable, so that equal texts keep the name order).
void sortStaff(std::vector<StaffRow>& rows, StaffColumn column);
// The first row whose text in `column` starts with `typed`; -1 when none or when nothing is
// typed.
int findStaff(const std::vector<StaffRow>& rows, StaffColumn column, const QString& typed);

// The staff row of a teacher's card.
struct StaffCard {
    QString document, name, address, phone, sex, email, city;
};

// A post of the teacher (cargos), with the names the card shows.
struct PostRow {
    QString school;       // cargos.colegio
    QString key;          // cargos.clave (19 characters)
    int hours = 0;        // cargos.horas
    QString subjectName;  // materias.nombre (school, decual = key 1, code = key 2-4)
    QString schoolShort;  // niveles.nomabrevia of the school and the key's level (17)
    QString levelName;    // niveles.nombre of the same
};

// A row of the teacher's timetable this year (hs_profe).
struct TimetableRow {
    int day = 0;  // 1 Sunday .. 7 Saturday
    QString course;
    QString subject;
    QString from;
    QString to;
};

// A row of the card's browse.
struct PostLine {
    QString school;     // the school's short name
    QString subject;    // the subject's name
    QString course;     // the course label
    QString level;      // the level's name
    QString hours;      // two digits
    QString timetable;  // one line per timetable row
};

// The day's name padded to nine characters ("LUNES    "); empty outside 1-7.
QString TDIA(int day);
// The course label of a post's key: 8-9 "º" 10-11, a blank, 12, a blank, 13-16.
QString postCourseLabel(const QString& key);
// The card's rows: each post with the timetable rows of its course (key 8-19) and subject
// (key 1-4), in the timetable rows' order.
std::vector<PostLine> postLines(const std::vector<PostRow>& posts,
                                const std::vector<TimetableRow>& timetable);

// A row of the schools' e-mail list.
struct SchoolMailRow {
    QString school;
    QString email;
    QString levels;
};
// " Inicial ", " Primario ", " Medio ", " Terciario/Superior " for each flag set, in that order.
QString mailLevelsText(bool ini, bool pri, bool med, bool ter);

// The administrative forms the teacher can download: the button, its caption and the name of
// the file in the database's file table.
struct FormFile {
    int button;
    const char* caption;
    const char* file;
};
const std::vector<FormFile>& formFiles();
// The folder picked for a download with a trailing separator; a folder that ends in one (a
// slash or a backslash) is not given a second.
QString withTrailingSeparator(const QString& folder);

}  // namespace services
