// SeatingListEditor: the seat commands, the double-click toggles, search by name, and
// print and export of the participant lists.

#include <QApplication>
#include <QPrinter>

#include <QKeyEvent>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "editors/delegate_picker.h"
#include "editors/seating_list_editor.h"
#include "editors/find_dialog.h"
#include "meeting/participant_reports.h"
#include "meeting/report_output.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"
#include "platform/qt_strings.h"

namespace {

// Field names of the grid's two lookup columns. They are compared with grid_->CurrentField() to
// tell which column is active, and they are the two fields the name search looks in.
constexpr const char* kOrdinaryColumn = "OrdinaryDelegateNameLookup";
constexpr const char* kDelegateColumn = "DelegateNameLookup";

// Zero stands for no delegate and is stored as a null field, not as 0. For example,
// OrdinaryDelegateMenuClick on a seat with no ordinary member passes 0, so DelegateID becomes
// null.
db::Value IdOrNull(std::int64_t id) { return id != 0 ? db::Value{id} : db::Value{}; }

// The hourglass while a bulk change or a report runs.
class BusyCursor {
 public:
  // The override cursor stays set for the object's lifetime, and the destructor undoes it on every
  // exit path, exceptions included. Copying is deleted so that each set is paired with exactly one
  // restore.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QString WithoutAccelerator(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

// Returns 0 when the delegate table has no records. Otherwise it returns the DelegateID of the
// delegate table's current record.
std::int64_t SeatingListEditor::ChosenDelegate() const {
  // The delegate selected in the delegate list editor.
  return dm_.DelegateTable.RecordCount() > 0 ? dm_.DelegateTable.AsInteger("DelegateID") : 0;
}

// Records the current seat's delegate and ordinary member before a change, so that notes_ can
// describe the change afterwards. The has-flags keep the null state apart from the integer read.
// Call it before SetAndPost: after the post, the record already holds the new values.
void SeatingListEditor::NotePrevious() {
  const db::Table& seat = dm_.SeatingTable;
  notes_.hasPreviousDelegate = !seat.IsNull("DelegateID");
  notes_.previousDelegateId = seat.AsInteger("DelegateID");
  notes_.hasPreviousOrdinary = !seat.IsNull("OrdinaryDelegateID");
  notes_.previousOrdinaryId = seat.AsInteger("OrdinaryDelegateID");
}

// Sets one field on the current seat, then posts through the model. If Set throws, the error is
// shown and nothing is posted.
void SeatingListEditor::SetAndPost(const char* field, const db::Value& value) {
  db::Table& seat = dm_.SeatingTable;
  const db::Value previous = seat.Get(field);
  try {
    seat.Set(field, value);
  } catch (const db::DatabaseError& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
    return;
  }
  // A refused post leaves the table out of Browse. The field then gets its old value back and the
  // recorded change notes are dropped.
  if (!model_->PostPending() && seat.State() != db::TableState::Browse) {
    // Refused (the rules said why): the seat keeps what it had.
    seat.Set(field, previous);
    notes_.ClearChanges();
  }
}

// Scans every seat except the current one and returns the SeatNumber of the first seat that
// already holds `delegate`, or 0 if none does. In the ordinary column only OrdinaryDelegateID
// counts. In the delegate column a seat counts only if someone is seated there. For example, a
// seat with DelegateID null and ordinary 7 blocks choosing 7 as an ordinary member, but not as a
// delegate.
std::int64_t SeatingListEditor::SeatHolding(std::int64_t delegate, bool ordinaryColumn) const {
  const db::Table& seats = dm_.SeatingTable;
  const std::int64_t self = seats.AsInteger("SeatNumberID");
  // Null or non-integer values read as 0.
  const auto id = [](const db::Value& v) {
    const auto* i = std::get_if<std::int64_t>(&v);
    return i ? *i : 0;
  };
  for (int row = 0; row < seats.RecordCount(); ++row) {
    // The current seat is skipped, so choosing the delegate it already holds is not refused.
    if (id(seats.ValueAt(row, "SeatNumberID")) == self) continue;
    // As the seat rules have it: a seat where somebody sits holds its delegate and its
    // ordinary member.
    const std::int64_t ordinary = id(seats.ValueAt(row, "OrdinaryDelegateID"));
    const std::int64_t seated = id(seats.ValueAt(row, "DelegateID"));
    const bool holds = ordinaryColumn ? ordinary == delegate
                                      : seated != 0 && (seated == delegate || ordinary == delegate);
    if (holds) return id(seats.ValueAt(row, "SeatNumber"));
  }
  return 0;
}

bool SeatingListEditor::ChoiceAllowed(std::int64_t delegate, bool ordinaryColumn) {
  // Refused here, before the seat changes: a choice the seat rules would undo after the
  // post would stand in the grid while their message is read.
  if (dm_.SeatingTable.State() == db::TableState::Insert) {
    dialogs::ShowNotice(QStr(11210));
    return false;
  }
  // A non-zero result is the number of the seat that holds the delegate; it goes into the error
  // text.
  if (const std::int64_t seat = SeatHolding(delegate, ordinaryColumn)) {
    dialogs::ShowError(QString::fromStdString(
        strings::Format(strings::Str(ordinaryColumn ? 12011 : 12012), {static_cast<long long>(seat)})));
    return false;
  }
  return true;
}

// Needs a current seat and a non-empty lookup list. While a meeting runs, the ordinary column is
// locked. After that the steps are: pick, check, note the old values, then write.
void SeatingListEditor::SelectDelegateMenuClick() {
  if (!HasSeat() || dm_.DelegateLookupTable.RecordCount() == 0) return;
  const bool ordinaryColumn = grid_->CurrentField() == kOrdinaryColumn;
  if (ordinaryColumn && MeetingRunning()) {
    dialogs::ShowNotice(QStr(11211));
    return;
  }
  // Offered from the whole delegate list, the delegate selected in the delegate editor first.
  const std::optional<std::int64_t> chosen = DelegatePicker::Pick(dm_, ChosenDelegate(), this);
  if (!chosen || !ChoiceAllowed(*chosen, ordinaryColumn)) return;
  NotePrevious();
  // A change in the ordinary column is written directly. A change in the delegate column goes
  // through ChangeDelegate, so it is also recorded as a delegate change.
  if (ordinaryColumn)
    SetAndPost("OrdinaryDelegateID", *chosen);
  else
    ChangeDelegate(*chosen);
}

// Uses notes_.previousDelegateId, so NotePrevious must already have run. A `to` of 0 clears the
// seat's delegate.
void SeatingListEditor::ChangeDelegate(std::int64_t to) {
  notes_.delegateChanged = true;
  notes_.changedFrom = notes_.previousDelegateId;
  notes_.changedTo = to;
  SetAndPost("DelegateID", IdOrNull(to));
}

// Seats the seat's own ordinary member as its delegate. With no ordinary member, the delegate is
// cleared.
void SeatingListEditor::OrdinaryDelegateMenuClick() {
  if (!HasSeat()) return;
  NotePrevious();
  ChangeDelegate(notes_.previousOrdinaryId);
}

// Works only from the delegate column. It records the choice as a substitution, not as a delegate
// change.
void SeatingListEditor::ReplaceDelegateMenuClick() {
  if (!HasSeat() || grid_->CurrentField() != kDelegateColumn) return;
  const std::optional<std::int64_t> chosen = DelegatePicker::Pick(dm_, ChosenDelegate(), this);
  if (!chosen || !ChoiceAllowed(*chosen, false)) return;
  NotePrevious();
  notes_.substituted = true;
  notes_.substitutedFrom = notes_.previousDelegateId;
  notes_.substitutedTo = *chosen;
  SetAndPost("DelegateID", *chosen);
}

// Clears the ordinary member when that column is current. From any other column it clears the
// delegate.
void SeatingListEditor::NoDelegateMenuClick() {
  if (!HasSeat()) return;
  NotePrevious();
  SetAndPost(grid_->CurrentField() == kOrdinaryColumn ? "OrdinaryDelegateID" : "DelegateID",
             db::Value{});
}

// Acts only from the delegate column, and only on a seat now marked present.
void SeatingListEditor::DelegateNotPresentMenuClick() {
  if (!HasSeat() || grid_->CurrentField() != kDelegateColumn ||
      dm_.SeatingTable.AsString("Present") != presentText_)
    return;
  NotePrevious();
  // Read before the post, while notes_ still holds the seat's delegate.
  const std::int64_t delegate = notes_.previousDelegateId;
  SetAndPost("Present", absentText_);
  // The delegate counts as not having attended.
  if (dm_.SeatingTable.State() == db::TableState::Browse && delegate != 0)
    dm_.DeleteLogEntries(delegate);
}

// A plain Space on the Present or Voting column works as a double-click and is consumed, so the
// grid never sees it. Space with any modifier passes through.
bool SeatingListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::string field = grid_->CurrentField();
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
        (field == "Present" || field == "Voting")) {
      SeatingDBGridDblClick(grid_->currentIndex());
      return true;
    }
  }
  return EditorWindow::eventFilter(watched, event);
}

void SeatingListEditor::SeatingDBGridDblClick(const QModelIndex& index) {
  if (!index.isValid() || !HasSeat()) return;
  db::Table& seat = dm_.SeatingTable;
  const std::string& field = model_->ColumnAt(index.column()).field;
  const bool present = seat.AsString("Present") == presentText_;
  // Marking an absent seat present needs a DelegateUnitID. Marking it absent, or toggling Voting,
  // does not.
  if (field == "Present" && !present && seat.AsInteger("DelegateUnitID") == 0) {
    dialogs::ShowError(QStr(11212));
    return;
  }
  if (field != "Present" && field != "Voting") return;
  // A typed change waiting on this seat goes through the seat rules first; the toggle
  // itself is posted without them.
  if (!model_->PostPending()) return;
  // Seat rules stay off for the toggle and its post, until this object goes out of scope at the
  // end of the method.
  db::SeatRulesOff rules(dm_);
  try {
    if (field == "Voting") {
      // Voting flips between the same two texts that Present uses.
      seat.Set("Voting", seat.AsString("Voting") == presentText_ ? absentText_ : presentText_);
    } else {
      seat.Set("Present", present ? absentText_ : presentText_);
      const std::int64_t delegate = seat.AsInteger("DelegateID");
      if (MeetingRunning() && delegate != 0) {
        const std::int64_t number = seat.AsInteger("SeatNumber");
        // `present` is the state before the toggle. A seat that was present is now absent, so a
        // departure is logged; otherwise an arrival is logged.
        if (present)
          dm_.LogDeparture(delegate, number, host_.TimeOfDayText());
        else
          dm_.LogArrival(delegate, number, host_.TimeOfDayText());
      }
    }
  } catch (const db::DatabaseError& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  // Runs whether or not a Set above threw, and the grid is then told the seat changed.
  model_->PostPending();
  seat.NotifyChanged();
}

void SeatingListEditor::AllDelegatesOrdinaryMenuClick() {
  // Bulk change only after the user confirms and any typed change has posted.
  if (dialogs::AskWarningQuestion(QStr(11057), 0) != modal::kYes || !model_->PostPending()) return;
  BusyCursor busy;
  dm_.MakeAllSeatsOrdinary();
}

void SeatingListEditor::AllDelegatesVoteMenuClick() {
  if (!model_->PostPending()) return;
  BusyCursor busy;
  dm_.SetVotingOnAllSeats(presentText_);
}

void SeatingListEditor::NewSeatMenuClick() {
  try {
    dm_.SeatingTable.Insert();
  } catch (const db::DatabaseError& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  // Focus moves to SeatNumber even if Insert threw.
  grid_->FocusField("SeatNumber");
  UpdateSeatMenus();
}

void SeatingListEditor::EraseSeatMenuClick() {
  // Erasing asks for confirmation first.
  if (!HasSeat() || dialogs::AskQuestion(QStr(42), 0) != modal::kYes) return;
  try {
    dm_.SeatingTable.Delete();
  } catch (const db::DatabaseError& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  UpdateSeatMenus();
}

void SeatingListEditor::SearchNameMenuClick() {
  // The current dialog is passed in so that Open can reuse it. Each Find in the dialog calls
  // FindDialogFind.
  findDialog_ = FindDialog::Open(findDialog_, false, this, [this] { FindDialogFind(); });
}

// Searches forward from the row after the current one, wrapping round. In each row it checks the
// ordinary column (when shown), then the delegate column. It stops at the first row whose
// displayed seat number equals the starting row's. With 5 rows and the current row at 2, it visits
// 3, 4, 0, 1 and stops at 2, so the current row itself is not searched.
void SeatingListEditor::FindDialogFind() {
  if (!findDialog_ || !model_->PostPending()) return;
  const db::Table& seats = dm_.SeatingTable;
  const int count = seats.RecordCount();
  const Qt::CaseSensitivity cs = findDialog_->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QString wanted = findDialog_->FindText();
  const auto matches = [&](int pos, const char* field) {
    return QString::fromStdString(seats.DisplayAt(pos, field)).contains(wanted, cs);
  };
  const int start = seats.RecNo();
  const std::string startNumber = start >= 0 ? seats.DisplayAt(start, "SeatNumber") : std::string();
  // std::max keeps the modulo from dividing by zero when there are no rows; the loop then never
  // runs.
  for (int pos = (start + 1) % std::max(count, 1); count > 0; pos = (pos + 1) % count) {
    if (seats.DisplayAt(pos, "SeatNumber") == startNumber) break;  // a full round
    // Comparing these pointers with kOrdinaryColumn works because the loop iterates over the same
    // constants.
    for (const char* field : {kOrdinaryColumn, kDelegateColumn}) {
      if (field == kOrdinaryColumn && !showOrdinary_->isChecked()) continue;
      if (matches(pos, field)) {
        dm_.SeatingTable.MoveTo(pos);
        grid_->FocusField(field);
        return;
      }
    }
  }
  dialogs::ShowNotice(QStr(11222));
}

void SeatingListEditor::PrintParticipantsBySeatMenuClick() { PrintReport(ReportKind::BySeat); }
void SeatingListEditor::PrintParticipantsByNameMenuClick() { PrintReport(ReportKind::ByName); }
void SeatingListEditor::PreviewParticipantsBySeatMenuClick() { PreviewReport(ReportKind::BySeat); }
void SeatingListEditor::PreviewParticipantsByNameMenuClick() { PreviewReport(ReportKind::ByName); }
void SeatingListEditor::ExportParticipantsBySeatMenuClick() {
  ExportReport(ReportKind::BySeat, 17707, meeting::ExportFormat::Rtf);
}
void SeatingListEditor::ExportParticipantsByNameMenuClick() {
  ExportReport(ReportKind::ByName, 17708, meeting::ExportFormat::Rtf);
}
// The title string depends on the format and the order: one pair of ids for Xlsx and another for
// the other formats. The menu exports above always use RTF with their own ids.
void SeatingListEditor::ExportParticipants(bool bySeat, meeting::ExportFormat format) {
  const int title = format == meeting::ExportFormat::Xlsx ? (bySeat ? 17703 : 17704) : (bySeat ? 17705 : 17706);
  ExportReport(bySeat ? ReportKind::BySeat : ReportKind::ByName, title, format);
}

namespace {

// The busy cursor covers only building the report. Printing or exporting it happens in the caller,
// after the cursor is restored.
report::Report Build(db::ParticipantData& dm, bool bySeat) {
  BusyCursor busy;
  const meeting::ReportContext context = meeting::CurrentReportContext(settings::Store());
  return bySeat ? meeting::SeatingListReport(dm, context) : meeting::ParticipantsByNameReport(dm, context);
}

}  // namespace

void SeatingListEditor::PrintReport(ReportKind kind) {
  if (!model_->PostPending() || !meeting::AskPrinter(*printer_, this)) return;
  // The seating table's position is saved before the report is built and printed, and the grid
  // returns to that seat afterwards.
  const auto position = dm_.SeatingTable.GetBookmark();
  meeting::PrintWithProgress(Build(dm_, kind == ReportKind::BySeat), *printer_, this);
  dm_.SeatingTable.GotoBookmark(position);
}

void SeatingListEditor::PreviewReport(ReportKind kind) {
  if (model_->PostPending()) report::PreviewReport(Build(dm_, kind == ReportKind::BySeat), this);
}

// The caption is the title without its '&'. An empty file name means the user cancelled, and
// nothing is exported.
void SeatingListEditor::ExportReport(ReportKind kind, int title, meeting::ExportFormat format) {
  if (!model_->PostPending()) return;
  const QString file =
      meeting::ChooseExportFile(this, settings::Store(), WithoutAccelerator(QStr(title)), format);
  if (file.isEmpty()) return;
  const auto position = dm_.SeatingTable.GetBookmark();
  meeting::ExportWithProgress(Build(dm_, kind == ReportKind::BySeat), format, file, settings::Store(), this);
  dm_.SeatingTable.GotoBookmark(position);
}
