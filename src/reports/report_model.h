#pragma once
// One report as every output sees it: heading, header lines, columns, grouped detail
// rows, closing lines and page numbering. The report windows fill it; the renderers
// print, preview and write it as PDF, RTF, CSV and Excel.

#include <string>
#include <vector>

namespace report {

enum class Align { Left, Center, Right };

struct Column {
  std::string title;
  double widthMm = 30;
  Align align = Align::Left;
  bool numeric = false;  // spreadsheets get numbers for cells that read as numbers
};

struct Cell {
  std::string text;  // may hold several lines, separated by "\r\n" or "\n"
  bool underline = false;
  bool strikeOut = false;
};

struct Row {
  std::vector<Cell> cells;
  bool bold = false;
};

struct Group {
  std::string caption;  // empty: no group line
  std::vector<Row> rows;
};

// A caption with its value, as in "Aloitusaika: 10:00:00".
struct LabelValue {
  std::string label;
  std::string value;
};

// A bold caption over a word-wrapped text, e.g. the names of the yes voters.
struct Paragraph {
  std::string caption;
  std::string text;
};

struct Report {
  std::string heading;      // already joined with the report header setting
  std::string jobName;      // print job name
  std::string dateText;     // printed beside the heading
  std::string pageCaption;  // e.g. "Sivu:"; followed by the page number
  bool headingOnEveryPage = true;  // else heading, date and header lines on the first page only
  std::vector<LabelValue> headerLines;
  std::vector<Paragraph> intro;     // after the header lines, before the table
  std::vector<Column> columns;
  std::vector<Group> groups;
  std::vector<LabelValue> totals;   // after the table
  std::vector<Paragraph> summary;   // at the very end

  std::size_t RowCount() const;
};

// The heading of a report: "<ReportHeader> - <title>", or the title alone when the
// header setting is empty.
std::string Heading(const std::string& reportHeader, const std::string& title);

// The lines of a cell's text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace report
