/*
 * Implements the data module host on top of Qt dialogs. It maps the module's icon, button and
 * answer enums onto the message box form and its modal results. Meeting state, the time of day,
 * lookup lists, filters and the seat snapshot are passed to optional callbacks or to the delegate
 * editor, with fixed fallbacks when these are unset. It also drives a single progress window that
 * it owns.
 */
#include "database/qt_data_module_host.h"

#include <QApplication>
#include <QProgressBar>
#include <QTime>

#include "dialogs/message_box.h"
#include "dialogs/message_box_form.h"
#include "dialogs/modal.h"
#include "dialogs/progress_bar_form.h"

namespace db {
namespace {

int IconKind(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Warning:
      return TMessageBoxForm::kIconWarning;
    case MsgIcon::Information:
      return TMessageBoxForm::kIconInformation;
    case MsgIcon::Question:
      return TMessageBoxForm::kIconQuestion;
    case MsgIcon::Stop:
      break;
  }
  // Stop and any value not listed get the stop icon.
  return TMessageBoxForm::kIconStop;
}

int ButtonSet(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OkCancel:
      return TMessageBoxForm::kButtonsOkCancel;
    case MsgButtons::YesNo:
      return TMessageBoxForm::kButtonsYesNo;
    case MsgButtons::YesNoCancel:
      return TMessageBoxForm::kButtonsYesNoCancel;
    case MsgButtons::Ok:
      break;
  }
  return TMessageBoxForm::kButtonsOk;
}

}  // namespace

QtDataModuleHost::QtDataModuleHost() = default;

// Closes an open progress window so that it does not outlive the host.
QtDataModuleHost::~QtDataModuleHost() { ProgressClose(); }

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
      // Any result other than yes, no or cancel is reported as Ok.
      return MsgAnswer::Ok;
  }
}

int QtDataModuleHost::MeetingState() const { return meetingState_ ? meetingState_() : 0; }

std::string QtDataModuleHost::TimeOfDayText() const {
  if (timeOfDay_) return timeOfDay_();
  // Without a callback the system clock is used, in 24-hour HH:mm:ss format.
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

void QtDataModuleHost::LookupListChanged(const std::string& delegateField,
                                         const std::vector<std::string>& items, bool hasFilter) {
  if (delegateEditor_) delegateEditor_->LookupListChanged(delegateField, items, hasFilter);
}

std::string QtDataModuleHost::Filter(const std::string& field) const {
  return delegateEditor_ ? delegateEditor_->FilterText(field) : std::string();
}

void QtDataModuleHost::RebuildSeatSnapshot() {
  if (rebuildSnapshot_) rebuildSnapshot_();
}

// This checks whichever progress form is current, including one that this host did not start.
bool QtDataModuleHost::ProgressOpen() const { return TProgressBarForm::Current() != nullptr; }

void QtDataModuleHost::ProgressStart(const std::string& title, int maximum) {
  // Any earlier window is closed first, so the host owns at most one.
  ProgressClose();
  progress_ = new TProgressBarForm(QApplication::activeWindow());
  if (!title.empty()) progress_->setWindowTitle(QString::fromStdString(title));
  // A maximum of at least 1 keeps the range from being 0 to 0, which Qt shows as a busy indicator.
  progress_->ProgressBar().setRange(0, std::max(1, maximum));
  progress_->show();
}

void QtDataModuleHost::ProgressSetMaximum(int maximum) {
  if (TProgressBarForm* form = TProgressBarForm::Current())
    form->ProgressBar().setMaximum(std::max(1, maximum));
}

void QtDataModuleHost::ProgressStep() {
  if (TProgressBarForm* form = TProgressBarForm::Current()) form->StepIt();
}

// When no form is held, deleting the null pointer does nothing.
void QtDataModuleHost::ProgressClose() { delete progress_.data(); }

}  // namespace db
