/*
 * Routes the database layer's messages into GUI message boxes through an adapter that picks the
 * box by message kind.
 */
#include "app/messages.h"

#include "db/messages.h"
#include "platform/gui/messages.h"

namespace app {
namespace {

class KitMessages : public db::Messages {
  public:
    void show(db::MessageKind kind, const QString& title, const QString& text) override {
        switch (kind) {
            case db::MessageKind::Information:
                gui::msgInfo(text, title);
                break;
            case db::MessageKind::Warning:
                gui::msgAlert(text, title);
                break;
            case db::MessageKind::Error:
                gui::msgStop(text, title);
                break;
        }
    }
};

}  // namespace

void connectMessagesToKit() {
    // Static because db::setMessages is given only its address, so the object must outlive this
    // call.
    static KitMessages kit;
    db::setMessages(&kit);
}

}  // namespace app
