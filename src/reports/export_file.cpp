/*
 * Creates a uniquely named temporary file beside an export target and lets a writer fill it. The
 * file is renamed over the target only on success; otherwise the AtomicFile destructor removes it.
 * Also builds the cannot-write messages from string-table text, the path and an optional reason.
 */
#include "reports/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "common/string_table.h"

namespace report {

namespace {

// Fills the path into the table text and appends the reason in parentheses only when there is one.
std::string Named(int text, const std::filesystem::path& path, const std::string& reason) {
  const std::string message = strings::Fill(strings::Str(text), {path.string()});
  return reason.empty() ? message : message + " (" + reason + ")";
}

}  // namespace

std::string CannotWrite(const std::filesystem::path& file, const std::string& reason) {
  return Named(19214, file, reason);
}

std::string CannotWriteInto(const std::filesystem::path& folder, const std::string& reason) {
  return Named(19215, folder, reason);
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  // Created like any new file, so the export gets the mode the user's umask gives (a
  // mkstemp file would keep its owner-only mode through the rename).
  std::random_device seed;
  // A random numeric suffix opened with O_EXCL never takes over an existing file; a name clash
  // retries up to 100 times, and any other error stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = target_.string() + ".part" + std::to_string(seed());
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Only the name is kept; the writer reopens the file by its path.
      close(fd);
      temp_ = name;
      return;
    }
    if (errno != EEXIST) break;
  }
  // Reached after 100 clashes or another open error; errno gives the last failure.
  error_ = CannotWriteInto(target_.parent_path(), std::strerror(errno));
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
  // rename replaces an existing target in one step, so the target name holds either the old file
  // or the whole new one.
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error_ = CannotWrite(target_, ec.message());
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
  // Cancelled or Failed results skip the commit and pass through unchanged; the temporary file
  // goes when file is destroyed.
  if (result.ok() && !file.Commit()) return ExportResult::Failed(file.error());
  return result;
}

}  // namespace report
