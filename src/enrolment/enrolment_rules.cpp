/*
 * Decides an enrolment's rules without running any database statement: it slices the fixed-width
 * course and plan keys, reads the three-character cursado state, and asks the user through an
 * Asker where a choice is not clear-cut. VALIDADOR compares the current course with the chosen one
 * and settles an enrolment type; newCursado, entryEventToWrite and BOARCH take such a type and
 * turn it into what is to be stored or removed. RECARGUEITOR_2 builds the subject list with its
 * ticks, and rowAction and gradeRowCourse turn each entry into an action on a grade row. State
 * texts exist twice, as C++ lookups and as SQL expressions, both fed from the same tables so that
 * they agree. Nothing here keeps changing state between calls, so the results depend on the
 * arguments and the user's answers.
 */
#include "enrolment/enrolment_rules.h"

#include "base/keys.h"
#include "base/text.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace enrolment {

namespace {

// Pads before any slicing, so that a short or empty key yields blanks. Without it levelOf would
// index past the end of a short key.
QString key12(QStringView k) {
    return base::padRight(k, keys::kCourseKeyWidth);
}
// Positions past the end read as a blank, which is itself a meaningful code in cursado. A cursado
// of "0" therefore reads the same as "0  ".
QChar at(QStringView s, int i) {
    return i < s.size() ? s.at(i) : QChar(u' ');
}
// A blank or non-numeric grade gives 0, because toInt returns 0 on failure; " 3" gives 3.
int gradeNumber(QStringView courseKey) {
    return base::trim(gradeOf(courseKey)).toInt();
}

const QString kYesRepeater = QStringLiteral("Es repitiente del otro establecimiento?");

}  // namespace

// The course key is positional: grade at 0-1, division at 2-3, shift at 4, modality at 5-8, level
// at 9. The other slicing functions rely on the same layout, and parts keep their padding, so two
// parts can be compared directly.
QString gradeOf(QStringView k) {
    return key12(k).mid(0, 2);
}
QString divisionOf(QStringView k) {
    return key12(k).mid(2, 2);
}
QString shiftOf(QStringView k) {
    return key12(k).mid(4, 1);
}
QString modalityOf(QStringView k) {
    return key12(k).mid(5, 4);
}
QChar levelOf(QStringView k) {
    return key12(k).at(9);
}
bool isBlankCourse(QStringView k) {
    return base::isBlank(k);
}

// Grade and division are trimmed here, so " 1" shows as "1º". The level letter is in none of the
// three labels, which is why the level-change questions name the levels separately.
QString courseLabel(QStringView k) {
    return base::trim(gradeOf(k)) + QStringLiteral("º '") + base::trim(divisionOf(k)) +
           QStringLiteral("' ") + shiftOf(k) + QStringLiteral("-") + modalityOf(k);
}
// Keeps the padding of each part, so labels of padded keys have the same length in a list.
QString listCourseLabel(QStringView k) {
    return gradeOf(k) + QStringLiteral("º ") + divisionOf(k) + QStringLiteral(" ") + shiftOf(k) +
           QStringLiteral("-") + modalityOf(k);
}
QString dialogCourseLabel(QStringView k) {
    return gradeOf(k) + QStringLiteral("º '") + divisionOf(k) + QStringLiteral("' ") + shiftOf(k) +
           QStringLiteral(" ") + modalityOf(k);
}

// The first character of cursado tells this year's standing: '0' enrolled, '1' not attending, '2'
// pre-registered. The second holds how the student came out of the previous year or came in, the
// third what has happened since enrolling.
bool enrolledThisYear(QStringView cursado) {
    return at(cursado, 0) == u'0';
}
// Stricter than enrolledThisYear: a third character other than blank means the student was
// enrolled but has since left or lost the place, as in "002".
bool attendingThisYear(QStringView cursado) {
    return enrolledThisYear(cursado) && at(cursado, 2) == u' ';
}

// The first failing check wins, so a wrong year is reported even when the start date is missing
// too. The last day counts: the term is over only when today is later than the start plus
// kEnrolmentDays. A date before the start, within the school year, is open.
Opening enrolmentOpening(const QDate& today, int schoolYear, const QDate& firstLevelStart) {
    if (today.year() != schoolYear) return Opening::YearNotClosed;
    if (!firstLevelStart.isValid()) return Opening::NotConfigured;
    if (today > firstLevelStart.addDays(kEnrolmentDays)) return Opening::OutOfTerm;
    return Opening::Open;
}

QString openingMessage(Opening opening, int schoolYear) {
    switch (opening) {
        case Opening::YearNotClosed:
            return QStringLiteral(
                       "No podrá realizar el proceso de Matriculación hasta que no se "
                       "haya realizado el Cierre del Ciclo Lectivo ") +
                   base::strZero(schoolYear, 4);
        case Opening::NotConfigured:
            return QStringLiteral(
                "No podrá realizar el proceso de Matriculación, el nivel no "
                "tiene registrada la fecha de inicio del Ciclo Lectivo - "
                "Verifique!!");
        case Opening::OutOfTerm:
            return QStringLiteral(
                "No podrá\u00a0realizar el proceso de Matriculación, el proceso "
                "se encuentra bloqueado por FUERA DE TÉRMINO!");
        case Opening::Open:
            break;
    }
    // Empty text means there is nothing to tell the user; it is the result for Opening::Open.
    return {};
}

// ---- RETORBO

namespace {

// One table row serves both the C++ lookup and the SQL expression. The position is 1-based because
// SUBSTRING counts from 1; textOf subtracts 1 for its own index.
struct StateRow {
    int position;  // 1-based character of cursado
    QChar code;
    const char* text;
};
// Kind 1: the third character when the first is "0"; the first character otherwise.
const StateRow kEnrolledStates[] = {
    {3, u' ', "INSCRIPTO-CURSANDO"},   {3, u'0', "INSCRIPTO-EGR.C/PASE"},
    {3, u'1', "INSCRIPTO-LIB.xFALT."}, {3, u'2', "INSCRIPTO-LIB.xABAN."},
    {3, u'3', "INSCRIPTO-LIB.xSANC."}, {3, u'4', "INSCRIPTO-FALLECIÓ"},
    {3, u'D', "INSCRIPTO-C.DOCENTE"},
};
// Read from the second character. The codes '0' to '3' are the ones newCursado writes, and those
// that outcomes() offers also have their text here, so a new code must be added in both places. A
// blank or missing character gives "DESCONOCIDO", not an empty text.
const StateRow kPreviousStates[] = {
    {2, u' ', "DESCONOCIDO"},     {2, u'0', "PROMOVIDO"},       {2, u'1', "REPITIÓ"},
    {2, u'2', "ING.C/PASE"},      {2, u'3', "ING.C/PASE(REP)"}, {2, u'4', "FINAL.C.LECTIVO"},
    {2, u'5', "EGRESÓ C/PASE"},   {2, u'6', "LIB.x FALTAS"},    {2, u'7', "LIB.x ABANDONO"},
    {2, u'8', "LIB.x SANCIONES"}, {2, u'9', "FALLECIÓ"},        {2, u'D', "CLAUS.DOCENTE"},
};

QString notAttending(int year) {
    return QStringLiteral("NO CURSA ") + base::strZero(year, 4);
}

template <size_t N>
QString textOf(const StateRow (&rows)[N], QStringView cursado) {
    // The first matching row wins, and a code that is not in the table gives an empty text.
    for (const StateRow& r : rows)
        if (at(cursado, r.position - 1) == r.code) return QString::fromUtf8(r.text);
    return {};
}

// IF(SUBSTRING(column,p,1)='c','text', <rest>) for each row, ending in `last`.
template <size_t N>
QString sqlOf(const StateRow (&rows)[N], const QString& column, const QString& last) {
    QString sql = last;
    // Built from the last row outwards, so the first row ends up as the outermost IF and is tested
    // first, in the same order as textOf. With two rows the result is IF(row 1, text 1, IF(row 2,
    // text 2, last)).
    for (size_t i = N; i-- > 0;)
        sql = QStringLiteral("IF(SUBSTRING(%1,%2,1)='%3','%4',%5)")
                  .arg(column, QString::number(rows[i].position), QString(rows[i].code),
                       QString::fromUtf8(rows[i].text), sql);
    return sql;
}

}  // namespace

// The in-memory counterpart of RETORBO; a change to one must be made in the other, or a row would
// show a different text from the one the server computes. For the current year, "001" gives
// "INSCRIPTO-LIB.xFALT." and "10 " gives "NO CURSA" with the year, while a first character outside
// '0' to '2' gives nothing.
QString stateText(StateKind kind, QStringView cursado, int year) {
    if (kind == StateKind::Previous) return textOf(kPreviousStates, cursado);
    switch (at(cursado, 0).unicode()) {
        case u'0':
            return textOf(kEnrolledStates, cursado);
        case u'1':
            return notAttending(year);
        case u'2':
            return QStringLiteral("PREINSCRIPTO");
    }
    return {};
}

// NULL and short values become three characters padded with blanks, matching what at() does for a
// short string; otherwise the blank codes of the tables would not be met in SQL. The alias is
// passed without its dot, or empty for a bare column name.
QString cursadoColumn(QStringView alias) {
    return QStringLiteral("RPAD(COALESCE(%1cursado,''),3,' ')")
        .arg(alias.isEmpty() ? QString() : alias.toString() + QStringLiteral("."));
}

// Returns an SQL expression, not a text. The three values go into one arg call, which substitutes
// them in a single pass, so a percent sign inside the nested expression is not taken for a
// placeholder.
QString RETORBO(StateKind kind, QStringView alias, int year) {
    const QString col = cursadoColumn(alias);
    if (kind == StateKind::Previous) return sqlOf(kPreviousStates, col, QStringLiteral("''"));
    return QStringLiteral(
               "IF(SUBSTRING(%1,1,1)='0',%2,IF(SUBSTRING(%1,1,1)='1','%3',"
               "IF(SUBSTRING(%1,1,1)='2','PREINSCRIPTO','')))")
        .arg(col, sqlOf(kEnrolledStates, col, QStringLiteral("''")), notAttending(year));
}

// ---- VALIDADOR

bool isAccepted(int type) {
    // The validation stores the answer of a two-option question straight into the type, so 2, the
    // answer for the second option, must stay outside this set for "Cancela" to refuse the
    // enrolment.
    return type == 1 || type == 3 || type == 4 || type == 5 || type == 6;
}

namespace {

// Asked once a transfer is established; it only separates a repeater from a student who passed,
// and both answers lead to an enrolment.
int repeaterQuestion(Asker& ask) {
    return ask.yesNo(kYesRepeater, true) ? int(EnrolmentType::TransferRepeater)
                                         : int(EnrolmentType::Transfer);
}

QString levelName(const CourseRulesInput& in, QChar level) {
    return base::trim(in.levelNames.value(level));
}

// Handles a chosen course of another level in two steps: first whether the student was in the last
// grade of the old level, then whether the new level and grade follow on from it. The second step
// runs only if the first left the type at 1.
void levelChange(const CourseRulesInput& in, Asker& ask, CourseRulesResult& r) {
    const QString& C = in.current;
    const QString& K = in.chosen;
    // The last grade of the current modality: a start of 1 and a duration of 6 give 1 + 6 - 1 = 6.
    const int last = in.currentModality.start + in.currentModality.duration - 1;
    if (gradeNumber(C) != last)
        r.type =
            ask.choose({QStringLiteral("Continúa"), QStringLiteral("Cancela")},
                       QStringLiteral("El alumno NO ESTÁ CURSANDO EL ÚLTIMO GRADO/CURSO DEL "
                                      "NIVEL... - Actual: ") +
                           base::trim(gradeOf(C)) + QStringLiteral("º - Último grado/curso: ") +
                           QString::number(last) + QStringLiteral("º"));
    const QChar k = levelOf(K);
    const QChar c = levelOf(C);
    // Level 'T' may be entered from any other level and at any grade, so the checks on order and
    // first grade are skipped for it.
    if (k == u'T' || r.type != 1) return;
    const QString names = QStringLiteral("Anterior: ") + levelName(in, c) +
                          QStringLiteral(" - Ahora seleccionó: ") + levelName(in, k);
    QString question;
    // Levels are known to differ here, so any move into 'I' is out of order; 'P' has to follow
    // 'I', and 'M' has to follow 'P'.
    if (k == u'I' || (k == u'P' && c != u'I') || (k == u'M' && c != u'P'))
        question = QStringLiteral(
                       "Está seleccionando un Nivel erróneo respecto al del año "
                       "anterior, ") +
                   names;
    else if (gradeOf(K) != QStringLiteral(" 1"))
        question = QStringLiteral(
                       "Está CAMBIANDO DE NIVEL, el grado/curso debe comenzar en 1º "
                       "grado/año - ") +
                   names + QStringLiteral("\r\n\r\nEs correcto que REINGRESA CON PASE?");
    else
        return;
    // Confirming either question means the student comes in with a transfer, so the type stops
    // being 1 and the repeater question follows; declining refuses the course.
    r.type = ask.yesNo(question) ? repeaterQuestion(ask) : int(EnrolmentType::Refused);
}

// The branches are exclusive and their order matters: a lower grade is dealt with before the case
// of a student already attending, and the history question is reached only when no earlier branch
// applied. An ordinary step such as 2nd to 3rd falls through to that last one and otherwise keeps
// its type.
void sameLevel(const CourseRulesInput& in, Asker& ask, CourseRulesResult& r) {
    const QString& C = in.current;
    const QString& K = in.chosen;
    const QString both = QStringLiteral(" - Anterior: ") + courseLabel(C) +
                         QStringLiteral(" - Seleccionado: ") + courseLabel(K);
    const QString wrongGrade = QStringLiteral(
                                   "Está seleccionando un grado/curso erróneo respecto "
                                   "al del año anterior") +
                               both;
    const bool notTertiary = levelOf(K) != u'T';
    // Grades are compared as two-character text. This orders them as numbers while they are
    // right-aligned, since a blank sorts before a digit: " 9" is less than "10". A lower grade is
    // acceptable only as a change of modality.
    if (gradeOf(K) < gradeOf(C) && modalityOf(K) != modalityOf(C)) {
        r.type =
            ask.choose({QStringLiteral("Cambia de Plan de Estudio"), QStringLiteral("Cancela")},
                       wrongGrade) == 1
                ? int(EnrolmentType::PlanChange)
                : int(EnrolmentType::Refused);
    } else if (gradeOf(K) < gradeOf(C)) {
        ask.stop(wrongGrade);
        // The same modality at a lower grade leaves the user nothing to choose: the message is
        // shown and the course refused.
        r.type = int(EnrolmentType::Refused);
    } else if (key12(K) != key12(C) && attendingThisYear(in.cursado)) {
        // The whole key is compared, so a different division or shift alone also counts as a
        // change. Any answer but the first leaves courseChange false.
        r.type = ask.choose({QStringLiteral("Matricula"), QStringLiteral("Cancela")},
                            QStringLiteral("Está seleccionando UN GRADO/CURSO DISTINTO AL QUE ESTA "
                                           "MATRICULADO") +
                                both);
        r.courseChange = r.type == 1;
    } else if (notTertiary && gradeOf(K) == gradeOf(C) && !enrolledThisYear(in.cursado)) {
        const int answer =
            ask.choose({QStringLiteral("Matricula como Repitiente"), QStringLiteral("Cancela")},
                       QStringLiteral("Está seleccionando el mismo grado/curso respecto al grabado "
                                      "en el año anterior") +
                           both);
        // Answer 1 must be translated, as 1 stored directly would be an ordinary enrolment; any
        // other answer is kept and refuses.
        r.type = answer == 1 ? int(EnrolmentType::Repeater) : answer;
    } else if (notTertiary && gradeNumber(K) - gradeNumber(C) > 1) {
        r.type = ask.choose({QStringLiteral("Matricula"), QStringLiteral("Cancela")},
                            QStringLiteral("Está seleccionando grados/cursos superiores respecto "
                                           "al del año anterior") +
                                both);
        if (r.type == 1 &&
            ask.yesNo(QStringLiteral("Es posible que el alumno REINGRESE CON PASE?")))
            r.type = repeaterQuestion(ask);
    } else if (in.lastHistory.found && in.lastHistory.borra == 0 &&
               at(in.lastHistory.cursado, 2) != u' ') {
        if (ask.yesNo(QStringLiteral("Es alumno NO FINALIZÓ EN ÉSTE ESTABLECIMIENTO EL CICLO "
                                     "LECTIVO ") +
                      base::strZero(in.year - 1, 4) +
                      QStringLiteral(", es posible que el alumno REINGRESE CON PASE?")))
            r.type = int(EnrolmentType::Transfer);
    }
}

}  // namespace

// A student without a current course has nothing to compare, so only the pre-registration check
// applies. The question order is part of the behaviour: the pre-registration is asked about last,
// and not at all once the course has been refused.
CourseRulesResult VALIDADOR(const CourseRulesInput& in, Asker& ask) {
    CourseRulesResult r;
    if (!isBlankCourse(in.current)) {
        if (levelOf(in.chosen) != levelOf(in.current))
            levelChange(in, ask, r);
        else
            sameLevel(in, ask, r);
    }
    // The pre-registration question only for a course that stands so far; "Matricula" keeps
    // the type found.
    const QString& P = in.preRegistration;
    if (r.accepted() && !isBlankCourse(P) && key12(in.chosen) != key12(P)) {
        const int answer = ask.choose(
            {QStringLiteral("Matricula"), QStringLiteral("Cancela")},
            QStringLiteral("Está seleccionando un grado/curso distinto a elegido en la "
                           "Pre-Inscripción - Pre-Inscripci¢n: ") +
                courseLabel(P) + QStringLiteral(" - Seleccionado: ") + courseLabel(in.chosen));
        if (answer != 1) r.type = answer;
    }
    // sameLevel may have set courseChange before the pre-registration question was cancelled;
    // clearing it keeps a refused result from still announcing a change.
    if (!r.accepted()) r.courseChange = false;
    return r;
}

// ---- RECARGUEITOR_2

SubjectListMode subjectListMode(QStringView current, QStringView cursado, QStringView planKey) {
    if (!enrolledThisYear(cursado)) return SubjectListMode::Fresh;
    const QString q = base::padRight(planKey, keys::kPlanKeyWidth);
    // Plan and course keys hold the same parts at different offsets: the plan key has the grade at
    // 4, the modality at 6 and the level at 10, with no division or shift. A change of division
    // alone therefore still counts as the same plan.
    const bool same = gradeOf(current) == q.mid(4, 2) && modalityOf(current) == q.mid(6, 4) &&
                      levelOf(current) == q.at(10);
    const QChar level = levelOf(current);
    if (!same) return SubjectListMode::Fresh;
    if (level == u'M' || level == u'T') return SubjectListMode::Existing;
    return SubjectListMode::Empty;
}

namespace {

// The pointer refers into the caller's vector and is valid only while that vector is unchanged;
// null means the subject is not in the catalogue.
const students::SubjectRow* findSubject(const std::vector<students::SubjectRow>& subjects,
                                        QChar decual, QStringView code) {
    for (const auto& s : subjects)
        if (s.decual == decual && base::trim(s.code) == base::trim(code)) return &s;
    return nullptr;
}

// For level 'T' the two grade characters at 4-5 are left out of the comparison, so subjects of all
// grades of the plan are listed together. Elsewhere the whole key has to match.
bool planSelected(QStringView rowPlan, const QString& q, bool tertiary) {
    const QString p = base::padRight(rowPlan, keys::kPlanKeyWidth);
    if (tertiary) return p.left(4) == q.left(4) && p.mid(6, 7) == q.mid(6, 7);
    return p == q;
}

}  // namespace

// Works in two passes: it first collects the main and then the alternative rows of the plan, then
// decides the tick of each entry according to the mode. The result owns its data and keeps no
// pointers into the catalogue.
students::PlanSubjectList RECARGUEITOR_2(const SubjectListInput& in) {
    const SubjectListMode mode = subjectListMode(in.current, in.cursado, in.planKey);
    students::PlanSubjectList list;
    if (mode == SubjectListMode::Empty) return list;
    const QString q = base::padRight(in.planKey, keys::kPlanKeyWidth);
    const QChar level = q.at(10);
    const bool tertiary = level == u'T';
    const QChar decual = level == u'I' ? u'I' : u'L';

    auto append = [&](const students::PlanSubjectRow& row, bool alternative) {
        const students::SubjectRow* s = findSubject(in.catalogue.subjects, decual, row.subject);
        // A plan row whose subject is not in the catalogue is dropped without notice, since it
        // would have neither name nor digit.
        if (!s) return;
        students::PlanSubject e;
        e.name = s->name;
        e.code = QString(decual) + base::padRight(row.subject, 3) + s->digit;
        const QString plan = base::padRight(row.plan, keys::kPlanKeyWidth);
        e.yearLabel = plan.mid(4, 2) + QStringLiteral("º");
        e.plan = row.plan;
        e.grading = row.numolet;
        e.reference = base::isBlank(row.reference)
                          ? base::blanks(4)
                          : base::padRight(row.promexa, 1) + base::padRight(row.reference, 3);
        e.promexa = row.promexa;
        e.tertiaryStage = plan.at(10) == u'T' && row.areacon.startsWith(u'C') ? 1 : 0;
        // Alternatives are numbered on from the entries already listed: after ten entries the next
        // one gets position 11.
        e.position = alternative ? int(list.size()) + 1 : row.position;
        list.push_back(std::move(e));
    };
    // Pointers to the catalogue's rows are sorted, which leaves the catalogue itself in its own
    // order. The sort is stable, so rows with equal positions keep that order; level 'T' is not
    // sorted at all.
    std::vector<const students::PlanSubjectRow*> main;
    for (const auto& row : in.catalogue.mainRows)
        if (planSelected(row.plan, q, tertiary)) main.push_back(&row);
    if (!tertiary)
        std::stable_sort(main.begin(), main.end(),
                         [](auto* a, auto* b) { return a->position < b->position; });
    for (auto* row : main) append(*row, false);
    for (const auto& row : in.catalogue.alternativeRows)
        if (planSelected(row.plan, q, tertiary) && base::isBlank(row.reference) == in.alternatives)
            append(row, true);

    for (auto& e : list) {
        if (mode == SubjectListMode::Fresh) {
            // Outside level 'T' the listed plans equal the chosen one, so every entry is ticked.
            // For 'T', where all grades are listed, only subjects of the chosen grade are.
            e.takes = base::padRight(e.plan, keys::kPlanKeyWidth).mid(4, 2) == q.mid(4, 2);
            continue;
        }
        for (const auto& g : in.gradeRows) {
            if (base::padRight(g.plan, keys::kPlanKeyWidth) ==
                    base::padRight(e.plan, keys::kPlanKeyWidth) &&
                g.subject == e.subjectCode()) {
                // The first matching grade row wins. Its id is what later lets rowAction tell an
                // update or delete from an insert, where 0 stands for no row.
                e.takes = true;
                if (!tertiary) e.grading = g.numolet;
                e.gradeRowId = g.rowId;
                break;
            }
        }
    }
    return list;
}

// ---- owed subjects

int owedUnits(const std::vector<OwedRow>& rows, const students::PlanCatalogue& catalogue) {
    // Main rows are searched before alternative ones and the first match decides. The return value
    // is separate from the area because an empty area still counts, whereas a row found in neither
    // table is skipped.
    auto areaOf = [&](const OwedRow& r, QString& area) {
        for (const auto* table : {&catalogue.mainRows, &catalogue.alternativeRows})
            for (const auto& p : *table)
                if (base::padRight(p.plan, keys::kPlanKeyWidth) ==
                        base::padRight(r.plan, keys::kPlanKeyWidth) &&
                    base::trim(p.subject) == base::trim(r.subjectCode)) {
                    area = base::trim(p.areacon);
                    return true;
                }
        return false;
    };
    int units = 0;
    QSet<QString> areas;
    for (const OwedRow& r : rows) {
        QString area;
        if (!areaOf(r, area)) continue;
        if (area.isEmpty())
            ++units;
        else if (!areas.contains(area)) {
            areas.insert(area);
            ++units;
        }
    }
    return units;
}

int excusedCount(const std::vector<OwedRow>& rows) {
    int n = 0;
    for (const OwedRow& r : rows)
        if (r.order == 0 || r.order == 5) ++n;
    return n;
}

QString owedWarning(const std::vector<OwedRow>& rows, const students::PlanCatalogue& catalogue,
                    int maxOwed, const QString& name) {
    // Owing exactly the maximum is still allowed: 4 units less 1 excused against a limit of 3
    // gives no warning. An empty result means the student may enrol.
    const int owed = owedUnits(rows, catalogue) - excusedCount(rows);
    if (owed <= maxOwed) return {};
    return QStringLiteral("El Alumno ") + base::trim(name) + QStringLiteral(" adeuda ") +
           QString::number(owed) +
           QStringLiteral(
               " MATERIA/S es imposible registrar la matrícula en ésta condición - Verifique!!");
}

// ---- the save

QString newCursado(QStringView cursado, int type, bool transfer) {
    if (type == int(EnrolmentType::Transfer)) return QStringLiteral("02 ");
    if (type == int(EnrolmentType::TransferRepeater)) return QStringLiteral("03 ");
    if (enrolledThisYear(cursado)) return cursado.toString();
    const bool repeater = type == int(EnrolmentType::Repeater);
    const QChar outcome = transfer ? (repeater ? u'3' : u'2') : (repeater ? u'1' : u'0');
    return QStringLiteral("0") + outcome + QStringLiteral(" ");
}

// The transfer counts whether it comes from the type or from the separate flag: 'E' for a
// repeater, 'I' otherwise. A null character means there is no event.
QChar entryEvent(int type, bool transfer) {
    if (type == int(EnrolmentType::TransferRepeater) ||
        (transfer && type == int(EnrolmentType::Repeater)))
        return u'E';
    if (type == int(EnrolmentType::Transfer) || transfer) return u'I';
    return {};
}

// Needs the cursado from before the save. An enrolled student whose second character is already
// '2' or '3' has had the matching event recorded, so it is not written twice; passing newCursado's
// result instead would suppress the event of a first enrolment by transfer.
QChar entryEventToWrite(QStringView cursado, int type, bool transfer) {
    const QChar event = entryEvent(type, transfer);
    if (event.isNull() || !enrolledThisYear(cursado)) return event;
    const QChar recorded = at(cursado, 1) == u'2'   ? QChar(u'I')
                           : at(cursado, 1) == u'3' ? QChar(u'E')
                                                    : QChar();
    return recorded == event ? QChar() : event;
}

// Division and shift are deliberately absent from the comparison: changing only those does not
// count as moving to another course.
bool movesCourse(QStringView current, QStringView chosen) {
    return gradeOf(current) != gradeOf(chosen) || modalityOf(current) != modalityOf(chosen) ||
           levelOf(current) != levelOf(chosen);
}

// Collects the ids of grade rows to be cleared and deletes nothing itself. A repeater loses the
// rows of the current grade; a plan change those of the current modality from the current grade
// upwards, so with grade 3 the rows of 3 and 4 go and those of 2 stay. Other types, and a student
// still attending, give an empty list.
std::vector<qint64> BOARCH(const std::vector<GradeRow>& rows, QStringView current,
                           QStringView cursado, int type) {
    std::vector<qint64> ids;
    if (attendingThisYear(cursado)) return ids;
    for (const GradeRow& r : rows) {
        const QString curso = base::padRight(r.curso, keys::kPlanCourseKeyWidth);
        const QString grade = curso.mid(4, 2);
        if (type == int(EnrolmentType::Repeater) && grade == gradeOf(current))
            ids.push_back(r.rowId);
        else if (type == int(EnrolmentType::PlanChange) && curso.mid(6, 4) == modalityOf(current) &&
                 base::trim(grade).toInt() >= gradeNumber(current))
            ids.push_back(r.rowId);
    }
    return ids;
}

// For a student who moves, ticked subjects are inserted and the old rows are not considered here.
// For one who stays, only levels 'M' and 'T' act, the same levels for which subjectListMode gives
// Existing and so fills gradeRowId. An existing ticked row is updated for 'M' but left alone for
// 'T'.
RowAction rowAction(const students::PlanSubject& entry, bool stays, QChar level) {
    if (!stays) return entry.takes ? RowAction::Insert : RowAction::None;
    if (level != u'M' && level != u'T') return RowAction::None;
    if (entry.takes && entry.gradeRowId == 0) return RowAction::Insert;
    if (entry.takes) return level == u'M' ? RowAction::Update : RowAction::None;
    return entry.gradeRowId != 0 ? RowAction::Delete : RowAction::None;
}

// A grade row's course is the entry's own plan key followed by the division and shift of the
// chosen course. The plan key must come first and at full width, because BOARCH reads the grade at
// 4 and the modality at 6.
QString gradeRowCourse(const students::PlanSubject& entry, QStringView chosen) {
    return base::padRight(entry.plan, keys::kPlanKeyWidth) + key12(chosen).mid(2, 3);
}

QString changeDateCaption(QStringView current, QStringView chosen) {
    return QStringLiteral("Fecha del Cambio ") + (modalityOf(chosen) != modalityOf(current)
                                                      ? QStringLiteral("Especialidad")
                                                      : QStringLiteral("Curso    "));
}

// The entry date itself is accepted, the level's last day is not. A missing entry or end date sets
// no limit on that side, but the change date must be valid.
bool changeDateValid(const QDate& date, const QDate& entryDate, const QDate& levelEnd) {
    if (!date.isValid()) return false;
    if (entryDate.isValid() && date < entryDate) return false;
    return !levelEnd.isValid() || date < levelEnd;
}

// ---- the annulment

const std::vector<Outcome>& outcomes() {
    static const std::vector<Outcome> rows{
        {4001, "No conoce el estado anterior", u' '},
        {4003, "Finalizó el Ciclo Lectivo y promovió", u'0'},
        {4002, "Repitió el Ciclo Lectivo anterior", u'1'},
        {4004, "Finalizó el anterior Ciclo Lectivo", u'4'},
        {4005, "Egresó con Pase", u'5'},
        {4006, "Quedó Libre por Faltas", u'6'},
        {4007, "Quedó Libre por Abandono", u'7'},
        {4008, "Quedó Libre por Sanciones", u'8'},
        {4009, "Falleció", u'9'},
        {4010, "Egresó con Claustro Docente", u'D'},
    };
    return rows;
}

// The leading '1' makes the student read as not attending this year, while the outcome lands where
// the previous year's state is read: '5' gives "15 ", shown as "EGRESÓ C/PASE". The blank third
// character drops whatever stood there.
QString annulledCursado(QChar outcome) {
    return QStringLiteral("1") + outcome + QStringLiteral(" ");
}

// Only "F" selects the feminine wording; an empty or other value gets the masculine one.
QString annulmentQuestion(QStringView sexo, QStringView name) {
    return QStringLiteral("Está seguro de Anular la Matrícula ") +
           (base::trim(sexo) == u"F" ? QStringLiteral("la alumna ")
                                     : QStringLiteral("el alumno ")) +
           base::trim(name) + QStringLiteral("?");
}

}  // namespace enrolment
