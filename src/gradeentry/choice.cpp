/*
 * Decides which grade-entry dialog a register row opens, names the template of each dialog kind,
 * and tells when a secondary row has to be graded elsewhere. chooseDialog branches on the level
 * letter and hands level M to secondaryDialog, whose tests run in a fixed order. levelMRefusal is
 * a separate question with its own inputs: it searches either the register rows or the second plan
 * for a parent tag. The functions keep no state, so they can be called in any order.
 */
#include "gradeentry/choice.h"

#include "base/text.h"
#include "register/register_row.h"

namespace gradeentry {

// The switch has no default, so a compiler can warn when a new DialogKind lacks a name. The names
// also serve as keys of the template declarations in dialogs.cpp.
QString templateName(DialogKind kind) {
    switch (kind) {
        case DialogKind::Inicial:
            return QStringLiteral("REG_CAL_INICIAL");
        case DialogKind::ValoracionP:
            return QStringLiteral("VALORACION_P");
        case DialogKind::Primario:
            return QStringLiteral("REG_CAL_PRIMARIO");
        case DialogKind::Etapas:
            return QStringLiteral("REG_CAL_ETAPAS");
        case DialogKind::ValoracionM:
            return QStringLiteral("VALORACION_M");
        case DialogKind::Numeros3:
            return QStringLiteral("REG_CAL_MEDIO_NUMEROS_3");
        case DialogKind::Numeros:
            return QStringLiteral("REG_CAL_MEDIO_NUMEROS");
        case DialogKind::Numeros2:
            return QStringLiteral("REG_CAL_MEDIO_NUMEROS_2");
        case DialogKind::Res188:
            return QStringLiteral("REG_CAL_188");
        case DialogKind::Res188Adultos:
            return QStringLiteral("REG_CAL_188_ADULTOS");
        case DialogKind::Modulos:
            return QStringLiteral("REG_CAL_MEDIO_MODULOS");
        case DialogKind::Cicladas:
            return QStringLiteral("REG_CAL_CICLADAS");
        case DialogKind::Letras:
            return QStringLiteral("REG_CAL_MEDIO_LETRAS");
        case DialogKind::Adultos:
            return QStringLiteral("REG_CAL_MEDIO_ADULTOS");
        case DialogKind::Adultos1:
            return QStringLiteral("REG_CAL_MEDIO_ADULTOS_1");
        case DialogKind::Terciario:
            return QStringLiteral("REG_CAL_TERCIARIO");
    }
    return QString();
}

namespace {

// The secondary dialog: the first line that holds.
DialogKind secondaryDialog(QChar form, const QString& rowKind, const QString& areaOrModule) {
    // Row kinds A and U are decided before the form is looked at, so kind "A" with form O still
    // gives Adultos, not ValoracionM.
    const QString kind = base::left(rowKind, 1);
    if (kind == u"A") return DialogKind::Adultos;
    if (kind == u"U") return DialogKind::Adultos1;
    if (kind == u"L" && form != u'O')
        return form == u'R' ? DialogKind::Cicladas : DialogKind::Letras;
    // Comes after the L test: tag "M12" with form R gives Modulos, but the same tag on an L row
    // gives Cicladas. Form O skips both tests and reaches ValoracionM below.
    if (areaOrModule.startsWith(u'M') && form != u'O') return DialogKind::Modulos;
    switch (form.unicode()) {
        case 'R':
            return DialogKind::Res188;
        case 'D':
            return DialogKind::Res188Adultos;
        case 'E':
            return DialogKind::Etapas;
        case 'O':
            return DialogKind::ValoracionM;
        case 'B':
            return DialogKind::Numeros3;
        case 'T':
            return DialogKind::Numeros;
        default:
            return DialogKind::Numeros2;
    }
}

// A blank code matches nothing; without that test it would equal every blank reference after
// trimming.
bool planNames(const QList<PlanRow>& rows, QChar type, const QString& code) {
    for (const PlanRow& p : rows)
        if (p.typeLetter.startsWith(type) && base::trim(p.reference) == base::trim(code) &&
            !base::isBlank(code))
            return true;
    return false;
}

}  // namespace

std::optional<DialogKind> chooseDialog(QChar level, QChar form, const QString& rowKind,
                                       const QString& areaOrModule) {
    switch (level.unicode()) {
        case 'I':
            return DialogKind::Inicial;
        case 'P':
            return form == u'O' ? DialogKind::ValoracionP : DialogKind::Primario;
        case 'M':
            return secondaryDialog(form, rowKind, areaOrModule);
        case 'T':
            return DialogKind::Terciario;
        default:
            return std::nullopt;
    }
}

Refusal levelMRefusal(const QList<reg::RegisterRow>& rows, int index, int grouping,
                      const QList<PlanRow>& secondPlan) {
    if (index < 0 || index >= rows.size()) return Refusal::None;
    const reg::RegisterRow& row = rows[index];
    if (row.text(reg::medio::AreaOrModule).startsWith(u'M')) return Refusal::None;
    const QString code = base::substr(row.subjectKey(), 2, 3);
    // Grouping 2 searches the register's own rows; any other value relies on secondPlan.
    if (grouping == 2) {
        // The whole cell must equal the tag: code "045" and type M look for exactly "M045",
        // untrimmed, unlike planNames.
        const auto named = [&](QChar type) {
            const QString tag = QString(type) + code;
            for (const reg::RegisterRow& r : rows)
                if (r.text(reg::medio::AreaOrModule) == tag) return true;
            return false;
        };
        // Modules are tested first, so a subject named under both letters reports GradedByModules.
        if (named(u'M')) return Refusal::GradedByModules;
        if (named(u'R')) return Refusal::HeadsAnArea;
        return Refusal::None;
    }
    // Only `a_plan` rows carry a type letter of their own; `m_plan` members are "A" rows.
    if (planNames(secondPlan, u'M', code)) return Refusal::GradedByModules;
    if (planNames(secondPlan, u'R', code)) return Refusal::HeadsAnArea;
    return Refusal::None;
}

}  // namespace gradeentry
