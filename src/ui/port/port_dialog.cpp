/*
 * Shows PortDialogLogic's view in a modal box and passes each typed key and text change back to
 * it. Keys are filtered before the field sees them, and the view is copied back into the field
 * after each change, with adjusting_ stopping that copy from counting as a new edit.
 */
#include "ui/port/port_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ronka::ui {

PortDialog::PortDialog(PortDialogLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(QString::fromLatin1(kPortDialogCaption));
    setObjectName(QStringLiteral("OutGaugePort"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromLatin1(kPortDialogPrompt), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("text_port"));
    // The dialog watches the field's key presses to refuse characters a port cannot contain.
    edit_->installEventFilter(this);
    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("help_text"));
    help_->setWordWrap(true);
    // A fixed width with word wrap lets the help text grow the fixed-size dialog downward only.
    help_->setFixedWidth(280);
    help_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(help_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first view is shown before textChanged is connected, so filling the field does not reach
    // the logic.
    showView(logic_.view());
    connect(edit_, &QLineEdit::textChanged, this, &PortDialog::textChanged);
}

void PortDialog::showView(const PortDialogView& view) {
    const QString text = QString::fromStdString(view.text);
    // The field is set only when its text differs, since setText moves the cursor to the end.
    if (edit_->text() != text) {
        adjusting_ = true;
        edit_->setText(text);
        adjusting_ = false;
    }
    help_->setText(QString::fromStdString(view.help));
    help_->setVisible(!view.help.empty());
}

void PortDialog::run(const std::function<bool()>& closing, bool fileIsCurrent) {
    logic_.open(fileIsCurrent);
    showView(logic_.view());
    // The logic opens first; when closing reports true the dialog is not shown at all.
    if (closing && closing()) return;
    exec();
}

bool PortDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // The filter sees every character a key types: printable ones and
        // control characters such as Backspace (8), Enter (13) or Ctrl+V
        // (22), which is refused like a letter. Tab and Escape belong to the
        // dialog (focus, Cancel); keys that type nothing (arrows, Delete)
        // are not characters and edit the text as usual.
        const QString t = k->text();
        // Keys that produce no text give 0 and count as not typed.
        const char16_t c = t.isEmpty() ? 0 : t.at(0).unicode();
        const bool typed = !t.isEmpty() && (t.at(0).isPrint() || (c > 0 && c < 32 && c != 9 && c != 27));
        if (typed) {
            if (!portKeyAccepted(c)) {
                QApplication::beep();
                // Returning true swallows the key, so the field never sees it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PortDialog::textChanged(const QString& text) {
    if (adjusting_) return;
    logic_.textChanged(text.toStdString());
    showView(logic_.view());
}

void PortDialog::accept() {
    // The logic stores and writes the port first; the dialog then closes as accepted.
    logic_.accept();
    QDialog::accept();
}

}  // namespace ronka::ui
