/*
 * Shows a modal dialog with one line edit for the OutGauge port, a help label that stays hidden
 * until it has text, and OK and Cancel buttons. run fills the edit through app::loadPortDialog and
 * then runs the dialog modally. eventFilter beeps at and drops any typed character that
 * app::portKeyAccepted refuses. Every text change goes through app::portFromText, which sets
 * settings.outgauge_port at once and may rewrite the text. OK saves through app::acceptPortDialog
 * before the dialog closes.
 */
#include "ui/program/port_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/port_dialog_logic.h"

namespace ronka::ui {

// Settings and messages are held by reference, so both must outlive the dialog.
PortDialog::PortDialog(app::Settings& settings, std::string settingsPath, Messages& messages, QWidget* parent)
    : QDialog(parent), settings_(settings), path_(std::move(settingsPath)), messages_(messages) {
    setWindowTitle(QString::fromLatin1(app::kPortDialogCaption));
    setObjectName(QStringLiteral("OutGaugePort"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromLatin1(app::kPortDialogPrompt), this);
    edit_ = new QLineEdit(QString::fromLatin1(app::kPortDialogInitialText), this);
    edit_->setObjectName(QStringLiteral("text_port"));
    // Installing the filter lets eventFilter see each key press before the line edit does.
    edit_->installEventFilter(this);
    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("help_text"));
    help_->setWordWrap(true);
    help_->setFixedWidth(280);
    help_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(help_);
    layout->addWidget(buttons);
    // With a fixed-size constraint the dialog resizes to its contents, so showing or hiding the
    // help text grows or shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // OK goes to the overriding accept, so the file is written, while Cancel closes without
    // writing.
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textChanged also fires on setText, so the text loaded in run updates settings through
    // textChanged too.
    connect(edit_, &QLineEdit::textChanged, this, &PortDialog::textChanged);
}

void PortDialog::setHelp(const std::string& text) {
    help_->setText(QString::fromStdString(text));
    help_->setVisible(!text.empty());
}

void PortDialog::run(const std::function<bool()>& closing, bool fileIsCurrent) {
    const auto load = app::loadPortDialog(path_, settings_, edit_->text().toStdString(), fileIsCurrent);
    if (!load.settingsFound) messages_.inform(app::kSettingsMissingMessage);
    edit_->setText(QString::fromStdString(load.text));
    // The check comes after the load and any missing-file message, so a close that began meanwhile
    // skips exec.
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
        const char16_t c = t.isEmpty() ? 0 : t.at(0).unicode();
        // Backspace gives c = 8, which is not printable but lies in 1..31 and is neither 9 nor 27,
        // so it counts as typed and portKeyAccepted decides on it.
        const bool typed = !t.isEmpty() && (t.at(0).isPrint() || (c > 0 && c < 32 && c != 9 && c != 27));
        if (typed) {
            if (!app::portKeyAccepted(c)) {
                QApplication::beep();
                // Returning true consumes the key, so the edit never receives it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PortDialog::textChanged(const QString& text) {
    // This skips the textChanged that the setText below emits, which would otherwise parse the
    // replaced text again.
    if (adjusting_) return;
    const auto r = app::portFromText(text.toStdString());
    // The comparison is made before the assignment, so the handler runs only when the port really
    // differs.
    const bool changed = settings_.outgauge_port != r.port;
    settings_.outgauge_port = r.port;
    if (r.replaceText) {
        adjusting_ = true;
        edit_->setText(QString::fromStdString(r.text));
        adjusting_ = false;
    }
    if (changed && changed_) changed_();
}

void PortDialog::accept() {
    // The edit's current text is saved before QDialog::accept closes the dialog with an Accepted
    // result.
    app::acceptPortDialog(path_, settings_, edit_->text().toStdString());
    QDialog::accept();
}

}  // namespace ronka::ui
