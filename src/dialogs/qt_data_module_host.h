#pragma once
// The program's side of the participant data module: messages on the program's message
// box, the progress window, and the links to the two editors whose state the table
// rules read (the delegate editor's pick lists and filter lists, the seating editor's
// notes and seat snapshot). The meeting state comes from whoever runs the meeting.

#include <QPointer>
#include <functional>

#include "database/data_module_host.h"

class ProgressDialog;

namespace db {

// What the delegate editor offers the data module.
class DelegateEditorLink {
 public:
  virtual ~DelegateEditorLink() = default;
  // A lookup list changed: refill the pick list of that delegate column, and its filter
  // list when it has one.
  virtual void LookupListChanged(const std::string& delegateField,
                                 const std::vector<std::string>& items, bool hasFilter) = 0;
  // The selected entry of the filter list for Organisation, Function or Region.
  virtual std::string FilterText(const std::string& delegateField) const = 0;
};

class QtDataModuleHost : public DataModuleHost {
 public:
  QtDataModuleHost();
  ~QtDataModuleHost() override;
  QtDataModuleHost(const QtDataModuleHost&) = delete;
  QtDataModuleHost& operator=(const QtDataModuleHost&) = delete;

  MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  int MeetingState() const override;
  std::string TimeOfDayText() const override;
  SeatEditNotes& SeatNotes() override { return seatNotes_ ? *seatNotes_ : ownNotes_; }
  void LookupListChanged(const std::string& delegateField, const std::vector<std::string>& items,
                         bool hasFilter) override;
  std::string FilterOrganisation() const override { return Filter("Organisation"); }
  std::string FilterFunction() const override { return Filter("Function"); }
  std::string FilterRegion() const override { return Filter("Region"); }

  bool ProgressOpen() const override;
  void ProgressStart(const std::string& title, int maximum) override;
  void ProgressSetMaximum(int maximum) override;
  void ProgressStep() override;
  void ProgressClose() override;

  // Wiring. The editors register themselves when they are created and leave when
  // they are destroyed.
  void SetMeetingStateSource(std::function<int()> source) { meetingState_ = std::move(source); }
  // The time of day the attendance log records (the local clock, "hh:mm:ss", without one).
  void SetTimeOfDaySource(std::function<std::string()> source) { timeOfDay_ = std::move(source); }
  void SetDelegateEditor(DelegateEditorLink* editor) { delegateEditor_ = editor; }
  void SetSeatNotes(SeatEditNotes* notes) { seatNotes_ = notes; }
  void SetSeatSnapshotRebuilder(std::function<void()> rebuild) {
    rebuildSnapshot_ = std::move(rebuild);
  }
  // Rebuilds the seating editor's seat snapshot (nothing before that editor exists).
  void RebuildSeatSnapshot();

 private:
  std::string Filter(const std::string& field) const;

  std::function<int()> meetingState_;
  std::function<std::string()> timeOfDay_;
  DelegateEditorLink* delegateEditor_ = nullptr;
  SeatEditNotes* seatNotes_ = nullptr;
  SeatEditNotes ownNotes_;
  std::function<void()> rebuildSnapshot_;
  QPointer<ProgressDialog> progress_;
};

}  // namespace db
