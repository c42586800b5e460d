#pragma once
// The file formats a report is exported to.

#include <filesystem>

#include "reports/export_file.h"
#include "reports/report_model.h"

namespace report {

// Comma-separated values (RFC 4180), UTF-8 with a byte-order mark, CR LF lines.
ExportResult WriteCsv(const Report& report, const std::filesystem::path& file, const Progress& progress = {});

// Rich text, with the table, bold headings, page numbers and non-ASCII text as \u escapes.
ExportResult WriteRtf(const Report& report, const std::filesystem::path& file, const Progress& progress = {});

// An Excel workbook (.xlsx).
ExportResult WriteXlsx(const Report& report, const std::filesystem::path& file, const Progress& progress = {});

// RFC 4180 quoting of one field. A field that a spreadsheet would run as a formula (it
// begins with =, +, - or @) is written quoted with a leading apostrophe, which spreadsheets
// take as "this is text"; control characters other than line breaks become U+FFFD, as
// does every byte that is not part of valid UTF-8.
std::string CsvField(const std::string& text);

// The text with every byte that is not part of valid UTF-8 (also overlong forms and
// surrogates) replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);

// Rich-text escaping of one text (braces, backslashes, line breaks, non-ASCII).
std::string RtfText(const std::string& utf8);

}  // namespace report
