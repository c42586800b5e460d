/*
 * Gives the editors one place for report output by passing each call on to the meeting and report
 * code, with the settings store supplied where a call needs it. Format picks the export type: Rtf
 * maps to RTF and any other value to XLSX.
 */
#include "editors/report_output.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "meeting/report_output.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"

namespace reportoutput {

// Built afresh from the settings store on each call, so a setting changed since the last report is
// used.
meeting::ReportContext Context() { return meeting::CurrentReportContext(settings::Store()); }

// True as soon as the system names at least one printer.
bool PrintersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool AskPrinter(QPrinter& printer, QWidget* owner) { return meeting::AskPrinter(printer, owner); }

bool Print(const report::Report& report, QPrinter& printer, QWidget* owner) {
  return meeting::PrintWithProgress(report, printer, owner);
}

void Preview(const report::Report& report, QWidget* owner) { report::PreviewReport(report, owner); }

QString AskExportFile(Format format, const QString& title, QWidget* owner) {
  return meeting::ChooseExportFile(owner, settings::Store(), title,
                                   format == Format::Rtf ? meeting::ExportFormat::Rtf : meeting::ExportFormat::Xlsx);
}

bool Export(const report::Report& report, const QString& file, Format format, QWidget* owner) {
  return meeting::ExportWithProgress(report, format == Format::Rtf ? meeting::ExportFormat::Rtf
                                                                  : meeting::ExportFormat::Xlsx,
                                     file, settings::Store(), owner);
}

}  // namespace reportoutput
