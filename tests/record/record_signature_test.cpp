// The signed vote record: the installation's key pair is made once and kept to its owner;
// a record written with it verifies with its key and no other; every way of tampering with
// it is found at the line touched and named; a record written before signing verifies as
// unsigned, says so, and is signed from its next entry on; no whole entry is lost on an
// append after a cut or an edit, and a record that fails its check is set aside, not
// appended to.

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "record/record_fixture.h"

namespace {

using namespace recordtest;

constexpr std::size_t kLinkEnd = 9 + 64;  // {"prev":"<64 hex>

// The lines linked and hashed anew, everything else (signatures too) as it was: what an
// editor without the key can do to make a changed record look intact.
std::string Relink(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::size_t hashAt = line.rfind(",\"hash\":\"");
    std::string body = "{\"prev\":\"" + (out.empty() ? std::string(64, '0') : record::Sha256Hex(out.back())) +
                       line.substr(kLinkEnd, hashAt - kLinkEnd);
    out.push_back(body + ",\"hash\":\"" + record::Sha256Hex(body) + "\"}");
  }
  return Join(out);
}

// The entry's object inside a line: the fields between the link and the signature or hash.
std::string ObjectOf(const std::string& line) {
  std::size_t end = line.rfind(",\"sig\":\"");
  if (end == std::string::npos) end = line.rfind(",\"hash\":\"");
  return "{" + line.substr(kLinkEnd + 2, end - kLinkEnd - 2) + "}";
}

// The entries written anew from the first, signed with key (none: unsigned): what the
// holder of another key can do.
std::string Rewrite(const std::vector<std::string>& objects, const record::SigningKey* key) {
  std::vector<std::string> lines;
  for (const std::string& object : objects)
    lines.push_back(record::ComposeLine(lines.empty() ? std::string() : lines.back(), object, key));
  return Join(lines);
}

std::string ChangeFigure(std::string line) {
  const std::size_t at = line.find("\"yes\":2");
  line[at + 6] = '3';
  return line;
}

std::string EntryHash(const std::string& line) { return line.substr(line.size() - 66, 12); }

mode_t Permissions(const std::filesystem::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 0777;
}

class RecordSignatureTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    key_ = record::LoadOrCreateKey(folder_ / "key");
    other_ = record::LoadOrCreateKey(folder_ / "other");
  }
  std::string KeyObject(const record::SigningKey& key) {
    return "{\"kind\":\"recordKey\",\"key\":\"" + key.publicHex + "\"}";
  }
  record::SigningKey key_, other_;
};

TEST_F(RecordSignatureTest, TheKeyPairIsMadeOnceAndKeptToItsOwner) {
  const auto keys = folder_ / "key";
  EXPECT_EQ(Permissions(keys / record::kSecretKeyFileName), 0600u);
  EXPECT_EQ(Permissions(keys / record::kPublicKeyFileName), 0600u);
  EXPECT_EQ(ReadFile(keys / record::kPublicKeyFileName), key_.publicHex + "\n");
  std::filesystem::permissions(keys / record::kSecretKeyFileName, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(record::LoadOrCreateKey(keys).publicHex, key_.publicHex);  // the same pair again
  EXPECT_EQ(Permissions(keys / record::kSecretKeyFileName), 0600u);     // closed to others again
  EXPECT_NE(other_.publicHex, key_.publicHex);

  const std::string fingerprint = record::Fingerprint(key_.publicHex);
  EXPECT_TRUE(std::regex_match(fingerprint, std::regex("[0-9a-f]{4}(-[0-9a-f]{4}){3}"))) << fingerprint;
  std::string upper = key_.publicHex, bare = fingerprint;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::erase(bare, '-');
  for (const std::string& given : {key_.publicHex, upper, fingerprint, bare}) EXPECT_TRUE(record::KeyMatches(given, key_.publicHex)) << given;
  EXPECT_FALSE(record::KeyMatches(record::Fingerprint(other_.publicHex), key_.publicHex));
  EXPECT_FALSE(record::KeyMatches(fingerprint.substr(0, 9), key_.publicHex));
}

TEST_F(RecordSignatureTest, ASignedRecordNamesItsKeyAndVerifiesWithItAlone) {
  AppendChain(&key_);
  const auto lines = Lines(ReadFile(file_));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(ObjectOf(lines[0]), KeyObject(key_));
  for (const std::string& line : lines) EXPECT_NE(line.find(",\"sig\":\""), std::string::npos);

  const record::VerifyResult result = record::VerifyRecord(file_);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.records, 4);
  EXPECT_EQ(result.publicKey, key_.publicHex);
  EXPECT_EQ(result.unsignedEntries, 0);
  EXPECT_EQ(result.lastHash.substr(0, 12), EntryHash(lines.back()));
  EXPECT_NE(record::VerifyReport(result).find(record::Fingerprint(key_.publicHex)), std::string::npos);

  std::ostringstream out;
  EXPECT_EQ(record::VerifyCommand(file_, {record::Fingerprint(key_.publicHex), EntryHash(lines[2])}, out), 0);
  EXPECT_EQ(record::VerifyCommand(file_, {record::Fingerprint(other_.publicHex), std::nullopt}, out), 1);
}

TEST_F(RecordSignatureTest, EveryTamperingIsFoundNamedAndNoWholeEntryIsLost) {
  AppendChain(&key_);
  const auto original = Lines(ReadFile(file_));  // the key line and four entries
  std::vector<std::string> objects;
  for (const std::string& line : original) objects.push_back(ObjectOf(line));
  const std::string fifth = record::ComposeLine(original.back(), VoteNumber(5, false), &key_);
  const std::string last = EntryHash(original.back());
  const std::string key = record::Fingerprint(key_.publicHex);
  using Lines_ = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<std::string(Lines_)> change;  // null: the record's path is a folder
    record::VerifyOptions options;
    record::Fault fault;
    int line;
    bool appendKeepsAll = false;  // an append then keeps every whole line and verifies
  };
  const Case cases[] = {
      {"a folder", nullptr, {}, record::Fault::Unreadable, 0},
      {"the last entry deleted",
       [](Lines_ l) {
         l.pop_back();
         return Join(l);
       },
       {std::nullopt, last}, record::Fault::MissingEntries, 5},
      {"the file emptied", [](Lines_) { return std::string(); }, {}, record::Fault::MissingEntries, 1},
      {"replaced by an older copy", [](Lines_ l) { return Join(Lines_(l.begin(), l.begin() + 3)); },
       {key, last}, record::Fault::MissingEntries, 4},
      {"the final newline dropped", [](Lines_ l) { return Join(l).substr(0, Join(l).size() - 1); }, {},
       record::Fault::MissingNewline, 5, true},
      {"a new last line cut in half", [&](Lines_ l) { return Join(l) + fifth.substr(0, fifth.size() / 2); }, {},
       record::Fault::Incomplete, 6, true},
      {"a figure changed and every hash recomputed",
       [](Lines_ l) {
         l[2] = ChangeFigure(l[2]);
         return Relink(l);
       },
       {}, record::Fault::BadSignature, 3},
      {"a figure changed and the record rewritten unsigned",
       [&](Lines_) {
         Lines_ o(objects.begin() + 1, objects.end());
         o[1] = ChangeFigure(o[1]);
         return Rewrite(o, nullptr);
       },
       {key, std::nullopt}, record::Fault::UnknownKey, 1},
      {"a figure changed and re-signed with another key",
       [&](Lines_) {
         Lines_ o = objects;
         o[0] = KeyObject(other_);
         o[2] = ChangeFigure(o[2]);
         return Rewrite(o, &other_);
       },
       {key, std::nullopt}, record::Fault::UnknownKey, 1},
      {"two entries swapped",
       [](Lines_ l) {
         std::swap(l[2], l[3]);
         return Join(l);
       },
       {}, record::Fault::LinkMismatch, 3},
      {"two entries swapped and relinked",
       [](Lines_ l) {
         std::swap(l[2], l[3]);
         return Relink(l);
       },
       {}, record::Fault::BadSignature, 3},
      {"an unsigned entry added", [&](Lines_ l) { return Join(l) + record::ComposeLine(l.back(), VoteNumber(5, false)) + "\n"; },
       {}, record::Fault::BadSignature, 6},
      {"an entry signed with another key added",
       [&](Lines_ l) { return Join(l) + record::ComposeLine(l.back(), VoteNumber(5, false), &other_) + "\n"; }, {},
       record::Fault::BadSignature, 6},
      {"another key's line and entry added",
       [&](Lines_ l) {
         l.push_back(record::ComposeLine(l.back(), KeyObject(other_), &other_));
         l.push_back(record::ComposeLine(l.back(), VoteNumber(5, false), &other_));
         return Join(l);
       },
       {key, std::nullopt}, record::Fault::UnknownKey, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = c.change ? file_ : folder_;
    const std::string text = c.change ? c.change(original) : std::string();
    if (c.change) WriteFile(file_, text);
    const record::VerifyResult result = record::VerifyRecord(path, c.options);
    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.line, c.line);
    std::ostringstream out;
    EXPECT_EQ(record::VerifyCommand(path, c.options, out), 1);
    if (c.line > 0) {
      EXPECT_TRUE(out.str().starts_with("Rivi " + std::to_string(c.line) + ": ")) << out.str();
    }
    if (!c.change || text.empty()) continue;
    if (!c.appendKeepsAll) {
      // A record that fails its own check (no key or anchor needed) is never appended to:
      // it is set aside byte for byte and the console's entry begins a new record.
      const record::AppendResult appended = record::AppendRecord(file_, VoteNumber(6, true), &key_);
      EXPECT_EQ(appended.setAside.empty(), c.options.key || c.options.expect);
      if (!appended.setAside.empty()) {
        EXPECT_EQ(ReadFile(appended.setAside), text);
        EXPECT_NE(record::AppendNotice(appended).find(appended.setAside.string()), std::string::npos);
        EXPECT_EQ(record::VerifyRecord(file_).records, 1);
        std::filesystem::remove(appended.setAside);
      }
      continue;
    }
    const std::string kept = text.substr(0, text.rfind('\n') + 1);
    record::AppendRecord(file_, VoteNumber(6, true), &key_);
    const std::string after = ReadFile(file_);
    EXPECT_TRUE(after.starts_with(kept));
    EXPECT_GE(Lines(after).size(), Lines(text).size());
    EXPECT_TRUE(record::VerifyRecord(file_, {key, std::nullopt}).Ok()) << record::VerifyReport(record::VerifyRecord(file_));
  }
}

TEST_F(RecordSignatureTest, AnOldRecordVerifiesAsUnsignedAndIsSignedFromItsNextEntry) {
  AppendChain();
  const std::string key = record::Fingerprint(key_.publicHex);
  record::VerifyResult result = record::VerifyRecord(file_);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.unsignedEntries, 4);
  EXPECT_EQ(record::VerifyReport(result),
            "Äänestyspöytäkirja on kunnossa: 4 merkintää.\nMerkintöjä ei ole allekirjoitettu: pöytäkirja on "
            "kirjoitettu ennen allekirjoituksia (4 allekirjoittamatonta merkintää).");
  EXPECT_EQ(record::VerifyRecord(file_, {key, std::nullopt}).fault, record::Fault::UnknownKey);

  record::AppendRecord(file_, VoteNumber(5, false), &key_);
  const auto lines = Lines(ReadFile(file_));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(ObjectOf(lines[4]), KeyObject(key_));  // the key line follows the old entries
  result = record::VerifyRecord(file_, {key, std::nullopt});
  EXPECT_TRUE(result.Ok()) << record::VerifyReport(result);
  EXPECT_EQ(result.records, 5);
  EXPECT_EQ(result.unsignedEntries, 4);
  // The key line's signature covers the old entries through its link.
  auto changed = lines;
  changed[1] = ChangeFigure(changed[1]);
  WriteFile(file_, Relink(changed));
  result = record::VerifyRecord(file_);
  EXPECT_EQ(result.fault, record::Fault::BadSignature);
  EXPECT_EQ(result.line, 5);
}

}  // namespace
