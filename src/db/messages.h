#pragma once

#include <QList>
#include <QString>

// Where the session's messages go. The database layer does not know the GUI kit: the shell
// installs a sink that shows message boxes; tests install a RecordingMessages.
namespace db {

enum class MessageKind {
    Information,  // a notice
    Warning,      // an alert
    Error,        // a stop
};

class Messages {
  public:
    virtual ~Messages() = default;
    virtual void show(MessageKind kind, const QString& title, const QString& text) = 0;
};

// Installs the process-wide sink (not owned); nullptr restores the default, which writes the
// message to the standard error output.
void setMessages(Messages* sink);
Messages& messages();
inline void showMessage(MessageKind kind, const QString& title, const QString& text) {
    messages().show(kind, title, text);
}

// A sink that keeps what it is shown; installed while it lives, the previous one restored after.
class RecordingMessages : public Messages {
  public:
    struct Shown {
        MessageKind kind;
        QString title;
        QString text;
    };

    RecordingMessages();
    ~RecordingMessages() override;
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    void show(MessageKind kind, const QString& title, const QString& text) override;

    QList<Shown> shown;

  private:
    Messages* previous_;
};

}  // namespace db
