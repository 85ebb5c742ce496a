/*
 * Routes the session's messages to one process-wide sink, standard error unless another is
 * installed; current is never null, so messages() can dereference it.
 */
#include "db/messages.h"

#include <cstdio>

namespace db {

namespace {

class StandardErrorMessages : public Messages {
  public:
    void show(MessageKind, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
};

StandardErrorMessages defaultSink;
Messages* current = &defaultSink;

}  // namespace

void setMessages(Messages* sink) {
    current = sink ? sink : &defaultSink;
}

Messages& messages() {
    return *current;
}

RecordingMessages::RecordingMessages() : previous_(&messages()) {
    setMessages(this);
}

RecordingMessages::~RecordingMessages() {
    // A sink installed after this recorder stays in place; only a recorder that is still current
    // hands back to the previous one.
    if (&messages() == this) setMessages(previous_ == this ? nullptr : previous_);
}

void RecordingMessages::show(MessageKind kind, const QString& title, const QString& text) {
    shown.append({kind, title, text});
}

}  // namespace db
