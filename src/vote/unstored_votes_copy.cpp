/*
 * Copies each waiting vote into a folder as two files: its record entry, with a newline added, as
 * JSON, and its report rendered as PDF. The file names come from the vote's identifier, or "vote-"
 * and its serial number, and a number is added when a file with other bytes already has the name.
 * Each file is written to a temporary file beside its target, synced, renamed into place and
 * compared with what was meant. The first failure throws, and files already written for earlier
 * votes stay where they are.
 */
#include "vote/unstored_votes_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "record/record_entries.h"
#include "reports/export_file.h"
#include "reports/qt_render.h"

namespace vote {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A name in folder for base.extension: a file there already that holds other bytes (a
// vote of another set with the same identifier) is never replaced.
std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& base,
                               const char* extension, const std::string& bytes) {
  // Tries base.json, then base-2.json, base-3.json and so on. A file that already holds the same
  // bytes is reused, so saving the same votes twice rewrites them instead of adding numbered
  // copies.
  for (int n = 1;; ++n) {
    const auto file =
        folder / (base + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension);
    if (!std::filesystem::exists(file) || ReadAll(file) == bytes) return file;
  }
}

// Written beside the target, synced, renamed into place and read back.
void WriteAndReadBack(const std::filesystem::path& target, const std::string& bytes) {
  report::AtomicFile file(target);
  if (!file.ok()) throw std::runtime_error(file.error());
  // Opens the temporary file that AtomicFile prepared, truncated.
  const int fd = ::open(file.TempPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(report::CannotWrite(target, std::strerror(errno)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Short writes are continued from where they stopped, and an interrupted write is retried.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as no space left.
      const std::string reason = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      throw std::runtime_error(report::CannotWrite(target, reason));
    }
    done += static_cast<std::size_t>(n);
  }
  // The bytes are synced before the rename in Commit, so the name only ever points at a complete
  // file; a failed close is an error too.
  const bool synced = ::fsync(fd) == 0;
  const std::string reason = synced ? std::string() : std::strerror(errno);
  if (::close(fd) != 0 || !synced) throw std::runtime_error(report::CannotWrite(target, reason));
  if (!file.Commit()) throw std::runtime_error(file.error());
  // The file is read back under its final name and must equal the bytes meant.
  if (ReadAll(target) != bytes) throw std::runtime_error(report::CannotWrite(target));
}

}  // namespace

std::vector<std::filesystem::path> SaveCopies(const UnstoredVotes& votes,
                                              const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> written;
  for (const UnstoredVote& waiting : votes.Votes()) {
    std::string base = record::VoteIdentifier(waiting.vote.started, waiting.vote.serial);
    // For example, serial 7 gives "vote-7" when the identifier is empty.
    if (base.empty()) base = "vote-" + std::to_string(waiting.vote.serial);
    // These same bytes are compared by FreeName and written, so an earlier identical copy is
    // recognised.
    const std::string json = waiting.object + '\n';
    const auto pdf = report::PdfBytes(waiting.report);
    const auto jsonFile = FreeName(folder, base, ".json", json);
    // The PDF is checked before either file is written, so a failed render leaves no JSON for this
    // vote.
    if (!pdf) throw std::runtime_error(report::CannotWrite(folder / (base + ".pdf")));
    const auto pdfFile = FreeName(folder, base, ".pdf", *pdf);
    WriteAndReadBack(jsonFile, json);
    // Each path is listed only after its file read back equal.
    written.push_back(jsonFile);
    WriteAndReadBack(pdfFile, *pdf);
    written.push_back(pdfFile);
  }
  return written;
}

}  // namespace vote
