/*
 * Builds the print dialog from a copy of the request and fills the printer combo with the
 * request's printers, followed by one file item. Each printer item's data is its index into
 * request_.Printers.Printers, so ChosenPrinter can map the current item back to a description, or
 * to null for the file item. PrinterChanged runs once in the constructor and again on every
 * printer change: it enables the file or copies controls, rebuilds papers_ and the paper combo
 * together, and refreshes the Print button. Answer turns the chosen printer or file, paper and
 * orientation into a PrintDialogAnswer.
 */
#include "platform/ui/PrinterChoiceDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "platform/ui/FileDialogService.h"
#include "platform/ui/HandlerGuard.h"

namespace orvale {

namespace {

constexpr const char* kPrintToFile = "Print to File (PDF)";
// The file item's data; a printer's is its place in the list.
constexpr int kFileItem = -1;
// Upper bound of the copies spin box; the request's count is clamped into 1..999 as well.
constexpr int kMaxCopies = 999;
// Wide enough for a note of two lines and a file's path.
constexpr int kMinimumWidth = 460;
// A PDF file's dots per inch: fine enough for any printer it may go to.
constexpr std::int32_t kPdfResolution = 1200;

QString FromText(const std::string& text) { return QString::fromStdString(text); }

// The file name proposed for the report: the job's name, without the picture's extension.
std::string ProposedPdfName(const std::string& docName) {
  // An empty job name gives an empty proposal, so the save dialog opens with no name filled in.
  if (docName.empty()) return {};
  std::filesystem::path name(docName);
  // replace_extension swaps or adds the extension, and filename drops any folder: "scans/page.png"
  // gives "page.pdf", and "notes" gives "notes.pdf".
  return name.replace_extension(".pdf").filename().string();
}

}  // namespace

// Every control is created with the dialog as its parent, so Qt deletes them with it.
PrinterChoiceDialog::PrinterChoiceDialog(const PrintDialogRequest& request, QWidget* owner)
    : QDialog(owner),
      request_(request),
      cboPrinter(new QComboBox(this)),
      lblPrinterNote(new QLabel(this)),
      txtFile(new QLineEdit(this)),
      cmdBrowse(new QPushButton("Browse...", this)),
      spnCopies(new QSpinBox(this)),
      cboPaper(new QComboBox(this)),
      optPortrait(new QRadioButton("Portrait", this)),
      optLandscape(new QRadioButton("Landscape", this)),
      cmdPrint(new QPushButton("Print", this)),
      cmdCancel(new QPushButton("Cancel", this)) {
  setWindowTitle("Print");
  setModal(true);
  cboPrinter->setObjectName("cboPrinter");
  lblPrinterNote->setObjectName("lblPrinterNote");
  txtFile->setObjectName("txtFile");
  cmdBrowse->setObjectName("cmdBrowse");
  spnCopies->setObjectName("spnCopies");
  cboPaper->setObjectName("cboPaper");
  optPortrait->setObjectName("optPortrait");
  optLandscape->setObjectName("optLandscape");
  cmdPrint->setObjectName("cmdPrint");
  cmdCancel->setObjectName("cmdCancel");
  cmdPrint->setDefault(true);
  lblPrinterNote->setWordWrap(true);
  spnCopies->setRange(1, kMaxCopies);

  const std::vector<PrinterDescription>& printers = request_.Printers.Printers;
  // Item data is the printer's index, read back by ChosenPrinter; the file item is added last, so
  // it always sits at count() - 1.
  for (std::size_t i = 0; i < printers.size(); ++i) cboPrinter->addItem(FromText(printers[i].Name), static_cast<int>(i));
  cboPrinter->addItem(kPrintToFile, kFileItem);
  // The unanswered service is checked first; otherwise an empty list gets its own note, and with
  // printers present the note stays empty.
  if (!request_.ServiceAnswered) {
    lblPrinterNote->setText("The print service does not answer, so the report can only be printed to a PDF file.");
  } else if (printers.empty()) {
    lblPrinterNote->setText("No printer is installed. The report can be printed to a PDF file.");
  }
  // With no note to show, the row is hidden and takes no space.
  lblPrinterNote->setVisible(!lblPrinterNote->text().isEmpty());

  auto* file = new QHBoxLayout;
  file->addWidget(txtFile, 1);
  file->addWidget(cmdBrowse);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(optPortrait);
  orientation->addWidget(optLandscape);
  orientation->addStretch(1);
  // A grid, not a form: the wrapped note takes the height its width needs.
  auto* grid = new QGridLayout;
  int row = 0;
  // Each call puts a caption in column 0 and a widget, a layout or both in column 1 of the current
  // row, then moves to the next row.
  const auto addRow = [&](const char* caption, QWidget* field, QLayout* fields = nullptr) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    if (field != nullptr) grid->addWidget(field, row, 1);
    if (fields != nullptr) grid->addLayout(fields, row, 1);
    ++row;
  };
  addRow("Printer:", cboPrinter);
  // The note takes its own uncaptioned row under the printer; row++ keeps addRow's counter in
  // step.
  grid->addWidget(lblPrinterNote, row++, 1);
  addRow("File:", nullptr, file);
  addRow("Copies:", spnCopies);
  addRow("Paper:", cboPaper);
  addRow("Orientation:", nullptr, orientation);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdPrint);
  buttons->addWidget(cmdCancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addStretch(1);
  all->addLayout(buttons);
  setMinimumWidth(kMinimumWidth);

  // What the request preselects: a file, the printer it names, the default, the first.
  int item = cboPrinter->count() - 1;
  // The search starts from the file item and looks for a printer only when the request does not
  // ask for a file: first the printer it names, then the default.
  if (!request_.PrintToFile) {
    for (const std::string& name : {request_.PrinterName, request_.Printers.DefaultName}) {
      if (const PrinterDescription* printer = request_.Printers.Find(name)) {
        // Find returns a pointer into this same vector, so the difference is the printer's index,
        // which is also its combo item.
        item = static_cast<int>(printer - printers.data());
        break;
      }
    }
    // If neither name matched, the first printer is taken. For example, printers A and B with no
    // known name give item 0, while no printers at all leave the file item.
    if (item == cboPrinter->count() - 1 && !printers.empty()) item = 0;
  }
  txtFile->setText(FromText(request_.OutputFile));
  // Out-of-range counts are clamped: 0 becomes 1 and 5000 becomes 999.
  spnCopies->setValue(std::clamp(request_.Copies, 1, kMaxCopies));
  (request_.Orientation == QPageLayout::Landscape ? optLandscape : optPortrait)->setChecked(true);
  // No handler is connected yet, so this change runs nothing; PrinterChanged is called by hand
  // next to fill the papers and set the enabled states.
  cboPrinter->setCurrentIndex(item);
  PrinterChanged();

  connect(cboPrinter, &QComboBox::currentIndexChanged, this, [this] { GuardHandler([this] { PrinterChanged(); }); });
  // Editing the path only changes whether Print is enabled.
  connect(txtFile, &QLineEdit::textChanged, this, [this] { UpdatePrintButton(); });
  connect(cmdBrowse, &QPushButton::clicked, this, [this] { GuardHandler([this] { Browse(); }); });
  // Accepting closes the dialog; the caller then reads Answer.
  connect(cmdPrint, &QPushButton::clicked, this, [this] { accept(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The data kFileItem gives null; any other value indexes request_'s printer vector, which nothing
// in this class changes after construction.
const PrinterDescription* PrinterChoiceDialog::ChosenPrinter() const {
  const int index = cboPrinter->currentData().toInt();
  if (index == kFileItem) return nullptr;
  return &request_.Printers.Printers[static_cast<std::size_t>(index)];
}

void PrinterChoiceDialog::PrinterChanged() {
  const PrinterDescription* printer = ChosenPrinter();
  // The path and Browse can be used only with the file item, and the copies only with a printer.
  txtFile->setEnabled(printer == nullptr);
  cmdBrowse->setEnabled(printer == nullptr);
  // A file holds the page once.
  spnCopies->setEnabled(printer != nullptr);

  // The paper chosen so far stays when the printer takes it; else the printer's own.
  const QPageSize current = cboPaper->currentIndex() >= 0
                                ? papers_[static_cast<std::size_t>(cboPaper->currentIndex())]
                                : (request_.PageLayout ? request_.PageLayout->pageSize() : QPageSize());
  // papers_ and the combo are rebuilt together so that combo index i always names papers_[i]. The
  // old choice was read just above, from papers_ or, on the first call while the combo is still
  // empty, from the request's layout.
  papers_ = printer != nullptr ? printer->PaperChoices() : CommonPapers();
  // This is used when the old paper is not on the new list: the printer's default paper, else
  // Letter. If even that is not listed, byDefault stays 0, the first paper.
  const QPageSize fallback = printer != nullptr && printer->DefaultPaper.isValid() ? printer->DefaultPaper
                                                                                  : QPageSize(QPageSize::Letter);
  // Blocks the paper combo's signals so that clearing and refilling it emits no index changes.
  const QSignalBlocker quiet(cboPaper);
  cboPaper->clear();
  int chosen = -1, byDefault = 0;
  for (std::size_t i = 0; i < papers_.size(); ++i) {
    cboPaper->addItem(papers_[i].name());
    if (current.isValid() && papers_[i].isEquivalentTo(current)) chosen = static_cast<int>(i);
    if (papers_[i].isEquivalentTo(fallback)) byDefault = static_cast<int>(i);
  }
  // For example, A4 chosen on a printer that then switches to the file item stays A4, because
  // CommonPapers lists it; a switch to a printer offering only Letter and Legal falls back to that
  // printer's default.
  cboPaper->setCurrentIndex(chosen >= 0 ? chosen : byDefault);
  UpdatePrintButton();
}

void PrinterChoiceDialog::Browse() {
  FileDialogRequest request;
  request.Filter = "PDF Files (*.pdf)|*.pdf";
  request.Title = kPrintToFile;
  request.Flags = ofn::kPathMustExist | ofn::kHideReadOnly;
  const std::filesystem::path current(txtFile->text().toStdString());
  // With a path already typed, the save dialog opens in its folder with its name; otherwise it
  // proposes a name built from the job's name.
  if (!current.empty()) {
    request.InitDir = current.parent_path().string();
    request.FileName = current.filename().string();
  } else {
    request.FileName = ProposedPdfName(request_.DocName);
  }
  const FileDialogAnswer answer = CurrentFileDialogService().ShowSave(request);
  // Cancel or an empty answer keeps the typed path; otherwise the first name is taken, and setText
  // refreshes the Print button through textChanged.
  if (answer.Cancelled || answer.FileNames.empty()) return;
  txtFile->setText(FromText(answer.FileNames.front()));
}

void PrinterChoiceDialog::UpdatePrintButton() {
  // Print is enabled for any printer, or for the file item once the path is not blank; a path of
  // spaces only counts as blank.
  cmdPrint->setEnabled(ChosenPrinter() != nullptr || !txtFile->text().trimmed().isEmpty());
}

PrintDialogAnswer PrinterChoiceDialog::Answer() const {
  PrintDialogAnswer answer;
  answer.Cancelled = false;
  const QPageLayout::Orientation orientation =
      optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  // An empty paper combo reports -1, which max turns into the first paper.
  const QPageSize paper = papers_[static_cast<std::size_t>(std::max(0, cboPaper->currentIndex()))];
  if (const PrinterDescription* printer = ChosenPrinter()) {
    answer.PrinterName = printer->Name;
    answer.Copies = spnCopies->value();
    // The printer's default layout supplies its margins, and the chosen paper then replaces its
    // default paper.
    answer.PageLayout = printer->DefaultLayout(orientation);
    answer.PageLayout.setPageSize(paper);
    answer.Resolution = printer->DotsPerInch();
  } else {
    answer.PrintToFile = true;
    // The trimmed path is made absolute against the current directory; if that fails, the path is
    // kept as typed.
    std::error_code error;
    const std::filesystem::path file(txtFile->text().trimmed().toStdString());
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    answer.OutputFile = (error ? file : absolute).string();
    answer.PageLayout = QuarterInchLayout(paper, orientation);
    answer.Resolution = kPdfResolution;
  }
  return answer;
}

}  // namespace orvale
