#pragma once
// SeatViewStore: the seat-view tables in the database root. Views are created, listed, located
// and deleted here, and a view's seats are read into a seat map and written back, four
// object records per seat in ascending seat and object order.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "database/data_module_host.h"
#include "database/table.h"
#include "seatviews/view_seat.h"

namespace seatviews {

// One entry of the view list.
struct ViewEntry {
  std::int64_t ViewID = 0;
  std::string ViewName;
  bool operator==(const ViewEntry&) const = default;
};
using ViewList = std::vector<ViewEntry>;

// The view fields besides its id and name.
struct ViewRecord {
  std::int64_t ViewID = 0;
  std::string ViewName;
  int Width = 0, Height = 0;  // 0 = never saved
  std::string BackgroundImage;
  std::int32_t BackgroundColor = 0;
};

class SeatViewStore {
 public:
  explicit SeatViewStore(db::DataModuleHost& host);
  ~SeatViewStore();
  SeatViewStore(const SeatViewStore&) = delete;
  SeatViewStore& operator=(const SeatViewStore&) = delete;

  // Start-up: the tables in root (created there when missing) are opened; an empty view
  // table gets the view defaultViewName; then the view list with selectedViewId. A root
  // whose tables cannot be opened says so once; the program then runs without views.
  bool DataModuleCreate(const std::filesystem::path& root, const std::string& defaultViewName,
                        std::int64_t selectedViewId, ViewList& list);

  db::DataModuleHost& Host() { return host_; }
  void SetDatabaseRoot(const std::filesystem::path& root);
  bool OpenSeatViewTables();
  void CloseSeatViewTables();
  bool TablesOpen() const { return ViewTable.Active() && ObjectTable.Active(); }
  // The engine's message of the last failed open.
  const std::string& LastOpenError() const { return lastOpenError_; }

  // Fills list with every view in name order and makes wanted current: true when found.
  // Otherwise the first view becomes current and the result is true only for a wanted id
  // below 0.
  bool LoadViewList(ViewList& list, std::int64_t wanted);
  // Makes the view current and returns its id; an unknown id makes the first view current
  // and returns 0.
  std::int64_t LocateView(std::int64_t viewId);
  // A new view with the name; with copy it takes the current view's size, picture, colour
  // and objects. It becomes current; its id is returned.
  std::int64_t CreateView(const std::string& name, bool copy);
  // Deletes the current view's objects, then the view.
  void DeleteView();
  // The current view's drawing size, picture file and colour, posted at once.
  void SaveViewFields(int width, int height, const std::string& backgroundImage,
                      std::int32_t backgroundColor);
  // Gives the current view a new name, posted at once.
  void RenameView(const std::string& name);
  // The ViewID of the current view; 0 without one.
  std::int64_t CurrentViewID() const;
  ViewRecord CurrentView() const;

  // Empties seats and fills it from the current view's objects. A seat whose records are
  // damaged (a value out of range, an object missing or repeated) is left out, and one
  // message names every such seat and what is wrong; the other seats load. True when every
  // seat loaded.
  bool LoadSeats(SeatMap& seats, SeatCanvas* canvas, bool independentObjects);
  // Replaces the current view's objects by four records for every seat of the map, in
  // one transaction.
  void SaveSeats(const SeatMap& seats);

  db::Table ViewTable;
  db::Table ObjectTable;

 private:
  std::vector<db::Row> ObjectRows(std::int64_t viewId, const SeatMap& seats) const;
  std::vector<std::int64_t> CurrentObjectRowIds() const;

  db::DataModuleHost& host_;
  std::filesystem::path root_;
  std::string lastOpenError_;
};

}  // namespace seatviews
