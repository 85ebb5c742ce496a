#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace os {

// Keeps a second copy of the program from running for the same user. The first copy
// listens on a local socket; a later copy started without arguments asks it to come to
// the front and quits.
//
//   os::SingleInstance instance;
//   if (noArguments && instance.raiseRunningCopy()) return 0;
//   instance.onRaise([&] { restore and raise the main window });
//   instance.listen();
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // name: the socket's path, or a name placed in the temporary folder; empty means
    // defaultName().
    explicit SingleInstance(const QString& name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The program file's name and the user id, in the user's runtime folder.
    static QString defaultName();
    const QString& name() const { return name_; }

    // Asks a running copy to come to the front. True when one was there and took the message.
    bool raiseRunningCopy();

    // Becomes the running copy. A socket left behind by a copy that crashed is removed;
    // the socket of a copy that is still running is left alone and false is returned.
    bool listen();
    bool isListening() const;

    // Called in the running copy each time another copy asks it to come to the front.
    void onRaise(std::function<void()> callback);

  private:
    void acceptPeers();
    void closeServer();

    QString name_;
    int server_ = -1;
    QSocketNotifier* incoming_ = nullptr;
    std::function<void()> onRaise_;
};

}  // namespace os
