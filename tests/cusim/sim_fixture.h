#pragma once
// A simulator on a pseudo-terminal with the console's real link layer on the other end.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>

#include "cusim/simulator.h"
#include "link/serial_link.h"
#include "platform/serial_port.h"

namespace cusim {

class SimulatorFixture : public testing::Test {
 protected:
  static SimulatorOptions Options() {
    SimulatorOptions options;
    options.units = {1001, 1002, 1003};
    options.micOnDelay = std::chrono::milliseconds(0);
    return options;
  }

  void SetUp() override { Connect(Options()); }

  void Connect(const SimulatorOptions& options) {
    link_.Suspend();
    sim_ = std::make_unique<Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Open(&error)) << error;
    ASSERT_TRUE(sim_->Start());
    ASSERT_TRUE(port_.Open(sim_->ConsolePath())) << port_.LastError();
    link_.Resume(port_.Fd());
    link_.SetLinkOpen(true);
  }

  // Sends one frame and takes the next message (of any type) within the console's 2000 ms.
  std::optional<seriallink::LinkMessage> Exchange(
      std::uint32_t address, std::uint8_t type, std::initializer_list<std::uint8_t> payload = {}) {
    if (!link_.SendFrame(address, type, payload)) return std::nullopt;
    seriallink::LinkMessage m;
    if (!link_.ReceiveMessage(2000, seriallink::kAnyType, m)) return std::nullopt;
    return m;
  }

  // A command: true when it was acknowledged with type 2.
  bool Command(std::uint32_t address, std::uint8_t type,
               std::initializer_list<std::uint8_t> payload = {}) {
    const auto answer = Exchange(address, type, payload);
    return answer && answer->type == 2;
  }

  // True when the frame got no answer: a type-5 request sent after it is answered first.
  bool Unanswered(std::uint32_t address, std::uint8_t type,
                  std::initializer_list<std::uint8_t> payload = {}) {
    if (!link_.SendFrame(address, type, payload)) return false;
    const auto next = Exchange(0, 5);
    return next && next->type == 5;
  }

  static std::vector<std::uint8_t> Payload(const seriallink::LinkMessage& m) {
    return {m.Payload().begin(), m.Payload().end()};
  }

  std::unique_ptr<Simulator> sim_;
  serialport::SerialPort port_;
  seriallink::SerialLink link_;  // declared last: stops first
};

}  // namespace cusim
