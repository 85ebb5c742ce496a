#pragma once

#include "base/value.h"
#include "grading/context.h"
#include "grading/subject_marks.h"
#include "register/register_row.h"

#include <QHash>
#include <QString>

// Building register rows from grade records: ARMAMATRIXW fills one row of the level's layout
// from a record of inicial, primario, medio or terciari; CARCARMODUW adds a record to a
// student's area and module table; SACACAMPO names the curricular fields of kindergarten.
namespace reg {

// One row of a table as read: column name (lower case) to typed value. A column the row does
// not have reads as no value (0, empty text, empty date, false).
class Record {
  public:
    Record() = default;
    explicit Record(QHash<QString, base::Value> values) : values_(std::move(values)) {}

    const base::Value& value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toText(); }
    Decimal number(const QString& column) const { return value(column).toNumber(); }
    int toInt(const QString& column) const { return value(column).toInt(); }
    QDate date(const QString& column) const { return value(column).toDate(); }
    bool logical(const QString& column) const { return value(column).toBool(); }
    bool has(const QString& column) const { return values_.contains(column); }
    bool isEmpty() const { return values_.isEmpty(); }
    void set(const QString& column, const base::Value& v) { values_.insert(column, v); }

  private:
    QHash<QString, base::Value> values_;
};

// What every row of one grid shares.
struct RowBuildContext {
    grading::GradingContext grading;  // school, year, pass mark, learning contents, today
    QChar level;                      // the course's level letter (course key character 10)
    grading::ModalityFlags modality;  // the course's modali flags
    grading::LevelRow levelRow;       // the niveles row of the school and level
    QString form;                     // the grading form in force
    // The student's absence total, asked by FUNPROME under form E without learning contents.
    grading::AbsenceTotal absences;
};

// The two-character mark text of a register row: the whole number right-aligned, "--" for 0.
// A number that needs three digits (a bimester mark of 10.0 kept as 100) keeps them.
QString rowMarkText(Decimal n);
// A tertiary mark cell: 99 "A ", 98 "P ", 97 "N ", 0 two blanks, any other number
// right-aligned in two characters.
QString tertiaryMarkText(Decimal n);
// A tertiary mark cell of a mark that may be missing: no value (a NULL column) two blanks; a
// stored 0 " 0"; any other number as tertiaryMarkText.
QString tertiaryMarkCell(const base::Value& mark);

// The tertiary mark columns, in the order of the flags of kTertiaryNoMarkColumn.
extern const char* const kTertiaryMarkColumns[12];
// The column a read of terciari adds (tertiaryRecordColumns): one character per mark column, "1"
// where the column is NULL (no mark), "0" where it holds a value (a 0 included).
inline const QString kTertiaryNoMarkColumn = QStringLiteral("sin_nota");
// What a read of a grade table selects: every column, and at level T the flags above.
QString gradeRecordColumns(QChar level);

// Appends the row of `record` to `rows`. `name` and `key` go to cells 1 and 2, `subject` is the
// materias row of the record's subject, `table` the student's area and module table (empty by
// subject), `planKey` and `divisionShift` characters 1-15 and 16-18 of the record's curso and
// `cursado` the student's state (empty by student). A level letter other than I, P, M or T
// appends nothing.
void ARMAMATRIXW(const Record& record, RegisterRowList& rows, const QString& name,
                 const QString& key, const Record& subject, const RowBuildContext& ctx,
                 const grading::AreaModuleTable& table, const QString& planKey,
                 const QString& divisionShift, const QString& cursado);

// Appends a medio record to the student's table as an area member (type A, R or C) or a
// module (any other type). Callers pass only records with an area or module tag whose row
// kind is neither "L" nor "A".
void CARCARMODUW(grading::AreaModuleTable& table, const Record& record);

// The name of a kindergarten curricular field (1-7); "" for any other number.
QString SACACAMPO(int field);

}  // namespace reg
