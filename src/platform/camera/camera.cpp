// Where the program gets its camera: the system's, from a module loaded on first use, or a
// test's fake.

#include "platform/camera/camera.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace camera {

namespace {

using OpenSystemCamera = Source* (*)();

// The module that holds the system's camera (system_camera.cpp), loaded once and kept: beside
// the program, where an installation puts it, or where the build made it. Null when it is
// nowhere.
OpenSystemCamera systemCameraEntry() {
    static const OpenSystemCamera entry = []() -> OpenSystemCamera {
        const QString file = QStringLiteral(PRADELIX_CAMERA_MODULE);
        const QString programDir = QCoreApplication::applicationDirPath();
        QStringList places;
        if (!programDir.isEmpty())
            places << programDir
                   << QDir(programDir).filePath(QStringLiteral(PRADELIX_CAMERA_MODULE_INSTALLED));
        places << QStringLiteral(PRADELIX_CAMERA_MODULE_DIR);
        for (const QString& place : places) {
            const QString path = QDir(place).filePath(file);
            if (!QFileInfo::exists(path)) continue;
            QLibrary module(path);
            if (auto fn =
                    reinterpret_cast<OpenSystemCamera>(module.resolve("pradelix_system_camera")))
                return fn;
        }
        return nullptr;
    }();
    return entry;
}

SourceFactory& factory() {
    static SourceFactory f;
    return f;
}

}  // namespace

std::unique_ptr<Source> systemCamera() {
    const OpenSystemCamera open = systemCameraEntry();
    return std::unique_ptr<Source>(open ? open() : nullptr);
}

void setSourceFactory(SourceFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<Source> openCamera() {
    return factory() ? factory()() : systemCamera();
}

}  // namespace camera
