#include <cstdint>
#include <fstream>

#include "reports/writers.h"

namespace report {
namespace {

// Decodes one UTF-8 sequence at text[i], advancing i; invalid bytes read as U+FFFD.
std::uint32_t NextCodePoint(const std::string& text, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return 0xFFFD;
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b(i++) & 0x3Fu);
  }
  return cp;
}

void Unicode(std::string& out, std::uint32_t unit) {
  // \uN takes a signed 16-bit number; "?" is what older readers show instead.
  out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))) + '?';
}

constexpr int kTwipsPerMm = 57;  // 1440 twips an inch

const char* AlignCode(Align a) { return a == Align::Center ? "\\qc" : a == Align::Right ? "\\qr" : "\\ql"; }

}  // namespace

std::string RtfText(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    const std::uint32_t cp = NextCodePoint(utf8, i);
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n' || cp == '\r') {
      out += "\\line ";
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp >= 0x20 && cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x10000) {
      const std::uint32_t v = cp - 0x10000;
      Unicode(out, 0xD800 + (v >> 10));
      Unicode(out, 0xDC00 + (v & 0x3FF));
    } else if (cp >= 0x80) {
      Unicode(out, cp);
    }
  }
  return out;
}

namespace {

std::string TableRow(const std::vector<Column>& columns, const std::vector<Cell>& cells, bool bold, bool header) {
  std::string out = "\\trowd\\trgaph57\\trleft0";
  if (header) out += "\\trhdr";
  int right = 0;
  for (const auto& c : columns) {
    right += static_cast<int>(c.widthMm * kTwipsPerMm);
    out += "\\cellx" + std::to_string(right);
  }
  out += "\n";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Cell cell = i < cells.size() ? cells[i] : Cell{};
    out += "\\pard\\intbl";
    out += AlignCode(columns[i].align);
    out += "{";
    if (bold) out += "\\b";
    if (cell.underline || header) out += "\\ul";
    if (cell.strikeOut) out += "\\strike";
    out += " " + RtfText(cell.text) + "}\\cell\n";
  }
  return out + "\\row\n";
}

std::string Para(const std::string& text, bool bold = false) {
  return std::string("{\\pard") + (bold ? "\\b" : "") + " " + RtfText(text) + "\\par}\n";
}

std::string LabelLine(const LabelValue& lv) { return "{\\pard " + RtfText(lv.label) + "\\tab " + RtfText(lv.value) + "\\par}\n"; }

}  // namespace

ExportResult WriteRtf(const Report& r, const std::filesystem::path& file, const Progress& progress) {
  return WriteAtomically(file, [&](const std::filesystem::path& temp) {
    std::string doc =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n"
        "\\paperw11906\\paperh16838\\margl850\\margr850\\margt850\\margb850\\f0\\fs20\n";
    // With a title page (\titlepg below) the first page takes its own header and footer:
    // both carry the page number, so every page is numbered.
    const std::string pageNumber =
        r.pageCaption.empty() ? std::string() : "\\pard\\qr " + RtfText(r.pageCaption) + " \\chpgn\\par}\n";
    if (!pageNumber.empty()) {
      doc += "{\\footer" + pageNumber;
      if (r.headingOnEveryPage) doc += "{\\footerf" + pageNumber;
    }
    // The word processor breaks the pages: the heading opens the text, and one meant for
    // every page is also the page header from the second page on (a reader that skips page
    // headers still shows it once). The table's title row repeats at the top of each page.
    std::string top = "{\\pard\\b\\fs28 " + RtfText(r.heading) + "\\par}\n";
    if (!r.dateText.empty()) top += Para(r.dateText);
    for (const auto& lv : r.headerLines) top += LabelLine(lv);
    if (r.headingOnEveryPage) doc += "\\titlepg{\\headerf\\pard\\par}{\\header" + top + "}\n";
    doc += top;
    for (const auto& p : r.intro) doc += Para(p.caption, true) + Para(p.text);
    std::vector<Cell> titles;
    for (const auto& c : r.columns) titles.push_back(Cell{c.title, false, false});
    if (!r.columns.empty()) doc += TableRow(r.columns, titles, true, true);
    const std::size_t total = r.RowCount();
    std::size_t done = 0;
    for (const auto& g : r.groups) {
      if (!g.caption.empty()) {
        double width = 0;
        for (const auto& c : r.columns) width += c.widthMm;
        doc += TableRow({Column{"", width, Align::Left, false}}, {Cell{g.caption, false, false}}, true, false);
      }
      for (const auto& row : g.rows) {
        doc += TableRow(r.columns, row.cells, row.bold, false);
        if (progress && !progress(static_cast<int>(++done * 100 / std::max<std::size_t>(total, 1))))
          return ExportResult::Cancelled();
      }
    }
    doc += "\\pard\\par\n";
    for (const auto& lv : r.totals) doc += LabelLine(lv);
    for (const auto& p : r.summary) doc += Para(p.caption, true) + Para(p.text);
    doc += "}\n";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc;
    out.flush();
    if (!out) return ExportResult::Failed(CannotWrite(file));
    return ExportResult{};
  });
}

}  // namespace report
