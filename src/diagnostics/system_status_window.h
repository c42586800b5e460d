#pragma once
// `SystemStatusWindow`: the system status. The central unit's serial number and firmware versions,
// the state and signal level of the three speaking channels and the data channel with
// their mute levels, whether the central unit answers, the link's message counts, and the
// link's error latch: a latched error stays on display, in red, until the operator clears
// it (a double click on it, Delete in the window, or its menu entry). Polls only while shown.

#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

#include "controller/central_unit.h"
#include "controller/conference_controller.h"
#include "diagnostics/tool_window.h"

class QLabel;
class QPushButton;

class SystemStatusWindow : public ToolWindow {
  Q_OBJECT

 public:
  // What the window reads of the link.
  struct LinkView {
    std::function<std::uint8_t()> takeLinkError;  // the latched code, clearing the latch
    std::function<std::uint64_t()> framesSent, messagesReceived;
  };

  SystemStatusWindow(settings::SettingsStore& store, controller::ConferenceController& controller,
             const controller::central_unit_information& mirror, LinkView link, QWidget* parent = nullptr);
  // What the start's check of the vote record found: empty when the record matches its
  // stored head, else the warning, kept in view here after its message box.
  void SetRecordWarning(const QString& warning);

  void UpdateTimerTimer();
  void ShowSerComErrDblClick();
  bool ErrorShown() const { return errorShown_; }
  QTimer& UpdateTimer() { return updateTimer_; }
  // What the local API is doing: off, where it listens, or why it did not start.
  void SetApiState(const QString& text);

  // A level byte in volts: 255 reads "5.00 Volt".
  static QString VoltText(std::uint8_t level);
  // A firmware version in hundredths with its point: 206 reads "2.06".
  static QString VersionText(std::uint16_t version);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();

  controller::ConferenceController& controller_;
  const controller::central_unit_information& mirror_;
  LinkView link_;
  QTimer updateTimer_;
  bool errorShown_ = false;

  QLabel* serialNumber_ = nullptr;
  QLabel* cuVersion_ = nullptr;
  QLabel* duVersion_ = nullptr;
  std::array<QLabel*, 3> channelStatus_{};
  std::array<QLabel*, 4> level_{};      // channels 1..3, data channel
  std::array<QLabel*, 4> muteLevel_{};  // channels 1..3, data channel
  QLabel* linkState_ = nullptr;
  QLabel* linkCounts_ = nullptr;
  QLabel* refusedReplies_ = nullptr;
  QLabel* recordState_ = nullptr;  // reply presses while the reply function is off
  QLabel* serComErr_ = nullptr;
  QLabel* apiState_ = nullptr;
};
