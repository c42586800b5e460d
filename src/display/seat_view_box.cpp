/*
 * Shows a loaded seat view and marks each present voter's vote on it. LoadSeatView fills seats_
 * and the canvas from the store and then centres the seats. SetPresentVoters keeps pointers into
 * seats_, so it has to run after each load; ShowSeatVotes and ResetSeatVotes then walk those
 * pointers in present-voter order. Painting goes through the canvas, which asks for repaints
 * through update; until a view is loaded and a non-zero view id is set, only the window colour is
 * filled.
 */
#include "display/seat_view_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "seatviews/load_seat_view.h"

namespace display {

using seatviews::ViewSeat;

SeatViewBox::SeatViewBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VoteResultSeatingPaintBox"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The canvas keeps the address of seats_; seats_ is declared before canvas_, so it is built
  // first and destroyed last.
  canvas_.SetSeats(&seats_);
  canvas_.SetRepaint([this](const QRect& r) { update(r); });
}

bool SeatViewBox::LoadSeatView(seatviews::SeatViewStore& dm) {
  // Pointers into the old seats are dropped before the map is reloaded, so SetPresentVoters must
  // be called again after a load.
  voterSeats_.clear();
  const bool sound = seatviews::LoadSeatView(dm, seats_, canvas_, false);
  // loaded_ is set even when the result is false, so a partly shown view still paints and is
  // centred again on resize.
  loaded_ = true;
  canvas_.SetTarget(rect());
  CentreSeatView();
  return sound;
}

void SeatViewBox::ClearSeatView() {
  voterSeats_.clear();
  seats_.clear();
  canvas_.Picture().Clear();
  loaded_ = false;
  update();
}

void SeatViewBox::SetSelectedViewId(std::int64_t id) {
  viewId_ = id;
  update();
}

void SeatViewBox::SetPresentVoters(const seats::SeatList& list) {
  // Entry i belongs to presentVoters[i]; a seat number of 0 or below, or one missing from seats_,
  // gives a null entry that the vote methods skip, which keeps the positions aligned.
  voterSeats_.clear();
  for (const seats::presentvoters& voter : list.presentVoters) {
    const auto& seat = list.seats[static_cast<std::size_t>(voter.seatIndex)];
    const auto it = seats_.find(static_cast<unsigned>(seat.seatNumber));
    voterSeats_.push_back(seat.seatNumber > 0 && it != seats_.end() ? &it->second : nullptr);
  }
}

namespace {

// Switching the no object on and off leaves all three vote objects off.
void ClearVoteObjects(ViewSeat& seat) {
  seat.SetState(seatviews::kNoObject, true);
  seat.SetState(seatviews::kNoObject, false);
}

}  // namespace

void SeatViewBox::ShowSeatVotes(const seats::SeatList& list, bool nonVotingAreAbsent,
                                std::optional<int> closedVoteObject, bool stateMarks) {
  canvas_.SetStateMarks({stateMarks, closedVoteObject.value_or(-1)});
  // Only the shorter of the two lists is walked, so voters beyond what SetPresentVoters saw stay
  // unmarked.
  const std::size_t count = std::min(voterSeats_.size(), list.presentVoters.size());
  for (std::size_t i = 0; i < count; ++i) {
    ViewSeat* seat = voterSeats_[i];
    if (!seat) continue;
    const auto& info = list.seats[static_cast<std::size_t>(list.presentVoters[i].seatIndex)];
    const std::uint8_t code = info.voteCode.Get();
    if (closedVoteObject) {
      ClearVoteObjects(*seat);
      const int look = *closedVoteObject;
      // A bad reading comes first: the vote objects were just cleared, so only the blinking
      // present object shows.
      if (info.badReading.Get() != 0) {
        seat->SetBlink(seatviews::kPresentObject, true);
      } else if (look == seatviews::kPresentObject) {
        seat->SetState(seatviews::kPresentObject, code != 0);
      } else {
        // For example, code 0 with nonVotingAreAbsent turns the present object off and lights
        // nothing else; code 2 turns it on and also lights the closed vote's look object.
        seat->SetState(seatviews::kPresentObject, !(nonVotingAreAbsent && code == 0));
        if (code != 0) seat->SetState(look, true);
      }
      continue;
    }
    // Code 1 lights no, 2 abstain and 3 yes; any other code leaves the vote objects as they were.
    switch (code) {
      case 0: seat->SetState(seatviews::kNoObject, false); break;
      case 1: seat->SetState(seatviews::kNoObject, true); break;
      case 2: seat->SetState(seatviews::kAbstainObject, true); break;
      case 3: seat->SetState(seatviews::kYesObject, true); break;
      default: break;
    }
    if (info.badReading.Get() != 0)
      seat->SetBlink(seatviews::kPresentObject, true);
    else
      seat->SetState(seatviews::kPresentObject, !(nonVotingAreAbsent && code == 0));
  }
}

void SeatViewBox::ResetSeatVotes() {
  for (ViewSeat* seat : voterSeats_) {
    if (!seat) continue;
    seat->SetState(seatviews::kPresentObject, false);
    ClearVoteObjects(*seat);
  }
}

void SeatViewBox::BlinkTick(bool phase) { canvas_.BlinkTick(phase); }

void SeatViewBox::CentreSeatView() {
  constexpr int kNone = std::numeric_limits<int>::max();
  int minX = kNone, maxX = std::numeric_limits<int>::min(), minY = kNone, maxY = maxX;
  for (const auto& [number, seat] : seats_) {
    if (const auto v = seat.SmallestX()) minX = std::min(minX, *v);
    if (const auto v = seat.LargestX()) maxX = std::max(maxX, *v);
    if (const auto v = seat.SmallestY()) minY = std::min(minY, *v);
    if (const auto v = seat.LargestY()) maxY = std::max(maxY, *v);
  }
  // When no seat reports an x or y extent, nothing moves, but the canvas is still repainted.
  if (minX != kNone && minY != kNone) {
    // The view's own drawing area when it has one (the canvas scales it into the box), else
    // the box itself.
    const QSize area = canvas_.ViewSize().isEmpty() ? size() : canvas_.ViewSize();
    // The result centres the span low..high in the box. For box 800 and seats spanning 100..300,
    // (800+100-300)/2-100 = 200, which moves them to 300..500. The sum is taken in 64 bits so it
    // cannot overflow int.
    const auto shift = [](std::int64_t box, std::int64_t low, std::int64_t high) {
      return static_cast<int>((box + low - high) / 2 - low);
    };
    const int dx = shift(area.width(), minX, maxX), dy = shift(area.height(), minY, maxY);
    if (dx != 0 || dy != 0)
      for (auto& [number, seat] : seats_) {
        seat.MoveAllX(dx);
        seat.MoveAllY(dy);
      }
  }
  canvas_.RepaintAll();
}

void SeatViewBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The canvas target follows the widget's rect, and a loaded view is centred again for the new
  // size.
  canvas_.SetTarget(rect());
  if (loaded_) CentreSeatView();
}

void SeatViewBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (viewId_ == 0 || !loaded_) {
    // With WA_OpaquePaintEvent set, the widget has to cover every exposed pixel itself, hence this
    // explicit fill.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    return;
  }
  canvas_.Paint(painter, event->region());
}

}  // namespace display
