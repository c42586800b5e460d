#pragma once
// SeatingListEditor: the seats of the hall tied to their ordinary members, the delegates
// who sit there now and the delegate units, with presence and voting; print and export
// of the participant lists. It owns the seat snapshot that the controller thread, the
// dashboards and the main window read instead of the tables.

#include "editors/editor_window.h"
#include <map>
#include <memory>
#include <string>

#include "common/seat_snapshot.h"
#include "widgets/db_grid.h"
#include "database/participant_data.h"
#include "dialogs/qt_data_module_host.h"
#include "meeting/report_output.h"

class FindDialog;
class QAction;
class QPrinter;

class SeatingListEditor : public EditorWindow {
  Q_OBJECT

 public:
  // Registers with the host as the owner of the seat notes and the seat snapshot, and
  // builds the first snapshot.
  // snapshot: the seat snapshot to keep (the program's, which the controller reads);
  // without one the window keeps its own.
  SeatingListEditor(db::ParticipantData& dm, db::QtDataModuleHost& host, QWidget* parent = nullptr,
                   seats::SeatSnapshot* snapshot = nullptr);
  ~SeatingListEditor() override;

  // The published seat list and its counts; readers on other threads take
  // SeatSnapshot().Current() and hold it while they read.
  seats::SeatSnapshot& SeatSnapshot() { return snapshot_; }
  void RebuildSeatSnapshot();
  // For the database manager after a set change.
  void LoadSeatColumnWidths();
  // The texts Present and Voting hold: present and votes, absent and does not vote.
  const std::string& PresentText() const { return presentText_; }
  const std::string& AbsentText() const { return absentText_; }

  // The program's printer (also a PDF file, with or without printers).
  void SetPrinter(QPrinter* printer) { printer_ = printer; }

  // Saves a seat still being typed and posts it; false when the post was refused.
  bool PostAll() override;

  // Handlers.
  void FormShow() override;
  void FormHide() override;
  void FormActivate() override { UpdateSeatMenus(); }
  void FormDeactivate() override;
  void SeatingDBGridColEnter() { UpdateSeatMenus(); }
  void SeatingDBGridDblClick(const QModelIndex& index);
  // Space on a present or voting mark changes it, as a double click does.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void SelectDelegateMenuClick();
  void ReplaceDelegateMenuClick();
  void DelegateNotPresentMenuClick();
  void OrdinaryDelegateMenuClick();
  void NoDelegateMenuClick();
  void AllDelegatesOrdinaryMenuClick();
  void AllDelegatesVoteMenuClick();
  void NewSeatMenuClick();
  void EraseSeatMenuClick();
  void SearchNameMenuClick();
  void FindDialogFind();
  void ShowOrdinaryMenuClick();
  void ShowUnitIDMenuClick();
  void PrintParticipantsBySeatMenuClick();
  void PrintParticipantsByNameMenuClick();
  void PreviewParticipantsBySeatMenuClick();
  void PreviewParticipantsByNameMenuClick();
  void ExportParticipantsBySeatMenuClick();
  void ExportParticipantsByNameMenuClick();
  // Both lists also as Excel and CSV files.
  void ExportParticipants(bool bySeat, meeting::ExportFormat format);
  void CloseMenuClick();
  void UpdateSeatMenus();

 signals:
  // A new snapshot is published: the main window re-evaluates its unit-test command.
  void seatSnapshotRebuilt();

 private:
  enum class ReportKind { BySeat, ByName };
  void BuildMenus();
  QAction* MenuAction(QMenu* menu, int text, const char* name, void (SeatingListEditor::*handler)());
  bool HasSeat() const;
  bool MeetingRunning() const;
  std::int64_t SeatValue(const char* field) const;
  // The delegate selected in the delegate list editor, 0 for none.
  std::int64_t ChosenDelegate() const;
  // The number of another seat the seat rules say already has the delegate (as its ordinary
  // member; outside that column also seated, or the member where somebody sits); 0 for none.
  std::int64_t SeatHolding(std::int64_t delegate, bool ordinaryColumn) const;
  // False, with the reason shown, when the seat rules would refuse the delegate here.
  bool ChoiceAllowed(std::int64_t delegate, bool ordinaryColumn);
  void NotePrevious();
  // Sets the seat's field and posts; a refused post puts the field back.
  void SetAndPost(const char* field, const db::Value& value);
  // Seats another delegate (0: none), noted for the seat rules as a change, not a substitution.
  void ChangeDelegate(std::int64_t to);
  void ShowColumns(const char* const* fields, int count, bool show);
  int WidthOf(int column) const;
  void SaveSeatColumnWidths();
  void PrintReport(ReportKind kind);
  void PreviewReport(ReportKind kind);
  void ExportReport(ReportKind kind, int title, meeting::ExportFormat format);

  db::ParticipantData& dm_;
  db::QtDataModuleHost& host_;
  seats::SeatSnapshot ownSnapshot_;
  seats::SeatSnapshot& snapshot_;
  db::SeatEditNotes notes_;
  std::string presentText_, absentText_;
  std::unique_ptr<db::TableModel> model_;
  db::DbGrid* grid_ = nullptr;
  std::map<int, int> hiddenWidths_;  // widths of hidden columns, by column
  FindDialog* findDialog_ = nullptr;
  QPrinter* printer_ = nullptr;  // the program's printer unless a test sets another
  bool deactivating_ = false;

  QAction* selectDelegate_ = nullptr;
  QAction* replaceDelegate_ = nullptr;
  QAction* delegateNotPresent_ = nullptr;
  QAction* ordinaryDelegate_ = nullptr;
  QAction* noDelegate_ = nullptr;
  QAction* allOrdinary_ = nullptr;
  QAction* newSeat_ = nullptr;
  QAction* eraseSeat_ = nullptr;
  QAction* showOrdinary_ = nullptr;
  QAction* showUnitId_ = nullptr;
};
