#pragma once

#include "platform/gui/palette.h"
#include "register/grid_context.h"
#include "register/register_row.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The column sets of the grade grid: which columns a grid shows for a level, grouping and
// grading form, and how each column computes its text and colour from the live register row
// at paint time. The grade consultation shows rows with the same definitions.
namespace reg {

// Colours of the grid (from the program's palette).
namespace gridcolor {
inline const QColor& kNavy = gui::palette::kNavy;
inline const QColor& kRed = gui::palette::kRed;
inline const QColor& kGreen = gui::palette::kGreen;
inline const QColor& kBlue = gui::palette::kLink;
inline const QColor& kGrey = gui::palette::kGrey;
inline const QColor& kWhite = gui::palette::kWhite;
}  // namespace gridcolor

// What a column shows of its row.
enum class Content {
    Cell,               // cell `cell` as it is
    NameWithoutPrefix,  // cell 1 without its first character, at most 30 characters
    Conduct,            // C_COND of cell `cell`
    DecemberExam,       // RETCAL, December (last period: cell `cell`)
    FebruaryExam,       // RETCAL, February-March (last period: cell `cell`)
    AdultDecemberExam,  // RETCALA, December
    AdultFebruaryExam,  // RETCALA, February-March
    BookAndFolio,       // "Libro: " + cell 34 (1-5) + "-Folio: " + cell 34 (6-8), or ""
    Tenths,             // cell `cell` read as a number / 10, one decimal in three characters
    FiveChars,          // cell `cell` as a number with two decimals, "--.--" for 0
    Slice,              // characters `from`..`from + count - 1` of cell `cell`
    AttendanceOption,   // the school's attendance option text of cell `cell`
};

enum class Alignment : int { Left = 0, Right = 1, Centre = 2 };

// One column of a grade grid.
struct GradeGridColumn {
    QChar tag;       // level tag: I, P, M or T (chooses the colour rule)
    int number = 0;  // position in the grid, from 1
    QString header;
    Content content = Content::Cell;
    int cell = 0;       // the cell the content reads
    int colorCell = 0;  // the cell whose value sets the text colour; 0 none
    int width = 0;
    Alignment align = Alignment::Left;
    std::optional<QColor> fixedColor;  // overrides the colour rule
    int from = 1, count = 0;           // Content::Slice
    bool hidden = false;
};

// The column set of a grid with its row height and the leading (visible) columns that stay in
// place when the grid scrolls sideways.
struct GradeGridLayout {
    QList<GradeGridColumn> columns;
    int rowHeight = 18;
    int frozen = 1;
};

// What the layout depends on.
struct LayoutChoice {
    QChar level;
    Grouping grouping = Grouping::BySubject;
    QString form;                   // the grading form in force
    QString courseForm;             // the course's own forma_calificacion
    int courseYear = 0;             // course key characters 1-2 as a number (form U)
    bool notareal = false;          // niveles.notareal: the sixth mark heads "IN"
    bool learningContents = false;  // CPZ: "CFinal"/"CDefin" instead of "PFinal"/"PDefin"
};

// The choice of an open grid: its level, grouping and forms, the course year, the level's
// notareal flag and the school's learning-contents flag.
LayoutChoice layoutChoiceOf(const GridContext& grid);

// The column set for a level, grouping and form.
GradeGridLayout gradeGridLayout(const LayoutChoice& choice);

// Appends a column (CARGACOL_P).
void CARGACOL_P(GradeGridLayout& grid, QChar tag, int number, Content content, int cell,
                int colorCell, const QString& header, int width, Alignment align,
                std::optional<QColor> fixedColor = std::nullopt);

// The colour of a level-M mark text: red for " RLD ", " LPF ", " RPT ", "N/APR" and marks above
// 0 and below 4; green from 4 up to the pass mark; blue otherwise.
QColor COLORCOLU(const QString& markText, Decimal passMark);
// The colour of a level-P cell: red for "NS" and "AC", green when it begins with "S", blue
// otherwise.
QColor primaryColor(const QString& value);

// The text a column shows for a row, and its text colour (invalid: the grid's default).
QString columnText(const GradeGridColumn& column, const RegisterRow& row, const GridContext& ctx);
QColor columnColor(const GradeGridColumn& column, const RegisterRow& row, const GridContext& ctx);

// The course text of a course key as the grid's title shows it: grade, "º '", division, "' ",
// modality, a blank and the shift (" 3A M0101M  " gives "3º 'A' 0101 M").
QString courseText(const QString& courseKey);

}  // namespace reg
