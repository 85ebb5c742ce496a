/*
 * Works out the period values, final and definitive of one grade row, together with their texts.
 * FUNPROME chooses a case function from the school, the first character of the tag, the grading
 * form and whether the member table names the row as a parent; most cases read the periods first,
 * join them with RETUCF, apply a pass rule and then let an exam mark replace the result. One
 * Decimal carries three things throughout: 0 for nothing, 1 to 85 for a mark, 86 to 99 for a code.
 * Codes therefore satisfy a comparison with an ordinary pass mark, and the order of the tests
 * matters. Nothing is kept between calls.
 */
#include "grading/subject_marks.h"

#include "base/dates.h"
#include "base/text.h"

namespace grading {

namespace {

const QString kNoMark = QStringLiteral("--.--");

// The whole-number test comes first so that a value such as 86.5 belongs to no group, whatever its
// conversion to int gives.
bool inGroup(const QList<int>& group, Decimal v) {
    return v.isWhole() && group.contains(int(v.toInt()));
}

// A blank text gives a space instead of calling front() on an empty string. A blank form then
// matches none of the form letters and takes the general numeric path: two periods in RETUCF,
// termForms in FUNPROME.
QChar letterOf(QStringView text) {
    const QString t = base::trim(text);
    return t.isEmpty() ? QChar(u' ') : t.front();
}

// A default Period means "no mark": value 0 and the text for none. Case functions rely on this
// when they leave a period untouched.
struct Period {
    Decimal value;
    QString text = QStringLiteral("--.--");
};

// A period's value: the special grade of its conduct column, else the average of its marks
// (with the other-school average as one more mark when given).
Period periodOf(const GradingContext& ctx, int p, QStringView conduct, const PeriodMarks& marks,
                Decimal otherSchool = Decimal()) {
    QList<Decimal> list(marks.begin(), marks.end());
    // Appended even when absent, because SACAPROME counts 0 as no mark; a default otherSchool does
    // not lower the average.
    list << otherSchool;
    const QString avg = SACAPROME(ctx, p, list);
    // The number is read back from the average's text, so later sums work with the same two
    // decimals that are shown, not with a finer value.
    return {C_NOTA_number(conduct, avg), C_NOTA_text(conduct, avg)};
}

struct Periods {
    Period p[3];
};

// The three periods of a row as forms T and C take them.
Periods termPeriods(const GradingContext& ctx, const std::array<QString, 3>& conduct,
                    const std::array<PeriodMarks, 3>& marks, const std::array<Decimal, 2>& other) {
    Periods out;
    out.p[0] = periodOf(ctx, 1, conduct[0], marks[0], other[0]);
    out.p[1] = periodOf(ctx, 2, conduct[1], marks[1], other[1]);
    // Other-school averages exist for the first two periods only, so the third relies on its own
    // marks.
    out.p[2] = periodOf(ctx, 3, conduct[2], marks[2]);
    return out;
}

// Raised to the next half point unless the modality forbids it; codes are never raised.
Decimal raised(const ModalityFlags& modality, Decimal v) {
    // 0 is not a mark either, so an absent value stays 0.
    if (modality.noRounding || !isMark(v)) return v;
    return raiseToHalf(v);
}

// The February-March exam mark when it passes, else the December one, else `own`.
Decimal examChoice(Decimal nap, Decimal december, Decimal february, Decimal own) {
    // An exam below the pass mark changes nothing. With nap 6, February 5 and December 7 give 7,
    // while February 4 and December 5 leave `own`. The zero checks keep an absent exam from
    // passing should nap be 0.
    if (!february.isZero() && february >= nap) return february;
    if (!december.isZero() && december >= nap) return december;
    return own;
}

// A final of 99 passes by itself. Otherwise the average is not enough: all three periods must hold
// something and the last must reach nap. With nap 6, periods 8, 8 and 5 average 7 but fail on the
// 5.
bool threePeriodRule(Decimal nap, Decimal f, Decimal p1, Decimal p2, Decimal p3) {
    return f == value(FinalCode::Approved) ||
           (f >= nap && !p1.isZero() && !p2.isZero() && !p3.isZero() && p3 >= nap);
}

// The second period must reach nap, or the first must be exactly 99. That alternative matters
// after rounding: with nap 6, periods 99 and 5.75 give a final of 5.75 raised to 6, which passes
// although the period itself is below 6.
bool twoPeriodRule(Decimal nap, Decimal f, Decimal p1, Decimal p2) {
    return f == value(FinalCode::Approved) || (f >= nap && !p1.isZero() && !p2.isZero() &&
                                               (p2 >= nap || p1 == value(FinalCode::Approved)));
}

// The definitive's text comes from the caller because cases differ: some hide a failing mark,
// stageValuation shows it, and an area member shows none at all.
SubjectMarkSummary summaryOf(const Periods& ps, Decimal f, Decimal def, QString defText, int kind) {
    SubjectMarkSummary s;
    for (int i = 0; i < 3; ++i) {
        s.values[i] = ps.p[i].value;
        s.texts[i] = ps.p[i].text;
    }
    s.values[3] = f;
    s.values[4] = def;
    s.texts[3] = finalText(f);
    s.texts[4] = std::move(defText);
    s.kind = kind;
    return s;
}

// Case 1: school 0091, whose own average lets the fourth mark decide.
SubjectMarkSummary school0091(const GradingContext& ctx, const SubjectMarkInput& in) {
    Periods ps;
    for (int i = 0; i < 3; ++i) ps.p[i] = periodOf(ctx, i + 1, in.conduct[i], in.marks[i]);
    const Decimal p3 = ps.p[2].value;
    const Decimal six(6);
    // The mean is rounded to a whole number before it is compared, and the limit here is the fixed
    // 6, not ctx.passMark.
    Decimal f = ((ps.p[0].value + ps.p[1].value + p3) / Decimal(3)).rounded(0);
    Decimal def;
    // With period 3 at 6 or more, the final is the larger of mean and period 3: 8, 8, 6 gives 7,
    // and 4, 4, 8 gives 8. With period 3 below 6 there is no definitive, and a passing mean is
    // replaced: 8, 8, 5 gives 5, while 4, 4, 5 keeps its mean of 4.
    if (p3 >= six) {
        if (f < six || f < p3) f = p3;
        def = f;
    } else {
        if (f >= six) f = p3;
        def = Decimal();
    }
    return summaryOf(ps, f, def, definitiveText(def, ctx.passMark), SubjectMarkSummary::Plain);
}

// Case 2: a module row.
SubjectMarkSummary moduleRow(const GradingContext& ctx, const SubjectMarkInput& in) {
    const Decimal nap = ctx.passMark;
    Periods ps;
    const SpecialGrade* code = findSpecialGrade(in.conduct[0]);
    Decimal f;
    if (code) {
        ps.p[0] = {code->number, code->label.toString()};
        // Period 1 keeps the grade's own number and label, but the final folds the first two
        // groups into 99 or 98. Only an Own grade carries its number through.
        switch (code->group) {
            case SpecialGroup::Approved:
                f = value(FinalCode::Approved);
                break;
            case SpecialGroup::NotApproved:
                f = value(FinalCode::NotApproved);
                break;
            case SpecialGroup::Own:
                f = code->number;
                break;
        }
    } else {
        ps.p[0] = {in.moduleMark, averageText(in.moduleMark)};
        // A stored value of 86 or more is shown in period 1 but gives no final, since codes are
        // taken from the conduct column only.
        f = isMark(in.moduleMark) ? in.moduleMark : Decimal();
    }
    // Codes pass the comparison with nap too. A final of 98 becomes the definitive value, and
    // definitiveText then writes it as "--.--".
    const Decimal own = (f == value(FinalCode::Approved) || f >= nap) ? f : Decimal();
    const Decimal def = examChoice(nap, in.decemberExam, in.februaryExam, own);
    return summaryOf(ps, f, def, definitiveText(def, nap), SubjectMarkSummary::Module);
}

// Case 3.1: stage forms O, R, D, and E with learning contents.
SubjectMarkSummary stageValuation(const GradingContext& ctx, const SubjectMarkInput& in) {
    const Decimal nap = ctx.passMark;
    Periods ps;
    const SpecialGrade* c1 = findSpecialGrade(in.conduct[0]);
    const SpecialGrade* c2 = findSpecialGrade(in.conduct[1]);
    Decimal f;
    if (c1 || c2) {
        // The period-1 code decides the final; a period-2 code still shows in its period.
        if (c1) ps.p[0] = {c1->number, c1->label.toString()};
        if (c2) ps.p[1] = {c2->number, c2->label.toString()};
        f = c1 ? Decimal(c1->number) : Decimal(c2->number);
        // A nonzero stored definitive below 11 overrides the code: code 93 with a stored 7 gives
        // 7, but with a stored 99 the final stays 93.
        if (!in.storedDefinitive.isZero() && in.storedDefinitive < Decimal(11)) {
            f = in.storedDefinitive;
        }
    } else {
        ps.p[0] = periodOf(ctx, 1, in.conduct[0], in.marks[0]);
        ps.p[1] = periodOf(ctx, 2, in.conduct[1], in.marks[1]);
        // Without a code the final is the stored definitive; the two period averages are worked
        // out for display and do not enter it.
        f = in.storedDefinitive;
    }
    // The final is not compared with nap here, only required to have a period-1 value or to be 99.
    // This is why definitiveText is told below to show failing marks. A code in period 2 alone
    // gives a final, but no definitive unless it is 99 or an exam passes.
    const Decimal own =
        (!ps.p[0].value.isZero() || f == value(FinalCode::Approved)) ? f : Decimal();
    const Decimal def = examChoice(nap, in.decemberExam, in.februaryExam, own);
    return summaryOf(ps, f, def, definitiveText(def, nap, true), SubjectMarkSummary::Plain);
}

// Case 3.2: form E without learning contents.
SubjectMarkSummary stagesWithAbsences(const GradingContext& ctx, const SubjectMarkInput& in,
                                      const AbsenceTotal& absences) {
    const Decimal nap = ctx.passMark;
    // Both periods' marks form one list of twelve with one average, so only the first period is
    // filled and only its conduct column is consulted.
    QList<Decimal> twelve(in.marks[0].begin(), in.marks[0].end());
    twelve.append(QList<Decimal>(in.marks[1].begin(), in.marks[1].end()));
    const QString avg = SACAPROME(ctx, 1, twelve, true, false);
    Periods ps;
    ps.p[0] = {C_NOTA_number(in.conduct[0], avg), C_NOTA_text(in.conduct[0], avg)};
    const Decimal p1 = ps.p[0].value;
    Decimal f = RETUCF(u"E", p1, Decimal(), Decimal());
    // An empty `absences` function skips the check, and codes are not subject to it. The total
    // must exceed the limit: a student exactly at firstReadmission keeps the mark.
    if (isMark(f) && absences) {
        const Decimal total = absences(ctx.school, in.student, ctx.today);
        if (total > in.level.firstReadmission) f = Decimal();
    }
    // A final cleared for absences leaves nothing here, yet a passing exam can still supply the
    // definitive below.
    const Decimal own =
        ((!p1.isZero() && f >= nap) || f == value(FinalCode::Approved)) ? f : Decimal();
    const Decimal def = examChoice(nap, in.decemberExam, in.februaryExam, own);
    return summaryOf(ps, f, def, definitiveText(def, nap), SubjectMarkSummary::Plain);
}

// Case 3.3: form B, four bimester marks kept in tenths.
SubjectMarkSummary bimesters(const SubjectMarkInput& in) {
    SubjectMarkSummary s;
    Decimal sum;
    int count = 0;
    // The fourth bimester takes the slot that holds the final in the other cases, and the average
    // takes the definitive's. Values stay in tenths; only the texts are divided.
    for (int i = 0; i < 4; ++i) {
        const Decimal v = in.marks[0][i];
        s.values[i] = v;
        // Shown on the 0-5 scale the teacher types: the stored tenths divided by ten.
        s.texts[i] = v.isZero() ? QStringLiteral("-.-") : base::str(v / Decimal(10), 3, 1);
        if (!v.isZero()) {
            sum += v;
            ++count;
        }
    }
    // Empty bimesters are left out of the divisor: 40, 45, 38 and 0 give 123 / 3 = 41, shown as
    // "4.10".
    const Decimal avg = count ? truncateTwo(sum / Decimal(count)) : Decimal();
    s.values[4] = avg;
    s.texts[4] = avg.isZero() ? QStringLiteral("-.--") : base::str(avg / Decimal(10), 4, 2);
    s.kind = SubjectMarkSummary::Plain;
    return s;
}

// Cases 3.4 to 3.6: forms T and C, and any other numeric form.
SubjectMarkSummary termForms(const GradingContext& ctx, const SubjectMarkInput& in, QChar form) {
    const Decimal nap = ctx.passMark;
    Periods ps;
    if (form == u'T' || form == u'C') {
        ps = termPeriods(ctx, in.conduct, in.marks, in.otherSchoolAverage);
    } else {
        for (int i = 0; i < 2; ++i) {
            const PeriodMarks& m = in.marks[i];
            const int given = int(!m[0].isZero()) + int(!m[1].isZero()) + int(!m[5].isZero());
            // Marks 1, 2 and 6 decide whether the period is graded at all; only a graded
            // period shows the special grade of its conduct column.
            if (given == 3) {
                ps.p[i] = periodOf(ctx, i + 1, in.conduct[i], m, in.otherSchoolAverage[i]);
            } else if (given > 0) {
                // A partly filled period takes 94, which is in the not-approved group, so RETUCF
                // turns a mark of 8 beside it into a final of 98. With none of the three marks
                // given, the period stays empty.
                ps.p[i] = {Decimal(94), QStringLiteral("N/APR")};
            }
        }
        // Shown only: for forms other than T, RETUCF and twoPeriodRule ignore the third period.
        ps.p[2] = periodOf(ctx, 3, in.conduct[2], in.marks[2]);
    }
    const Decimal p1 = ps.p[0].value, p2 = ps.p[1].value, p3 = ps.p[2].value;
    // Raising comes before the pass rule, so with nap 6 an average of 5.75 becomes 6 and can pass.
    const Decimal f = raised(in.modality, RETUCF(in.form, p1, p2, p3));
    const bool passes =
        form == u'T' ? threePeriodRule(nap, f, p1, p2, p3) : twoPeriodRule(nap, f, p1, p2);
    const Decimal def = examChoice(nap, in.decemberExam, in.februaryExam, passes ? f : Decimal());
    return summaryOf(ps, f, def, definitiveText(def, nap), SubjectMarkSummary::Plain);
}

// Case 4: a member of an area.
SubjectMarkSummary areaMember(const GradingContext& ctx, const SubjectMarkInput& in) {
    const Periods ps = termPeriods(ctx, in.conduct, in.marks, in.otherSchoolAverage);
    const Decimal f =
        raised(in.modality, RETUCF(in.form, ps.p[0].value, ps.p[1].value, ps.p[2].value));
    // For a member the exam replaces the final itself, and a failing final stays visible. The
    // definitive is left empty because the area's is worked out on the head's row.
    const Decimal shown = examChoice(ctx.passMark, in.decemberExam, in.februaryExam, f);
    return summaryOf(ps, shown, Decimal(), kNoMark, SubjectMarkSummary::AreaMember);
}

// Case 5: an area head or a module parent, from its members in the table.
SubjectMarkSummary aggregate(const GradingContext& ctx, const SubjectMarkInput& in, QChar form) {
    const Decimal nap = ctx.passMark;
    const QString subject = base::trimRight(in.subject);
    Decimal sum;
    int count = 0;
    QList<Decimal> results;
    QDate date;
    QChar lastType;
    Decimal examSum;
    int examCount = 0;
    bool voided = false;

    // Called for members that pass, to collect the approval date. The first one without a date
    // sets the level's year end; after that a date replaces the stored one only when compareDates
    // puts it later.
    const auto moveDate = [&](const QString& examDate) {
        const QDate member = base::textToDate(examDate);
        if (member.isNull() && date.isNull()) {
            date = in.level.yearEnd;
        } else if (base::compareDates(member, date) > 0) {
            date = member;
        }
    };

    // Two tallies run side by side: `results` serves areas whose last member read is of type A or
    // C, while sum and count serve type R areas and modules.
    for (const AreaModuleMember& m : in.table) {
        if (base::trimRight(m.parent) != subject) continue;
        if (m.type == u'A' || m.type == u'R' || m.type == u'C') {
            lastType = m.type;
            // Without an exam, a member is graded like a row of its own, using the head's form and
            // modality. Under a form other than T or C, `passes` stays false.
            if (m.decemberExam.isZero() && m.februaryExam.isZero()) {
                const Periods ps = termPeriods(ctx, m.conduct, m.marks, m.otherSchoolAverage);
                const Decimal p1 = ps.p[0].value, p2 = ps.p[1].value, p3 = ps.p[2].value;
                const Decimal f = raised(in.modality, RETUCF(in.form, p1, p2, p3));
                const bool passes = (form == u'T' && threePeriodRule(nap, f, p1, p2, p3)) ||
                                    (form == u'C' && twoPeriodRule(nap, f, p1, p2));
                if (passes) {
                    results << f;
                    sum += f;
                    ++count;
                    moveDate(m.examDate);
                } else {
                    // The 0 marks a failed member and later denies the area its definitive. For
                    // types R and C the failure also ends the reading of members.
                    results << Decimal();
                    if (m.type == u'R' || m.type == u'C') {
                        count = 0;
                        date = QDate();
                        voided = true;
                        break;
                    }
                }
            } else {
                // A February mark takes the place of the December one. Each exam mark enters
                // `results`, but only a passing one enters sum, count and the date.
                const Decimal exam = m.februaryExam.isZero() ? m.decemberExam : m.februaryExam;
                results << exam;
                if (exam >= nap) {
                    sum += exam;
                    ++count;
                    moveDate(m.examDate);
                }
            }
        } else if (m.type == u'M') {
            lastType = u'M';
            // The module mark is tried first, then February, then December. Passes by exam are
            // also summed apart, because they alone decide the definitive when there are any.
            if (!m.moduleMark.isZero() && m.moduleMark >= nap) {
                sum += m.moduleMark;
                ++count;
                moveDate(m.examDate);
            } else if (!m.februaryExam.isZero() && m.februaryExam >= nap) {
                sum += m.februaryExam;
                ++count;
                examSum += m.februaryExam;
                ++examCount;
                moveDate(m.examDate);
            } else if (!m.decemberExam.isZero() && m.decemberExam >= nap) {
                sum += m.decemberExam;
                ++count;
                examSum += m.decemberExam;
                ++examCount;
                moveDate(m.examDate);
            } else if (const SpecialGrade* g = findSpecialGrade(m.conduct[0]);
                       g && g->code != u"RL" && g->code != u"LP" && g->code != u"RP" &&
                       g->code != u"NA") {
                // Passed over: an exempting special grade.
            } else {
                count = 0;
                date = QDate();
                // Resetting count is not enough: examCount may already be above 0 from an earlier
                // module, and only this flag stops it from giving a definitive.
                voided = true;
                break;
            }
        }
    }

    // The head of such an area is graded in its own right as well, and its result joins those of
    // its members.
    if (lastType == u'A' || lastType == u'C') {
        const Periods ps = termPeriods(ctx, in.conduct, in.marks, in.otherSchoolAverage);
        const Decimal p1 = ps.p[0].value, p2 = ps.p[1].value, p3 = ps.p[2].value;
        const Decimal f = raised(in.modality, RETUCF(in.form, p1, p2, p3));
        const bool passes =
            form == u'T' ? threePeriodRule(nap, f, p1, p2, p3) : twoPeriodRule(nap, f, p1, p2);
        results << examChoice(nap, in.decemberExam, in.februaryExam, passes ? f : Decimal());

        Decimal areaSum;
        int areaCount = 0;
        bool zero = false;
        for (const Decimal r : results) {
            // One failed or missing result is enough to leave the area without a definitive.
            if (r == value(FinalCode::NotApproved) || r.isZero()) {
                zero = true;
                break;
            }
            // 99 and the codes 89 to 93 do not enter the average: 8, 99 and 7.5 give 15.5 / 2 =
            // 7.75, raised to 8. If only such codes are found, the definitive is 99.
            if (r == value(FinalCode::Approved) ||
                (r >= value(FinalCode::Excluded) && r <= value(FinalCode::Exempt) && r.isWhole()))
                continue;
            areaSum += r;
            ++areaCount;
        }
        Decimal def;
        if (!zero) {
            if (areaCount == 0) {
                def = value(FinalCode::Approved);
            } else if (!areaSum.isZero()) {
                def = raised(in.modality, truncateTwo(areaSum / Decimal(areaCount)));
            }
        }
        SubjectMarkSummary s =
            summaryOf(ps, f, def, definitiveText(def, nap), SubjectMarkSummary::AreaHead);
        s.approvalDate = base::dateToText(date);
        return s;
    }

    // Reached for type R areas, for modules and when no member was read; in the last case the
    // definitive stays empty.
    Decimal def;
    if (!voided) {
        // One pass by exam makes the exam marks the whole basis: a module with mark 8 and another
        // passed in February with 6 give 6, not 7.
        if (examCount > 0) {
            def = examSum / Decimal(examCount);
        } else if (count > 0) {
            def = sum / Decimal(count);
        }
        if (!def.isZero()) def = raised(in.modality, truncateTwo(def));
        if (def < nap) def = Decimal();
    }
    // The parent has no period marks of its own here, so periods and final are left empty and only
    // the definitive is filled.
    SubjectMarkSummary s = summaryOf(Periods(), Decimal(), def, definitiveText(def, nap),
                                     SubjectMarkSummary::Aggregate);
    s.approvalDate = base::dateToText(date);
    return s;
}

}  // namespace

Decimal RETUCF(QStringView form, Decimal p1, Decimal p2, Decimal p3, const SpecialGradeGroups& g) {
    const QChar f = letterOf(form);
    const auto approved = [&](Decimal v) { return inGroup(g.approved, v); };
    const auto notApproved = [&](Decimal v) { return inGroup(g.notApproved, v); };

    // One-period forms look at p1 alone. Approved codes fold into 99 and not-approved ones into
    // 98, while 89 to 93 come back unchanged.
    if (f == u'E' || f == u'O' || f == u'R' || f == u'D') {
        if (isMark(p1)) return p1;
        if (approved(p1)) return value(FinalCode::Approved);
        for (const QList<int>* own : {&g.own93, &g.own92, &g.own91, &g.own90, &g.own89}) {
            if (inGroup(*own, p1)) return p1;
        }
        if (notApproved(p1)) return value(FinalCode::NotApproved);
        return 0;
    }

    if (f == u'T') {
        const Decimal p[3] = {p1, p2, p3};
        const bool mark[3] = {isMark(p1), isMark(p2), isMark(p3)};
        const bool appr[3] = {approved(p1), approved(p2), approved(p3)};
        const auto any = [&](const QList<int>& group) {
            return inGroup(group, p1) || inGroup(group, p2) || inGroup(group, p3);
        };
        // From here the order of the tests sets precedence. Marks and approved codes are settled
        // first, and approved periods drop out of the average: 8, 7 and 99 give 7.5, and 8, 99 and
        // 87 give 8.
        if (mark[0] && mark[1] && mark[2]) return truncateTwo((p1 + p2 + p3) / Decimal(3));
        for (int i = 0; i < 3; ++i) {
            const int a = (i + 1) % 3, b = (i + 2) % 3;
            if (mark[i] && appr[a] && appr[b]) return p[i];
        }
        if (mark[0] && mark[1] && appr[2]) return truncateTwo((p1 + p2) / Decimal(2));
        if (mark[1] && mark[2] && appr[0]) return truncateTwo((p2 + p3) / Decimal(2));
        if (mark[0] && mark[2] && appr[1]) return truncateTwo((p1 + p3) / Decimal(2));
        if (appr[0] && appr[1] && appr[2]) return value(FinalCode::Approved);
        if (any(g.own93)) return 93;
        if (any(g.own92)) return 92;
        // A 91 in an earlier period gives way to a third-period mark, so 8, 91, 7 gives 7, whereas
        // 8, 7, 91 reaches the next test and gives 91. The 90 tests below work the same way.
        if (inGroup(g.own91, p1) || (inGroup(g.own91, p2) && mark[2])) return p3;
        if (any(g.own91)) return 91;
        if (inGroup(g.own90, p1) || (inGroup(g.own90, p2) && mark[2])) return p3;
        if (any(g.own90)) return 90;
        if (any(g.own89)) return 89;
        if (notApproved(p1) || notApproved(p2) || notApproved(p3))
            return value(FinalCode::NotApproved);
        // A mark beside an empty period ends here: 8, 0, 7 has no final.
        return 0;
    }

    // Two periods.
    const auto any = [&](const QList<int>& group) {
        return inGroup(group, p1) || inGroup(group, p2);
    };
    if (isMark(p1) && isMark(p2)) return truncateTwo((p1 + p2) / Decimal(2));
    if (isMark(p1) && approved(p2)) return p1;
    if (approved(p1) && isMark(p2)) return p2;
    if (approved(p1) && approved(p2)) return value(FinalCode::Approved);
    if (any(g.own93)) return 93;
    if (any(g.own92)) return 92;
    // Only the first period's 91 yields to a mark: 91 then 7 gives 7, but 7 then 91 gives 91.
    if (inGroup(g.own91, p1) && isMark(p2)) return p2;
    if (any(g.own91)) return 91;
    if (inGroup(g.own90, p1) && isMark(p2)) return p2;
    if (any(g.own90)) return 90;
    if (any(g.own89)) return 89;
    if (notApproved(p1) || notApproved(p2)) return value(FinalCode::NotApproved);
    return 0;
}

SubjectMarkSummary FUNPROME(const GradingContext& ctx, const SubjectMarkInput& in,
                            const AbsenceTotal& absences) {
    const QChar form = letterOf(in.form);
    // Tested before tag and form, so this school's module and area rows take the same path as its
    // plain ones.
    if (ctx.school == u"0091") return school0091(ctx, in);

    const QChar type = in.tag.isEmpty() ? QChar(u' ') : in.tag.front();
    if (type == u'M') return moduleRow(ctx, in);

    const QString subject = base::trimRight(in.subject);
    // A head subject carries no sign of its own; it is recognised by members that name it as
    // parent. Trailing blanks are trimmed on both sides so that padded codes match.
    bool parent = false;
    for (const AreaModuleMember& m : in.table)
        parent = parent || base::trimRight(m.parent) == subject;

    if (base::isBlank(in.tag) && !parent) {
        if (form == u'O' || form == u'R' || form == u'D' ||
            (form == u'E' && ctx.learningContents)) {
            return stageValuation(ctx, in);
        }
        if (form == u'E') return stagesWithAbsences(ctx, in, absences);
        if (form == u'B') return bimesters(in);
        return termForms(ctx, in, form);
    }
    // Type C rows are area members here too, as everywhere else.
    if (type == u'A' || type == u'R' || type == u'C') return areaMember(ctx, in);
    // Left over are blank-tagged rows that members name as parent, and rows whose tag starts with
    // another character.
    return aggregate(ctx, in, form);
}

}  // namespace grading
