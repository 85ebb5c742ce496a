/*
 * Works out the learning contents in memory: stage and subject choices, the template list and the
 * marks of a checklist. Stored data arrives as arguments and nothing here touches the database. A
 * checklist row carries its state twice: PONE_TRU_FAL derives the flags from the state read,
 * CAMBIACHEK moves the flag, and stateOf turns the flags back into a value, while the state field
 * keeps what was read.
 */
#include "learning/contents.h"

namespace learning {

const QStringList& stageTexts() {
    static const QStringList texts = {QStringLiteral("1º ETAPA/CUATRIMESTRE"),
                                      QStringLiteral("2º ETAPA/CUATRIMESTRE")};
    return texts;
}

int stageOn(const QDate& today, const QDate& firstClosing) {
    // The closing date itself still belongs to stage 1; stage 2 begins the day after.
    return firstClosing.isValid() && today > firstClosing ? 2 : 1;
}

QChar namingLetter(const QString& subjectKey, const QString& planKey) {
    if (!subjectKey.trimmed().isEmpty()) return subjectKey.at(0);
    return planKey.size() >= 11 && planKey.at(10) == u'I' ? QChar(u'I') : QChar(u'L');
}

SubjectList subjectList(const QStringList& planCodes, const QStringList& alternativeCodes,
                        const QHash<QString, QString>& names, const QString& subjectKey) {
    // For a key such as "LMAT" this keeps "MAT".
    const QString only = subjectKey.trimmed().isEmpty() ? QString() : subjectKey.mid(1, 3);
    SubjectList list;
    for (const QStringList* codes : {&planCodes, &alternativeCodes})
        for (const QString& code : *codes)
            if (only.isEmpty() || code == only)
                list.push_back({int(list.size()) + 1, code, names.value(code)});
    return list;
}

PairList withPlaceholder(PairList pairs) {
    if (pairs.empty()) pairs.push_back(Pair{});
    return pairs;
}

bool onlyPlaceholder(const PairList& list) {
    return list.size() == 1 && list.front().id == 0;
}

void addToList(PairList& list, const Pair& added) {
    if (onlyPlaceholder(list)) list.clear();
    list.push_back(added);
}

Checklist withPlaceholder(Checklist rows) {
    if (rows.empty()) rows.push_back(ChecklistRow{});
    return rows;
}

bool onlyPlaceholder(const Checklist& list) {
    return list.size() == 1 && list.front().pairId == 0 && list.front().storedId == 0;
}

void PONE_TRU_FAL(Checklist& list) {
    for (ChecklistRow& r : list)
        for (int i = 0; i < kStates; ++i) r.flags[size_t(i)] = r.state == i + 1;
}

void CAMBIACHEK(Checklist& list, int row, int column) {
    const int flag = column - kFirstStateColumn;
    // Clicks outside the rows or the state columns change nothing; column 6 gives flag 1.
    if (row < 0 || row >= int(list.size()) || flag < 0 || flag >= kStates) return;
    for (int i = 0; i < kStates; ++i) list[size_t(row)].flags[size_t(i)] = i == flag;
}

State stateOf(const ChecklistRow& row) {
    for (int i = 0; i < kStates; ++i)
        if (row.flags[size_t(i)]) return State(i + 1);
    return State::None;
}

}  // namespace learning
