#pragma once
// What the editors do with a report: print it after the print dialog, preview it, or
// export it to a file chosen in a save dialog, behind the print-progress window. Every
// failure is shown; a cancelled run writes nothing.

#include <QString>
#include <filesystem>

#include "meeting/participant_reports.h"
#include "reports/report_model.h"

class QPrinter;
class QWidget;

namespace reportoutput {

enum class Format { Rtf, Xlsx };

// The report header setting, today's date and the application title.
meeting::ReportContext Context();

// True when the system has a printer.
bool PrintersInstalled();

// The print dialog on the printer; true when the operator chose to print.
bool AskPrinter(QPrinter& printer, QWidget* owner);
// Prints behind the print-progress window; false when it failed or was cancelled.
bool Print(const report::Report& report, QPrinter& printer, QWidget* owner);
void Preview(const report::Report& report, QWidget* owner);

// The save dialog for a format, titled title, starting in the export folder; empty
// when cancelled.
QString AskExportFile(Format format, const QString& title, QWidget* owner);
// Writes behind the print-progress window and keeps the file's folder as the export
// folder; false when it failed or was cancelled.
bool Export(const report::Report& report, const QString& file, Format format, QWidget* owner);

}  // namespace reportoutput
