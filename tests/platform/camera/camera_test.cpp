// The system's camera lives in a module loaded when a camera is first opened.

#include "platform/camera/camera.h"

#include <gtest/gtest.h>
#include <QGuiApplication>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

// Qt Multimedia (with the sound and video libraries behind it) is not in the process until the
// camera is asked for; then the module that holds it is found and loaded (the answer is null on
// a machine with no camera).
TEST(SystemCamera, QtMultimediaComesOnlyWithTheFirstCamera) {
    static int argc = 1;
    static char name[] = "camera_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    EXPECT_FALSE(mapped("libQt6Multimedia"));
    EXPECT_FALSE(mapped("pradelix-camera"));
    camera::systemCamera();
    EXPECT_TRUE(mapped("pradelix-camera"));
    EXPECT_TRUE(mapped("libQt6Multimedia"));
}

}  // namespace
