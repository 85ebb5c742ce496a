#pragma once

#include "base/decimal.h"
#include "base/value.h"
#include "platform/gui/dialog.h"
#include "students/plan_queries.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <variant>
#include <vector>

// The student record form: its values, the map of its slots to the controls of its six pages
// and to the columns of `alumnos`, and the rules that fill and enable it. Pure functions of
// their arguments; the reads are in record_queries.h, the screen in record_screen.cpp.
namespace students {

enum class FormMode { New = 1, Change = 2 };

// A parent's or the tutor's data (slots 18-26, 100, 96 and the mother's and tutor's alike).
struct ParentValues {
    int docType = 1;     // index into the document types
    int document = 0;    // 8 digits
    QString name;        // surname and name, 30
    QDate birthDate;     //
    QString address;     // 30
    int town = 0;        // index into the towns
    QString workplace;   // 30
    int occupation = 1;  // index into the occupations
    QString email;       // 50
    QString phone;       // 20
    bool mayCollect = false;
};

// One scanned document of the student (slot 103).
struct DocumentRow {
    QString description;
    QString fileName;
    QByteArray archive;
    qint64 rowId = 0;
    bool edited = false;  // changed in this form (a stored row is written only then)
    qint64 fileSize = 0;  // the size of a file picked in this form
};

// The form's values by slot number (see kSlots for the control and column of each).
struct StudentFormValues {
    int docType = 1;                     // 1
    int document = 0;                    // 3
    int sex = 1;                         // 4: 1 female, 2 male
    QString surname;                     // 5
    QString names;                       // 6
    QString phone;                       // 7
    QDate birthDate;                     // 8
    QString address;                     // 9
    int homeTown = 0;                    // 10
    QString homePostalCode;              // 12
    QString homePlace;                   // 13
    int birthTown = 0;                   // 14
    QString birthPostalCode;             // 16
    QString birthPlace;                  // 17
    ParentValues father;                 // 18-26, 100, 96
    ParentValues mother;                 // 27-35, 101, 97
    ParentValues tutor;                  // 36-44, 102, 98
    int level = 1;                       // 48
    int fileNumber = 0;                  // 50
    QString registration;                // 51
    QDate entryDate;                     // 52
    QString certificateType;             // 53
    QString certificateIssuer;           // 54
    QDate certificateDate;               // 55
    QString birthCertificate;            // 56
    bool attends = true;                 // 57
    QString courseCaption;               // 58
    int course = 1;                      // 59
    int currentCourses = 1;              // 60: 1 current, 2 past
    bool alternatives = false;           // 61
    bool transfer = false;               // 62
    bool repeats = false;                // 63
    QString remarks;                     // 64
    bool psychoPhysical = false;         // 65
    bool physicalEducation = false;      // 66
    int bloodGroup = 1;                  // 67
    QList<int> vaccines;                 // 68: positions in the vaccine catalogue
    QString insurer;                     // 69
    QString extra1, extra2, extra3;      // 70-72
    bool feeDue = false;                 // 73
    bool feePaid = false;                // 74
    QString feeAmount;                   // 75 ("99999.99")
    bool feeData = false;                // 76
    int category = 1;                    // 77
    int collector = 1;                   // 79
    bool insured = false;                // 81
    QDate insuredSince;                  // 82
    int divisionChange = 1;              // 86: 1 none, 2 changed
    QString newCourse;                   // 87
    QDate divisionChangeDate;            // 88
    bool newAlternatives = false;        // 89
    int preEnrolment = 1;                // 90: 1 none, 2 pre-enrolled for next year
    QString preEnrolmentCourse;          // 91
    QString notice;                      // 92
    QString email;                       // 94
    QString status;                      // 95
    QString cuil;                        // 99
    std::vector<DocumentRow> documents;  // 103
};

// The selection lists a combo indexes into; every list but the level list starts with a blank
// entry.
enum class SlotList {
    None,
    DocumentTypes,
    Towns,
    Occupations,
    BloodGroups,
    Categories,
    Collectors
};

// A reference to one slot's variable.
using SlotRef = std::variant<QString*, int*, bool*, QDate*>;

// How a slot is read from its column of `alumnos`.
enum class Load {
    None,    // not loaded from the row (or loaded by a rule of its own)
    Text,    // trimmed on the right
    Number,  // a number, or a text read as one
    Date,
    Logical,
    Code,  // a code turned into the index of its list
};

// One slot: its number, the control it is bound to (page 0 is the frame, 0 for no control),
// the control's kind and picture, and the column it is loaded from.
struct Slot {
    int slot;
    int page;
    int control;
    gui::Kind kind;
    const char* picture;  // "" for none, "@!" upper case, ...
    const char* column;   // "" for none
    Load load;
    SlotList list;
    SlotRef (*ref)(StudentFormValues&);
};
const std::vector<Slot>& kSlots();
const Slot* findSlot(int slot);
SlotRef slotRef(StudentFormValues& v, int slot);

// The characters of `c_const` the certificate's issuer takes (its date follows them).
inline constexpr int kCertificateIssuerWidth = 30;
// The characters a slot's text field may take: what its column holds (`columnWidth`, -1 when
// unknown), or less where the save keeps less.
int slotTextWidth(const Slot& s, int columnWidth);

// One entry of a selection list: the text shown and the code stored.
struct ListEntry {
    QString text;
    QString code;
    QString extra;  // towns: "provincia-departa-pais"; categories: importe
};
using SelectionList = std::vector<ListEntry>;

// The selection lists of the form, each with its leading blank entry.
struct SelectionLists {
    SelectionList documentTypes, towns, occupations, bloodGroups, categories, collectors;
    const SelectionList& of(SlotList list) const;
};
// The position (1-based) of the first entry whose code begins with `code`; 0 when the code is
// blank or begins no entry.
int codeIndex(const SelectionList& list, const QString& code);
// The code of an index; empty for 0 or out of range.
QString indexCode(const SelectionList& list, int index);

// The level of the opened course (niveles).
struct LevelValues {
    bool found = false;
    QChar code;
    QString name;
    int fileNumber = 0;  // legajo
    QDate start, end;    // inicio, final
    qint64 rowId = 0;
};

// One course of the school (cursos) as CARGACURSO reads it.
struct SchoolCourse {
    QString key;
    QString plan;
    QString contratu;
    bool current = false;
};

// The five parallel course lists, each starting with a blank entry.
struct CourseLists {
    QStringList labels{QString()}, plans{QString()}, keys{QString()}, levels{QString()},
        contratu{QString()};
    void add(const SchoolCourse& c);
    int count() const { return int(keys.size()); }
};

// What the form is opened over.
struct FormContext {
    FormMode mode = FormMode::New;
    bool attending = true;  // the attending flag of the call
    QString school;         // CODI_COLEGIO
    int year = 0;           // C_LECTIVO
    QString schoolTown;     // the school's town code (cell 5 of the course row)
    QString openedCourse;   // the course key of the list
    QDate today;            // FECHASIS
    LevelValues level;
};

// The `alumnos` row of a student by column name.
using StudentRow = QHash<QString, base::Value>;

// The state of a stored record the form keeps besides its slots.
struct StoredRecord {
    int borra = 0;
    bool preEnrolled = false;           // preinscri
    bool preEnrolmentNoCourse = false;  // preinscri, a blank clave and cursado "2  "
    QString course;                     // clave
    QString preEnrolmentCourse;         // preinscur
    QString cursado;
    qint64 rowId = 0;
};
StoredRecord storedRecord(const StudentRow& row);

// The course label of a course key: grade, "º '", division, "' ", shift, a blank, modality.
QString recordCourseLabel(const QString& courseKey);

// The entry date of a new record: `inicio` before the school year, today within it, `final`
// after it.
QDate defaultEntryDate(const LevelValues& level, const QDate& today);

// Postal code and place of a town index.
void townPlace(const SelectionList& towns, int index, QString& postalCode, QString& place);

// The status line (slot 95).
QString statusLine(bool attends, bool preEnrolmentNoCourse, int year);

// CARGACURSO without the controls: builds the course lists from the school's courses of the
// opened course and sets slots 59 and 60 (61 is set by the caller from the plan).
void CARGACURSO(FormMode mode, const QString& studentCourse, const std::vector<SchoolCourse>& read,
                CourseLists& lists, StudentFormValues& v);

// Change mode: whether the stored course is one the course combo cannot show (missing from the
// school's courses, or its level without a niveles row). The save then keeps the stored key
// instead of writing the blank entry, and the form says so on page 3.
bool storedCourseUnshown(FormMode mode, const QString& storedCourse, const CourseLists& lists);
QString storedCourseKeptNotice(const QString& storedCourse);

// RECARGAFICHA: the defaults of a new record, or the values of a stored one (`row`).
void RECARGAFICHA(const FormContext& ctx, const SelectionLists& lists, const StudentRow& row,
                  StudentFormValues& v);
// The slots loaded from the columns of a row by the slot map (codes through their lists).
void loadColumns(const StudentRow& row, const SelectionLists& lists, StudentFormValues& v);

// The date of a stored `c_const`: the eight characters after the 30 of the issuer, read only
// when they are a date as the form writes it ("dd-MM-yy"); an invalid date for blanks and for
// anything else (which the save then writes back as stored).
QDate certificateDateOf(const QString& cConst);
// The part of a stored `c_const` after the issuer, as stored.
QString certificateDatePart(const QString& cConst);

// The CUIL after the document field is left or the sex changed: the stored CUIL is kept unless
// it is empty or the document or sex differs from the one it was computed for.
QString cuilAfterChange(const QString& cuil, int document, int sex, int previousDocument,
                        int previousSex);

// The outcome of the check of a new document number (RECARGA_BORRADOR).
enum class BorradorOutcome {
    Accept,   // zero, or nowhere recorded
    Refuse,   // recorded in this school, or the copy was declined
    AskCopy,  // recorded in another school: ask to copy the record
};
BorradorOutcome borradorOutcome(int document, bool inThisSchool, bool elsewhere);
QString documentText(int document);  // 8 digits, zero-filled
// The amount of a fee field with the mask "99999.99", read the same way by the check and by
// the save: the whole part and the decimals shown, each without the blanks of the positions
// left empty around it ("150  .  " is 150); 0 when that is not a number.
base::Decimal feeAmount(const QString& shown);

// The document of a stored row (its codigo), 8 digits.
QString rowDocument(const StudentRow& row);

// The copy of a record found in another school into a new record.
void copyFoundRecord(const FormContext& ctx, const SelectionLists& lists, const StudentRow& found,
                     StudentFormValues& v);

// One step of the enabling rules: a control of a page (0 the frame) enabled, disabled, shown
// or hidden.
enum class Op { Enable, Disable, Show, Hide };
struct ControlStep {
    int page;
    int control;
    Op op;
};
struct EnablingInput {
    FormMode mode = FormMode::New;
    int borra = 0;
    bool attends = true;
    bool preEnrolled = false;
    bool levelSelected = true;
    bool insured = false;
    bool noDocuments = true;   // slot 103 empty or one blank row
    bool nearYearEnd = false;  // the server date is later than final - 90 days
};
// The enabling when the form is up, in order.
std::vector<ControlStep> formEnabling(const EnablingInput& in);
// The final state of each control the steps touch: enabled and visible (unset when untouched).
struct ControlState {
    std::optional<bool> enabled;
    std::optional<bool> visible;
};
std::map<std::pair<int, int>, ControlState> finalState(const std::vector<ControlStep>& steps);

}  // namespace students

namespace students {

// Whether leaving the file-number field asks about a duplicate (BUSCALEGAJO): a number above 0
// held by a row of the level, in new mode, or in change mode by another document.
bool fileNumberQuestion(FormMode mode, int fileNumber, const QString& holderDocument,
                        const QString& document);

}  // namespace students
