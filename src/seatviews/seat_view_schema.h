#pragma once
// The two seat-view tables, kept in the database root and shared by every database set:
// the views (VRSViews.DB) and the four objects of every seat of a view (VRSObjects.DB).

#include "database/schema.h"

namespace seatviews::schema {

const db::TableDef& VRSViews();    // ordered by "byViewName"
const db::TableDef& VRSObjects();  // ordered by "byViewSeatObject": view, seat, object

// Adds both tables to the tables the database root holds (once), so that a new root gets
// them with the first set.
void RegisterSeatViewTables();

// The fields of one object record after ViewID, Seat and Object, in stored order.
inline constexpr const char* kObjectFields[] = {"XSize",
                                                "YSize",
                                                "XPos",
                                                "YPos",
                                                "Angle",
                                                "Shape",
                                                "ONColor",
                                                "OFFColor",
                                                "ONOutlineThickness",
                                                "OFFOutlineThickness",
                                                "ONOutlineColor",
                                                "OFFOutlineColor"};

}  // namespace seatviews::schema
