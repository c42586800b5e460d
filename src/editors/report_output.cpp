#include "editors/report_output.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/print_progress_form.h"
#include "reports/qt_render.h"
#include "reports/writers.h"
#include "settings/settings_store.h"

namespace reportoutput {
namespace {

// Follows one run in the print-progress window; its Cancel button stops the run.
class ProgressRun : public PrintProgressSource {
 public:
  explicit ProgressRun(QWidget* owner) : form_(*this, owner) { form_.show(); }

  int ProgressPercent() const override { return percent_; }
  void CancelPrinting() override { cancelled_ = true; }

  report::Progress Callback() {
    return [this](int percent) {
      percent_ = percent;
      form_.UpdateProgress();
      QApplication::processEvents();
      return !cancelled_;
    };
  }

  // Shows a failure; true for a finished run.
  static bool Finished(const report::ExportResult& result) {
    if (result.status == report::ExportResult::Status::Failed)
      dialogs::ShowError(QString::fromStdString(result.error));
    return result.ok();
  }

 private:
  int percent_ = 0;
  bool cancelled_ = false;
  TQRPrintProgressForm form_;
};

}  // namespace

meeting::ReportContext Context() {
  return {settings::Store().Read(settings::kReportHeader).toStdString(),
          QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(),
          modal::ApplicationTitle().toStdString()};
}

bool PrintersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool AskPrinter(QPrinter& printer, QWidget* owner) {
  QPrintDialog dialog(&printer, owner);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

bool Print(const report::Report& report, QPrinter& printer, QWidget* owner) {
  ProgressRun run(owner);
  return ProgressRun::Finished(report::PrintReport(report, printer, run.Callback()));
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
  const std::filesystem::path path = file.toStdString();
  ProgressRun run(owner);
  const report::ExportResult result = format == Format::Rtf
                                          ? report::WriteRtf(report, path, run.Callback())
                                          : report::WriteXlsx(report, path, run.Callback());
  if (!ProgressRun::Finished(result)) return false;
  settings::RememberExportFolder(settings::Store(), file);
  return true;
}

}  // namespace reportoutput
