#pragma once
// The operator's main window: the speaking channels with their occupants, the speaker
// and reply queues with their actions, and the status bar. It shows what the controller
// reports through its notices and sends the operator's requests to the controller.

#include <QMainWindow>
#include <array>
#include <functional>
#include <vector>

#include "common/seat_snapshot.h"
#include "controller/conference_controller.h"
#include "controller/queued_notices.h"

class QLabel;
class QLineEdit;
class QSoundEffect;
class QToolButton;
class ListPanel;

class MainWindow : public QMainWindow, public controller::ControllerEvents {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The controller and the seat list the window works with (kept by the caller).
  void AttachController(controller::ConferenceController* controller, const seats::SeatSnapshot* seats);
  controller::ConferenceController* Controller() const { return controller_; }

  // Notices of the controller, on the user-interface thread.
  void OnNotice(controller::Notice notice, std::int32_t first, std::int32_t second) override;

  void SpeakerListGrown(int count);
  void SpeakerListChanged(int count);
  void ReplyListGrown(int count);
  void ReplyListChanged(int count);
  // Slot 0..2 for channels 1..3, 3 for the platform; unit 0 = free.
  void ShowChannelOccupant(int slot, std::uint32_t unit);
  void ShowTimeOver(int slot);
  void UpdateSpeakerButtons();
  void UpdateReplyButtons();

  // The reply list is shown exactly when replies are allowed (ReplyFunction is not 1).
  void SetReplyListShown(bool shown);
  // The speaker list's talk buttons follow the list mode (enabled for the manual list).
  void SetSpeakerListManual(bool manual);
  bool SpeakerListManual() const { return speakerListManual_; }
  // Status bar panel 0..4, and kLinkPanel: the link to the central unit.
  static constexpr int kLinkPanel = 5;
  void SetStatusText(int panel, const QString& text);
  QString StatusText(int panel) const;

  // The warning sound: opens the file; false when it cannot be played.
  bool SetWarningSound(const QString& file, int waveDevices);

  // Handlers of the free-channel buttons.
  void FreeAudioChannelButtonClick(int slot);
  void FreePlatformButtonClick();

  // The live meeting's keys: the first of the speaker list gets the floor, as its talk
  // button would give it; the microphone opened last and still open is closed, as its free
  // button would close it. Each returns why nothing was done, or an empty text.
  QString GiveFloorToNextSpeaker();
  QString CloseLatestMicrophone();

  // The 500 ms periodic tick and the work other windows hang on it, run in order.
  void PeriodicTick();
  std::vector<std::function<void()>> periodicHooks;
  // Others that follow the controller's notices (the speaking-time count), told first.
  std::vector<std::function<void(controller::Notice, std::int32_t, std::int32_t)>> noticeWatchers;
  // Key presses answered by units (roll call, unit test).
  std::function<void(std::uint32_t unit, int value)> unitAnswered;

  // The window's lifecycle handlers, filled by the program: the question before
  // closing, the work once closing is accepted, and each activation.
  std::function<bool()> closeQuery;
  std::function<void()> closeAccepted;
  std::function<void()> activated;

  // The audience display's current speakers each with his time in the meeting, read again
  // on SpokenTimesChanged; null shows the names alone.
  void SetDisplaySpokenTime(std::function<QString(std::uint32_t unit)> source);
  // The speakers on the channels joined by ", " (for the audience display).
  QString CurrentSpeakers() const;

  // The lists' speaking-time column: the text of a unit's time in the meeting.
  void SetSpokenTime(std::function<QString(std::uint32_t unit)> source);
  void SpokenTimesChanged();

  ListPanel* SpeakerPanel() const { return speakerPanel_; }
  ListPanel* ReplyPanel() const { return replyPanel_; }

 signals:
  void currentSpeakersChanged(const QString& speakers);
  // Slot 0..2 for channels 1..3, 3 for the platform, got a new occupant (unit 0 = free).
  void channelOccupantChanged(int slot, quint32 unit);
  void speakerCountChanged(int count);
  void replyCountChanged(int count);
  // The voting job's notices, for the vote windows.
  void voteNotice(controller::Notice notice, int first, int second);
  // A row of the controller's battery list changed; the list holds `count` rows.
  void batteryRowChanged(int row, int count);
  // The central unit stopped answering (false) or answers again (true).
  void centralUnitAnswersChanged(bool answers);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* BuildChannelArea();
  void SharePanels();
  QString OccupantText(std::uint32_t unit) const;
  void RangeOperation(bool replyList, int operation, const std::vector<int>& rows);
  void PlayWarning(bool wave);

  controller::ConferenceController* controller_ = nullptr;
  const seats::SeatSnapshot* seats_ = nullptr;
  ListPanel* speakerPanel_ = nullptr;
  ListPanel* replyPanel_ = nullptr;
  bool speakerListManual_ = false;
  std::array<QLineEdit*, 4> channelShow_{};
  std::array<QToolButton*, 4> freeButton_{};
  std::array<QLabel*, 4> timeOver_{};
  // Who holds each slot (0..2 channels 1..3, 3 the platform): the unit (0 when free), the
  // text shown for it since it took the slot, and the how-manieth opening that was.
  struct Occupant {
    std::uint32_t unit = 0;
    QString text;
    std::uint64_t openedAs = 0;
  };
  std::array<Occupant, 4> occupants_{};
  std::uint64_t openings_ = 0;
  std::array<QLabel*, 6> status_{};
  QSoundEffect* mediaPlayer_ = nullptr;
  std::function<QString(std::uint32_t)> spokenTime_;
  std::function<QString(std::uint32_t)> displaySpokenTime_;
};
