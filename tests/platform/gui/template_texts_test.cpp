// Every dialog template of the program, opened through the kit with the program's font on the
// offscreen platform: each fixed text of a label, button, check box or radio button is seen
// whole (one line: within its width; a label that wraps: within its height for that width),
// unless the control wraps it or shows a picture instead. No control stands across the edge
// of a group box.

#include "platform/gui/gui.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <map>

namespace {

// Controls whose text is longer than the control by design: the text the program gives them
// is meant to be read elsewhere (none at present).
const std::map<QString, QString> kLongerByDesign = {};

QString textOf(const QAbstractButton* b) {
    QString t = b->text();
    t.remove(u'&');
    return t;
}

// Why the control's text is not seen whole; empty when it is.
QString cutText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height())
                return QStringLiteral("needs %1 px of height, has %2").arg(need).arg(l->height());
            return {};
        }
        const QSize need = l->sizeHint();
        if (need.width() > l->width() || need.height() > l->height())
            return QStringLiteral("needs %1 x %2 px, has %3 x %4")
                .arg(need.width())
                .arg(need.height())
                .arg(l->width())
                .arg(l->height());
        return {};
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return {};
    if (!b->icon().isNull()) return QStringLiteral("shows a caption beside its picture");
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QStyle::SubElement area = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                    : qobject_cast<QRadioButton*>(b)
                                        ? QStyle::SE_RadioButtonContents
                                        : QStyle::SE_PushButtonContents;
    const QRect room = b->style()->subElementRect(area, &opt, b);
    const QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, textOf(b));
    if (need.width() > room.width() || need.height() > room.height())
        return QStringLiteral("needs %1 x %2 px, has %3 x %4")
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

QString shown(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
}

// Controls that stand partly inside a group box and partly outside it.
QStringList acrossGroupEdges(QWidget* root) {
    QStringList out;
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
        const QRect box = g->geometry();
        for (QObject* o : g->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == g || w->isWindow()) continue;
            const QRect r = w->geometry();
            if (r.intersects(box) && !box.contains(r) && !r.contains(box))
                out << QStringLiteral("%1 stands across the edge of group box %2 (\"%3\")")
                           .arg(w->objectName(), g->objectName(), g->title());
        }
    }
    return out;
}

// The dialog fonts the screens give their templates other than the program's (Tahoma 11).
const std::map<QString, gui::Font> kScreenFonts = {
    {QStringLiteral("CUMPLEANOS"), gui::palette::dialogFont(12)},
    {QStringLiteral("FOTOS"), gui::palette::dialogFont(12)},
    {QStringLiteral("HORARIO"), gui::Font{QStringLiteral("Courier New"), 16}},
    {QStringLiteral("INFORME_DETALLE"), gui::palette::dialogFont(13)},
    {QStringLiteral("OBSERVACIONESCUATRI"), gui::palette::dialogFont(13)},
    {QStringLiteral("REG_CAL_INICIAL"), gui::palette::dialogFont(13)},
};

TEST(TemplateTexts, TheProgramsFontIsTheOneMeasured) {
    // Whatever the desktop's font, a dialog opens in the program's.
    gui::Dialog dlg(QStringLiteral("MENSAJE"));
    const QFontInfo regular(dlg.window()->font());
    EXPECT_EQ(regular.family(), "Tahoma") << "the templates are measured with Tahoma";
    EXPECT_EQ(regular.pixelSize(), 11);
    EXPECT_FALSE(regular.bold());
}

// The grade-entry caption, asked for in red bold Tahoma 14 over the dialog's Tahoma 11, is
// drawn with the bold face: its glyphs are wider than the regular ones.
TEST(TemplateTexts, BoldCaptionsRenderBold) {
    gui::Dialog dlg(QStringLiteral("VALORACION_P"));
    dlg.font(gui::palette::dialogFont(11));
    const QString caption = QStringLiteral("Asignatura: CIENCIAS NATURALES");
    auto& label = dlg.label(100).setText(caption).font(gui::palette::dialogFont(14, true));
    dlg.font(gui::palette::dialogFont(11));  // a later dialog font keeps the caption's
    QWidget* w = label.widget();
    const QFontInfo shown(w->font());
    EXPECT_EQ(shown.family(), "Tahoma");
    EXPECT_EQ(shown.pixelSize(), 14);
    EXPECT_TRUE(shown.bold()) << "style " << shown.styleName().toStdString();
    QFont regular = w->font();
    regular.setBold(false);
    EXPECT_GT(w->fontMetrics().horizontalAdvance(caption),
              QFontMetrics(regular).horizontalAdvance(caption));
}

TEST(TemplateTexts, EveryFixedTextIsSeenWhole) {
    QStringList problems;
    int measured = 0;
    for (const QString& name : gui::templateNames()) {
        gui::Dialog dlg(name);
        if (kScreenFonts.count(name)) dlg.font(kScreenFonts.at(name));
        QWidget* root = dlg.window();
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
            ++measured;
            const QString why = cutText(w);
            const QString key = name + u'/' + w->objectName();
            if (why.isEmpty() || kLongerByDesign.count(key)) continue;
            problems << QStringLiteral("%1: \"%2\" %3").arg(key, shown(w), why);
        }
        for (const QString& p : acrossGroupEdges(root)) problems << name + QStringLiteral(": ") + p;
    }
    EXPECT_GT(measured, 500) << "every template's labels and buttons are measured";
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " controls:\n"
                                    << problems.join(u'\n').toStdString();
}

// A picture button shows its picture alone; a check box marked to wrap shows every word of
// its caption; a label whose text the screen gives wraps within its height.
TEST(TemplateTexts, PicturesAloneAndWrappedCaptions) {
    gui::Dialog grid(QStringLiteral("BROWMATE"));
    grid.font(gui::palette::dialogFont());
    auto& print = grid.button(118).picture(QStringLiteral("IMPRIMIR"));
    print.tooltip(QStringLiteral("Imprimir calificaciones seleccionadas"));
    auto* printButton = qobject_cast<QAbstractButton*>(print.widget());
    ASSERT_NE(printButton, nullptr);
    EXPECT_TRUE(printButton->text().isEmpty());
    EXPECT_FALSE(printButton->icon().isNull());
    EXPECT_EQ(printButton->toolTip(), "Imprimir calificaciones seleccionadas");

    gui::Dialog form(QStringLiteral("VALORACION_P"));
    form.font(gui::palette::dialogFont());
    auto* warning = qobject_cast<QAbstractButton*>(form.check(211).widget());
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(cutText(warning).isEmpty()) << cutText(warning).toStdString();
    EXPECT_TRUE(warning->text().endsWith(u"sea cuidadoso del uso de este elemento."))
        << warning->text().toStdString();

    // The enrolment's questions, as the enrolment asks them (red, bold Tahoma 13, centred).
    const QStringList questions = {
        QStringLiteral("El Alumno seleccionado tiene PERMISOS y ACTAS de Examen en los que está "
                       "incluído - Verifique!!"),
        QStringLiteral("El Alumno GÓMEZ FERNÁNDEZ DE LA PEÑA, MARÍA VICTORIA ya registra "
                       "inscripción/matrícula - Nº: 2024000123 - Curso: 5º 'B' M-BACH"),
        QStringLiteral("El Alumno seleccionado NO SE PUEDE MATRICULAR hasta no eliminar Permisos "
                       "de Examen en los que está incluído - Verifique!!")};
    for (const QString& name : {QStringLiteral("OPCIONES_1"), QStringLiteral("OPCIONES_2"),
                                QStringLiteral("OPCIONES_3")}) {
        for (const QString& text : questions) {
            gui::Dialog question(name);
            question.font(gui::palette::dialogFont());
            auto& label = question.label(101)
                              .setText(text)
                              .font(gui::palette::dialogFont(13, true))
                              .align(gui::Align::Center);
            auto* w = qobject_cast<QLabel*>(label.widget());
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(cutText(w).isEmpty())
                << name.toStdString() << ": " << cutText(w).toStdString();
        }
    }
}

}  // namespace
