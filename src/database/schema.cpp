/*
 * Implements the lookups on a table declaration and the builders that declarations use. Each
 * builder starts from Make's plain data field and sets the flags and role its kind needs. Hidden
 * and ReadOnly take a field by value and return it changed, so they wrap any builder's result, as
 * in Hidden(Int("X")).
 */
#include "database/schema.h"

#include <utility>

namespace db {

// Linear search in declared order; with duplicate names the first one wins.
int TableDef::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer points into indexes and holds only while that vector is not changed; nullptr when no
// index has the name.
const IndexDef* TableDef::FindIndex(const std::string& name) const {
  for (const auto& index : indexes)
    if (index.name == name) return &index;
  return nullptr;
}

// Should several auto-increment fields be declared, the first one is returned.
int TableDef::AutoIncField() const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].kind == FieldKind::AutoInc) return static_cast<int>(i);
  return -1;
}

namespace {
// Every flag not passed keeps the FieldDef default: visible, writable, role Data.
FieldDef Make(std::string name, FieldKind kind, int size = 0, bool required = false) {
  FieldDef f;
  f.name = std::move(name);
  f.kind = kind;
  f.size = size;
  f.required = required;
  return f;
}
}  // namespace

FieldDef AutoInc(std::string name) {
  FieldDef f = Make(std::move(name), FieldKind::AutoInc);
  f.hidden = true;
  f.readOnly = true;
  return f;
}
FieldDef Text(std::string name, int size, bool required) {
  return Make(std::move(name), FieldKind::Text, size, required);
}
FieldDef Int(std::string name, bool required) {
  return Make(std::move(name), FieldKind::Integer, 0, required);
}
FieldDef SmallInt(std::string name) { return Make(std::move(name), FieldKind::SmallInt); }
FieldDef Float(std::string name) { return Make(std::move(name), FieldKind::Float); }
FieldDef Currency(std::string name, bool required) {
  return Make(std::move(name), FieldKind::Currency, 0, required);
}
FieldDef Time(std::string name) { return Make(std::move(name), FieldKind::Time); }
// Calculated fields are never required, are read-only and keep the given kind and size.
FieldDef Calculated(std::string name, FieldKind kind, int size) {
  FieldDef f = Make(std::move(name), kind, size);
  f.role = FieldRole::Calculated;
  f.readOnly = true;
  return f;
}
// Lookup fields are neither required nor read-only; the three names are stored as given, unchecked
// against any table.
FieldDef Lookup(std::string name, FieldKind kind, int size, std::string key, std::string sourceKey,
                std::string result) {
  FieldDef f = Make(std::move(name), kind, size);
  f.role = FieldRole::Lookup;
  f.lookupKey = std::move(key);
  f.lookupSourceKey = std::move(sourceKey);
  f.lookupResult = std::move(result);
  return f;
}
FieldDef Hidden(FieldDef f) {
  f.hidden = true;
  return f;
}
FieldDef ReadOnly(FieldDef f) {
  f.readOnly = true;
  return f;
}

}  // namespace db
