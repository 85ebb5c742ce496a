// Where the program gets its camera: the system's, from a module loaded on first use, or a
// test's fake.

#include "platform/camera/camera.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace camera {

namespace {

using OpenSystemCamera = Source* (*)();

// The module that holds the system's camera (system_camera.cpp): beside the program, or where
// an installation puts it; a program run from the build tree also finds it where the build made
// it (never an installed one, so that no folder outside the installation decides what it loads).
// Loaded once and kept; a module that is nowhere or does not load is looked for again at the
// next camera, and why it did not load goes to the log.
OpenSystemCamera systemCameraEntry() {
    static OpenSystemCamera entry = nullptr;
    if (entry) return entry;
    const QString file = QStringLiteral(PRADELIX_CAMERA_MODULE);
    const QString programDir = QCoreApplication::applicationDirPath();
    // Both as the file system resolves them: the build's folder may be named through a link.
    const QString buildDir = QFileInfo(QStringLiteral(PRADELIX_BUILD_DIR)).canonicalFilePath();
    QStringList places;
    if (!programDir.isEmpty()) {
        places << programDir
               << QDir(programDir).filePath(QStringLiteral(PRADELIX_CAMERA_MODULE_INSTALLED));
        const QString program = QFileInfo(programDir).canonicalFilePath();
        if (!buildDir.isEmpty() && program.startsWith(buildDir + u'/'))
            places << QStringLiteral(PRADELIX_CAMERA_MODULE_DIR);
    }
    for (const QString& place : places) {
        const QString path = QDir(place).filePath(file);
        if (!QFileInfo::exists(path)) continue;
        QLibrary module(path);
        entry = reinterpret_cast<OpenSystemCamera>(module.resolve("pradelix_system_camera"));
        if (entry) return entry;
        qWarning("camera: %s does not load: %s", qPrintable(path),
                 qPrintable(module.errorString()));
    }
    return nullptr;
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
