#pragma once

#include <QString>
#include <QStringList>

// The lists the grade-entry combos choose from. Codes are stored exactly as listed, blank
// included (" 9", "M "); index 1 is always "--" (or "Ninguna OPCIÓN" in the text lists).
namespace gradeentry {

// Level P: the common scale; school 0091 has its own for course years 1-3 and from year 4.
QStringList primaryScale(const QString& school, const QString& courseKey);
QStringList commonPrimaryScale();
// Level M: conduct letters (conduct of every dialog, marks of letter rows but under form R).
QStringList conductScale();
// "--" and the 14 special-grade codes; the texts shown for them.
QStringList codeList();
QStringList specialGradeTexts();
// Letter rows of form R: the codes and the texts shown.
QStringList cycleScale();
QStringList cycleScaleTexts();
// Form D marks.
QStringList formDScale();
// Annual-module rows.
QStringList tpiScale();
// Level T: the conditions as shown and as stored.
QStringList conditionTexts();
QStringList conditionCodes();

// The 1-based position of the first entry that begins with `text` ("" finds entry 1);
// 0 when none does.
int listIndex(const QStringList& list, const QString& text);
// The entry at a 1-based index; empty for 0 or past the end.
QString listEntry(const QStringList& list, int index);

}  // namespace gradeentry
