#pragma once
// Printing, print preview and PDF of a report, drawn with QPainter.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "reports/export_file.h"
#include "reports/report_model.h"

class QPrinter;
class QWidget;

namespace report {

// Prints on a printer the caller set up (printer, copies, orientation from its dialog).
ExportResult PrintReport(const Report& report, QPrinter& printer, const Progress& progress = {});

// Writes an A4 PDF.
ExportResult WritePdf(const Report& report, const std::filesystem::path& file, const Progress& progress = {});

// An A4 PDF in memory (nullopt when it could not be drawn), for a writer that reads its file
// back against these bytes.
std::optional<std::string> PdfBytes(const Report& report);

// Shows the print preview; the operator can print from it.
void PreviewReport(const Report& report, QWidget* parent);

QString ToQString(const std::string& text);

}  // namespace report
