/*
 * Tests the report exporters (CSV, RTF, XLSX and PDF), the page layout and the print preview
 * against one sample report. Each test builds a Report with Fixture, writes it into its own folder
 * under the isolated environment and reads the result back. CSV is read as raw bytes, RTF with a
 * small brace-counting reader, XLSX through its zip members, and the layout through a canvas that
 * records what each page draws. The export tests also cover a cancel from the progress callback, a
 * missing folder and a file-size limit, check that none of them leaves a file, and check that file
 * modes follow the umask.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "reports/page_layout.h"
#include "reports/qt_render.h"
#include "reports/writers.h"
#include "support/isolated_env.h"
#include "zip_reader.h"

namespace {

using namespace report;

// Rows 1 and 2 carry a comma, quotes, a backslash, CRLF inside cells and non-ASCII letters, so
// each writer's escaping is exercised. Rows 3 up to rows are filler named "Nimi i", so
// Fixture(150) ends with "Nimi 150". When rows is below 3 the loop adds nothing and the group
// keeps its two rows.
Report Fixture(int rows = 3) {
  Report r;
  r.heading = Heading("Valtuusto", "Palkkio");
  r.dateText = "12.12.2026";
  r.pageCaption = "Sivu:";
  r.headerLines = {{"Aloitusaika:", "10:00:00"}, {"Kesto:", "01:30"}};
  r.columns = {{"Paikka", 15, Align::Right, true}, {"Nimi", 60, Align::Left, false}, {"Palkkio", 20, Align::Right, true}};
  Group g;
  g.caption = "Ryhmä {A}";
  g.rows.push_back({{{"1"}, {"Aho, \"Anna\""}, {"45"}}, false});
  g.rows.push_back({{{"2\r\n5"}, {"Öberg\\Åsa"}, {"50\r\n120"}}, false});
  for (int i = 3; i <= rows; ++i) g.rows.push_back({{{std::to_string(i)}, {"Nimi " + std::to_string(i)}, {"0"}}, false});
  r.groups.push_back(g);
  r.totals = {{"Yhteensä:", "215"}};
  return r;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test writes into its own subfolder, created if it is missing; create_directories does not
// fail when the folder already exists.
std::filesystem::path Folder(const std::string& name) {
  auto dir = std::filesystem::path(testsupport::IsolateEnvironment()) / "reports" / name;
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(Csv, QuotesFieldsAndStartsWithBom) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");

  const auto file = Folder("csv") / "list.csv";
  ASSERT_TRUE(WriteCsv(Fixture(), file).ok());
  const std::string text = ReadAll(file);
  // rfind with start position 0 only matches at the very beginning, so this is a starts-with check
  // for the byte order mark.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(text.find("Valtuusto - Palkkio,12.12.2026\r\n"), std::string::npos);
  EXPECT_NE(text.find("Paikka,Nimi,Palkkio\r\n"), std::string::npos);
  // The field is quoted because of its comma, and its inner quotes are doubled.
  EXPECT_NE(text.find("1,\"Aho, \"\"Anna\"\"\",45\r\n"), std::string::npos);
  // The CRLF inside a cell forces quoting, while the backslash and the non-ASCII letters are
  // written bare.
  EXPECT_NE(text.find("\"2\r\n5\",Öberg\\Åsa,\"50\r\n120\"\r\n"), std::string::npos);
}

// A small reader: checks that braces balance outside escapes and collects plain text.
struct RtfInfo {
  // This becomes false as soon as a closing brace has no opener, and it stays false.
  bool balanced = true;
  int cells = 0, rows = 0;
  std::string text;
};

// Walks the text once. A backslash followed by a non-letter is an escaped symbol whose character
// goes into the text, so "\{" adds "{" without changing the depth. A control word is its letters
// plus an optional signed number; setting i to j - 1 lets the loop's ++i land on the next unread
// character.
RtfInfo ReadRtf(const std::string& rtf) {
  RtfInfo info;
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      std::size_t j = i + 1;
      if (j < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[j]))) {
        info.text += rtf[j];
        i = j;
        continue;
      }
      std::string word;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
      std::string num;
      while (j < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-')) num += rtf[j++];
      if (word == "cell") ++info.cells;
      if (word == "row") ++info.rows;
      if (word == "u") {
        // Unicode escapes are kept as "<uN>" markers, so the tests can match code points without
        // the reader mapping them.
        info.text += "<u" + num + ">";
        if (j < rtf.size() && rtf[j] == '?') ++j;  // the fallback character
        i = j - 1;
        continue;
      }
      // A single space ends a control word and belongs to it, not to the text.
      if (j < rtf.size() && rtf[j] == ' ') ++j;
      i = j - 1;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) info.balanced = false;
    } else if (c != '\n' && c != '\r') {
      info.text += c;
    }
  }
  info.balanced = info.balanced && depth == 0;
  return info;
}

TEST(Rtf, WellFormedWithTableAndEncodedText) {
  EXPECT_EQ(RtfText("ä{}\\"), "\\u228?\\{\\}\\\\");
  EXPECT_EQ(RtfText("a\r\nb"), "a\\line b");
  EXPECT_EQ(RtfText("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");  // a surrogate pair

  const auto file = Folder("rtf") / "list.rtf";
  ASSERT_TRUE(WriteRtf(Fixture(), file).ok());
  const RtfInfo info = ReadRtf(ReadAll(file));
  EXPECT_TRUE(info.balanced);
  EXPECT_EQ(info.rows, 1 + 1 + 3);  // headings, group caption, three rows
  // There are 3 heading cells, 1 caption cell and 3 rows of 3 cells.
  EXPECT_EQ(info.cells, 3 + 1 + 9);
  for (const char* text : {"Valtuusto - Palkkio", "Aho, \"Anna\"", "Ryhm<u228> {A}", "<u214>berg\\<u197>sa", "Sivu:"})
    EXPECT_NE(info.text.find(text), std::string::npos) << text;
}

TEST(Rtf, HeadingOnEveryPageGoesIntoThePageHeader) {
  // Counts the matches that start before the table. Once find returns npos, npos is never below
  // before, so the loop ends.
  const auto count = [](const std::string& text, const std::string& part, std::size_t before) {
    int n = 0;
    for (auto at = text.find(part); at < before; at = text.find(part, at + 1)) ++n;
    return n;
  };
  for (const bool everyPage : {true, false}) {
    Report report = Fixture();
    report.headingOnEveryPage = everyPage;
    const auto file = Folder("rtf-heading") / "list.rtf";
    ASSERT_TRUE(WriteRtf(report, file).ok());
    const std::string rtf = ReadAll(file);
    const auto table = rtf.find("\\trowd");
    ASSERT_NE(table, std::string::npos);
    // The heading opens the text; meant for every page, it is also the later pages' header.
    EXPECT_EQ(count(rtf, "Valtuusto - Palkkio", table), everyPage ? 2 : 1);
    EXPECT_EQ(count(rtf, "{\\header{", table), everyPage ? 1 : 0);
    // If \titlepg is absent, npos < table is false, which is what everyPage false expects.
    EXPECT_EQ(rtf.find("\\titlepg") < table, everyPage);
    // The first page is numbered as the others: with a title page it has its own footer.
    EXPECT_EQ(count(rtf, "\\chpgn", table), everyPage ? 2 : 1);
    EXPECT_EQ(count(rtf, "{\\footerf", table), everyPage ? 1 : 0);
    EXPECT_TRUE(ReadRtf(rtf).balanced);
    EXPECT_NE(rtf.find("\\trhdr"), std::string::npos);  // the title row repeats on each page
  }
}

TEST(Xlsx, HoldsTheCellValues) {
  const auto file = Folder("xlsx") / "list.xlsx";
  ASSERT_TRUE(WriteXlsx(Fixture(), file).ok());
  const auto sheet = testzip::ReadMember(file.string(), "xl/worksheets/sheet1.xml");
  const auto shared = testzip::ReadMember(file.string(), "xl/sharedStrings.xml");
  ASSERT_TRUE(sheet && shared);
  for (const char* text : {"Valtuusto - Palkkio", "Aho, \"Anna\"", "Öberg\\Åsa", "50\n120", "Paikka"})
    EXPECT_NE(shared->find(text), std::string::npos) << text;
  // Numeric columns hold numbers: seat 1 and fee 45 of the first row.
  EXPECT_NE(sheet->find("<v>45</v>"), std::string::npos);
  EXPECT_NE(sheet->find("<v>1</v>"), std::string::npos);
}

// Records what the layout draws, page by page, with fixed text metrics.
struct RecordingCanvas : Canvas {
  // The list starts with one page because drawing begins before any NewPage call, so its size
  // equals the page count LayOut reports.
  std::vector<std::vector<std::string>> pages{1};
  double PageWidthMm() const override { return 210; }
  double PageHeightMm() const override { return 297; }
  // Each line that Lines gives takes five millimetres, so page breaks are predictable.
  double TextHeightMm(const std::string& text, double, const TextStyle&) override {
    return 5.0 * static_cast<double>(Lines(text).size());
  }
  void DrawText(double, double y, double, double h, const std::string& text, const TextStyle&) override {
    // Every drawn block must end above the bottom margin, with 0.01 mm of rounding allowed.
    EXPECT_LE(y + h, 297 - kMarginMm + 0.01) << text;
    pages.back().push_back(text);
  }
  void DrawLine(double, double, double, double) override {}
  bool NewPage() override {
    pages.emplace_back();
    return true;
  }
  static bool Has(const std::vector<std::string>& page, const std::string& text) {
    return std::find(page.begin(), page.end(), text) != page.end();
  }
};

// With 150 rows the report spans at least three pages. Every page must show the column heading and
// "Sivu: n" numbered from 1, while the title shows on later pages only when headingOnEveryPage is
// set.
TEST(Pagination, RepeatsHeadingsAndNumbersPages) {
  for (bool everyPage : {true, false}) {
    Report r = Fixture(150);
    r.headingOnEveryPage = everyPage;
    RecordingCanvas canvas;
    int pages = 0;
    ASSERT_TRUE(LayOut(r, canvas, {}, &pages).ok());
    ASSERT_GE(pages, 3);
    ASSERT_EQ(static_cast<int>(canvas.pages.size()), pages);
    for (int p = 0; p < pages; ++p) {
      const auto& page = canvas.pages[static_cast<std::size_t>(p)];
      EXPECT_TRUE(RecordingCanvas::Has(page, "Paikka")) << p;
      EXPECT_TRUE(RecordingCanvas::Has(page, "Sivu: " + std::to_string(p + 1))) << p;
      EXPECT_EQ(RecordingCanvas::Has(page, "Valtuusto - Palkkio"), everyPage || p == 0) << p;
    }
    EXPECT_TRUE(RecordingCanvas::Has(canvas.pages.back(), "Nimi 150"));
  }
}

TEST(Export, CancelOrUnwritableFolderLeavesNoFile) {
  const auto dir = Folder("cancel");
  const Report r = Fixture(100);
  // Returning false stops the export, so the writer is cancelled once progress reaches 50 percent.
  const auto stopHalfway = [](int percent) { return percent < 50; };
  using Writer = ExportResult (*)(const Report&, const std::filesystem::path&, const Progress&);
  // All four writers share one signature, so one loop runs the same checks on each format.
  const std::map<std::string, Writer> writers = {
      {"list.csv", WriteCsv}, {"list.rtf", WriteRtf}, {"list.xlsx", WriteXlsx}, {"list.pdf", WritePdf}};
  for (const auto& [name, write] : writers) {
    EXPECT_EQ(write(r, dir / name, stopHalfway).status, ExportResult::Status::Cancelled) << name;
    const ExportResult failed = write(r, dir / "missing" / name, {});
    EXPECT_EQ(failed.status, ExportResult::Status::Failed) << name;
    EXPECT_NE(failed.error.find("missing"), std::string::npos) << failed.error;
  }
  // Neither the cancelled writes nor the failed ones may leave a file, partial or temporary.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// An export is an ordinary new file of the user: its mode is what the umask leaves of 0666.
TEST(Export, FilesGetTheModeTheUmaskGives) {
  const auto dir = Folder("mode");
  using Writer = ExportResult (*)(const Report&, const std::filesystem::path&, const Progress&);
  const std::map<std::string, Writer> writers = {
      {"list.csv", WriteCsv}, {"list.rtf", WriteRtf}, {"list.xlsx", WriteXlsx}, {"list.pdf", WritePdf}};
  for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
    // umask returns the previous mask, which is put back after each round.
    const mode_t saved = umask(mask);
    for (const auto& [name, write] : writers) {
      ASSERT_TRUE(write(Fixture(), dir / name, {}).ok()) << name;
      const auto perms = std::filesystem::status(dir / name).permissions();
      // For example, 0666 & ~022 gives 0644 and 0666 & ~027 gives 0640.
      EXPECT_EQ(static_cast<mode_t>(perms), 0666 & ~mask) << name << " umask " << mask;
    }
    umask(saved);
  }
}

// Fields a spreadsheet would run as formulas are text; no control character and no
// invalid UTF-8 reaches the file.
TEST(Csv, FormulasAreTextAndTheBytesAreClean) {
  // A leading '=', '+', '-' or '@' gets an apostrophe prefix and the field is quoted, while "a=b"
  // is left as is. Control characters and invalid bytes each become the replacement character.
  const struct {
    std::string field, written;
  } cases[] = {
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+358 40 123", "\"'+358 40 123\""},
      {"-1+1", "\"'-1+1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"=a,b", "\"'=a,b\""},
      {"a=b", "a=b"},
      {"Bell\x07", "Bell\xEF\xBF\xBD"},
      {"tab\there", "tab\xEF\xBF\xBDhere"},
      {"Ol\xE9", "Ol\xEF\xBF\xBD"},  // Latin-1, not UTF-8
      {"\xC3\xA4\xED\xA0\x80", "\xC3\xA4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // ä, then a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
}

TEST(Xlsx, InvalidUtf8BecomesTheReplacementCharacter) {
  Report r = Fixture();
  // 0xE9 is a lone Latin-1 byte, and 0xFF and 0xFE are never valid in UTF-8.
  r.groups[0].rows[0].cells[1].text = "Ol\xE9 \xFF\xFE Virtanen";
  // The last byte starts a multibyte sequence that never finishes.
  r.heading = "Palkkio \xC3";
  const auto file = Folder("xlsx-utf8") / "list.xlsx";
  ASSERT_TRUE(WriteXlsx(r, file).ok());
  const auto shared = testzip::ReadMember(file.string(), "xl/sharedStrings.xml");
  ASSERT_TRUE(shared);
  // Each invalid byte becomes its own replacement character, so "\xFF\xFE" yields two of them.
  EXPECT_NE(shared->find("Ol\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD Virtanen"), std::string::npos);
  EXPECT_NE(shared->find("Palkkio \xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(ValidUtf8(*shared), *shared);  // the whole part parses as UTF-8
}

// A disk that fills up while an export is written: every format says so and leaves no file.
TEST(Export, AFullDiskIsReportedAndLeavesNoFile) {
  const auto dir = Folder("full");
  const Report r = Fixture(3000);
  using Writer = ExportResult (*)(const Report&, const std::filesystem::path&, const Progress&);
  const std::map<std::string, Writer> writers = {
      {"list.csv", WriteCsv}, {"list.rtf", WriteRtf}, {"list.xlsx", WriteXlsx}, {"list.pdf", WritePdf}};
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
  rlimit full = saved;
  // The file-size limit is cut to 2048 bytes; a 3000-row report is far larger in every format.
  full.rlim_cur = 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  std::map<std::string, ExportResult> results;
  for (const auto& [name, write] : writers) results[name] = write(r, dir / name, {});
  // The limit and the signal handler are restored before any check, so nothing after this test
  // runs under them.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  for (const auto& [name, result] : results) {
    EXPECT_EQ(result.status, ExportResult::Status::Failed) << name;
    EXPECT_FALSE(result.error.empty()) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Page Up and Page Down turn the preview's pages wherever the focus is; Ctrl+Home and
// Ctrl+End go to the first and the last.
TEST(Preview, PageKeysTurnThePages) {
  const Report r = Fixture(150);
  std::vector<int> seen;
  int pages = 0;
  // A zero-delay timer fires once the event loop runs inside PreviewReport's modal dialog. It
  // drives the dialog and closes it, which lets PreviewReport return.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    const auto closing = qScopeGuard([dialog] { dialog->close(); });  // a failed check never leaves it open
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    dialog->activateWindow();
    // Key events reach the dialog only once it is the active window, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
    pages = preview->pageCount();
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageDown),
                                    QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::Key_End),
                                    QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Home),
                                    QKeySequence(Qt::Key_PageUp)}) {
      QTest::keySequence(dialog, keys);
      seen.push_back(preview->currentPage());
    }
  });
  PreviewReport(r, nullptr);
  ASSERT_GE(pages, 3);
  // Pages count from 1. Starting on page 1, two Page Downs give 2 and 3 and Page Up gives 2.
  // Ctrl+End goes to the last page and Page Down stays there. Ctrl+Home gives 1 and Page Up stays
  // on 1.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 2, pages, pages, 1, 1}));
}

TEST(Pdf, WritesAPdfFile) {
  const auto file = Folder("pdf") / "list.pdf";
  int last = 0;
  // The callback returns true to let the export go on, and keeps the last percent it was given.
  ASSERT_TRUE(WritePdf(Fixture(200), file, [&](int p) {
                last = p;
                return true;
              }).ok());
  EXPECT_EQ(last, 100);
  // A PDF file starts with "%PDF".
  EXPECT_EQ(ReadAll(file).rfind("%PDF", 0), 0u);
}

}  // namespace
