/*
 * Owns two seat-view tables: views, and the objects of all views. The object table follows the
 * current view, so only that view's objects are visible. DataModuleCreate points both tables at a
 * database root, creates missing tables, opens them and fills the caller's view list. The other
 * methods create, copy, rename, delete and save the current view and load or replace its seat
 * objects, mostly returning quietly when there is no current view. Open failures and damaged seat
 * records are reported through the host's message box.
 */
#include "seatviews/dm2.h"

#include <memory>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "seatviews/seat_records.h"
#include "seatviews/seat_view_schema.h"

namespace seatviews {
namespace {

constexpr int kSavingTitle = 6076;
constexpr int kTablesNotOpen = 17803;
constexpr int kDamagedSeats = 17810;
constexpr int kMoreFaults = 17821;
// Lines of a damaged view listed in its message before the rest are counted.
constexpr std::size_t kListedFaults = 20;

// Holds off a table's change notices for a scan.
class NoticesHeld {
 public:
  // Controls are disabled for the object's lifetime and re-enabled in the destructor, so notices
  // resume even when the scan throws.
  explicit NoticesHeld(db::Table& table) : table_(table) { table_.DisableControls(); }
  ~NoticesHeld() { table_.EnableControls(); }
  NoticesHeld(const NoticesHeld&) = delete;
  NoticesHeld& operator=(const NoticesHeld&) = delete;

 private:
  db::Table& table_;
};

// Only the first occurrence is replaced; text without the mark comes back unchanged.
std::string ReplaceFirst(std::string text, const std::string& mark, const std::string& value) {
  if (const auto at = text.find(mark); at != std::string::npos)
    text.replace(at, mark.size(), value);
  return text;
}

}  // namespace

TDM2::TDM2(db::DataModuleHost& host)
    : VRSViewTable("VRSViewTable", std::make_shared<db::TableStore>(schema::VRSViews())),
      VRSObjectTable("VRSObjectTable", std::make_shared<db::TableStore>(schema::VRSObjects())),
      host_(host) {
  VRSViewTable.SetIndexName("byViewName");
  VRSObjectTable.SetIndexName("byViewSeatObject");
  // The objects follow the current view: only its records are seen.
  VRSObjectTable.SetMaster(&VRSViewTable, "ViewID", "ViewID");
}

TDM2::~TDM2() { CloseSeatViewTables(); }

bool TDM2::DataModuleCreate(const std::filesystem::path& root, const std::string& defaultViewName,
                            std::int64_t selectedViewId, ViewList& list) {
  SetDatabaseRoot(root);
  bool open = false;
  // Exceptions from registering or creating the tables are caught and their text is kept for the
  // warning below.
  try {
    // A root made before the seat views existed gets their empty tables.
    schema::RegisterSeatViewTables();
    db::schema::CreateSharedTables(root);
    open = OpenSeatViewTables();
  } catch (const std::exception& e) {
    lastOpenError_ = e.what();
  }
  // A newly opened, empty view table gets one view under the default name, so a successful open
  // always leaves a current view.
  if (open && VRSViewTable.IsEmpty()) CreateView(defaultViewName, false);
  // The list is filled even when opening failed; with the table inactive it is simply cleared.
  LoadViewList(list, selectedViewId);
  if (!open)
    host_.ShowMessage(strings::Str(kTablesNotOpen) + "\r\n" + lastOpenError_, db::MsgIcon::Warning,
                      db::MsgButtons::Ok);
  return open;
}

void TDM2::SetDatabaseRoot(const std::filesystem::path& root) {
  root_ = root;
  // Only closed tables take the new folder; an open table keeps the one it was opened from.
  for (db::Table* table : {&VRSViewTable, &VRSObjectTable})
    if (!table->Active()) table->SetDatabaseFolder(root);
}

bool TDM2::OpenSeatViewTables() {
  SetDatabaseRoot(root_);
  try {
    VRSViewTable.Open();
    VRSObjectTable.Open();
  } catch (const db::DatabaseError& e) {
    lastOpenError_ = e.what();
    // Both tables are closed on failure, so if the view table opens and the object table throws,
    // the view table does not stay open alone.
    CloseSeatViewTables();
    return false;
  }
  return true;
}

void TDM2::CloseSeatViewTables() {
  VRSObjectTable.Close();
  VRSViewTable.Close();
}

// The return value is true when the wanted view is found and made current. Otherwise the first
// view becomes current, and the result is true only for a negative wanted id. For example, 7
// absent gives false, while -1 gives true.
bool TDM2::LoadViewList(ViewList& list, std::int64_t wanted) {
  list.clear();
  if (!VRSViewTable.Active()) return false;
  const int count = VRSViewTable.RecordCount();
  int found = -1;
  for (int i = 0; i < count; ++i) {
    const auto id = std::get<std::int64_t>(VRSViewTable.ValueAt(i, "ViewID"));
    list.push_back({id, VRSViewTable.DisplayAt(i, "ViewName")});
    if (id == wanted) found = i;
  }
  if (found >= 0) {
    VRSViewTable.MoveTo(found);
    return true;
  }
  VRSViewTable.First();
  return wanted < 0;
}

// Returns viewId when a view with that id is found and made current. Otherwise the first view
// becomes current and 0 is returned.
std::int64_t TDM2::LocateView(std::int64_t viewId) {
  if (!VRSViewTable.Active()) return 0;
  const int count = VRSViewTable.RecordCount();
  for (int i = 0; i < count; ++i)
    if (db::Value(viewId) == VRSViewTable.ValueAt(i, "ViewID")) {
      VRSViewTable.MoveTo(i);
      return viewId;
    }
  VRSViewTable.First();
  return 0;
}

// 0 stands for no current view: tables closed, the table empty, or a record being inserted, whose
// id is not yet known before Post.
std::int64_t TDM2::CurrentViewID() const {
  if (!VRSViewTable.Active() || VRSViewTable.State() == db::TableState::Insert ||
      VRSViewTable.IsEmpty())
    return 0;
  return VRSViewTable.AsInteger("ViewID");
}

ViewRecord TDM2::CurrentView() const {
  ViewRecord view;
  view.ViewID = CurrentViewID();
  if (view.ViewID == 0) return view;
  view.ViewName = VRSViewTable.AsString("ViewName");
  view.Width = static_cast<int>(VRSViewTable.AsInteger("Width"));
  view.Height = static_cast<int>(VRSViewTable.AsInteger("Height"));
  view.BackgroundImage = VRSViewTable.AsString("BackgroundImage");
  view.BackgroundColor = static_cast<std::int32_t>(VRSViewTable.AsInteger("BackgroundColor"));
  return view;
}

// Collects the bookmarks of the object rows visible through the master link, which are the current
// view's objects.
std::vector<std::int64_t> TDM2::CurrentObjectRowIds() const {
  std::vector<std::int64_t> ids;
  const int count = VRSObjectTable.RecordCount();
  ids.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ids.push_back(VRSObjectTable.BookmarkAt(i));
  return ids;
}

// Copies only when a current view exists. Its objects are taken straight from the store and its
// size and background are carried over. The new view is made current and its id returned.
std::int64_t TDM2::CreateView(const std::string& name, bool copy) {
  const ViewRecord old = CurrentView();
  copy = copy && old.ViewID != 0;
  std::vector<db::Row> copies;
  if (copy) {
    const db::TableDef& def = VRSObjectTable.Def();
    const int viewField = def.FieldIndex("ViewID");
    for (const std::int64_t id : CurrentObjectRowIds())
      copies.push_back(*VRSObjectTable.Store().Find(id));
    // The copies lose the old view's id until Post has given the new view its own.
    for (db::Row& row : copies) row[static_cast<std::size_t>(viewField)] = db::Value{};
  }
  VRSViewTable.Insert();
  VRSViewTable.Set("ViewName", name);
  if (copy) {
    VRSViewTable.Set("Width", std::int64_t{old.Width});
    VRSViewTable.Set("Height", std::int64_t{old.Height});
    VRSViewTable.Set("BackgroundImage", old.BackgroundImage);
    VRSViewTable.Set("BackgroundColor", std::int64_t{old.BackgroundColor});
  }
  try {
    VRSViewTable.Post();
  } catch (...) {
    VRSViewTable.Cancel();
    throw;
  }
  // The id assigned by Post is read back and written into every copied row.
  const std::int64_t viewId = VRSViewTable.AsInteger("ViewID");
  if (!copies.empty()) {
    const int viewField = VRSObjectTable.Def().FieldIndex("ViewID");
    for (db::Row& row : copies) row[static_cast<std::size_t>(viewField)] = viewId;
    try {
      VRSObjectTable.Store().InsertRows(std::move(copies));
    } catch (...) {
      // Half a copy is no copy: the new view goes again.
      VRSViewTable.Delete();
      LocateView(old.ViewID);
      throw;
    }
  }
  LocateView(viewId);
  return viewId;
}

void TDM2::DeleteView() {
  if (CurrentViewID() == 0) return;
  // The objects are removed while the view is still current, because CurrentObjectRowIds finds
  // them through it.
  VRSObjectTable.Store().RemoveRows(CurrentObjectRowIds());
  VRSViewTable.Delete();
}

void TDM2::SaveViewFields(int width, int height, const std::string& backgroundImage,
                          std::int32_t backgroundColor) {
  if (CurrentViewID() == 0) return;
  VRSViewTable.Edit();
  try {
    VRSViewTable.Set("Width", std::int64_t{width});
    VRSViewTable.Set("Height", std::int64_t{height});
    VRSViewTable.Set("BackgroundImage", backgroundImage);
    VRSViewTable.Set("BackgroundColor", std::int64_t{backgroundColor});
    // A Post that reports failure cancels the edit, leaving the record as it was without throwing.
    if (!VRSViewTable.Post()) VRSViewTable.Cancel();
  } catch (...) {
    VRSViewTable.Cancel();
    throw;
  }
}

void TDM2::RenameView(const std::string& name) {
  const std::int64_t viewId = CurrentViewID();
  if (viewId == 0) return;
  VRSViewTable.Edit();
  try {
    VRSViewTable.Set("ViewName", name);
    if (!VRSViewTable.Post()) VRSViewTable.Cancel();
  } catch (...) {
    VRSViewTable.Cancel();
    throw;
  }
  // The table is in name order: the renamed view may have moved.
  LocateView(viewId);
}

// Returns true with an empty map when the object table is closed, and true when every record
// reads. Otherwise it returns false after one warning listing up to 20 faulty lines. For example,
// 23 faults give 20 lines plus a line formatted with 3.
bool TDM2::LoadSeats(SeatMap& seats, SeatCanvas* canvas, bool independentObjects) {
  seats.clear();
  if (!VRSObjectTable.Active()) return true;
  std::vector<std::string> faults;
  {
    NoticesHeld held(VRSObjectTable);
    // The block ends before the message, so the table's notices are back on before the warning is
    // shown.
    faults = ReadSeats(VRSObjectTable, seats, canvas, independentObjects);
  }
  if (faults.empty()) return true;
  std::string text =
      ReplaceFirst(strings::Str(kDamagedSeats), "%s", VRSViewTable.AsString("ViewName"));
  for (std::size_t i = 0; i < faults.size() && i < kListedFaults; ++i) text += "\r\n" + faults[i];
  if (faults.size() > kListedFaults)
    text += "\r\n" + strings::Format(strings::Str(kMoreFaults),
                                     {static_cast<long long>(faults.size() - kListedFaults)});
  host_.ShowMessage(text, db::MsgIcon::Warning, db::MsgButtons::Ok);
  return false;
}

// Replaces all of the current view's objects with rows built from seats, as one batch. The
// progress guard closes the progress display even when the batch throws.
void TDM2::SaveSeats(const SeatMap& seats) {
  const std::int64_t viewId = CurrentViewID();
  if (viewId == 0) return;
  NoticesHeld held(VRSObjectTable);
  host_.ProgressStart(strings::Str(kSavingTitle), static_cast<int>(seats.size()));
  struct ProgressClosed {
    db::DataModuleHost& host;
    ~ProgressClosed() { host.ProgressClose(); }
  } closeProgress{host_};
  // The rows are built before the batch, so a failure while building leaves the stored objects
  // untouched.
  std::vector<db::Row> rows = SeatRows(VRSObjectTable.Def(), viewId, seats);
  db::TableStore& store = VRSObjectTable.Store();
  store.Batch([&] {
    store.RemoveRows(CurrentObjectRowIds());
    store.InsertRows(std::move(rows));
  });
  // The progress steps, one per seat, run only after the batch has finished.
  for (std::size_t i = 0; i < seats.size(); ++i) host_.ProgressStep();
}

}  // namespace seatviews
