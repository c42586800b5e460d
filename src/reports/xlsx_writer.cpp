/*
 * Writes a report as a one-sheet workbook through libxlsxwriter, into the path WriteAtomically
 * hands to the lambda. The rows run downward: heading and date, header label lines, intro
 * paragraphs, a blank row, the underlined column titles, each group's caption and rows, a blank
 * row, then totals and summary paragraphs. Every text goes through WriteText so the sheet holds
 * valid UTF-8, and a numeric column's cell or a total becomes a number cell only when the whole
 * text parses as one. The workbook is closed explicitly at the end so its error can be reported;
 * WorkbookCloser closes it on every earlier return.
 */
#include <xlsxwriter.h>

#include <charconv>
#include <string>
#include <memory>

#include "reports/writers.h"

namespace report {
namespace {

// A whole cell text that reads as a number, for numeric columns.
bool AsNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  // The whole text must parse: "12 kg" fails because from_chars stops after "12" and ptr misses
  // the end, and "+5" or " 5" fail because from_chars takes no sign or leading space, so these
  // cells are written as text.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

// Text as the sheet's shared strings must hold it: valid UTF-8, whatever the data held.
void WriteText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text, lxw_format* format) {
  worksheet_write_string(sheet, row, col, ValidUtf8(text).c_str(), format);
}

// Deleter for the unique_ptr, so a return before the explicit close (a cancel) still closes the
// workbook; a null workbook is skipped.
struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const {
    if (wb) workbook_close(wb);
  }
};

}  // namespace

ExportResult WriteXlsx(const Report& r, const std::filesystem::path& file, const Progress& progress) {
  return WriteAtomically(file, [&](const std::filesystem::path& temp) {
    lxw_workbook_options options{};
    // With constant_memory off, the sheet stays in memory until close and strings go to the shared
    // strings table.
    options.constant_memory = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new_opt(temp.c_str(), &options));
    if (!book) return ExportResult::Failed(CannotWrite(file));
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nullptr);
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* title = workbook_add_format(book.get());
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* wrap = workbook_add_format(book.get());
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* head = workbook_add_format(book.get());
    format_set_bold(head);
    format_set_underline(head, LXW_UNDERLINE_SINGLE);

    lxw_row_t row = 0;
    WriteText(sheet, row, 0, r.heading, title);
    if (!r.dateText.empty()) WriteText(sheet, row, 2, r.dateText, nullptr);
    ++row;
    for (const auto& lv : r.headerLines) {
      WriteText(sheet, row, 0, lv.label, nullptr);
      WriteText(sheet, row++, 1, lv.value, nullptr);
    }
    for (const auto& p : r.intro) {
      WriteText(sheet, row++, 0, p.caption, bold);
      WriteText(sheet, row++, 0, p.text, nullptr);
    }
    ++row;
    for (std::size_t c = 0; c < r.columns.size(); ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      // The width is given in millimetres divided by two: a 40 mm column gets width 20.
      worksheet_set_column(sheet, col, col, r.columns[c].widthMm / 2.0, nullptr);
      WriteText(sheet, row, col, r.columns[c].title, head);
    }
    ++row;
    const std::size_t total = r.RowCount();
    std::size_t done = 0;
    for (const auto& g : r.groups) {
      if (!g.caption.empty()) WriteText(sheet, row++, 0, g.caption, bold);
      for (const auto& line : g.rows) {
        // Cells past the column count are dropped; a row with fewer cells leaves the remaining
        // columns blank.
        for (std::size_t c = 0; c < line.cells.size() && c < r.columns.size(); ++c) {
          const auto col = static_cast<lxw_col_t>(c);
          std::string text = line.cells[c].text;
          // CR LF becomes LF, and a text that still holds a line break gets the wrap format
          // instead of bold.
          std::erase(text, '\r');  // line breaks as spreadsheets keep them
          double number = 0;
          if (r.columns[c].numeric && AsNumber(text, number))
            worksheet_write_number(sheet, row, col, number, line.bold ? bold : nullptr);
          else if (!text.empty())
            WriteText(sheet, row, col, text, text.find('\n') != std::string::npos ? wrap : (line.bold ? bold : nullptr));
        }
        ++row;
        // The percent is rows done over all rows: 3 of 8 gives 37 by integer division, and
        // max(total, 1) keeps an empty report from dividing by zero.
        if (progress && !progress(static_cast<int>(++done * 100 / std::max<std::size_t>(total, 1))))
          return ExportResult::Cancelled();
      }
    }
    ++row;
    for (const auto& lv : r.totals) {
      WriteText(sheet, row, 0, lv.label, bold);
      // A total that reads as a number is one in the sheet too (a count, a weight).
      double number = 0;
      if (AsNumber(lv.value, number))
        worksheet_write_number(sheet, row++, 1, number, nullptr);
      else
        WriteText(sheet, row++, 1, lv.value, nullptr);
    }
    for (const auto& p : r.summary) {
      WriteText(sheet, row++, 0, p.caption, bold);
      WriteText(sheet, row++, 0, p.text, nullptr);
    }
    // release() hands the workbook to workbook_close alone, so the deleter cannot close it a
    // second time.
    const lxw_error error = workbook_close(book.release());
    if (error != LXW_NO_ERROR)
      return ExportResult::Failed(CannotWrite(file, lxw_strerror(error)));
    return ExportResult{};
  });
}

}  // namespace report
