/*
 * Applies the level's limits to a student's sanctions, sorts the listed rows by whether they are
 * in force or counted, and groups notes into accumulations. The functions keep no state and work
 * on rows the caller has already read, so their answers are only as current as those rows. `firm`
 * decides what adds to the total in force, while `counted` keeps a note from being accumulated
 * twice.
 */
#include "attendance/sanctions.h"

#include "base/dates.h"
#include "base/text.h"

namespace attendance {

bool hasSanctionLimit(const LevelRecord& level) {
    return level.sanctionLimit > 0;
}

bool sanctionLimitReached(const LevelRecord& level, Decimal total) {
    // Reached includes equality and exceeded does not: with a limit of 10, a total of 10 is
    // reached but may still be saved, and 11 is refused.
    return hasSanctionLimit(level) && total >= Decimal(level.sanctionLimit);
}

bool sanctionLimitExceeded(const LevelRecord& level, int quantity, int others) {
    return hasSanctionLimit(level) && quantity + others > level.sanctionLimit;
}

SanctionsInForce sanctionsInForce(const QList<SanctionListRow>& rows, const QDate& date,
                                  qint64 except) {
    SanctionsInForce f;
    for (const SanctionListRow& s : rows) {
        // Rows not in force are skipped before the date test, so one on the same date does not set
        // `sameDate`.
        if (!s.firm || s.rowId == except) continue;
        if (s.date == date) f.sameDate = true;
        f.sum += s.amount;
    }
    return f;
}

Decimal inForceWithout(const QList<SanctionListRow>& rows, Decimal inForce, qint64 edited) {
    // Only a firm row is part of the total, so only a firm row is taken out: 8 in force with an
    // edited sanction of 3 gives 5, and 8 stays 8 if that sanction is not firm. An `edited` of 0
    // or less means no row.
    for (const SanctionListRow& s : rows)
        if (s.rowId == edited && edited > 0 && s.firm) return inForce - Decimal(s.amount);
    return inForce;
}

QList<SanctionListRow> sanctionsNotInForce(const QList<SanctionListRow>& rows) {
    QList<SanctionListRow> pending;
    for (const SanctionListRow& s : rows)
        if (!s.firm && !s.counted) pending << s;
    return pending;
}

QStringList notInForceCells(const SanctionListRow& row) {
    return {base::dateToText(row.date), base::trimRight(row.reason), base::strZero(row.amount, 2),
            base::strZero(row.part, 3), base::trimRight(row.remark)};
}

QString breaksAsBlanks(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // Steps over the LF of a pair so that it does not add a second blank: "a\r\nb\n\nc"
            // becomes "a b", two blanks and "c".
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u' ';
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QList<QList<qint64>> accumulations(const QList<SanctionListRow>& notes, int per) {
    QList<QList<qint64>> groups;
    if (per <= 0) return groups;
    QList<qint64> group;
    for (const SanctionListRow& s : notes) {
        // Skipped rows do not break a group, and the groups keep the order of `notes`. With `per`
        // 3 and seven usable notes, two groups of three come out and the seventh is dropped.
        if (s.counted || s.amount != 0) continue;
        group << s.rowId;
        if (group.size() == per) {
            groups << group;
            group.clear();
        }
    }
    return groups;
}

bool accumulatesNotes(const LevelRecord& level) {
    return level.notesPerSanction > 0 && level.accumulatedAmount > 0;
}

QString sanctionSameDateText(const QString& name) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(
               " ya registra Sanciones/Observaciones en la fecha ingresada\r\n"
               "Igualmente, desea registrar la Novedad?");
}

QString sanctionLimitText(const QString& name) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(
               " no puede registrar más de las Sanciones permitidas por Reglamento,"
               "\r\ndebería revisar la Cantidad aplicada...");
}

QString sanctionMaximumText(const QString& name) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(
               " registra el máximo de Sanciones permitidas,\r\n"
               "debería colocar al mismo en Condición de LIBRE");
}

QString observationSameDateText(const QString& name) {
    return QStringLiteral("El Alumno ") + base::trim(name) +
           QStringLiteral(
               " ya registra Observaciones en la fecha ingresada\r\n"
               "Igualmente, desea registrar la Novedad?");
}

}  // namespace attendance
