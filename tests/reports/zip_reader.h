/*
 * Loads the whole archive into memory, finds the end record by scanning backward, walks the
 * central directory until an entry's name matches exactly, then returns that member's bytes as
 * they are for method 0 or inflated as raw deflate otherwise. A failed signature check, an absent
 * member or an inflate that does not reach stream end yields nullopt.
 */
#pragma once
// Reads one member of a zip archive (stored or deflated), enough to look into .xlsx files.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace testzip {

inline std::uint32_t U32(const std::string& d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}
inline std::uint16_t U16(const std::string& d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8);
}

inline std::optional<std::string> ReadMember(const std::string& path, const std::string& member) {
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 22) return std::nullopt;
  // The end record takes at least 22 bytes, so the scan starts there and steps back over any
  // archive comment.
  std::size_t eocd = d.size() - 22;
  while (eocd > 0 && U32(d, eocd) != 0x06054b50) --eocd;
  // The loop also stops at offset 0 without a match, so the signature is checked once more.
  if (U32(d, eocd) != 0x06054b50) return std::nullopt;
  const std::uint16_t count = U16(d, eocd + 10);
  std::size_t at = U32(d, eocd + 16);
  for (int i = 0; i < count; ++i) {
    if (U32(d, at) != 0x02014b50) return std::nullopt;
    const std::uint16_t method = U16(d, at + 10);
    const std::uint32_t packed = U32(d, at + 20), size = U32(d, at + 24);
    const std::uint16_t nameLen = U16(d, at + 28), extraLen = U16(d, at + 30), commentLen = U16(d, at + 32);
    const std::uint32_t local = U32(d, at + 42);
    const std::string name = d.substr(at + 46, nameLen);
    // Entries vary in length: with a 19-byte name and no extra field or comment, the next entry
    // starts 65 bytes on.
    at += 46u + nameLen + extraLen + commentLen;
    if (name != member) continue;
    // The data follows the 30-byte local header plus that header's own name and extra lengths,
    // which may differ from the central entry's.
    const std::size_t data = local + 30u + U16(d, local + 26) + U16(d, local + 28);
    if (method == 0) return d.substr(data, size);
    std::string out(size, '\0');
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.data() + data));
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace testzip
