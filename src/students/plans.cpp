/*
 * Builds the list of plan subjects for a student's record from rows the caller has already read.
 * choosePlans settles one plan per school year, RECAPLANES hands each chosen plan to GRABAPLEN
 * twice, first for the main rows and then for the alternative ones, and in change mode it sets the
 * ticks again from the grade rows. Smaller functions answer questions about plans and lists or
 * flip one entry. Nothing is kept between calls: results live in the objects passed in or
 * returned.
 */
#include "students/plans.h"

#include "base/keys.h"
#include "base/text.h"

#include <algorithm>

namespace students {

namespace {

QString courseKeyText(QStringView key) {
    return base::padRight(key, keys::kCourseKeyWidth);
}
QString planKeyText(QStringView key) {
    return base::padRight(key, keys::kPlanKeyWidth);
}

// Both sides are padded to the key width first, so a key that lost its trailing blanks still
// equals the full one.
bool planIs(const QString& stored, QStringView key) {
    return planKeyText(stored) == planKeyText(key);
}

// The result points into `subjects`, so it holds only while that vector is unchanged; nullptr
// means no subject has both this decual and this code.
const SubjectRow* findSubject(const std::vector<SubjectRow>& subjects, QChar decual,
                              QStringView code) {
    const QString c = base::padRight(code, keys::kSubjectCodeWidth);
    for (const SubjectRow& s : subjects)
        if (base::left(s.decual, 1) == QString(decual) &&
            base::padRight(s.code, keys::kSubjectCodeWidth) == c)
            return &s;
    return nullptr;
}

}  // namespace

QString YearPlans::chosenKey() const {
    // `chosen` counts from 1, so 0 and a number past the list both give an empty key.
    return chosen >= 1 && chosen <= keys.size() ? keys[chosen - 1] : QString();
}

QStringList YearPlanChoices::chosenKeys() const {
    QStringList out;
    for (const YearPlans& y : years)
        if (y.chosen > 0) out << y.chosenKey();
    return out;
}

int courseGrade(QStringView courseKey) {
    // Text that is not a number gives 0, which matches none of the years 1 to 7 in RECAPLANES.
    return base::trim(base::left(courseKey, 2)).toInt();
}

YearPlanChoices choosePlans(const std::vector<PlanRow>& plans,
                            const std::vector<CourseRow>& courses, QStringView courseKey) {
    YearPlanChoices choices;
    const QString key = courseKeyText(courseKey);
    const auto at = std::find_if(courses.begin(), courses.end(),
                                 [&](const CourseRow& c) { return courseKeyText(c.key) == key; });
    if (at == courses.end()) return choices;
    const QString modality = keys::CourseKey::parse(key).modality;

    // A reverse iterator reads the element before its base, so starting at `at + 1` makes the
    // course itself the first one visited.
    for (auto c = std::make_reverse_iterator(at + 1); c != courses.rend(); ++c) {
        const auto plan = std::find_if(plans.begin(), plans.end(),
                                       [&](const PlanRow& p) { return planIs(p.key, c->plan); });
        if (plan == plans.end()) continue;
        const QString grade = base::left(courseKeyText(c->key), 2);
        // Accepts " 3" but skips "10" and "3 "; the size test comes first because the others index
        // both characters.
        if (grade.size() != 2 || grade[0] != u' ' || grade[1] < u'1' || grade[1] > u'7') continue;
        YearPlans& year = choices.year(grade[1].digitValue());
        const QString planKey = planKeyText(plan->key);
        int index = int(year.keys.indexOf(planKey)) + 1;
        if (index == 0) {
            year.keys << planKey;
            year.names << plan->name;
            index = int(year.keys.size());
            // Only a plan new to its year can take over here. If the walk meets A (other
            // modality), B (matching) and A again, `chosen` goes 0, 1 by the fallback below, then
            // 2, and the second A leaves it at 2.
            if (keys::PlanKey::parse(planKey).modality == modality) year.chosen = index;
        }
        if (year.chosen == 0) year.chosen = index;
    }
    return choices;
}

void GRABAPLEN(PlanSubjectList& list, const std::vector<PlanSubjectRow>& rows,
               const std::vector<SubjectRow>& subjects, const QString& planKey, bool takes,
               bool alternativeRows, bool alternatives, int& running) {
    const QChar level = keys::levelOfPlan(planKeyText(planKey));
    const QChar decual = keys::decual(level);
    for (const PlanSubjectRow& r : rows) {
        if (!planIs(r.plan, planKey)) continue;
        const bool blankReference = base::isBlank(r.reference);
        // Main rows skip this test; an alternative row passes only when the flag and the blank
        // reference agree.
        if (alternativeRows && alternatives != blankReference) continue;
        const SubjectRow* subject = findSubject(subjects, decual, r.subject);
        if (!subject) continue;

        PlanSubject s;
        s.name = level == u'I' ? subject->additional : subject->name;
        // The order and widths matter: PlanSubject cuts subjectKey() and subjectCode() out of this
        // text by position.
        s.code = base::padRight(subject->decual, 1) +
                 base::padRight(subject->code, keys::kSubjectCodeWidth) +
                 base::padRight(subject->digit, 1);
        s.yearLabel = base::substr(planKeyText(planKey), 5, 2) + QStringLiteral("º");
        s.takes = takes;
        s.plan = planKeyText(planKey);
        s.grading = r.numolet;
        if (blankReference) {
            s.reference = base::blanks(4);
        } else {
            s.reference = (alternativeRows ? base::padRight(r.promexa, 1) : QStringLiteral("A")) +
                          base::padRight(r.reference, 3);
        }
        s.promexa = r.promexa;
        s.tertiaryStage = level == u'T' && r.areacon.startsWith(u'C') ? 1 : 0;
        // Counts main entries too, so after 8 listed main subjects the first alternative one gets
        // position 9. Rows skipped above use no number.
        ++running;
        s.position = alternativeRows ? running : r.position;
        list.push_back(std::move(s));
    }
}

PlanSubjectList RECAPLANES(const SubjectListRequest& request, const YearPlanChoices& choices,
                           const PlanCatalogue& catalogue) {
    PlanSubjectList list;
    for (int y = 1; y <= kPlanYears; ++y) {
        const YearPlans& year = choices.year(y);
        if (!year.offersPlans() || year.chosen == 0) continue;
        const QString plan = year.chosenKey();
        const bool takes = y == request.courseGrade && request.attending;
        int running = 0;
        GRABAPLEN(list, catalogue.mainRows, catalogue.subjects, plan, takes, false,
                  request.alternatives, running);
        GRABAPLEN(list, catalogue.alternativeRows, catalogue.subjects, plan, takes, true,
                  request.alternatives, running);
    }
    if (request.mode == 2) {
        const QString studentGrade = base::left(courseKeyText(request.studentCourse), 2);
        for (PlanSubject& s : list) {
            const auto row = std::find_if(
                request.gradeRows.begin(), request.gradeRows.end(), [&](const GradeRowKey& g) {
                    return planIs(g.plan, s.plan) &&
                           base::padRight(g.subject, 3) == base::padRight(s.subjectCode(), 3);
                });
            const bool hasRow = row != request.gradeRows.end();
            // Replaces the tick set by GRABAPLEN, so in change mode the attending flag no longer
            // decides it. The grades are compared as two characters of text, " 3" with " 3".
            s.takes = hasRow ||
                      (request.divisionChange == 2 && studentGrade == base::substr(s.plan, 5, 2));
            // A grade row with a blank grading leaves the one that came from the plan.
            if (hasRow && !base::isBlank(row->grading)) s.grading = base::trim(row->grading);
        }
    }
    return list;
}

bool offersAlternatives(const std::vector<PlanSubjectRow>& alternativeRows, QStringView planKey,
                        bool blankReference) {
    return std::any_of(
        alternativeRows.begin(), alternativeRows.end(), [&](const PlanSubjectRow& r) {
            return planIs(r.plan, planKey) && base::isBlank(r.reference) == blankReference;
        });
}

QString RG_BMP_1(const PlanSubjectList& list, int row) {
    // The range test must precede the conversion to size_t, which would turn -1 into a huge index.
    const bool on = row >= 0 && row < int(list.size()) && list[size_t(row)].takes;
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

bool anyTaken(const PlanSubjectList& list) {
    return std::any_of(list.begin(), list.end(), [](const PlanSubject& s) { return s.takes; });
}

bool SELECCION_1(PlanSubjectList& list, int row, int column, QChar level) {
    if (row >= 0 && row < int(list.size())) {
        PlanSubject& s = list[size_t(row)];
        if (level == u'M' && column == kGradingColumn) {
            // "N" with blanks around it also becomes "L"; a blank grading becomes "N".
            s.grading = base::trim(s.grading) == u"N" ? QStringLiteral("L") : QStringLiteral("N");
        } else {
            s.takes = !s.takes;
        }
    }
    // Computed even for a row outside the list, which changes nothing.
    return anyTaken(list);
}

}  // namespace students
