/*
 * Adapts the participant data module's host interface to the program's Qt dialogs and progress
 * window. Messages go through the program's message box, with icon and buttons mapped to its
 * constants. Meeting state and lookup-list changes are passed to callbacks the owner sets.
 * Progress calls reach whichever progress window is open at that moment.
 */
#pragma once
// The participant tables' view of the program: its message box, meeting state, clock,
// progress window and the seating editor's notes.

#include <QProgressBar>
#include <QTime>
#include <functional>

#include "database/data_module_host.h"
#include "dialogs/message_box.h"
#include "dialogs/message_box_form.h"
#include "dialogs/modal.h"
#include "dialogs/progress_bar_form.h"

namespace app {

class AppDataModuleHost : public db::DataModuleHost {
 public:
  // Both callbacks may stay empty: the state then reads as 0 and list changes are dropped.
  std::function<int()> meetingState;
  std::function<void(const std::string&, const std::vector<std::string>&, bool)> lookupListChanged;

  db::MsgAnswer ShowMessage(const std::string& text, db::MsgIcon icon, db::MsgButtons buttons) override {
    // Any icon other than warning, information or question shows as stop.
    const int iconKind = icon == db::MsgIcon::Warning ? TMessageBoxForm::kIconWarning
                         : icon == db::MsgIcon::Information ? TMessageBoxForm::kIconInformation
                         : icon == db::MsgIcon::Question ? TMessageBoxForm::kIconQuestion
                                                         : TMessageBoxForm::kIconStop;
    // Any button set other than the three named maps to the value after YesNo.
    const int set = buttons == db::MsgButtons::Ok         ? TMessageBoxForm::kButtonsOk
                    : buttons == db::MsgButtons::OkCancel ? TMessageBoxForm::kButtonsOkCancel
                    : buttons == db::MsgButtons::YesNo    ? TMessageBoxForm::kButtonsYesNo
                                                          : TMessageBoxForm::kButtonsYesNo + 1;
    const int result = dialogs::ShowMessage(QString::fromStdString(text), iconKind, 0, set);
    // Any result other than yes, no or cancel is reported as Ok.
    if (result == modal::kYes) return db::MsgAnswer::Yes;
    if (result == modal::kNo) return db::MsgAnswer::No;
    if (result == modal::kCancel) return db::MsgAnswer::Cancel;
    return db::MsgAnswer::Ok;
  }
  int MeetingState() const override { return meetingState ? meetingState() : 0; }
  std::string TimeOfDayText() const override {
    // 24-hour time of the local clock, e.g. 09:05:07.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
  }
  db::SeatEditNotes& SeatNotes() override { return notes_; }
  void LookupListChanged(const std::string& field, const std::vector<std::string>& items, bool filter) override {
    if (lookupListChanged) lookupListChanged(field, items, filter);
  }
  // Each progress call looks up the current progress window afresh and does nothing when none is
  // open.
  bool ProgressOpen() const override { return TProgressBarForm::Current() != nullptr; }
  void ProgressSetMaximum(int maximum) override {
    if (auto* p = TProgressBarForm::Current()) p->ProgressBar().setMaximum(maximum);
  }
  void ProgressStep() override {
    if (auto* p = TProgressBarForm::Current()) p->StepIt();
  }

 private:
  // Owned here and handed out by reference, so the notes live as long as the host.
  db::SeatEditNotes notes_;
};

}  // namespace app
