#pragma once
// The agenda editor: the numbered matters of the open database set in a grid, with new
// and erase, print and rich-text export. Shown modally from the meeting and vote
// dashboards; during a meeting, closing it on another matter than the one current when
// it was shown asks whether that matter becomes the active one.

#include <QDialog>
#include <cstdint>

#include "meeting/meeting_services.h"
#include "meeting/report_output.h"

class AgendaTableModel;
class QAction;
class QTableView;

class AgendaEditor : public QDialog {
  Q_OBJECT

 public:
  // exec() returns modal::kYes when the operator made the newly selected matter the
  // active one during a meeting, modal::kNo when the operator declined (the matter
  // current on entry is current again), and the ordinary close result otherwise.
  explicit AgendaEditor(const meeting::MeetingServices& services, QWidget* owner = nullptr);
  ~AgendaEditor() override;

  // Column widths from the settings (also after the database set changed).
  void LoadColumnWidths();

  void NewMatterMenuClick();
  void EraseMatterMenuClick();
  void PrintAgendaMenuClick();
  void PreviewAgendaMenuClick();
  void ExportAgendaMenuClick();  // as RTF
  void ExportAgenda(meeting::ExportFormat format);
  void AgendaDBGridColEnter();

  // Saves a cell still being edited and posts the item; false when the post was refused.
  bool PostAll();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  // Writes the column widths and settles the active matter; returns the modal result.
  int FormHide(int result);
  void SelectCurrentRow();
  std::int64_t CurrentMatterID() const;

  meeting::MeetingServices services_;
  AgendaTableModel* model_;
  QTableView* agendaDBGrid_;
  QAction* newMatterMenu_;
  QAction* eraseMatterMenu_;
  QAction* newMatterPopupMenu_;
  QAction* eraseMatterPopupMenu_;
  std::int64_t matterOnEntry_ = 0;
};
