// The system's camera over Qt Multimedia: a capture session that feeds a video sink, whose
// latest frame is read on demand. A module of its own, loaded the first time a camera is opened
// (camera.cpp): Qt Multimedia and the sound and video libraries behind it stay out of the
// program's memory until then.

#include "platform/camera/camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace camera {

namespace {

class SystemCamera final : public Source {
  public:
    explicit SystemCamera(const QCameraDevice& device) : camera_(device) {
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        QObject::connect(&camera_, &QCamera::errorOccurred,
                         [this](QCamera::Error error, const QString& reason) {
                             if (error == QCamera::NoError) return;
                             camera_.stop();
                             // While starting, start() itself gives the reason back.
                             if (starting_)
                                 startError_ = reason;
                             else if (failed)
                                 failed(reason);
                         });
    }
    ~SystemCamera() override { camera_.stop(); }

    bool start(QString& error) override {
        if (!camera_.isAvailable()) {
            error = camera_.errorString();
            return false;
        }
        starting_ = true;
        startError_.clear();
        camera_.start();
        starting_ = false;
        if (!startError_.isEmpty() || camera_.error() != QCamera::NoError) {
            error = startError_.isEmpty() ? camera_.errorString() : startError_;
            camera_.stop();
            return false;
        }
        return true;
    }
    void stop() override { camera_.stop(); }
    QImage frame() const override {
        if (!camera_.isActive()) return {};
        return sink_.videoFrame().toImage();
    }

  private:
    QCamera camera_;
    QVideoSink sink_;
    QMediaCaptureSession session_;
    bool starting_ = false;
    QString startError_;
};

}  // namespace

}  // namespace camera

// The machine's default camera, or null when it has none; the caller owns it.
extern "C" Q_DECL_EXPORT camera::Source* pradelix_system_camera() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return nullptr;
    return new camera::SystemCamera(device);
}
