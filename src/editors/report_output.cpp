#include "editors/report_output.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "meeting/report_output.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"

namespace reportoutput {

meeting::ReportContext Context() { return meeting::CurrentReportContext(settings::Store()); }

bool PrintersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool AskPrinter(QPrinter& printer, QWidget* owner) {
  QPrintDialog dialog(&printer, owner);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

bool Print(const report::Report& report, QPrinter& printer, QWidget* owner) {
  return meeting::PrintWithProgress(report, printer, owner);
}

void Preview(const report::Report& report, QWidget* owner) { report::PreviewReport(report, owner); }

QString AskExportFile(Format format, const QString& title, QWidget* owner) {
  QFileDialog dialog(owner, title, settings::ExportFolder(settings::Store()));
  dialog.setObjectName(QStringLiteral("ExportDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (format == Format::Rtf) {
    dialog.setNameFilter(QStringLiteral("Rich Text (*.RTF *.rtf)"));
    dialog.setDefaultSuffix(QStringLiteral("RTF"));
  } else {
    dialog.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

bool Export(const report::Report& report, const QString& file, Format format, QWidget* owner) {
  return meeting::ExportWithProgress(report, format == Format::Rtf ? meeting::ExportFormat::Rtf
                                                                  : meeting::ExportFormat::Xlsx,
                                     file, settings::Store(), owner);
}

}  // namespace reportoutput
