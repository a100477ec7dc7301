// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window: layout of the luminaires, the picture, the result
// table and the count editor. The planner file and the print are in
// fmBunpuOutput.cpp.
#include "charts/fmBunpu.h"

#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/chartPicture.h"
#include "core/haikouTool.h"
#include "core/inputRules.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/numberFit.h"
#include "platform/gui/plainText.h"
#include "platform/gui/progressWait.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

TfmBunpu* fmBunpu = nullptr;

namespace {

const QString kBadRoom = QStringLiteral("部屋形状の登録が正しくありません");
const QString kBadCount = QStringLiteral("台数を正しく設定してください");
const QString kTooMany = QStringLiteral("台数が多すぎます。1種類あたり100000台以下にしてください");
const QString kCalcFailed = QStringLiteral("照度分布を計算できませんでした");

/** True when the planner asks for more luminaires of one type than a distribution takes. */
bool tooMany(int64_t count)
{
    return count > TeBunpu::kMaxLuminairesPerType;
}

/**
 * True when the grid @p x by @p y typed for type @p t asks for too many
 * luminaires. The grid the window arranged for the type's allowed count may
 * hold a few more than the count: kept as it is, it is never refused.
 */
bool tooManyInGrid(const hinbanData* t, int x, int y)
{
    if (t && x == t->gridCount[0] && y == t->gridCount[1])
        return int64_t(x) * y > TeBunpu::kMaxPlacedPerType;
    return tooMany(int64_t(x) * y);
}

/** How a box of the count editor reads the luminaires across or along: a whole number is needed. */
const kv::NumberRule kAxisCount = kv::neededRule(kv::InputKind::Count);

/**
 * The message that refuses @p text typed as the luminaires across or along;
 * "" when it may stay. A row of none leaves the type out of the picture while
 * the table would still show it: refused as the calculation refuses it.
 */
QString axisCountRefusal(const QString& text)
{
    QString message = kv::typedRefusal(kAxisCount, text);
    if (!message.isEmpty())
        return message;
    return kv::ruledNumber(kAxisCount, text).value_or(0) < 1 ? kBadCount : QString();
}

/** The luminaires across or along that @p box stands for: 0 for a text the rule refuses. */
int axisCount(const QLineEdit* box)
{
    if (!axisCountRefusal(box->text()).isEmpty())
        return 0;
    return int(kv::ruledNumber(kAxisCount, box->text()).value_or(0));
}

/** The six level colours, brightest first. */
const std::array<QColor, 6> kLevelColours { QColor(255, 214, 255), QColor(255, 219, 219), QColor(255, 239, 224),
    QColor(255, 255, 219), QColor(224, 255, 239), QColor(224, 255, 255) };

QString twoPlaces(double v)
{
    return kv::formatFloat(QStringLiteral("0.##"), v);
}

/** A real raised to the next whole number, in the default real text. */
QString raised(double v)
{
    return kv::formatReal(std::ceil(v));
}

} // namespace

TfmBunpu::TfmBunpu(QWidget* parent)
    : QWidget(parent)
{
    if (!fmBunpu)
        fmBunpu = this;
    resize(849, 692);
    imgBunpu = new ChartPicture(this);
    imgBunpu->move(8, 8);
    imgBunpu->setPictureSize(737, 465);
    labCalcData = new QLabel(this);
    labCalcData->setGeometry(8, 476, 737, 18);
    labCalcData->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sg = new QTableWidget(this);
    sg->setItemDelegate(new kv::NumberCellDelegate(sg)); // numbers never cut
    sg->move(8, 498);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setMinimumSectionSize(1);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns are fitted to the grid's width: a scroll bar below the
    // rows would cover the whole-room row of a short table.
    sg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const int bx = 751;
    auto button = [this, bx](const char* caption, int y) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setGeometry(bx, y, 94, 25);
        return b;
    };
    btnPrint = button("印刷", 8);
    btnRangeSet = button("照度レンジの変更", 40);
    btnCalc = button("再計算", 72);
    cboxScaleKeep = new QCheckBox(QStringLiteral("照度レンジ固定"), this);
    cboxScaleKeep->setGeometry(bx, 102, 98, 20);
    Button1 = button("プランナー用出力", 128);
    gboxHinban = new QGroupBox(this);
    gboxHinban->setGeometry(bx, 170, 92, 170);
    Label3 = new QLabel(QStringLiteral("台数："), gboxHinban);
    Label3->setGeometry(6, 20, 80, 16);
    txtDaisuuX = new QLineEdit(gboxHinban);
    txtDaisuuX->setObjectName(QStringLiteral("txtDaisuuX"));
    txtDaisuuX->setGeometry(6, 38, 34, 21);
    Label4 = new QLabel(QStringLiteral("×"), gboxHinban);
    Label4->setGeometry(42, 40, 10, 16);
    txtDaisuuY = new QLineEdit(gboxHinban);
    txtDaisuuY->setObjectName(QStringLiteral("txtDaisuuY"));
    txtDaisuuY->setGeometry(52, 38, 34, 21);
    cbox90 = new QCheckBox(QStringLiteral("横向き"), gboxHinban);
    cbox90->setGeometry(6, 66, 80, 20);
    labHaikouMsg = new QLabel(gboxHinban);
    labHaikouMsg->setGeometry(6, 88, 84, 40);
    labHaikouMsg->setWordWrap(true);
    labHaikouMsg->setStyleSheet(QStringLiteral("color: blue"));
    btnHenkou = new QPushButton(QStringLiteral("変更"), gboxHinban);
    btnHenkou->setGeometry(6, 136, 80, 25);
    new kv::FinishedEdit(txtDaisuuX, axisCountRefusal);
    new kv::FinishedEdit(txtDaisuuY, axisCountRefusal);

    // The narrow column of buttons and the table take a smaller face so that their captions fit.
    QFont small = font();
    small.setPointSize(8);
    for (QWidget* w : std::initializer_list<QWidget*> { btnPrint, btnRangeSet, btnCalc, cboxScaleKeep, Button1, sg })
        w->setFont(small);
    connect(btnPrint, &QPushButton::clicked, this, &TfmBunpu::btnPrintClick);
    connect(btnRangeSet, &QPushButton::clicked, this, &TfmBunpu::btnRangeSetClick);
    connect(btnCalc, &QPushButton::clicked, this, &TfmBunpu::btnCalcClick);
    connect(cboxScaleKeep, &QCheckBox::clicked, this, &TfmBunpu::cboxScaleKeepClick);
    connect(Button1, &QPushButton::clicked, this, &TfmBunpu::Button1Click);
    connect(btnHenkou, &QPushButton::clicked, this, &TfmBunpu::btnHenkouClick);
    connect(sg, &QTableWidget::cellPressed, this, &TfmBunpu::sgMouseDown);
    FormCreate();
}

TfmBunpu::~TfmBunpu()
{
    if (fmBunpu == this)
        fmBunpu = nullptr;
}

void TfmBunpu::FormCreate()
{
    initGrid();
    FormResize();
}

void TfmBunpu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmBunpu::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        kv::finishEdits(this);
    QWidget::hideEvent(event);
}

void TfmBunpu::FormResize()
{
    if (!sg)
        return;
    sg->resize(std::max(0, width() - 2 * sg->x()), std::max(0, height() - sg->y() - 30));
    fitColumnsToTheirTexts();
}

// ---- Table ------------------------------------------------------------------

void TfmBunpu::initGrid()
{
    sg->setColumnCount(kColumns);
    sg->setRowCount(1);
    sg->setRowHeight(0, 30);
    setGridColumn(0, 35, QStringLiteral("記号"));
    // Product numbers such as "KVH7002(SAD)" and lamp names such as
    // "LEDモジュール 高天井用20000" take more than the 60 and 80 px they had.
    setGridColumn(1, 86, QStringLiteral("品番"));
    setGridColumn(2, 160, QStringLiteral("光源"));
    setGridColumn(3, 60, QStringLiteral("光源光束#(lm)"));
    setGridColumn(4, 40, QStringLiteral("保守率"));
    setGridColumn(5, 40, QStringLiteral("取付高#(m)"));
    setGridColumn(6, 40, QStringLiteral("台数"));
    setGridColumn(7, 60, QStringLiteral("平均照度#(lx)"));
    setGridColumn(8, 60, QStringLiteral("最大照度#(lx)"));
    setGridColumn(9, 60, QStringLiteral("最小照度#(lx)"));
    setGridColumn(10, 80, QStringLiteral("G1#(最小/平均)"));
    setGridColumn(11, 80, QStringLiteral("G2#(最小/最大)"));
}

void TfmBunpu::setGridColumn(int column, int width, const QString& caption)
{
    captions_[size_t(column)] = caption;
    columnWidths_[size_t(column)] = width;
    sg->setColumnWidth(column, width);
    // A "#" breaks the caption; such captions start at the top, others are centred.
    auto* item = new QTableWidgetItem(QString(caption).replace(u'#', u'\n'));
    item->setTextAlignment(caption.contains(u'#') ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    sg->setItem(0, column, item);
}

void TfmBunpu::setCell(int column, int row, const QString& text)
{
    if (row <= 0 || row >= sg->rowCount() || column < 0 || column >= kColumns)
        return;
    QTableWidgetItem* item = sg->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(column >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        sg->setItem(row, column, item);
    }
    item->setText(text);
    // A text column may be narrowed for the numbers: its texts are whole in their tooltips.
    if (column < kFirstNumberColumn)
        item->setToolTip(kv::plainToolTip(text));
}

QString TfmBunpu::cell(int column, int row) const
{
    if (column < 0 || column >= kColumns)
        return {};
    if (row == 0)
        return captions_[size_t(column)];
    const QTableWidgetItem* item = sg->item(row, column);
    return item ? item->text() : QString();
}

int TfmBunpu::rowCount() const
{
    return sg->rowCount();
}

int TfmBunpu::rowHeight(int row) const
{
    return sg->rowHeight(row);
}

double TfmBunpu::maintenanceFactor(hinbanData& type) const
{
    // The factor the engine computes with: the product's own one when it has one.
    if (!eHaikou || !room_)
        return 0;
    eHaikou->setRoomRaised(*room_, type.hangDown);
    return eHaikou->calcMaintenanceFactor(type);
}

void TfmBunpu::showResults()
{
    if (!list_)
        return;
    const auto& types = list_->getHinbanList();
    const int n = int(types.size());
    const int rows = n + 3;
    sg->setRowCount(1);
    sg->setRowCount(rows);
    const int defaultHeight = sg->verticalHeader()->defaultSectionSize();
    for (int r = 1; r < rows; ++r)
        sg->setRowHeight(r, defaultHeight);
    sg->setRowHeight(n + 1, 2);
    // A short table gets a grid just tall enough for its rows, its frame included.
    const int wanted = std::max((defaultHeight + 2) * (rows - 2) + 32, rowsHeight() + 2 * sg->frameWidth());
    if (wanted < 130) {
        sg->setFixedHeight(wanted);
    } else {
        sg->setMinimumHeight(0);
        sg->setMaximumHeight(QWIDGETSIZE_MAX);
        FormResize();
    }

    for (int k = 0; k < n; ++k) {
        hinbanData& t = *types[size_t(k)];
        const int r = k + 1;
        setCell(0, r, t.kigou);
        setCell(1, r, t.hinban);
        setCell(2, r, t.lampName);
        setCell(3, r, kv::formatFloat(QStringLiteral("0"), t.lampCount * t.lumens));
        setCell(4, r, twoPlaces(maintenanceFactor(t)));
        setCell(5, r, kv::formatReal(room_->height - room_->workPlane - t.hangDown));
        setCell(6, r, QString::number(int64_t(t.gridCount[0]) * t.gridCount[1]));
        setCell(7, r, raised(t.bunpuAverage));
        setCell(8, r, twoPlaces(t.bunpuMaximum));
        setCell(9, r, twoPlaces(t.bunpuMinimum));
        if (t.bunpuAverage > 0) {
            setCell(10, r, twoPlaces(t.bunpuMinimum / t.bunpuAverage));
            setCell(11, r, t.bunpuMaximum != 0 ? twoPlaces(t.bunpuMinimum / t.bunpuMaximum) : QStringLiteral("---"));
        }
    }
    const int last = n + 2;
    setCell(1, last, QStringLiteral("部屋全体"));
    if (eBunpu) {
        setCell(7, last, raised(eBunpu->aveLx));
        setCell(8, last, twoPlaces(eBunpu->maxLx));
        setCell(9, last, twoPlaces(eBunpu->minLx));
    }
    fitColumnsToTheirTexts();
}

int TfmBunpu::rowsHeight() const
{
    int height = 0;
    for (int r = 0; r < sg->rowCount(); ++r)
        height += sg->rowHeight(r);
    return height;
}

void TfmBunpu::fitColumnsToTheirTexts()
{
    // Every text of the table, the whole-room row's and the captions among
    // them, shows whole inside the grid: a column grows to its widest text.
    // When the columns are then wider than the grid, they give up what they
    // have beyond their texts, the text columns first; when the numbers need
    // still more, the text columns give way down to their captions (their
    // texts are elided, whole in their tooltips), and last the numbers are
    // narrowed by the cells' delegate. The grid never scrolls sideways.
    if (!sg)
        return;
    const QFontMetrics metrics(sg->font());
    const int margin = 2 * (sg->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sg) + 1) + 2;
    const auto textWidth = [&metrics, margin](const QString& text) {
        int width = 0;
        for (const QString& line : text.split(u'\n'))
            width = std::max(width, metrics.horizontalAdvance(line));
        return width + margin;
    };
    std::array<int, kColumns> widths {};
    std::array<int, kColumns> needs {};
    std::array<int, kColumns> floors {}; ///< the captions' widths
    for (int c = 0; c < kColumns; ++c) {
        const QTableWidgetItem* caption = sg->item(0, c);
        floors[size_t(c)] = caption ? textWidth(caption->text()) : 0;
        int need = floors[size_t(c)];
        for (int r = 1; r < sg->rowCount(); ++r)
            if (const QTableWidgetItem* item = sg->item(r, c))
                need = std::max(need, textWidth(item->text()));
        needs[size_t(c)] = need;
        widths[size_t(c)] = std::max(columnWidths_[size_t(c)], need);
    }
    // The width inside the frame, less the vertical scroll bar of a table taller than its grid.
    int room = sg->width() - 2 * sg->frameWidth();
    if (rowsHeight() > sg->height() - 2 * sg->frameWidth())
        room -= sg->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sg);
    int excess = -room;
    for (const int w : widths)
        excess += w;
    const auto giveUp = [&widths, &excess](int c, int floor) {
        const int taken = std::clamp(widths[size_t(c)] - floor, 0, std::max(excess, 0));
        widths[size_t(c)] -= taken;
        excess -= taken;
    };
    // What each column has beyond its texts, the text columns first.
    for (const int c : { 2, 1, 0 })
        giveUp(c, needs[size_t(c)]);
    for (int c = kColumns - 1; c >= kFirstNumberColumn; --c)
        giveUp(c, needs[size_t(c)]);
    // The text columns down to their captions, the lamp name first.
    for (const int c : { 2, 1, 0 })
        giveUp(c, floors[size_t(c)]);
    // The widest numbers narrowed, a pixel at a time.
    while (excess > 0) {
        int widest = -1;
        for (int c = kFirstNumberColumn; c < kColumns; ++c)
            if (widths[size_t(c)] > floors[size_t(c)]
                && (widest < 0
                    || widths[size_t(c)] - floors[size_t(c)] > widths[size_t(widest)] - floors[size_t(widest)]))
                widest = c;
        if (widest < 0)
            break;
        giveUp(widest, widths[size_t(widest)] - 1);
    }
    for (int c = 0; c < kColumns; ++c)
        sg->setColumnWidth(c, widths[size_t(c)]);
}

void TfmBunpu::selectRow(int k)
{
    if (!list_ || k < 0 || k >= int(list_->getHinbanList().size()))
        return;
    selected_ = k;
    const hinbanData& t = *list_->getHinbanList()[size_t(k)];
    txtDaisuuX->setText(QString::number(t.gridCount[0]));
    txtDaisuuY->setText(QString::number(t.gridCount[1]));
    gboxHinban->setTitle(kv::plainCaption(t.hinban));
    cbox90->hide();
    labHaikouMsg->clear();
    if (t.getSymmetryType() > 1) {
        cbox90->show();
    } else if (t.getShapeKind() == 3) {
        cbox90->show();
        labHaikouMsg->setText(QStringLiteral("※配光は均一配光です"));
    }
}

void TfmBunpu::sgMouseDown(int row, int /*column*/)
{
    if (list_ && row >= 1 && row <= int(list_->getHinbanList().size()))
        selectRow(row - 1);
}

// ---- Layout -------------------------------------------------------------------

bool TfmBunpu::roomHasArea() const
{
    return room_ && roomRect_.right > 0 && roomRect_.bottom > 0;
}

void TfmBunpu::addRoomKabe(const roomData& room)
{
    if (fmBasket)
        fmBasket->clearKabe();
    auto kabe = std::make_unique<eKabe>();
    kabe->setRect(0, 0, room.width * 1000, room.depth * 1000);
    kabe->height = room.height * 1000;
    list_->getKabeList().push_back(std::move(kabe));
}

void TfmBunpu::addKigu(
    int kind, int typeIndex, double x, double y, double z, double flux, double width, double length, int orientation)
{
    auto kigu = std::make_unique<eKigu>();
    kigu->kind = kind;
    kigu->typeIndex = typeIndex;
    kigu->x = x;
    kigu->y = y;
    kigu->z = z * 1000;
    kigu->flux = flux;
    kigu->rotation = orientation;
    kigu->sizeA = width;
    kigu->sizeB = kind == 2 ? width : length;
    if (kigu->sizeA == 0)
        kigu->sizeA = 150;
    if (kigu->sizeB == 0)
        kigu->sizeB = 150;
    list_->getKiguList().push_back(std::move(kigu));
}

void TfmBunpu::layoutKigu(int k, int nx, int ny, int orientation)
{
    hinbanData& t = *list_->getHinbanList()[size_t(k)];
    t.gridCount = { nx, ny };
    if (nx < 1 || ny < 1 || int64_t(nx) * ny > TeBunpu::kMaxPlacedPerType)
        return;
    const int cw = roomRect_.right / nx;
    const int cd = roomRect_.bottom / ny;
    const int kind = t.size[1] == 0 ? 2 : 1;
    const double z = room_->height - room_->workPlane - t.hangDown;
    const double flux = t.lampCount * t.lumens;
    for (int a = 0; a < nx; ++a)
        for (int b = 0; b < ny; ++b)
            addKigu(kind, k, a * cw + cw * 0.5, b * cd + cd * 0.5, z, flux, t.size[0], t.size[1], orientation);
}

void TfmBunpu::bindPicture()
{
    eBunpu->setBunpuImage(&imgBunpu->image());
    eBunpu->setBunpuList(list_);
    eBunpu->setInterReflection(true);
    eBunpu->setLevelColors(kLevelColours);
    eBunpu->fitBunpuToRect(imgBunpu->image().rect(), 0.1);
    if (ePaint) {
        ePaint->startFigure();
        ePaint->setFixedFontSize(true);
        ePaint->setPenColour(Qt::black);
    }
}

void TfmBunpu::finishPicture()
{
    if (eBunpu)
        eBunpu->endDrawing();
    imgBunpu->update();
}

bool TfmBunpu::setBunpuData(eList* layout)
{
    if (!layout)
        return false;
    list_ = layout;
    room_ = layout->getRoom();
    QString caption = QStringLiteral("照度分布  ") + projectName;
    if (!room_->roomName.isEmpty())
        caption += u' ' + room_->roomName;
    if (!room_->floor.isEmpty())
        caption += QStringLiteral(" 階数：") + room_->floor;
    setWindowTitle(kv::plainWindowTitle(caption));

    list_->clearKabe();
    list_->clearKigu();
    addRoomKabe(*room_);
    roomRect_ = { 0, 0, kv::truncToInt(room_->width * 1000), kv::truncToInt(room_->depth * 1000) };

    labCalcData->setText(QStringLiteral("設置環境：") + room_->formatConditionText() + QStringLiteral("  天井高さ：")
        + kv::formatFloat(QStringLiteral("0.##m"), room_->height) + QStringLiteral("  計算高さ：")
        + kv::formatFloat(QStringLiteral("0.##m"), room_->workPlane) + QStringLiteral("  [")
        + room_->formatReflectanceText() + u']');

    if (!roomHasArea()) {
        // The engine lets go of the room before: no redraw or print shows it.
        if (eBunpu) {
            eBunpu->setBunpuList(list_);
            eBunpu->calcBunpu();
        }
        imgBunpu->image().fill(Qt::white);
        imgBunpu->update();
        showResults();
        kv::messageBox(kBadRoom, kv::MsgButtons::Ok, this);
        return false;
    }
    const auto& types = list_->getHinbanList();
    bool refused = false;
    for (size_t k = 0; k < types.size(); ++k) {
        hinbanData& t = *types[k];
        if (t.useInBunpu != 1 || !t.hasPhotometry())
            continue;
        // A count no room of a lighting plan holds is left out, with one
        // message for all such types, before anything is taken for it. The
        // limit is the planner's count: its rows and columns, a few places
        // more at most, are always laid out.
        if (tooMany(t.daisuuOverride)) {
            layoutKigu(int(k), 0, 0, t.layoutRotation);
            refused = true;
            continue;
        }
        const auto [nx, ny] = eHaikou ? eHaikou->calcGridArrangement(
                                  roomRect_.left, roomRect_.top, roomRect_.right, roomRect_.bottom, t.daisuuOverride)
                                      : std::pair<int32_t, int32_t> { 0, 0 };
        layoutKigu(int(k), nx, ny, t.layoutRotation);
    }
    if (refused)
        kv::messageBox(kTooMany, kv::MsgButtons::Ok, this);

    if (!eBunpu) {
        showResults();
        selectRow(0);
        return true;
    }
    // The plan and its dimensions show in any case, the distribution and
    // the results once computed.
    const auto show = [this](bool computed) {
        if (computed)
            eBunpu->drawBunpu();
        eBunpu->drawRoomPlan();
        eBunpu->drawRoomDimensions();
        finishPicture();
        showResults();
        if (!computed)
            clearResultCells();
        selectRow(0);
    };
    bindPicture();
    eBunpu->drawRoomPlan();
    const Calculation calculation = calculate([&show] { show(true); });
    if (calculation == Calculation::Shown)
        return true;
    // The window holds this layout now: nothing of the one before is left
    // to draw or print.
    if (calculation == Calculation::Cancelled)
        eBunpu->dropResults();
    show(false);
    return false;
}

bool TfmBunpu::showBunpu(eList* layout, QWidget* opener)
{
    // In front of the window that asked for it, wholly on the screen.
    kv::showWindowFrom(this, opener);
    return setBunpuData(layout);
}

bool TfmBunpu::recalc()
{
    if (!list_ || !eBunpu)
        return false;
    if (!roomHasArea()) {
        kv::messageBox(kBadRoom, kv::MsgButtons::Ok, this);
        return false;
    }
    // What the window shows stays until the new result replaces it: a
    // cancelled calculation leaves the picture, the layout drawn on it and
    // the table as they were before the click.
    const QImage shownPicture = imgBunpu->image();
    std::vector<std::unique_ptr<eKigu>> shownKigu = std::exchange(list_->getKiguList(), {});
    const auto& types = list_->getHinbanList();
    for (size_t k = 0; k < types.size(); ++k) {
        const hinbanData& t = *types[k];
        layoutKigu(int(k), t.gridCount[0], t.gridCount[1], t.layoutRotation);
    }
    // The picture and its mapping are bound again: a chart or a print may
    // have used the drawing context since the last drawing.
    bindPicture();
    eBunpu->drawRoomPlan();
    const Calculation calculation = calculate([this] {
        eBunpu->redrawBunpu();
        eBunpu->drawRoomPlan();
        finishPicture();
        showResults();
    });
    if (calculation == Calculation::Cancelled) {
        eBunpu->endDrawing();
        list_->getKiguList() = std::move(shownKigu);
        imgBunpu->image() = shownPicture;
        imgBunpu->update();
    } else if (calculation == Calculation::Failed) {
        finishPicture();
        showResults();
        clearResultCells();
    }
    return calculation == Calculation::Shown;
}

TfmBunpu::Calculation TfmBunpu::calculate(const std::function<void()>& show)
{
    // The calculation runs on the window thread: the picture and the types
    // it fills belong to the window.
    // A calculation that fails (memory running out in one of its threads)
    // leaves the layout and the types' results as they were and says so.
    QString failure;
    try {
        bool shown = false;
        kv::waitWithProgress({ .text = QStringLiteral("照度分布を計算しています..."),
                                 .title = QStringLiteral("照度分布"),
                                 .steps = kProgressSteps,
                                 .thread = kv::WorkThread::Window,
                                 .owner = this },
            [&shown, &show](const kv::WaitProgress& progress) {
                const bool done = eBunpu->calcBunpu([&progress](int64_t rows, int64_t total) {
                    return total > 0 ? progress(rows, total) : progress(1, 1);
                });
                if (!done && eBunpu->wasCancelled())
                    return;
                // To the planner the calculation lasts until its result
                // shows: it is drawn inside the wait, which drops what was
                // typed or clicked meanwhile.
                show();
                shown = true;
            });
        return shown ? Calculation::Shown : Calculation::Cancelled;
    } catch (const std::bad_alloc&) {
        failure = kCalcFailed + QStringLiteral("\r\nメモリが不足しています");
    } catch (...) {
        failure = kCalcFailed;
    }
    kv::messageBox(failure, kv::MsgButtons::Ok, this);
    return Calculation::Failed;
}

void TfmBunpu::clearResultCells()
{
    if (!list_)
        return;
    const int n = int(list_->getHinbanList().size());
    for (int r = 1; r <= n + 2; ++r)
        for (int c = 7; c <= 11; ++c)
            setCell(c, r, QString());
}

// ---- Buttons --------------------------------------------------------------------

void TfmBunpu::btnHenkouClick()
{
    if (!list_ || selected_ < 0 || selected_ >= int(list_->getHinbanList().size()))
        return;
    // An edit under way is finished first: a refused one was said already.
    if (!kv::finishEdits(this))
        return;
    hinbanData& t = *list_->getHinbanList()[size_t(selected_)];
    // The counts the boxes show are the counts stored: a text they cannot
    // stand for is refused, never replaced by the count before.
    const int x = axisCount(txtDaisuuX);
    const int y = axisCount(txtDaisuuY);
    if (x < 1 || y < 1) {
        kv::messageBox(kBadCount, kv::MsgButtons::Ok, this);
        return;
    }
    if (tooManyInGrid(&t, x, y)) {
        kv::messageBox(kTooMany, kv::MsgButtons::Ok, this);
        return;
    }
    t.gridCount = { x, y };
    t.layoutRotation = cbox90->isChecked() ? 90 : 0;
    const int row = selected_ + 1;
    setCell(6, row, QString::number(int64_t(x) * y));
    const int last = int(list_->getHinbanList().size()) + 2;
    for (int c = 7; c <= 11; ++c) {
        setCell(c, row, QString());
        setCell(c, last, QString());
    }
}

void TfmBunpu::btnCalcClick()
{
    if (!kv::finishEdits(this))
        return;
    const int x = axisCount(txtDaisuuX);
    const int y = axisCount(txtDaisuuY);
    if (x < 1 || y < 1) {
        kv::messageBox(kBadCount, kv::MsgButtons::Ok, this);
        return;
    }
    const bool chosen = list_ && selected_ >= 0 && selected_ < int(list_->getHinbanList().size());
    if (tooManyInGrid(chosen ? list_->getHinbanList()[size_t(selected_)] : nullptr, x, y)) {
        kv::messageBox(kTooMany, kv::MsgButtons::Ok, this);
        return;
    }
    recalc();
}

void TfmBunpu::btnRangeSetClick()
{
    if (!eBunpu || !list_)
        return;
    if (eBunpu->editLxLevels(this)) {
        cboxScaleKeep->setChecked(true);
        eBunpu->keepLevels = true;
    }
    finishPicture();
}

void TfmBunpu::cboxScaleKeepClick()
{
    if (eBunpu)
        eBunpu->keepLevels = cboxScaleKeep->isChecked();
}
