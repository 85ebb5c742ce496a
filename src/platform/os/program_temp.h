#pragma once

#include <QString>

namespace os {

// The program's own temporary folder: a folder of this run inside the user's private folder
// (privateTempDir()/run-<pid>, mode 0700), created on first use. It holds files the program
// makes for a moment (a PDF handed to the mail program) and is removed when the program ends;
// at start-up the folders left by runs that are no longer alive are removed.
// Empty when it cannot be made safe.
QString programTempDir();

// Removes this run's folder and everything in it (at exit).
void removeProgramTempDir();

// Removes the folders of earlier runs whose process no longer exists (at start-up).
void removeStaleProgramTempDirs();

// Removes the folder at exit and the stale ones at start-up: main() keeps one while it runs.
class ProgramTempGuard {
  public:
    ProgramTempGuard() { removeStaleProgramTempDirs(); }
    ~ProgramTempGuard() { removeProgramTempDir(); }
    ProgramTempGuard(const ProgramTempGuard&) = delete;
    ProgramTempGuard& operator=(const ProgramTempGuard&) = delete;
};

}  // namespace os
