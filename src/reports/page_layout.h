#pragma once
// Lays a report out on pages: heading and date, header lines, column headings on every
// page, rows that never split across pages, totals, and "<caption> <n>" on every page.
// Drawing goes through a Canvas, so the same layout prints, previews and makes PDFs.

#include <string>

#include "reports/export_file.h"
#include "reports/report_model.h"

namespace report {

struct TextStyle {
  double pointSize = 10;
  bool bold = false;
  bool underline = false;
  bool strikeOut = false;
  Align align = Align::Left;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual double PageWidthMm() const = 0;
  virtual double PageHeightMm() const = 0;
  // Height the text takes when wrapped into a box of this width.
  virtual double TextHeightMm(const std::string& text, double widthMm, const TextStyle& style) = 0;
  virtual void DrawText(double xMm, double yMm, double widthMm, double heightMm, const std::string& text,
                        const TextStyle& style) = 0;
  virtual void DrawLine(double x1Mm, double y1Mm, double x2Mm, double y2Mm) = 0;
  // Starts the next page; false when the device cannot.
  virtual bool NewPage() = 0;
};

inline constexpr double kMarginMm = 15;

// Draws the whole report; Cancelled when progress said so. Returns the page count
// through pages when given.
ExportResult LayOut(const Report& report, Canvas& canvas, const Progress& progress = {}, int* pages = nullptr);

}  // namespace report
