#pragma once
// Declarations of tables: their fields in declared order and their named indexes.

#include <string>
#include <vector>

#include "database/value.h"

namespace db {

enum class FieldRole { Data, Calculated, Lookup };

struct FieldDef {
  std::string name;
  FieldKind kind = FieldKind::Text;
  int size = 0;           // characters, for texts
  bool required = false;
  bool hidden = false;
  bool readOnly = false;
  FieldRole role = FieldRole::Data;
  // For lookup fields: this table's key field, and the key and result fields of the
  // table the lookup reads (set on the cursor with Table::SetLookupSource).
  std::string lookupKey, lookupSourceKey, lookupResult;
};

struct IndexDef {
  std::string name;
  std::vector<std::string> fields;
  bool unique = false;
  bool caseInsensitive = false;
  bool natural = false;  // texts in natural order (the order in memory; not the file's index)
};

struct TableDef {
  std::string fileName;  // e.g. "Delegate.DB"
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;

  int FieldIndex(const std::string& name) const;  // -1 when unknown
  const IndexDef* FindIndex(const std::string& name) const;
  // Index of the auto-increment field, or -1.
  int AutoIncField() const;
};

// Field builders, to keep declarations readable.
FieldDef AutoInc(std::string name);
FieldDef Text(std::string name, int size, bool required = false);
FieldDef Int(std::string name, bool required = false);
FieldDef SmallInt(std::string name);
FieldDef Float(std::string name);
FieldDef Currency(std::string name, bool required = false);
FieldDef Time(std::string name);
FieldDef Calculated(std::string name, FieldKind kind, int size);
FieldDef Lookup(std::string name, FieldKind kind, int size, std::string key, std::string sourceKey,
                std::string result);
FieldDef Hidden(FieldDef f);
FieldDef ReadOnly(FieldDef f);

}  // namespace db
