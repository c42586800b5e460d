#pragma once
// Writing an export safely: the report goes to a temporary file beside the target,
// which takes the target's name only when everything was written. A cancelled or
// failed export leaves no half-written file under the target name.

#include <filesystem>
#include <functional>
#include <string>

namespace report {

// Told the percentage done; returns false to cancel.
using Progress = std::function<bool(int percent)>;

struct ExportResult {
  enum class Status { Ok, Cancelled, Failed };
  Status status = Status::Ok;
  std::string error;  // for Failed: what went wrong, naming the file or folder

  bool ok() const { return status == Status::Ok; }
  static ExportResult Cancelled() { return {Status::Cancelled, {}}; }
  static ExportResult Failed(std::string why) { return {Status::Failed, std::move(why)}; }
};

// The message that file could not be written, with the system's reason in parentheses
// when there is one; for a folder, that nothing can be written into it.
std::string CannotWrite(const std::filesystem::path& file, const std::string& reason = {});
std::string CannotWriteInto(const std::filesystem::path& folder, const std::string& reason);

class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False (with error()) when the folder cannot be written.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& TempPath() const { return temp_; }

  // Renames the temporary file to the target; false (with error()) on failure.
  bool Commit();

 private:
  std::filesystem::path target_, temp_;
  std::string error_;
  bool committed_ = false;
};

// Runs write(tempPath) inside an AtomicFile and commits when it returned Ok.
ExportResult WriteAtomically(const std::filesystem::path& target,
                             const std::function<ExportResult(const std::filesystem::path&)>& write);

}  // namespace report
