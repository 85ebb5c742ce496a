#pragma once

#include "enrolment/enrolment_rules.h"

#include <QList>
#include <QStringList>

// An Asker that answers from a script and records what it was asked: "choose:<text>",
// "yesno:<text>" (or "yesno*:" with the platform's title) and "stop:<text>".
class ScriptedAsker : public enrolment::Asker {
  public:
    explicit ScriptedAsker(QList<int> answers = {}) : answers_(std::move(answers)) {}
    int choose(const QStringList& options, const QString& text) override {
        asked << QStringLiteral("choose:") + text;
        lastOptions = options;
        return next();
    }
    bool yesNo(const QString& text, bool defaultTitle) override {
        asked << (defaultTitle ? QStringLiteral("yesno*:") : QStringLiteral("yesno:")) + text;
        return next() != 0;
    }
    void stop(const QString& text) override { asked << QStringLiteral("stop:") + text; }

    QStringList asked;
    QStringList lastOptions;
    bool ranOut = false;

  private:
    int next() {
        if (answers_.isEmpty()) {
            ranOut = true;
            return 0;
        }
        return answers_.takeFirst();
    }
    QList<int> answers_;
};
