#pragma once
// The local API's view of the running console: the state is read from what the main window
// reads (the controller's published lists, the seat list, the channel occupants its notices
// name), each change the window is told of becomes an event, and the commands go through
// the operations the window's buttons call, refused where the window would refuse them.
// The meeting, the vote and the roll call are read from their dashboards once attached. Of a
// vote no seat's choice is ever sent; a closed vote's running totals wait for its end.

#include <QJsonArray>
#include <array>
#include <filesystem>
#include <functional>

#include "api/api_backend.h"

class AudienceDisplay;
class MainWindow;
class MeetingDashboard;
class RollCallDashboard;
class VoteDashboard;
struct RemoteRefusal;
namespace controller {
class ConferenceController;
class ListSnapshot;
}
namespace seats {
class SeatSnapshot;
}
namespace meeting {
class SpeakingTimeCounter;
}

namespace api {

// The dashboards the API reads and acts through, and where the set's vote record is.
struct ConsoleWindows {
  MeetingDashboard* meeting = nullptr;
  VoteDashboard* vote = nullptr;
  RollCallDashboard* rollCall = nullptr;
  AudienceDisplay* display = nullptr;
  std::function<std::filesystem::path()> recordFile;
  const meeting::SpeakingTimeCounter* speakingTime = nullptr;
};

class ConsoleBackend : public ApiBackend {
  Q_OBJECT

 public:
  // unitControls: whether the console controls the central unit now (the windows' buttons
  // for the units are enabled exactly then).
  ConsoleBackend(controller::ConferenceController& controller, const seats::SeatSnapshot& seats, MainWindow& form,
                 std::function<bool()> unitControls, QObject* parent = nullptr);

  QJsonObject State() override;
  Outcome Execute(const QString& type, const QJsonObject& command) override;
  std::optional<QJsonArray> RecordedVotes() override;
  QByteArray SeatViewPicture() override;

  void AttachWindows(const ConsoleWindows& windows);
  // The 500 ms tick: the roll call's progress, which the dashboard tells no one, is looked at.
  void PeriodicTick();

 private:
  QJsonObject Meeting() const;
  QJsonObject Vote() const;
  QJsonObject RollCall() const;
  QJsonObject Display() const;
  QJsonObject SpeakingTime() const;
  // start_vote, end_vote and cancel_vote.
  Outcome ExecuteVote(const QString& type, const QJsonObject& command);
  Outcome StartVote(const QJsonObject& command);
  // The vote commands' outcome from the dashboard's refusal (done: told).
  static Outcome FromRefusal(const RemoteRefusal& refused, const QString& told);

  QJsonArray ListRows(const controller::ListSnapshot& list) const;
  QJsonObject Channels() const;
  QJsonObject Link() const;
  QJsonObject Seat(quint32 unit) const;
  // The 1-based row of the seat's request in the list; 0 when it has none.
  int RowOfSeat(const controller::ListSnapshot& list, int seat) const;
  Outcome GiveFloor(int seat);
  Outcome CloseMicrophone(int channel);
  Outcome RemoveRequest(bool replyList, int seat);

  controller::ConferenceController& controller_;
  const seats::SeatSnapshot& seats_;
  MainWindow& form_;
  std::function<bool()> unitControls_;
  ConsoleWindows windows_;
  QJsonObject rollCallShown_;  // the roll call as last sent
  std::array<quint32, 4> occupant_{};  // channels 1..3 and the platform, as the window shows them
  std::array<qint64, 4> occupiedSince_{};  // when each occupant got the channel (ms since the epoch)
  bool answers_ = true;
};

}  // namespace api
