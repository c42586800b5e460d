#include "reports/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace report {

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  // Created like any new file, so the export gets the mode the user's umask gives (a
  // mkstemp file would keep its owner-only mode through the rename).
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = target_.string() + ".part" + std::to_string(seed());
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      temp_ = name;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = "Cannot write to the folder " + target_.parent_path().string() + ": " + std::strerror(errno);
}

AtomicFile::~AtomicFile() {
  if (!committed_ && !temp_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
}

bool AtomicFile::Commit() {
  if (!ok()) return false;
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error_ = "Cannot write " + target_.string() + ": " + ec.message();
    return false;
  }
  committed_ = true;
  return true;
}

ExportResult WriteAtomically(const std::filesystem::path& target,
                             const std::function<ExportResult(const std::filesystem::path&)>& write) {
  AtomicFile file(target);
  if (!file.ok()) return ExportResult::Failed(file.error());
  ExportResult result = write(file.TempPath());
  if (result.ok() && !file.Commit()) return ExportResult::Failed(file.error());
  return result;
}

}  // namespace report
