#pragma once

#include <QString>

namespace os {

// The user's private folder for temporary files (mode 0700), created on demand:
// <temp>/pradelix-<uid>. Empty when it cannot be made safe: a folder of that name that
// belongs to another user, or is not a folder, is never used.
QString privateTempDir();

// Makes `path` (its parent must exist) a folder of the user's own with mode 0700 and gives it
// back; empty when that cannot be made safe (it belongs to another user, or is not a folder).
QString privateFolder(const QString& path);

// The user's data folder (~/.local/share/pradelix), created on demand; empty on failure.
QString dataDir();

// The user's documents folder, lasting beyond the program, where a file no program took is
// kept. Created on demand; empty when it cannot be.
QString documentsFolder();

// Moves a file of the program's temporary folder into documentsFolder(), under its own name,
// and gives where it is: the new path, or the old one when a file of its name is there already
// or it cannot be moved.
QString keepInDocuments(const QString& file);

// Reduces a name that comes from the database or from another user to its base name, so
// that it can only name a file inside the folder it is joined to: folders of both kinds
// ('/' and '\\') are stripped. Empty (refused) when nothing usable is left: "", ".", "..",
// a name ending in a separator, one holding a control character (NUL, line breaks, tab...)
// or one with a drive prefix ("C:name").
QString baseName(const QString& name);

// The path of a file named `name` inside `folder`, the only way a stored name becomes a path.
// Empty (refused) when the name is not a base name of its own (it names a folder, "..", a
// drive, holds a control character) or is blank, so that it can never reach outside `folder`.
QString pathInFolder(const QString& folder, const QString& name);

// A file name cut to fit a column of `width` characters: the extension (from the last dot,
// when the stem before it is not empty and the extension is shorter than the width) is kept
// and the stem shortened. Names that fit are returned as they are.
QString fitFileName(const QString& name, int width);

}  // namespace os
