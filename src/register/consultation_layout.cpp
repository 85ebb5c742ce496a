#include "register/consultation_layout.h"

namespace reg {

namespace {

using namespace gridcolor;
using A = Alignment;
using C = Content;

// A column of the consultation's own.
struct Col {
    const char* header;
    Content content;
    int cell;
    std::optional<QColor> fixed;  // none: coloured by the value of `colorCell`
    int colorCell;
    int width;
    Alignment align;
};

void add(GradeGridLayout& grid, QChar tag, const Col& c) {
    CARGACOL_P(grid, tag, int(grid.columns.size()) + 1, c.content, c.cell, c.colorCell,
               QString::fromUtf8(c.header), c.width, c.align, c.fixed);
}

// Level M, form B: the bimester averages, then definitive mark and date.
const Col kFormB[] = {
    {"Pr(1)", C::Tenths, medio::Mark1_1, std::nullopt, medio::Mark1_1, 60, A::Centre},
    {"Pr(2)", C::Tenths, medio::Mark1_2, std::nullopt, medio::Mark1_2, 60, A::Centre},
    {"Pr(3)", C::Tenths, medio::Mark1_3, std::nullopt, medio::Mark1_3, 60, A::Centre},
    {"Pr(4)", C::Tenths, medio::Mark1_4, std::nullopt, medio::Mark1_4, 60, A::Centre},
    {"C.Df.", C::Cell, medio::Definitive, kNavy, 0, 60, A::Centre},
    {"F.Aprob.", C::Cell, medio::ExamDate, kNavy, 0, 60, A::Centre},
};

// Level M, default set: what follows the first term's marks (the grid's "OCol.1T", "Pr(1)",
// "Cd.1" in that order).
const Col kDefaultTerm1Tail[] = {
    {"OT.COL1", C::FiveChars, medio::OtherSchool1, kNavy, 0, 30, A::Centre},
    {"Cd.1", C::Conduct, medio::Conduct1, kNavy, 0, 30, A::Centre},
    {"Pr.1", C::Cell, medio::Period1, kNavy, 0, 35, A::Centre},
};

// `count` columns from index `fromIndex` on take navy text instead of a colour by value.
void navy(GradeGridLayout& grid, int fromIndex, int count) {
    for (int i = fromIndex; i < fromIndex + count && i < grid.columns.size(); ++i) {
        grid.columns[i].fixedColor = kNavy;
        grid.columns[i].colorCell = 0;
    }
}

void renumber(GradeGridLayout& grid) {
    for (int i = 0; i < grid.columns.size(); ++i) grid.columns[i].number = i + 1;
}

// "Asignatura" (cell 1) first: left-aligned, red.
void subjectFirst(GradeGridLayout& grid, int width) {
    GradeGridColumn& c = grid.columns.first();
    c.header = QStringLiteral("Asignatura");
    c.content = Content::Cell;
    c.cell = common::Name;
    c.width = width;
    c.align = Alignment::Left;
    c.fixedColor = kRed;
    c.colorCell = 0;
}

void kindergarten(GradeGridLayout& grid) {
    // "C.Conocimiento", "Aprendizajes", "1º Cuatrimestre", "2º Cuatrimestre".
    grid.rowHeight = 50;
    // The longest field name ("Ciencias Sociales, Ciencias Naturales y Tecnología") seen whole
    // within the row's height.
    grid.columns[0].width = 200;
    grid.columns[0].align = Alignment::Left;
    grid.columns[1].fixedColor = kRed;
    grid.columns[2].fixedColor = kNavy;
    grid.columns[3].fixedColor = kNavy;
}

void primary(GradeGridLayout& grid, const LayoutChoice& ch) {
    grid.columns.removeFirst();  // the grid's hidden key column
    subjectFirst(grid, 350);
    if (ch.form == u"O") {
        grid.rowHeight = 53;
        grid.columns.last().width = 80;
    } else {
        grid.rowHeight = 18;
        for (int i = 1; i < grid.columns.size(); ++i) grid.columns[i].width = 90;
        navy(grid, 1, int(grid.columns.size()) - 1);
    }
}

bool isDefaultSet(const LayoutChoice& ch) {
    const QString& f = ch.form;
    return !(f == u"A" || f == u"U" || f == u"E" || f == u"O" || f == u"B" || f == u"R" ||
             ch.courseForm == u"D");
}

void secondary(GradeGridLayout& grid, const LayoutChoice& ch) {
    subjectFirst(grid, 180);
    grid.rowHeight = 18;
    const QString& f = ch.form;
    if (f == u"A") {
        grid.columns.removeIf([](const GradeGridColumn& c) { return c.header == u"Cd.1"; });
    } else if (f == u"E") {
        navy(grid, 1, 6);  // cells 3-8
        navy(grid, 8, 6);  // cells 11-16
    } else if (f == u"B") {
        grid.columns.resize(1);
        for (const Col& c : kFormB) add(grid, u'M', c);
    } else if (isDefaultSet(ch)) {
        navy(grid, 1, 6);
        grid.columns.remove(7, 3);
        int at = 7;
        for (const Col& c : kDefaultTerm1Tail) {
            GradeGridLayout one;
            add(one, u'M', c);
            grid.columns.insert(at++, one.columns.first());
        }
        navy(grid, at, 6);
    }
}

}  // namespace

GradeGridLayout consultationLayout(LayoutChoice choice) {
    choice.grouping = Grouping::ByStudent;
    GradeGridLayout grid = gradeGridLayout(choice);
    switch (choice.level.unicode()) {
        case u'I':
            kindergarten(grid);
            break;
        case u'P':
            primary(grid, choice);
            break;
        case u'M':
            secondary(grid, choice);
            break;
        default:
            subjectFirst(grid, 180);
            grid.rowHeight = 18;
            navy(grid, 1, int(grid.columns.size()) - 1);
            break;
    }
    grid.frozen = 1;
    renumber(grid);
    return grid;
}

}  // namespace reg
