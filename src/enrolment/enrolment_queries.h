#pragma once

#include "base/decimal.h"
#include "db/rows.h"
#include "enrolment/enrolment_rules.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace sql {
class Connection;
}

// The reads and writes of the enrolment. A read the server refused gives nothing (the
// connection's error routine has spoken), never rows as if there were none.
namespace enrolment {

// ---- the school's levels (niveles, in codigo order)
struct LevelInfo {
    QChar letter;        // codigo
    QString name;        // nombre
    int fileNumber = 0;  // legajo
    QDate start;         // inicio
    QDate end;           // final
    qint64 rowId = 0;
    QString shortName;  // nomabrevia
    QString address;    // direcole
    int maxOwed = 0;    // c_mat_repi
};
[[nodiscard]] db::Rows<LevelInfo> schoolLevels(sql::Connection& conn, const QString& school);

// The preceptor's name: the logged-in teacher when the teacher keeps a course of the school
// (c_prece) and has a prece row; no row otherwise.
[[nodiscard]] db::FirstRow<QString> preceptorName(sql::Connection& conn, const QString& school,
                                                  const QString& teacher);

// ---- the enrolment list
struct EnrolmentListRow {
    QString name;      // nombre
    QString document;  // codigo
    QString tido;
    QString sex;                 // dato_1: "Femenino" / "Masculino"
    QString address;             // direccion
    QString town;                // ciu
    QString postCode;            // ciudv
    QString phone;               // te
    QString birthTown;           // ciuna
    QDate birthDate;             // fechanaci
    QString courseLabel;         // dato_2
    int age = 0;                 // edad
    QString current;             // cu1
    QString previous;            // cu2
    bool preRegistered = false;  // preinscri
    int borra = 0;
    QString cursado;
    QString course;  // clave
    qint64 rowId = 0;
    QString sexo;
    QString registration;  // num_mat
    QString preCourse;     // preinscur
    QDate entryDate;       // fecing
    bool associate = false;
    QString category;
    int collector = 0;
};

enum class ListGroup {
    All = 1,
    Attending = 2,
    LeftThisYear = 3,
    NotAttending = 4,
    PreRegistered = 5
};
struct ListFilter {
    QString school;
    int year = 0;  // C_LECTIVO, for the state texts
    QDate today;   // FECHASIS, for the age
    ListGroup group = ListGroup::All;
    QStringList levels;        // the level letters of the all-levels set (" " first)
    QChar chosenLevel = u' ';  // blank: every level of the set
};
[[nodiscard]] db::Rows<EnrolmentListRow> enrolmentList(sql::Connection& conn,
                                                       const ListFilter& filter);

// ---- one student's enrolment
struct CourseChoice {
    QString label;
    QString key;
    QString plan;
};
// A blank entry, then the school's courses the preceptor keeps, in course order.
[[nodiscard]] db::Rows<CourseChoice> preceptorCourseList(sql::Connection& conn,
                                                         const QString& school,
                                                         const QString& preceptor);

struct PreviousEnrolment {
    QString course;        // the text, or "NO EXISTEN DATOS"
    QString registration;  // num_mat, "----------" or "NO EXISTEN DATOS"
};
[[nodiscard]] std::optional<PreviousEnrolment> previousEnrolment(sql::Connection& conn,
                                                                 const QString& document,
                                                                 QChar level);

struct ExamBlocks {
    QStringList permits;  // "0012 - MATEMATICA"
    QStringList records;
};
[[nodiscard]] std::optional<ExamBlocks> examBlocks(sql::Connection& conn, const QString& school,
                                                   const QString& document);

// The student's owed subjects (medio rows of any year with a condition and proceso '0').
[[nodiscard]] db::Rows<OwedRow> owedRows(sql::Connection& conn, const QString& school,
                                         const QString& document);

struct FeeRow {
    int month = 0;
    bool charge = false;   // cuota
    base::Decimal amount;  // importe
};
[[nodiscard]] db::Rows<FeeRow> feeRows(sql::Connection& conn, const QString& school,
                                       const QString& document, int year);

struct Category {
    QString code;
    QString label;
    base::Decimal amount;
    bool annual = false;
};
[[nodiscard]] db::Rows<Category> categories(sql::Connection& conn, const QString& school);
struct Collector {
    int code = 0;
    QString label;
};
[[nodiscard]] db::Rows<Collector> collectors(sql::Connection& conn, const QString& school);

[[nodiscard]] std::optional<ModalityRow> modality(sql::Connection& conn, const QString& school,
                                                  const QString& code);
[[nodiscard]] std::optional<HistoryRow> lastHistory(sql::Connection& conn, const QString& school,
                                                    const QString& document, int year);
[[nodiscard]] db::Rows<ExistingGradeRow> existingGradeRows(sql::Connection& conn,
                                                           const QString& school,
                                                           const QString& document, int year,
                                                           QChar level);

// ---- the save

// The rows a press's inserts generated: the table and the row's sql_rowid.
using GeneratedRows = std::vector<std::pair<QString, qint64>>;

// An earlier press of this save whose COMMIT's answer was lost and could not be asked about:
// the rows its inserts generated, and whether this press asks for the same writes.
struct EarlierPress {
    GeneratedRows generated;
    bool sameWrites = false;
};

struct SaveRequest {
    QString school;
    int year = 0;
    QString teacher;  // usuario_q
    QDate today;      // FECHASIS, read again for the save
    const EnrolmentListRow* student = nullptr;
    QString chosen;  // K
    int type = 1;
    bool courseChange = false;
    QDate changeDate;
    QDate entryDate;
    bool transfer = false;
    students::PlanSubjectList subjects;
    bool newFeeAccount = false;
    bool entersFees = false;
    const Category* category = nullptr;
    int collector = 0;
    bool mustPay = false;
    bool paid = false;
    base::Decimal amount;
    int firstFeeMonth = 0;
    int lastFeeMonth = 0;
    const EarlierPress* earlier = nullptr;  // none: no earlier press is in doubt
    QSet<qint64> keptRows;  // grade rows of unticked subjects the user chose to keep
};
// The statements of the save, in order; false as soon as one is refused. The caller runs them
// inside a transaction. The first locks the student's row and compares its enrolment state with
// the list's copy: when another user enrolled, annulled or moved the student meanwhile,
// `changedMeanwhile` is set and nothing is written.
// An earlier press in doubt is told by the rows it generated, looked for under the same lock
// (the student's row alone cannot tell: an enrolment may leave it as it was). All there: it was
// stored; the save writes nothing more and goes through when it asks for the same writes, and
// is refused as changed meanwhile when it asks for others. None there: it was not stored, and
// the save goes on as a first press. Some: another user removed them, refused. An earlier press
// that generated no rows wrote the student's row and nothing that a second write would double:
// a row that holds the enrolment this save writes is then taken for it.
bool writeEnrolment(sql::Connection& conn, const SaveRequest& req, bool& changedMeanwhile);

// The grade rows of this year that the save deletes for the unticked subjects of a student who
// stays in the course (none when the student moves: a division change moves the rows, a change
// of course asks its own question); SaveRequest::keptRows are spared.
std::vector<qint64> untickedGradeRows(const EnrolmentListRow& student, const QString& chosen,
                                      bool courseChange, const students::PlanSubjectList& subjects);

// ---- the annulment
struct AnnulRequest {
    QString school;
    int year = 0;
    QString teacher;
    QDate today;
    const EnrolmentListRow* student = nullptr;
    QString course;  // the chosen course key
    QChar outcome = u' ';
};
bool writeAnnulment(sql::Connection& conn, const AnnulRequest& req);

// The school's courses (codigo, plan, actual) for the annulment's course list.
struct SchoolCourse {
    QString key;
    QString plan;
    bool current = false;
};
[[nodiscard]] db::Rows<SchoolCourse> schoolCourses(sql::Connection& conn, const QString& school);

}  // namespace enrolment
