/*
 * Turns a built report into paper or a file from a window. Printing uses ProgramPrinter, which
 * AskPrinter resets and DefaultPrintDialog hands out. An export first picks a file with one of the
 * two save dialogs, and ExportFileFormat settles the format from the typed extension.
 * PrintWithProgress and ExportWithProgress then run the report writer under a ProgressRun, whose
 * callback feeds the progress window and passes Cancel back to the writer. Finish shows an error
 * box for a failed result, and only a written export updates the remembered export folder.
 */
#include "meeting/report_output.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/print_progress_dialog.h"
#include "platform/ui_locale.h"
#include "reports/qt_render.h"
#include "reports/writers.h"
#include "settings/settings_store.h"

namespace meeting {
namespace {

// Follows one report run for the print-progress window; Cancel stops it at the next row.
class ProgressRun : public PrintProgressSource {
 public:
  // The dialog gets this object as its progress source, so its Cancel button reaches
  // CancelPrinting on this same run; application modality keeps other windows idle while the
  // report runs.
  explicit ProgressRun(QWidget* owner) : form_(*this, owner) {
    form_.setWindowModality(Qt::ApplicationModal);
    form_.show();
  }
  int ProgressPercent() const override { return percent_; }
  void CancelPrinting() override { cancelled_ = true; }

  // The writer calls this with each new percentage, and a false return after Cancel makes it stop.
  // The lambda captures this, so it must not be used after the run is destroyed.
  report::Progress Callback() {
    return [this](int percent) {
      percent_ = percent;
      form_.UpdateProgress();
      QCoreApplication::processEvents();  // lets the Cancel button be pressed
      return !cancelled_;
    };
  }

 private:
  int percent_ = 0;
  bool cancelled_ = false;
  // Declared last, so percent_ and cancelled_ are initialised before the constructor builds and
  // shows the dialog.
  PrintProgressDialog form_;
};

// Only a Failed status shows a message; any other status that ok() rejects returns false silently.
bool Finish(const report::ExportResult& result) {
  if (result.status == report::ExportResult::Status::Failed)
    dialogs::ShowError(QString::fromStdString(result.error));
  return result.ok();
}

}  // namespace

QPrinter& ProgramPrinter() {
  // Never destroyed: a printer freed after the application object is gone is not safe.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

PrintDialog DefaultPrintDialog() {
  return [](QWidget* owner) -> QPrinter* {
    QPrinter& printer = ProgramPrinter();
    return AskPrinter(printer, owner) ? &printer : nullptr;
  };
}

bool AskPrinter(QPrinter& printer, QWidget* owner) {
  // A from/to of 0 and 0 together with AllPages clears the earlier page range; the printer, copies
  // and orientation are kept.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(0, 0);
  QPrintDialog dialog(&printer, owner);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

ReportContext CurrentReportContext(settings::SettingsStore& store) {
  return {store.Read(settings::kReportHeader).toStdString(),
          uilocale::DateText(QDate::currentDate()).toStdString(),
          modal::ApplicationTitle().toStdString()};
}

QString ChooseExportFile(QWidget* owner, settings::SettingsStore& store, const QString& title,
                         ExportFormat format) {
  QFileDialog dialog(owner, title, settings::ExportFolder(store));
  dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Each filter lists both letter cases because the pattern match is case-sensitive; the dialog
  // adds the default suffix only when the typed name has none.
  switch (format) {
    case ExportFormat::Rtf:
      dialog.setNameFilter(QStringLiteral("Rich Text (*.RTF *.rtf)"));  // names are case-sensitive
      dialog.setDefaultSuffix(QStringLiteral("RTF"));
      break;
    case ExportFormat::Xlsx:
      dialog.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
      dialog.setDefaultSuffix(QStringLiteral("xlsx"));
      break;
    case ExportFormat::Csv:
      dialog.setNameFilter(QStringLiteral("CSV (*.csv *.CSV)"));
      dialog.setDefaultSuffix(QStringLiteral("csv"));
      break;
    case ExportFormat::Pdf:
      dialog.setNameFilter(QStringLiteral("PDF (*.pdf *.PDF)"));
      dialog.setDefaultSuffix(QStringLiteral("pdf"));
      break;
  }
  // Cancel or an empty selection yields an empty string, which callers take as no file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString ChooseExportFileAndFormat(QWidget* owner, settings::SettingsStore& store, const QString& title,
                                  ExportFormat& format) {
  struct Choice {
    const char* filter;
    const char* suffix;
    ExportFormat format;
  };
  // The position in this array matters: filters[i] belongs to choices[i], and the first entry
  // gives the starting filter and suffix.
  static const Choice choices[] = {{"Rich Text (*.RTF *.rtf)", "RTF", ExportFormat::Rtf},
                                   {"CSV (*.CSV *.csv)", "CSV", ExportFormat::Csv},
                                   {"Excel (*.xlsx)", "xlsx", ExportFormat::Xlsx},
                                   {"PDF (*.pdf *.PDF)", "pdf", ExportFormat::Pdf}};
  QFileDialog dialog(owner, title, settings::ExportFolder(store));
  dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const Choice& c : choices) filters << QString::fromLatin1(c.filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QString::fromLatin1(choices[0].suffix));
  // Keeps the suffix the dialog appends in step with the filter the operator switches to; a filter
  // not in the list leaves the suffix as it was.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
    const auto index = filters.indexOf(filter);
    if (index >= 0) dialog.setDefaultSuffix(QString::fromLatin1(choices[index].suffix));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // A selected filter that is not found (-1) falls back to the first choice. For example, Excel
  // gives index 2, so Xlsx with suffix xlsx, unless the name's own extension says otherwise.
  const auto index = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
  QString file = dialog.selectedFiles().constFirst();
  format = ExportFileFormat(file, choices[index].format, QString::fromLatin1(choices[index].suffix));
  return file;
}

ExportFormat ExportFileFormat(QString& file, ExportFormat filterFormat, const QString& filterSuffix) {
  static const std::pair<const char*, ExportFormat> known[] = {
      {"rtf", ExportFormat::Rtf}, {"csv", ExportFormat::Csv}, {"xlsx", ExportFormat::Xlsx}, {"pdf", ExportFormat::Pdf}};
  // Example with the CSV filter: "votes.PDF" lowers to "pdf" and returns Pdf with the name
  // unchanged; "votes.txt" matches nothing, becomes "votes.txt.CSV" and returns Csv.
  const QString suffix = QFileInfo(file).suffix().toLower();
  for (const auto& [name, format] : known)
    if (suffix == QLatin1String(name)) return format;
  // Appended even after some other extension, so the file name ends with the suffix of the format
  // it is written in.
  file += QLatin1Char('.') + filterSuffix;
  return filterFormat;
}

bool PrintWithProgress(const report::Report& report, QPrinter& printer, QWidget* owner) {
  ProgressRun run(owner);
  return Finish(report::PrintReport(report, printer, run.Callback()));
}

bool ExportWithProgress(const report::Report& report, ExportFormat format, const QString& file,
                        settings::SettingsStore& store, QWidget* owner) {
  const std::filesystem::path path = file.toStdString();
  report::ExportResult result;
  {
    ProgressRun run(owner);
    switch (format) {
      case ExportFormat::Rtf: result = report::WriteRtf(report, path, run.Callback()); break;
      case ExportFormat::Xlsx: result = report::WriteXlsx(report, path, run.Callback()); break;
      case ExportFormat::Csv: result = report::WriteCsv(report, path, run.Callback()); break;
      case ExportFormat::Pdf: result = report::WritePdf(report, path, run.Callback()); break;
    }
  }
  if (!Finish(result)) return false;
  // Reached only after a successful write, so a failed or cancelled export leaves the remembered
  // folder unchanged.
  settings::RememberExportFolder(store, file);
  return true;
}

}  // namespace meeting
