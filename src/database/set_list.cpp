/*
 * Reads and writes the set list file and prepares the sets at start-up. Load decodes the file as
 * UTF-8 or, failing that, as Windows-1252 and pairs its lines. Save writes through a temporary
 * file that is synced and then renamed over the list. PrepareDatabaseSets converts the old list
 * into the new one, then loads it or creates the standard set. It then picks an entry whose folder
 * FolderOf accepts and recovers that folder before its tables are opened.
 */
#include "database/set_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "database/set_manager.h"
#include "database/table_copy.h"

namespace db {
namespace {

// Lead bytes 0xC2..0xDF start two bytes, 0xE0..0xEF three and 0xF0..0xF4 four, each continuation
// byte being 10xxxxxx; any other lead byte, or a sequence cut off at the end, fails.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                                        : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// A list written by an older installation in the Windows code page (1252) of Western
// Europe, in UTF-8.
std::string FromWindows1252(const std::string& text) {
  // 0x80..0x9F; 0 where the code page has no character.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    char32_t cp = c;
    // Bytes outside 0x80..0x9F stand for the code point of the same value, e.g. 0xE4 becomes 0xC3
    // 0xA4; a byte with no character becomes U+FFFD, written as three bytes.
    if (c >= 0x80 && c <= 0x9F) cp = kHigh[c - 0x80] ? char32_t{kHigh[c - 0x80]} : char32_t{0xFFFD};
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream raw(file, std::ios::binary);
  // The whole file is read at once; a file that cannot be opened gives empty text and so no lines.
  std::string text((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  if (!IsUtf8(text)) text = FromWindows1252(text);
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the CR of CR LF line ends; lines ending in a lone LF are read as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string CannotWriteText(const std::filesystem::path& file) { return strings::Fill(strings::Str(19214), {file.string()}); }

// The last component of a Windows or POSIX path.
std::string LastComponent(const std::string& path) {
  // Trailing separators go first, so "C:\Sets\DB_2\" gives "DB_2".
  std::string trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  const auto at = trimmed.find_last_of("\\/");
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

}  // namespace

std::optional<SetList> SetList::Load(const std::filesystem::path& file) {
  if (!std::filesystem::is_regular_file(file)) return std::nullopt;
  const auto lines = ReadLines(file);
  SetList list;
  // Lines pair as name, then folder; an odd last line is dropped, so five lines give two sets.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) list.sets.push_back({lines[i], lines[i + 1]});
  return list;
}

bool SetList::Save(const std::filesystem::path& file) const {
  // The temporary file sits in the list's own folder, so the rename stays within one file system.
  const auto temp = file.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& set : sets) out << set.name << "\r\n" << set.folder << "\r\n";
    out.flush();
    if (!out) return false;
  }
  // On the disk before it replaces the old list: a power cut never leaves an empty list.
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) return false;
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) return false;
  // Syncs the folder so that the rename itself reaches the disk.
  tablecopy::SyncFolder(file.parent_path());
  return true;
}

std::optional<std::filesystem::path> SetList::FolderOf(const std::filesystem::path& root, const DatabaseSet& set) {
  // The folder name keeps its leading backslash in the list; it names a sub-folder.
  std::string name = set.folder;
  // "\DB_Standard" gives root/DB_Standard, while "\a\b" or "\..x" is refused below.
  if (!name.empty() && name.front() == '\\') name.erase(0, 1);
  // A name that tries to leave the root, or to reach into another folder, is not followed.
  if (name.empty() || name.find("..") != std::string::npos || name.find_first_of("\\/") != std::string::npos ||
      name.find('\0') != std::string::npos)
    return std::nullopt;
  return root / name;
}

std::string RefusedEntryText(const DatabaseSet& set) { return strings::Fill(strings::Str(19206), {set.name, set.folder}); }

StartupSets PrepareDatabaseSets(const std::filesystem::path& root, int selectedIndex, const std::string& standardName) {
  StartupSets out;
  const auto listFile = root / SetList::kListFile;
  const auto oldFile = root / SetList::kOldListFile;
  if (std::filesystem::is_directory(root) && std::filesystem::is_regular_file(oldFile)) {
    if (auto old = SetList::Load(oldFile)) {
      SetList converted;
      // Old entries may hold full paths; only their last component is kept, as a sub-folder of the
      // root.
      for (const auto& set : old->sets) converted.sets.push_back({set.name, "\\" + LastComponent(set.folder)});
      if (!converted.Save(listFile)) throw std::runtime_error(CannotWriteText(listFile));
      // The old list is removed only after the new one is written, so a failed save leaves it for
      // the next start.
      std::filesystem::remove(oldFile);
      out.converted = true;
    }
  }
  if (auto list = SetList::Load(listFile); list && !list->sets.empty()) {
    out.list = *list;
    // An index out of range, e.g. 5 in a two-set list or -1, selects the first set.
    out.selected = selectedIndex >= 0 && selectedIndex < static_cast<int>(list->sets.size()) ? selectedIndex : 0;
  } else {
    // Also reached when the list file exists but holds no complete name and folder pair.
    std::filesystem::create_directories(root);
    out.list.sets = {{standardName, "\\DB_Standard"}};
    schema::CreateSetTables(root / "DB_Standard");
    schema::CreateSharedTables(root);
    if (!out.list.Save(listFile)) throw std::runtime_error(CannotWriteText(listFile));
    out.selected = 0;
    out.created = true;
  }
  // The refused entry stays in the list; the start fails only when no entry at all is accepted.
  if (!SetList::FolderOf(root, out.list.sets[static_cast<std::size_t>(out.selected)])) {
    out.refused = out.list.sets[static_cast<std::size_t>(out.selected)];
    const auto usable = std::find_if(out.list.sets.begin(), out.list.sets.end(),
                                     [&](const DatabaseSet& set) { return SetList::FolderOf(root, set).has_value(); });
    if (usable == out.list.sets.end()) throw std::runtime_error(RefusedEntryText(*out.refused));
    out.selected = static_cast<int>(usable - out.list.sets.begin());
  }
  // The dereference holds because selected now names an entry that FolderOf accepts.
  out.currentFolder = *SetList::FolderOf(root, out.list.sets[static_cast<std::size_t>(out.selected)]);
  // A restore that a crash cut short is undone before the tables open.
  if (std::filesystem::is_directory(out.currentFolder)) SetManager::Recover(out.currentFolder);
  return out;
}

}  // namespace db
