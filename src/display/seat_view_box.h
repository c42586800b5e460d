#pragma once
// The vote's seat view on the display (the paint box of the vote page's third view): the
// seats of the chosen view over its colour and picture, kept centred in the box, each
// present voter's seat showing how the voter voted.

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/seat_snapshot.h"
#include "seatviews/seat_view_canvas.h"

namespace seatviews {
class SeatViewStore;
}

namespace display {

class SeatViewBox : public QWidget {
  Q_OBJECT

 public:
  explicit SeatViewBox(QWidget* parent = nullptr);

  // Loads the data module's current view (seats, colour, picture) and centres it; false
  // when a part of it could not be shown (the data module has said why).
  bool LoadSeatView(seatviews::SeatViewStore& dm);
  // Frees the seats and the picture.
  void ClearSeatView();
  bool Loaded() const { return loaded_; }
  // The chosen view (SelectedViewID): 0 paints nothing.
  void SetSelectedViewId(std::int64_t id);

  // Per present voter, the seat with the voter's seat number, or none.
  void SetPresentVoters(const seats::SeatList& list);
  // Every present voter's seat shows the vote: the vote object of its code on (none for
  // "not voted"), the present object blinking for a bad reading, else on, or off when
  // voters who did not vote count as absent and this one did not. In a closed vote
  // (`closedVoteObject` set) no seat shows a choice: a voter who has voted shows that one
  // object, the same for every choice, and one who has not shows none of the vote objects;
  // a bad reading blinks as in an open vote. With the present object as the closed vote's
  // look, the present object itself tells voted from not voted. With `stateMarks` every lit
  // object also carries its sign (seatviews::StateMark), a closed vote's only "has voted".
  void ShowSeatVotes(const seats::SeatList& list, bool nonVotingAreAbsent,
                     std::optional<int> closedVoteObject = std::nullopt, bool stateMarks = false);
  // Every present voter's seat back to no vote and not present.
  void ResetSeatVotes();
  void BlinkTick(bool phase);

  // Moves every defined object so that the seats' extent is centred in the view's area.
  void CentreSeatView();

  seatviews::SeatMap& Seats() { return seats_; }
  seatviews::SeatViewCanvas& Canvas() { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  seatviews::SeatMap seats_;
  seatviews::SeatViewCanvas canvas_;
  std::vector<seatviews::ViewSeat*> voterSeats_;
  std::int64_t viewId_ = 0;
  bool loaded_ = false;
};

}  // namespace display
