/*
 * Writes a report as CSV through WriteAtomically. The file gets a byte order mark, then heading
 * and date, header lines, intro paragraphs, column titles, group captions with their rows, totals
 * and summary, one record per line with CRLF endings. Each field passes through CsvField, which
 * repairs the UTF-8 with ValidUtf8, replaces control characters and quotes the field when needed.
 */
#include <fstream>
#include <string_view>

#include "reports/writers.h"

namespace report {

std::string ValidUtf8(const std::string& text) {
  static const std::string kReplacement = "\xEF\xBF\xBD";
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = b(i);
    // The lead byte decides the sequence length; 0x80 to 0xC1 and 0xF5 upward are never valid
    // leads and get length 0.
    std::size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                                   : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (length > 1) {
      // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
      const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
      // Example: E0 80 80 fails here because 80 is below A0, so one replacement is written; each
      // following 80 is a lone continuation byte and becomes another, three in all. C3 A9 passes
      // and is copied unchanged.
      if (i + length > text.size() || b(i + 1) < low || b(i + 1) > high) length = 0;
      for (std::size_t k = 2; length && k < length; ++k)
        if ((b(i + k) & 0xC0) != 0x80) length = 0;
    }
    // Each bad byte becomes one replacement character and the scan moves on by a single byte, so
    // valid text after it is read normally again.
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string CsvField(const std::string& raw) {
  std::string text;
  for (char c : ValidUtf8(raw)) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters other than CR and LF, and DEL, become the replacement character; CR and
    // LF stay and force quoting below.
    if ((u < 0x20 && c != '\r' && c != '\n') || u == 0x7F)
      text += "\xEF\xBF\xBD";
    else
      text += c;
  }
  // A field starting with =, +, - or @ is quoted with a leading apostrophe, so a spreadsheet takes
  // it as text rather than as a formula.
  const bool formula = !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = formula ? "\"'" : "\"";
  for (char c : text) {
    // Embedded quotes are doubled, as CSV quoting requires.
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

namespace {

void Line(std::ofstream& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
  out << "\r\n";
}

}  // namespace

ExportResult WriteCsv(const Report& r, const std::filesystem::path& file, const Progress& progress) {
  return WriteAtomically(file, [&](const std::filesystem::path& temp) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The UTF-8 byte order mark, so spreadsheet programs read the file as UTF-8.
    out << "\xEF\xBB\xBF";
    Line(out, {r.heading, r.dateText});
    for (const auto& lv : r.headerLines) Line(out, {lv.label, lv.value});
    for (const auto& p : r.intro) Line(out, {p.caption, p.text});
    std::vector<std::string> titles;
    for (const auto& c : r.columns) titles.push_back(c.title);
    Line(out, titles);
    const std::size_t total = r.RowCount();
    std::size_t done = 0;
    for (const auto& g : r.groups) {
      if (!g.caption.empty()) Line(out, {g.caption});
      for (const auto& row : g.rows) {
        std::vector<std::string> fields;
        for (const auto& cell : row.cells) fields.push_back(cell.text);
        Line(out, fields);
        // Percent counts only detail rows: with 3 rows it reports 33, 66 and 100. Cancelling
        // returns without a commit, so the temporary file is removed.
        if (progress && !progress(static_cast<int>(++done * 100 / std::max<std::size_t>(total, 1))))
          return ExportResult::Cancelled();
      }
    }
    for (const auto& lv : r.totals) Line(out, {lv.label, lv.value});
    for (const auto& p : r.summary) Line(out, {p.caption, p.text});
    out.flush();
    // Write errors show only in the stream state, which is checked once after the flush.
    if (!out) return ExportResult::Failed(CannotWrite(file));
    return ExportResult{};
  });
}

}  // namespace report
