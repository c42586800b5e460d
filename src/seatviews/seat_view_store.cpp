/*
 * Keeps the view table and the object table, with the object table a detail of the view table so
 * that only the current view's object records are visible. Most operations act on whatever view is
 * current: callers make a view current with LocateView or LoadViewList, then create, rename, save,
 * delete or load seats against it. Changes to the view table go Edit or Insert, Set, then Post,
 * and any exception cancels the pending record before it is rethrown. Open failures are kept in
 * lastOpenError_ and reported through the host.
 */
#include "seatviews/seat_view_store.h"

#include <memory>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "seatviews/seat_records.h"
#include "seatviews/seat_view_schema.h"

namespace seatviews {
namespace {

// Ids into the string table; kDamagedSeats carries a %s for the view name, and kMoreFaults is
// formatted with the count of faults beyond kListedFaults.
constexpr int kSavingTitle = 6076;
constexpr int kTablesNotOpen = 17803;
constexpr int kDamagedSeats = 17810;
constexpr int kMoreFaults = 17821;
// Lines of a damaged view listed in its message before the rest are counted.
constexpr std::size_t kListedFaults = 20;

// Holds off a table's change notices for a scan.
class NoticesHeld {
 public:
  // Disables in the constructor and re-enables in the destructor, so notices return even when the
  // scan throws; copying is deleted so each DisableControls has exactly one EnableControls.
  explicit NoticesHeld(db::Table& table) : table_(table) { table_.DisableControls(); }
  ~NoticesHeld() { table_.EnableControls(); }
  NoticesHeld(const NoticesHeld&) = delete;
  NoticesHeld& operator=(const NoticesHeld&) = delete;

 private:
  db::Table& table_;
};

// Replaces only the first occurrence; text without the mark comes back unchanged, e.g. "%s and %s"
// with "A" gives "A and %s".
std::string ReplaceFirst(std::string text, const std::string& mark, const std::string& value) {
  if (const auto at = text.find(mark); at != std::string::npos)
    text.replace(at, mark.size(), value);
  return text;
}

}  // namespace

SeatViewStore::SeatViewStore(db::DataModuleHost& host)
    : ViewTable("VRSViewTable", std::make_shared<db::TableStore>(schema::VRSViews())),
      ObjectTable("VRSObjectTable", std::make_shared<db::TableStore>(schema::VRSObjects())),
      host_(host) {
  ViewTable.SetIndexName("byViewName");
  ObjectTable.SetIndexName("byViewSeatObject");
  // The objects follow the current view: only its records are seen.
  ObjectTable.SetMaster(&ViewTable, "ViewID", "ViewID");
}

SeatViewStore::~SeatViewStore() { CloseSeatViewTables(); }

// Any exception from registering, creating or opening is caught and kept as the message. The
// default view is made only when the tables opened and the view table is empty. LoadViewList runs
// either way; with the tables closed it just empties the list.
bool SeatViewStore::DataModuleCreate(const std::filesystem::path& root, const std::string& defaultViewName,
                            std::int64_t selectedViewId, ViewList& list) {
  SetDatabaseRoot(root);
  bool open = false;
  try {
    // A root made before the seat views existed gets their empty tables.
    schema::RegisterSeatViewTables();
    db::schema::CreateSharedTables(root);
    open = OpenSeatViewTables();
  } catch (const std::exception& e) {
    lastOpenError_ = e.what();
  }
  if (open && ViewTable.IsEmpty()) CreateView(defaultViewName, false);
  LoadViewList(list, selectedViewId);
  if (!open)
    host_.ShowMessage(strings::Str(kTablesNotOpen) + "\r\n" + lastOpenError_, db::MsgIcon::Warning,
                      db::MsgButtons::Ok);
  return open;
}

void SeatViewStore::SetDatabaseRoot(const std::filesystem::path& root) {
  root_ = root;
  // An active table keeps its folder; only closed tables follow the new root.
  for (db::Table* table : {&ViewTable, &ObjectTable})
    if (!table->Active()) table->SetDatabaseFolder(root);
}

bool SeatViewStore::OpenSeatViewTables() {
  SetDatabaseRoot(root_);
  try {
    ViewTable.Open();
    ObjectTable.Open();
  } catch (const db::DatabaseError& e) {
    lastOpenError_ = e.what();
    CloseSeatViewTables();
    return false;
  }
  return true;
}

void SeatViewStore::CloseSeatViewTables() {
  // The detail table is closed before its master.
  ObjectTable.Close();
  ViewTable.Close();
}

// For example, wanted -1 makes the first view current and returns true, while an id not in the
// table makes the first view current and returns false.
bool SeatViewStore::LoadViewList(ViewList& list, std::int64_t wanted) {
  list.clear();
  if (!ViewTable.Active()) return false;
  const int count = ViewTable.RecordCount();
  int found = -1;
  for (int i = 0; i < count; ++i) {
    const auto id = std::get<std::int64_t>(ViewTable.ValueAt(i, "ViewID"));
    list.push_back({id, ViewTable.DisplayAt(i, "ViewName")});
    if (id == wanted) found = i;
  }
  if (found >= 0) {
    ViewTable.MoveTo(found);
    return true;
  }
  ViewTable.First();
  return wanted < 0;
}

std::int64_t SeatViewStore::LocateView(std::int64_t viewId) {
  if (!ViewTable.Active()) return 0;
  const int count = ViewTable.RecordCount();
  for (int i = 0; i < count; ++i)
    if (db::Value(viewId) == ViewTable.ValueAt(i, "ViewID")) {
      ViewTable.MoveTo(i);
      return viewId;
    }
  ViewTable.First();
  return 0;
}

std::int64_t SeatViewStore::CurrentViewID() const {
  // During an unposted insert the new record has no id yet, so no view counts as current.
  if (!ViewTable.Active() || ViewTable.State() == db::TableState::Insert ||
      ViewTable.IsEmpty())
    return 0;
  return ViewTable.AsInteger("ViewID");
}

ViewRecord SeatViewStore::CurrentView() const {
  ViewRecord view;
  view.ViewID = CurrentViewID();
  if (view.ViewID == 0) return view;
  view.ViewName = ViewTable.AsString("ViewName");
  view.Width = static_cast<int>(ViewTable.AsInteger("Width"));
  view.Height = static_cast<int>(ViewTable.AsInteger("Height"));
  view.BackgroundImage = ViewTable.AsString("BackgroundImage");
  view.BackgroundColor = static_cast<std::int32_t>(ViewTable.AsInteger("BackgroundColor"));
  return view;
}

// Bookmarks are taken before the store changes, so removals do not depend on the filtered records
// shifting underneath.
std::vector<std::int64_t> SeatViewStore::CurrentObjectRowIds() const {
  std::vector<std::int64_t> ids;
  const int count = ObjectTable.RecordCount();
  ids.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ids.push_back(ObjectTable.BookmarkAt(i));
  return ids;
}

// The current view's object rows are copied from the store before Insert moves the view table,
// with ViewID blanked. Once Post assigns the new auto-increment id, that id goes into each copy
// before the copies are inserted. Without a current view, copy is ignored.
std::int64_t SeatViewStore::CreateView(const std::string& name, bool copy) {
  const ViewRecord old = CurrentView();
  copy = copy && old.ViewID != 0;
  std::vector<db::Row> copies;
  if (copy) {
    const db::TableDef& def = ObjectTable.Def();
    const int viewField = def.FieldIndex("ViewID");
    for (const std::int64_t id : CurrentObjectRowIds())
      copies.push_back(*ObjectTable.Store().Find(id));
    for (db::Row& row : copies) row[static_cast<std::size_t>(viewField)] = db::Value{};
  }
  ViewTable.Insert();
  ViewTable.Set("ViewName", name);
  if (copy) {
    ViewTable.Set("Width", std::int64_t{old.Width});
    ViewTable.Set("Height", std::int64_t{old.Height});
    ViewTable.Set("BackgroundImage", old.BackgroundImage);
    ViewTable.Set("BackgroundColor", std::int64_t{old.BackgroundColor});
  }
  try {
    ViewTable.Post();
  } catch (...) {
    ViewTable.Cancel();
    throw;
  }
  const std::int64_t viewId = ViewTable.AsInteger("ViewID");
  if (!copies.empty()) {
    const int viewField = ObjectTable.Def().FieldIndex("ViewID");
    for (db::Row& row : copies) row[static_cast<std::size_t>(viewField)] = viewId;
    try {
      ObjectTable.Store().InsertRows(std::move(copies));
    } catch (...) {
      // Half a copy is no copy: the new view goes again.
      ViewTable.Delete();
      LocateView(old.ViewID);
      throw;
    }
  }
  // The view table is kept in name order, so the new view is found again by id.
  LocateView(viewId);
  return viewId;
}

void SeatViewStore::DeleteView() {
  if (CurrentViewID() == 0) return;
  // The objects go first, while the view is still current and the detail link still shows them.
  ObjectTable.Store().RemoveRows(CurrentObjectRowIds());
  ViewTable.Delete();
}

void SeatViewStore::SaveViewFields(int width, int height, const std::string& backgroundImage,
                          std::int32_t backgroundColor) {
  if (CurrentViewID() == 0) return;
  ViewTable.Edit();
  try {
    ViewTable.Set("Width", std::int64_t{width});
    ViewTable.Set("Height", std::int64_t{height});
    ViewTable.Set("BackgroundImage", backgroundImage);
    ViewTable.Set("BackgroundColor", std::int64_t{backgroundColor});
    // A refused Post is cancelled so the table does not stay in edit state; no error is raised.
    if (!ViewTable.Post()) ViewTable.Cancel();
  } catch (...) {
    ViewTable.Cancel();
    throw;
  }
}

void SeatViewStore::RenameView(const std::string& name) {
  const std::int64_t viewId = CurrentViewID();
  if (viewId == 0) return;
  ViewTable.Edit();
  try {
    ViewTable.Set("ViewName", name);
    if (!ViewTable.Post()) ViewTable.Cancel();
  } catch (...) {
    ViewTable.Cancel();
    throw;
  }
  // The table is in name order: the renamed view may have moved.
  LocateView(viewId);
}

// An inactive object table gives an empty map and true. Notices are held only while reading. With
// 25 faults, the message lists 20 lines and then one line counting the other 5.
bool SeatViewStore::LoadSeats(SeatMap& seats, SeatCanvas* canvas, bool independentObjects) {
  seats.clear();
  if (!ObjectTable.Active()) return true;
  std::vector<std::string> faults;
  {
    NoticesHeld held(ObjectTable);
    faults = ReadSeats(ObjectTable, seats, canvas, independentObjects);
  }
  if (faults.empty()) return true;
  std::string text =
      ReplaceFirst(strings::Str(kDamagedSeats), "%s", ViewTable.AsString("ViewName"));
  for (std::size_t i = 0; i < faults.size() && i < kListedFaults; ++i) text += "\r\n" + faults[i];
  if (faults.size() > kListedFaults)
    text += "\r\n" + strings::Format(strings::Str(kMoreFaults),
                                     {static_cast<long long>(faults.size() - kListedFaults)});
  host_.ShowMessage(text, db::MsgIcon::Warning, db::MsgButtons::Ok);
  return false;
}

void SeatViewStore::SaveSeats(const SeatMap& seats) {
  const std::int64_t viewId = CurrentViewID();
  if (viewId == 0) return;
  NoticesHeld held(ObjectTable);
  // The progress gets one step per seat; the guard below closes it even if building or writing
  // rows throws.
  host_.ProgressStart(strings::Str(kSavingTitle), static_cast<int>(seats.size()));
  struct ProgressClosed {
    db::DataModuleHost& host;
    ~ProgressClosed() { host.ProgressClose(); }
  } closeProgress{host_};
  std::vector<db::Row> rows = SeatRows(ObjectTable.Def(), viewId, seats);
  db::TableStore& store = ObjectTable.Store();
  // Removing the old records and inserting the new ones happen in one batch, so the view never
  // keeps a half-replaced set.
  store.Batch([&] {
    store.RemoveRows(CurrentObjectRowIds());
    store.InsertRows(std::move(rows));
  });
  // The steps are reported after the batch finishes, so the bar jumps to full at the end.
  for (std::size_t i = 0; i < seats.size(); ++i) host_.ProgressStep();
}

}  // namespace seatviews
