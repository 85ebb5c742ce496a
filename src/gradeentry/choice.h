#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace reg {
class RegisterRow;
}

// Which grade-entry dialog a register row opens, and the secondary rows that are graded
// through their modules or area members instead.
namespace gradeentry {

// The sixteen grade-entry dialogs, each named by its template.
enum class DialogKind {
    Inicial,        // REG_CAL_INICIAL
    ValoracionP,    // VALORACION_P
    Primario,       // REG_CAL_PRIMARIO
    Etapas,         // REG_CAL_ETAPAS
    ValoracionM,    // VALORACION_M
    Numeros3,       // REG_CAL_MEDIO_NUMEROS_3
    Numeros,        // REG_CAL_MEDIO_NUMEROS
    Numeros2,       // REG_CAL_MEDIO_NUMEROS_2
    Res188,         // REG_CAL_188
    Res188Adultos,  // REG_CAL_188_ADULTOS
    Modulos,        // REG_CAL_MEDIO_MODULOS
    Cicladas,       // REG_CAL_CICLADAS
    Letras,         // REG_CAL_MEDIO_LETRAS
    Adultos,        // REG_CAL_MEDIO_ADULTOS
    Adultos1,       // REG_CAL_MEDIO_ADULTOS_1
    Terciario,      // REG_CAL_TERCIARIO
};
QString templateName(DialogKind kind);

// The dialog for a row: by the level letter, the grading form in force and, at level M, the
// row kind (numolet, cell 33) and the area or module tag (areaomodu, cell 28). No value for a
// level letter other than I, P, M and T.
std::optional<DialogKind> chooseDialog(QChar level, QChar form, const QString& rowKind,
                                       const QString& areaOrModule);

// A row of the course's plan (`m_plan` or `a_plan`): the columns grade entry reads.
struct PlanRow {
    QString plan;        // codigo (clave_plan, 15)
    QString subject;     // materia (3)
    QString area;        // areacon (2)
    QString reference;   // referencia (3)
    QString typeLetter;  // promexa (1)
};

// Why a secondary subject is not graded in the editor.
enum class Refusal { None, GradedByModules, HeadsAnArea };

// The subject of row `index` is graded through its modules, or heads an area, when another
// row names it as their parent ("M" or "R" and its three-character code in cell 28). The
// subject is the row's own (cell 24, characters 10-12). By subject, where every row is of the
// same subject, the second plan rows tell instead: an `a_plan` row of type "M" or "R" whose
// reference is the subject. Module rows themselves (cell 28 beginning with "M") are never refused.
Refusal levelMRefusal(const QList<reg::RegisterRow>& rows, int index, int grouping,
                      const QList<PlanRow>& secondPlan);

}  // namespace gradeentry
