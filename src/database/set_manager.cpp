#include "database/set_manager.h"

#include <fcntl.h>

#include <cstdio>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <utility>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "database/table_copy.h"
#include "database/table_store.h"

namespace db {
namespace fs = std::filesystem;
namespace {

constexpr const char* kBackupNew = "Backup.new";
constexpr const char* kBackupOld = "Backup.old";
constexpr const char* kRestoreNew = "Restore.new";
constexpr const char* kRestoreOld = "Restore.old";

void Report(const SetProgress& progress, int done, int total) {
  if (progress) progress(done, total);
}

// Puts the whole folder staged where target is, so that target is always either the old
// folder or the new one; staged then holds the old one (or is gone).
void SwapInto(const fs::path& staged, const fs::path& target) {
  if (!fs::exists(target)) {
    fs::rename(staged, target);
    return;
  }
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return;
  // A file system without the exchange: the old folder steps aside first; Recover puts it
  // back if nothing took its place.
  const fs::path old = target.parent_path() / kBackupOld;
  fs::remove_all(old);
  fs::rename(target, old);
  fs::rename(staged, target);
  fs::remove_all(old);
}

bool IsTableFile(const std::string& name) {
  std::string extension = fs::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".db";
}

// Moves a table file together with a journal a crash may have left beside it.
void MoveTable(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);
  const fs::path wal = from.string() + "-wal";
  if (fs::exists(wal)) fs::rename(wal, to.string() + "-wal");
}

}  // namespace

// Copies the files from one folder into another, one step each; extraSteps more follow
// the copy in the total reported. With checkEach, every table copy is checked whole.
void SetManager::CopyFiles(const std::vector<std::string>& files, const fs::path& from, const fs::path& to,
                           const SetProgress& progress, int extraSteps, bool checkEach) const {
  if (std::none_of(files.begin(), files.end(), IsTableFile))
    throw DatabaseError(strings::Fill(strings::Str(19204), {from.string()}));
  const int total = static_cast<int>(files.size()) + extraSteps;
  Report(progress, 0, total);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (IsTableFile(files[i])) {
      tablecopy::CopyTableFile(from / files[i], to / files[i]);
      if (checkEach) tablecopy::CheckWhole(to / files[i]);
    } else {
      tablecopy::CopyPlainFile(from / files[i], to / files[i]);
    }
    if (const auto check = checks_.find(files[i]); check != checks_.end())
      if (check->second(to / files[i]) != check->second(from / files[i]))
        throw DatabaseError(strings::Fill(strings::Str(19205), {(to / files[i]).string()}));
    Report(progress, static_cast<int>(i + 1), total);
  }
}

// Every table of the backup holds the tables of the set: those of the set's declared
// tables as declared, any other as the set's own file of that name holds them.
void SetManager::CheckBackupTables(const std::vector<std::string>& files, const fs::path& backup,
                                   const fs::path& folder, const fs::path& scratch) const {
  const auto declared = schema::SetTables();
  for (const std::string& file : files) {
    if (!IsTableFile(file)) continue;
    std::string found;
    try {
      found = tablecopy::SchemaOf(backup / file);
    } catch (const DatabaseError&) {
      throw DatabaseError(strings::Fill(strings::Str(19203), {(backup / file).string()}));
    }
    std::optional<std::string> wanted;
    const auto def = std::find_if(declared.begin(), declared.end(),
                                  [&](const TableDef* d) { return d->fileName == file; });
    if (def != declared.end()) {
      fs::create_directories(scratch);
      TableStore::Create(scratch, **def);
      wanted = tablecopy::SchemaOf(scratch / file);
    } else if (fs::is_regular_file(folder / file)) {
      try {
        wanted = tablecopy::SchemaOf(folder / file);
      } catch (const DatabaseError&) {
        // The set's own file is unreadable: the backup's whole table may replace it.
      }
    } else {
      throw DatabaseError(strings::Fill(strings::Str(19203), {(backup / file).string()}));
    }
    if (wanted && found != *wanted) throw DatabaseError(strings::Fill(strings::Str(19203), {(backup / file).string()}));
  }
}

SetManager::SetManager(fs::path root, SetList& list) : root_(std::move(root)), list_(list) {}

NameProblem SetManager::CheckName(const std::string& name) const {
  if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
    return NameProblem::Empty;
  if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    return NameProblem::BadCharacter;
  for (const auto& set : list_.sets)
    if (set.name == name) return NameProblem::InUse;
  return NameProblem::None;
}

std::optional<fs::path> SetManager::Folder(int index) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  return SetList::FolderOf(root_, list_.sets[static_cast<std::size_t>(index)]);
}

fs::path SetManager::CheckedFolder(int index) const {
  if (index < 0 || index >= Count()) throw DatabaseError("No such database set");
  const auto folder = Folder(index);
  if (!folder) throw DatabaseError(RefusedEntryText(list_.sets[static_cast<std::size_t>(index)]));
  // A link could lead anywhere: a set's folder is a real folder of the root.
  if (fs::is_symlink(*folder)) throw DatabaseError(folder->string() + " is a link, not a folder");
  return *folder;
}

std::string SetManager::NextFolderName() const {
  std::set<std::string> listed;
  for (const auto& set : list_.sets) listed.insert(set.folder);
  for (int n = 1;; ++n) {
    const std::string name = "DB_" + std::to_string(n);
    std::error_code ec;
    if (!listed.count("\\" + name) && !fs::exists(fs::symlink_status(root_ / name, ec))) return "\\" + name;
  }
}

void SetManager::SaveList() const {
  if (!list_.Save(root_ / SetList::kListFile))
    throw DatabaseError(strings::Fill(strings::Str(19214), {(root_ / SetList::kListFile).string()}));
}

int SetManager::AppendSet(const std::string& name, const std::string& folderName, const fs::path& folder) {
  list_.sets.push_back({name, folderName});
  try {
    SaveList();
  } catch (...) {
    list_.sets.pop_back();
    fs::remove_all(folder);
    throw;
  }
  return Count() - 1;
}

int SetManager::Add(const std::string& name, const SetProgress& progress) {
  const std::string folderName = NextFolderName();
  const fs::path folder = root_ / folderName.substr(1);
  Report(progress, 0, 1);
  fs::create_directory(folder);
  try {
    schema::CreateSetTables(folder);
  } catch (...) {
    fs::remove_all(folder);
    throw;
  }
  Report(progress, 1, 1);
  return AppendSet(name, folderName, folder);
}

int SetManager::Copy(int from, const std::string& name, const SetProgress& progress) {
  const fs::path source = CheckedFolder(from);
  Recover(source);
  const auto files = SetFiles(source);
  const std::string folderName = NextFolderName();
  const fs::path folder = root_ / folderName.substr(1);
  fs::create_directory(folder);
  try {
    CopyFiles(files, source, folder, progress);
    tablecopy::SyncFolder(folder);
  } catch (...) {
    fs::remove_all(folder);  // made just now by this copy
    throw;
  }
  return AppendSet(name, folderName, folder);
}

void SetManager::Rename(int index, const std::string& name) {
  if (index < 0 || index >= Count()) throw DatabaseError("No such database set");
  auto& entry = list_.sets[static_cast<std::size_t>(index)].name;
  const std::string previous = std::exchange(entry, name);
  try {
    SaveList();
  } catch (...) {
    entry = previous;
    throw;
  }
}

DeleteRefusal SetManager::CanDelete(int index, int openIndex) const {
  if (Count() <= 1) return DeleteRefusal::LastSet;
  if (index == openIndex) return DeleteRefusal::OpenSet;
  return DeleteRefusal::None;
}

DeleteRefusal SetManager::Delete(int index, int openIndex, const SetProgress& progress) {
  if (const auto refusal = CanDelete(index, openIndex); refusal != DeleteRefusal::None) return refusal;
  const fs::path folder = CheckedFolder(index);
  if (fs::is_directory(folder)) {
    Recover(folder);
    const auto tables = TableFiles(folder);
    for (const auto& file : tables) tablecopy::CheckNotInUse(folder / file);
    // Files only: the folder's own sub-folders (its backup) stay.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (!entry.is_directory() || entry.is_symlink()) files.push_back(entry.path());
    Report(progress, 0, static_cast<int>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
      fs::remove(files[i]);
      Report(progress, static_cast<int>(i + 1), static_cast<int>(files.size()));
    }
    std::error_code ec;
    fs::remove(folder, ec);  // stays when sub-folders remain
  }
  list_.sets.erase(list_.sets.begin() + index);
  SaveList();
  return DeleteRefusal::None;
}

void SetManager::Backup(int index, const SetProgress& progress) {
  const fs::path folder = CheckedFolder(index);
  Recover(folder);
  const auto files = SetFiles(folder);
  const fs::path staged = folder / kBackupNew;
  fs::remove_all(staged);
  fs::create_directory(staged);
  try {
    CopyFiles(files, folder, staged, progress);
    // The mark's time is the backup's time.
    std::ofstream(staged / kBackupMark, std::ios::binary | std::ios::trunc).close();
    if (!fs::exists(staged / kBackupMark)) throw DatabaseError(strings::Fill(strings::Str(19214), {(staged / kBackupMark).string()}));
    tablecopy::SyncFolder(staged);
    SwapInto(staged, folder / kBackupFolder);
    tablecopy::SyncFolder(folder);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(staged, ec);
    throw;
  }
  fs::remove_all(staged);  // the previous backup, if there was one
}

void SetManager::Restore(int index, const SetProgress& progress) {
  const fs::path folder = CheckedFolder(index);
  Recover(folder);
  const fs::path backup = folder / kBackupFolder;
  const auto files = SetFiles(backup);
  // The backup is read in full, and checked, before anything of the set is touched.
  const fs::path staged = folder / kRestoreNew;
  const fs::path kept = folder / kRestoreOld;
  fs::remove_all(staged);
  fs::create_directory(staged);
  try {
    CheckBackupTables(files, backup, folder, staged / "declared");
    CopyFiles(files, backup, staged, progress, 1, true);
    // The tables are replaced whole; a file that is not a table is replaced when the
    // backup has it and stays as it is when not.
    std::vector<std::string> current = TableFiles(folder);
    for (const auto& file : files)
      if (!IsTableFile(file) && fs::exists(folder / file)) current.push_back(file);
    for (const auto& file : current)
      if (IsTableFile(file)) tablecopy::CheckNotInUse(folder / file);
    fs::create_directory(kept);
    tablecopy::SyncFolder(staged);
    // From here until kept is removed, Recover undoes a restore that did not finish.
    for (const auto& file : current) MoveTable(folder / file, kept / file);
    for (const auto& file : files) fs::rename(staged / file, folder / file);
    schema::CreateSetTables(folder);  // tables the backup did not have start empty
    tablecopy::SyncFolder(folder);
  } catch (...) {
    std::error_code ec;
    if (fs::exists(kept)) Recover(folder);
    fs::remove_all(staged, ec);
    throw;
  }
  fs::remove_all(kept);
  fs::remove_all(staged);
  tablecopy::SyncFolder(folder);
  Report(progress, static_cast<int>(files.size()) + 1, static_cast<int>(files.size()) + 1);
}

std::optional<fs::file_time_type> SetManager::LastBackup(int index) const {
  const auto folder = Folder(index);
  if (!folder) return std::nullopt;
  std::error_code ec;
  const fs::path backup = *folder / kBackupFolder;
  if (!fs::is_directory(backup, ec)) return std::nullopt;
  const auto time = fs::last_write_time(backup / kBackupMark, ec);
  if (ec) return fs::last_write_time(backup, ec);
  return time;
}

std::vector<std::string> SetManager::TableFiles(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".db") out.push_back(entry.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> SetManager::SetFiles(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name == kBackupMark || name.ends_with(".part")) continue;
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void SetManager::Recover(const fs::path& folder) {
  std::error_code ec;
  const fs::path kept = folder / kRestoreOld;
  if (fs::is_directory(kept, ec)) {
    // A restore stopped half-way: the tables it replaced go back (each with its journal).
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(kept)) entries.push_back(entry.path());
    for (const auto& path : entries) {
      const std::string name = path.filename().string();
      if (name.size() > 4 && name.ends_with("-wal")) continue;
      const fs::path target = folder / name;
      fs::remove(target.string() + "-wal", ec);
      MoveTable(path, target);
    }
    tablecopy::SyncFolder(folder);
    fs::remove_all(kept);
  }
  fs::remove_all(folder / kRestoreNew, ec);
  fs::remove_all(folder / kBackupNew, ec);
  const fs::path backup = folder / kBackupFolder, old = folder / kBackupOld;
  if (fs::is_directory(old, ec)) {
    if (!fs::exists(backup)) fs::rename(old, backup);
    else fs::remove_all(old);
  }
}

}  // namespace db
