// Every message type through the real link layer: the reply layouts, both firmware branches, the
// set messages changing what the reads report, and the delegate units.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace cusim {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MessagesTest : public SimulatorFixture {};

// Each case pairs a read type with the payload length of its answer. Every answer keeps the
// request's type and address 0.
TEST_F(MessagesTest, EveryRequestIsAnsweredWithItsOwnTypeAndLayout) {
  struct Case {
    std::uint8_t type;
    std::size_t length;
  };
  const Case cases[] = {{5, 9},  {22, 6}, {24, 3}, {28, 3}, {32, 3}, {34, 3}, {39, 7}, {41, 2},
                        {42, 4}, {43, 4}, {44, 4}, {45, 3}, {50, 1}, {72, 4}, {76, 2}, {77, 3}};
  for (const Case& c : cases) {
    const auto reply = Exchange(0, c.type);
    ASSERT_TRUE(reply) << int{c.type};
    EXPECT_EQ(reply->type, c.type);
    EXPECT_EQ(reply->length, c.length) << int{c.type};
    EXPECT_EQ(reply->address, 0u);
  }
  // Versions and serial number: 2.06, 1.30, 0x0A1B2C.
  EXPECT_EQ(Payload(*Exchange(0, 5)), (Bytes{0, 206, 0, 0, 0, 130, 0x0A, 0x1B, 0x2C}));
  // Command buffer: free space and capacity.
  EXPECT_EQ(Payload(*Exchange(0, 42)), (Bytes{1, 0, 1, 0}));
}

// Each set is acknowledged, and the matching read then carries the value just set.
TEST_F(MessagesTest, SetMessagesAreAcknowledgedAndChangeWhatTheReadsReport) {
  struct Case {
    std::uint8_t set;
    std::initializer_list<std::uint8_t> payload;
    std::uint8_t read;
    Bytes reported;
  };
  const Case cases[] = {
      {23, {3, 9}, 22, {3, 12, 0, 9, 12, 0}},
      {25, {7}, 24, {7, 0, 31}},
      {29, {31}, 28, {31, 0, 31}},
      {33, {5}, 32, {5, 0, 31}},
      {35, {6}, 34, {6, 0, 31}},
      {78, {4}, 77, {4, 0, 31}},
      {11, {150, 190, 0}, 43, {150, 190, 255, 0}},
      {12, {140, 170, 1}, 44, {140, 170, 255, 0}},
      {14, {10, 1}, 45, {10, 30, 1}},
      {75, {4, 6}, 76, {4, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Command(0, c.set, c.payload)) << int{c.set};
    const auto read = Exchange(0, c.read);
    ASSERT_TRUE(read) << int{c.read};
    EXPECT_EQ(Payload(*read), c.reported) << int{c.read};
  }
  // Type 40 with {1, 1} turns on both control and power-off, and {0} turns control off again.
  EXPECT_TRUE(Command(0, 40, {1, 1}));
  EXPECT_TRUE(
      sim_->WithCentralUnit([](CentralUnit& u) { return u.Controlled() && u.PowerOffEnabled(); }));
  EXPECT_TRUE(Command(0, 40, {0}));
  EXPECT_FALSE(sim_->WithCentralUnit([](CentralUnit& u) { return u.Controlled(); }));
}

TEST_F(MessagesTest, FirmwareBelow206SpeaksTypes30And31And51Only) {
  SimulatorOptions options = Options();
  options.cuVersion = 205;
  // Connect rebuilds the simulator with firmware 205.
  Connect(options);
  EXPECT_EQ(Payload(*Exchange(0, 5))[1], 205);
  EXPECT_TRUE(Command(0, 31, {8}));
  EXPECT_EQ(Payload(*Exchange(0, 30)), (Bytes{8, 0, 31}));
  EXPECT_TRUE(Command(0, 51, {3}));
  EXPECT_EQ(Payload(*Exchange(0, 50)), (Bytes{3}));
  for (std::uint8_t type : Bytes{75, 76, 77, 78})
    EXPECT_TRUE(Unanswered(0, type, {1, 1})) << int{type};
}

// The default firmware, 206 as read through type 5, gives no answer to 30, 31 and 51, and type 100
// is unanswered too.
TEST_F(MessagesTest, Firmware206AndLaterDoesNotKnow30And31And51) {
  for (std::uint8_t type : Bytes{30, 31, 51}) EXPECT_TRUE(Unanswered(0, type, {1})) << int{type};
  EXPECT_TRUE(Unanswered(0, 100));
}

TEST_F(MessagesTest, MicrophonesGoOnAndOffPerChannel) {
  EXPECT_TRUE(Command(1001, 8, {2, 0}));
  EXPECT_TRUE(Command(1002, 8, {1, 1}));
  EXPECT_EQ(Payload(*Exchange(0, 39)), (Bytes{1, 1, 0, 128, 140, 0, 20}));
  EXPECT_TRUE(Command(1001, 1, {2, 1}));
  EXPECT_EQ(Payload(*Exchange(0, 39)), (Bytes{1, 0, 0, 128, 0, 0, 20}));
  // The delegate switches his own microphone off.
  sim_->WithCentralUnit([](CentralUnit& u) { u.SwitchMicOff(1002); });
  // After 1002 switches himself off, the first byte of the type 39 read drops to 0.
  EXPECT_EQ(Payload(*Exchange(0, 39))[0], 0);
  // Every microphone off.
  EXPECT_TRUE(Command(1001, 8, {1, 0}));
  EXPECT_TRUE(Command(1003, 8, {3, 0}));
  EXPECT_TRUE(Command(0, 1, {0, 1}));
  EXPECT_EQ(Payload(*Exchange(0, 39)), (Bytes{0, 0, 0, 0, 0, 0, 20}));
  // With a delay the microphone is not on at once.
  sim_->WithCentralUnit([](CentralUnit& u) { u.SetMicOnDelay(std::chrono::seconds(60)); });
  EXPECT_TRUE(Command(1001, 8, {3, 0}));
  // With a 60 s delay, byte 2 of the read still shows the channel off.
  EXPECT_EQ(Payload(*Exchange(0, 39))[2], 0);
}

TEST_F(MessagesTest, KeyPressesQueueOldestFirstAndType9CancelsThem) {
  sim_->WithCentralUnit([](CentralUnit& u) {
    u.SetBattery(1002, 150);
    u.PressKey(1002, KeyKind::kSpeak);
    u.PressKey(1001, KeyKind::kReply);
  });
  // Presses come out oldest first. A reply press has a nonzero first byte, and an empty queue is
  // answered with address 0.
  auto press = Exchange(0, 41);
  EXPECT_EQ(press->address, 1002u);
  EXPECT_EQ(Payload(*press), (Bytes{0, 150}));
  press = Exchange(0, 41);
  EXPECT_EQ(press->address, 1001u);
  EXPECT_NE(press->payload[0], 0);
  EXPECT_EQ(Exchange(0, 41)->address, 0u);

  // Type 73 makes the unit answer with a key press.
  EXPECT_TRUE(Command(1003, 73, {0}));
  EXPECT_EQ(Exchange(0, 41)->address, 1003u);

  sim_->WithCentralUnit([](CentralUnit& u) {
    u.PressKey(1001, KeyKind::kSpeak);
    u.PressKey(1002, KeyKind::kSpeak);
    u.PressKey(1001, KeyKind::kReply);
  });
  // Type 9 to 1001 removes both of his presses and leaves 1002's. To address 0 it empties the
  // queue.
  EXPECT_TRUE(Command(1001, 9));
  EXPECT_EQ(Exchange(0, 41)->address, 1002u);
  EXPECT_EQ(Exchange(0, 41)->address, 0u);
  sim_->WithCentralUnit([](CentralUnit& u) { u.PressKey(1003, KeyKind::kSpeak); });
  EXPECT_TRUE(Command(0, 9));
  EXPECT_EQ(Exchange(0, 41)->address, 0u);
}

TEST_F(MessagesTest, UnitsAreArmedReadAndDisarmed) {
  EXPECT_TRUE(Command(1001, 16, {1}));
  EXPECT_TRUE(Command(1002, 16, {2}));
  // Type 48 activates the vote keys, and only armed units can vote.
  EXPECT_TRUE(Command(0, 48));
  sim_->WithCentralUnit([](CentralUnit& u) {
    EXPECT_TRUE(u.PressVoteKey(1001, 3));
    EXPECT_TRUE(u.PressVoteKey(1002, 1));
    EXPECT_FALSE(u.PressVoteKey(1003, 2));  // not armed
  });
  const auto reading = Exchange(1001, 17);
  EXPECT_EQ(reading->type, 17);
  EXPECT_EQ(reading->address, 1001u);
  EXPECT_EQ(Payload(*reading), Bytes{3});
  EXPECT_EQ(Payload(*Exchange(1002, 17)), Bytes{1});
  // The unarmed 1003 reads 0.
  EXPECT_EQ(Payload(*Exchange(1003, 17)), Bytes{0});
  // Type 49 deactivates the keys, and type 16 with {0} to address 0 disarms every unit.
  EXPECT_TRUE(Command(0, 49));
  EXPECT_FALSE(sim_->WithCentralUnit([](CentralUnit& u) { return u.PressVoteKey(1001, 1); }));
  EXPECT_TRUE(Command(0, 16, {0}));
  EXPECT_EQ(sim_->WithCentralUnit([](CentralUnit& u) { return u.FindUnit(1001)->armedMode; }), 0);
}

TEST_F(MessagesTest, UnitsThatAreOffOrUnknownDoNotAnswer) {
  EXPECT_TRUE(Unanswered(4242, 17));
  sim_->WithCentralUnit([](CentralUnit& u) { u.SetUnitOn(1002, false); });
  EXPECT_TRUE(Unanswered(1002, 8, {1, 0}));
  EXPECT_TRUE(Command(0, 38));  // every unit off
  // After type 38, 1001 no longer answers a read and 1003 no longer answers a test call.
  EXPECT_TRUE(Unanswered(1001, 17));
  EXPECT_TRUE(Unanswered(1003, 73, {0}));
}

}  // namespace
}  // namespace cusim
