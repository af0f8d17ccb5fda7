// Opening files for reading with O_NONBLOCK and checking their kind before anything waits on them.
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace halvarn {

namespace {

// The descriptor of a regular file, switched back to blocking reads; -1 with the kind otherwise.
int Open(const std::string& path, FileKind& kind) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    kind = errno == ENOENT ? FileKind::Missing : FileKind::Unreadable;
    return -1;
  }
  struct stat status{};
  if (::fstat(fd, &status) != 0) {
    kind = FileKind::Unreadable;
  } else if (S_ISDIR(status.st_mode)) {
    kind = FileKind::Folder;
  } else if (!S_ISREG(status.st_mode)) {
    kind = FileKind::Special;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    kind = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? FileKind::Regular : FileKind::Unreadable;
  }
  if (kind == FileKind::Regular) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

FileKind ProbeFile(const std::string& path) {
  FileKind kind = FileKind::Unreadable;
  const int fd = Open(path, kind);
  if (fd >= 0) ::close(fd);
  return kind;
}

int OpenRegularFile(const std::string& path) {
  FileKind kind = FileKind::Unreadable;
  return Open(path, kind);
}

std::string WhyNotRegular(FileKind kind) {
  switch (kind) {
    case FileKind::Regular: return {};
    case FileKind::Missing: return "it does not exist";
    case FileKind::Folder: return "it is a folder";
    case FileKind::Special: return "it is not a regular file (a named pipe, a device or a socket)";
    case FileKind::Unreadable: break;
  }
  return "it cannot be opened for reading";
}

}  // namespace halvarn
