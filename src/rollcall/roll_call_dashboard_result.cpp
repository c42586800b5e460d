// The roll-call dashboard's result: kept after Valmis, shown on the audience display, and
// printed, previewed or exported as the present/absent list.

#include <QMenu>
#include <QPrinter>
#include <QPushButton>

#include "meeting/report_output.h"
#include "platform/qt_strings.h"
#include "reports/qt_render.h"
#include "rollcall/roll_call_dashboard.h"
#include "rollcall/roll_call_report.h"

namespace {

// One export menu entry: the action's object name, the string id that is both its menu text and
// the title handed to ExportResult, and the format it writes.
struct ExportEntry {
  const char* name;
  int text;
  meeting::ExportFormat format;
};
constexpr ExportEntry kExports[] = {{"ExportRollCallPdfMenu", 18830, meeting::ExportFormat::Pdf},
                                    {"ExportRollCallRtfMenu", 18831, meeting::ExportFormat::Rtf},
                                    {"ExportRollCallCsvMenu", 18832, meeting::ExportFormat::Csv},
                                    {"ExportRollCallXlsxMenu", 18833, meeting::ExportFormat::Xlsx}};

}  // namespace

// Builds the result button with a drop-down menu: print, then preview, then one item for each
// kExports entry in table order. The menu is a child of the button, and the button is a child of
// the dashboard.
QPushButton* RollCallDashboard::BuildResultButton() {
  auto* button = new QPushButton(QStr(18826), this);
  button->setObjectName(QStringLiteral("ResultButton"));
  button->setToolTip(QStr(18827));
  auto* menu = new QMenu(button);
  // Each action gets an object name so it can be found by name, and a handler that captures this,
  // which is why the button is parented to the dashboard.
  auto item = [menu](const char* name, int text, auto handler) {
    QAction* action = menu->addAction(QStr(text), handler);
    action->setObjectName(QString::fromLatin1(name));
  };
  item("PrintRollCallMenu", 18828, [this] { PrintResultMenuClick(); });
  item("PreviewRollCallMenu", 18829, [this] { PreviewResultMenuClick(); });
  for (const ExportEntry& e : kExports) item(e.name, e.text, [this, e] { ExportResult(e.format, e.text); });
  button->setMenu(menu);
  return button;
}

void RollCallDashboard::KeepResult() {
  if (rebuildSeatList) rebuildSeatList();  // the quorum counts on the seat list as the roll call left it
  // Without a quorumText hook the quorum stays empty, and ResultText and the report then leave out
  // the quorum line.
  result_ = {rollCall_.PresentCount(), rollCall_.AbsentCount(), quorumText ? quorumText() : std::string()};
  emit welcomeText(QString::fromStdString(rollcall::ResultText(result_)));
}

// The header and date are read from the settings on every call, so a setting changed after the
// roll call shows in the next print or export.
report::Report RollCallDashboard::ResultReport() {
  const meeting::ReportContext context = meeting::CurrentReportContext(store_);
  return rollcall::RollCallReport(dm_, result_, context.reportHeader, context.dateText);
}

void RollCallDashboard::PrintResultMenuClick() {
  // Printing, preview and export do nothing until the roll call has a result.
  if (!rollCall_.HasResult()) return;
  // DefaultPrintDialog returns a callable that is invoked with the dashboard; when it yields no
  // printer, nothing is printed.
  QPrinter* printer = meeting::DefaultPrintDialog()(this);
  if (printer != nullptr) meeting::PrintWithProgress(ResultReport(), *printer, this);
}

void RollCallDashboard::PreviewResultMenuClick() {
  if (rollCall_.HasResult()) report::PreviewReport(ResultReport(), this);
}

void RollCallDashboard::ExportResult(meeting::ExportFormat format, int title) {
  if (!rollCall_.HasResult()) return;
  // An empty name from the file chooser means nothing is exported.
  const QString file = meeting::ChooseExportFile(this, store_, QStr(title), format);
  if (!file.isEmpty()) meeting::ExportWithProgress(ResultReport(), format, file, store_, this);
}
