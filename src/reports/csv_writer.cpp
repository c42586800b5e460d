#include <fstream>

#include "reports/writers.h"

namespace report {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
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
        if (progress && !progress(static_cast<int>(++done * 100 / std::max<std::size_t>(total, 1))))
          return ExportResult::Cancelled();
      }
    }
    for (const auto& lv : r.totals) Line(out, {lv.label, lv.value});
    for (const auto& p : r.summary) Line(out, {p.caption, p.text});
    out.flush();
    if (!out) return ExportResult::Failed("Cannot write " + file.string());
    return ExportResult{};
  });
}

}  // namespace report
