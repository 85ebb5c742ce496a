// Every dialog template of the program against the code that binds it: each template is
// declared by the screen file that owns it, and every declared control is in the template
// with the declared kind.
#include "platform/gui/gui.h"

#include <gtest/gtest.h>

namespace {

TEST(Templates, EveryTemplateIsDeclaredByItsScreen) {
    const auto declared = gui::declaredControls();
    QStringList undeclared;
    for (const QString& name : gui::templateNames())
        if (!declared.count(name)) undeclared << name;
    EXPECT_TRUE(undeclared.isEmpty())
        << "templates without a gui::DeclareControls beside their screen: "
        << undeclared.join(", ").toStdString();
}

TEST(Templates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

}  // namespace
