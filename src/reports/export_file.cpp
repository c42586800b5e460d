#include "reports/export_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace report {

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::string pattern = target_.string() + ".partXXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error_ = "Cannot write to the folder " + target_.parent_path().string() + ": " + std::strerror(errno);
    return;
  }
  close(fd);
  temp_ = pattern;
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
