/*
 * Turns absence rows into totals by the rules of each row's type, and builds the SQL expressions
 * and attendance texts that go with them. countOne holds the rules; ACU_TFALTA and countUpToLimit
 * both go through it, the first adding to the type's totals, the second to a single sum held back
 * by the level's limit. Results depend on row order, because the counters kept in the table carry
 * over from one row to the next. CUENTAFALTAS resets them itself, whereas countUpToLimit relies on
 * its caller for that.
 */
#include "grading/absences.h"

#include "base/keys.h"

#include "base/dates.h"
#include "base/text.h"

namespace grading {

namespace {

// Kinds outside 1 to 4 accumulate on their own counter alone.
bool pooled(int kind) {
    return kind >= 1 && kind <= 4;
}

// What one absence adds, and to which side.
struct Counted {
    // An amount of 0 with a type set means the row was counted but added nothing yet; a null type
    // means the code was unknown. The pointer leads into the table's list and holds only while
    // that list is unchanged.
    Decimal amount;
    bool justified = false;
    AbsenceType* type = nullptr;
};

// The rules of one absence, applied to the type's counters.
Counted countOne(AbsenceTypeTable& table, QStringView code, Decimal amount, bool justified) {
    Counted out;
    AbsenceType* t = table.find(code);
    if (!t) return out;  // no such type at the school: nothing to count
    out.type = t;
    // An abandonment row is worth nothing, whatever rule it meets.
    const bool abandonment = amount == Decimal(99);
    const Decimal worth = abandonment ? Decimal() : amount;

    // Without accumulation each row adds its own amount on its own side, and the counter is not
    // touched.
    if (!t->accumulates) {
        out.amount = worth;
        out.justified = justified;
        return out;
    }
    // An abandonment row advances the counter too, although it adds 0.
    ++t->counter;
    if (t->countsBeyond) {
        // This counter is not reset here: with hastacu 3, the first three rows add nothing and the
        // fourth and later ones add their own amounts.
        if (t->counter > t->occurrences) {
            out.amount = worth;
            out.justified = justified;
        }
        return out;
    }
    // With hastacu 3 and tardacumu 1, two rows add nothing and the third adds 1 and restarts the
    // counter. The amount and side come from the type, not from the row.
    if (t->counter == t->occurrences) {
        t->counter = 0;
        out.amount = abandonment ? Decimal() : t->accumulatedAmount;
        out.justified = t->accumulatedJustified;
        return out;
    }
    if (!pooled(t->kind)) return out;
    // Late arrivals and absences of the shift and counter-shift pool their counters.
    int sum = 0;
    int threshold = 0;
    QList<AbsenceType*> members;
    for (AbsenceType& p : table.types) {
        // The current type is among the members, its counter having just been raised. The
        // threshold kept is that of the last member in list order.
        if (pooled(p.kind) && p.accumulates && !p.countsBeyond && p.counter != 0) {
            sum += p.counter;
            threshold = p.occurrences;
            members << &p;
        }
    }
    // Two types with hastacu 3 and counters 2 and 1 reach the sum 3, which adds one absence
    // although neither got there alone. The check above 0 also protects the divisions below.
    if (threshold > 0 && sum >= threshold) {
        // All members are cleared before the remainder is stored, because the current type is one
        // of them. A sum of 4 over a threshold of 3 adds 1 and leaves 1 on the current type.
        for (AbsenceType* p : members) p->counter = 0;
        t->counter = sum % threshold;
        out.amount = abandonment ? Decimal() : Decimal(sum / threshold);
        out.justified = t->accumulatedJustified;
    }
    return out;
}

Decimal grandTotal(const AbsenceTypeTable& table) {
    Decimal total;
    for (const AbsenceType& t : table.types) total += t.justified + t.unjustified;
    return total;
}

QString dateLiteral(const QDate& d) {
    // A comparison with NULL is not true, so in SACATRI a missing end date makes the row fall
    // through to the next period.
    if (d.isNull() || !d.isValid()) return QStringLiteral("NULL");
    return u'\'' + base::dateToIso(d) + u'\'';
}

QString column(QStringView alias, QStringView name) {
    return alias.isEmpty() ? name.toString() : alias.toString() + u'.' + name.toString();
}

}  // namespace

AbsenceType* AbsenceTypeTable::find(QStringView code) {
    // Trailing blanks are dropped on both sides, so a padded code matches an unpadded one. The
    // first match wins.
    const QString c = base::trimRight(code);
    for (AbsenceType& t : types) {
        if (base::trimRight(t.code) == c) return &t;
    }
    return nullptr;
}

const AbsenceType* AbsenceTypeTable::find(QStringView code) const {
    return const_cast<AbsenceTypeTable*>(this)->find(code);
}

void ACU_TFALTA(AbsenceTypeTable& table, QStringView code, Decimal amount, bool justified) {
    // Runs even for a table without totals, since the counters must advance in either layout.
    const Counted c = countOne(table, code, amount, justified);
    if (!c.type || !table.withTotals) return;
    (c.justified ? c.type->justified : c.type->unjustified) += c.amount;
}

void SUM_TFALTA(const AbsenceTypeTable& table, Decimal& justified, Decimal& unjustified) {
    for (const AbsenceType& t : table.types) {
        justified += t.justified;
        unjustified += t.unjustified;
    }
}

void CUENTAFALTAS(const QList<AbsenceRow>& rows, AbsenceTypeTable& table, Decimal& justified,
                  Decimal& unjustified, AbsenceRunningTotals* running) {
    if (running) *running = AbsenceRunningTotals();
    justified = Decimal();
    unjustified = Decimal();
    // Counters left from an earlier count would shift the point at which accumulations complete.
    for (AbsenceType& t : table.types) {
        t.counter = 0;
        t.justified = Decimal();
        t.unjustified = Decimal();
    }
    for (const AbsenceRow& row : rows) {
        ACU_TFALTA(table, row.code, row.amount, row.justified);
        if (running) {
            // A row of unknown type still gets an entry, with an empty name, so the three lists
            // stay parallel to the rows.
            const AbsenceType* t = table.find(row.code);
            running->rowIds << row.rowId;
            running->totals << base::str(grandTotal(table), 6, 2);
            running->typeNames << (t ? t->name : QString());
        }
    }
    SUM_TFALTA(table, justified, unjustified);
}

Decimal countUpToLimit(const LevelRow& level, AbsenceTypeTable& table,
                       const QList<AbsenceRow>& rows) {
    const Decimal limit = level.firstReadmission + level.secondReadmission + level.thirdReadmission;
    Decimal total;
    for (const AbsenceRow& row : rows) {
        // Rows past the limit still go through countOne, so the table's counters cover all rows.
        const Counted c = countOne(table, row.code, row.amount, row.justified);
        // The test comes before the addition, so the total can pass the limit: with limit 25 and
        // total 24.5, a row worth 1 gives 25.5. A limit of 0 adds nothing.
        if (total < limit) total += c.amount;
    }
    return total;
}

void CUENTASANCION(const QList<SanctionRow>& rows, Decimal& total) {
    total = Decimal();
    for (const SanctionRow& r : rows) {
        if (r.firm) total += r.amount;
    }
}

QString SACATRI(QStringView alias, const LevelRow& level) {
    const QString fecha = column(alias, u"fecha");
    const auto upTo = [&](const QDate& end) {
        return fecha + QStringLiteral("<=") + dateLiteral(end);
    };
    switch (level.letter.unicode()) {
        case u'I':
            return QStringLiteral("if(%1,'1','2')").arg(upTo(level.periodEnd1));
        case u'P':
        case u'M':
            // The tests run from the earliest end date, so a row takes the first period whose end
            // it does not pass; later dates fall in '4'.
            return QStringLiteral("if(%1,'1',if(%2,'2',if(%3,'3','4')))")
                .arg(upTo(level.periodEnd1), upTo(level.periodEnd2), upTo(level.periodEnd3));
        case u'T':
            return QStringLiteral("'1'");
        default:
            return QStringLiteral("''");
    }
}

QString SACATIPOFALTA(QStringView alias) {
    const QString kind = column(alias, u"tipofalta");
    QString expr = QStringLiteral("''");
    // Built from the inside out: kind 7 wraps the empty text and kind 1 ends up outermost. A kind
    // outside 1 to 7 gives ''.
    for (int k = 7; k >= 1; --k) {
        expr = QStringLiteral("if(%1=%2,'%3',%4)")
                   .arg(kind)
                   .arg(k)
                   .arg(keys::absenceTypeName(k), expr);
    }
    return expr;
}

QStringList attendanceOptions(QStringView school) {
    const QString none = QStringLiteral("Ninguna OPCIÓN");
    const QString full = QStringLiteral("Asistió el 75% de las Clases");
    const QString free = QStringLiteral("No cumplió % de Asistencia (Libre)");
    // An option's number is its place in the list, so reordering entries would change the meaning
    // of stored numbers; the empty text keeps five places.
    if (school == u"0003") {
        return {none, full, QStringLiteral("Asistió el 60% de Clases (Comp.Laboral)"), free,
                QString()};
    }
    static const QStringList group{QStringLiteral("0016"), QStringLiteral("0034"),
                                   QStringLiteral("0035"), QStringLiteral("0054"),
                                   QStringLiteral("0055"), QStringLiteral("0085"),
                                   QStringLiteral("0087"), QStringLiteral("0094")};
    if (group.contains(school)) {
        return {none, full, QStringLiteral("Asistió entre 50y70% de Clases (Comp.Laboral)"), free,
                QString()};
    }
    if (school == u"0044") {
        return {none, full, QStringLiteral("Asistió el 70% de Clases (Comp.Laboral)"),
                QStringLiteral("Asistió el 65% de Clases (Comp.Laboral Salud)"), free};
    }
    return {};
}

QString TIPOS_DE_ASISTENCIA(QStringView school, int option) {
    const QStringList list = attendanceOptions(school);
    // Options 0 and 1 both give the first text and option 3 gives index 2; a negative option fails
    // the range check and gives an empty text.
    const int index = option == 0 ? 0 : option - 1;
    if (index < 0 || index >= list.size()) return QString();
    return list[index];
}

}  // namespace grading
