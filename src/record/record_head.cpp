/*
 * Keeps the record's head in a one-row table beside the record: AppendAnchored appends an entry
 * and then stores the new entry count and hash. At start, CheckAgainstHead requires the record to
 * still hold that hash and at least that many verified entries. When the record fails that check,
 * it is set aside and the head is reset to zero entries, so the next append starts a new record
 * and a new head.
 */
#include "record/record_head.h"

#include "common/string_table.h"
#include "database/table_store.h"

namespace record {
namespace {

// Two required columns, the entry count and the full 64-digit hexadecimal hash of the last entry.
const db::TableDef& HeadTable() {
  static const db::TableDef def{kHeadFileName, {db::Int("Entries", true), db::Text("LastHash", 64, true)}, {}};
  return def;
}

}  // namespace

std::optional<RecordHead> ReadHead(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder / kHeadFileName)) return std::nullopt;
  db::TableStore store(HeadTable());
  store.SetFolder(folder);
  store.Open();
  std::optional<RecordHead> head;
  // A row whose values are not an integer and a text is skipped; with several usable rows, the
  // last one in iteration order wins.
  for (const auto& [id, row] : store.Rows()) {
    const auto* entries = std::get_if<std::int64_t>(&row[0]);
    const auto* hash = std::get_if<std::string>(&row[1]);
    if (entries && hash) head = RecordHead{static_cast<int>(*entries), *hash};
  }
  store.Close();
  return head;
}

void StoreHead(const std::filesystem::path& folder, const RecordHead& head) {
  if (!std::filesystem::exists(folder / kHeadFileName)) db::TableStore::Create(folder, HeadTable());
  db::TableStore store(HeadTable());
  store.SetFolder(folder);
  store.Open();
  const db::Row row{db::Value{static_cast<std::int64_t>(head.entries)}, db::Value{head.lastHash}};
  // The first store inserts the row and later ones overwrite the first row, so the table keeps one
  // row.
  store.Batch([&] {
    if (store.Rows().empty()) store.Insert(row);
    else store.Update(store.Rows().begin()->first, row);
  });
  store.Close();
}

AppendResult AppendAnchored(const std::filesystem::path& folder, std::string_view object, const SigningKey* key) {
  AppendResult result = AppendRecord(folder / kFileName, object, key);
  // The entry is already synced to the disk here, so a failure to store the head goes into
  // headError for the notice instead of being thrown.
  try {
    StoreHead(folder, {result.entries, result.entryHash});
  } catch (const std::exception& e) {
    result.headError = e.what();
  }
  return result;
}

std::string CheckAgainstHead(const std::filesystem::path& folder) {
  const std::optional<RecordHead> head = ReadHead(folder);
  // A zero-entry head, as left by StoreHead(folder, {}) below, imposes nothing on the record.
  if (!head || head->entries == 0) return {};
  const std::filesystem::path file = folder / kFileName;
  // The stored hash is passed as the expected entry, so a record cut back to 3 of 5 entries, or
  // replaced with another, fails even when every remaining line verifies.
  const VerifyResult found = VerifyRecord(file, {std::nullopt, head->lastHash});
  if (found.Ok() && found.records >= head->entries) return {};
  std::error_code error;
  // A missing record is not set aside; the message then shows "-" for its place.
  const std::filesystem::path aside = std::filesystem::exists(file, error) ? SetAsideRecord(file) : std::filesystem::path();
  StoreHead(folder, {});  // the next entry begins a new record and its head
  return strings::Fill(strings::Str(18865), {std::to_string(head->entries), head->lastHash.substr(0, 12),
                                              std::to_string(found.records),
                                              aside.empty() ? std::string("-") : aside.string()});
}

}  // namespace record
