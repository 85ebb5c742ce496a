/*
 * Runs the checks on a record form before it is saved and describes the first one that fails.
 * checkRecord walks the fixed table returned by checks(), where each entry looks only at the
 * CheckInput it is given and returns either nothing or a failure made by fail(). The caller can
 * resume after a question by passing a later starting number. matchCareer serves the check on
 * study plans, and resetSlot puts one stored value back into the form.
 */
#include "students/record_checks.h"

#include "base/dates.h"
#include "base/text.h"
#include "students/student_lists.h"

#include <functional>

namespace students {

namespace {

// The age range of a level at its last day: level letter, lowest and highest age (0 for no
// upper limit) and the range text of the question.
struct AgeRange {
    // Compared with the code of the level in the context; a level without a row in the table has
    // no age check.
    QChar level;
    int lowest, highest;
    const char16_t* text;
};
constexpr AgeRange kAgeRanges[] = {
    {u'I', 4, 5, u"Rango de edad del nivel entre 4 y 5 años - ingresa: "},
    {u'P', 6, 11, u"Rango de edad del nivel entre 6 y 11 años - ingresa: "},
    {u'M', 12, 0, u"Edad mínima del nivel 12 años - ingresa: "},
    {u'T', 18, 0, u"Edad mínima del nivel 18 años - ingresa: "},
};

using Check = std::function<std::optional<CheckFailure>(const CheckInput&)>;

// The defaults make an alert that puts no slot back; questions pass their kind explicitly.
std::optional<CheckFailure> fail(int number, const QString& message, int page, int control,
                                 int resetSlot = 0, CheckKind kind = CheckKind::Alert) {
    return CheckFailure{number, kind, message, page, control, resetSlot};
}

bool isNew(const CheckInput& in) {
    return in.ctx.mode == FormMode::New;
}

// The checks in their order.
const std::vector<Check>& checks() {
    // An entry's place must equal the number it gives to fail(): checkRecord finds entries by
    // place, while a caller resumes from the reported number + 1. Inserting an entry without
    // renumbering the later ones would repeat or skip checks.
    static const std::vector<Check> all = {
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // indexCode gives an empty text for index 0 or one outside the list, so this catches
            // both no choice and an index that no longer fits. The towns, category and collector
            // checks rely on the same rule.
            if (!indexCode(in.lists->documentTypes, in.values.docType).isEmpty()) return {};
            return fail(1, QStringLiteral("Debe seleccionar un Tipo de Documento de Identidad..."),
                        1, 101, 1);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (in.values.document > 0) return {};
            return fail(2, QStringLiteral("El Número de Documento no puede ser Cero..."), 1, 103,
                        3);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // The search for the other row is done beforehand; this check only reads its result
            // and the name found.
            if (!in.duplicate) return {};
            return fail(3,
                        QStringLiteral("El Número de Documento ") +
                            documentWithPoints(documentText(in.values.document)) +
                            QStringLiteral(" ya existe en Archivo\r\nCorresponde a ") +
                            base::trim(in.duplicateName) +
                            QStringLiteral("\r\n\r\nSeleccione la opción para visualizar todos "
                                           "los Alumnos..."),
                        1, 103);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!base::isBlank(in.values.surname)) return {};
            return fail(4, QStringLiteral("El Apellido del Alumno no puede estar en blanco..."), 1,
                        106, 5);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!base::isBlank(in.values.names)) return {};
            return fail(5, QStringLiteral("El Nombre del Alumno no puede estar en blanco..."), 1,
                        107, 6);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            const QDate& b = in.values.birthDate;
            // Today itself is refused: the birth date has to lie before it.
            if (b.isValid() && b < in.ctx.today) return {};
            return fail(6, QStringLiteral("La Fecha de Nacimiento es incorrecta..."), 1, 109, 8);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // The expected number is worked out again from the document and the sex, 1 giving F
            // and any other value M. A difference is only a question, so a number typed on purpose
            // can be kept.
            const QString cuil =
                CALCULACUIL(documentText(in.values.document), in.values.sex == 1 ? u'F' : u'M');
            if (in.values.cuil == cuil) return {};
            return fail(7,
                        QStringLiteral("El Número de CUIL del Alumno: ") + in.values.cuil +
                            QStringLiteral(" no corresponde con el que debería ser: ") + cuil +
                            QStringLiteral(", aún así desea grabarlo en éste formato?"),
                        1, 119, 0, CheckKind::Question);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // The age is taken at the last day of the level, not today, so a child who has a
            // birthday during the school year counts as the older age.
            const QString ageText = SACAEDAD(in.values.birthDate, in.ctx.level.end);
            const int age = base::trim(ageText).toInt();
            for (const AgeRange& r : kAgeRanges) {
                if (r.level != in.ctx.level.code) continue;
                // A highest age of 0 means no upper limit. At level P, 11 passes and 12 raises the
                // question; at level M, 12 and 40 both pass.
                if (age >= r.lowest && (r.highest == 0 || age <= r.highest)) return {};
                return fail(8,
                            QStringLiteral("La Fecha de nacimiento está fuera del rango "
                                           "aconsejado para el nivel ") +
                                base::trim(in.ctx.level.name) + QStringLiteral("\r\n") +
                                QString::fromUtf16(r.text) + base::trim(ageText) +
                                QStringLiteral(" años (") + base::dateToText(in.values.birthDate) +
                                QStringLiteral(")"),
                            1, 109, 8, CheckKind::Question);
            }
            return {};
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!indexCode(in.lists->towns, in.values.homeTown).isEmpty()) return {};
            return fail(9, QStringLiteral("Debe seleccionar una Localidad donde vive el alumno..."),
                        1, 111, 10);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!indexCode(in.lists->towns, in.values.birthTown).isEmpty()) return {};
            return fail(
                10, QStringLiteral("Debe seleccionar una Localidad de nacimiento del alumno..."), 1,
                115, 14);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!isNew(in)) return {};
            const int i = in.values.course;
            // `course` counts from 1 and the lists from 0; the range tests run before the key is
            // read, so an empty course list fails here without being indexed.
            if (i >= 1 && i <= in.courses->count() && !base::isBlank(in.courses->keys[i - 1]))
                return {};
            return fail(11,
                        QStringLiteral("Debe seleccionar una Sala/Grado/Curso donde asistirá el "
                                       "alumno..."),
                        3, 112);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            const QChar level = in.ctx.level.code;
            // Careers are compared only for new records at levels M and T; elsewhere the chosen
            // plans are not looked at.
            if (!isNew(in) || (level != u'M' && level != u'T')) return {};
            if (matchCareer(in.chosenPlans, in.careers)) return {};
            return fail(12,
                        QStringLiteral("La combinación de Planes de Estudio ingresados, no "
                                       "coincide con las definidas en el Establecimiento..."),
                        3, 120);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // Fires only while preEnrolment is 1. RECARGAFICHA sets 2 for a pre-enrolled row, so
            // the value must have been changed in the form.
            if (!in.preEnrolmentNoCourse || in.values.preEnrolment != 1) return {};
            return fail(13,
                        QStringLiteral("El Alumno se encuentra en condición de Preinscripto, no "
                                       "se puede modificar esta situación......"),
                        3, 121);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            const QDate& e = in.values.entryDate;
            const LevelValues& l = in.ctx.level;
            if (!in.values.attends) return {};
            // With a start on 10 March, 3 March is too early and 4 March passes. A missing start
            // or end date switches off its own side of the test.
            const bool early = l.start.isValid() && (!e.isValid() || e <= l.start.addDays(-7));
            const bool late = l.end.isValid() && e.isValid() && e >= l.end;
            // An attending student needs a valid date even when the level has neither limit.
            if (!early && !late && e.isValid()) return {};
            return fail(14, QStringLiteral("La Fecha de Inicio de Clases es incorrecta..."), 3,
                        105);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            // feeAmount gives Decimal() for text that is no number as well, so an unreadable
            // amount is refused together with a zero one.
            if (!isNew(in) || !in.values.feeData || !in.values.feeDue ||
                feeAmount(in.values.feeAmount) != base::Decimal())
                return {};
            return fail(15, QStringLiteral("El importe de la Matrícula no puede ser Cero..."), 4,
                        111);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!isNew(in) || !in.values.feeData ||
                !indexCode(in.lists->categories, in.values.category).isEmpty())
                return {};
            return fail(16,
                        QStringLiteral("Debe seleccionar la Categoría de Cobro de Cuota al "
                                       "alumno..."),
                        4, 113);
        },
        [](const CheckInput& in) -> std::optional<CheckFailure> {
            if (!isNew(in) || !in.values.feeData ||
                !indexCode(in.lists->collectors, in.values.collector).isEmpty())
                return {};
            return fail(17, QStringLiteral("Debe seleccionar el Cobrador de Cuota al alumno..."), 4,
                        115);
        },
    };
    return all;
}

}  // namespace

std::optional<size_t> matchCareer(const QStringList& chosenPlans,
                                  const std::vector<CareerRow>& careers) {
    if (careers.empty()) return std::nullopt;
    const QString chosen = chosenPlans.join(QString());
    // Without this case an empty text would still be a prefix of the first career; the result 0 is
    // simply stated early. The size test above guarantees that this index exists.
    if (chosen.isEmpty()) return size_t(0);
    for (size_t i = 0; i < careers.size(); ++i) {
        QString joined;
        for (const QString& p : careers[i].plans)
            if (!base::isBlank(p)) joined += p;
        // Only the beginning has to agree: chosen plans A and B match a career of A, B, C, but B
        // alone does not, because the joined text starts with A. The first match wins.
        if (joined.left(chosen.size()) == chosen) return i;
    }
    return std::nullopt;
}

std::optional<CheckFailure> checkRecord(const CheckInput& in, int from) {
    const auto& all = checks();
    // Numbers below 1 start at the first check, and a number past the last gives no failure, which
    // is what resuming after the final check needs.
    for (int n = std::max(from, 1); n <= int(all.size()); ++n)
        if (auto f = all[size_t(n - 1)](in)) return f;
    return std::nullopt;
}

// The whole row is loaded into a scratch form and one slot is copied from it, so the user's other
// edits stay. A town's postal code and place are slots of their own and are not copied with it.
void resetSlot(const StudentRow& row, const SelectionLists& lists, StudentFormValues& v, int slot) {
    StudentFormValues stored;
    loadColumns(row, lists, stored);
    const SlotRef from = slotRef(stored, slot);
    const SlotRef to = slotRef(v, slot);
    std::visit(
        [&to](auto* source) {
            using T = std::remove_pointer_t<decltype(source)>;
            // Both references come from the same slot and so hold the same type. An unknown slot
            // gives an empty reference on both sides, and the null tests turn the call into no
            // action.
            if (auto* target = std::get_if<T*>(&to); target && *target && source)
                **target = *source;
        },
        from);
}

}  // namespace students
