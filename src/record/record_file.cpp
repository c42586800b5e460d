#include "record/record_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "common/string_table.h"
#include "record/json_writer.h"
#include "record/record_key.h"
#include "record/record_line.h"

namespace record {
namespace {

using line::kHashEnd;
using line::kHashStart;
using line::kHexLength;
using line::kPrevStart;

[[noreturn]] void ThrowSystem(const std::filesystem::path& file, const char* what) {
  throw std::runtime_error(file.string() + ": " + what + ": " + std::strerror(errno));
}

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ReadAll(int fd, const std::filesystem::path& file) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowSystem(file, "fstat");
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystem(file, "read");
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  return text;
}

void WriteAll(int fd, std::string_view text, off_t at, const std::filesystem::path& file) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystem(file, "write");
    done += static_cast<std::size_t>(n);
  }
}

void SyncFolder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) ThrowSystem(folder, "open");
  if (::fsync(dir.get()) != 0) ThrowSystem(folder, "fsync");
}


// The last whole line of text[0, end) without its newline (end just after a newline or 0).
std::string_view LastLine(std::string_view text, std::size_t end) {
  if (end < 2) return {};
  const std::size_t start = text.rfind('\n', end - 2);
  const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
  return text.substr(from, end - 1 - from);
}

// Writes bytes into a new side file of file named for the time, synced with its folder.
std::filesystem::path MovePartialLine(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path base = SideFile(file, "partial", std::time(nullptr));
  std::filesystem::path side = base;
  int raw = -1;
  for (int n = 2; (raw = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) < 0; ++n) {
    if (errno != EEXIST || n > 100) ThrowSystem(side, "open");
    side = base.string() + "-" + std::to_string(n);
  }
  Descriptor fd(raw);
  try {
    WriteAll(fd.get(), bytes, 0, side);
    if (::fsync(fd.get()) != 0) ThrowSystem(side, "fsync");
    SyncFolder(side);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(side, ignored);
    throw;
  }
  return side;
}

// Opens file for an append (created when missing) into fd, locked against other writers;
// whether it was created.
bool OpenLocked(const std::filesystem::path& file, std::optional<Descriptor>& fd) {
  bool created = false;
  int raw = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (raw >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    raw = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  }
  fd.emplace(raw);
  if (fd->get() < 0) ThrowSystem(file, "open");
  if (::flock(fd->get(), LOCK_EX) != 0) ThrowSystem(file, "flock");
  return created;
}

// The part of text that holds whole entries: up to its last newline, and its last line too
// (with the newline) when that is a whole entry that only lacks it.
std::string WholeEntries(std::string_view text) {
  if (text.empty() || text.back() == '\n') return std::string(text);
  const std::size_t lastNewline = text.rfind('\n');
  const std::size_t lastStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
  std::string whole(text.substr(0, lastStart));
  if (line::Parts parts; line::Check(text.substr(lastStart), LastLine(text, lastStart), parts) == Fault::None)
    (whole += text.substr(lastStart)) += '\n';
  return whole;
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

std::string ComposeLine(std::string_view previousLine, std::string_view object, const SigningKey* key) {
  std::string line(kPrevStart);
  line += previousLine.empty() ? std::string(kHexLength, '0') : Sha256Hex(previousLine);
  line += '"';
  // The object's fields follow, without its braces.
  if (object.size() > 2 && object.front() == '{' && object.back() == '}') {
    line += ',';
    line.append(object.substr(1, object.size() - 2));
  }
  if (key) {
    const std::string signature = SignHex(*key, line);
    line += line::kSigStart;
    line += signature;
    line += '"';
  }
  const std::string hash = Sha256Hex(line);
  line += kHashStart;
  line += hash;
  line += kHashEnd;
  return line;
}

std::filesystem::path SideFile(const std::filesystem::path& file, const char* kind, std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return file.string() + "." + kind + "-" + stamp;
}

std::filesystem::path SetAsideRecord(const std::filesystem::path& file) {
  const std::filesystem::path base = SideFile(file, "failed", std::time(nullptr));
  std::filesystem::path side = base;
  for (int n = 2; ::link(file.c_str(), side.c_str()) != 0; ++n) {
    if (errno != EEXIST || n > 100) ThrowSystem(side, "link");
    side = base.string() + "-" + std::to_string(n);
  }
  if (::unlink(file.c_str()) != 0) ThrowSystem(file, "unlink");
  SyncFolder(file);
  return side;
}

std::string AppendNotice(const AppendResult& result) {
  std::string notice;
  if (!result.setAside.empty()) notice = strings::Fill(strings::Str(18863), {result.setAside.string()});
  if (!result.headError.empty())
    notice += (notice.empty() ? "" : "\n") + strings::Fill(strings::Str(18866), {result.headError});
  if (!result.movedPartialLine.empty())
    notice += (notice.empty() ? "" : "\n") + strings::Fill(strings::Str(18850), {result.movedPartialLine.string()});
  return notice;
}

std::string KeyObject(std::string_view publicHex) {
  json::Writer w;
  return w.BeginObject().Field("kind", "recordKey").Field("key", std::string(publicHex)).EndObject().Text();
}

AppendResult AppendRecord(const std::filesystem::path& file, std::string_view object, const SigningKey* key) {
  std::optional<Descriptor> fd;
  bool created = OpenLocked(file, fd);
  AppendResult result;
  std::string text = ReadAll(fd->get(), file);
  VerifyResult chain = VerifyText(WholeEntries(text));
  if (!text.empty() && !chain.Ok() && chain.fault != Fault::MissingEntries) {
    // Nothing is appended to a record that fails its check: it is set aside as it is, and
    // a new record begins in its place.
    result.setAside = SetAsideRecord(file);
    created = OpenLocked(file, fd);
    text = ReadAll(fd->get(), file);
    chain = VerifyText(WholeEntries(text));
  }
  std::size_t end = text.size();  // where the new line goes
  std::string line;
  std::string_view previous = LastLine(text, end);
  if (!text.empty() && text.back() != '\n') {
    const std::size_t lastNewline = text.rfind('\n');
    const std::size_t lastStart = lastNewline == std::string::npos ? 0 : lastNewline + 1;
    const std::string_view last = std::string_view(text).substr(lastStart);
    previous = LastLine(text, lastStart);
    if (line::Parts parts; line::Check(last, previous, parts) == Fault::None) {
      // A whole entry that lost only its newline stays and gets it back.
      line = '\n';
      previous = last;
      result.newlineAdded = true;
    } else {
      result.movedPartialLine = MovePartialLine(file, last);
      if (::ftruncate(fd->get(), static_cast<off_t>(lastStart)) != 0) ThrowSystem(file, "truncate");
      end = lastStart;
    }
  }
  // A record not yet signed by this installation's key (new, written before signing, or
  // another installation's) gets a key line first, which signs everything before it.
  std::string keyLine;
  if (key && chain.publicKey != key->publicHex) {
    keyLine = ComposeLine(previous, KeyObject(key->publicHex), key);
    line += keyLine + '\n';
    previous = keyLine;
  }
  const std::string entry = ComposeLine(previous, object, key);
  result.entries = chain.records + 1;
  result.entryHash = entry.substr(entry.size() - kHashEnd.size() - kHexLength, kHexLength);
  line += entry + '\n';
  try {
    WriteAll(fd->get(), line, static_cast<off_t>(end), file);
    if (::fsync(fd->get()) != 0) ThrowSystem(file, "fsync");
  } catch (...) {
    // No half line stays behind: the file goes back to where the new line began (a file
    // this append made goes again: an empty record is never left).
    if (created) ::unlink(file.c_str());
    else if (::ftruncate(fd->get(), static_cast<off_t>(end)) == 0) ::fsync(fd->get());
    throw;
  }
  if (created) SyncFolder(file);
  return result;
}

VerifyResult VerifyRecord(const std::filesystem::path& file, const VerifyOptions& options) {
  VerifyResult unreadable;
  unreadable.fault = Fault::Unreadable;
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    unreadable.error = file.string() + ": " + std::strerror(errno);
    return unreadable;
  }
  // Only a plain file is a record: a folder or a device holds no entries to count.
  if (!S_ISREG(info.st_mode)) {
    unreadable.error = file.string() + ": " + std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return unreadable;
  }
  try {
    return VerifyText(ReadAll(fd.get(), file), options);
  } catch (const std::exception& e) {
    unreadable.error = e.what();
    return unreadable;
  }
}

}  // namespace record
