#pragma once
// The database manager's operations on the sets of the root: create, copy, rename,
// delete, back up and restore. Folder names are made here ("\DB_n"), never from a display
// name. Tables are copied with SQLite's online backup; a backup is built beside the last
// one and swapped in whole; a restore reads the backup in full before it replaces a table
// and keeps the replaced tables until it has succeeded.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/set_list.h"

namespace db {

// done of total steps of an operation (a step is one file).
using SetProgress = std::function<void(int done, int total)>;
// What a check finds in a file of a set; a copy must be found as its original is.
using FileCheck = std::function<std::string(const std::filesystem::path& file)>;

enum class NameProblem { None, Empty, BadCharacter, InUse };
enum class DeleteRefusal { None, LastSet, OpenSet };

class SetManager {
 public:
  static constexpr const char* kBackupFolder = "Backup";
  static constexpr const char* kBackupMark = "BT";

  SetManager(std::filesystem::path root, SetList& list);

  const std::filesystem::path& Root() const { return root_; }
  int Count() const { return static_cast<int>(list_.sets.size()); }

  // Whether a display name can be given to a new or renamed set (names are compared
  // exactly; a name is one line of the list file).
  NameProblem CheckName(const std::string& name) const;

  // The set's folder, or nullopt when its folder name is not a plain folder of the root.
  std::optional<std::filesystem::path> Folder(int index) const;
  // "\DB_" and the smallest number from 1 whose folder neither exists nor is listed.
  std::string NextFolderName() const;

  // Each returns the index of the new set, appended to the list after its tables exist.
  int Add(const std::string& name, const SetProgress& progress = {});
  int Copy(int from, const std::string& name, const SetProgress& progress = {});
  void Rename(int index, const std::string& name);

  DeleteRefusal CanDelete(int index, int openIndex) const;
  // Deletes the set's files and its folder when nothing else is left in it (a backup stays
  // on disk); its entry leaves the list. Refused as CanDelete says.
  DeleteRefusal Delete(int index, int openIndex, const SetProgress& progress = {});

  // A file of a set that every copy, backup and restore checks with check.
  void SetFileCheck(const std::string& fileName, FileCheck check) { checks_[fileName] = std::move(check); }

  // A backup takes every file of the set's folder (not its sub-folders).
  void Backup(int index, const SetProgress& progress = {});
  // Refused, with the set as it was, when a table of the backup does not hold the set's
  // tables or is damaged.
  void Restore(int index, const SetProgress& progress = {});
  // The time of the set's last backup (its mark file), or nullopt without a backup.
  std::optional<std::filesystem::file_time_type> LastBackup(int index) const;

  // The table files of a folder, by name.
  static std::vector<std::string> TableFiles(const std::filesystem::path& folder);
  // Every file of a set's folder that a copy takes, by name: no sub-folder, no link, no
  // journal beside a table and no backup mark.
  static std::vector<std::string> SetFiles(const std::filesystem::path& folder);
  // Finishes what an interrupted backup or restore left in a set's folder: an unfinished
  // backup is dropped (the last whole one stays), an unfinished restore is undone.
  static void Recover(const std::filesystem::path& folder);

 private:
  std::filesystem::path CheckedFolder(int index) const;
  int AppendSet(const std::string& name, const std::string& folderName, const std::filesystem::path& folder);
  void SaveList() const;
  void CopyFiles(const std::vector<std::string>& files, const std::filesystem::path& from,
                 const std::filesystem::path& to, const SetProgress& progress, int extraSteps = 0,
                 bool checkEach = false) const;
  void CheckBackupTables(const std::vector<std::string>& files, const std::filesystem::path& backup,
                         const std::filesystem::path& folder, const std::filesystem::path& scratch) const;

  std::filesystem::path root_;
  SetList& list_;
  std::map<std::string, FileCheck> checks_;
};

}  // namespace db
