// Opening a file for reading without ever waiting, and telling a regular file from the rest.
#pragma once
#include <string>

namespace halvarn {

// What a path names, as opening it for reading (following symbolic links) finds it.
enum class FileKind {
  Regular,
  Missing,     // nothing there, or a symbolic link to nothing
  Folder,
  Special,     // a named pipe, a device, a socket
  Unreadable,  // opening failed for another reason (no permission, a part of the path is no folder)
};

// The open never waits: a named pipe without a writer would block a plain open() for good.
FileKind ProbeFile(const std::string& path);

// A descriptor open for reading, blocking and closed on exec, when path names a regular file
// (a symbolic link to one included); -1 otherwise. The caller closes it.
int OpenRegularFile(const std::string& path);

// Why a file of this kind cannot be read as a regular file, in words for the user
// ("it is a folder"); empty for a regular file.
std::string WhyNotRegular(FileKind kind);

}  // namespace halvarn
