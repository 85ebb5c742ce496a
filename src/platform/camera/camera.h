#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

// A camera as the program uses it: started and stopped on demand, asked for its latest frame.
namespace camera {

class Source {
  public:
    virtual ~Source() = default;
    // Starts delivering frames. False, with the reason in `error`, when it cannot.
    virtual bool start(QString& error) = 0;
    virtual void stop() = 0;
    // The latest frame delivered; null before the first one or while stopped.
    virtual QImage frame() const = 0;
    // Called when a running camera fails (unplugged, taken by another program); it is then
    // stopped.
    std::function<void(const QString& reason)> failed;
};

// The machine's default camera; null when it has none.
std::unique_ptr<Source> systemCamera();

// Where the program gets its camera: a test sets a fake (returning null for a machine with no
// camera); an empty factory puts back systemCamera().
using SourceFactory = std::function<std::unique_ptr<Source>()>;
void setSourceFactory(SourceFactory factory);
std::unique_ptr<Source> openCamera();

}  // namespace camera
