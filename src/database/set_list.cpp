#include "database/set_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "database/set_manager.h"
#include "database/table_copy.h"

namespace db {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string CannotWriteText(const std::filesystem::path& file) { return strings::Fill(strings::Str(19214), {file.string()}); }

// The last component of a Windows or POSIX path.
std::string LastComponent(const std::string& path) {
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
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) list.sets.push_back({lines[i], lines[i + 1]});
  return list;
}

bool SetList::Save(const std::filesystem::path& file) const {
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
  tablecopy::SyncFolder(file.parent_path());
  return true;
}

std::optional<std::filesystem::path> SetList::FolderOf(const std::filesystem::path& root, const DatabaseSet& set) {
  // The folder name keeps its leading backslash in the list; it names a sub-folder.
  std::string name = set.folder;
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
      for (const auto& set : old->sets) converted.sets.push_back({set.name, "\\" + LastComponent(set.folder)});
      if (!converted.Save(listFile)) throw std::runtime_error(CannotWriteText(listFile));
      std::filesystem::remove(oldFile);
      out.converted = true;
    }
  }
  if (auto list = SetList::Load(listFile); list && !list->sets.empty()) {
    out.list = *list;
    out.selected = selectedIndex >= 0 && selectedIndex < static_cast<int>(list->sets.size()) ? selectedIndex : 0;
  } else {
    std::filesystem::create_directories(root);
    out.list.sets = {{standardName, "\\DB_Standard"}};
    schema::CreateSetTables(root / "DB_Standard");
    schema::CreateSharedTables(root);
    if (!out.list.Save(listFile)) throw std::runtime_error(CannotWriteText(listFile));
    out.selected = 0;
    out.created = true;
  }
  if (!SetList::FolderOf(root, out.list.sets[static_cast<std::size_t>(out.selected)])) {
    out.refused = out.list.sets[static_cast<std::size_t>(out.selected)];
    const auto usable = std::find_if(out.list.sets.begin(), out.list.sets.end(),
                                     [&](const DatabaseSet& set) { return SetList::FolderOf(root, set).has_value(); });
    if (usable == out.list.sets.end()) throw std::runtime_error(RefusedEntryText(*out.refused));
    out.selected = static_cast<int>(usable - out.list.sets.begin());
  }
  out.currentFolder = *SetList::FolderOf(root, out.list.sets[static_cast<std::size_t>(out.selected)]);
  // A restore that a crash cut short is undone before the tables open.
  if (std::filesystem::is_directory(out.currentFolder)) SetManager::Recover(out.currentFolder);
  return out;
}

}  // namespace db
