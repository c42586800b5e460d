/*
 * Tests seats::SeatSnapshot's lookup of a seat by unit id and its clearing of vote state in the
 * published list. Also tests seats::CutText. Finally checks that a list read on one thread stays
 * whole while another thread keeps publishing new lists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/seat_snapshot.h"

namespace {

// Builds seats numbered from 1 whose unit ids cycle from unitBase to unitBase + 49, so seats 50
// apart share a unit: with 120 seats and base 1000, unit 1003 belongs to seats 4, 54 and 104.
seats::SeatList ListOf(int seatCount, std::uint32_t unitBase) {
  seats::SeatList list;
  for (int i = 0; i < seatCount; ++i) {
    seats::seatinfo s;
    s.seatNumber = i + 1;
    s.unitId = unitBase + static_cast<std::uint32_t>(i % 50);
    s.name = "Seat " + std::to_string(i + 1);
    list.seats.push_back(s);
  }
  list.seatCount = seatCount;
  return list;
}

TEST(SeatSnapshot, FindsTheFirstSeatOfAUnitAndClearsVoteBytes) {
  seats::SeatSnapshot snapshot;
  int index = -1;
  EXPECT_FALSE(snapshot.FindSeatByUnit(7, index));
  snapshot.Publish(ListOf(120, 1000));
  ASSERT_TRUE(snapshot.FindSeatByUnit(1003, index));
  EXPECT_EQ(index, 3);  // seats 4, 54 and 104 share the unit; the first counts
  EXPECT_FALSE(snapshot.FindSeatByUnit(999, index));

  const auto list = snapshot.Current();
  list->seats[5].voteCode.Set(3);
  list->seats[5].finalRead.Set(1);
  snapshot.ClearSeatVoteState();
  EXPECT_EQ(list->seats[5].voteCode.Get(), 0);
  EXPECT_EQ(list->seats[5].finalRead.Get(), 0);
}

// The cut counts characters, not bytes: six two-byte letters are cut to four, and a text shorter
// than the limit is kept whole.
TEST(SeatSnapshot, CutTextCountsCharacters) {
  EXPECT_EQ(seats::CutText("äöåäöå", 4), "äöåä");
  EXPECT_EQ(seats::CutText("abc", 31), "abc");
}

// A reader on another thread always sees one complete list while lists are replaced.
TEST(SeatSnapshot, ReaderNeverSeesATornList) {
  seats::SeatSnapshot snapshot;
  snapshot.Publish(ListOf(10, 0));
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const auto list = snapshot.Current();
      const auto n = list->seats.size();
      ASSERT_EQ(static_cast<int>(n), list->seatCount);
      const std::uint32_t base = n ? list->seats[0].unitId : 0;
      for (const auto& seat : list->seats) {
        // Each seat's unit id minus the first seat's must equal its place in the 50-unit cycle;
        // seats taken from two publishes with different bases would fail this.
        ASSERT_EQ(seat.unitId - base, static_cast<std::uint32_t>(seat.seatNumber - 1) % 50);
        seat.voteCode.Set(2);  // the vote machinery writes while the builder publishes
      }
      reads.fetch_add(1);
    }
  });
  // Publishes at least 300 lists, sized 10 to 49 with a new base each round, and keeps going until
  // the reader has finished 50 whole reads.
  for (int round = 0; round < 300 || reads.load() < 50; ++round)
    snapshot.Publish(ListOf(10 + round % 40, static_cast<std::uint32_t>(round) * 100));
  stop = true;
  reader.join();
}

}  // namespace
