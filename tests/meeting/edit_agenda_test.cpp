/*
 * Tests the agenda editor dialog through its grid, menu actions and keys, and also the agenda
 * report and the rule that picks an export format from a file name. A new item lives in the
 * model's pending row until Enter, a move to another row or closing the dialog posts it. Posting
 * saves the item, or drops it when nothing was typed. The fixture reaches the grid and actions by
 * object name and types into whichever widget has focus. Settle then lets deferred editor work
 * finish before the stored table is checked.
 */
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <fstream>
#include <QTableView>
#include <QTest>

#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "meeting/agenda_table_model.h"
#include "meeting_windows_fixture.h"
#include "meeting/report_output.h"
#include "platform/qt_strings.h"
#include "reports/writers.h"

namespace {

class AgendaEditorTest : public MeetingWindows {
 protected:
  QTableView* Grid() { return Control<QTableView>(*agenda_, "AgendaDBGrid"); }
  QAction* Action(const char* name) { return Control<QAction>(*agenda_, name); }
  // The current matter is the record under the agenda table's cursor, so it shows which row the
  // editor left selected.
  std::int64_t CurrentMatter() { return dm_->AgendaTable.AsInteger("MatterID"); }
  // Types into the cell editor that has the focus, as the operator does.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  static void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  // Runs what the grid and the editors left to be done once the current event is over.
  static void Settle() {
    // Three rounds rather than one, so events posted while the first round runs also run before
    // the table is checked.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The stored matter of an item number, or "-" when no item has it.
  std::string StoredMatter(const std::string& number) {
    // Compares display text, so a number is matched exactly as typed, such as "3a".
    const db::Table& agenda = dm_->AgendaTable;
    for (int i = 0; i < agenda.RecordCount(); ++i)
      if (agenda.DisplayAt(i, "MatterOrderNumber") == number) return agenda.DisplayAt(i, "Matter");
    return "-";
  }
};

// Warnings about cell editors (one committed to a view it no longer belongs to).
std::vector<QString> warnings;
// Only warnings whose text contains "editor" are kept. Every other message is dropped while this
// handler is installed.
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && text.contains(QLatin1String("editor"))) warnings.push_back(text);
}

TEST_F(AgendaEditorTest, WhatWasTypedIsStoredHoweverTheCellIsLeft) {
  enum class Leave { Return, ShiftTabAndClose, ClickOnAnotherItem, Close };
  // Each way of leaving the cell must store the typed text: Return, Shift+Tab then close, a click
  // on another row, or closing with the editor still open.
  for (const Leave leave : {Leave::Return, Leave::ShiftTabAndClose, Leave::ClickOnAnotherItem, Leave::Close}) {
    SCOPED_TRACE(static_cast<int>(leave));
    // Each round starts from a single item, so the count of 2 below means exactly one new row was
    // saved.
    dm_->AgendaTable.EmptyTable();
    AddMatter("1", "Avaus");
    agenda_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(agenda_.get()));
    warnings.clear();
    // The previous handler is restored only after Settle, so warnings raised by deferred editor
    // work are still recorded.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    agenda_->NewMatterMenuClick();  // a new row with its first cell open
    Type("3");
    Key(Qt::Key_Tab);
    Type("Talousarvio");
    switch (leave) {
      case Leave::Return: Key(Qt::Key_Return); break;
      case Leave::ShiftTabAndClose:
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        agenda_->reject();
        break;
      case Leave::ClickOnAnotherItem: {
        // The click lands on the matter cell of the first row, moving the grid off the cell being
        // edited.
        const QRect first = Grid()->visualRect(Grid()->model()->index(0, 1));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, first.center());
        break;
      }
      case Leave::Close: agenda_->reject(); break;
    }
    Settle();
    qInstallMessageHandler(previous);
    EXPECT_EQ(StoredMatter("3"), "Talousarvio");
    EXPECT_EQ(dm_->AgendaCount(), 2);
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
    agenda_->hide();
  }
}

TEST_F(AgendaEditorTest, ClosingOnAnotherMatterAsksOnlyDuringAMeeting) {
  struct Case {
    int meetingState;
    int answer;  // 0: no question expected
    int result;
    bool backToEntry;
  };
  // Outside a meeting, closing asks nothing and leaves the chosen item 5 current. During a
  // meeting, exec returns the answer: No goes back to the entry matter, and Yes keeps item 5.
  const Case cases[] = {{0, 0, QDialog::Rejected, false},
                        {1, modal::kNo, modal::kNo, true},
                        {1, modal::kYes, modal::kYes, false}};
  std::vector<std::int64_t> ids;
  for (const char* number : {"1", "2", "3", "4", "5"})
    ids.push_back(AddMatter(number, std::string("Asia ") + number));
  for (const Case& c : cases) {
    dialogs::MessageBoxSeam seam;
    if (c.answer != 0) seam.PresetAnswer(c.answer);
    host_.meetingState = c.meetingState;
    // Each case starts with item 2 current, the entry matter that a No answer returns to.
    dm_->GoToMatter(ids[1]);
    WhenShown::Next("EditAgendaForm", [this](QWidget* w) {
      Grid()->setCurrentIndex(Grid()->model()->index(4, 1));  // item 5
      static_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(agenda_->exec(), c.result);
    EXPECT_EQ(CurrentMatter(), c.backToEntry ? ids[1] : ids[4]);
    ASSERT_EQ(seam.Shown().size(), c.answer != 0 ? 1u : 0u);
    if (c.answer != 0) {
      EXPECT_EQ(seam.Shown()[0].text, QStr(11040));
      EXPECT_EQ(seam.Shown()[0].iconKind, MessageBoxDialog::kIconWarning);
    }
  }
}

TEST_F(AgendaEditorTest, OpeningAgainKeepsTheCurrentMatter) {
  std::vector<std::int64_t> ids;
  for (const char* number : {"1", "2", "3"}) ids.push_back(AddMatter(number, std::string("Asia ") + number));
  host_.meetingState = 1;
  dm_->GoToMatter(ids[2]);
  for (int opening = 0; opening < 3; ++opening) {
    // Closing without choosing another row must not ask, even with a meeting running.
    WhenShown::Next("EditAgendaForm", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    agenda_->exec();  // looked at and closed: no question, no other matter
    EXPECT_EQ(CurrentMatter(), ids[2]) << opening;
  }
  EXPECT_TRUE(seam_.Shown().empty());
}

TEST_F(AgendaEditorTest, ANewItemLeftEmptyOrSavedByMovingKeepsTheRightRows) {
  const auto one = AddMatter("1", "Yksi");
  AddMatter("3", "Kolme");
  const auto five = AddMatter("5", "Viisi");
  agenda_->show();
  // The grid's model holds an unsaved new item as its pending row. PostPending saves that row, or
  // drops it.
  auto* model = static_cast<AgendaTableModel*>(Grid()->model());
  // An editor closed on an empty cell does not make a blank matter.
  agenda_->NewMatterMenuClick();
  // An empty matter leaves nothing to save, so the post succeeds without adding a row and the
  // count stays 3.
  model->setData(model->index(model->PendingRow(), 1), QString(), Qt::EditRole);
  EXPECT_TRUE(model->PostPending());
  EXPECT_EQ(dm_->AgendaCount(), 3);
  // A new item "2" saved by moving to "5" (the third row before the save) lands on "5".
  agenda_->NewMatterMenuClick();
  model->setData(model->index(model->PendingRow(), 0), "2", Qt::EditRole);
  model->setData(model->index(model->PendingRow(), 1), "Kaksi", Qt::EditRole);
  // The row index is taken against the rows as they were before the save, which is why the cursor
  // ends on item 5 after "2" is stored.
  model->SetCurrentRow(2);
  EXPECT_EQ(dm_->AgendaCount(), 4);
  EXPECT_EQ(CurrentMatter(), five);
  (void)one;
}

TEST_F(AgendaEditorTest, NewItemIsSavedWithEnterAndEraseAsksFirst) {
  agenda_->show();
  EXPECT_FALSE(Action("EraseMatterMenu")->isEnabled());  // nothing to erase
  agenda_->NewMatterMenuClick();
  auto* model = static_cast<AgendaTableModel*>(Grid()->model());
  ASSERT_EQ(model->PendingRow(), 0);
  // The editor opened by the new-item command is closed, so the values below go into the model
  // directly.
  Grid()->closePersistentEditor(Grid()->currentIndex());
  model->setData(model->index(0, 0), "3a", Qt::EditRole);
  model->setData(model->index(0, 1), "Talousarvio", Qt::EditRole);
  EXPECT_EQ(dm_->AgendaCount(), 0);  // not saved before Enter
  // Return on the grid posts the pending row, and the saved item becomes the table's current
  // record.
  QTest::keyClick(Grid(), Qt::Key_Return);
  ASSERT_EQ(dm_->AgendaCount(), 1);
  EXPECT_EQ(dm_->AgendaTable.AsString("MatterOrderNumber"), "3a");
  EXPECT_TRUE(Action("EraseMatterMenu")->isEnabled());

  // An edited cell of a saved item is saved at once; a text longer than the field is refused.
  EXPECT_TRUE(model->setData(model->index(0, 1), "Talousarvio 2027", Qt::EditRole));
  EXPECT_EQ(dm_->AgendaTable.AsString("Matter"), "Talousarvio 2027");
  // A nine-character number is refused as longer than the field. One message box is shown, and the
  // stored "3a" stays.
  EXPECT_FALSE(model->setData(model->index(0, 0), "123456789", Qt::EditRole));
  EXPECT_EQ(seam_.Shown().size(), 1u);
  EXPECT_EQ(dm_->AgendaTable.AsString("MatterOrderNumber"), "3a");

  // A new item nobody typed into is dropped when the grid moves on.
  agenda_->NewMatterMenuClick();
  // Nothing was typed, so posting drops the new row and the grid keeps its single saved row.
  EXPECT_TRUE(model->PostPending());
  EXPECT_EQ(model->rowCount(), 1);

  // Erase asks first: the preset No leaves the item, and Yes then deletes it.
  seam_.PresetAnswer(modal::kNo);
  agenda_->EraseMatterMenuClick();
  EXPECT_EQ(dm_->AgendaCount(), 1);
  seam_.PresetAnswer(modal::kYes);
  agenda_->EraseMatterMenuClick();
  EXPECT_EQ(dm_->AgendaCount(), 0);
  EXPECT_EQ(seam_.Shown().back().text, QStr(42));
  EXPECT_EQ(seam_.Shown().back().iconKind, MessageBoxDialog::kIconQuestion);
  EXPECT_FALSE(Action("EraseMatterMenu")->isEnabled());
}

TEST_F(AgendaEditorTest, TheReportIsDatedInFinnishWhateverTheSystemLocale) {
  AddMatter("1", "Avaus");
  // The default locale is saved and restored, so the English locale applies only while the report
  // is built.
  const QLocale was;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const report::Report agenda = meeting::AgendaReport(*dm_, meeting::CurrentReportContext(*store_));
  QLocale::setDefault(was);
  const auto file = folder_ / "agenda.csv";
  ASSERT_TRUE(report::WriteCsv(agenda, file).ok());
  std::ifstream in(file);
  std::string heading;
  // The first CSV line carries the report heading with today's date.
  std::getline(in, heading);
  // "13.12.2026", never "13 Dec 2026".
  EXPECT_NE(heading.find(QDate::currentDate().toString(QStringLiteral("d.M.yyyy")).toStdString()),
            std::string::npos)
      << heading;
}

TEST_F(AgendaEditorTest, OffersPrintPreviewAndEveryExportFormat) {
  AddMatter("1", "Avaus");
  agenda_->show();
  for (const char* item : {"PrintAgendaMenu", "PreviewAgendaMenu", "ExportAgendaMenu",
                           "ExportAgendaToExcelMenu", "ExportAgendaToCsvMenu"})
    EXPECT_TRUE(Action(item)->isEnabled()) << item;  // with or without printers
  // Each extension selects its export action, and each export must create the file named in the
  // answered save dialog.
  for (const char* file : {"agenda.RTF", "agenda.xlsx", "agenda.csv"}) {
    AnswerSaveDialog(folder_ / file);
    const std::string extension = std::filesystem::path(file).extension().string();
    Action(extension == ".RTF" ? "ExportAgendaMenu"
           : extension == ".xlsx" ? "ExportAgendaToExcelMenu"
                                  : "ExportAgendaToCsvMenu")
        ->trigger();
    EXPECT_TRUE(std::filesystem::exists(folder_ / file)) << file;
  }
  std::ifstream csv(folder_ / "agenda.csv");
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // The CSV row joins the item number and the matter with a comma.
  EXPECT_NE(text.find("1,Avaus"), std::string::npos);
}

}  // namespace

namespace {

// The typed extension decides an export's format; a name without a known one takes the
// chosen filter's, and its extension.
TEST(ExportFileFormat, TheTypedExtensionDecides) {
  using meeting::ExportFormat;
  // Each case gives the typed name, the chosen filter and its suffix, then the expected final name
  // and format. A known extension, in either case, wins over the filter. ".txt" is not known, so
  // ".RTF" is appended, and a bare name gets the filter's suffix.
  struct Case {
    const char* typed;
    ExportFormat filter;
    const char* filterSuffix;
    const char* file;
    ExportFormat written;
  } cases[] = {
      {"/tmp/v1.pdf", ExportFormat::Rtf, "RTF", "/tmp/v1.pdf", ExportFormat::Pdf},
      {"/tmp/v1.CSV", ExportFormat::Xlsx, "xlsx", "/tmp/v1.CSV", ExportFormat::Csv},
      {"/tmp/v1.xlsx", ExportFormat::Pdf, "pdf", "/tmp/v1.xlsx", ExportFormat::Xlsx},
      {"/tmp/v1.RTF", ExportFormat::Csv, "CSV", "/tmp/v1.RTF", ExportFormat::Rtf},
      {"/tmp/v1.txt", ExportFormat::Rtf, "RTF", "/tmp/v1.txt.RTF", ExportFormat::Rtf},
      {"/tmp/v1", ExportFormat::Pdf, "pdf", "/tmp/v1.pdf", ExportFormat::Pdf},
  };
  for (const Case& c : cases) {
    // ExportFileFormat takes the name by reference and may append the filter's suffix to it, so
    // the name is checked again afterwards.
    QString file = QString::fromLatin1(c.typed);
    EXPECT_EQ(meeting::ExportFileFormat(file, c.filter, QString::fromLatin1(c.filterSuffix)), c.written) << c.typed;
    EXPECT_EQ(file.toStdString(), c.file) << c.typed;
  }
}

}  // namespace
