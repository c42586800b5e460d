/*
 * Drives one meeting through meetingState_: 0 after Reset, 1 once started, 3 once stopped, and
 * each step enables its own set of buttons and emits signals that other windows follow. Starting
 * logs an arrival for each seat PresentSeats returns and moves the agenda to its first item, which
 * the next-matter button then walks. Stopping saves open delegate and seating edits, logs a
 * departure for each present seat, collects the participants and narrows the delegate table to
 * them. Closing an ended meeting clears the participation marks, gives back the delegate table's
 * filter and index, and resets to state 0, emptying the log.
 */
#include "meeting/conference_dash_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "database/dm1.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/prompt_time_form.h"
#include "meeting/edit_agenda_form.h"
#include "meeting/fee_rules.h"
#include "platform/devices.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// The format uses QTime's pattern syntax; HH is the 24-hour hour.
QString Time24(QTime time, const char* format) {
  return time.toString(QString::fromLatin1(format));
}

void ShowFailure(const std::exception& e) { dialogs::ShowError(QString::fromStdString(e.what())); }

}  // namespace

TConferenceDashForm::TConferenceDashForm(const meeting::MeetingServices& services,
                                         TEditAgendaForm& agenda, QWidget* owner)
    : QDialog(owner), services_(services), agenda_(agenda) {
  // The controls must exist before Restore and Reset touch them.
  BuildControls();
  windowplace::Restore(services_.store, settings::kConferenceDashFormPlace, *this);
  Reset();
}

TConferenceDashForm::~TConferenceDashForm() {
  // The program ends while the delegate table still shows the participants: give it back.
  if (delegatesHeld_) services_.dm.DelegateTable.EnableControls();
}

QTime TConferenceDashForm::WholeSecond(QTime time) {
  // Rounds to the nearest second: 10:15:29.600 gives 10:15:30, 10:15:29.499 gives 10:15:29, and
  // 23:59:59.700 wraps to 00:00:00.
  const QTime whole(time.hour(), time.minute(), time.second());
  return time.msec() >= 500 ? whole.addSecs(1) : whole;
}

std::string TConferenceDashForm::CurrentTimeText() {
  return Time24(WholeSecond(QTime::currentTime()), "HH:mm:ss").toStdString();
}

QString TConferenceDashForm::MatterText() const { return matterEdit_->text(); }

void TConferenceDashForm::SetMeetingState(int state) {
  meetingState_ = state;
  emit meetingStateChanged(state);
}

void TConferenceDashForm::Reset() {
  SetMeetingState(0);
  // The log is emptied only when its table is active.
  if (services_.dm.DelegateLogTable.Active()) services_.dm.EmptyDelegateLog();
  editAgendaButton_->setEnabled(true);
  startConferenceButton_->setEnabled(true);
  nextMatterButton_->setEnabled(false);
  stopConferenceButton_->setEnabled(false);
  printRzMenuButton_->setEnabled(false);
  exportRzMenuButton_->setEnabled(false);
  matterEdit_->setEnabled(false);
  startTimeEdit_->clear();
  stopTimeEdit_->clear();
  // Neither list counts as saved yet; FormCloseQuery asks before closing an ended meeting whose
  // lists were not saved.
  attendanceSaved_ = feeSaved_ = false;
  participants_.clear();
  // Text 1020 is empty by design: the panel is cleared.
  emit statusTextChanged(strings::Has(1020) ? QStr(1020) : QString());
  emit meetingReset();
}

std::vector<std::pair<std::int64_t, std::int64_t>> TConferenceDashForm::PresentSeats() const {
  std::vector<std::pair<std::int64_t, std::int64_t>> seats;
  const db::Table& seating = services_.dm.SeatingTable;
  // The text that marks a seat present is read once, before the loop.
  const std::string present = strings::Str(11200);
  for (int i = 0; i < seating.RecordCount(); ++i) {
    const db::Value text = seating.ValueAt(i, "Present");
    const db::Value delegate = seating.ValueAt(i, "DelegateID");
    const db::Value number = seating.ValueAt(i, "SeatNumber");
    // get_if gives null when a value holds another type, so such a seat is skipped rather than
    // read wrongly.
    const auto* isText = std::get_if<std::string>(&text);
    const auto* id = std::get_if<std::int64_t>(&delegate);
    const auto* seat = std::get_if<std::int64_t>(&number);
    // A seat nobody sits on has nobody to log; a seat whose number is being edited has
    // no number to log it under.
    if (isText && *isText == present && id && *id != 0 && seat) seats.emplace_back(*id, *seat);
  }
  return seats;
}

void TConferenceDashForm::StartConferenceButtonClick() {
  const std::optional<QTime> chosen = dialogs::PromptTime(this, QStr(1017));
  // A cancelled prompt leaves the meeting as it was.
  if (!chosen) return;
  startTime_ = WholeSecond(*chosen);
  startTimeEdit_->setText(Time24(startTime_, "HH:mm"));
  // The state and buttons switch before any logging, so a failure below still leaves the meeting
  // running, with its message shown.
  SetMeetingState(1);
  startConferenceButton_->setEnabled(false);
  nextMatterButton_->setEnabled(true);
  stopConferenceButton_->setEnabled(true);
  matterEdit_->setEnabled(true);
  matterOrderEdit_->setEnabled(true);
  try {
    services_.dm.AgendaTable.First();
    ShowCurrentMatter();
    // Arrivals are logged with seconds, while the edit above shows only hours and minutes.
    const std::string time = Time24(startTime_, "HH:mm:ss").toStdString();
    for (const auto& [delegate, seat] : PresentSeats())
      services_.dm.LogArrival(delegate, seat, time);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  // These are emitted even after a failure in the logging.
  emit statusTextChanged(QStr(1021));
  emit meetingStarted();
}

void TConferenceDashForm::NextMatterButtonClick() {
  db::Table& agenda = services_.dm.AgendaTable;
  // At Eof there is no item left, so the button is turned off instead.
  if (!agenda.Active() || agenda.Eof()) {
    nextMatterButton_->setEnabled(false);
    return;
  }
  agenda.Next();  // the last item stays current when there is none after it
  ShowCurrentMatter();
}

void TConferenceDashForm::EditAgendaButtonClick() {
  nextMatterButton_->setEnabled(true);
  const int result = agenda_.exec();
  // While running, the shown item is refreshed only when the editor ends with kYes; in any other
  // state it is always refreshed.
  if (result == modal::kYes || meetingState_ != 1) ShowCurrentMatter();
}

void TConferenceDashForm::ShowCurrentMatter() {
  const db::Table& agenda = services_.dm.AgendaTable;
  if (!agenda.Active() || agenda.IsEmpty()) {
    ShowMatter({}, {});
    return;
  }
  ShowMatter(QString::fromStdString(agenda.AsString("MatterOrderNumber")),
             QString::fromStdString(agenda.AsString("Matter")));
}

void TConferenceDashForm::ShowMatter(const QString& order, const QString& matter) {
  matterOrderEdit_->setText(order);
  matterEdit_->setText(matter);
  // The order is put in front only when the setting is on and the order is not empty: "3" and
  // "Budget" give "3. Budget".
  const bool withOrder = services_.store.Read(settings::kShowMatterOrder) && !order.isEmpty();
  emit matterForDisplay(withOrder ? order + QStringLiteral(". ") + matter : matter);
}

void TConferenceDashForm::MatterEditKeyDown() {
  // matterTyped_ makes FormHide send the typed text out when the dashboard hides.
  matterOrderEdit_->clear();
  matterTyped_ = true;
}

void TConferenceDashForm::MatterEditEnter() { emit matterForDisplay(matterEdit_->text()); }

void TConferenceDashForm::StopConferenceButtonClick() {
  // The end of the meeting reads the delegates and the seats: a record still being typed in
  // an editor is saved first, and one that cannot be saved keeps the meeting running.
  for (db::Table* table : {&services_.dm.DelegateTable, &services_.dm.SeatingTable}) {
    try {
      // A table that refuses its post stops the stop before the time prompt.
      if (!table->Post()) return;
    } catch (const std::exception& e) {
      ShowFailure(e);
      return;
    }
  }
  const std::optional<QTime> chosen = dialogs::PromptTime(this, QStr(1014));
  if (!chosen) return;
  stopTime_ = WholeSecond(*chosen);
  stopTimeEdit_->setText(Time24(stopTime_, "HH:mm"));
  const std::string startText = Time24(startTime_, "HH:mm:ss").toStdString();
  const std::string stopText = Time24(stopTime_, "HH:mm:ss").toStdString();
  // Both times are taken as minutes of the day, and Span wraps past midnight: 23:30 to 00:45 gives
  // 75; a text that does not parse counts as minute 0.
  duration_ = fees::Span(fees::MinutesOfDay(startText).value_or(0),
                         fees::MinutesOfDay(stopText).value_or(0));

  db::TDM1& dm = services_.dm;
  db::DataModuleHost& host = services_.host;
  try {
    // The progress maximum is the seat count, but it steps only once for each present seat.
    host.ProgressStart(strings::Str(66), dm.SeatCount());
    for (const auto& [delegate, seat] : PresentSeats()) {
      dm.LogDeparture(delegate, seat, stopText);
      host.ProgressStep();
    }
    // The filter and index are saved only the first time, so a later stop cannot overwrite them
    // with the participant view.
    if (!delegatesHeld_) {
      dm.DelegateTable.DisableControls();
      delegatesHeld_ = true;
      savedDelegateFilter_ = dm.DelegateTable.Filtered();
      savedDelegateIndex_ = dm.DelegateTable.IndexName();
    }
    // The filter is turned off so every delegate is seen while collecting and marking.
    dm.DelegateTable.SetFiltered(false);
    dm.CollectLoggedDelegates(participants_);
    dm.MarkParticipants(participants_);
    host.ProgressClose();
    // Until the dashboard closes the delegate table shows the participants by last name.
    dm.DelegateTable.SetIndexName("byLastName");
    dm.ParticipantFilterActive = true;
    dm.DelegateTable.SetFiltered(true);
  } catch (const std::exception& e) {
    // Progress is closed on failure too, and the buttons below still switch to the ended state.
    host.ProgressClose();
    ShowFailure(e);
  }

  // Printing is offered only when the system has a printer.
  printRzMenuButton_->setEnabled(devices::PrinterCount() > 0);
  exportRzMenuButton_->setEnabled(true);
  stopConferenceButton_->setEnabled(false);
  nextMatterButton_->setEnabled(false);
  matterEdit_->setEnabled(false);
  editAgendaButton_->setEnabled(false);
  ShowMatter({}, {});
  emit statusTextChanged(QStr(1023));
  SetMeetingState(3);
  emit meetingEnded();
}

// The fee list adds the fee cache and the method from the settings to what the attendance list
// uses.
report::Report TConferenceDashForm::BuildList(bool fee) const {
  const meeting::MeetingTimes times{Time24(startTime_, "HH:mm:ss").toStdString(),
                                    Time24(stopTime_, "HH:mm:ss").toStdString(), duration_};
  const meeting::ReportContext context = services_.Context();
  if (!fee) return meeting::AttendanceReport(services_.dm, context, times);
  return meeting::FeeReport(services_.dm, context, times, meeting::BuildFeeCache(services_.dm),
                            services_.store.Read(settings::kFeeMethod));
}

void TConferenceDashForm::PrintList(bool fee) {
  QPrinter* printer = services_.printDialog(this);
  // A null printer means the dialog was cancelled.
  if (printer == nullptr) return;
  try {
    meeting::PrintWithProgress(BuildList(fee), *printer, this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void TConferenceDashForm::ExportList(bool fee, meeting::ExportFormat format) {
  const QString file =
      meeting::ChooseExportFile(this, services_.store, QStr(fee ? 12706 : 12506), format);
  // An empty name means no file was chosen.
  if (file.isEmpty()) return;
  try {
    // Only a successful export sets the flag; printing never does.
    if (meeting::ExportWithProgress(BuildList(fee), format, file, services_.store, this))
      (fee ? feeSaved_ : attendanceSaved_) = true;
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void TConferenceDashForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events, sent by the window system, are skipped; only shows caused by the
  // program run FormShow.
  if (!event->spontaneous()) FormShow();
}

void TConferenceDashForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void TConferenceDashForm::FormShow() {
  matterTyped_ = false;
  // Each list action is enabled again whenever the dashboard is shown.
  for (QAction* item : listItems_) item->setEnabled(true);
}

void TConferenceDashForm::FormHide() {
  windowplace::Save(services_.store, settings::kConferenceDashFormPlace, *this);
  if (matterTyped_) emit matterForDisplay(matterEdit_->text());
  // Buffered changes of the three tables are flushed each time the dashboard hides.
  for (db::Table* table :
       {&services_.dm.DelegateTable, &services_.dm.DelegateLogTable, &services_.dm.SeatingTable})
    table->FlushBuffers();
}

bool TConferenceDashForm::FormCloseQuery() {
  // Only an ended meeting has anything to undo on closing.
  if (meetingState_ != 3) return true;
  // When neither list was exported, any answer but yes keeps the dashboard open.
  if (!attendanceSaved_ && !feeSaved_ && dialogs::AskWarningQuestion(QStr(1037), 0) != modal::kYes)
    return false;
  db::TDM1& dm = services_.dm;
  try {
    // A failure here is shown, but the delegate table is still given back below.
    dm.ClearParticipationMarks();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  dm.ParticipantFilterActive = false;
  dm.DelegateTable.SetFiltered(savedDelegateFilter_);
  dm.DelegateTable.SetIndexName(savedDelegateIndex_);
  if (delegatesHeld_) {
    delegatesHeld_ = false;
    dm.DelegateTable.EnableControls();
  }
  // Reset takes the meeting back to state 0.
  Reset();
  return true;
}

void TConferenceDashForm::CloseButtonClick() { reject(); }

void TConferenceDashForm::done(int result) {
  // accept, reject and CloseButtonClick all end in done, so a refused FormCloseQuery keeps the
  // dialog open.
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}
