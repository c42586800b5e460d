#pragma once
// The list of database sets in the database root ("mvdbconf2": display name and folder
// name, two lines per set, CR LF), the conversion of the old list, and the first start
// that creates the set "Standard".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace db {

struct DatabaseSet {
  std::string name;    // as shown to the operator
  std::string folder;  // relative to the root, with a leading backslash: "\DB_Standard"
};

class SetList {
 public:
  static constexpr const char* kListFile = "mvdbconf2";
  static constexpr const char* kOldListFile = "mvdbconf";

  std::vector<DatabaseSet> sets;

  // Reads a list file; nullopt when it does not exist or cannot be read.
  static std::optional<SetList> Load(const std::filesystem::path& file);
  // Writes the list (through a temporary file); false when it cannot be written.
  bool Save(const std::filesystem::path& file) const;

  // The full path of a set's folder under the root; nullopt when the entry's folder is not
  // one plain folder name (it holds "..", a slash or a backslash past its leading one).
  static std::optional<std::filesystem::path> FolderOf(const std::filesystem::path& root, const DatabaseSet& set);
};

// The message that refuses an entry whose folder FolderOf does not follow.
std::string RefusedEntryText(const DatabaseSet& set);

struct StartupSets {
  SetList list;
  int selected = 0;                    // index into list.sets
  std::filesystem::path currentFolder; // the selected set's folder
  bool created = false;                // the first start made the set "Standard"
  bool converted = false;              // the old list was converted
  // The entry that was to be opened but whose folder is refused: the first entry that can
  // be opened is selected instead, and the list stays as it is.
  std::optional<DatabaseSet> refused;
};

// Establishes the root, the list and the selected set as the start-up does:
// converts "mvdbconf" into "mvdbconf2", loads it, or on a first start creates the root
// with one set named standardName in "\DB_Standard" whose empty tables come from the
// schema. An index outside the list falls back to the first set. Throws
// std::runtime_error when the root cannot be prepared or no entry can be opened.
StartupSets PrepareDatabaseSets(const std::filesystem::path& root, int selectedIndex, const std::string& standardName);

}  // namespace db
