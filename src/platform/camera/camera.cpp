// The system's camera over Qt Multimedia: a capture session that feeds a video sink, whose
// latest frame is read on demand.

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
                             if (failed) failed(reason);
                         });
    }
    ~SystemCamera() override { camera_.stop(); }

    bool start(QString& error) override {
        if (!camera_.isAvailable()) {
            error = camera_.errorString();
            return false;
        }
        camera_.start();
        if (camera_.error() != QCamera::NoError) {
            error = camera_.errorString();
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
};

SourceFactory& factory() {
    static SourceFactory f;
    return f;
}

}  // namespace

std::unique_ptr<Source> systemCamera() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return nullptr;
    return std::make_unique<SystemCamera>(device);
}

void setSourceFactory(SourceFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<Source> openCamera() {
    return factory() ? factory()() : systemCamera();
}

}  // namespace camera
