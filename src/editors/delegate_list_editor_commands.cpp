// DelegateListEditor: new and erase, copy and paste, search in a column, print and export.

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "editors/delegate_list_editor.h"
#include "editors/find_dialog.h"
#include "meeting/participant_reports.h"
#include "meeting/report_output.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"
#include "platform/qt_strings.h"

namespace {

// A search in a column runs only while the current column slot is at or below this one. Higher
// slots go straight to the end-reached notice.
constexpr int kLastSearchableSlot = 10;

void ShowRefusal(const std::exception& e) { dialogs::ShowError(QString::fromStdString(e.what())); }

}  // namespace

void DelegateListEditor::NewRecordMenuClick() {
  // With no grid entered yet, there is no table to act on.
  if (!activeGrid_) return;
  try {
    activeGrid_->DataTable().Insert();
  } catch (const db::DatabaseError& e) {
    ShowRefusal(e);
  }
  // The focus goes back to the grid and the Erase state is updated whether or not the insert was
  // refused.
  activeGrid_->setFocus();
  UpdateEraseEnabled();
}

void DelegateListEditor::EraseRecordMenuClick() {
  if (!activeGrid_) return;
  const bool delegate = activeGrid_ == delegateGrid_;
  // A delegate with a seat: the question names the seats that are left without them.
  std::vector<std::int64_t> seats;
  if (delegate && dm_.DelegateTable.State() == db::TableState::Browse && !dm_.DelegateTable.IsEmpty())
    seats = dm_.SeatsOf(dm_.DelegateTable.AsInteger("DelegateID"));
  QString question = QStr(42);
  if (!seats.empty()) {
    QStringList numbers;
    for (const std::int64_t seat : seats) numbers << QString::number(seat);
    // For seats 3 and 7, the "%s" in the question becomes "3, 7".
    question = QStr(19202).replace(QStringLiteral("%s"), numbers.join(QStringLiteral(", ")));
  }
  if (dialogs::AskQuestion(question, 0) != modal::kYes) return;
  try {
    // A delegate is removed through the data module rather than by deleting its row directly.
    if (delegate)
      dm_.DeleteCurrentDelegate();
    else
      activeGrid_->DataTable().Delete();
  } catch (const db::DatabaseError& e) {
    ShowRefusal(e);
  }
  UpdateEraseEnabled();
}

void DelegateListEditor::EditCopyMenuClick() {
  if (!activeGrid_ || currentSlot_ == pastebuffer::kNoSlot) return;
  const db::Table& table = activeGrid_->DataTable();
  // There is nothing to copy while a table with no rows is only being browsed.
  if (table.State() == db::TableState::Browse && table.RecordCount() == 0) return;
  pastebuffer::CopyFrom(table, currentSlot_, pasteBuffer_[static_cast<std::size_t>(currentSlot_)]);
  GridColEnter(*activeGrid_);
}

void DelegateListEditor::EditPasteMenuClick() {
  if (!activeGrid_ || currentSlot_ == pastebuffer::kNoSlot) return;
  const pastebuffer::GEpasterepository& slot = pasteBuffer_[static_cast<std::size_t>(currentSlot_)];
  db::Table& table = activeGrid_->DataTable();
  // A slot that was never filled pastes nothing, and neither does a browsed table with no rows.
  if (!slot.filled || (table.State() == db::TableState::Browse && table.RecordCount() == 0)) return;
  try {
    pastebuffer::PasteInto(table, currentSlot_, slot);  // posted when the row is left
  } catch (const db::DatabaseError& e) {
    ShowRefusal(e);
  }
}

void DelegateListEditor::SearchInColumnMenuClick() {
  findDialog_ = FindDialog::Open(findDialog_, true, this, [this] { FindDialogFind(); });
}

void DelegateListEditor::FindDialogFind() {
  // The delegate being edited is posted first. If that post is refused, the search does not run at
  // all.
  if (!findDialog_ || !delegateGrid_->Model().PostPending()) return;
  const db::Table& delegates = dm_.DelegateTable;
  const Qt::CaseSensitivity cs = findDialog_->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QString wanted = findDialog_->FindText();
  const int step = findDialog_->Down() ? 1 : -1;
  if (currentSlot_ <= kLastSearchableSlot && activeGrid_ == delegateGrid_) {
    const std::string& column = pastebuffer::SlotColumn(currentSlot_);
    const int count = delegates.RecordCount();
    // The search starts one row away from the current delegate. From row 4, searching down tries
    // rows 5 up to the last, and searching up tries rows 3 down to 0. The current row itself is
    // never tested.
    for (int pos = delegates.RecNo() + step; pos >= 0 && pos < count; pos += step) {
      if (QString::fromStdString(delegates.DisplayAt(pos, column)).contains(wanted, cs)) {
        dm_.DelegateTable.MoveTo(pos);
        delegateGrid_->FocusField(column);
        return;
      }
    }
  }
  // The end was reached: the delegate stays where it was.
  dialogs::ShowNotice(QStr(11452));
}

bool DelegateListEditor::ConfirmFiltered(int question) {
  // Without the filter, nothing is asked. With it, only a Yes answer goes on.
  return !useFilter_->isChecked() || dialogs::AskWarningQuestion(QStr(question), 0) == modal::kYes;
}

void DelegateListEditor::PrintDelegatesMenuClick() {
  if (!ConfirmFiltered(10314) || !meeting::AskPrinter(*printer_, this)) return;
  // The delegate that was current before printing is made current again afterwards.
  const auto position = dm_.DelegateTable.GetBookmark();
  meeting::PrintWithProgress(DelegateList(), *printer_, this);
  dm_.DelegateTable.GotoBookmark(position);
}

void DelegateListEditor::PreviewDelegatesMenuClick() {
  report::PreviewReport(DelegateList(), this);
}

void DelegateListEditor::ExportDelegatesToRTFMenuClick() {
  ExportDelegates(10308, meeting::ExportFormat::Rtf);
}

void DelegateListEditor::ExportDelegatesToExcelMenuClick() {
  ExportDelegates(10312, meeting::ExportFormat::Xlsx);
}

void DelegateListEditor::ExportDelegatesToCsvMenuClick() {
  ExportDelegates(17702, meeting::ExportFormat::Csv);
}

void DelegateListEditor::ExportDelegates(int title, meeting::ExportFormat format) {
  if (!ConfirmFiltered(10316)) return;
  const QString file = meeting::ChooseExportFile(this, settings::Store(), QStr(title), format);
  // An empty file name means the file choice was cancelled, so nothing is exported.
  if (file.isEmpty()) return;
  meeting::ExportWithProgress(DelegateList(), format, file, settings::Store(), this);
}

report::Report DelegateListEditor::DelegateList() {
  return meeting::DelegateListReport(dm_, meeting::CurrentReportContext(settings::Store()));
}

void DelegateListEditor::CloseMenuClick() { close(); }
