#pragma once

#include "db/rows_as_read.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace gui {
class Label;
}

// Notifications of the teacher to the families and students of the schools where the teacher
// works: to all the students of a school, to chosen courses or to one student, with a subject,
// a text and an optional attached file. This program writes, lists and deletes them; they are
// delivered elsewhere. The list (NOTIFICA) stays open beside the work selector.
namespace services {

enum class Audience { All = 1, Courses = 2, OneStudent = 3 };

// One notification of the teacher (the list's row; the attachment's bytes are not read).
struct NotificationRow {
    qint64 rowId = 0;
    QString school;          // colegio
    QString dateTime;        // fecha_hora: "dd-mm-yyyy - hh:mm:ss"
    QString writtenBy;       // escrito_por
    int audience = 1;        // para_quien
    QString audienceText;    // texto_quien
    QString title;           // titulo
    QString text;            // texto
    QString attachmentName;  // n_adjunto
    QString user;            // usuario
    QString userName;        // nombre_usuario
};

// A pair of a list: the text shown and the key behind it (school, course or student).
struct Choice {
    QString label;
    QString key;
    bool operator==(const Choice&) const = default;
};

// ---- rules
inline const QString kAllStudents = QStringLiteral("TODOS LOS ALUMNOS");
inline constexpr int kTitleWidth = 50;

// The label of a course of the course list: grade, "º", division, shift and modality of the
// key, untrimmed.
QString courseLabel(const QString& courseKey);
// The course keys of RECARGA: the assigned courses (cargosnd) once each, then the course of
// every active post key (cargos.clave, characters 8-19) whose grade is a number above 0 and
// that is not listed yet.
QStringList notificationCourses(const QStringList& assigned, const QStringList& positionKeys);
// texto_quien: "TODOS LOS ALUMNOS"; each ticked course key followed by "/" in the order
// ticked; the student's document, "-" and name.
QString audienceText(Audience audience, const std::vector<Choice>& courses,
                     const std::vector<int>& ticked, const Choice& student);
// The positions (0-based) of the stored course keys (12 characters every 13) found in the
// course list, in the stored order; keys no longer there are left out.
std::vector<int> tickedCourses(const QString& stored, const std::vector<Choice>& courses);
// The position of the student whose document is the stored text's first 8 characters, or -1.
int storedStudent(const QString& stored, const std::vector<Choice>& students);
// fecha_hora of a save: the date as dd-mm-yyyy, " - " and the time hh:mm:ss.
QString notificationDateTime(const QDate& date, const QString& time);

// The columns of the list, in their order.
enum class NotificationColumn {
    DateTime = 0,
    WrittenBy,
    Audience,
    Title,
    Text,
    Attachment,
    Sender
};
inline constexpr int kNotificationColumns = 7;
// The text a row shows in a column of the list.
QString notificationCell(const NotificationRow& row, NotificationColumn column);
// Whether `a` comes before `b` in a column's order: "Fecha/Hora" by date and then time (an
// unreadable date first), the other columns by their text as the server's collation orders it.
bool notificationLess(NotificationColumn column, const NotificationRow& a,
                      const NotificationRow& b);

// The values of the add and modify dialog.
struct NotificationDraft {
    QString school;  // the school code ("" while the school combo stands on its blank entry)
    Audience audience = Audience::All;
    std::vector<int> ticked;  // course positions, in the order ticked
    QString studentDocument;  // the chosen student's document ("" when none)
    QString title;
    QString text;
};
// The first check a draft fails, in the order they are asked; None when it can be sent.
enum class DraftProblem { None, NoSchool, NoCourse, NoStudent, NoTitle, NoText };
DraftProblem checkDraft(const NotificationDraft& draft);
// The message of a failed check.
QString draftProblemText(DraftProblem problem);

// ---- screens
// The teacher's list of notifications; it does not block the window behind it. A list that
// could not be read does not open.
void NOTIFICA();

// The list's rows, shared by the list window and the dialogs it opens; every save and delete
// reads them again. The rows as read are kept beside them: a modify or delete of a row another
// session changed or deleted since it was read is refused, and the list is then marked stale
// and read again when the dialog closes.
struct NotificationList {
    std::vector<NotificationRow> rows;
    std::optional<db::RowsAsRead> read;
    bool stale = false;
};

// Adds a notification (isNew) or modifies the one at `current`; true when saved. A refused read
// of the schools, the school's name or its courses and students opens nothing.
bool NOTIFICA_A(NotificationList& list, int current, bool isNew);
// Shows the notification at `current` and deletes it on request; true when deleted.
bool NOTIFICA_B(NotificationList& list, int current);

// The attachment of the add and modify dialog: `picked` when a file was chosen (or the picker
// cancelled, which removes the attachment) in this dialog; `path` the chosen file ("": none).
struct AttachmentChoice {
    QString path;
    bool picked = false;
};
// Picks the attachment. A file of 32 MiB or more is refused and the attachment stays; a
// cancelled picker removes it. `shown` (the text of `label`) follows.
void ADJU(gui::Label& label, QString& shown, AttachmentChoice& attachment);
// Checks the dialog's values (`focus` is told the control to correct), asks, and writes the
// notification in one transaction that also reads the list again. True when saved.
bool GRABANOTI(bool isNew, qint64 rowId, const NotificationDraft& draft,
               const std::vector<Choice>& courses, const std::vector<Choice>& students,
               const AttachmentChoice& attachment, NotificationList& list,
               const std::function<void(DraftProblem)>& focus);
// Deletes the notification at `current` (after asking); true when deleted.
bool ELIMINOTI(NotificationList& list, int current);

// Fills the course and student lists of a school; false (lists untouched) for an empty
// school code, false with both lists empty when the server refused a read.
bool RECARGA(const QString& school, std::vector<Choice>& courses, std::vector<Choice>& students);

}  // namespace services
