#pragma once

#include "base/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Salary receipts: the rules of the list and of the printed receipt, apart from the SQL
// (salary_queries.h), the drawing (salary_print.h) and the screen (salary_screen.cpp).
namespace services {

// A school of the teacher's receipts.
struct SalarySchool {
    QString code;  // e_sueldo.colegio
    QString name;  // parametros.colegio
};

// The school's tables the list and the receipt read.
struct SalaryLevel {
    QString name;  // niveles.nombre
    QString letter;
    QString cuit;
    QString address;    // direcole
    QString shortName;  // nomabrevia
};
struct SalarySubject {
    QString kind;  // decual
    QString code;
    QString name;
};
struct Situation {
    QString code;
    QString name;
};
struct SalaryTables {
    std::vector<SalaryLevel> levels;
    std::vector<SalarySubject> subjects;
    std::vector<Situation> situations;
};

// A receipt header (e_sueldo).
struct Receipt {
    qint64 number = 0;
    int month = 0;
    int year = 0;
    QString key;  // clave, 19 characters
    base::Decimal net;
    QDate liquidated;  // fec_liq
    base::Decimal hours;
    QString denomination;  // denoca
};

// A receipt line (c_sueldo with its concept), in the receipt's order.
struct ReceiptLine {
    QString code;                // codsuel
    QString name;                // codsuel.nombre
    base::Decimal remuneration;  // imp1
    base::Decimal bonus;         // imp2
    base::Decimal deduction;     // imp3
};

// A row of the receipts list.
struct ReceiptListRow {
    QString number;      // 8 zero-filled digits
    QString period;      // "MM/YYYY"
    QString liquidated;  // dd-mm-yyyy
    QString post;        // the post's name
    QString net;         // "$" and the amount in 10 with two decimals
    int position = 0;    // 1-based, in the query's order; 0 for the empty row
};

// The month's name in ten characters ("  Marzo   "); empty outside 1-12.
QString TMES(int month);
// The receipt's form of the month's name: trimmed and in upper case ("MARZO").
QString monthWord(int month);
// An amount in words, as the receipt asks for it: upper case, no prefix, the pieces wrapped at
// `width` characters ("MIL DOSCIENTOS TREINTA Y CUATRO CON CINCUENTA CENTAVO(S).").
QString NUMLETRA(base::Decimal amount, int width = 60);
// The receipt's line "Son Pesos: ... con CC/100" for a net amount (negatives with "(-) ").
QString amountInWordsLine(base::Decimal net);

// True when the post is not a subject (key characters 6-19 all "-").
bool isNonSubjectPost(const QString& key);
// The post's name: the subject's name (kind = key 1, code = key 2-4), or "DOCENTE: " and the
// name of the level of key 1 for a post that is not a subject.
QString postName(const QString& key, const SalaryTables& tables);
// The list's rows; one empty row when there is no receipt.
std::vector<ReceiptListRow> receiptListRows(const std::vector<Receipt>& receipts,
                                            const SalaryTables& tables);
// A line's amount as the list of lines shows it: width 10, two decimals, "     --.--" when not
// above zero.
QString lineAmountText(base::Decimal amount);
// The row step of the printed lines: 0.5 cm, 0.35 cm with more than 18 lines.
double lineStep(int lines);

// The bank of the school's deposits.
QString bankName(const QString& school);
// The last pension deposit: the month before the paid month (with its year) and the
// liquidation's day in the month before the liquidation's, as dd-mm-yy; the day is held to the
// last day of that month.
struct PensionDeposit {
    QString period;  // "FEBRERO 2026"
    QString date;    // "28-02-26"
};
PensionDeposit lastPensionDeposit(int month, int year, const QDate& liquidated);
// The level of the receipt's header: the level of key 17, or of key 1 when key 17 is "-".
const SalaryLevel* headerLevel(const QString& key, const SalaryTables& tables);
// The name of the logo in the database's file table: the school code and ".BMP", or, when the
// level has its own CUIT, the school code, "_", the level letter and ".BMP". Empty when the
// school code is not four digits or the letter not a letter (nothing else may name a file).
QString logoName(const QString& school, const SalaryLevel* level);

// Everything the printed receipt shows, resolved from the rows.
struct ReceiptPrint {
    QString school;
    QByteArray logo;      // the picture's bytes; empty prints no logo
    QString headerLine1;  // level short name or school name
    QString headerLine2;  // level address up to "- TELEFAX", or the school address
    QString cuit;
    QByteArray signature;  // parametros.firma; empty prints no picture
    QString signatureCaption;
    QString teacherName;
    QString cuil;
    QString seniority;  // "mm-yyyy" of antiguedad
    QString situation;  // the revista situation's name
    QString post;       // post name + " (" + denoca + ")"
    QString hours;      // one decimal, trimmed
    int month = 0;
    int year = 0;
    QDate liquidated;
    std::vector<ReceiptLine> lines;
};

// The school and level rows the header comes from.
struct ReceiptSchool {
    QString name;     // parametros.colegio
    QString address;  // parametros.direccion
    QString cuit;
    QByteArray signature;
    QString signatureCaption;
};
struct ReceiptTeacher {
    QString name;
    QString cuil;
    QDate seniority;  // antiguedad
};
ReceiptPrint receiptPrint(const QString& school, const Receipt& receipt, const SalaryTables& tables,
                          const ReceiptSchool& schoolRow, const ReceiptTeacher& teacher,
                          std::vector<ReceiptLine> lines);

}  // namespace services
