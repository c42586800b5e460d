/*
 * Helpers of the report model: the row count summed over all groups, the joined heading, and the
 * split of cell text into lines.
 */
#include "reports/report_model.h"

namespace report {

std::size_t Report::RowCount() const {
  std::size_t n = 0;
  for (const auto& g : groups) n += g.rows.size();
  return n;
}

std::string Heading(const std::string& reportHeader, const std::string& title) {
  return reportHeader.empty() ? title : reportHeader + " - " + title;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR just before an LF is skipped, so CRLF ends one line, and a lone CR or LF ends one too.
    // Example: "a\r\nb\n" gives "a", "b" and "".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(text[i]);
    }
  }
  // There is always at least one line: empty text gives one empty line.
  lines.push_back(line);
  return lines;
}

}  // namespace report
