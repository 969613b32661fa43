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

PortDialog::PortDialog(app::Settings& settings, std::string settingsPath, Messages& messages, QWidget* parent)
    : QDialog(parent), settings_(settings), path_(std::move(settingsPath)), messages_(messages) {
    setWindowTitle(QString::fromLatin1(app::kPortDialogCaption));
    setObjectName(QStringLiteral("OutGaugePort"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromLatin1(app::kPortDialogPrompt), this);
    edit_ = new QLineEdit(QString::fromLatin1(app::kPortDialogInitialText), this);
    edit_->setObjectName(QStringLiteral("text_port"));
    edit_->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this, &PortDialog::textChanged);
    setFixedSize(sizeHint());
}

void PortDialog::run() {
    const auto load = app::loadPortDialog(path_, settings_, edit_->text().toStdString());
    if (!load.settingsFound) messages_.inform(app::kSettingsMissingMessage);
    edit_->setText(QString::fromStdString(load.text));
    exec();
}

bool PortDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Editing and moving keys are not characters; the filter is for
        // what would be typed into the text.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            if (!app::portKeyAccepted(t.at(0).unicode())) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PortDialog::textChanged(const QString& text) {
    if (adjusting_) return;
    const auto r = app::portFromText(text.toStdString());
    settings_.outgauge_port = r.port;
    if (r.replaceText) {
        adjusting_ = true;
        edit_->setText(QString::fromStdString(r.text));
        adjusting_ = false;
    }
}

void PortDialog::accept() {
    app::acceptPortDialog(path_, settings_, edit_->text().toStdString());
    QDialog::accept();
}

}  // namespace ronka::ui
