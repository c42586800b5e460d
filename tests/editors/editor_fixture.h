/*
 * EditorSet creates the set's tables in a folder named per test, then opens the data module on
 * them; the host asks the set's meetingState field whenever the meeting's state is needed, so
 * tests change it directly. The free helpers address controls by object name and cells by field
 * name, never by column position.
 */
#pragma once
// A participant data module on a fresh set in a temporary folder, hosted the way the
// program hosts it, with helpers to fill it and to drive the editors' controls.

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "common/string_table.h"
#include "widgets/db_grid.h"
#include "database/participant_data.h"
#include "database/participant_schema.h"
#include "dialogs/qt_data_module_host.h"
#include "dialogs/message_box.h"
#include "support/isolated_env.h"

struct EditorSet {
  explicit EditorSet(const QString& name)
      : folder(std::filesystem::path(testsupport::IsolateEnvironment()) / "sets" /
               name.toStdString()) {
    // Clears what an earlier run under the same name left before the tables are created.
    std::filesystem::remove_all(folder);
    db::schema::CreateSetTables(folder);
    dm = std::make_unique<db::ParticipantData>(host);
    dm->DataModuleCreate(folder);
    // The lambda captures this, so the host reads meetingState live: a test writes the field and
    // the next query sees it.
    host.SetMeetingStateSource([this] { return meetingState; });
  }

  // Empty optional texts leave those fields unset; returns the posted row's DelegateID.
  std::int64_t AddDelegate(const std::string& first, const std::string& last,
                           const std::string& org = "", const std::string& function = "",
                           const std::string& region = "") {
    db::Table& t = dm->DelegateTable;
    t.Insert();
    t.Set("FirstName", first);
    t.Set("LastName", last);
    if (!org.empty()) t.Set("Organisation", org);
    if (!function.empty()) t.Set("Function", function);
    if (!region.empty()) t.Set("Region", region);
    t.Post();
    return t.AsInteger("DelegateID");
  }

  // A seat saved with its number alone, then given the rest.
  void AddSeat(std::int64_t number, std::int64_t unit = 0, std::int64_t ordinary = 0,
               std::int64_t delegate = 0, bool present = false) {
    db::Table& t = dm->SeatingTable;
    t.Insert();
    t.Set("SeatNumber", number);
    t.Post();
    // Zero means not given, so those fields stay empty and the seat is absent unless present is
    // true.
    if (unit) t.Set("DelegateUnitID", unit);
    if (ordinary) t.Set("OrdinaryDelegateID", ordinary);
    if (delegate) t.Set("DelegateID", delegate);
    if (present) t.Set("Present", strings::Str(11200));
    t.Post();
  }

  void AddLookup(db::Table& table, const std::string& field, const std::string& text) {
    table.Insert();
    table.SetText(field, text);
    table.Post();
  }

  std::filesystem::path folder;
  db::QtDataModuleHost host;
  std::unique_ptr<db::ParticipantData> dm;
  // 0 outside a meeting; tests set 1 for a meeting in progress.
  int meetingState = 0;
};

template <class T>
T* Find(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QLatin1String(name));
  // qFatal stops the run at once, so callers never receive null.
  if (!found) qFatal("no control named %s", name);
  return found;
}

inline void Trigger(QWidget* window, const char* action) {
  Find<QAction>(window, action)->trigger();
}

// Puts a grid's focus on a row and a field's column, as a click would.
inline void Select(db::DbGrid* grid, int row, const std::string& field) {
  grid->setCurrentIndex(grid->Model().index(row, grid->Model().ColumnOf(field)));
}

inline QString Cell(db::DbGrid* grid, int row, const std::string& field) {
  return grid->Model().index(row, grid->Model().ColumnOf(field)).data().toString();
}

inline QStringList Texts(const dialogs::MessageBoxSeam& seam) {
  QStringList out;
  for (const auto& shown : seam.Shown()) out << shown.text;
  return out;
}
