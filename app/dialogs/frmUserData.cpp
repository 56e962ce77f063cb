/*
 * Shows a modal dialog for the optic description, test date, operator and comments, read through
 * ReadUserData and written through StoreUserData. The three one-line fields drop line breaks as
 * they arrive. Comments pass through CommentsForEditing on the way in and CommentsForKeeping on
 * the way out. Every way of closing goes through done, which saves the dialog position and the Set
 * As Default choice before the base class finishes.
 */
#include "app/dialogs/frmUserData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/DialogPosition.h"
#include "platform/ui/HandlerGuard.h"

namespace orvale {

namespace {

constexpr std::string_view kUserDataLeftKey = "UserDataLeft";
constexpr std::string_view kUserDataTopKey = "UserDataTop";

// A one-line box that drops the line breaks a paste brings in.
QLineEdit* SingleLineBox(const std::string& text, const char* objectName, QWidget* parent) {
  auto* box = new QLineEdit(QtText(text), parent);
  box->setObjectName(objectName);
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& now) {
    // The setText below fires textChanged again; the new text has no line breaks, so this early
    // return ends that second pass.
    if (!now.contains('\r') && !now.contains('\n')) return;
    const int cursor = box->cursorPosition();
    const QString single = QtText(WithoutLineBreaks(now.toStdString()));
    box->setText(single);
    // The cursor keeps its offset, clamped to the length of the shorter text.
    box->setCursorPosition(std::min(cursor, static_cast<int>(single.size())));
  });
  return box;
}

std::string Std(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

frmUserData::frmUserData(GeneralSettings& settings, DocumentTable& table, QWidget* owner,
                         DateSource today)
    : QDialog(owner), settings_(&settings), table_(&table), today_(std::move(today)) {
  setWindowTitle("User Data");
  setModal(true);
  // The snapshot is used only to fill the widgets; from here on the widgets hold the values.
  const UserDataControls shown = ReadUserData(settings, table);
  txtDescription = SingleLineBox(shown.Description, "txtDescription", this);
  txtDate = SingleLineBox(shown.Date, "txtDate", this);
  txtOperator = SingleLineBox(shown.Operator, "txtOperator", this);
  txtComments = new QPlainTextEdit(QtText(CommentsForEditing(shown.Comments)), this);
  txtComments->setObjectName("txtComments");
  // Tab moves focus to the next control instead of inserting a tab character into the comments.
  txtComments->setTabChangesFocus(true);
  cmdToday = NamedButton("Today", "cmdToday", this);
  chkSetDefault = NamedCheck("Set As Default", "chkSetDefault", this);
  chkSetDefault->setChecked(shown.SetAsDefault);
  const OkCancelButtons buttons(*this);
  buttons.Row->insertWidget(0, chkSetDefault);

  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(txtDate);
  dateRow->addWidget(cmdToday);
  auto* fields = new QFormLayout;
  fields->addRow("Optic Description", txtDescription);
  fields->addRow("Date Tested", dateRow);
  fields->addRow("Operator", txtOperator);
  fields->addRow("Comments", txtComments);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons.Row);
  resize(440, 300);

  connect(cmdToday, &QPushButton::clicked, this, [this] {
    // The date comes from the today_ source given to the constructor, so the text follows whatever
    // that callable returns.
    GuardHandler([this] { txtDate->setText(QtText(FormatUserDataDate(today_()))); });
  });
  connect(buttons.cmdOK, &QPushButton::clicked, this, [this] { GuardHandler([this] { Ok(); }); });
  RestoreDialogPosition(*this, kUserDataLeftKey, kUserDataTopKey);
}

UserDataControls frmUserData::Controls() const {
  UserDataControls c;
  c.Description = WithoutLineBreaks(Std(txtDescription));
  c.Date = WithoutLineBreaks(Std(txtDate));
  c.Operator = WithoutLineBreaks(Std(txtOperator));
  c.Comments = CommentsForKeeping(txtComments->toPlainText().toStdString());
  c.SetAsDefault = chkSetDefault->isChecked();
  return c;
}

// StoreUserData runs first; accept then leads into done, which also records the position and the
// check box.
void frmUserData::Ok() {
  StoreUserData(Controls(), *settings_, *table_);
  accept();
}

void frmUserData::done(int result) {
  // Runs for OK, Cancel and window close alike, so the Set As Default choice is kept in settings
  // even when nothing else is stored.
  GuardHandler([this] {
    SaveDialogPosition(*this, kUserDataLeftKey, kUserDataTopKey);
    settings_->UserDataDefaults.SetAsDefault = chkSetDefault->isChecked();
  });
  QDialog::done(result);
}

}  // namespace orvale
