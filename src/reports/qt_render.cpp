/*
 * Implements the report Canvas with a QPainter on a paged paint device and uses it for printing,
 * print preview, PDF files and PDF bytes in memory. Paint opens the painter, runs LayOut and
 * closes the painter. PaintPdf first sets A4, zero margins and 300 dpi on a QPdfWriter. WritePdf
 * adds the temporary-file handling and a read-back check of the file's end. PreviewReport lays the
 * report out again through PrintReport each time the dialog asks.
 */
#include "reports/qt_render.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QPrinter>

#include "common/string_table.h"
#include "reports/page_layout.h"

namespace report {

// fromStdString reads the bytes as UTF-8.
QString ToQString(const std::string& text) { return QString::fromStdString(text); }

namespace {

class PainterCanvas : public Canvas {
 public:
  PainterCanvas(QPainter& painter, QPagedPaintDevice& device)
      : painter_(painter), device_(device), pxPerMm_(device.logicalDpiX() / 25.4) {}

  double PageWidthMm() const override { return device_.widthMM(); }
  double PageHeightMm() const override { return device_.heightMM(); }

  double TextHeightMm(const std::string& text, double widthMm, const TextStyle& style) override {
    const QFontMetricsF metrics(Font(style), &device_);
    // A box of the given width and practically unlimited height, so the measured height is that of
    // the fully wrapped text.
    const QRectF box(0, 0, widthMm * pxPerMm_, 1e7);
    // CRLF becomes LF here and in DrawText, so measuring and drawing see the same line breaks.
    const QString t = ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Empty text is measured as a space and the result is never below one line height, so an empty
    // cell still takes a line.
    return std::max(metrics.boundingRect(box, Flags(style), t.isEmpty() ? QStringLiteral(" ") : t).height(),
                    metrics.height()) /
           pxPerMm_;
  }

  void DrawText(double x, double y, double w, double h, const std::string& text, const TextStyle& style) override {
    painter_.setFont(Font(style));
    painter_.drawText(QRectF(x * pxPerMm_, y * pxPerMm_, w * pxPerMm_, h * pxPerMm_), Flags(style),
                      ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }

  void DrawLine(double x1, double y1, double x2, double y2) override {
    painter_.drawLine(QPointF(x1 * pxPerMm_, y1 * pxPerMm_), QPointF(x2 * pxPerMm_, y2 * pxPerMm_));
  }

  bool NewPage() override { return device_.newPage(); }

 private:
  QFont Font(const TextStyle& style) const {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
  }
  static int Flags(const TextStyle& style) {
    const int h = style.align == Align::Center ? Qt::AlignHCenter
                  : style.align == Align::Right ? Qt::AlignRight
                                                : Qt::AlignLeft;
    // Text is always top-aligned and word-wrapped, so in a row taller than its own text the text
    // stays at the top.
    return h | Qt::AlignTop | Qt::TextWordWrap;
  }

  QPainter& painter_;
  QPagedPaintDevice& device_;
  double pxPerMm_;
};

ExportResult Paint(const Report& report, QPagedPaintDevice& device, const Progress& progress) {
  QPainter painter;
  if (!painter.begin(&device)) return ExportResult::Failed(strings::Str(19408));
  PainterCanvas canvas(painter, device);
  ExportResult result = LayOut(report, canvas, progress);
  // A failed end is reported only when the layout succeeded, so Cancelled or an earlier failure is
  // kept.
  if (!painter.end() && result.ok()) return ExportResult::Failed(strings::Str(19409));
  return result;
}

// An A4 PDF of the report into writer.
ExportResult PaintPdf(const Report& report, QPdfWriter& writer, const Progress& progress) {
  writer.setPageSize(QPageSize(QPageSize::A4));
  // With no device margins, PageWidthMm and PageHeightMm cover the whole A4 sheet and the layout's
  // own kMarginMm are the only margins.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(300);
  // The heading becomes the document title; the creator is a fixed name.
  writer.setTitle(ToQString(report.heading));
  writer.setCreator(QStringLiteral("VERevedev"));
  return Paint(report, writer, progress);
}

}  // namespace

ExportResult PrintReport(const Report& report, QPrinter& printer, const Progress& progress) {
  printer.setDocName(ToQString(report.jobName.empty() ? report.heading : report.jobName));
  if (progress) {
    // A cancelled print job is aborted, so nothing half-printed leaves the queue.
    ExportResult result = Paint(report, printer, [&](int percent) {
      if (progress(percent)) return true;
      // abort ends the print job at once, and false tells LayOut to stop drawing.
      printer.abort();
      return false;
    });
    return result;
  }
  return Paint(report, printer, {});
}

ExportResult WritePdf(const Report& report, const std::filesystem::path& file, const Progress& progress) {
  return WriteAtomically(file, [&](const std::filesystem::path& temp) {
    ExportResult result;
    {
      // The writer lives in its own scope, so its destructor finishes the file before it is read
      // back.
      QPdfWriter writer(QString::fromStdString(temp.string()));
      result = PaintPdf(report, writer, progress);
    }
    if (!result.ok()) return result;
    // The writer does not tell of a failed write (a full disk): a whole file ends with
    // the end-of-file mark, and one cut short does not.
    QFile written(QString::fromStdString(temp.string()));
    // Only the last 32 bytes are searched; a file shorter than that is read from its start.
    if (!written.open(QIODevice::ReadOnly) || !written.seek(std::max<qint64>(0, written.size() - 32)) ||
        !written.readAll().contains("%%EOF"))
      return ExportResult::Failed(CannotWrite(file));
    return result;
  });
}

std::optional<std::string> PdfBytes(const Report& report) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer is destroyed before the buffer is read, so the buffer holds the finished PDF.
    QPdfWriter writer(&buffer);
    if (!PaintPdf(report, writer, {}).ok()) return std::nullopt;
  }
  return buffer.data().toStdString();
}

void PreviewReport(const Report& report, QWidget* parent) {
  QPrintPreviewDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ReportPreviewDialog"));
  // Each repaint request lays the whole report out again on the preview's printer, without a
  // progress callback.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&report](QPrinter* printer) { PrintReport(report, *printer); });
  // Page Up and Page Down turn the pages (Ctrl+Home and Ctrl+End: the first and the last)
  // wherever the focus is in the dialog.
  if (auto* pages = dialog.findChild<QPrintPreviewWidget*>()) {
    const auto turn = [&dialog, pages](const QKeySequence& keys, auto page) {
      // The dialog owns each shortcut, so the shortcuts go with it.
      auto* shortcut = new QShortcut(keys, &dialog);
      QObject::connect(shortcut, &QShortcut::activated, pages, [pages, page] {
        // The new page is clamped to 1..pageCount: Page Up on page 1 stays on 1, and Page Down on
        // the last page stays there.
        pages->setCurrentPage(std::clamp(page(pages->currentPage(), pages->pageCount()), 1, pages->pageCount()));
      });
    };
    turn(QKeySequence(Qt::Key_PageUp), [](int now, int) { return now - 1; });
    turn(QKeySequence(Qt::Key_PageDown), [](int now, int) { return now + 1; });
    turn(QKeySequence(Qt::CTRL | Qt::Key_Home), [](int, int) { return 1; });
    turn(QKeySequence(Qt::CTRL | Qt::Key_End), [](int, int count) { return count; });
  }
  // Blocks until the dialog closes; the repaint handler holds report by reference for that whole
  // time.
  dialog.exec();
}

}  // namespace report
