#pragma once
// The speaking-time window: every delegate's speaker, reply and chairman time in a chosen
// meeting, over all its agenda items or one, with a total row for each group; sortable by
// any column; printed, previewed and exported like the meeting's other lists. The running
// meeting is shown as it goes.

#include <QDialog>
#include <functional>
#include <vector>

#include "meeting/meeting_services.h"
#include "meeting/speaking_time_sheet.h"

class QComboBox;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace meeting {
class SpeechTable;
}

class SpeakingTimeWindow : public QDialog {
  Q_OBJECT

 public:
  // unitName names a unit nobody sits at.
  SpeakingTimeWindow(const meeting::MeetingServices& services, meeting::SpeechTable& table,
                     const meeting::SpeakingTimeCounter& counter,
                     std::function<std::string(std::uint32_t)> unitName, QWidget* parent = nullptr);

  // The rows shown now, and the report of them.
  const std::vector<meeting::SheetRow>& Rows() const { return rows_; }
  report::Report BuildReport() const;
  // The counter's meeting over all its items, written as RTF into folder when the meeting
  // ends, beside its attendance lists. The file written, or empty when it was not (the
  // reason shown).
  QString WriteMeetingReport(const QString& folder);
  // Reads the meetings and the figures again.
  void Refresh();

  void PrintButtonClick();
  void PreviewButtonClick();
  void ExportButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FillMeetings();
  void FillItems();
  void FillGrid();
  std::vector<meeting::Speech> ChosenSpeeches() const;
  void ShowFailure(const std::exception& e);

  const meeting::MeetingServices& services_;
  meeting::SpeechTable& table_;
  const meeting::SpeakingTimeCounter& counter_;
  std::function<std::string(std::uint32_t)> unitName_;
  std::vector<meeting::SheetRow> rows_;
  QComboBox* meetingBox_ = nullptr;
  QComboBox* matterBox_ = nullptr;
  QTableView* grid_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QTimer* liveTimer_ = nullptr;
};
