/*
 * Builds the rows of the pedagogical report from data handed in, and decides whether its deadline
 * has passed. A first report comes from the study plan, a saved one from its stored rows; both
 * paths fill in the areas' names from one constant list and end in onlyTaken, which drops the
 * subjects the student does not take. No state changes between calls.
 */
#include "learning/report.h"

namespace learning {

const QList<Area>& areas() {
    static const QList<Area> kAreas = {
        {QStringLiteral("G1"), QStringLiteral("LENGUA y LITERATURA"),
         QStringLiteral("Oralidad, Lectura y Escritura")},
        {QStringLiteral("G2"), QStringLiteral("EDUCACIÓN ARTÍSTICA"),
         QStringLiteral("Música y Artes Visuales")},
    };
    return kAreas;
}

// The pointer goes into the static list of areas and stays valid after the call; null means that
// the key is not an area's.
const Area* area(const QString& key) {
    for (const Area& a : areas())
        if (a.key == key.trimmed()) return &a;
    return nullptr;
}

QChar subjectLetter(QChar level) {
    return level == u'I' ? u'I' : u'L';
}

namespace {

ReportRow areaRow(const Area& a) {
    ReportRow r;
    r.key = a.key;
    r.name = a.name;
    r.secondLine = a.secondLine;
    return r;
}

// Keeps the rows of subjects the student takes, and the area rows.
ReportList onlyTaken(const ReportList& rows, const QStringList& studentSubjects) {
    ReportList kept;
    for (const ReportRow& r : rows)
        if (area(r.key) || studentSubjects.contains(r.code)) kept << r;
    return kept;
}

}  // namespace

ReportList reportFromPlan(const QList<PlanSubject>& plan, const QList<PlanSubject>& alternative,
                          const QStringList& studentSubjects, QChar letter) {
    ReportList rows;
    QStringList areasMet;
    auto subjectRow = [&](const PlanSubject& s) {
        ReportRow r;
        r.key = QString(letter) + s.code;
        r.name = s.name;
        r.code = s.code;
        rows << r;
    };
    for (const PlanSubject& s : plan) {
        if (const Area* a = area(s.area)) {
            if (!areasMet.contains(a->key)) {
                areasMet << a->key;
                rows << areaRow(*a);
            }
        } else if (studentSubjects.contains(s.code)) {
            subjectRow(s);
        }
    }
    for (const PlanSubject& s : alternative) subjectRow(s);
    // Numbering comes before the last filter, so positions can have gaps: an area, a taken plan
    // subject and the alternatives "005" (not taken) and "006" (taken) get 1 to 4, and the list
    // returned holds 1, 2 and 4.
    for (int i = 0; i < rows.size(); ++i) rows[i].position = i + 1;
    return onlyTaken(rows, studentSubjects);
}

ReportList reportFromStored(const QList<StoredRow>& stored, const QHash<QString, QString>& names,
                            const QStringList& studentSubjects) {
    ReportList rows;
    for (const StoredRow& s : stored) {
        ReportRow r;
        r.position = s.position;
        r.key = s.key.trimmed();
        r.texts = s.texts;
        r.rowId = s.rowId;
        if (const Area* a = area(r.key)) {
            r.name = a->name;
            r.secondLine = a->secondLine;
        } else {
            // "L012" gives the code "012"; a code missing from names leaves the name empty.
            r.code = r.key.mid(1, 3);
            r.name = names.value(r.code);
        }
        rows << r;
    }
    return onlyTaken(rows, studentSubjects);
}

QDate reportClosingDate(QChar level, const QString& form, const QDate& close1,
                        const QDate& close2) {
    struct Rule {
        QChar level;
        QString forms;  // empty: every form
        int closing;    // 1 or 2
    };
    static const Rule kRules[] = {
        {u'I', {}, 2},                    // kindergarten
        {u'P', QStringLiteral("O"), 2},   // primary, form O
        {u'M', QStringLiteral("O"), 2},   // secondary, form O
        {u'T', {}, 2},                    // tertiary
        {u'P', QStringLiteral("T"), 2},   // primary, form T
        {u'M', QStringLiteral("RD"), 1},  // secondary, forms R and D
    };
    const QString f = form.trimmed();
    for (const Rule& r : kRules) {
        if (r.level != level) continue;
        // The length test matters because contains() is true for an empty form, and "RD" as a
        // whole would match too.
        if (!r.forms.isEmpty() && (f.size() != 1 || !r.forms.contains(f))) continue;
        return r.closing == 1 ? close1 : close2;
    }
    return {};
}

bool reportRefused(QChar level, const QString& form, const QDate& close1, const QDate& close2,
                   const QDate& today) {
    const QDate closing = reportClosingDate(level, form, close1, close2);
    // On the closing day itself the report is still accepted.
    return closing.isValid() && today > closing;
}

}  // namespace learning
