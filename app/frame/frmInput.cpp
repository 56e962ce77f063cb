/*
 * A modal input box that asks for a text or a number. Ask puts in the caption, prompt and text,
 * resets the results through Load (which also restores the saved position), copies the request's
 * rules, runs the dialog and returns what OK or cancel left behind. Each character typed into the
 * field first goes through FilterInputKey with the current rules, and may trigger OK or cancel, be
 * refused, or pass through. Every close of the box stores its position in twips.
 */
#include "app/frame/frmInput.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogPosition.h"
#include "app/frame/NumberInputRules.h"
#include "platform/registry/TypedSettings.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/ScreenTwips.h"

namespace orvale {

namespace {

// Settings section and keys that hold the box's last position.
constexpr std::string_view kInputSection = "CurrentVersion";
constexpr std::string_view kInputLeftKey = "InputDlgLeft";
constexpr std::string_view kInputTopKey = "InputDlgTop";

}  // namespace

frmInput::frmInput(QWidget* owner) : QDialog(owner) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  lblPrompt = new QLabel(this);
  lblPrompt->setWordWrap(true);
  lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtInput = new QLineEdit(this);
  cmdOK = new QPushButton("OK", this);
  cmdCancel = new QPushButton("Cancel", this);
  cmdOK->setDefault(true);

  auto* layout = new QGridLayout(this);
  // The prompt spans two rows beside the stacked OK and Cancel buttons, and the input field runs
  // across both columns below them; SetFixedSize makes the dialog's size follow its contents.
  layout->addWidget(lblPrompt, 0, 0, 2, 1);
  layout->addWidget(cmdOK, 0, 1);
  layout->addWidget(cmdCancel, 1, 1);
  layout->addWidget(txtInput, 2, 0, 1, 2);
  layout->setColumnMinimumWidth(0, 220);
  layout->setRowStretch(1, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The filter lets eventFilter see the field's focus and key events before the field does.
  txtInput->installEventFilter(this);
  connect(cmdOK, &QPushButton::clicked, this, [this] { GuardHandler([this] { cmdOK_Click(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { GuardHandler([this] { reject(); }); });
}

void frmInput::Load() {
  // Resets the results and the rule flags; the limits are not reset here, because Ask sets them
  // right after.
  Escaped = false;
  NumberOnly = false;
  IntegerOnly = false;
  PositiveIntegerOnly = false;
  OutofRange = false;
  ValueL = 0;
  ValueD = 0.0;

  // Stored in twips; the default puts the box's top-left corner at the screen's centre.
  adjustSize();
  const QSize screen = ScreenSizeTwips();
  const std::int32_t w = PixelsToTwips(width());
  const std::int32_t h = PixelsToTwips(height());
  // For a screen 19200 twips wide and a box 4800 twips wide, the left bounds are 0 and 16800 and
  // the default is 9600.
  RestoreWindowPosition(*this, frameGeometry().size(), kInputSection,
                        {kInputLeftKey, 0, screen.width() - w / 2, screen.width() / 2},
                        {kInputTopKey, 0, screen.height() - h / 2, screen.height() / 2});
}

// A snapshot of the current rules, used both for filtering keys and for converting the text on OK.
NumberInputRequest frmInput::Rules() const {
  NumberInputRequest rules;
  rules.NumberOnly = NumberOnly;
  rules.IntegerOnly = IntegerOnly;
  rules.PositiveIntegerOnly = PositiveIntegerOnly;
  rules.MinimumL = MinimumL;
  rules.MaximumL = MaximumL;
  rules.MinimumD = MinimumD;
  rules.MaximumD = MaximumD;
  return rules;
}

NumberInputAnswer frmInput::Ask(const NumberInputRequest& request) {
  // The texts first, so that the box is placed at the size it is shown with.
  setWindowTitle(QString::fromStdString(request.Caption));
  lblPrompt->setText(QString::fromStdString(request.Prompt));
  txtInput->setText(QString::fromStdString(request.Text));
  // Load must come before the rules are copied, because it clears NumberOnly and the other flags.
  Load();
  NumberOnly = request.NumberOnly;
  IntegerOnly = request.IntegerOnly;
  PositiveIntegerOnly = request.PositiveIntegerOnly;
  MinimumL = request.MinimumL;
  MaximumL = request.MaximumL;
  MinimumD = request.MinimumD;
  MaximumD = request.MaximumD;
  // The text starts selected, so the first character typed replaces it.
  txtInput->selectAll();
  txtInput->setFocus();
  // Blocks until the box is accepted or rejected.
  exec();

  NumberInputAnswer answer;
  answer.Escaped = Escaped;
  answer.OutofRange = OutofRange;
  answer.ValueL = ValueL;
  answer.ValueD = ValueD;
  // The field's text is returned even when the box was escaped.
  answer.Text = txtInput->text().toStdString();
  return answer;
}

void frmInput::cmdOK_Click() {
  const InputNumber number = ConvertInputNumber(txtInput->text().toStdString(), Rules());
  // Only the value that matches the rules is set: ValueL for integers, ValueD otherwise; plain
  // text input leaves both at zero and OutofRange false. The box closes even when the number is
  // out of range, so the caller has to check OutofRange.
  if (NumberOnly) {
    if (IntegerOnly) {
      ValueL = number.ValueL;
    } else {
      ValueD = number.ValueD;
    }
    OutofRange = number.OutofRange;
  }
  Escaped = false;
  accept();
}

void frmInput::reject() {
  // Every cancel comes through here: the Cancel button, the key filter, and QDialog's own Escape
  // key and close.
  Escaped = true;
  QDialog::reject();
}

void frmInput::done(int result) {
  // Both accept and reject end here; the position is stored only while the box is still showing,
  // converted from pixels to twips.
  if (isVisible()) {
    SaveSettingLong(kInputSection, kInputLeftKey, PixelsToTwips(pos().x()));
    SaveSettingLong(kInputSection, kInputTopKey, PixelsToTwips(pos().y()));
  }
  QDialog::done(result);
}

bool frmInput::eventFilter(QObject* watched, QEvent* event) {
  // Getting focus selects the text again, so tabbing back into the field also replaces what it
  // holds.
  if (watched == txtInput && event->type() == QEvent::FocusIn) {
    txtInput->selectAll();
  } else if (watched == txtInput && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    const NumberInputRequest rules = Rules();
    // Each character of the key's text is checked in turn, and the first one that is not Pass
    // decides the outcome and consumes the key; keys with no text, such as arrows, skip the loop
    // and reach the field.
    for (const char32_t key : typed.toUcs4()) {
      switch (FilterInputKey(key, rules)) {
        case InputKeyAction::Ok:
          GuardHandler([this] { cmdOK_Click(); });
          return true;
        case InputKeyAction::Cancel:
          GuardHandler([this] { reject(); });
          return true;
        case InputKeyAction::Refuse:
          return true;
        case InputKeyAction::Pass:
          break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orvale
