#pragma once
// Printing and exporting a participant report from a window: the print dialog, the save
// dialog in the export folder, and the print-progress window while the report is drawn
// or written. Failures are shown in the message box.

#include <QString>
#include <functional>

#include "meeting/participant_reports.h"
#include "reports/report_model.h"

class QPrinter;
class QWidget;

namespace settings {
class SettingsStore;
}

namespace meeting {

// The main window's print dialog: the printer set up with the operator's choice of
// printer, copies and orientation, or null when the operator cancelled.
using PrintDialog = std::function<QPrinter*(QWidget* owner)>;

// The program's one printer: the page set-up of the main window and every window's print
// dialog share it, so the operator's choice of printer, paper and orientation holds for all.
QPrinter& ProgramPrinter();

// A print dialog on the program's printer.
PrintDialog DefaultPrintDialog();

// Runs the print dialog (object name "PrintDialog") on a printer; a page range chosen for an
// earlier report is not carried over. True on OK.
bool AskPrinter(QPrinter& printer, QWidget* owner);

// Heading prefix from the ReportHeader setting, today's date, the application title.
ReportContext CurrentReportContext(settings::SettingsStore& store);

enum class ExportFormat { Rtf, Xlsx, Csv, Pdf };

// The save dialog (object name "ExportSaveDialog") in the export folder with an empty
// file name; title may be empty. The chosen file, or empty when cancelled.
QString ChooseExportFile(QWidget* owner, settings::SettingsStore& store, const QString& title,
                         ExportFormat format);

// The save dialog of the vote results: RTF, CSV, Excel or PDF, the default extension
// following the chosen filter. The chosen file and its format, or an empty name; the format
// is the one the typed extension names (ExportFileFormat).
QString ChooseExportFileAndFormat(QWidget* owner, settings::SettingsStore& store, const QString& title,
                                  ExportFormat& format);

// What a typed name is written as: the format its extension names (.rtf, .csv, .xlsx, .pdf,
// in any case), whatever filter was chosen; a name without such an extension gets the
// filter's (filterSuffix) and is written in the filter's format.
ExportFormat ExportFileFormat(QString& file, ExportFormat filterFormat, const QString& filterSuffix);

// Prints behind the print-progress window. True when the report was printed.
bool PrintWithProgress(const report::Report& report, QPrinter& printer, QWidget* owner);

// Writes the file behind the print-progress window and, when written, keeps its folder
// in ReportExportDir. True when the file was written.
bool ExportWithProgress(const report::Report& report, ExportFormat format, const QString& file,
                        settings::SettingsStore& store, QWidget* owner);

}  // namespace meeting
