/*
 * Tests the print dialog layer: the scripted service that tests queue answers on, the program's
 * own printer choice dialog, and the Qt-backed service that shows that dialog. Callers reach a
 * service through CurrentPrintDialogService, so a test installs one for its scope or, without one,
 * gets a cancelled answer. The dialog is driven by finding its controls by object name, changing
 * them as a user would and then reading Answer. The last test runs a server that never replies and
 * checks that showing the dialog never connects to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>

#include "platform/ui/FileDialogService.h"
#include "platform/ui/PrintDialogService.h"
#include "platform/ui/PrinterChoiceDialog.h"
#include "platform/ui/QtPrintDialogService.h"
#include "tests/support/SilentPrintServer.h"

namespace orvale {
namespace {

// A5 with a different margin on each side, in millimetres, so a layout equal to this one cannot
// match by accident with another paper, unit or margin.
QPageLayout A5Layout(QPageLayout::Orientation orientation) {
  return QPageLayout(QPageSize(QPageSize::A5), orientation, QMarginsF(10, 12, 14, 16),
                     QPageLayout::Millimeter);
}

TEST(ScriptedPrintDialogTest, AnswersInTurnKeepingThePageTheRequestCameWith) {
  ScriptedPrintDialogService dialogs;
  ScopedPrintDialogService installed(dialogs);
  bool ranWhileOpen = false;
  // Queued answers are handed out in order: first a file, then the printer answer, whose callback
  // runs during that second Show.
  dialogs.QueueFile("/tmp/report.pdf");
  PrintDialogAnswer chosen;
  chosen.Cancelled = false;
  chosen.PrinterName = "Lab";
  chosen.PageLayout = A5Layout(QPageLayout::Portrait);
  chosen.Resolution = 600;
  dialogs.QueueAnswer(chosen, [&] { ranWhileOpen = true; });

  PrintDialogRequest request;
  request.Orientation = QPageLayout::Landscape;
  request.DocName = "Orvale - mirror.bmp";
  // The file answer keeps the request's landscape orientation and comes back on Letter at 300 dpi,
  // as the checks below require.
  const PrintDialogAnswer file = CurrentPrintDialogService().Show(request);
  EXPECT_FALSE(file.Cancelled);
  EXPECT_TRUE(file.PrintToFile);
  EXPECT_EQ(file.OutputFile, "/tmp/report.pdf");
  EXPECT_EQ(file.PageLayout.pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(file.PageLayout.orientation(), QPageLayout::Landscape);
  EXPECT_EQ(file.Resolution, 300);
  EXPECT_FALSE(ranWhileOpen);

  // The queued answer comes back as queued, its portrait A5 layout winning over the request's
  // landscape.
  const PrintDialogAnswer printer = CurrentPrintDialogService().Show(request);
  EXPECT_TRUE(ranWhileOpen);
  EXPECT_EQ(printer.PrinterName, "Lab");
  EXPECT_EQ(printer.PageLayout, A5Layout(QPageLayout::Portrait));
  EXPECT_EQ(printer.Resolution, 600);

  // With the queue empty the answer is cancelled, yet all three calls are recorded as requests.
  EXPECT_TRUE(CurrentPrintDialogService().Show(request).Cancelled);  // nothing queued
  ASSERT_EQ(dialogs.Requests().size(), 3u);
  EXPECT_EQ(dialogs.Requests()[0].DocName, "Orvale - mirror.bmp");
}

TEST(ScriptedPrintDialogTest, WithoutAServiceEveryDialogIsCancelled) {
  EXPECT_TRUE(CurrentPrintDialogService().Show({}).Cancelled);
}

// Two printers as the print service describes them: "lab" says what it takes, "office"
// says nothing.
PrinterSet TwoPrinters() {
  PrinterDescription lab;
  lab.Name = "lab";
  lab.Papers = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5)};
  lab.DefaultPaper = QPageSize(QPageSize::A4);
  lab.Margins = QMarginsF(5, 5, 5, 5);
  lab.Resolution = 600;
  PrinterDescription office;
  office.Name = "office";
  return {{lab, office}, "office"};
}

class PrinterChoiceDialogTest : public ::testing::Test {
 protected:
  template <class T>
  static T* Control(const PrinterChoiceDialog& dialog, const char* name) {
    // Finds a control by object name; gives null if the dialog has no child of that name and type.
    return dialog.findChild<T*>(name);
  }
  static QString Printer(const PrinterChoiceDialog& dialog) {
    return Control<QComboBox>(dialog, "cboPrinter")->currentText();
  }
  static void Choose(const PrinterChoiceDialog& dialog, const QString& printer) {
    QComboBox* printers = Control<QComboBox>(dialog, "cboPrinter");
    // Selects by visible text; a text not listed makes findText return -1, which clears the
    // selection.
    printers->setCurrentIndex(printers->findText(printer));
  }
  static QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
  }
};

// The dialog opens on what the request preselects: a file, the printer it names, the
// default, the first; without printers on the file, saying why there are none.
TEST_F(PrinterChoiceDialogTest, ItOpensOnTheRequestsChoiceAndSaysWhyNoPrinterIsListed) {
  struct Case {
    const char* Situation;
    PrinterSet Printers;
    bool Answered;
    std::string Named;
    bool File;
    QString Chosen;
    QString Note;
  };
  PrinterSet noDefault = TwoPrinters();
  noDefault.DefaultName.clear();
  // A named printer that is missing falls back to the default (office), with no default the first
  // printer (lab) is chosen, and PrintToFile wins over a named printer.
  const Case cases[] = {
      {"a named printer", TwoPrinters(), true, "lab", false, "lab", ""},
      {"a printer gone since", TwoPrinters(), true, "gone", false, "office", ""},
      {"no default", noDefault, true, "", false, "lab", ""},
      {"a file", TwoPrinters(), true, "lab", true, "Print to File (PDF)", ""},
      {"no printer", {}, true, "", false, "Print to File (PDF)",
       "No printer is installed. The report can be printed to a PDF file."},
      {"a silent service", {}, false, "lab", false, "Print to File (PDF)",
       "The print service does not answer, so the report can only be printed to a PDF file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Situation);
    PrintDialogRequest request;
    request.Printers = c.Printers;
    request.ServiceAnswered = c.Answered;
    request.PrinterName = c.Named;
    request.PrintToFile = c.File;
    const PrinterChoiceDialog dialog(request, nullptr);
    EXPECT_EQ(Printer(dialog), c.Chosen);
    // The list holds every printer plus the one "Print to File (PDF)" entry, hence the printer
    // count + 1.
    EXPECT_EQ(Items(*Control<QComboBox>(dialog, "cboPrinter")).size(), static_cast<int>(c.Printers.Printers.size()) + 1);
    EXPECT_EQ(Control<QLabel>(dialog, "lblPrinterNote")->text(), c.Note);
    // The note is visible only when it has text; isVisibleTo checks it against the dialog without
    // showing the dialog.
    EXPECT_EQ(Control<QLabel>(dialog, "lblPrinterNote")->isVisibleTo(&dialog), !c.Note.isEmpty());
  }
}

// A printer offers its own papers, copies and resolution, and its margins; a file holds
// the page once, on the common papers, at 1200 dpi with quarter-inch margins, and cannot
// be printed until it has a name, which Browse can give.
TEST_F(PrinterChoiceDialogTest, APrinterAndAFileGiveTheirOwnChoices) {
  ScriptedFileDialogService files;
  ScopedFileDialogService filesInstalled(files);
  PrintDialogRequest request;
  request.Printers = TwoPrinters();
  request.PrinterName = "lab";
  request.Copies = 3;
  request.Orientation = QPageLayout::Landscape;
  request.PageLayout = A5Layout(QPageLayout::Portrait);
  request.DocName = "Orvale - mirror.bmp";
  PrinterChoiceDialog dialog(request, nullptr);
  QComboBox* paper = Control<QComboBox>(dialog, "cboPaper");
  EXPECT_EQ(Items(*paper), (QStringList{"A4", "A5"}));
  EXPECT_EQ(paper->currentText(), "A5");  // the paper chosen before, which the printer takes
  EXPECT_TRUE(Control<QSpinBox>(dialog, "spnCopies")->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>(dialog, "txtFile")->isEnabled());
  PrintDialogAnswer answer = dialog.Answer();
  EXPECT_FALSE(answer.Cancelled);
  EXPECT_EQ(answer.PrinterName, "lab");
  EXPECT_FALSE(answer.PrintToFile);
  EXPECT_EQ(answer.Copies, 3);
  EXPECT_EQ(answer.Resolution, 600);
  // Paper and copies come from the request and margins from lab; the orientation is the request's
  // landscape, not the layout's portrait.
  EXPECT_EQ(answer.PageLayout, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                           QPageLayout::Millimeter));

  // A printer that says nothing offers the common papers, at 300 dpi.
  Choose(dialog, "office");
  // office lists no papers, so more than lab's two are offered, and the A5 choice survives the
  // switch.
  EXPECT_GT(paper->count(), 2);
  EXPECT_EQ(paper->currentText(), "A5");
  EXPECT_EQ(dialog.Answer().Resolution, 300);

  Choose(dialog, "Print to File (PDF)");
  QPushButton* print = Control<QPushButton>(dialog, "cmdPrint");
  EXPECT_FALSE(Control<QSpinBox>(dialog, "spnCopies")->isEnabled());
  // For a file, copies are disabled and Print stays disabled until a name is given.
  EXPECT_FALSE(print->isEnabled());
  files.QueueFile("/tmp/chosen/report.pdf");
  // Browse asks the file service with the document name turned into a .pdf name and a PDF filter;
  // the queued file fills in the name and enables Print.
  Control<QPushButton>(dialog, "cmdBrowse")->click();
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(files.Requests()[0].FileName, "Orvale - mirror.pdf");
  EXPECT_EQ(files.Requests()[0].Filter, "PDF Files (*.pdf)|*.pdf");
  EXPECT_TRUE(print->isEnabled());
  Control<QRadioButton>(dialog, "optPortrait")->setChecked(true);
  answer = dialog.Answer();
  EXPECT_TRUE(answer.PrintToFile);
  EXPECT_EQ(answer.OutputFile, "/tmp/chosen/report.pdf");
  // A file ignores the request's 3 copies: one copy at 1200 dpi, with quarter-inch margins given
  // in inches.
  EXPECT_EQ(answer.Copies, 1);
  EXPECT_EQ(answer.Resolution, 1200);
  EXPECT_EQ(answer.PageLayout, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                           QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));

  // A name typed in is taken from the working folder.
  Control<QLineEdit>(dialog, "txtFile")->setText("typed.pdf");
  // A relative name is resolved against the current working folder.
  EXPECT_EQ(dialog.Answer().OutputFile, (std::filesystem::current_path() / "typed.pdf").string());
}

// The program's service shows its own dialog over the listed printers: made and shown, it
// never asks the print service, which may hang.
TEST(QtPrintDialogTest, TheProgramsDialogNeverAsksThePrintService) {
  // Listens on the loopback interface without replying and counts the connections made to it.
  testing::SilentPrintServer silent;
  if (!silent.Listening()) GTEST_SKIP() << "no socket can listen on the loopback interface here";
  QtPrintDialogService dialogs;
  PrintDialogRequest request;
  request.Printers = TwoPrinters();
  request.PrinterName = "lab";
  request.Copies = 2;
  for (const bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "a file" : "a printer");
    request.PrintToFile = toFile;
    request.OutputFile = toFile ? "/tmp/report.pdf" : "";
    bool opened = false;
    // Queued with zero delay, so it runs inside the modal loop Show enters; it clicks Print on the
    // active modal dialog, and with no such dialog opened stays false and the test fails.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<PrinterChoiceDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      opened = dialog->windowTitle() == "Print";
      dialog->findChild<QPushButton*>("cmdPrint")->click();
    });
    const PrintDialogAnswer answer = dialogs.Show(request);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(answer.Cancelled);
    EXPECT_EQ(answer.PrintToFile, toFile);
    EXPECT_EQ(answer.PrinterName, toFile ? "" : "lab");
    EXPECT_EQ(answer.OutputFile, request.OutputFile);
  }
  // No connection reached the server across both shows, one for a printer and one for a file.
  EXPECT_EQ(silent.Connections(), 0);
}

}  // namespace
}  // namespace orvale
