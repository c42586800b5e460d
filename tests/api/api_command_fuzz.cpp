// libFuzzer target: arbitrary bytes as a client's command message. The parser never fails
// on them: a message without an error names a known command with an id, and a field is named only
// with bad_field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "api/api_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const api::ParsedCommand parsed = api::ParseCommand(message, 4096);
  if (parsed.error.isEmpty() && parsed.type.isEmpty()) std::abort();
  if (!parsed.field.isEmpty() && parsed.error != QLatin1String("bad_field")) std::abort();
  if (parsed.error.isEmpty() && !parsed.id.isString() && !parsed.id.isDouble()) std::abort();
  return 0;
}
