/*
 * Lays a report out page by page on a Canvas, in millimetres, keeping a running y position against
 * a bottom limit that leaves room for the footer. The Layout constructor fixes the column
 * positions and the bottom limit. Run then draws the heading block, intro, column headings, groups
 * and rows, totals and summary, breaking pages as it goes. NextPage draws the current page's
 * footer and asks the canvas for a new page. It then redraws the heading block and, during the
 * table, the column headings.
 */
#include "reports/page_layout.h"

#include <algorithm>

namespace report {
namespace {

constexpr double kGapMm = 1.5;  // between columns and between blocks

class Layout {
 public:
  Layout(const Report& r, Canvas& c) : r_(r), c_(c) {
    width_ = c_.PageWidthMm() - 2 * kMarginMm;
    double total = 0;
    for (const auto& col : r_.columns) total += col.widthMm;
    // Columns wider in total than the printable width shrink in proportion, while narrower ones
    // keep their widths. Example: 180 mm printable and two columns of 100 mm give scale 0.9, so
    // widths 90 and 90 at x 15 and 105.
    const double scale = total > width_ ? width_ / total : 1.0;
    double x = kMarginMm;
    for (const auto& col : r_.columns) {
      x_.push_back(x);
      w_.push_back(col.widthMm * scale);
      x += col.widthMm * scale;
    }
    // FooterHeight measures with width_, so width_ must be set first; everything below bottom_ is
    // left for the footer.
    bottom_ = c_.PageHeightMm() - kMarginMm - FooterHeight();
  }

  ExportResult Run(const Progress& progress, int* pages) {
    StartPage();
    const std::size_t total = r_.RowCount();
    std::size_t done = 0;
    for (const auto& p : r_.intro) Paragraph(p);
    ColumnHeadings();
    for (const auto& g : r_.groups) {
      if (!g.caption.empty()) {
        const TextStyle bold{10, true, false, false, Align::Left};
        const double h = c_.TextHeightMm(g.caption, width_, bold);
        // A group caption stays with its first row.
        double first = 0;
        if (!g.rows.empty()) first = RowHeight(g.rows.front());
        // The page breaks when the caption plus the first row would pass the bottom.
        if (y_ + h + first > bottom_) NextPage(true);
        c_.DrawText(kMarginMm, y_, width_, h, g.caption, bold);
        y_ += h;
      }
      for (const auto& row : g.rows) {
        DrawRow(row);
        if (progress && !progress(static_cast<int>(++done * 100 / std::max<std::size_t>(total, 1))))
          return ExportResult::Cancelled();
      }
    }
    y_ += kGapMm;
    for (const auto& lv : r_.totals) LabelLine(lv);
    for (const auto& p : r_.summary) Paragraph(p);
    Footer();
    if (pages) *pages = page_;
    // With no rows the loop never reported progress, so 100 is sent once at the end.
    if (progress && total == 0) progress(100);
    return ExportResult{};
  }

 private:
  double FooterHeight() { return c_.TextHeightMm("0", width_, TextStyle{}) + kGapMm; }

  void StartPage() {
    ++page_;
    y_ = kMarginMm;
    // Later pages start at the top margin without the heading block when the report wants it on
    // the first page only.
    if (page_ > 1 && !r_.headingOnEveryPage) return;
    const TextStyle head{14, true, false, false, Align::Left};
    // The heading wraps in the left 70 % of the width; the date is right-aligned in the remaining
    // 30 %, on the heading's height.
    const double h = c_.TextHeightMm(r_.heading, width_ * 0.7, head);
    c_.DrawText(kMarginMm, y_, width_ * 0.7, h, r_.heading, head);
    const TextStyle date{10, false, false, false, Align::Right};
    c_.DrawText(kMarginMm + width_ * 0.7, y_, width_ * 0.3, h, r_.dateText, date);
    y_ += h + kGapMm;
    for (const auto& lv : r_.headerLines) LabelLine(lv);
    y_ += kGapMm;
  }

  void Footer() {
    if (r_.pageCaption.empty()) return;
    const std::string text = r_.pageCaption + " " + std::to_string(page_);
    const TextStyle style{10, false, false, false, Align::Right};
    // Placed in the strip reserved below bottom_, after the gap.
    c_.DrawText(kMarginMm, c_.PageHeightMm() - kMarginMm - FooterHeight() + kGapMm, width_,
                FooterHeight() - kGapMm, text, style);
  }

  void NextPage(bool headings) {
    Footer();
    c_.NewPage();
    StartPage();
    if (headings) ColumnHeadings();
  }

  void Ensure(double h) {
    // No break happens at the very top of a page, so a block taller than a page is drawn there
    // rather than after an empty page.
    if (y_ + h > bottom_ && y_ > kMarginMm + 0.01) NextPage(false);
  }

  void LabelLine(const LabelValue& lv) {
    const TextStyle plain{};
    // The label column takes a third of the width, at most 45 mm: 40 mm on a 120 mm width, 45 mm
    // on 180 mm.
    const double labelW = std::min(45.0, width_ / 3);
    const double h = std::max(c_.TextHeightMm(lv.label, labelW, plain), c_.TextHeightMm(lv.value, width_ - labelW, plain));
    Ensure(h);
    c_.DrawText(kMarginMm, y_, labelW, h, lv.label, plain);
    c_.DrawText(kMarginMm + labelW, y_, width_ - labelW, h, lv.value, plain);
    y_ += h;
  }

  void Paragraph(const report::Paragraph& p) {
    const TextStyle bold{10, true, false, false, Align::Left};
    const TextStyle plain{};
    const double hc = c_.TextHeightMm(p.caption, width_, bold);
    const double ht = c_.TextHeightMm(p.text, width_, plain);
    // Keeps the caption with at least the start of its text (up to 10 mm); a longer text may still
    // move to the next page after the caption.
    Ensure(hc + std::min(ht, 10.0));
    c_.DrawText(kMarginMm, y_, width_, hc, p.caption, bold);
    y_ += hc;
    Ensure(ht);
    c_.DrawText(kMarginMm, y_, width_, ht, p.text, plain);
    y_ += ht + kGapMm;
  }

  void ColumnHeadings() {
    if (r_.columns.empty()) return;
    double h = 0;
    for (std::size_t i = 0; i < r_.columns.size(); ++i)
      h = std::max(h, c_.TextHeightMm(r_.columns[i].title, CellWidth(i), Heading(i)));
    // Twice the heading height is asked for, so headings are not left at a page's foot with no
    // room for a row below.
    Ensure(h * 2);
    for (std::size_t i = 0; i < r_.columns.size(); ++i)
      c_.DrawText(x_[i], y_, CellWidth(i), h, r_.columns[i].title, Heading(i));
    y_ += h + kGapMm / 2;
  }

  TextStyle Heading(std::size_t i) const { return TextStyle{10, true, true, false, r_.columns[i].align}; }
  // Leaves a gap of kGapMm at each cell's right side, with 1 mm as a floor for very narrow
  // columns.
  double CellWidth(std::size_t i) const { return std::max(1.0, w_[i] - kGapMm); }

  TextStyle CellStyle(const Row& row, std::size_t i) const {
    const Cell& cell = row.cells[i];
    return TextStyle{10, row.bold, cell.underline, cell.strikeOut, r_.columns[i].align};
  }

  double RowHeight(const Row& row) {
    // A row is at least one line tall, even with no cells or only empty text.
    double h = c_.TextHeightMm(" ", 10, TextStyle{});
    // Cells beyond the column count are ignored, here and in DrawRow.
    for (std::size_t i = 0; i < row.cells.size() && i < r_.columns.size(); ++i)
      h = std::max(h, c_.TextHeightMm(row.cells[i].text, CellWidth(i), CellStyle(row, i)));
    return h;
  }

  void DrawRow(const Row& row) {
    const double h = RowHeight(row);
    // Rows are never split: a row that does not fit moves whole to the next page, which repeats
    // the column headings.
    if (y_ + h > bottom_) NextPage(true);
    for (std::size_t i = 0; i < row.cells.size() && i < r_.columns.size(); ++i)
      c_.DrawText(x_[i], y_, CellWidth(i), h, row.cells[i].text, CellStyle(row, i));
    y_ += h;
  }

  const Report& r_;
  Canvas& c_;
  double width_ = 0, bottom_ = 0, y_ = 0;
  std::vector<double> x_, w_;
  int page_ = 0;
};

}  // namespace

ExportResult LayOut(const Report& report, Canvas& canvas, const Progress& progress, int* pages) {
  return Layout(report, canvas).Run(progress, pages);
}

}  // namespace report
