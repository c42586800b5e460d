#pragma once
// A small vote record to tamper with: four entries (open and closed votes, a roll call
// between), written in a folder of its own for each test, and the helpers that read and
// rewrite its lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "record/record_entries.h"
#include "record/record_file.h"
#include "record/record_key.h"
#include "support/isolated_env.h"

namespace recordtest {

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + '\n';
  return text;
}

inline std::string VoteNumber(int serial, bool closed) {
  record::VoteEntry v;
  v.time = "2024-05-02 10:0" + std::to_string(serial) + ":00";
  v.serial = serial;
  v.matter = "Matter " + std::to_string(serial);
  v.closed = closed;
  v.yes = 2;
  v.no = 1;
  v.yesWeight = 2.5;
  if (!closed) v.voters = {{1, 10, "Anna", true, 3, false, false}, {2, 11, "Bert", true, 1, true, false}};
  return record::VoteObject(v);
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testsupport::IsolateEnvironment()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    file_ = folder_ / record::kFileName;
  }
  // Four votes, open and closed, and a roll call between.
  void AppendChain(const record::SigningKey* key = nullptr) {
    record::AppendRecord(file_, VoteNumber(1, false), key);
    record::AppendRecord(file_, VoteNumber(2, true), key);
    record::RollCallEntry rc;
    rc.time = "2024-05-02 11:00:00";
    rc.mode = 3;
    rc.seats = {{1, 10, 101, "Anna", true}, {2, 11, 102, "Bert", false}};
    record::AppendRecord(file_, record::RollCallObject(rc), key);
    record::AppendRecord(file_, VoteNumber(4, false), key);
  }

  std::filesystem::path folder_, file_;
};

}  // namespace recordtest
