#pragma once
// A path this process may not open for reading and writing (EACCES or EPERM), as a serial
// device is for a user outside its group: a file of mode 000 in the given folder, or, for a
// process that may open any file (root), a kernel file that refuses writers to root too.
// None when neither is refused here.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testsupport {

inline bool RefusesReadWrite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}

inline std::optional<std::string> PathRefusedToThisUser(const std::filesystem::path& folder) {
  const std::filesystem::path own = folder / "refused-serial-device";
  std::ofstream(own).put('x');
  std::filesystem::permissions(own, std::filesystem::perms::none);
  for (const std::string& path : {own.string(), std::string("/sys/kernel/notes")})
    if (RefusesReadWrite(path)) return path;
  return std::nullopt;
}

}  // namespace testsupport
