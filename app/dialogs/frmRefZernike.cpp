/*
 * Shows a tool window with one edit box per Zernike term, numbered from 1, for editing the custom
 * reference coefficients held in GeneralSettings. Load copies each stored coefficient into
 * beforeEdit_ and into its box. Every edit parses its box and writes the setting at once, falling
 * back to the beforeEdit_ value when the text gives no finite number. Focusing a box refreshes its
 * beforeEdit_ entry, so the fallback is the value the setting held when editing of that box began.
 */
#include "app/dialogs/frmRefZernike.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "platform/registry/GeneralSettings.h"
#include "platform/runtime/NumberText.h"
#include "platform/ui/HandlerGuard.h"

namespace orvale {

namespace {

constexpr std::string_view kRefZernikeSection = "CurrentVersion";
constexpr std::int32_t kDefaultLeft = 4272;
constexpr std::int32_t kDefaultTop = 5160;
constexpr int kRowsPerColumn = 12;

}  // namespace

frmRefZernike::frmRefZernike(MainFrame& frame, GeneralSettings& settings, QWidget* owner)
    : ToolWindow(frame, ViewMenuItem::RefZernike, "Reference Zernikes", owner),
      settings_(&settings) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  for (int term = 1; term <= kZernikeTermCount; ++term) {
    // Terms fill columns of kRowsPerColumn boxes, and each term takes a label column and a box
    // column: term 1 sits at row 0, column 0, and term 13 at row 0, column 2.
    const int row = (term - 1) % kRowsPerColumn;
    const int column = 2 * ((term - 1) / kRowsPerColumn);
    auto* label = new QLabel(QString::number(term), this);
    label->setObjectName(QString("lblZernikeCoeff%1").arg(term));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("txtZernike%1").arg(term));
    box->setFixedWidth(90);
    box->installEventFilter(this);
    // Stored on every edit: a value typed into the focused box must reach the next
    // Apply even though switching windows or closing this one is no focus loss.
    connect(box, &QLineEdit::textEdited, this,
            [this, term] { GuardHandler([this, term] { StoreCoefficient(term); }); });
    txtZernike[static_cast<std::size_t>(term)] = box;
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    // Label columns after the first get a minimum width, which spaces each label-and-box pair from
    // the pair to its left.
    if (column > 0) grid->setColumnMinimumWidth(column, 28);
  }

  auto* cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  connect(cmdClose, &QPushButton::clicked, this,
          [this] { GuardHandler([this] { HideFromView(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmRefZernike::Load() {
  for (std::size_t term = 1; term <= kZernikeTermCount; ++term) {
    beforeEdit_[term] = settings_->CustomRefZernikes[term];
    txtZernike[term]->setText(QString::fromStdString(FormatGeneral(beforeEdit_[term])));
  }
  adjustSize();
  RestorePositionOnScreen(kRefZernikeSection, "RefZernikeLeft", "RefZernikeTop", kDefaultLeft,
                          kDefaultTop);
}

void frmRefZernike::Unload() {
  SavePosition(kRefZernikeSection, "RefZernikeLeft", "RefZernikeTop");
}

void frmRefZernike::StoreCoefficient(int term) {
  const auto index = static_cast<std::size_t>(term);
  const double value = ReadLeadingNumber(txtZernike[index]->text().toStdString());
  // A non-finite result puts back the value from before editing instead of storing it; the box
  // text itself is left as typed.
  settings_->CustomRefZernikes[index] = std::isfinite(value) ? value : beforeEdit_[index];
}

bool frmRefZernike::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      for (std::size_t term = 1; term <= kZernikeTermCount; ++term) {
        // Snapshots the current setting for the box gaining focus; StoreCoefficient falls back on
        // this value while the box is edited.
        if (txtZernike[term] == box) beforeEdit_[term] = settings_->CustomRefZernikes[term];
      }
      // Deferred: the mouse press that gave the focus would clear the selection again.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  }
  // Defers to the base filter rather than consuming the event here.
  return ToolWindow::eventFilter(watched, event);
}

}  // namespace orvale
