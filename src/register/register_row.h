#pragma once

#include "base/decimal.h"
#include "base/value.h"

#include <QChar>
#include <QList>
#include <QString>
#include <vector>

// A register row: one grade record (one student, one subject, one school year) as the grade
// grid shows it and as grade entry, the grade save, the consultation and the learning screens
// read and change it. The row is a fixed-position list of cells numbered from 1; its length and
// the meaning of most cells depend on the level of the course (and, at the secondary level, on
// the row kind). The cell numbers below are the ones every reader of the row uses.
namespace reg {

using base::Decimal;

// Cells that mean the same at every level.
namespace common {
enum Cell : int {
    Name = 1,            // by subject: sort prefix + student name; by student: subject name
    Key = 2,             // by subject: student document (8); by student: subject key (4)
    Changed = 22,        // logical: grade entry or the save changed the row
    RecordKey = 24,      // student (8) + subject key (4) + plan key (15), 27 characters
    DivisionShift = 49,  // characters 16-18 of the record's curso
    Cursado = 51,        // the student's alumnos.cursado (by subject); empty by student
};
}  // namespace common

// Kindergarten rows (inicial), 51 cells.
namespace inicial {
inline constexpr int kCells = 51;
enum Cell : int {
    Term1 = 3,      // a_1: text of the first four-month term
    Term2 = 4,      // a_2: text of the second four-month term
    Learning = 5,   // materias.adicional: the learning description
    Field = 6,      // materias.area: curricular field 1-7 (number)
    RowId = 7,      // sql_rowid (number)
    Student = 8,    // codigo (student document)
    FieldName = 9,  // SACACAMPO of cell 6
};
}  // namespace inicial

// Primary rows (primario), 56 cells.
namespace primario {
inline constexpr int kCells = 56;
enum Cell : int {
    Mark1 = 3,  // e_1 (under form O the stage-1 valuation)
    Mark2 = 4,  // e_2 (under form O the stage-2 valuation)
    Mark3 = 5,  // e_3
    Definitive = 6,
    Digit = 7,  // materias.digito
    Recovery = 8,
    SubjectName = 9,
    RowId = 10,
    Traits1 = 11,  // rasgos_1 .. rasgos_5: cells 11-15
    Traits2 = 12,
    Traits3 = 13,
    Traits4 = 14,
    Traits5 = 15,
    Traits1Stage2 = 16,  // rasgos_1pe .. rasgos_5pe: cells 16-20
    Traits2Stage2 = 17,
    Traits3Stage2 = 18,
    Traits4Stage2 = 19,
    Traits5Stage2 = 20,
    Ppi1 = 52,  // logical
    PpiText1 = 53,
    Ppi2 = 54,  // logical
    PpiText2 = 55,
    Synthesis = 56,
};
}  // namespace primario

// Tertiary rows (terciari), 51 cells. Mark cells hold two characters: 99 "A ", 98 "P ",
// 97 "N ", 0 two blanks, other numbers right-aligned.
namespace terciari {
inline constexpr int kCells = 51;
enum Cell : int {
    Eval1 = 3,  // p1 .. p4: cells 3-6
    Eval2 = 4,
    Eval3 = 5,
    Eval4 = 6,
    Eval5 = 8,  // p5 .. p8: cells 8-11
    Eval6 = 9,
    Eval7 = 10,
    Eval8 = 11,
    Recovery1 = 13,
    Recovery2 = 14,
    Attendance = 15,     // asiste: attendance option number
    FinalInstance = 16,  // ief
    ApprovalDate = 17,   // fechaprob as dd-mm-yyyy
    Stage = 18,          // etapa (number)
    Condition = 19,      // condicion
    Definitive = 20,     // definitiva
    SubjectName = 35,
    RowId = 36,
};
}  // namespace terciari

// Secondary rows (medio), 75 cells. Numeric rows hold marks as two-character texts and the
// FUNPROME texts in 10, 18, 19, 25, 42; letter, adult and annual-module rows hold the letters.
namespace medio {
inline constexpr int kCells = 75;
enum Cell : int {
    Mark1_1 = 3,  // e1_1 .. e1_6 (letter rows: l1_1, l1_2, l1_3, r1, r2, r3): cells 3-8
    Mark1_2 = 4,
    Mark1_3 = 5,
    Mark1_4 = 6,
    Mark1_5 = 7,
    Mark1_6 = 8,
    Conduct1 = 9,
    Period1 = 10,  // period-1 text (letter rows: pl_1)
    Mark2_1 = 11,  // e2_1 .. e2_6 (letter rows: l2_1, l2_2, l2_3, r4, r5, r6): cells 11-16
    Mark2_2 = 12,
    Mark2_3 = 13,
    Mark2_4 = 14,
    Mark2_5 = 15,
    Mark2_6 = 16,
    Conduct2 = 17,
    Period2 = 18,       // period-2 text (letter rows: pl_2)
    Final = 19,         // final text (letter rows: pf)
    DecemberExam = 20,  // coloquio, five characters
    ExamDate = 21,      // fechaexa, dd-mm-yyyy
    Absent = 23,        // aus_colo (logical)
    Definitive = 25,    // definitive text
    DefinitiveNumber = 26,
    OtherSchool1 = 27,  // eo_c (number)
    AreaOrModule = 28,  // areaomodu
    ModuleMark = 29,    // notamodu (number)
    FebruaryExam = 30,  // complement, five characters
    RowKind = 33,       // numolet
    BookAndFolio = 34,  // libfolcol (8)
    Mark3_1 = 35,       // e3_1 .. e3_6 (letter rows: l3_1, l3_2, l3_3, r7, r8, "--"): 35-40
    Mark3_2 = 36,
    Mark3_3 = 37,
    Mark3_4 = 38,
    Mark3_5 = 39,
    Mark3_6 = 40,
    Conduct3 = 41,
    Period3 = 42,       // period-3 text (letter rows: pl_3)
    OtherSchool2 = 43,  // eo_c2 (number)
    Traits1 = 44,       // rasgos_1, rasgos_2, rasgos_3: cells 44-46
    Traits2 = 45,
    Traits3 = 46,
    SubjectName = 47,
    RowId = 48,
    Year = 50,           // c_lectivo (number)
    Traits1Stage2 = 52,  // rasgos_1pe .. rasgos_3pe: cells 52-54
    Traits2Stage2 = 53,
    Traits3Stage2 = 54,
    R343_1 = 55,  // number
    R343_2 = 56,  // number
    Traits4 = 57,
    Traits5 = 58,
    Traits4Stage2 = 59,
    Traits5Stage2 = 60,
    Mark_1 = 61,  // e_1 .. e_10: cells 61-70 (letter rows: cycle level texts in 67-70)
    Mark_2 = 62,
    Mark_3 = 63,
    Mark_4 = 64,
    Mark_5 = 65,
    Mark_6 = 66,
    Mark_7 = 67,
    Mark_8 = 68,
    Mark_9 = 69,
    Mark_10 = 70,
    Ppi1 = 71,  // logical
    PpiText1 = 72,
    Ppi2 = 73,  // logical
    PpiText2 = 74,
    Synthesis = 75,
};
}  // namespace medio

// One row. Cells are typed values (texts, numbers, logicals, dates as texts, or no value);
// reading a cell outside the row gives no value. Beside what a cell shows, the row keeps the
// value the cell stands for in the grade table (a mark 7.50 shown as " 7", a stored definitive
// beside the one the grid computes): change checks and saves use it, so that no shown text is
// read back as a value. A cell set to a text it does not show already drops its stored value
// (the new one is what the cell shows); a cell set to what it shows keeps it.
class RegisterRow {
  public:
    RegisterRow() = default;
    // An empty row of the layout of `level` (I, P, M, T): every cell without a value.
    explicit RegisterRow(QChar level);

    QChar level() const { return level_; }
    int size() const { return int(cells_.size()); }

    const base::Value& cell(int n) const;
    void set(int n, const base::Value& v);
    // The value the cell stands for in the table: the stored value kept beside the cell, or
    // the cell's own value when it keeps none.
    const base::Value& tableValue(int n) const;
    // Shows `shown` in the cell and keeps `stored` beside it.
    void setShown(int n, const base::Value& shown, const base::Value& stored);
    // Shows `shown` with the value `stored` unless the cell shows `shown` already: then the
    // cell keeps the value it stands for (a typed " 7" over a stored 7.50 cannot be told from
    // the 7.50 left alone).
    void changeShown(int n, const base::Value& shown, const base::Value& stored);
    void setText(int n, const QString& s) { set(n, base::Value::text(s)); }
    void setNumber(int n, Decimal d) { set(n, base::Value::number(d)); }
    void setLogical(int n, bool b) { set(n, base::Value::logical(b)); }

    QString text(int n) const { return cell(n).toText(); }
    Decimal number(int n) const { return cell(n).toNumber(); }
    bool logical(int n) const { return cell(n).toBool(); }

    // The common cells by name.
    QString name() const { return text(common::Name); }
    QString key() const { return text(common::Key); }
    bool changed() const { return logical(common::Changed); }
    void setChanged(bool c = true) { setLogical(common::Changed, c); }
    QString recordKey() const { return text(common::RecordKey); }
    QString studentDocument() const;  // cell 24, characters 1-8
    QString subjectKey() const;       // cell 24, characters 9-12
    QString planKey() const;          // cell 24, characters 13-27
    QString divisionShift() const { return text(common::DivisionShift); }
    QString cursado() const { return text(common::Cursado); }

    // The record's sql_rowid, wherever the level keeps it (cells 7, 10, 36, 48).
    qint64 rowId() const;
    // A secondary row with letters (numolet "L", "A" or "U") rather than numeric marks.
    bool isLetterRow() const;

  private:
    QChar level_;
    std::vector<base::Value> cells_;   // cell n at index n - 1
    std::vector<base::Value> stored_;  // the same positions; no value where the cell is it
};

using RegisterRowList = QList<RegisterRow>;

// The number of cells of a level's rows: 51 at I and T, 56 at P, 75 at M; 0 for any other.
int cellCount(QChar level);

}  // namespace reg
