#pragma once
// The local API's view of the running console: the state is read from what the main window
// reads (the controller's published lists, the seat list, the channel occupants its notices
// name), each change the window is told of becomes an event, and the commands go through
// the operations the window's buttons call, refused where the window would refuse them.
// Votes are not part of it yet: nothing of a vote, open or closed, is sent.

#include <QJsonArray>
#include <array>
#include <functional>

#include "api/api_backend.h"

class MainWindow;
namespace controller {
class ConferenceController;
class ListSnapshot;
}
namespace seats {
class SeatSnapshot;
}

namespace api {

class ConsoleBackend : public ApiBackend {
  Q_OBJECT

 public:
  // unitControls: whether the console controls the central unit now (the windows' buttons
  // for the units are enabled exactly then).
  ConsoleBackend(controller::ConferenceController& controller, const seats::SeatSnapshot& seats, MainWindow& form,
                 std::function<bool()> unitControls, QObject* parent = nullptr);

  QJsonObject State() override;
  Outcome Execute(const QString& type, const QJsonObject& command) override;

 private:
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
  std::array<quint32, 4> occupant_{};  // channels 1..3 and the platform, as the window shows them
  bool answers_ = true;
};

}  // namespace api
