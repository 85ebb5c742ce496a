/*
 * Works out what saving a student writes, without running any SQL itself. studentColumns turns a
 * SaveRequest into column/value pairs and, in Change mode, puts back the stored value of what the
 * user left alone. The conflict check and the repeated-press check both reuse that column set, so
 * a column added there is covered by them too. For grade rows, alignGradeRows, divisionMove and
 * keptRowsMove compare the plan's subjects or the stored rows with the current year and return row
 * ids and keys for the caller to insert, update or delete. The remaining functions supply
 * course-choice rules, lock names and message texts.
 */
#include "students/record_save.h"

#include "base/keys.h"
#include "base/text.h"

#include <algorithm>

namespace students {

using base::Value;

namespace {

Value text(const QString& s) {
    return Value::text(s);
}

QString codeOf(const SelectionLists& lists, SlotList list, int index) {
    return indexCode(lists.of(list), index);
}

// The eleven columns of a parent or the tutor, by suffix ("pad", "mad", "tut").
void addParent(RowColumns& row, const SelectionLists& lists, const ParentValues& p,
               const QString& suffix) {
    // Joins a column prefix and the person's suffix: "nom_" with "pad" gives "nom_pad". The three
    // persons must therefore have identically named columns.
    const auto col = [&](const char* name) { return QString::fromLatin1(name) + suffix; };
    row.add(col("nom_"), text(p.name));
    // With no occupation chosen the column is left out of the row altogether, unlike the document
    // type and town below, which are written as blanks of a fixed width.
    if (p.occupation != 0)
        row.add(col("prof_"), text(codeOf(lists, SlotList::Occupations, p.occupation)));
    row.add(col("tdoc_"), text(p.docType == 0 ? QStringLiteral("   ")
                                              : codeOf(lists, SlotList::DocumentTypes, p.docType)));
    // A document number of zero or less means none and is written as eight spaces, so no "0" is
    // stored as if it were a number.
    row.add(col("doc_"), text(p.document > 0 ? documentText(p.document) : QString(8, u' ')));
    row.add(col("fnac_"), Value::date(p.birthDate));
    row.add(col("dir_"), text(p.address));
    row.add(col("ciu_"),
            text(p.town == 0 ? QString(5, u' ') : codeOf(lists, SlotList::Towns, p.town)));
    row.add(col("lugt_"), text(p.workplace));
    row.add(col("email_"), text(p.email));
    row.add(col("ret_"), Value::logical(p.mayCollect));
    row.add(col("tel_"), text(p.phone));
}

bool blank(const QString& s) {
    return base::isBlank(s);
}

// The first row of a subject's plan and code.
const StoredGradeRow* findRow(const std::vector<StoredGradeRow>& rows, const PlanSubject& s) {
    // The subject code is read from characters 2 to 4 of materia: "A045B" gives "045". The first
    // match is returned whatever its year, so the order of rows matters to callers that test the
    // year afterwards.
    for (const StoredGradeRow& r : rows)
        if (r.plan == keys::planOfPlanCourse(s.plan) && r.materia.mid(1, 3) == s.subjectCode())
            return &r;
    return nullptr;
}

// Whether a slot holds the same value in both forms' values.
bool sameSlot(StudentFormValues& a, StudentFormValues& b, int slot) {
    // The two variants must hold the same pointer type before the pointed-to values are compared;
    // differing types count as a different value, and std::get is then not reached.
    const SlotRef x = slotRef(a, slot), y = slotRef(b, slot);
    return std::visit(
        [&](auto* p) {
            using T = decltype(p);
            return std::holds_alternative<T>(y) && *p == *std::get<T>(y);
        },
        x);
}

// Columns the save composes from more than one slot, or reads by a rule of its own.
struct ComposedColumn {
    const char* column;
    int fields[2];  // 0 for none
};
// A column listed here is kept only if all its slots are unchanged: editing slot 5 alone is enough
// to rewrite nombre. Entries with one slot leave the second at 0, which the check passes over.
const ComposedColumn kComposedColumns[] = {
    {"sexo", {4}},
    {"nombre", {5, 6}},
    {"c_const", {54, 55}},
    {"si_obra", {69}},
};

// Change mode: every column whose slots the user did not change keeps its stored value, even
// when the form could not show it (a code its list lacks loads as the blank entry).
void keepUnchangedColumns(const SaveRequest& r, RowColumns& row) {
    if (r.ctx.mode != FormMode::Change) return;
    StudentFormValues loaded, edited = r.values;
    // Loads the stored row again through the same routine that fills the form, giving what the
    // user saw before editing. Comparing with that, and not with the raw columns, tells a real
    // edit from a value the form merely displays differently.
    loadColumns(r.row, *r.lists, loaded);
    const auto keep = [&](const QString& column) {
        const qsizetype at = row.columns.indexOf(column);
        // Only replaces values of columns already in the row; it never adds one, and it leaves the
        // composed value when the stored row lacks the column.
        if (at >= 0 && r.row.contains(column)) row.values[at] = r.row.value(column);
    };
    for (const Slot& s : kSlots())
        if (s.load != Load::None && sameSlot(edited, loaded, s.slot))
            keep(QString::fromLatin1(s.column));
    for (const ComposedColumn& c : kComposedColumns)
        if (std::all_of(std::begin(c.fields), std::end(c.fields),
                        [&](int slot) { return slot == 0 || sameSlot(edited, loaded, slot); }))
            keep(QString::fromLatin1(c.column));
}

// The date part of c_const: as stored while the date field shows what was read of it (a stored
// date the form cannot read is shown empty and kept), else the date typed.
QString datePartToWrite(const SaveRequest& r) {
    const QDate& date = r.values.certificateDate;
    if (r.ctx.mode == FormMode::Change) {
        const QString stored = r.row.value(QStringLiteral("c_const")).toText();
        // Returning the stored characters avoids rewriting a date that was not edited. If the user
        // clears a readable date, the two dates differ and the code below writes blanks.
        if (date == certificateDateOf(stored)) return certificateDatePart(stored);
    }
    // Both outcomes are eight characters long: 5 March 2021 gives "05-03-21", and an invalid date
    // gives eight spaces.
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yy")) : QString(8, u' ');
}

}  // namespace

QString SaveRequest::storedDocument() const {
    return rowDocument(row);
}

// The result has three characters: "14 " when not attending, "00 " when attending without a
// transfer, "02 " for a transfer and "03 " for a transfer who repeats. The repeats flag has no
// effect unless both attends and transfer are set.
QString newCursado(bool attends, bool transfer, bool repeats) {
    if (!attends) return QStringLiteral("14 ");
    const QChar how = !transfer ? u'0' : repeats ? u'3' : u'2';
    return QStringLiteral("0") + how + QLatin1Char(' ');
}

QString fullName(const QString& surname, const QString& names) {
    // The cut to 30 characters comes after joining, so a long surname takes room from the names.
    // sameIdentity compares through this function too, so a change of format here also changes
    // which students count as the same.
    return base::left(base::trim(surname) + QStringLiteral(", ") + base::trim(names), 30);
}

RowColumns studentColumns(const SaveRequest& r) {
    const StudentFormValues& v = r.values;
    const SelectionLists& lists = *r.lists;
    const bool isNew = r.ctx.mode == FormMode::New;
    RowColumns row;
    row.add(QStringLiteral("colegio"), text(r.ctx.school));
    row.add(QStringLiteral("tido"), text(codeOf(lists, SlotList::DocumentTypes, v.docType)));
    row.add(QStringLiteral("codigo"), text(r.document()));
    // Only 1 gives "F"; any other value, 0 included, gives "M".
    row.add(QStringLiteral("sexo"), text(v.sex == 1 ? QStringLiteral("F") : QStringLiteral("M")));
    row.add(QStringLiteral("nombre"), text(fullName(v.surname, v.names)));
    row.add(QStringLiteral("sft_apell"), text(v.surname));
    row.add(QStringLiteral("sft_nombr"), text(v.names));
    row.add(QStringLiteral("te"), text(v.phone));
    row.add(QStringLiteral("fechanaci"), Value::date(v.birthDate));
    row.add(QStringLiteral("direccion"), text(v.address));
    row.add(QStringLiteral("cod_ciu"), text(codeOf(lists, SlotList::Towns, v.homeTown)));
    row.add(QStringLiteral("cod_ciu_na"), text(codeOf(lists, SlotList::Towns, v.birthTown)));
    row.add(QStringLiteral("cuil"), text(v.cuil));
    addParent(row, lists, v.father, QStringLiteral("pad"));
    addParent(row, lists, v.mother, QStringLiteral("mad"));
    addParent(row, lists, v.tutor, QStringLiteral("tut"));
    row.add(QStringLiteral("legajo"), Value::number(v.fileNumber));
    row.add(QStringLiteral("num_mat"), text(v.registration));
    row.add(QStringLiteral("fecing"), Value::date(v.entryDate));
    row.add(QStringLiteral("t_const"), text(v.certificateType));
    // The issuer is cut or padded to exactly kCertificateIssuerWidth, so the date part starts at
    // the same offset whatever the issuer's length.
    row.add(QStringLiteral("c_const"),
            text(base::padRight(base::left(v.certificateIssuer, kCertificateIssuerWidth),
                                kCertificateIssuerWidth) +
                 datePartToWrite(r)));
    row.add(QStringLiteral("partida"), text(v.birthCertificate));
    // During a division change the new course goes into clave directly; otherwise the key carried
    // by the request is used.
    row.add(QStringLiteral("clave"), text(r.divisionChange() ? v.newCourse : r.courseKey));
    // borra is the inverse of attending: 0 when the student attends, 1 when not. It is left out
    // during a division change, and in Change mode unless the context is marked as attending, so
    // such saves do not touch it.
    if (!r.divisionChange() && (isNew || r.ctx.attending))
        row.add(QStringLiteral("borra"), Value::number(v.attends ? 0 : 1));
    // A stored pre-enrolment stays as it is: only a new record starts without one.
    if (isNew) {
        row.add(QStringLiteral("preinscri"), Value::logical(false));
        row.add(QStringLiteral("preinscur"), text(QString(12, u' ')));
        row.add(QStringLiteral("cursado"), text(newCursado(v.attends, v.transfer, v.repeats)));
    }
    row.add(QStringLiteral("observa"), text(v.remarks));
    row.add(QStringLiteral("email"), text(v.email));
    row.add(QStringLiteral("cer_p_f"), Value::logical(v.psychoPhysical));
    row.add(QStringLiteral("fic_e_f"), Value::logical(v.physicalEducation));
    row.add(QStringLiteral("sangre"),
            text(v.bloodGroup == 0 ? QStringLiteral(" ")
                                   : codeOf(lists, SlotList::BloodGroups, v.bloodGroup)));
    // Not a value of its own: it is true whenever the insurer text is not blank, so the flag and
    // o_social agree for a freshly composed row.
    row.add(QStringLiteral("si_obra"), Value::logical(!blank(v.insurer)));
    row.add(QStringLiteral("o_social"), text(v.insurer));
    row.add(QStringLiteral("datos1"), text(v.extra1));
    row.add(QStringLiteral("datos2"), text(v.extra2));
    row.add(QStringLiteral("datos3"), text(v.extra3));
    row.add(QStringLiteral("seguro"), Value::logical(v.insured));
    row.add(QStringLiteral("fec_seg"), Value::date(v.insuredSince));
    row.add(QStringLiteral("usuario_q"), text(r.teacher));
    // Fee columns are written only when a new record asks for them; a change to an existing
    // student never sends them.
    if (isNew && v.feeData) {
        row.add(QStringLiteral("asociado"), Value::logical(true));
        row.add(QStringLiteral("categoria"), text(codeOf(lists, SlotList::Categories, v.category)));
        row.add(QStringLiteral("cobrador"), text(codeOf(lists, SlotList::Collectors, v.collector)));
        row.add(QStringLiteral("fechaalta"), Value::date(v.entryDate));
        row.add(QStringLiteral("titular_recibo"), Value::number(4));
    }
    // Must stay last: it overwrites values already added, so a column added after it would lose
    // the protection of its stored value.
    keepUnchangedColumns(r, row);
    return row;
}

// Compares the row as it was loaded with the row as it is now, but only in columns this save would
// write; another user's change elsewhere is no conflict. usuario_q is left out because it records
// who saved, not student data.
bool changedMeanwhile(const SaveRequest& r, const StudentRow& locked) {
    for (const QString& column : studentColumns(r).columns)
        if (column != u"usuario_q" && r.row.value(column) != locked.value(column)) return true;
    return false;
}

// Asks whether the stored row already equals what this save would write. In New mode legajo is
// skipped, so a row that differs only in its file number still counts as the same save.
bool holdsThisSave(const SaveRequest& r, const StudentRow& stored) {
    const RowColumns row = studentColumns(r);
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        const QString& column = row.columns[i];
        if (column == u"usuario_q" || (column == u"legajo" && r.ctx.mode == FormMode::New))
            continue;
        // One side is composed from the form and the other comes from the table, so they are
        // compared by the column rule and not by plain equality.
        if (!base::sameColumnValue(row.values[i], stored.value(column))) return false;
    }
    return true;
}

// Recognises a repeated save whose earlier attempt reached the table. For a new record the row id
// must also match the one noted by that attempt; otherwise a row created by someone else with
// equal values would pass for it. Without an earlier attempt or a stored row the answer is false.
bool earlierPressStored(const SaveRequest& r, const StudentRow& stored) {
    if (!r.earlier || stored.isEmpty()) return false;
    if (r.ctx.mode == FormMode::New &&
        stored.value(QStringLiteral("sql_rowid")).toInt() != r.earlier->studentRowId)
        return false;
    return holdsThisSave(r, stored);
}

QString changedMeanwhileText() {
    return QStringLiteral(
        "Otro usuario modificó los datos de este alumno mientras usted los editaba: sus cambios "
        "no se grabaron. Cierre y vuelva a abrir el alumno para ver los valores grabados...");
}

QString creatorsLockName(const QString& school, const QString& document) {
    // Both parts are trimmed so that padded and unpadded spellings give one name: "01 " and "1234
    // " end in "01.1234". Including the school keeps equal documents in different schools from
    // waiting on each other.
    return QStringLiteral("pradelix.alumnos.") + base::trim(school) + QLatin1Char('.') +
           base::trim(document);
}

const std::vector<RekeyTable>& rekeyTables() {
    // Pairs each table with the column that holds the student's document, which is codigo except
    // in prestamo. A table left out of this list is not among those whose rows follow a changed
    // document.
    static const std::vector<RekeyTable> k = {
        {"vacalu", "codigo"},
        {"inicial", "codigo"},
        {"inicobs", "codigo"},
        {"primario", "codigo"},
        {"medio", "codigo"},
        {"terciari", "codigo"},
        {"examenes", "codigo"},
        {"sancion", "codigo"},
        {"ausentes", "codigo"},
        {"novealu", "codigo"},
        {"anali_ca", "codigo"},
        {"anali_cu", "codigo"},
        {"anali_no", "codigo"},
        {"recibido", "codigo"},
        {"deu_soc", "codigo"},
        {"prestamo", "usuario"},
        {"hmatricu", "codigo"},
        {"ivaco", "codigo"},
        // The student's checklists, reports and scanned documents at this school follow too.
        {"aprendizajes_por_alumno", "codigo"},
        {"informe_pedagogico", "codigo"},
        {"documentacion", "codigo"}};
    return k;
}

bool sameIdentity(const StudentRow& other, const StudentFormValues& v) {
    const QString name = base::trim(other.value(QStringLiteral("nombre")).toText());
    const QDate birth = other.value(QStringLiteral("fechanaci")).toDate();
    // A stored row without a valid birth date matches on the name alone. When it has one, the
    // form's date must be equal, so an empty date in the form then means a different person.
    return name.compare(fullName(v.surname, v.names), Qt::CaseInsensitive) == 0 &&
           (!birth.isValid() || birth == v.birthDate);
}

std::vector<RowColumns> transcriptSubjectRows(const RowContext& ctx, const QString& document,
                                              const QString& certificate,
                                              const PlanSubjectList& subjects) {
    std::vector<RowColumns> rows;
    // Gives a row to each subject, whether or not the student takes it. The underscores are
    // fillers of fixed length: six, eight and ten characters.
    for (const PlanSubject& s : subjects) {
        RowColumns r;
        r.add(QStringLiteral("colegio"), text(ctx.school));
        r.add(QStringLiteral("codigo"), text(document));
        r.add(QStringLiteral("t_certi"), text(certificate));
        r.add(QStringLiteral("curso"), text(s.plan));
        r.add(QStringLiteral("materia"), text(s.subjectKey()));
        r.add(QStringLiteral("posicion"), Value::number(s.position));
        r.add(QStringLiteral("condicion"), text(QStringLiteral("______")));
        r.add(QStringLiteral("fecha"), text(QStringLiteral("________")));
        r.add(QStringLiteral("numeros"), text(QStringLiteral("__________")));
        r.add(QStringLiteral("establecim"), Value::number(0));
        rows.push_back(r);
    }
    return rows;
}

RowColumns alignedRowColumns(const RowContext& ctx, QChar levelLetter, const QString& document,
                             const QString& courseKey, const PlanSubject& s) {
    RowColumns r;
    r.add(QStringLiteral("colegio"), text(ctx.school));
    r.add(QStringLiteral("codigo"), text(document));
    r.add(QStringLiteral("curso"), text(keys::planCourseKey(s.plan, courseKey)));
    r.add(QStringLiteral("materia"), text(s.subjectKey()));
    r.add(QStringLiteral("posicion"), Value::number(s.position));
    r.add(QStringLiteral("c_lectivo"), Value::number(ctx.year));
    r.add(QStringLiteral("usuario_q"), text(ctx.teacher));
    // Level M rows start with "--" in their 24 mark columns, level P rows need only the common
    // columns above, and any other level gets the enrolment state below.
    if (levelLetter == u'M') {
        r.add(QStringLiteral("areaomodu"), text(s.reference));
        r.add(QStringLiteral("numolet"), text(s.grading));
        for (const char* c :
             {"conduc_1", "conduc_2", "conduc_3", "l1_1", "l1_2", "l1_3", "pl_1", "l2_1",
              "l2_2",     "l2_3",     "pl_2",     "l3_1", "l3_2", "l3_3", "pl_3", "pf",
              "r1",       "r2",       "r3",       "r4",   "r5",   "r6",   "r7",   "r8"})
            r.add(QString::fromLatin1(c), text(QStringLiteral("--")));
    } else if (levelLetter != u'P') {
        r.add(QStringLiteral("estado"), text(QStringLiteral("C")));
        r.add(QStringLiteral("regimen"), text(s.promexa));
        r.add(QStringLiteral("condicion"), text(QStringLiteral("CURSA")));
        r.add(QStringLiteral("etapa"), Value::number(s.tertiaryStage));
    }
    return r;
}

// Decides per subject from three facts: whether a row exists, its year, and whether the subject is
// taken. A taken subject without a row is inserted; an untaken one with a row of this year is
// deleted unless its id is in kept.
GradeRowPlan alignGradeRows(const RowContext& ctx, QChar levelLetter, const QString& document,
                            const QString& courseKey, const PlanSubjectList& subjects,
                            const std::vector<StoredGradeRow>& rows, const QSet<qint64>& kept) {
    GradeRowPlan plan;
    for (const PlanSubject& s : subjects) {
        const StoredGradeRow* found = findRow(rows, s);
        if (!found) {
            if (s.takes)
                plan.inserts.push_back(alignedRowColumns(ctx, levelLetter, document, courseKey, s));
            continue;
        }
        // A row of another year is left alone, and it also prevents an insert, because the subject
        // already has a row.
        if (found->year != ctx.year) continue;
        if (s.takes) {
            if (levelLetter == u'M' && base::trim(found->grading) != base::trim(s.grading)) {
                // The two lists run in parallel: entry n of numoletValues belongs to row id n of
                // numoletUpdates, so they must always be extended together.
                plan.numoletUpdates.push_back(found->rowId);
                plan.numoletValues.push_back(s.grading);
            }
        } else if (!kept.contains(found->rowId)) {
            plan.deletes.push_back(found->rowId);
        }
    }
    return plan;
}

std::vector<StoredGradeRow> rowsToAskAbout(int year, const PlanSubjectList& subjects,
                                           const std::vector<StoredGradeRow>& rows) {
    // Uses the same matching as alignGradeRows and picks the rows it would delete that already
    // hold data. It therefore has to run first, with the same subjects and rows, so that the ids
    // the user wants to keep can be passed as kept.
    std::vector<StoredGradeRow> out;
    for (const PlanSubject& s : subjects) {
        if (s.takes) continue;
        const StoredGradeRow* found = findRow(rows, s);
        if (found && found->year == year && found->holdsData) out.push_back(*found);
    }
    return out;
}

QString untickQuestion(const QString& subjectName) {
    return QStringLiteral("La asignatura ") + base::trim(subjectName) +
           QStringLiteral(
               " tiene calificaciones, condición o textos cargados en el presente Ciclo "
               "Lectivo.\r\nDesea eliminarla de todos modos?");
}

bool sameModality(const QString& oldCourse, const QString& newCourse) {
    // Compares characters 6 to 9 of the two course keys: "ABCDE1234F" and "VWXYZ1234G" have the
    // same modality.
    return oldCourse.mid(5, 4) == newCourse.mid(5, 4);
}

QString divisionChangeType(const QString& oldCourse, const QString& newCourse) {
    return sameModality(oldCourse, newCourse) ? QStringLiteral("U") : QStringLiteral("K");
}

DivisionMove divisionMove(int year, QChar levelLetter, const QString& newCourse,
                          const PlanSubjectList& subjects,
                          const std::vector<StoredGradeRow>& rows) {
    DivisionMove move;
    std::vector<bool> handled(subjects.size(), false);
    for (const StoredGradeRow& row : rows) {
        if (row.year != year) continue;
        // Protects level M rows that already have a condition: they are not deleted when their
        // subject is no longer taken. At other levels the condition is not looked at.
        const bool open = levelLetter != u'M' || blank(row.condition);
        for (size_t i = 0; i < subjects.size(); ++i) {
            const PlanSubject& s = subjects[i];
            // The whole subject key must match, together with characters 5 and 6 of the plan and
            // the course. This is stricter than findRow, which looks at the three-character
            // subject code and the plan.
            if (s.subjectKey() != row.materia || s.plan.mid(4, 2) != row.course.mid(4, 2)) continue;
            handled[i] = true;
            if (s.takes) {
                move.moves.emplace_back(row.rowId, keys::planCourseKey(row.plan, newCourse));
                // Each moved row overwrites this, so the position of the last one remains.
                move.position = row.position;
            } else if (open) {
                move.deletes.push_back(row.rowId);
            }
        }
    }
    // create holds indexes into subjects, not row ids, so the caller must use the same unaltered
    // list. Only taken subjects that matched no row of the year are in it.
    for (size_t i = 0; i < subjects.size(); ++i)
        if (subjects[i].takes && !handled[i]) move.create.push_back(int(i));
    return move;
}

DivisionMove keptRowsMove(int year, const QString& newCourse,
                          const std::vector<StoredGradeRow>& rows) {
    DivisionMove move;
    // Moves all rows of the year to the new course without consulting any subjects; nothing is
    // deleted or created, and rows of other years keep their key.
    for (const StoredGradeRow& row : rows)
        if (row.year == year)
            move.moves.emplace_back(row.rowId, keys::planCourseKey(row.plan, newCourse));
    return move;
}

int DivisionCourses::startIndex(const QString& newCourse, const QString& currentCourse) const {
    if (keys.isEmpty()) return 0;
    // The result counts from 1, with 0 only for an empty list. With keys "A" and "B", a new course
    // "B " gives 2. A blank new course falls back to the current one, and a course not in the list
    // selects the first entry.
    const QString wanted = base::trimRight(blank(newCourse) ? currentCourse : newCourse);
    for (int i = 0; i < keys.size(); ++i)
        if (base::trimRight(keys[i]) == wanted) return i + 1;
    return 1;
}

DivisionEnabling divisionEnabling(int answer, const DivisionCourses& courses, int index,
                                  const QString& currentCourse) {
    DivisionEnabling e;
    e.radios = courses.count() > 1;
    e.choice = answer == 2 && courses.count() > 1;
    // The range is tested before keys[index - 1] is read, so index 0 cannot reach outside the
    // list. Confirming also needs a course other than the current one, trailing blanks aside.
    e.confirm = e.choice && index >= 1 && index <= courses.count() &&
                base::trimRight(courses.keys[index - 1]) != base::trimRight(currentCourse);
    return e;
}

bool divisionDateValid(const QDate& date, const QDate& entryDate, const QDate& levelEnd) {
    // Both limits are exclusive: with entry on 1 March, that day is refused and 2 March is
    // accepted. A limit that is not a valid date is not applied.
    return date.isValid() && (!entryDate.isValid() || date > entryDate) &&
           (!levelEnd.isValid() || date < levelEnd);
}

QString modalityChangeNotice() {
    return QStringLiteral(
        "Recuerde que si cambió de División/Modalidad,\r\nlas calificaciones del presente Ciclo "
        "Lectivo fueron blanqueadas.\r\n\r\nDeberá volver a cargar las mismas y revisar el "
        "Certificado Analítico del Alumno\r\ny Asignaturas Previas y/o Equivalencias\r\npara "
        "corregir esta situación.");
}

}  // namespace students
