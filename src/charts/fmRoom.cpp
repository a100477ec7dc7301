// SPDX-License-Identifier: GPL-3.0-or-later
// The room dialog "部屋の登録".
#include "charts/fmRoom.h"

#include "charts/fmSetCecL.h"

#include "core/inputRules.h"
#include "core/roomData.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/windows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <optional>
#include <vector>

// The dialog the program shares. Nothing in this file assigns it, so whoever creates the dialog
// has to set it.
TfmRoom* fmRoom = nullptr;

namespace {

// Builds one size row inside @p parent: a right-aligned caption at x 10..90, the edit at x 92 and
// a "(m)" unit label after it. The labels sit 3 px below @p y so they are centred on the 22 px
// edit. For example, y 44 puts the edit at (92, 44) and its caption at (10, 47). Only the edit is
// returned; @p parent owns the labels.
QLineEdit* sizeEdit(QWidget* parent, const QString& name, const QString& label, int y)
{
    auto* lab = new QLabel(label, parent);
    lab->setGeometry(10, y + 3, 80, 18);
    lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(92, y, 60, 22);
    auto* unit = new QLabel(QStringLiteral("(m)"), parent);
    unit->setGeometry(156, y + 3, 30, 18);
    return edit;
}

// Converts full-width digits of an edit and writes the converted text back.
QString halfWidthOf(QLineEdit* edit)
{
    QString t = TfmTau2012::toHalfWidthDigits(edit->text());
    // The text is written back only when conversion changed it, so an edit that already holds
    // ASCII digits keeps its cursor and selection.
    if (t != edit->text())
        edit->setText(t);
    return t;
}

// Shows @p text in an editable combo box, selecting the item of that text when there is one.
void setComboText(QComboBox* combo, const QString& text)
{
    // Both steps are needed, in this order. setCurrentIndex would replace the edit text with the
    // item's text. setEditText alone shows a value that is not in the list, such as "45", while
    // the current index and the list stay unchanged.
    const int i = combo->findText(text, Qt::MatchExactly);
    if (i >= 0)
        combo->setCurrentIndex(i);
    combo->setEditText(text);
}

} // namespace

TfmRoom::TfmRoom(QWidget* parent, Variant variant)
    : QDialog(parent)
    , variant_(variant)
{
    // The sheet is 468×270, with preset radios and environment radios. The selection dialog is
    // 415×234, with combo boxes. Both share the floor, name and size rows.
    const bool sheet = variant_ == Variant::Sheet;
    setObjectName(QStringLiteral("fmRoom"));
    setWindowTitle(sheet ? QStringLiteral("部屋の登録") : QStringLiteral("fmRoom"));
    setModal(true);
    if (sheet)
        setFixedSize(468, 270);
    else
        setFixedSize(415, 234);

    auto* labFloor = new QLabel(QStringLiteral("階数："), this);
    labFloor->setObjectName(QStringLiteral("labFloor"));
    labFloor->setGeometry(10, 12, 50, 18);
    txtFloor = new QLineEdit(this);
    txtFloor->setObjectName(QStringLiteral("txtFloor"));
    txtFloor->setGeometry(60, 10, 60, 22);
    auto* label1 = new QLabel(QStringLiteral("部屋名："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(130, 12, 60, 18);
    txtRoomName = new QLineEdit(this);
    txtRoomName->setObjectName(QStringLiteral("txtRoomName"));
    txtRoomName->setGeometry(190, 10, 200, 22);
    kv::markFreeText(txtFloor);
    kv::markFreeText(txtRoomName);
    auto* label14 = new QLabel(QStringLiteral("※階数・部屋名にはカンマ(,)を使用しないでください"), this);
    label14->setObjectName(QStringLiteral("Label14"));
    // width() already returns the fixed size set above, so the note is 440 px wide on the sheet
    // (468 − 20 = 448, capped at 440) and 395 px on the selection dialog.
    label14->setGeometry(10, 36, std::min(440, width() - 20), 18);
    label14->setStyleSheet(QStringLiteral("color: blue;"));

    auto* groupBox1 = new QGroupBox(QStringLiteral("部屋形状"), this);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    groupBox1->setGeometry(8, 58, 190, 132);
    txtMaguchi = sizeEdit(groupBox1, QStringLiteral("txtMaguchi"), QStringLiteral("間口："), 18);
    txtOkuyuki = sizeEdit(groupBox1, QStringLiteral("txtOkuyuki"), QStringLiteral("奥行："), 44);
    txtTakasa = sizeEdit(groupBox1, QStringLiteral("txtTakasa"), QStringLiteral("高さ："), 70);
    txtCalcH = sizeEdit(groupBox1, QStringLiteral("txtCalcH"), QStringLiteral("作業面高さ："), 96);

    // Only one variant's widgets are built; the other variant's pointers stay nullptr. That is why
    // the later methods test variant_ before touching them.
    if (sheet)
        buildPresets();
    else
        buildCombos();

    // The buttons are laid out leftwards from width() − 8. On the sheet that edge is 460, so 登録
    // spans x 276..364 and キャンセル spans x 372..460. The CEC/L label sits 18 px above the buttons.
    const int buttonTop = sheet ? 232 : 198;
    const int right = width() - 8;
    btnTouroku = new QPushButton(QStringLiteral("登録"), this);
    btnTouroku->setObjectName(QStringLiteral("btnTouroku"));
    btnTouroku->setGeometry(right - 184, buttonTop, 88, 28);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    kv::markDiscardsInput(btnCancel);
    btnCancel->setGeometry(right - 88, buttonTop, 88, 28);
    // Button1 and labCEC_L start hidden and this file never shows them, although the label's text
    // is still kept current.
    Button1 = new QPushButton(QStringLiteral("CEC / L 算出用の値登録"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(10, buttonTop, 160, 28);
    Button1->setVisible(false);
    labCEC_L = new QLabel(this);
    labCEC_L->setObjectName(QStringLiteral("labCEC_L"));
    labCEC_L->setGeometry(10, buttonTop - 18, 250, 16);
    labCEC_L->setVisible(false);

    connect(btnTouroku, &QPushButton::clicked, this, &TfmRoom::btnTourokuClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmRoom::btnCancelClick);
    connect(Button1, &QPushButton::clicked, this, &TfmRoom::Button1Click);

    // Both calls need every widget above. watchNumberBoxes also needs the boxes that the variant's
    // builder made.
    resetRoomDialog();
    watchNumberBoxes();
}

namespace {

/**
 * Puts the custom reflectance edits into the blank runs of the custom radio's
 * text where the window font draws them, so that they cover neither a "%"
 * nor a caption; each keeps its height and is at most 30 px wide.
 */
void placeInBlanks(QRadioButton* radio, std::initializer_list<QLineEdit*> edits)
{
    // The option is set up as the style would draw the radio, so SE_RadioButtonContents gives
    // where the text begins, after the indicator.
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    const QRect contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    const QFontMetrics fm(radio->font());
    const QString text = radio->text();
    // The leading blank and the three blanks before each caption are too short to count. Only the
    // long blank runs between "天井:" and "%" and the like mark edit slots.
    constexpr qsizetype kEditRun = 6; // shorter runs of blanks only part captions
    auto edit = edits.begin();
    // Each long run takes the next edit in order. The scan stops when every edit is placed or the
    // text ends.
    for (qsizetype i = 0; i < text.size() && edit != edits.end();) {
        if (text.at(i) != u' ') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && text.at(j) == u' ')
            ++j;
        if (j - i >= kEditRun) {
            // Both edges are in group-box coordinates: the radio's x, plus the start of the
            // contents, plus the width of the text up to the run's start (left) or end (right).
            const int left = radio->x() + contents.left() + fm.horizontalAdvance(text.left(i));
            const int right = radio->x() + contents.left() + fm.horizontalAdvance(text.left(j));
            // The width is capped at 30 px and leaves at least 1 px on each side. For example, a
            // 60 px run gives a 30 px edit placed 15 px in from the run's left edge. The edit
            // keeps its y and height.
            const int width = std::min(30, right - left - 2);
            (*edit)->setGeometry(left + (right - left - width) / 2, (*edit)->y(), width, (*edit)->height());
            ++edit;
        }
        i = j;
    }
}

} // namespace

void TfmRoom::buildPresets()
{
    auto* groupBox2 = new QGroupBox(QStringLiteral("反射率"), this);
    groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    groupBox2->setGeometry(206, 58, 254, 132);
    // These captions must agree with the numbers that getReflectances returns for each preset:
    // 70/50/10, 50/30/10 and 30/30/10.
    rbtnHansya1 = new QRadioButton(QStringLiteral(" 天井:70%   壁:50%   床:10%"), groupBox2);
    rbtnHansya2 = new QRadioButton(QStringLiteral(" 天井:50%   壁:30%   床:10%"), groupBox2);
    rbtnHansya3 = new QRadioButton(QStringLiteral(" 天井:30%   壁:30%   床:10%"), groupBox2);
    rbtnHansya0 = new QRadioButton(QStringLiteral(" 天井:           %   壁:          %  床:           %"), groupBox2);
    const char* names[] = { "rbtnHansya1", "rbtnHansya2", "rbtnHansya3", "rbtnHansya0" };
    int y = 20;
    // The button group makes the four radios exclusive of one another. The environment radios get
    // a separate group further down.
    auto* hansya = new QButtonGroup(this);
    int i = 0;
    for (QRadioButton* r : { rbtnHansya1, rbtnHansya2, rbtnHansya3, rbtnHansya0 }) {
        r->setObjectName(QString::fromLatin1(names[i++]));
        r->setGeometry(10, y, 240, 22);
        hansya->addButton(r);
        // toggled fires both for the radio that turns off and for the one that turns on. The
        // edits' enabled state therefore follows the custom radio whichever radio the user picks.
        connect(r, &QRadioButton::toggled, this, &TfmRoom::enableCustomReflectances);
        y += 26;
    }
    txtTen = new QLineEdit(groupBox2);
    txtTen->setObjectName(QStringLiteral("txtTen"));
    // Only the y of 98 and the height of 20 survive here; y 98 is the fourth radio row (20 + 3 ×
    // 26). placeInBlanks overrides x and width.
    txtTen->setGeometry(62, 98, 30, 20);
    txtKabe = new QLineEdit(groupBox2);
    txtKabe->setObjectName(QStringLiteral("txtKabe"));
    txtKabe->setGeometry(134, 98, 30, 20);
    txtYuka = new QLineEdit(groupBox2);
    txtYuka->setObjectName(QStringLiteral("txtYuka"));
    txtYuka->setGeometry(202, 98, 30, 20);
    placeInBlanks(rbtnHansya0, { txtTen, txtKabe, txtYuka });

    auto* label13 = new QLabel(QStringLiteral("環境："), this);
    label13->setObjectName(QStringLiteral("Label13"));
    label13->setGeometry(10, 200, 40, 18);
    auto* kankyou = new QButtonGroup(this);
    rbtnKankyouG = new QRadioButton(QStringLiteral("良い"), this);
    rbtnKankyouN = new QRadioButton(QStringLiteral("普通"), this);
    rbtnKankyouB = new QRadioButton(QStringLiteral("劣る"), this);
    rbtnKankyouS = new QRadioButton(QStringLiteral("初期値"), this);
    const char* envNames[] = { "rbtnKankyouG", "rbtnKankyouN", "rbtnKankyouB", "rbtnKankyouS" };
    // The radios are children of the dialog, not of a group box. They sit at x 52, 122, 192 and
    // 262, in the order G, N, B, S that getEnvironment maps to conditions 0..3.
    int x = 52;
    i = 0;
    for (QRadioButton* r : { rbtnKankyouG, rbtnKankyouN, rbtnKankyouB, rbtnKankyouS }) {
        r->setObjectName(QString::fromLatin1(envNames[i++]));
        r->setGeometry(x, 198, 66, 22);
        kankyou->addButton(r);
        x += 70;
    }
}

void TfmRoom::buildCombos()
{
    auto* groupBox2 = new QGroupBox(QStringLiteral("反射率・環境"), this);
    groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    groupBox2->setGeometry(206, 58, 200, 132);
    // Each row gives a caption, an object name, the list items, the initial index and the member
    // to store the combo in. The environment row starts at index 1, 普通.
    const struct {
        const char* label;
        const char* name;
        QStringList items;
        int index;
        QComboBox* TfmRoom::*member;
    } rows[] = {
        { "天井：", "cmbTen", { QStringLiteral("70"), QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("0") },
            0, &TfmRoom::cmbTen },
        { "壁：", "cmbKabe", { QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") },
            0, &TfmRoom::cmbKabe },
        { "床：", "cmbYuka", { QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") }, 0,
            &TfmRoom::cmbYuka },
        { "環境：", "cmbKankyou",
            { QStringLiteral("良い"), QStringLiteral("普通"), QStringLiteral("劣る"), QStringLiteral("初期値") }, 1,
            &TfmRoom::cmbKankyou },
    };
    int y = 22;
    for (const auto& row : rows) {
        auto* lab = new QLabel(QString::fromUtf8(row.label), groupBox2);
        lab->setGeometry(10, y + 3, 50, 18);
        lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* combo = new QComboBox(groupBox2);
        combo->setObjectName(QString::fromLatin1(row.name));
        combo->setGeometry(64, y, 90, 22);
        combo->setEditable(true);
        // Enter in the edit adds no item: the lists stay as they are.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(row.items);
        combo->setCurrentIndex(row.index);
        // The combo is stored through the pointer to member, which is how cmbTen, cmbKabe, cmbYuka
        // and cmbKankyou get set.
        this->*row.member = combo;
        y += 26;
    }
}

void TfmRoom::resetRoomDialog()
{
    for (QLineEdit* e : { txtFloor, txtRoomName, txtMaguchi, txtOkuyuki, txtTakasa })
        e->clear();
    // The working plane starts at 0 rather than blank.
    txtCalcH->setText(QStringLiteral("0"));
    if (variant_ == Variant::Selection) {
        setComboText(cmbTen, QStringLiteral("70"));
        setComboText(cmbKabe, QStringLiteral("50"));
        setComboText(cmbYuka, QStringLiteral("30"));
        setComboText(cmbKankyou, QStringLiteral("普通"));
        labCEC_L->clear();
        return;
    }
    // The custom edits are only prefilled with 70/50/10. The preset actually checked is 2, which
    // is 50/30/10.
    txtTen->setText(QStringLiteral("70"));
    txtKabe->setText(QStringLiteral("50"));
    txtYuka->setText(QStringLiteral("10"));
    rbtnKankyouN->setChecked(true);
    rbtnHansya2->setChecked(true);
    // Called explicitly because setChecked emits toggled only when the state changes; if
    // rbtnHansya2 was already checked, no signal would arrive.
    enableCustomReflectances();
    labCEC_L->clear();
}

void TfmRoom::loadRoomDialog(roomData* room)
{
    // A null @p room clears room_ but leaves the widgets showing their previous contents.
    // Confirming then writes nowhere, yet still ends with result 1.
    room_ = room;
    if (room_)
        fillRoomDialog(*room_);
}

void TfmRoom::fillRoomDialog(const roomData& room)
{
    txtFloor->setText(room.floor);
    txtRoomName->setText(room.roomName);
    txtMaguchi->setText(kv::formatReal(room.width));
    txtOkuyuki->setText(kv::formatReal(room.depth));
    txtTakasa->setText(kv::formatReal(room.height));
    txtCalcH->setText(kv::formatReal(room.workPlane));
    // Values outside the lists still show, through setComboText. A condition outside the list's
    // index range leaves the current environment choice as it is.
    if (variant_ == Variant::Selection) {
        // Registered or not, the room's own values.
        setComboText(cmbTen, QString::number(room.ceilingReflectance));
        setComboText(cmbKabe, QString::number(room.wallReflectance));
        setComboText(cmbYuka, QString::number(room.floorReflectance));
        if (room.condition >= 0 && room.condition < cmbKankyou->count())
            cmbKankyou->setCurrentIndex(room.condition);
    } else if (room.registered == 1) {
        setReflectancePreset(room);
        setEnvironment(room.condition);
    }
    labCEC_L->setText(room.formatCecLText());
}

void TfmRoom::setReflectancePreset(const roomData& room)
{
    if (variant_ != Variant::Sheet)
        return;
    // Preset 0 also copies the room's numbers into the custom edits. An unknown preset value
    // checks nothing, so the previous radio stays checked.
    switch (room.reflectancePreset) {
    case 1:
        rbtnHansya1->setChecked(true);
        break;
    case 2:
        rbtnHansya2->setChecked(true);
        break;
    case 3:
        rbtnHansya3->setChecked(true);
        break;
    case 0:
        rbtnHansya0->setChecked(true);
        txtTen->setText(QString::number(room.ceilingReflectance));
        txtKabe->setText(QString::number(room.wallReflectance));
        txtYuka->setText(QString::number(room.floorReflectance));
        break;
    default:
        break;
    }
    enableCustomReflectances();
}

void TfmRoom::setEnvironment(int condition)
{
    if (variant_ != Variant::Sheet)
        return;
    switch (condition) {
    case 0:
        rbtnKankyouG->setChecked(true);
        break;
    case 1:
        rbtnKankyouN->setChecked(true);
        break;
    case 2:
        rbtnKankyouB->setChecked(true);
        break;
    case 3:
        rbtnKankyouS->setChecked(true);
        break;
    default:
        break;
    }
}

void TfmRoom::enableCustomReflectances()
{
    if (variant_ != Variant::Sheet)
        return;
    const bool on = rbtnHansya0->isChecked();
    for (QLineEdit* e : { txtTen, txtKabe, txtYuka }) {
        e->setEnabled(on);
        QPalette p = e->palette();
        // A disabled edit takes the dialog's button colour as its background, and an enabled one
        // takes white.
        p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Button));
        e->setPalette(p);
    }
}

int TfmRoom::getReflectancePreset() const
{
    if (variant_ != Variant::Sheet)
        return 0;
    if (rbtnHansya1->isChecked())
        return 1;
    if (rbtnHansya2->isChecked())
        return 2;
    if (rbtnHansya3->isChecked())
        return 3;
    // Reached both for the custom radio and when no radio is checked.
    return 0;
}

void TfmRoom::getReflectances(int& ceiling, int& wall, int& floorPercent)
{
    if (variant_ != Variant::Sheet) {
        // comboReflectances may have assigned some values before it failed, so all three are
        // overwritten with −1.
        if (!comboReflectances(ceiling, wall, floorPercent))
            ceiling = wall = floorPercent = -1;
        return;
    }
    if (rbtnHansya1->isChecked()) {
        ceiling = 70, wall = 50, floorPercent = 10;
    } else if (rbtnHansya2->isChecked()) {
        ceiling = 50, wall = 30, floorPercent = 10;
    } else if (rbtnHansya3->isChecked()) {
        ceiling = 30, wall = 30, floorPercent = 10;
    } else {
        // Read as the boxes' rule reads them.
        const auto read = [](QLineEdit* box) {
            // A blank or non-whole text gives −1. halfWidthOf also writes the converted text back
            // into the box, which is why this method is not const.
            return kv::truncToInt(kv::typedNumber(halfWidthOf(box), kv::NumberReading::Whole).value_or(-1));
        };
        ceiling = read(txtTen);
        wall = read(txtKabe);
        floorPercent = read(txtYuka);
    }
}

int TfmRoom::getEnvironment() const
{
    if (variant_ != Variant::Sheet)
        return comboEnvironment();
    if (rbtnKankyouG->isChecked())
        return 0;
    if (rbtnKankyouN->isChecked())
        return 1;
    if (rbtnKankyouB->isChecked())
        return 2;
    // Reached both for 初期値 and when no environment radio is checked.
    return 3;
}

void TfmRoom::refuse(const QString& text, QWidget* box)
{
    // The wrong text stays in its box, selected for correction.
    const auto* combo = qobject_cast<QComboBox*>(box);
    const auto* edit = qobject_cast<QLineEdit*>(box);
    // Combo boxes pass their current text and line edits pass theirs; any other widget passes an
    // empty string.
    kv::refuseBoxInput(box, text, combo ? combo->currentText() : edit ? edit->text() : QString());
}

bool TfmRoom::comboReflectances(int& ceiling, int& wall, int& floorPercent) const
{
    // Read as the boxes' rule reads them; the confirmation checks the range.
    const auto read = [](const QComboBox* box, int& value) {
        const std::optional<double> v = kv::typedNumber(box->currentText(), kv::NumberReading::Whole);
        // The reads stop at the first failure, so when the ceiling fails, wall and floorPercent
        // keep their previous values.
        if (!v || !kv::isAllowedInput(kv::InputKind::Reflectance, *v))
            return false;
        // The value has already passed the whole-number reading, so the conversion only drops the
        // double type.
        value = int(*v);
        return true;
    };
    return read(cmbTen, ceiling) && read(cmbKabe, wall) && read(cmbYuka, floorPercent);
}

int TfmRoom::comboEnvironment() const
{
    // The typed text must equal an item exactly. For example, " 普通" with a leading blank matches
    // nothing.
    const int i = cmbKankyou->findText(cmbKankyou->currentText(), Qt::MatchExactly);
    if (i >= 0)
        return i;
    // A text that names no environment must not become a condition outside 0..3.
    const int kept = room_ ? room_->condition : 1;
    // The fallback is the room's condition when it lies in 0..3, otherwise 1. For example, a
    // stored 7, or no room at all, gives 1 (普通).
    return kept >= 0 && kept <= 3 ? kept : 1;
}

void TfmRoom::watchNumberBoxes()
{
    // Typed sizes are read after their full-width digits turn into ASCII.
    const auto real = [](kv::InputKind kind) {
        // The conversion applies only to the text being judged. The box keeps what was typed until
        // the confirmation converts it.
        return [kind](const QString& text) { return kv::roomDialogRefusal(kind, TfmTau2012::toHalfWidthDigits(text)); };
    };
    new kv::FinishedEdit(txtMaguchi, real(kv::InputKind::Width));
    new kv::FinishedEdit(txtOkuyuki, real(kv::InputKind::Depth));
    new kv::FinishedEdit(txtTakasa, real(kv::InputKind::Height));
    new kv::FinishedEdit(txtCalcH, real(kv::InputKind::WorkPlane));
    if (variant_ == Variant::Sheet) {
        // The sheet registers only rooms the lumen method works with: a
        // custom reflectance within the room record's limits.
        const auto custom = [](int most) {
            return [most](const QString& text) {
                const QString half = TfmTau2012::toHalfWidthDigits(text);
                const QString message = kv::roomDialogRefusal(kv::InputKind::Reflectance, half);
                // The reflectance rule's own message comes first. Only text that passes it is
                // compared with @p most, and a text with no reading counts as 0, so it never
                // exceeds the limit.
                return message.isEmpty() && kv::typedNumber(half, kv::NumberReading::Whole).value_or(0) > most
                    ? kv::refusedInputMessage(kv::InputKind::Reflectance)
                    : message;
            };
        };
        new kv::FinishedEdit(txtTen, custom(roomData::kMaxCeilingReflectance));
        new kv::FinishedEdit(txtKabe, custom(roomData::kMaxWallReflectance));
        new kv::FinishedEdit(txtYuka, custom(roomData::kMaxFloorReflectance));
        return;
    }
    // The selection program's combo boxes take any whole reflectance the rule
    // allows.
    for (QComboBox* combo : { cmbTen, cmbKabe, cmbYuka }) {
        // The combo boxes' text is judged as typed, without the full-width conversion.
        new kv::FinishedEdit(
            combo, [](const QString& text) { return kv::roomDialogRefusal(kv::InputKind::Reflectance, text); });
    }
    // The environment is one of the list's: a text that names none would
    // be shown while the condition before is stored.
    new kv::FinishedEdit(cmbKankyou, [this](const QString& text) {
        return cmbKankyou->findText(text, Qt::MatchExactly) >= 0 ? QString()
                                                                 : QStringLiteral("環境は一覧から選択してください");
    });
}

void TfmRoom::btnTourokuClick()
{
    // An edit under way is finished first: a refused one was said already.
    if (!kv::finishEdits(this))
        return;
    const bool sheet = variant_ == Variant::Sheet;
    const QChar comma = QLatin1Char(',');
    // Floor is checked before room name, so only the first offending box is reported.
    if (txtFloor->text().contains(comma)) {
        refuse(QStringLiteral("階数登録にはカンマ(,)を使用しないでください"), txtFloor);
        return;
    }
    if (txtRoomName->text().contains(comma)) {
        refuse(QStringLiteral("部屋名登録にはカンマ(,)を使用しないでください"), txtRoomName);
        return;
    }
    // The sizes are converted before the checks and reads below, so both see ASCII digits.
    for (QLineEdit* e : { txtMaguchi, txtOkuyuki, txtTakasa, txtCalcH })
        halfWidthOf(e);
    int ceiling = 0, wall = 0, floorPercent = 0;
    // The values are read before the checks. On the sheet this also converts the custom boxes, so
    // the checks see the same text that was read.
    getReflectances(ceiling, wall, floorPercent);
    // Checked in this order, each box by the rule it is typed under; the
    // presets are right by themselves, so only custom reflectances are.
    std::vector<QWidget*> boxes;
    // With a preset on the sheet, the custom boxes are skipped; their text may be stale or
    // disabled.
    if (!sheet)
        boxes = { cmbTen, cmbKabe, cmbYuka };
    else if (getReflectancePreset() == 0)
        boxes = { txtTen, txtKabe, txtYuka };
    for (QWidget* box : { txtMaguchi, txtOkuyuki, txtTakasa, txtCalcH })
        boxes.push_back(box);
    for (QWidget* box : boxes) {
        // Every box in the list must have a FinishedEdit attached, and watchNumberBoxes attaches
        // one to each. The two methods must therefore name the same boxes.
        const kv::FinishedEdit* check = kv::finishedEditOf(box);
        // The box is judged again with its current text, and the first refusal stops the
        // confirmation.
        const QString message = check->refusal(check->text());
        if (!message.isEmpty()) {
            refuse(message, box);
            return;
        }
    }
    if (room_) {
        const int condition = sheet ? getEnvironment() : comboEnvironment();
        // Each size as its box's rule read it.
        const auto size = [](const QLineEdit* box, double none) {
            // A size with no reading becomes 0, and a working plane with no reading becomes −1.
            return kv::typedNumber(box->text(), kv::NumberReading::Real).value_or(none);
        };
        room_->setSize(size(txtMaguchi, 0), size(txtOkuyuki, 0), size(txtTakasa, 0));
        room_->setWorkPlaneHeight(size(txtCalcH, -1));
        room_->setReflectances(ceiling, wall, floorPercent);
        room_->setMaintenanceCondition(condition);
        room_->floor = txtFloor->text();
        room_->roomName = txtRoomName->text();
        // The selection dialog leaves the preset and the registered mark as they were.
        if (sheet) {
            room_->reflectancePreset = getReflectancePreset();
            room_->registered = 1;
        }
    }
    // 1 is the confirmation's result. Cancel, Escape and closing the window give 2.
    done(1);
}

void TfmRoom::btnCancelClick()
{
    done(2);
}

void TfmRoom::hideEvent(QHideEvent* event)
{
    // Only a hide that the program caused, such as done(), finishes a pending edit. A refusal is
    // not acted on, because the dialog is going away.
    if (!event->spontaneous())
        kv::finishEdits(this);
    QDialog::hideEvent(event);
}

void TfmRoom::reject()
{
    // Escape and the close button give 2, as Cancel does, instead of QDialog's 0.
    done(2);
}

void TfmRoom::Button1Click()
{
    // The CEC/L settings dialog writes straight into the edited room, whatever this dialog's result.
    if (!fmSetCecL || !room_)
        return;
    fmSetCecL->setCecLData(room_);
    // The label is refreshed only when that dialog returns 1. With any other result the label
    // keeps its old text, even though the room may already have been written.
    if (kv::execFrom(fmSetCecL, this) == 1)
        labCEC_L->setText(room_->formatCecLText());
}
