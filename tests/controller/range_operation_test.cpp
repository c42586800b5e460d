#include <gtest/gtest.h>

#include <algorithm>

#include "engine_rig.h"

namespace {

using controller::Notice;
using testlink::Frame;
using testlink::RecordedNotice;
using Units = std::vector<std::uint32_t>;

// A range operation on the list 101..105 acts on the selected entries, whatever order
// the operator picked the rows in.
struct RangeCase {
  std::vector<int> rows;        // the selected rows, ascending; every order is tried
  std::array<Units, 5> result;  // the list after operation 0 top, 1 up, 2 down, 3 bottom, 4 delete
};

const RangeCase kRangeCases[] = {
    {{2, 4},
     {Units{102, 104, 101, 103, 105}, Units{102, 101, 104, 103, 105},
      Units{101, 103, 102, 105, 104}, Units{101, 103, 105, 102, 104}, Units{101, 103, 105}}},
    // A block at the top does not move up; its members never trade places.
    {{1, 2},
     {Units{101, 102, 103, 104, 105}, Units{101, 102, 103, 104, 105},
      Units{103, 101, 102, 104, 105}, Units{103, 104, 105, 101, 102}, Units{103, 104, 105}}},
    {{1, 3, 5},
     {Units{101, 103, 105, 102, 104}, Units{101, 103, 102, 105, 104},
      Units{102, 101, 104, 103, 105}, Units{102, 104, 101, 103, 105}, Units{102, 104}}},
    {{4, 5},
     {Units{104, 105, 101, 102, 103}, Units{101, 102, 104, 105, 103},
      Units{101, 102, 103, 104, 105}, Units{101, 102, 103, 104, 105}, Units{101, 102, 103}}},
    // A row the list no longer has is passed over.
    {{2, 9},
     {Units{102, 101, 103, 104, 105}, Units{102, 101, 103, 104, 105},
      Units{101, 103, 102, 104, 105}, Units{101, 103, 104, 105, 102}, Units{101, 103, 104, 105}}},
};

TEST(RangeOperation, ActsOnTheSelectedEntriesInAnySelectionOrder) {
  for (const RangeCase& c : kRangeCases) {
    for (int operation = 0; operation < 5; ++operation) {
      std::vector<int> rows = c.rows;
      do {
        SCOPED_TRACE(::testing::Message()
                     << "operation " << operation << " rows " << ::testing::PrintToString(rows));
        testrig::EngineRig rig;
        rig.settings.speakerListControl = 1;
        for (std::uint32_t u = 101; u <= 105; ++u) rig.Press(u);
        auto& slot = rig.engine.SpeakerRange();
        slot.operation = operation;
        slot.rows = rows;
        slot.pending = true;
        rig.engine.ServeRangeOperation(false);
        const Units& expected = c.result[static_cast<std::size_t>(operation)];
        EXPECT_EQ(rig.SpeakerUnits(), expected);
        // Exactly the removed units hear that their request is cancelled, in list order.
        std::vector<Frame> cancels;
        if (operation == 4)
          for (std::uint32_t u = 101; u <= 105; ++u)
            if (std::find(expected.begin(), expected.end(), u) == expected.end())
              cancels.push_back({u, {9}});
        EXPECT_EQ(rig.Sent(9), cancels);
        EXPECT_EQ(rig.notices.notices.back(),
                  (RecordedNotice{Notice::SpeakerListChanged,
                                  static_cast<std::int32_t>(expected.size()), 0}));
        EXPECT_FALSE(slot.pending);
      } while (std::next_permutation(rows.begin(), rows.end()));
    }
  }
}

// The reply list is served by the same rules; its notice says whether entries left.
TEST(RangeOperation, ReplyListTellsGrownForMovesAndChangedForDeletes) {
  for (const int operation : {0, 2, 4}) {
    SCOPED_TRACE(operation);
    testrig::EngineRig rig;
    for (std::uint32_t u = 101; u <= 104; ++u) rig.Press(u, 1);
    auto& slot = rig.engine.ReplyRange();
    slot.operation = operation;
    slot.rows = {3, 1};
    slot.pending = true;
    rig.engine.ServeRangeOperation(true);
    Units units;
    for (const auto& s : rig.engine.ReplyList()) units.push_back(s.unit);
    const Units expected[] = {{101, 103, 102, 104}, {}, {102, 101, 104, 103}, {}, {102, 104}};
    EXPECT_EQ(units, expected[operation]);
    const Notice notice = operation == 4 ? Notice::ReplyListChanged : Notice::ReplyListGrown;
    EXPECT_EQ(rig.notices.notices.back(),
              (RecordedNotice{notice, static_cast<std::int32_t>(units.size()), 0}));
  }
}

}  // namespace
