/*
 * Shows ImportLogic's view in a modal Qt dialog and turns each user action into one call on that
 * logic. Every control signal goes through forward, which makes the logic call and then runs
 * paintView to copy the whole ImportView back into the controls. While paintView sets the
 * controls, showing_ is true, and forward drops the signals this causes, so only real user actions
 * reach the logic. The dialog is never closed directly: OK, Cancel and Escape go to the logic, and
 * paintView ends the dialog once the view says closed.
 */
#include "ui/import/import_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "resources/bitmaps.h"
#include "ui/import/import_rules.h"

namespace ronka::ui::importer {

namespace {

using res::FaceColour;
using res::faceColour;

// Converts between QString and the platform's file-name bytes with QFile's name codec, so paths
// from the logic come back out as the same bytes.
QString q(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string bytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

constexpr int kIndentPx = 14;
// Each folder item stores its depth under this role and its open flag under Qt::UserRole.
// paintView reads both back to compare the shown list with the view.
constexpr int kDepthRole = Qt::UserRole + 1;

// A folder or a file, drawn in the window's colours: an open folder (the
// way down to the current one) in amber, the folders inside it and the
// files in the caption colour.
QIcon listIcon(bool folder, bool open) {
    // The pixmap is 32 by 32 device pixels at ratio 2, so it is a 16 by 16 icon, and every
    // coordinate below is in those 16 logical units.
    QPixmap pm(32, 32);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = open ? faceColour(FaceColour::Amber) : faceColour(FaceColour::Caption);
    p.setPen(QPen(c, 1.2));
    if (folder) {
        QPainterPath path;
        path.moveTo(1.5, 4);
        path.lineTo(6, 4);
        path.lineTo(7.5, 5.5);
        path.lineTo(14.5, 5.5);
        path.lineTo(14.5, 13);
        path.lineTo(1.5, 13);
        path.closeSubpath();
        QColor fill = c;
        // An open folder is filled more strongly than a closed one: alpha 110 against 40 over the
        // same colour.
        fill.setAlpha(open ? 110 : 40);
        p.setBrush(fill);
        p.drawPath(path);
    } else {
        // A waveform in a frame.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 2.5, 12, 11), 2, 2);
        const qreal ys[] = {8, 6, 10, 4.5, 11.5, 6.5, 9, 8};
        QPainterPath wave;
        wave.moveTo(3.5, 8);
        // Eight points go from x 3.5 to 12.5 in steps of 1.125 (the point for i = 7 is 3.5 + 9 =
        // 12.5), so the wave stays inside the frame, which spans 2 to 14.
        for (int i = 0; i < 8; ++i) wave.lineTo(3.5 + 9.0 * (i + 1) / 8, ys[i]);
        QPen pen(faceColour(FaceColour::Amber), 1.0);
        p.setPen(pen);
        p.drawPath(wave);
    }
    return QIcon(pm);
}

// Folder lines indented by their depth.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        // The left edge moves by 14 pixels per level, so a folder at depth 2 starts 28 pixels in.
        o.rect.adjust(kIndentPx * index.data(kDepthRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The size hint is widened by the same indent, so the list's width allows for the shifted
        // text.
        s.rwidth() += kIndentPx * index.data(kDepthRole).toInt();
        return s;
    }
};

// A small engraved caption above a control.
QLabel* caption(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setProperty("role", QStringLiteral("caption"));
    return l;
}

}  // namespace

// The slot being filled, in the display glass of the main window: the
// slot's name large, the file it becomes small above it.
class SlotDisplay final : public QLabel {
public:
    explicit SlotDisplay(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("Copy_Rename_wav_name"));
        setFixedHeight(46);
    }
    void setFileName(const QString& name) {
        file_ = name;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        res::drawDisplay(p, r);
        // Without a file name only "SLOT" shows; with one, the destination name follows an arrow.
        const QString top = file_.isEmpty() ? QStringLiteral("SLOT") : QStringLiteral("SLOT  \u25B8  ") + file_;
        // The two text rows, from 5 to 19 and from 19 to 41, fit within the fixed height of 46 set
        // in the constructor.
        res::drawMainText(p, QRectF(12, 5, r.width() - 24, 14), res::MainText::Status, top);
        res::drawMainText(p, QRectF(12, 19, r.width() - 24, 22), res::MainText::CarName, text());
    }

private:
    QString file_;
};

// The three icons are drawn once here and shared by every list item that paintView creates.
ImportWindow::ImportWindow(ImportLogic& logic, QWidget* parent)
    : QDialog(parent),
      logic_(logic),
      openIcon_(listIcon(true, true)),
      folderIcon_(listIcon(true, false)),
      fileIcon_(listIcon(false, false)) {
    setObjectName(QStringLiteral("copy_rename"));
    setWindowTitle(QString::fromLatin1(kWindowTitle.data(), static_cast<int>(kWindowTitle.size())));
    setModal(true);

    slot_ = new SlotDisplay(this);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("drvDrive"));
    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("dirDir"));
    folders_->setItemDelegate(new IndentDelegate(folders_));
    pattern_ = new QComboBox(this);
    pattern_->setObjectName(QStringLiteral("cboCombo"));
    pattern_->setEditable(true);
    // A typed pattern is not added to the list. This keeps the combo's item count equal to the
    // view's patterns, which paintView compares before it rebuilds the list.
    pattern_->setInsertPolicy(QComboBox::NoInsert);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("filFile"));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("txtFilePath"));
    path_->setPlaceholderText(QStringLiteral("Pick a file above, or type its path"));
    preview_ = new QCheckBox(QStringLiteral("Preview"), this);
    preview_->setObjectName(QStringLiteral("Check1"));
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("Slider1"));
    volume_->setRange(kVolumeMin, kVolumeMax);
    volume_->setSingleStep(kVolumeSmallStep);
    volume_->setPageStep(kVolumeLargeStep);
    volume_->setMinimumWidth(160);
    volumeText_ = new QLabel(this);
    volumeText_->setObjectName(QStringLiteral("volume_text"));
    volumeText_->setMinimumWidth(64);
    volumeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    // Enter opens a folder in the folder list; it presses no button.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    grid->addWidget(caption("DRIVE", this), 0, 0);
    grid->addWidget(caption("FILES OF TYPE", this), 0, 1);
    grid->addWidget(drives_, 1, 0);
    grid->addWidget(pattern_, 1, 1);
    grid->addWidget(caption("FOLDER", this), 2, 0);
    grid->addWidget(caption("FILE", this), 2, 1);
    grid->addWidget(folders_, 3, 0);
    grid->addWidget(files_, 3, 1);
    grid->setRowMinimumHeight(2, 22);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(preview_);
    bottom->addSpacing(8);
    bottom->addWidget(caption("VOLUME", this));
    bottom->addWidget(volume_, 1);
    bottom->addWidget(volumeText_);
    bottom->addSpacing(18);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(slot_);
    layout->addSpacing(4);
    layout->addLayout(grid, 1);
    layout->addWidget(caption("PATH", this));
    layout->addWidget(path_);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    resize(620, 470);

    // Each control's user action goes to the logic; what the logic then
    // shows is set back without being taken for another action.
    connect(drives_, &QComboBox::activated, this, [this](int i) { forward([&] { logic_.chooseDrive(i); }); });
    connect(folders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { forward([&] { logic_.openFolder(folders_->row(item)); }); });
    connect(pattern_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { forward([&] { logic_.setPattern(bytes(t)); }); });
    // currentRowChanged covers moves with the keyboard, but it does not fire when the current row
    // is clicked again, so itemClicked sends that click too. A click on a new row can therefore
    // call clickFile twice with the same row.
    connect(files_, &QListWidget::currentRowChanged, this,
            [this](int row) { forward([&] { logic_.clickFile(row); }); });
    connect(files_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { forward([&] { logic_.clickFile(files_->row(item)); }); });
    // textEdited fires only for the user's typing, not for the setText in paintView.
    connect(path_, &QLineEdit::textEdited, this,
            [this](const QString& t) { forward([&] { logic_.typePath(bytes(t)); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so setting the box from the view
    // sends nothing.
    connect(preview_, &QCheckBox::clicked, this, [this](bool on) { forward([&] { logic_.setPreview(on); }); });
    // valueChanged also fires for paintView's setValue. That call is dropped by the showing_ guard
    // in forward.
    connect(volume_, &QSlider::valueChanged, this, [this](int v) { forward([&] { logic_.setVolume(v); }); });
    connect(ok, &QPushButton::clicked, this, [this] { forward([&] { logic_.ok(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { forward([&] { logic_.cancel(); }); });

    // The controls start out with the logic's view as it is before any action.
    paintView(logic_.view());
}

template <class Event>
void ImportWindow::forward(Event&& event) {
    // A signal raised while the view is being shown is not the user's, so it is dropped without
    // calling the logic.
    if (showing_) return;
    event();
    paintView(logic_.view());
}

// The dialog is not closed here. Cancel goes to the logic, and the dialog closes only when
// paintView sees the view closed, so the window stays open if the logic keeps it open.
void ImportWindow::reject() { forward([&] { logic_.cancel(); }); }

void ImportWindow::paintView(const ImportView& v) {
    // Set for the whole copy, so that every signal the setters below emit is ignored by forward.
    showing_ = true;
    slot_->setText(QString::fromStdString(v.slotLabel));
    slot_->setFileName(QString::fromStdString(v.destinationName));

    // The drive list is rebuilt only when the number of drives differs from the number shown.
    if (drives_->count() != static_cast<int>(v.drives.size())) {
        drives_->clear();
        for (const std::string& d : v.drives) drives_->addItem(q(d));
    }
    drives_->setCurrentIndex(v.drive);

    // The lists are filled again only when their contents changed, so the
    // highlight and the scroll position stay where the user left them.
    std::vector<FolderItem> shownFolders;
    // The shown folder items are read back as FolderItems (name, depth, open flag) so they can be
    // compared whole with the view's list.
    for (int i = 0; i < folders_->count(); ++i) {
        const QListWidgetItem* it = folders_->item(i);
        shownFolders.push_back({bytes(it->text()), it->data(kDepthRole).toInt(), it->data(Qt::UserRole).toBool()});
    }
    if (shownFolders != v.folders) {
        folders_->clear();
        for (const FolderItem& f : v.folders) {
            auto* it = new QListWidgetItem(f.open ? openIcon_ : folderIcon_, q(f.name), folders_);
            it->setData(kDepthRole, f.depth);
            it->setData(Qt::UserRole, f.open);
            it->setToolTip(q(f.name));
        }
        // The current row and the scroll position are set only after a rebuild, so they do not
        // move while the folder contents stay the same.
        folders_->setCurrentRow(v.folderCurrent);
        folders_->scrollToItem(folders_->currentItem());
    }

    if (pattern_->count() != static_cast<int>(v.patterns.size())) {
        pattern_->clear();
        for (const std::string& p : v.patterns) pattern_->addItem(q(p));
    }
    // The edit text is set only when it differs, so typing that already matches the view is left
    // untouched.
    if (pattern_->currentText() != q(v.pattern)) pattern_->setEditText(q(v.pattern));

    bool sameFiles = files_->count() == static_cast<int>(v.files.size());
    // The file names are compared one by one, and the check stops at the first difference.
    for (int i = 0; sameFiles && i < files_->count(); ++i) sameFiles = bytes(files_->item(i)->text()) == v.files[i];
    if (!sameFiles) {
        files_->clear();
        for (const std::string& f : v.files) new QListWidgetItem(fileIcon_, q(f), files_);
    }
    // A row of -1 in the view leaves no current file.
    if (files_->currentRow() != v.file) files_->setCurrentRow(v.file);

    if (bytes(path_->text()) != v.path) path_->setText(q(v.path));
    preview_->setChecked(v.preview);
    volume_->setValue(v.volume);
    // The view holds the volume in hundredths of a decibel. For example, -1234 is shown as "-12.34
    // dB".
    volumeText_->setText(QString::number(v.volume / 100.0, 'f', 2) + QStringLiteral(" dB"));
    // showing_ is cleared before done, so the signals from closing the dialog are treated normally
    // again.
    showing_ = false;

    // The visibility check keeps done from running on a dialog that has not been shown, such as
    // when the view is already closed at the first paint.
    if (v.closed && isVisible()) done(QDialog::Accepted);
}

void ImportWindow::run() {
    // A logic that is already closed gets no window at all.
    if (logic_.view().closed) return;
    // Centred on the screen that holds the parent (the main window).
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Centring uses the dialog's current size, which is 620 by 470 from the constructor unless
        // it has been resized.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // exec runs a nested event loop and returns once done or the close path has ended the dialog.
    exec();
    // However the loop ended (the program closing all windows included),
    // the window is closed for the logic too.
    if (!logic_.view().closed) reject();
}

// Only the window's face is drawn here; the child controls paint themselves over it.
void ImportWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    res::drawFace(p, rect());
}

}  // namespace ronka::ui::importer
