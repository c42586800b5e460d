/*
 * Verifies a hash-chained, optionally signed record text line by line, and turns the outcome into
 * a report and an exit status. line::Check takes one line apart. It checks the line's own hash and
 * its link to the whole previous line, then splits off a trailing signature and, on key lines, the
 * public key. VerifyText walks the lines in order, carrying the previous line and the key named by
 * the latest key line, and stops at the first fault with its line number. VerifyReport renders a
 * VerifyResult as string-table text, which VerifyCommand prints for the result of VerifyRecord.
 */
#include "record/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "common/string_table.h"
#include "record/record_key.h"
#include "record/record_line.h"

namespace record {
namespace {

// Only lowercase hex passes, so a hash written in capitals reads as Malformed; an expected prefix
// is lowered with Lower before it is compared.
bool IsHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

namespace line {

Fault Check(std::string_view line, std::string_view previous, Parts& parts) {
  // The shortest line that can hold the link field, its closing quote, the hash marker, a hash and
  // the end marker; anything shorter could not be indexed safely below.
  const std::size_t minimum = kPrevStart.size() + kHexLength + 1 + kHashStart.size() + kHexLength + kHashEnd.size();
  if (line.size() < minimum || !line.starts_with(kPrevStart) || !line.ends_with(kHashEnd) ||
      line[kPrevStart.size() + kHexLength] != '"')
    return Fault::Malformed;
  // The hash sits just before kHashEnd and the body is everything before kHashStart, so the bytes
  // hashed are the line up to the hash marker.
  const std::size_t hashAt = line.size() - kHashEnd.size() - kHexLength;
  const std::string_view prev = line.substr(kPrevStart.size(), kHexLength);
  const std::string_view hash = line.substr(hashAt, kHexLength);
  const std::string_view body = line.substr(0, hashAt - kHashStart.size());
  if (line.substr(body.size(), kHashStart.size()) != kHashStart || !IsHex(prev, kHexLength) ||
      !IsHex(hash, kHexLength))
    return Fault::Malformed;
  // Checks run in order (shape, then the line's own hash, then its link), so the first one that
  // fails is the fault reported.
  if (Sha256Hex(body) != hash) return Fault::HashMismatch;
  // The link is the hash of the whole previous line, its hash field included; the first line must
  // carry kHexLength zeros instead.
  const std::string expected = previous.empty() ? std::string(kHexLength, '0') : Sha256Hex(previous);
  if (prev != expected) return Fault::LinkMismatch;
  // Every field other than body and hash starts empty, so an unsigned line leaves both signature
  // and key empty.
  parts = Parts{body, {}, hash, {}};
  // A signature is kSigStart, kSignatureHexLength hex digits and a closing quote at the very end
  // of the body; everything before it is what was signed.
  const std::size_t sigLength = kSigStart.size() + kSignatureHexLength + 1;
  if (body.size() > sigLength && body.ends_with('"') &&
      body.substr(body.size() - sigLength, kSigStart.size()) == kSigStart &&
      IsHex(body.substr(body.size() - sigLength + kSigStart.size(), kSignatureHexLength), kSignatureHexLength)) {
    parts.signedBytes = body.substr(0, body.size() - sigLength);
    parts.signature = body.substr(body.size() - sigLength + kSigStart.size(), kSignatureHexLength);
  }
  // A key line's signed part has exactly this length, with kKeyFields right after the link's hex
  // digits and a closing quote at the end; any other shape leaves key empty and the line is
  // handled as a record.
  const std::size_t keyAt = kPrevStart.size() + kHexLength;
  if (parts.signedBytes.size() == keyAt + kKeyFields.size() + kPublicKeyHexLength + 1 &&
      parts.signedBytes.substr(keyAt, kKeyFields.size()) == kKeyFields && parts.signedBytes.ends_with('"'))
    parts.key = parts.signedBytes.substr(keyAt + kKeyFields.size(), kPublicKeyHexLength);
  return Fault::None;
}

}  // namespace line

VerifyResult VerifyText(std::string_view text, const VerifyOptions& options) {
  VerifyResult result;
  std::string_view previous, currentKey;
  // Given a key: the first line from which no line of that key vouches for the rest (0: none).
  int unvouched = options.key ? 1 : 0;
  bool expectFound = false;
  std::size_t at = 0;
  int number = 0;
  // Records the fault and its line number and returns the result as it was filled so far.
  const auto fail = [&](Fault fault, int where) {
    result.fault = fault;
    result.line = where;
    return result;
  };
  while (at < text.size()) {
    ++number;
    const std::size_t newline = text.find('\n', at);
    const std::string_view line = text.substr(at, newline == std::string_view::npos ? text.size() - at : newline - at);
    line::Parts parts;
    const Fault fault = line::Check(line, previous, parts);
    // The last piece has no newline but is still checked: a well-formed final line reports
    // MissingNewline, while a damaged one reports Incomplete, as a write cut short would leave.
    if (newline == std::string_view::npos)
      return fail(fault == Fault::None ? Fault::MissingNewline : Fault::Incomplete, number);
    if (fault != Fault::None) return fail(fault, number);
    at = newline + 1;
    if (!parts.key.empty()) {
      // A key line signs itself, and through its link everything before it.
      if (parts.signature.empty() || !SignatureValid(parts.key, parts.signedBytes, parts.signature))
        return fail(Fault::BadSignature, number);
      // Lines after this one are checked against this key until the next key line; key lines
      // themselves never count as records.
      currentKey = parts.key;
      result.publicKey = std::string(parts.key);
      // A key line matching the caller's key vouches for every line so far, which clears any
      // earlier unvouched line.
      if (options.key && KeyMatches(*options.key, parts.key)) unvouched = 0;
    } else {
      // Unsigned lines are accepted only before the first key line; once a key has been named,
      // each record must carry a signature that is valid under it.
      if (currentKey.empty()) {
        if (!parts.signature.empty()) return fail(Fault::UnknownKey, number);  // signed, no key named
        ++result.unsignedEntries;
      } else if (parts.signature.empty() || !SignatureValid(currentKey, parts.signedBytes, parts.signature)) {
        return fail(Fault::BadSignature, number);
      }
      if (options.key && unvouched == 0 && !KeyMatches(*options.key, currentKey)) unvouched = number;
      ++result.records;
      result.lastHash = std::string(parts.hash);
      // A prefix of a record's hash is enough, in any letter case; key lines never satisfy it.
      if (options.expect && parts.hash.starts_with(Lower(*options.expect))) expectFound = true;
    }
    previous = line;
  }
  if (number == 0) return fail(Fault::MissingEntries, 1);  // the console never leaves a record empty
  if (unvouched != 0) return fail(Fault::UnknownKey, unvouched);
  // Points past the last line, because the wanted record is absent rather than damaged.
  if (options.expect && !expectFound) return fail(Fault::MissingEntries, number + 1);
  return result;
}

std::string VerifyReport(const VerifyResult& result) {
  std::string report;
  int why = 0;
  switch (result.fault) {
    // Success gives the record count, the key's fingerprint when a key line was seen, and the
    // unsigned count, whose text is chosen by whether any key was seen.
    case Fault::None:
      report = strings::Format(strings::Str(18900), {result.records});
      if (!result.publicKey.empty()) report += "\n" + strings::Fill(strings::Str(18855), {Fingerprint(result.publicKey)});
      if (result.unsignedEntries > 0)
        report += "\n" + strings::Format(strings::Str(result.publicKey.empty() ? 18856 : 18857), {result.unsignedEntries});
      return report;
    case Fault::Unreadable: return strings::Str(18901) + "\n" + result.error;
    case Fault::Incomplete: why = 18903; break;
    case Fault::Malformed: why = 18904; break;
    case Fault::HashMismatch: why = 18905; break;
    case Fault::LinkMismatch: why = 18906; break;
    case Fault::MissingNewline: why = 18851; break;
    case Fault::MissingEntries: why = 18852; break;
    case Fault::BadSignature: why = 18853; break;
    case Fault::UnknownKey: why = 18854; break;
  }
  // Each fault gives its line and reason, then a text formatted with line - 1, the number of lines
  // before the faulty one.
  return strings::Format(strings::Str(18902), {result.line}) + strings::Str(why) + "\n" +
         strings::Format(strings::Str(18907), {result.line - 1});
}

int VerifyCommand(const std::filesystem::path& file, const VerifyOptions& options, std::ostream& out) {
  const VerifyResult result = VerifyRecord(file, options);
  out << VerifyReport(result) << '\n';
  // Exit status is 0 only when the result is Ok, and 1 for any fault.
  return result.Ok() ? 0 : 1;
}

}  // namespace record
