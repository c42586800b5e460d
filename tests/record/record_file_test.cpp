// The vote record's chain: appended lines verify; a changed byte, a deleted line, two lines
// swapped, a lost newline and an emptied file are each found at the line touched; an
// append never loses a whole entry, and a failed one leaves no half line.

#include "record/record_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "record/record_fixture.h"
#include "support/file_size_limit.h"

namespace {

using namespace recordtest;
using RecordFileTest = RecordTest;

TEST_F(RecordFileTest, AChainOfAppendedLinesVerifies) {
  EXPECT_EQ(record::VerifyRecord(file_).fault, record::Fault::Unreadable);  // missing: told, not thrown
  AppendChain();
  const record::VerifyResult result = record::VerifyRecord(file_);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.records, 4);
  // Written without a key: the report says the entries are unsigned.
  EXPECT_TRUE(record::VerifyReport(result).starts_with("Äänestyspöytäkirja on kunnossa: 4 merkintää.\nMerkintöjä ei "))
      << record::VerifyReport(result);
  const auto lines = Lines(ReadFile(file_));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].starts_with("{\"prev\":\"" + std::string(64, '0') + "\",\"kind\":\"vote\""));
  EXPECT_NE(lines[2].find("\"kind\":\"rollCall\""), std::string::npos);
}

TEST_F(RecordFileTest, EveryTamperingIsFoundAtTheLineTouched) {
  AppendChain();
  const auto original = Lines(ReadFile(file_));
  struct Case {
    const char* what;
    std::function<std::string(std::vector<std::string>)> change;
    int line;
    record::Fault fault;
  };
  // One byte made another (a hexadecimal digit stays one).
  const auto flip = [](std::vector<std::string> lines, std::size_t line, std::size_t at) {
    lines[line][at] = lines[line][at] == '0' ? '1' : '0';
    return Join(lines);
  };
  const Case cases[] = {
      {"a byte of the matter", [&](auto l) { return flip(l, 1, l[1].find("Matter") + 1); }, 2,
       record::Fault::HashMismatch},
      {"a digit of a count", [&](auto l) { return flip(l, 3, l[3].find("\"yes\":") + 6); }, 4,
       record::Fault::HashMismatch},
      {"a byte of the link", [&](auto l) { return flip(l, 2, 12); }, 3, record::Fault::HashMismatch},
      {"a byte of the hash", [&](auto l) { return flip(l, 0, l[0].size() - 5); }, 1, record::Fault::HashMismatch},
      {"a brace", [&](auto l) { return flip(l, 1, l[1].size() - 1); }, 2, record::Fault::Malformed},
      {"the newline after line 2",
       [&](auto l) {
         std::string text = Join(l);
         text[l[0].size() + 1 + l[1].size()] = ' ';
         return text;
       },
       2, record::Fault::HashMismatch},
      {"line 3 deleted",
       [](auto l) {
         l.erase(l.begin() + 2);
         return Join(l);
       },
       3, record::Fault::LinkMismatch},
      {"line 1 deleted",
       [](auto l) {
         l.erase(l.begin());
         return Join(l);
       },
       1, record::Fault::LinkMismatch},
      {"lines 2 and 3 swapped",
       [](auto l) {
         std::swap(l[1], l[2]);
         return Join(l);
       },
       2, record::Fault::LinkMismatch},
      {"an empty line put in",
       [](auto l) {
         l.insert(l.begin() + 1, "");
         return Join(l);
       },
       2, record::Fault::Malformed},
      {"the final newline removed", [](auto l) { return Join(l).substr(0, Join(l).size() - 1); }, 4,
       record::Fault::MissingNewline},
      {"the last line cut in half",
       [](auto l) { return Join(l).substr(0, Join(l).size() - l.back().size() / 2); }, 4, record::Fault::Incomplete},
      {"every line deleted", [](auto) { return std::string(); }, 1, record::Fault::MissingEntries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file_, c.change(original));
    const record::VerifyResult result = record::VerifyRecord(file_);
    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.records, c.line - 1);
    // The program's check names the line and exits with a fault.
    std::ostringstream out;
    EXPECT_EQ(record::VerifyCommand(file_, {}, out), 1);
    EXPECT_TRUE(out.str().starts_with("Rivi " + std::to_string(c.line) + ": ")) << out.str();
  }
}

// The last line of a file as a crash, an editor or a full disk leaves it, then one append:
// a whole entry that only lost its newline stays and gets it back; a partial line is moved
// byte for byte into a side file and the chain goes on from the last whole entry. No whole
// entry is lost in any case.
TEST_F(RecordFileTest, AnAppendKeepsEveryWholeEntryAndMovesAPartialLineAside) {
  AppendChain();
  const std::string whole = ReadFile(file_);
  const auto lines = Lines(whole);
  const std::string fifth = record::ComposeLine(lines.back(), VoteNumber(5, false));
  struct Case {
    const char* what;
    std::string text;
    std::string moved;  // the bytes the side file must hold, empty when nothing is moved
    int wholeEntries;   // before the append
  };
  const Case cases[] = {
      {"the final newline removed", whole.substr(0, whole.size() - 1), "", 4},
      {"a fifth line without its newline", whole + fifth, "", 5},
      {"a fifth line cut in half", whole + fifth.substr(0, fifth.size() / 2), fifth.substr(0, fifth.size() / 2), 4},
      {"one byte of a fifth line", whole + fifth.substr(0, 1), fifth.substr(0, 1), 4},
      {"the last line cut in half", whole.substr(0, whole.size() - lines.back().size() / 2 - 1),
       lines.back().substr(0, lines.back().size() - lines.back().size() / 2), 3},
      {"the only line without its newline", lines.front(), "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove(entry.path());
    WriteFile(file_, c.text);
    const record::VerifyResult before = record::VerifyRecord(file_);
    EXPECT_EQ(before.fault, c.moved.empty() ? record::Fault::MissingNewline : record::Fault::Incomplete);
    EXPECT_EQ(before.records, c.moved.empty() ? c.wholeEntries - 1 : c.wholeEntries);

    const record::AppendResult result = record::AppendRecord(file_, VoteNumber(6, true));
    EXPECT_EQ(result.newlineAdded, c.moved.empty());
    EXPECT_EQ(result.movedPartialLine.empty(), c.moved.empty());
    if (!c.moved.empty()) {
      EXPECT_EQ(result.movedPartialLine.parent_path(), folder_);
      EXPECT_EQ(ReadFile(result.movedPartialLine), c.moved);
      EXPECT_NE(record::AppendNotice(result).find(result.movedPartialLine.string()), std::string::npos);
    }
    const std::string after = ReadFile(file_);
    const record::VerifyResult verified = record::VerifyRecord(file_);
    EXPECT_TRUE(verified.Ok()) << record::VerifyReport(verified);
    EXPECT_EQ(verified.records, c.wholeEntries + 1);
    // Every whole entry is still there, byte for byte, in its place.
    const std::string kept = c.text.substr(0, c.text.size() - c.moved.size());
    EXPECT_EQ(after.substr(0, kept.size()), kept);
  }
}

// A write the system refuses part way (here the file-size limit) leaves the file as it was,
// with no half line that a later append would have to deal with.
TEST_F(RecordFileTest, AFailedAppendLeavesTheFileAsItWas) {
  AppendChain();
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string whole = ReadFile(file_);
  const Case cases[] = {{"after a whole line", whole}, {"after a line without its newline", whole.substr(0, whole.size() - 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file_, c.text);
    {
      const testsupport::FileSizeLimit limit(c.text.size() + 20);
      EXPECT_THROW(record::AppendRecord(file_, VoteNumber(5, false)), std::runtime_error);
    }
    EXPECT_EQ(ReadFile(file_), c.text);
    EXPECT_TRUE(record::AppendRecord(file_, VoteNumber(5, false)).movedPartialLine.empty());
    EXPECT_EQ(record::VerifyRecord(file_).records, 5);
  }
  // The first append fails: no empty record is left behind.
  std::filesystem::remove(file_);
  {
    const testsupport::FileSizeLimit limit(20);
    EXPECT_THROW(record::AppendRecord(file_, VoteNumber(1, false)), std::runtime_error);
  }
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(RecordFileTest, AFolderIsNoRecord) {
  std::ostringstream out;
  EXPECT_EQ(record::VerifyRecord(folder_).fault, record::Fault::Unreadable);
  EXPECT_EQ(record::VerifyCommand(folder_, {}, out), 1);
  EXPECT_TRUE(out.str().starts_with("Äänestyspöytäkirjaa ei voi lukea.")) << out.str();
}

TEST_F(RecordFileTest, TheProgramsCheckPrintsTheReportAndExitsWithItsOutcome) {
  AppendChain();
  std::ostringstream out;
  EXPECT_EQ(record::VerifyCommand(file_, {}, out), 0);
  EXPECT_TRUE(out.str().starts_with("Äänestyspöytäkirja on kunnossa: 4 merkintää.\n")) << out.str();
  auto lines = Lines(ReadFile(file_));
  lines.erase(lines.begin() + 1);
  WriteFile(file_, Join(lines));
  out.str("");
  EXPECT_EQ(record::VerifyCommand(file_, {}, out), 1);
  EXPECT_TRUE(out.str().starts_with("Rivi 2: ")) << out.str();
}

}  // namespace
