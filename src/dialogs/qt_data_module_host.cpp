/*
 * Connects the data module's host interface to the Qt program. Messages go through
 * dialogs::ShowMessage, with the module's icon, button and answer enums translated to and from the
 * message box's constants. Progress appears in a ProgressDialog that this host creates and
 * deletes. The meeting state, the time of day, the pick and filter lists and the seat snapshot go
 * to whatever sources and editors were registered through the header's setters. When none is
 * registered, each falls back to a default or does nothing.
 */
#include "dialogs/qt_data_module_host.h"

#include <QApplication>
#include <QProgressBar>
#include <QTime>

#include "dialogs/message_box.h"
#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"

namespace db {
namespace {

// Stop and any value outside the listed cases fall through to the stop icon.
int IconKind(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Warning:
      return MessageBoxDialog::kIconWarning;
    case MsgIcon::Information:
      return MessageBoxDialog::kIconInformation;
    case MsgIcon::Question:
      return MessageBoxDialog::kIconQuestion;
    case MsgIcon::Stop:
      break;
  }
  return MessageBoxDialog::kIconStop;
}

// Ok and any value outside the listed cases fall through to the single OK button.
int ButtonSet(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OkCancel:
      return MessageBoxDialog::kButtonsOkCancel;
    case MsgButtons::YesNo:
      return MessageBoxDialog::kButtonsYesNo;
    case MsgButtons::YesNoCancel:
      return MessageBoxDialog::kButtonsYesNoCancel;
    case MsgButtons::Ok:
      break;
  }
  return MessageBoxDialog::kButtonsOk;
}

}  // namespace

QtDataModuleHost::QtDataModuleHost() = default;

// Closing here removes a progress window this host opened, so it does not outlive the host.
QtDataModuleHost::~QtDataModuleHost() { ProgressClose(); }

// Any result other than yes, no or cancel reads as Ok.
MsgAnswer QtDataModuleHost::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  switch (
      dialogs::ShowMessage(QString::fromStdString(text), IconKind(icon), 0, ButtonSet(buttons))) {
    case modal::kYes:
      return MsgAnswer::Yes;
    case modal::kNo:
      return MsgAnswer::No;
    case modal::kCancel:
      return MsgAnswer::Cancel;
    default:
      return MsgAnswer::Ok;
  }
}

// Without a registered source the meeting state is 0.
int QtDataModuleHost::MeetingState() const { return meetingState_ ? meetingState_() : 0; }

// Without a source the local clock is used: at 9:05:07 the text is "09:05:07".
std::string QtDataModuleHost::TimeOfDayText() const {
  if (timeOfDay_) return timeOfDay_();
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

void QtDataModuleHost::LookupListChanged(const std::string& delegateField,
                                         const std::vector<std::string>& items, bool hasFilter) {
  if (delegateEditor_) delegateEditor_->LookupListChanged(delegateField, items, hasFilter);
}

// An empty filter is returned while no delegate editor is registered.
std::string QtDataModuleHost::Filter(const std::string& field) const {
  return delegateEditor_ ? delegateEditor_->FilterText(field) : std::string();
}

void QtDataModuleHost::RebuildSeatSnapshot() {
  if (rebuildSnapshot_) rebuildSnapshot_();
}

// Asks the dialog class for its current instance rather than looking at progress_.
bool QtDataModuleHost::ProgressOpen() const { return ProgressDialog::Current() != nullptr; }

// An earlier window is closed first, so at most one is owned here. A maximum of 0 or below becomes
// 1, giving the range 0..1.
void QtDataModuleHost::ProgressStart(const std::string& title, int maximum) {
  ProgressClose();
  progress_ = new ProgressDialog(QApplication::activeWindow());
  if (!title.empty()) progress_->setWindowTitle(QString::fromStdString(title));
  progress_->ProgressBar().setRange(0, std::max(1, maximum));
  progress_->show();
}

// Acts on the current progress dialog, whoever opened it; the maximum is clamped to at least 1 as
// in ProgressStart.
void QtDataModuleHost::ProgressSetMaximum(int maximum) {
  if (ProgressDialog* form = ProgressDialog::Current())
    form->ProgressBar().setMaximum(std::max(1, maximum));
}

void QtDataModuleHost::ProgressStep() {
  if (ProgressDialog* form = ProgressDialog::Current()) form->StepIt();
}

// progress_ is a QPointer, so it reads null once the dialog is gone; deleting null does nothing,
// so repeated calls are harmless.
void QtDataModuleHost::ProgressClose() { delete progress_.data(); }

}  // namespace db
