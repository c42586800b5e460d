// The simulator's faults, its pacing and its transcript, seen through the real link layer.
#include <gtest/gtest.h>

#include "link/frame.h"
#include "sim_fixture.h"

namespace cusim {
namespace {

using std::chrono::milliseconds;

class FaultsTest : public SimulatorFixture {
 protected:
  // Walks the transcript from its newest end to find the latest frame from the console.
  std::optional<TranscriptEntry> LastFromConsole() {
    const std::vector<TranscriptEntry> all = sim_->Transcript();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->direction == Direction::kFromConsole) return *it;
    }
    return std::nullopt;
  }
};

// The two answers dropped are those to 39 and 24, so type 5's answer is the first to arrive and
// the counter is back to 0. The drop notes go on the console frames.
TEST_F(FaultsTest, DroppedAnswersAreNotSentAndTheNextOnesAre) {
  sim_->DropAnswers(2);
  ASSERT_TRUE(link_.SendFrame(0, 39));
  ASSERT_TRUE(link_.SendFrame(0, 24));
  EXPECT_EQ(Exchange(0, 5)->type, 5);  // the first message that comes back
  EXPECT_EQ(sim_->CurrentFaults().drop, 0u);
  const std::vector<TranscriptEntry> t = sim_->Transcript();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].type, 39);
  EXPECT_EQ(t[0].note, "answer dropped");
  EXPECT_EQ(t[1].note, "answer dropped");
}

// The wrong type is the request type with its high bit flipped. ReceiveMessage waiting for 24
// fails but still hands that message back in m.
TEST_F(FaultsTest, AWrongTypeFailsTheExchangeAndTheNextOneWorks) {
  sim_->WrongTypeAnswers(1);
  ASSERT_TRUE(link_.SendFrame(0, 24));
  seriallink::LinkMessage m;
  EXPECT_FALSE(link_.ReceiveMessage(2000, 24, m));
  EXPECT_EQ(m.type, 24 ^ 0x80);
  EXPECT_EQ(Exchange(0, 24)->type, 24);
}

// The console's link discards the corrupted answer and latches a checksum error.
TEST_F(FaultsTest, ACorruptedAnswerIsDroppedByTheConsoleWithAChecksumError) {
  sim_->CorruptAnswers(1);
  EXPECT_TRUE(Unanswered(0, 39));
  EXPECT_EQ(link_.TakeLinkError(), seriallink::kChecksumError);
}

// Only the first answer is delayed. The 50 ms wait misses it, and the answer to 24 stays behind
// it.
TEST_F(FaultsTest, ALateAnswerMissesTheWaitAndArrivesAfterwardsInOrder) {
  sim_->DelayAnswers(1, milliseconds(300));
  ASSERT_TRUE(link_.SendFrame(0, 22));
  ASSERT_TRUE(link_.SendFrame(0, 24));
  seriallink::LinkMessage m;
  EXPECT_FALSE(link_.ReceiveMessage(50, seriallink::kAnyType, m));
  ASSERT_TRUE(link_.ReceiveMessage(0, seriallink::kAnyType, m));
  EXPECT_EQ(m.type, 22);
  ASSERT_TRUE(link_.ReceiveMessage(0, seriallink::kAnyType, m));
  EXPECT_EQ(m.type, 24);  // not before the late one
  const std::vector<TranscriptEntry> t = sim_->Transcript();
  ASSERT_EQ(t.size(), 4u);
  const auto late = std::find_if(t.begin(), t.end(), [](const TranscriptEntry& e) {
    return e.direction == Direction::kToConsole && e.type == 22;
  });
  ASSERT_NE(late, t.end());
  // The late answer is stamped at least 300 ms after the console's first frame.
  EXPECT_GE(late->time - t[0].time, milliseconds(300));
  EXPECT_EQ(late->note, "late by 300 ms");
  EXPECT_GT(kLateAnswer, milliseconds(2000));  // the default misses the console's limit
}

TEST_F(FaultsTest, AStoppedSimulatorAnswersNothingUntilItAnswersAgain) {
  sim_->SetAnswering(false);
  ASSERT_TRUE(link_.SendFrame(0, 5));
  // WaitForTranscript blocks until the console frame is recorded, so its note can be read.
  ASSERT_TRUE(sim_->WaitForTranscript(1, milliseconds(5000)));
  EXPECT_EQ(LastFromConsole()->note, "not answered: answering stopped");
  sim_->SetAnswering(true);
  EXPECT_EQ(Exchange(0, 39)->type, 39);
}

TEST_F(FaultsTest, AFullCommandBufferIsReported) {
  sim_->WithCentralUnit([](CentralUnit& u) { u.SetCommandBuffer(0, 512); });
  // The free space 0 and the capacity 512 are two bytes each, high byte first: 512 gives 2, 0.
  EXPECT_EQ(Payload(*Exchange(0, 42)), (std::vector<std::uint8_t>{0, 0, 2, 0}));
}

TEST_F(FaultsTest, TheTranscriptHoldsEveryFrameBothWaysWithItsBytesAndTime) {
  EXPECT_TRUE(Command(0, 1, {0, 1}));
  EXPECT_TRUE(Unanswered(4242, 17));
  const std::vector<TranscriptEntry> t = sim_->Transcript();
  ASSERT_EQ(t.size(), 5u);  // 1 and its answer, 17 without one, 5 and its answer
  EXPECT_EQ(t[0].direction, Direction::kFromConsole);
  EXPECT_EQ(t[0].bytes, (std::vector<std::uint8_t>{0x01, 0x09, 0, 0, 0, 0x01, 0x00, 0x01, 0xF3}));
  EXPECT_EQ(t[1].direction, Direction::kToConsole);
  EXPECT_EQ(t[1].type, 2);
  EXPECT_EQ(t[2].address, 4242u);
  EXPECT_EQ(t[2].note, "no answer: unit 4242 unknown");
  EXPECT_EQ(t[3].type, 5);
  EXPECT_EQ(t[4].payload.size(), 9u);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i].time, t[i - 1].time);
  // FormatEntry times the entry against the simulator's Origin.
  const std::string line = FormatEntry(t[4], sim_->Origin());
  EXPECT_NE(line.find("-> 00000000 type   5 [00 CE 00 00 00 82 0A 1B 2C]"), std::string::npos)
      << line;

  // Bad frames from the console are recorded too.
  const std::uint8_t badChecksum[] = {0x01, 0x07, 0, 0, 0, 0x27, 0xD1};
  // The bytes are written straight to the port, bypassing the link layer, so the bad frame reaches
  // the simulator as sixth entry (index 5).
  ASSERT_EQ(write(port_.Fd(), badChecksum, sizeof badChecksum), 7);
  ASSERT_TRUE(sim_->WaitForTranscript(6, milliseconds(5000)));
  EXPECT_EQ(sim_->Transcript(5)[0].note, "bad checksum: frame dropped");
  sim_->ClearTranscript();
  EXPECT_EQ(sim_->TranscriptSize(), 0u);
}

TEST_F(FaultsTest, TheConsoleCanCloseItsPortAndOpenItAgain) {
  ASSERT_TRUE(Exchange(0, 5));
  // The link is suspended before its descriptor closes and resumed on the new one.
  link_.Suspend();
  port_.Close();
  ASSERT_TRUE(port_.Open(sim_->ConsolePath())) << port_.LastError();
  link_.Resume(port_.Fd());
  EXPECT_EQ(Exchange(0, 39)->type, 39);
}

TEST_F(FaultsTest, PacedBytesTakeTheirWireTime) {
  sim_->SetBaud(9600);
  ASSERT_TRUE(Exchange(0, 39));
  const std::vector<TranscriptEntry> t = sim_->Transcript();
  ASSERT_EQ(t.size(), 2u);
  // The 13-byte answer takes 13.5 ms at 9600 baud, ten bits a byte.
  EXPECT_GE(t[1].time - t[0].time, std::chrono::microseconds(13'540));
}

}  // namespace
}  // namespace cusim
