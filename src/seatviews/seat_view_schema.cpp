/*
 * Builds each seat-view table definition once, as a function-local static made on first call, and
 * adds both to the shared tables at most once. The object table's fields are its three key fields
 * followed by one integer field per name in kObjectFields.
 */
#include "seatviews/seat_view_schema.h"

#include "database/participant_schema.h"

namespace seatviews::schema {

const db::TableDef& VRSViews() {
  static const db::TableDef def{
      "VRSViews.DB",
      {db::AutoInc("ViewID"), db::Text("ViewName", 32, true), db::Int("Width"), db::Int("Height"),
       db::Text("BackgroundImage", 255), db::Int("BackgroundColor")},
      {db::IndexDef{"byViewName", {"ViewName"}, false, true}}};
  return def;
}

const db::TableDef& VRSObjects() {
  static const db::TableDef def = [] {
    db::TableDef d{"VRSObjects.DB",
                   {db::Int("ViewID", true), db::Int("Seat", true), db::Int("Object", true)},
                   {db::IndexDef{"byViewSeatObject", {"ViewID", "Seat", "Object"}, true, false}}};
    // Appended in array order, so the stored field order after ViewID, Seat and Object is exactly
    // the order of kObjectFields.
    for (const char* field : kObjectFields) d.fields.push_back(db::Int(field));
    return d;
  }();
  return def;
}

void RegisterSeatViewTables() {
  // The static initialiser runs on the first call only, so later calls register nothing twice.
  static const bool registered = [] {
    db::schema::RegisterSharedTable(&VRSViews());
    db::schema::RegisterSharedTable(&VRSObjects());
    return true;
  }();
  (void)registered;
}

}  // namespace seatviews::schema
