/*
 * Holds the rules of the student record form: which control shows which value, how a stored row
 * becomes form values, and which controls are enabled. The table in kSlots ties a slot number to a
 * control, a column and a field; loadColumns goes through it, and RECARGAFICHA adds the values
 * that depend on the mode. Combo fields hold 1-based indexes into the selection lists, so those
 * lists must be read before a row is loaded. The remaining functions work out courses, status
 * texts, dates, CUIL and fee amounts from their arguments.
 */
#include "students/record_form.h"

#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"
#include "students/student_lists.h"

#include <QRegularExpression>

namespace students {

namespace {

using gui::Kind;

// Makes a function that returns a pointer to the field in whichever form object it is given, so
// one table serves the live form and scratch copies alike. The field's type decides which
// alternative of SlotRef is filled.
#define REF(member) [](StudentFormValues& v) -> SlotRef { return &v.member; }

// RECARGAFICHA shows this caption for new records and for rows whose `borra` is 0, and the other
// one for the rest.
const QString kCourseToEnrol = QStringLiteral("Sala/Grado/Curso a inscribir");
const QString kLastCourse = QStringLiteral("Última sala/grado/curso");

}  // namespace

// The slots, their controls and their columns; the parents' rows repeat for the mother and the
// tutor below.
const std::vector<Slot>& kSlots() {
    // Built once, on the first call. The load kind must suit the type of the field: Text needs a
    // QString, Number and Code an int, Date a QDate and Logical a bool, since loadColumns silently
    // leaves a field of another type alone. An entry with a column but Load::None is not filled by
    // the loop there; some of these, such as `sexo` and `c_const`, are read separately.
    static const std::vector<Slot> table = [] {
        std::vector<Slot> s = {
            // Page 1: personal data.
            {1, 1, 101, Kind::Combo, "", "tido", Load::Code, SlotList::DocumentTypes, REF(docType)},
            {3, 1, 103, Kind::Edit, "99999999", "codigo", Load::Number, SlotList::None,
             REF(document)},
            {4, 1, 104, Kind::Radio, "", "sexo", Load::None, SlotList::None, REF(sex)},
            {5, 1, 106, Kind::Edit, "@!", "sft_apell", Load::Text, SlotList::None, REF(surname)},
            {6, 1, 107, Kind::Edit, "@!", "sft_nombr", Load::Text, SlotList::None, REF(names)},
            {7, 1, 108, Kind::Edit, "@!", "te", Load::Text, SlotList::None, REF(phone)},
            {8, 1, 109, Kind::Edit, "", "fechanaci", Load::Date, SlotList::None, REF(birthDate)},
            {9, 1, 110, Kind::Edit, "@!", "direccion", Load::Text, SlotList::None, REF(address)},
            {10, 1, 111, Kind::Combo, "", "cod_ciu", Load::Code, SlotList::Towns, REF(homeTown)},
            {12, 1, 113, Kind::Edit, "", "", Load::None, SlotList::None, REF(homePostalCode)},
            {13, 1, 114, Kind::Edit, "", "", Load::None, SlotList::None, REF(homePlace)},
            {14, 1, 115, Kind::Combo, "", "cod_ciu_na", Load::Code, SlotList::Towns,
             REF(birthTown)},
            {16, 1, 117, Kind::Edit, "", "", Load::None, SlotList::None, REF(birthPostalCode)},
            {17, 1, 118, Kind::Edit, "", "", Load::None, SlotList::None, REF(birthPlace)},
            {99, 1, 119, Kind::Edit, "99-99999999-9", "cuil", Load::Text, SlotList::None,
             REF(cuil)},
            // Page 2: the father (the mother and the tutor follow the same pattern).
            {18, 2, 101, Kind::Combo, "", "tdoc_pad", Load::Code, SlotList::DocumentTypes,
             REF(father.docType)},
            {19, 2, 102, Kind::Edit, "99999999", "doc_pad", Load::Number, SlotList::None,
             REF(father.document)},
            {20, 2, 103, Kind::Edit, "@!", "nom_pad", Load::Text, SlotList::None, REF(father.name)},
            {21, 2, 104, Kind::Edit, "", "fnac_pad", Load::Date, SlotList::None,
             REF(father.birthDate)},
            {22, 2, 105, Kind::Edit, "@!", "dir_pad", Load::Text, SlotList::None,
             REF(father.address)},
            {23, 2, 106, Kind::Combo, "", "ciu_pad", Load::Code, SlotList::Towns, REF(father.town)},
            {24, 2, 107, Kind::Edit, "@!", "lugt_pad", Load::Text, SlotList::None,
             REF(father.workplace)},
            {25, 2, 108, Kind::Combo, "", "prof_pad", Load::Code, SlotList::Occupations,
             REF(father.occupation)},
            {26, 2, 109, Kind::Edit, "", "email_pad", Load::Text, SlotList::None,
             REF(father.email)},
            {100, 2, 4004, Kind::Edit, "", "tel_pad", Load::Text, SlotList::None,
             REF(father.phone)},
            {96, 2, 131, Kind::Check, "", "ret_pad", Load::Logical, SlotList::None,
             REF(father.mayCollect)},
            {27, 2, 110, Kind::Combo, "", "tdoc_mad", Load::Code, SlotList::DocumentTypes,
             REF(mother.docType)},
            {28, 2, 111, Kind::Edit, "99999999", "doc_mad", Load::Number, SlotList::None,
             REF(mother.document)},
            {29, 2, 112, Kind::Edit, "@!", "nom_mad", Load::Text, SlotList::None, REF(mother.name)},
            {30, 2, 113, Kind::Edit, "", "fnac_mad", Load::Date, SlotList::None,
             REF(mother.birthDate)},
            {31, 2, 114, Kind::Edit, "@!", "dir_mad", Load::Text, SlotList::None,
             REF(mother.address)},
            {32, 2, 115, Kind::Combo, "", "ciu_mad", Load::Code, SlotList::Towns, REF(mother.town)},
            {33, 2, 116, Kind::Edit, "@!", "lugt_mad", Load::Text, SlotList::None,
             REF(mother.workplace)},
            {34, 2, 117, Kind::Combo, "", "prof_mad", Load::Code, SlotList::Occupations,
             REF(mother.occupation)},
            {35, 2, 118, Kind::Edit, "", "email_mad", Load::Text, SlotList::None,
             REF(mother.email)},
            {101, 2, 4005, Kind::Edit, "", "tel_mad", Load::Text, SlotList::None,
             REF(mother.phone)},
            {97, 2, 132, Kind::Check, "", "ret_mad", Load::Logical, SlotList::None,
             REF(mother.mayCollect)},
            {36, 2, 119, Kind::Combo, "", "tdoc_tut", Load::Code, SlotList::DocumentTypes,
             REF(tutor.docType)},
            {37, 2, 120, Kind::Edit, "99999999", "doc_tut", Load::Number, SlotList::None,
             REF(tutor.document)},
            {38, 2, 121, Kind::Edit, "@!", "nom_tut", Load::Text, SlotList::None, REF(tutor.name)},
            {39, 2, 122, Kind::Edit, "", "fnac_tut", Load::Date, SlotList::None,
             REF(tutor.birthDate)},
            {40, 2, 123, Kind::Edit, "@!", "dir_tut", Load::Text, SlotList::None,
             REF(tutor.address)},
            {41, 2, 124, Kind::Combo, "", "ciu_tut", Load::Code, SlotList::Towns, REF(tutor.town)},
            {42, 2, 125, Kind::Edit, "@!", "lugt_tut", Load::Text, SlotList::None,
             REF(tutor.workplace)},
            {43, 2, 126, Kind::Combo, "", "prof_tut", Load::Code, SlotList::Occupations,
             REF(tutor.occupation)},
            {44, 2, 127, Kind::Edit, "", "email_tut", Load::Text, SlotList::None, REF(tutor.email)},
            {102, 2, 4006, Kind::Edit, "", "tel_tut", Load::Text, SlotList::None, REF(tutor.phone)},
            {98, 2, 133, Kind::Check, "", "ret_tut", Load::Logical, SlotList::None,
             REF(tutor.mayCollect)},
            // Page 3: curricular data.
            {48, 3, 101, Kind::Combo, "", "", Load::None, SlotList::None, REF(level)},
            {50, 3, 103, Kind::Edit, "99999", "legajo", Load::Number, SlotList::None,
             REF(fileNumber)},
            {51, 3, 104, Kind::Edit, "@!", "num_mat", Load::Text, SlotList::None,
             REF(registration)},
            {52, 3, 105, Kind::Edit, "", "fecing", Load::Date, SlotList::None, REF(entryDate)},
            {53, 3, 106, Kind::Edit, "@!", "t_const", Load::Text, SlotList::None,
             REF(certificateType)},
            {54, 3, 107, Kind::Edit, "@!", "c_const", Load::None, SlotList::None,
             REF(certificateIssuer)},
            {55, 3, 108, Kind::Edit, "", "c_const", Load::None, SlotList::None,
             REF(certificateDate)},
            {56, 3, 109, Kind::Edit, "@!", "partida", Load::Text, SlotList::None,
             REF(birthCertificate)},
            {57, 3, 110, Kind::Check, "", "", Load::None, SlotList::None, REF(attends)},
            {58, 3, 111, Kind::Label, "", "", Load::None, SlotList::None, REF(courseCaption)},
            {59, 3, 112, Kind::Combo, "", "clave", Load::None, SlotList::None, REF(course)},
            {60, 3, 113, Kind::Radio, "", "", Load::None, SlotList::None, REF(currentCourses)},
            {61, 3, 115, Kind::Check, "", "", Load::None, SlotList::None, REF(alternatives)},
            {62, 3, 116, Kind::Check, "", "", Load::None, SlotList::None, REF(transfer)},
            {63, 3, 117, Kind::Check, "", "", Load::None, SlotList::None, REF(repeats)},
            {64, 3, 118, Kind::Edit, "", "observa", Load::Text, SlotList::None, REF(remarks)},
            {94, 3, 124, Kind::Edit, "", "email", Load::Text, SlotList::None, REF(email)},
            {86, 0, 0, Kind::Button, "", "", Load::None, SlotList::None, REF(divisionChange)},
            {87, 0, 0, Kind::Edit, "", "", Load::None, SlotList::None, REF(newCourse)},
            {88, 0, 0, Kind::Edit, "", "", Load::None, SlotList::None, REF(divisionChangeDate)},
            {89, 0, 0, Kind::Check, "", "", Load::None, SlotList::None, REF(newAlternatives)},
            {92, 3, 123, Kind::Label, "", "", Load::None, SlotList::None, REF(notice)},
            // Page 4: other data.
            {65, 4, 101, Kind::Check, "", "cer_p_f", Load::Logical, SlotList::None,
             REF(psychoPhysical)},
            {66, 4, 102, Kind::Check, "", "fic_e_f", Load::Logical, SlotList::None,
             REF(physicalEducation)},
            {67, 4, 103, Kind::Combo, "", "sangre", Load::Code, SlotList::BloodGroups,
             REF(bloodGroup)},
            {69, 4, 105, Kind::Edit, "@!", "o_social", Load::Text, SlotList::None, REF(insurer)},
            {70, 4, 106, Kind::Edit, "@!", "datos1", Load::Text, SlotList::None, REF(extra1)},
            {71, 4, 107, Kind::Edit, "@!", "datos2", Load::Text, SlotList::None, REF(extra2)},
            {72, 4, 108, Kind::Edit, "@!", "datos3", Load::Text, SlotList::None, REF(extra3)},
            {76, 4, 112, Kind::Check, "", "", Load::None, SlotList::None, REF(feeData)},
            {73, 4, 109, Kind::Check, "", "", Load::None, SlotList::None, REF(feeDue)},
            {74, 4, 110, Kind::Check, "", "", Load::None, SlotList::None, REF(feePaid)},
            {75, 4, 111, Kind::Edit, "99999.99", "", Load::None, SlotList::None, REF(feeAmount)},
            {77, 4, 113, Kind::Combo, "", "categoria", Load::None, SlotList::Categories,
             REF(category)},
            {79, 4, 115, Kind::Combo, "", "cobrador", Load::None, SlotList::Collectors,
             REF(collector)},
            {81, 4, 117, Kind::Check, "", "seguro", Load::Logical, SlotList::None, REF(insured)},
            {82, 4, 118, Kind::Edit, "", "fec_seg", Load::Date, SlotList::None, REF(insuredSince)},
            {90, 0, 0, Kind::Edit, "", "", Load::None, SlotList::None, REF(preEnrolment)},
            {91, 0, 0, Kind::Edit, "", "preinscur", Load::None, SlotList::None,
             REF(preEnrolmentCourse)},
            // The frame.
            {95, 0, 100, Kind::Label, "", "", Load::None, SlotList::None, REF(status)},
        };
        return s;
    }();
    return table;
}

#undef REF

// Slot numbers are neither in order nor without gaps, so the table is searched rather than
// indexed. The pointer stays valid because the table is static and const.
const Slot* findSlot(int slot) {
    for (const Slot& s : kSlots())
        if (s.slot == slot) return &s;
    return nullptr;
}

int slotTextWidth(const Slot& s, int columnWidth) {
    // Slots 54 and 55 share the column `c_const`, so the issuer may take only its own part of the
    // width and not the whole column.
    if (s.slot == 54) return kCertificateIssuerWidth;
    return columnWidth;
}

SlotRef slotRef(StudentFormValues& v, int slot) {
    const Slot* s = findSlot(slot);
    // An unknown slot gives an empty reference, whose pointer is null; callers have to test it
    // before writing through it.
    return s ? s->ref(v) : SlotRef{};
}

const SelectionList& SelectionLists::of(SlotList list) const {
    switch (list) {
        case SlotList::DocumentTypes:
            return documentTypes;
        case SlotList::Towns:
            return towns;
        case SlotList::Occupations:
            return occupations;
        case SlotList::BloodGroups:
            return bloodGroups;
        case SlotList::Categories:
            return categories;
        case SlotList::Collectors:
            return collectors;
        case SlotList::None:
            // No default case, so a compiler can warn when a new list is added to the enum and
            // forgotten here.
            break;
    }
    // Static, because the caller receives a reference that must outlive this call.
    static const SelectionList none;
    return none;
}

// Turns a stored code into a 1-based combo index, 0 meaning nothing selected. indexCode goes the
// other way.
int codeIndex(const SelectionList& list, const QString& code) {
    const QString c = base::trimRight(code);
    if (base::isBlank(c)) return 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].code.isEmpty() && list[i].code.startsWith(c)) return int(i) + 1;
    return 0;
}

QString indexCode(const SelectionList& list, int index) {
    // The empty text for an index out of range is what the record checks read as "nothing
    // selected", so an entry with an empty code counts as no selection too.
    return index >= 1 && index <= int(list.size()) ? list[size_t(index - 1)].code : QString();
}

// The lists run in parallel: one index addresses the label, plan, key, level and contratu of the
// same course. Each call must therefore append to all of them.
void CourseLists::add(const SchoolCourse& c) {
    labels << recordCourseLabel(c.key);
    plans << c.plan;
    keys << c.key;
    levels << QString(keys::levelOfCourse(c.key));
    contratu << c.contratu;
}

StoredRecord storedRecord(const StudentRow& row) {
    StoredRecord r;
    r.borra = row.value(QStringLiteral("borra")).toInt();
    r.preEnrolled = row.value(QStringLiteral("preinscri")).toBool();
    r.course = row.value(QStringLiteral("clave")).toText();
    r.preEnrolmentCourse = row.value(QStringLiteral("preinscur")).toText();
    r.cursado = row.value(QStringLiteral("cursado")).toText();
    r.rowId = row.value(QStringLiteral("sql_rowid")).toInt();
    // All three conditions are needed: the pre-enrolment flag, no course, and a `cursado` of "2".
    // Padding to three characters lets a value stored without its trailing blanks match.
    r.preEnrolmentNoCourse = r.preEnrolled && base::isBlank(r.course) &&
                             base::padRight(r.cursado, 3) == QStringLiteral("2  ");
    return r;
}

QString recordCourseLabel(const QString& courseKey) {
    // A blank key would otherwise give a label of bare punctuation.
    if (base::isBlank(courseKey)) return QString();
    const keys::CourseKey k = keys::CourseKey::parse(courseKey);
    return k.grade + QStringLiteral("º '") + k.division + QStringLiteral("' ") + k.shift +
           QLatin1Char(' ') + k.modality;
}

// Keeps today within the level's dates. With a level from 1 March to 30 November, 10 February
// gives 1 March, 5 May stays, and 20 December gives 30 November. A limit that is not a valid date
// is ignored.
QDate defaultEntryDate(const LevelValues& level, const QDate& today) {
    if (level.start.isValid() && today < level.start) return level.start;
    if (!level.end.isValid() || today <= level.end) return today;
    return level.end;
}

void townPlace(const SelectionList& towns, int index, QString& postalCode, QString& place) {
    // Both texts are emptied when no town is selected, so the place of an earlier choice does not
    // stay on the form.
    if (index < 1 || index > int(towns.size())) {
        postalCode.clear();
        place.clear();
        return;
    }
    const ListEntry& e = towns[size_t(index - 1)];
    // The postal code is the first four characters of the town's code; it has no column of its own
    // in the slot table.
    postalCode = base::left(e.code, 4);
    place = e.extra;
}

QString statusLine(bool attends, bool preEnrolmentNoCourse, int year) {
    // A pre-enrolment without a course refers to the following school year, so 2024 is shown as
    // 2025. It takes precedence over the attending flag.
    if (preEnrolmentNoCourse)
        return QStringLiteral("Preinscripto Ciclo Lectivo ") + QString::number(year + 1);
    return (attends ? QStringLiteral("Cursará Ciclo Lectivo ")
                    : QStringLiteral("NO Cursará Ciclo Lectivo ")) +
           QString::number(year);
}

// Fills the course combo and selects the student's course in it. New records are offered current
// courses only; for a stored one the combo holds the courses that share the `current` flag of the
// student's own course, so a student in a course that is not current sees others of that kind.
void CARGACURSO(FormMode mode, const QString& studentCourse, const std::vector<SchoolCourse>& read,
                CourseLists& lists, StudentFormValues& v) {
    // Emptied first because add() only appends; a second call would otherwise double the entries.
    lists = CourseLists{};
    if (mode == FormMode::New) {
        for (const SchoolCourse& c : read)
            if (c.current) lists.add(c);
        // Set even when no current course was read; the course check then refuses the save because
        // index 1 lies outside the empty lists.
        v.course = 1;
        v.currentCourses = 1;
        return;
    }
    const auto own = std::find_if(read.begin(), read.end(),
                                  [&](const SchoolCourse& c) { return c.key == studentCourse; });
    // When the student's course is not among those read, the lists stay empty and currentCourses
    // keeps its earlier value.
    if (own != read.end()) {
        for (const SchoolCourse& c : read)
            if (c.current == own->current) lists.add(c);
        v.currentCourses = own->current ? 1 : 2;
    }
    // The search starts at the second entry, because a match at the first one and no match at all
    // both end as index 1. A match at position 4 gives 5.
    const int at = lists.keys.indexOf(studentCourse, 1);
    v.course = at > 0 ? at + 1 : 1;
}

// Tells a real selection of the first course from the fallback to index 1 in CARGACURSO. Trailing
// blanks are ignored on both sides, and a record without a stored course has nothing to report.
bool storedCourseUnshown(FormMode mode, const QString& storedCourse, const CourseLists& lists) {
    if (mode != FormMode::Change || base::isBlank(storedCourse)) return false;
    for (const QString& key : lists.keys)
        if (base::trimRight(key) == base::trimRight(storedCourse)) return false;
    return true;
}

QString storedCourseKeptNotice(const QString& storedCourse) {
    return QStringLiteral("El curso grabado (") + recordCourseLabel(storedCourse) +
           QStringLiteral(") no figura en el establecimiento: se conserva sin cambios");
}

// Fills the fields that come straight from columns and overwrites what they held. Fields without a
// column, such as `attends`, the vaccines and the documents, are left as they were.
void loadColumns(const StudentRow& row, const SelectionLists& lists, StudentFormValues& v) {
    for (const Slot& s : kSlots()) {
        if (s.load == Load::None) continue;
        const base::Value value = row.value(QString::fromLatin1(s.column));
        const SlotRef ref = s.ref(v);
        switch (s.load) {
            case Load::Text:
                if (auto* t = std::get_if<QString*>(&ref)) **t = base::trimRight(value.toText());
                break;
            case Load::Number:
                // The column may arrive as text or as a number. Text is trimmed before it is
                // converted, and text that is no number gives 0.
                if (auto* n = std::get_if<int*>(&ref))
                    **n = value.type() == base::ValueType::Text ? base::trim(value.toText()).toInt()
                                                                : value.toInt();
                break;
            case Load::Date:
                if (auto* d = std::get_if<QDate*>(&ref)) **d = value.toDate();
                break;
            case Load::Logical:
                if (auto* b = std::get_if<bool*>(&ref)) **b = value.toBool();
                break;
            case Load::Code:
                // The code becomes an index into the list named by the slot, so the result is
                // right only for the same lists that the form shows.
                if (auto* n = std::get_if<int*>(&ref))
                    **n = codeIndex(lists.of(s.list), value.toText());
                break;
            case Load::None:
                break;
        }
    }
    // Read outside the table because the field is a radio index: "F" gives 1, and anything else, a
    // blank included, gives 2.
    v.sex = base::trim(row.value(QStringLiteral("sexo")).toText()) == QStringLiteral("F") ? 1 : 2;
    // One column carries two values, the issuer at the front and the date from character 31 on, so
    // it is split here rather than by the table.
    const QString cert = row.value(QStringLiteral("c_const")).toText();
    v.certificateIssuer = base::trimRight(base::left(cert, kCertificateIssuerWidth));
    v.certificateDate = certificateDateOf(cert);
    // Must follow the loop, which sets the town indexes used here.
    townPlace(lists.towns, v.homeTown, v.homePostalCode, v.homePlace);
    townPlace(lists.towns, v.birthTown, v.birthPostalCode, v.birthPlace);
}

// Sets up the whole form for a new or a stored record. Everything is reset first, so nothing from
// the record shown before can remain. The course selection is not made here but in CARGACURSO.
void RECARGAFICHA(const FormContext& ctx, const SelectionLists& lists, const StudentRow& row,
                  StudentFormValues& v) {
    v = StudentFormValues{};
    v.level = 1;
    if (ctx.mode == FormMode::New) {
        v.birthDate = ctx.today;
        // The school's own town is proposed for the student's home and birth and for father,
        // mother and tutor; a town missing from the list gives 0, nothing selected.
        const int town = codeIndex(lists.towns, ctx.schoolTown);
        v.homeTown = v.birthTown = v.father.town = v.mother.town = v.tutor.town = town;
        townPlace(lists.towns, town, v.homePostalCode, v.homePlace);
        townPlace(lists.towns, town, v.birthPostalCode, v.birthPlace);
        // Proposes the number after the one held by the level: 1200 there gives 1201.
        v.fileNumber = ctx.level.fileNumber + 1;
        v.entryDate = defaultEntryDate(ctx.level, ctx.today);
        v.attends = ctx.attending;
        v.courseCaption = kCourseToEnrol;
        v.status = statusLine(v.attends, false, ctx.year);
        // A new record starts with one empty document row.
        v.documents.push_back(DocumentRow{});
    } else {
        loadColumns(row, lists, v);
        const StoredRecord stored = storedRecord(row);
        // A row with a non-zero `borra` does not count as attending, whatever the context says.
        v.attends = ctx.attending && stored.borra == 0;
        v.courseCaption = stored.borra == 0 ? kCourseToEnrol : kLastCourse;
        // Without the `asociado` flag the row's own category and collector are not read and the
        // first entries are selected.
        if (!row.value(QStringLiteral("asociado")).toBool()) {
            v.category = 1;
            v.collector = 1;
        } else {
            v.category =
                codeIndex(lists.categories, row.value(QStringLiteral("categoria")).toText());
            const base::Value collector = row.value(QStringLiteral("cobrador"));
            // The collector's code is text in the list, so a numeric column is turned into digits
            // before the search.
            v.collector = codeIndex(lists.collectors, collector.type() == base::ValueType::Number
                                                          ? QString::number(collector.toInt())
                                                          : collector.toText());
        }
        if (stored.preEnrolled) {
            // 2 marks a pre-enrolled student here; the record check on pre-enrolment reacts when
            // the form holds 1 instead.
            v.preEnrolment = 2;
            v.preEnrolmentCourse = stored.preEnrolmentCourse;
            v.notice =
                QStringLiteral("Preinscripto en ") + recordCourseLabel(stored.preEnrolmentCourse);
        }
        v.status = statusLine(v.attends, stored.preEnrolmentNoCourse, ctx.year);
    }
    // Choices of the current session rather than stored data, so they start afresh in both modes.
    // A divisionChange of 1 means none; 2 stands for a confirmed change.
    v.transfer = false;
    v.divisionChange = 1;
    v.newCourse.clear();
    v.divisionChangeDate = ctx.today;
    v.newAlternatives = false;
}

QDate certificateDateOf(const QString& cConst) {
    const QString part = certificateDatePart(cConst);
    static const QRegularExpression written(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d$"));
    // The remainder of the column has to be exactly two digits, a dash, two digits, a dash and two
    // digits. Other text, even a date followed by more characters, gives an invalid date instead
    // of being half understood.
    if (!written.match(part).hasMatch()) return {};
    return base::textToDate(part);
}

QString certificateDatePart(const QString& cConst) {
    // Positions count from 0, so this starts at the 31st character; a shorter text gives an empty
    // result, which certificateDateOf treats as no date.
    return cConst.mid(30);
}

QString cuilAfterChange(const QString& cuil, int document, int sex, int previousDocument,
                        int previousSex) {
    // Without a document there is nothing to calculate from, so the present text stays.
    if (document <= 0) return cuil;
    // The input mask leaves its dashes in an empty field, so they are removed before the test for
    // blanks.
    const bool empty = base::isBlank(QString(cuil).remove(u'-'));
    // Keeps a number typed by hand as long as neither document nor sex has changed. A change in
    // either one recalculates it, and so does an empty field.
    if (!empty && document == previousDocument && sex == previousSex) return cuil;
    return CALCULACUIL(documentText(document), sex == 1 ? u'F' : u'M');
}

QString documentText(int document) {
    // Zeros fill the number up to the fixed document width, so numbers of different length compare
    // correctly as text.
    return base::strZero(document, keys::kDocumentWidth);
}

// Reads the masked fee field. " 12. 5" gives 12.5 and an empty field or a lone point gives 0,
// while "1 2.50" gives Decimal(), as does any text that the parser refuses.
base::Decimal feeAmount(const QString& shown) {
    // The whole part and the decimals each without the blanks around them; a blank between
    // digits leaves no number.
    const qsizetype point = shown.indexOf(u'.');
    const QString whole = base::trim(point < 0 ? shown : shown.left(point));
    const QString decimals = point < 0 ? QString() : base::trim(shown.mid(point + 1));
    if (whole.contains(u' ') || decimals.contains(u' ')) return base::Decimal();
    // The point is dropped when no decimals follow, so "12." is parsed as "12".
    const QString number = decimals.isEmpty() ? whole : whole + u'.' + decimals;
    return base::Decimal::parse(number.isEmpty() ? QStringLiteral("0") : number)
        .value_or(base::Decimal());
}

QString rowDocument(const StudentRow& row) {
    // Goes through a number and back, so a `codigo` stored with blanks or without leading zeros
    // gets the same form as documentText gives elsewhere.
    return documentText(base::trim(row.value(QStringLiteral("codigo")).toText()).toInt());
}

BorradorOutcome borradorOutcome(int document, bool inThisSchool, bool elsewhere) {
    // The order decides: no document yet is accepted whatever the searches found, and a row in
    // this school refuses the number even when another school has it too.
    if (document == 0) return BorradorOutcome::Accept;
    if (inThisSchool) return BorradorOutcome::Refuse;
    return elsewhere ? BorradorOutcome::AskCopy : BorradorOutcome::Accept;
}

// Fills a new record from a row found elsewhere. The row is loaded into a scratch form, the values
// belonging to this school are replaced, and `v` is overwritten only at the end. The vaccines and
// documents already entered in the form are kept.
void copyFoundRecord(const FormContext& ctx, const SelectionLists& lists, const StudentRow& found,
                     StudentFormValues& v) {
    // Moved out of the form, which is harmless because `v` is assigned as a whole at the end; the
    // vaccines are copied instead.
    const std::vector<DocumentRow> documents = std::move(v.documents);
    const QList<int> vaccines = v.vaccines;
    StudentFormValues copied;
    loadColumns(found, lists, copied);
    // The person's data, the certificates, remarks, e-mail, health data and CUIL of the found
    // record; the school's own data are those of a new record.
    StudentFormValues fresh;
    // The context is rebuilt by position with the mode forced to New, so the arguments must follow
    // the order of FormContext's fields. The empty row is enough because new mode never reads it.
    RECARGAFICHA(FormContext{FormMode::New, ctx.attending, ctx.school, ctx.year, ctx.schoolTown,
                             ctx.openedCourse, ctx.today, ctx.level},
                 lists, {}, fresh);
    copied.level = 1;
    // loadColumns brought the other school's file number, so the proposal for a new record
    // replaces it.
    copied.fileNumber = fresh.fileNumber;
    copied.registration.clear();
    copied.entryDate = fresh.entryDate;
    // Asks more than RECARGAFICHA does: today must also fall in the calendar year of the school
    // year.
    copied.attends = ctx.attending && base::year(ctx.today) == ctx.year;
    copied.courseCaption = kCourseToEnrol;
    copied.course = 1;
    copied.currentCourses = 1;
    copied.transfer = copied.repeats = false;
    // These two and `insured` have columns, so loadColumns may have set them from the found row
    // and they have to be cleared explicitly.
    copied.psychoPhysical = copied.physicalEducation = false;
    copied.feeData = copied.feeDue = copied.feePaid = copied.insured = false;
    copied.feeAmount.clear();
    copied.category = copied.collector = 1;
    copied.insuredSince = QDate();
    copied.status = fresh.status;
    copied.divisionChange = 1;
    copied.preEnrolment = 1;
    copied.newCourse.clear();
    copied.preEnrolmentCourse.clear();
    copied.notice.clear();
    copied.divisionChangeDate = ctx.today;
    copied.newAlternatives = false;
    copied.vaccines = vaccines;
    copied.documents = documents;
    v = std::move(copied);
}

// Returns the steps that enable, disable or hide the controls, in the order they are to be
// applied. Later steps deliberately meet controls that earlier ones have set, so the last step for
// a control counts and the groups cannot be reordered freely. Enabling does not show a hidden
// control, since the two states are separate.
std::vector<ControlStep> formEnabling(const EnablingInput& in) {
    std::vector<ControlStep> s;
    auto add = [&s](int page, int control, Op op) { s.push_back({page, control, op}); };
    auto enable = [&](int page, int control, bool on) {
        add(page, control, on ? Op::Enable : Op::Disable);
    };
    const bool change = in.mode == FormMode::Change;
    // 1.
    add(0, 102, Op::Hide);
    add(3, 110, Op::Disable);
    // Still hidden at the end: later steps for these controls only enable or disable them.
    add(3, 113, Op::Hide);
    add(3, 114, Op::Hide);
    add(3, 121, Op::Hide);
    // 2.
    if (change) {
        if (in.preEnrolled) add(3, 122, Op::Disable);
        if (in.borra == 1) add(3, 120, Op::Hide);
        enable(3, 121, in.nearYearEnd);
        if (!in.attends) add(3, 122, Op::Hide);
    }
    // 3. The course line.
    const bool courseLine = in.levelSelected && (!change || in.borra == 1);
    enable(3, 112, courseLine);
    enable(3, 113, courseLine && !in.attends);
    enable(3, 114, courseLine && !in.attends);
    enable(3, 116, courseLine);
    // 4.
    enable(3, 113, !in.attends);
    enable(3, 114, !in.attends);
    // 5.
    for (auto [page, control] :
         {std::pair{3, 115}, {3, 117}, {4, 109}, {4, 110}, {4, 120}, {4, 111}})
        add(page, control, Op::Disable);
    // 6.
    if (in.noDocuments) {
        // Without document rows there is nothing for these two controls to act on.
        add(6, 102, Op::Disable);
        add(6, 103, Op::Disable);
    }
    // 7.
    if (!change) {
        enable(3, 120, in.levelSelected);
        add(4, 112, Op::Enable);
        add(3, 121, Op::Hide);
        add(3, 122, Op::Hide);
    } else {
        add(3, 101, Op::Disable);  // the level is chosen in new mode only
        // Cancels the enabling of 116 in group 3, so that control can be used for new records
        // only.
        add(3, 116, Op::Disable);
        add(4, 112, Op::Disable);
    }
    // 8.
    for (int control : {121, 122, 113, 115}) add(4, control, Op::Disable);
    // 9.
    enable(4, 123, in.insured);
    enable(4, 118, in.insured);
    return s;
}

// Replays the steps and keeps the outcome per page and control. Controls that no step mentions are
// missing from the map; the others start from the defaults of ControlState.
std::map<std::pair<int, int>, ControlState> finalState(const std::vector<ControlStep>& steps) {
    std::map<std::pair<int, int>, ControlState> out;
    for (const ControlStep& s : steps) {
        // The subscript creates the entry on first use, and a later step for the same control
        // updates it, so the last one wins.
        ControlState& c = out[{s.page, s.control}];
        switch (s.op) {
            case Op::Enable:
                c.enabled = true;
                break;
            case Op::Disable:
                c.enabled = false;
                break;
            case Op::Show:
                c.visible = true;
                break;
            case Op::Hide:
                c.visible = false;
                break;
        }
    }
    return out;
}

}  // namespace students

namespace students {

// Decides whether to ask about a file number that already has a holder. A new record asks for any
// holder; a change asks only if the holder is someone else, since finding the student's own row is
// no conflict.
bool fileNumberQuestion(FormMode mode, int fileNumber, const QString& holderDocument,
                        const QString& document) {
    // A number of 0 or less counts as none given, and an empty holder means that nobody has it.
    if (fileNumber <= 0 || holderDocument.isEmpty()) return false;
    return mode == FormMode::New || base::trim(holderDocument) != base::trim(document);
}

}  // namespace students
