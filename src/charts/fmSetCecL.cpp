// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L settings dialog of one room.
#include "charts/fmSetCecL.h"

#include "core/inputRules.h"
#include "core/roomData.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

// The first dialog constructed registers itself here, and its destructor clears the pointer only
// while it still points at that dialog, so a second instance never takes over or clears the first
// one's slot.
TfmSetCecL* fmSetCecL = nullptr;

namespace {

// Both refusal texts are also shown by btnTourokuClick when confirmation finds the same fault, so
// the box check and the final check speak with one voice.
const QString kNoQ2 = QStringLiteral("Q2の設定値には数値を入れてください");
const QString kNoHours = QStringLiteral("点灯時間には数値を入れてください");

/** How an illuminance for Q2 is read: a real number of lux, needed. */
const kv::NumberRule kQ2Lux { kv::InputKind::TargetLux, kv::NumberReading::Real, true, {} };
/** How the annual hours are read: a whole number, needed. */
const kv::NumberRule kHours { kv::InputKind::Count, kv::NumberReading::Whole, true, {} };

/** The message that refuses @p text as the annual hours; "" when they may stay. */
QString hoursRefusal(const QString& text)
{
    // Hours pass only when the rule raises no objection and the value read is above zero, so "0",
    // "-5" or an unreadable text all give kNoHours.
    return kv::typedRefusal(kHours, text).isEmpty() && kv::ruledNumber(kHours, text).value_or(0) > 0 ? QString()
                                                                                                     : kNoHours;
}

// Indexed by category 1..kCategoryCount; slot 0 is padding so categoryWs can index directly and
// return 0 outside the range.
constexpr double kWs[cecl::kCategoryCount + 1] = { 0, 55, 40, 30, 20, 15, 10, 5 };
// Number of example lines of each general category, in table order; the counts must add up to the
// entries of kGeneralLines (26), because categoryExamples walks that list by these counts.
constexpr int kGeneralCounts[cecl::kCategoryCount + 1] = { 0, 1, 2, 5, 7, 4, 3, 4 };
// Same layout for the special space kind; its counts add up to the 29 entries of kSpecialLines.
constexpr int kSpecialCounts[cecl::kCategoryCount + 1] = { 0, 1, 2, 5, 8, 3, 7, 3 };

// Example spaces of the general kind, grouped by category in ascending order with no separators;
// only kGeneralCounts tells where one category ends.
const char* const kGeneralLines[] = {
    "玄関ホール・エントランス（店舗）",
    "営業室（官庁・銀行・証券・金融・保険・商社・不動産・建設あらゆる業種）",
    "製図室・設計室・デザイン室",
    "玄関ホール・エントランス（店舗以外）",
    "ラウンジ・フロント・受付",
    "コンピュータ室・管理室・制御室・監視室・防災センター",
    "商品展示室・ディスプレイ空間",
    "店舗売り場",
    "EVホール・エスカレーター空間",
    "事務室・会議室・応接室・待合室・談話室",
    "書庫・ファイル室・資料室・印刷室・図書室・閲覧室・メディア視聴室",
    "教室・講義室・研修室・実習室・準備室・集会室・CAD/VDT室・言語ラポ",
    "講堂・体育館・会議室・集会場",
    "売店・チケットカウンター",
    "食堂・レストラン・喫茶室・厨房",
    "便所・洗面所・浴室",
    "喫煙所・リフレッシュ空間・給湯室",
    "更衣室・休養室・控え室・当直室・仮眠室・用務員室",
    "廊下・通路・階 段（外部者利用あり）",
    "廊下・通路・階段（内部者利用のみ）",
    "倉庫（出入頻度大）",
    "バックヤード・荷積み荷下ろしスペース",
    "機械室・電気室",
    "駐車場・車路・駐輪場",
    "非常階段",
    "倉庫（出入頻度小および無人倉庫）・車庫",
};

const char* const kSpecialLines[] = {
    "手術室・分娩室",
    "救急窓口",
    "精密機械組み立て色合わせなど細かい視作業が伴う工場",
    "スポーツ公式競技",
    "診察室・薬局",
    "展示スペース（石彫刻・金属彫刻・陶磁器）",
    "宴会場・式場・広間",
    "カラオケ・遊技場・娯楽施設などの遊戯スペース",
    "スポーツ一般競技・スポーツ室内競技",
    "検査室・処置室・集中治療室・準備室・ナースステーション・",
    "回復室・物理療法室・放射線検査室",
    "幼稚園・保育所の保育室・遊戯室",
    "一般製造工場・修理工場（全般照明のみ）",
    "展示スペース（木彫・彫塑）",
    "楽屋・演者控え室・講師控え室",
    "美容室・調髪室・着付室",
    "病室・リネン機材室",
    "老人ホーム・福祉ホーム・児童福祉施設などの居室",
    "宿泊リネン室",
    "観客席（スタジアム、屋内競技場・劇場・映画館・講演など）",
    "自動製造工場",
    "展示スペース（絵画・書道）",
    "神社・寺院・教会などの礼拝スペース",
    "スポーツ練習・リクレーションスポーツ",
    "宿泊客室",
    "映画・テレビ・写真などスタジオ（全般照明のみ）",
    "バー・キャバレー・ナイトクラブなどの客席",
    "ダンスホール・ディスコなどの踊り場",
    "展示スペース（版画・染色・剥製）",
};

// One control-factor choice: its caption as shown on the radio and the factor F it contributes.
struct ControlFactor {
    const char* caption;
    double f;
};

// The last entry is the fallback choice: createFButtons checks it by default and setCecLData falls
// back to index 7 for a stored choice out of range.
const ControlFactor kControls[cecl::kControlCount] = {
    { "カード、センサー等による在室検知制御 ", 0.8 },
    { "明るさ感知による自動点滅制御  ", 0.8 },
    { "適正照度制御  ", 0.85 },
    { "タイムスケジュール制御", 0.9 },
    { "昼光利用照明制御  ", 0.9 },
    { "ゾーニング制御", 0.9 },
    { "局所制御 ", 0.9 },
    { "その他", 1.0 },
};

// Tint of the grid's current category row, painted by WsGridDelegate since the grid's own
// selection is switched off.
const QColor kCurrentRowColour(251, 240, 245);

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QRadioButton* makeRadio(const QString& text, QWidget* parent, const char* name, QRect geometry)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(geometry);
    return radio;
}

QString twoDecimals(double v)
{
    // Keeps one decimal and adds a second only when needed, e.g. 1.0 shows "1.0" and 0.8533 shows
    // "0.85".
    return kv::formatFloat(QStringLiteral("0.0#"), v);
}

/** Q2 per lux of a shop floor or an office, and of a classroom. */
constexpr double kShopQ2PerLux = 1.0 / 750;
// 0.002 is 1/500, matching the "lx/500" label beside the classroom box.
constexpr double kClassQ2PerLux = 0.002;

/** The Q2 that the illuminance @p text stands for at @p perLux, as its label shows it and the room takes it. */
QString q2Text(const QString& text, double perLux)
{
    // An unreadable text counts as 0 lux; the product is rounded for display, e.g. 600 lux at
    // 1/750 gives "0.8".
    return twoDecimals(kv::ruledNumber(kQ2Lux, text).value_or(0) * perLux);
}

/** The message that refuses @p text as an illuminance for Q2 at @p perLux; "" when it may stay. */
QString q2Refusal(const QString& text, double perLux)
{
    // A text the rule itself refuses is reported with the Q2 message rather than the rule's own.
    if (!kv::typedRefusal(kQ2Lux, text).isEmpty())
        return kNoQ2;
    // The check runs on the rounded label text, so a tiny illuminance is refused too: 1 lux at
    // 1/750 shows "0.0", which reads back as 0.
    return kv::parseRealDef(q2Text(text, perLux), 0) > 0 ? QString() : kNoQ2;
}

// Draws the category rows of the Ws grid: the current row tinted, the
// category and Ws centred on one line, the examples wrapped from the top.
class WsGridDelegate final : public QStyledItemDelegate {
public:
    // The delegate is parented to the dialog so it lives as long as the grid, and keeps the dialog
    // to read its current row and example texts.
    explicit WsGridDelegate(TfmSetCecL* dialog)
        : QStyledItemDelegate(dialog)
        , dialog_(dialog)
    {
    }

    // Row 0 is the caption row drawn as a plain centred header; every other row is a category,
    // with column 0 its number, column 1 its examples and column 2 its Ws.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() == 0) {
            painter->save();
            painter->fillRect(option.rect, option.palette.button());
            painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
            painter->restore();
            return;
        }
        painter->save();
        QRect r = option.rect;
        painter->fillRect(r, Qt::white);
        // The tint starts four pixels left of the cell so adjacent cells of the current row join
        // without a white seam.
        if (index.row() == dialog_->sgWs->currentRow())
            painter->fillRect(r.adjusted(-4, 0, 0, 0), kCurrentRowColour);
        // A 5-pixel inset from the top-left keeps the text off the grid lines.
        r.adjust(5, 5, 0, 0);
        QFont font = painter->font();
        if (index.column() == 1) {
            painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, dialog_->exampleText(index.row()));
        } else {
            font.setPointSize(10);
            painter->setFont(font);
            // The category number is the row itself, since row n shows category n.
            const QString text = index.column() == 0
                ? QString::number(index.row())
                : kv::formatFloat(QStringLiteral("0"), cecl::categoryWs(index.row()));
            painter->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        }
        painter->restore();
    }

private:
    TfmSetCecL* dialog_;
};

} // namespace

// Out-of-range categories, including 0, give 0 rather than reading past kWs.
double cecl::categoryWs(int category)
{
    return category >= 1 && category <= kCategoryCount ? kWs[category] : 0;
}

QString cecl::controlCaption(int index)
{
    // An index outside 0..kControlCount-1 yields an empty caption.
    return index >= 0 && index < kControlCount ? QString::fromUtf8(kControls[index].caption) : QString();
}

double cecl::controlFactor(int index)
{
    // An index out of range yields the neutral factor 1.0.
    return index >= 0 && index < kControlCount ? kControls[index].f : 1.0;
}

QStringList cecl::categoryExamples(int spaceKind, int category)
{
    // Space kind 0 selects the general tables; any other value, not just 1, selects the special
    // ones.
    const bool general = spaceKind == 0;
    const int* counts = general ? kGeneralCounts : kSpecialCounts;
    const char* const* lines = general ? kGeneralLines : kSpecialLines;
    if (category < 1 || category > kCategoryCount)
        return {};
    // The first line of the category is the sum of the counts of all lower categories; e.g.
    // general category 3 starts at 1+2 = 3 and takes 5 lines, entries 3..7.
    int first = 0;
    for (int c = 1; c < category; ++c)
        first += counts[c];
    QStringList out;
    for (int i = 0; i < counts[category]; ++i)
        out.append(QString::fromUtf8(lines[first + i]));
    return out;
}

TfmSetCecL::TfmSetCecL(QWidget* parent)
    : QDialog(parent)
{
    if (!fmSetCecL)
        fmSetCecL = this;
    setObjectName(QStringLiteral("fmSetCecL"));
    setWindowTitle(QStringLiteral("fmSetCecL"));
    setModal(true);
    // The fixed size leaves room for the widest Ws grid; setWsRows later resizes only the grid and
    // its group box.
    setFixedSize(917, 573);

    gboxWs = new QGroupBox(QStringLiteral("標準照明設備電力（Wｓ)　の設定"), this);
    gboxWs->setObjectName(QStringLiteral("gboxWs"));
    gboxWs->move(8, 8);
    rbtnIppan = makeRadio(QStringLiteral("一般空間"), gboxWs, "rbtnIppan", QRect(12, 20, 90, 22));
    rbtnTokusyu = makeRadio(QStringLiteral("特殊空間"), gboxWs, "rbtnTokusyu", QRect(110, 20, 90, 22));
    Label8 = makeLabel(QStringLiteral("Ws = "), gboxWs, "Label8", QRect(380, 22, 40, 18));
    labWs = makeLabel(QString(), gboxWs, "labWs", QRect(420, 22, 60, 18));
    labWs->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    // One caption row plus kCategoryCount category rows, and three columns: category, examples,
    // Ws.
    sgWs = new QTableWidget(8, 3, gboxWs);
    sgWs->setObjectName(QStringLiteral("sgWs"));
    sgWs->move(10, 48);
    sgWs->horizontalHeader()->hide();
    sgWs->verticalHeader()->hide();
    // Allows the small row heights that setWsRows computes instead of the style's minimum.
    sgWs->verticalHeader()->setMinimumSectionSize(1);
    sgWs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgWs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgWs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection, so the only highlight on a category row is the one the delegate paints for the
    // current row.
    sgWs->setSelectionMode(QAbstractItemView::NoSelection);
    sgWs->setItemDelegate(new WsGridDelegate(this));

    gboxF = new QGroupBox(QStringLiteral("照明設備の制御による補正計数 F の設定"), this);
    gboxF->setObjectName(QStringLiteral("gboxF"));
    gboxF->setGeometry(590, 8, 318, 160);

    GroupBox2 = new QGroupBox(QStringLiteral("照明設備の種類による補正計数 Q1 の設定"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(590, 174, 318, 96);
    rbtnQ1_1 = makeRadio(QStringLiteral("まぶしさを制御するためにルーバ、透光性カバーなどを採用"), GroupBox2,
        "rbtnQ1_1", QRect(10, 20, 270, 22));
    auto* label2 = makeLabel(
        QStringLiteral("するなど、特別の措置が講じられている照明設備"), GroupBox2, "Label2", QRect(28, 42, 260, 18));
    // The long caption and its second line take one font step less to fit beside "1.3".
    QFont q1Font = rbtnQ1_1->font();
    // One point smaller than the inherited size; the caption and its continuation label share the
    // font.
    q1Font.setPointSize(q1Font.pointSize() - 1);
    rbtnQ1_1->setFont(q1Font);
    label2->setFont(q1Font);
    makeLabel(QStringLiteral("1.3"), GroupBox2, "Label1", QRect(284, 22, 28, 18));
    rbtnQ1_2 = makeRadio(QStringLiteral("その他"), GroupBox2, "rbtnQ1_2", QRect(10, 64, 200, 22));
    makeLabel(QStringLiteral("1.0"), GroupBox2, "Label3", QRect(284, 66, 28, 18));
    // Radios under one group box are mutually exclusive, so "1.0 / other" is the default Q1 until
    // setCecLData says otherwise.
    rbtnQ1_2->setChecked(true);

    GroupBox3 = new QGroupBox(QStringLiteral("照明設備の照度による補正計数 Q2 の設定"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(590, 276, 318, 130);
    rbtnQ2_1 = makeRadio(QStringLiteral("物販店舗等の売場"), GroupBox3, "rbtnQ2_1", QRect(10, 20, 140, 22));
    makeLabel(QStringLiteral("および事務所等の事務室"), GroupBox3, "Label4", QRect(28, 42, 150, 18));
    // The default text is set before the textChanged connection, so it leaves the label at its
    // "1.0" and the default radio checked.
    txtQ2_1 = new QLineEdit(QStringLiteral("750"), GroupBox3);
    txtQ2_1->setObjectName(QStringLiteral("txtQ2_1"));
    txtQ2_1->setGeometry(180, 20, 50, 22);
    makeLabel(QStringLiteral("lx/750"), GroupBox3, "Label5", QRect(234, 22, 40, 18));
    labQ2_1 = makeLabel(QStringLiteral("1.0"), GroupBox3, "labQ2_1", QRect(278, 22, 34, 18));
    rbtnQ2_2 = makeRadio(QStringLiteral("学校等の教室"), GroupBox3, "rbtnQ2_2", QRect(10, 64, 140, 22));
    txtQ2_2 = new QLineEdit(QStringLiteral("500"), GroupBox3);
    txtQ2_2->setObjectName(QStringLiteral("txtQ2_2"));
    txtQ2_2->setGeometry(180, 64, 50, 22);
    makeLabel(QStringLiteral("lx/500"), GroupBox3, "Label6", QRect(234, 66, 40, 18));
    labQ2_2 = makeLabel(QStringLiteral("1.0"), GroupBox3, "labQ2_2", QRect(278, 66, 34, 18));
    rbtnQ2_3 = makeRadio(QStringLiteral("その他"), GroupBox3, "rbtnQ2_3", QRect(10, 96, 140, 22));
    makeLabel(QStringLiteral("1.0"), GroupBox3, "Label7", QRect(278, 98, 34, 18));
    rbtnQ2_3->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral("点灯時間の設定"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(590, 412, 318, 56);
    makeLabel(QStringLiteral("年間照明点灯時間"), GroupBox1, "Label10", QRect(10, 24, 110, 18));
    txtTime = new QLineEdit(QStringLiteral("3000"), GroupBox1);
    txtTime->setObjectName(QStringLiteral("txtTime"));
    txtTime->setGeometry(124, 22, 70, 22);
    makeLabel(QStringLiteral("h"), GroupBox1, "Label9", QRect(198, 24, 20, 18));

    btnTouroku = new QPushButton(QStringLiteral("登録"), this);
    btnTouroku->setObjectName(QStringLiteral("btnTouroku"));
    btnTouroku->setGeometry(724, 530, 88, 30);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(820, 530, 88, 30);

    connect(rbtnIppan, &QRadioButton::clicked, this, &TfmSetCecL::rbtnIppanClick);
    connect(rbtnTokusyu, &QRadioButton::clicked, this, &TfmSetCecL::rbtnTokusyuClick);
    // Only the current row is used; the caption row 0 is ignored so moving onto it leaves the
    // shown Ws unchanged.
    connect(sgWs, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 1)
            sgWsSelectCell(row);
    });
    // Each Q2 box is checked against its own scale, so the same text can pass in one box and be
    // refused in the other.
    new kv::FinishedEdit(txtQ2_1, [](const QString& text) { return q2Refusal(text, kShopQ2PerLux); });
    new kv::FinishedEdit(txtQ2_2, [](const QString& text) { return q2Refusal(text, kClassQ2PerLux); });
    new kv::FinishedEdit(txtTime, hoursRefusal);
    kv::markDiscardsInput(btnCancel);
    connect(txtQ2_1, &QLineEdit::textChanged, this, &TfmSetCecL::txtQ2_1Change);
    connect(txtQ2_2, &QLineEdit::textChanged, this, &TfmSetCecL::txtQ2_2Change);
    connect(btnTouroku, &QPushButton::clicked, this, &TfmSetCecL::btnTourokuClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSetCecL::btnCancelClick);

    FormCreate();
}

TfmSetCecL::~TfmSetCecL()
{
    if (fmSetCecL == this)
        fmSetCecL = nullptr;
}

void TfmSetCecL::FormCreate()
{
    // Starts with category 1's Ws shown, before any row has been made current.
    labWs->setText(kv::formatFloat(QStringLiteral("0"), cecl::categoryWs(1)));
    initWsGrid();
    createFButtons();
}

void TfmSetCecL::initWsGrid()
{
    const int widths[3] = { 60, 400, 70 };
    for (int c = 0; c < 3; ++c)
        sgWs->setColumnWidth(c, widths[c]);
    // The grid gets a fixed width of 540 pixels plus its frame on both sides, and the group box
    // widens by the grid's left offset on each side.
    const int frame = sgWs->frameWidth() * 2;
    sgWs->setFixedWidth(540 + frame);
    gboxWs->setFixedWidth(sgWs->width() + 2 * sgWs->x());
    const QString captions[3]
        = { QStringLiteral("カテゴリー"), QStringLiteral("対象空間の例"), QStringLiteral("Ws/（W/㎡）") };
    for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(captions[c]);
        item->setFlags(Qt::ItemIsEnabled);
        sgWs->setItem(0, c, item);
    }
    // The caption row is fixed at 20 pixels; setWsRows starts its height sum from it.
    sgWs->setRowHeight(0, 20);
    for (int row = 1; row <= cecl::kCategoryCount; ++row)
        for (int c = 0; c < 3; ++c)
            sgWs->setItem(row, c, new QTableWidgetItem());
    // Checking the radio programmatically does not emit clicked, so the slot is called directly to
    // fill the rows.
    rbtnIppan->setChecked(true);
    rbtnIppanClick();
    setWsRows(0);
}

void TfmSetCecL::setWsRows(int spaceKind)
{
    // The grid is resized to show every row without scrolling, because both scroll bars are off.
    int height = sgWs->rowHeight(0);
    for (int c = 1; c <= cecl::kCategoryCount; ++c) {
        const QStringList lines = cecl::categoryExamples(spaceKind, c);
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        examples_[c] = text;
        // 14 pixels per example line plus 8; e.g. general category 4 has 7 lines, a 106-pixel row.
        const int rowHeight = int(lines.size()) * 14 + 8;
        sgWs->setRowHeight(c, rowHeight);
        height += rowHeight;
    }
    sgWs->setFixedHeight(height + 5 + sgWs->frameWidth() * 2);
    gboxWs->setFixedHeight(sgWs->height() + 60);
    // The delegate reads examples_ while painting, so the viewport is repainted after they change.
    sgWs->viewport()->update();
}

void TfmSetCecL::createFButtons()
{
    for (int i = 0; i < cecl::kControlCount; ++i) {
        auto* radio = new QRadioButton(cecl::controlCaption(i), gboxF);
        radio->setObjectName(QStringLiteral("rbtnF%1").arg(i));
        // One 16-pixel row per choice, from y = 22 inside gboxF.
        radio->setGeometry(15, i * 16 + 22, 233, 16);
        radio->setProperty("tag", i);
        // 8 pt rather than 9: the factor label stands ten pixels a character
        // from the left, which the stand-in face's 9 pt captions overrun.
        QFont font = radio->font();
        font.setPointSize(8);
        font.setBold(false);
        radio->setFont(font);
        fButtons[i] = radio;

        auto* label = new QLabel(twoDecimals(cecl::controlFactor(i)), gboxF);
        label->setObjectName(QStringLiteral("labF%1").arg(i));
        // The label's x follows the caption's character count, trailing blanks included; e.g. a
        // 16-character caption puts it at 16*10+40 = 200.
        label->move(int(radio->text().size()) * 10 + 40, i * 16 + 22);
        label->setStyleSheet(QStringLiteral("color: blue; font-size: 9pt; font-weight: bold;"));
        fLabels[i] = label;
    }
    // The last choice (F = 1.0) starts checked, so checkedF finds a choice even before
    // setCecLData.
    fButtons[cecl::kControlCount - 1]->setChecked(true);
}

// After this, every slot is null; setCecLData and checkedF test for that, so a confirmation then
// leaves the room's F and choice untouched.
void TfmSetCecL::freeFButtons()
{
    for (int i = 0; i < cecl::kControlCount; ++i) {
        delete fButtons[i];
        fButtons[i] = nullptr;
        delete fLabels[i];
        fLabels[i] = nullptr;
    }
}

void TfmSetCecL::sgWsSelectCell(int row)
{
    // Repaints the grid so the delegate moves the tint to the new current row.
    sgWs->viewport()->update();
    // The Ws is shown truncated to a whole number; btnTourokuClick reads this text back as the
    // room's Ws.
    labWs->setText(QString::number(qint64(cecl::categoryWs(row))));
}

void TfmSetCecL::rbtnIppanClick()
{
    setWsRows(0);
}

void TfmSetCecL::rbtnTokusyuClick()
{
    setWsRows(1);
}

void TfmSetCecL::txtQ2_1Change()
{
    labQ2_1->setText(q2Text(txtQ2_1->text(), kShopQ2PerLux));
    // Typing in a Q2 box also picks its radio, so an edited illuminance is the one confirmed.
    rbtnQ2_1->setChecked(true);
}

void TfmSetCecL::txtQ2_2Change()
{
    labQ2_2->setText(q2Text(txtQ2_2->text(), kClassQ2PerLux));
    rbtnQ2_2->setChecked(true);
}

void TfmSetCecL::setCecLData(roomData* room)
{
    // The room is remembered even when null; a null room shows nothing and confirmation then
    // writes nothing.
    room_ = room;
    if (!room)
        return;
    if (room->spaceKind == 0)
        rbtnIppan->setChecked(true);
    else
        rbtnTokusyu->setChecked(true);
    setWsRows(room->spaceKind);

    // Makes current the category whose Ws equals the room's stored value; when none matches, the
    // grid and the Ws label keep what they showed before.
    for (int c = 1; c <= cecl::kCategoryCount; ++c) {
        if (cecl::categoryWs(c) == room->ws) {
            sgWs->setCurrentCell(c, 1);
            sgWsSelectCell(c);
        }
    }

    // A stored choice outside the table (a document may bring one) shows "その他".
    const int choice = room->fChoice >= 0 && room->fChoice < cecl::kControlCount ? room->fChoice : 7;
    if (fButtons[choice])
        fButtons[choice]->setChecked(true);

    // The default is set first so a Q1 of 1.0 or below shows the "other" choice.
    rbtnQ1_2->setChecked(true);
    if (room->q1 > 1.0)
        rbtnQ1_1->setChecked(true);

    // q2Kind 1 and 2 restore the shop and classroom boxes; any other kind leaves "other" checked.
    rbtnQ2_3->setChecked(true);
    if (room->q2Kind == 1) {
        rbtnQ2_1->setChecked(true);
        // The stored Q2 is turned back into lux, e.g. 0.8 gives "600"; setting the text also
        // refreshes the label and the radio through txtQ2_1Change when the text changes.
        txtQ2_1->setText(kv::formatFloat(QStringLiteral("0"), room->q2 * 750));
    } else if (room->q2Kind == 2) {
        rbtnQ2_2->setChecked(true);
        txtQ2_2->setText(kv::formatFloat(QStringLiteral("0"), room->q2 * 500));
    }
    txtTime->setText(QString::number(room->hours));
}

int TfmSetCecL::checkedF() const
{
    // The first checked radio wins; the radios share one group box, so at most one is checked.
    for (int i = 0; i < cecl::kControlCount; ++i)
        if (fButtons[i] && fButtons[i]->isChecked())
            return i;
    // -1 when the radios have been freed or none is checked.
    return -1;
}

void TfmSetCecL::btnTourokuClick()
{
    // Every input is checked before anything is written: a refusal leaves the
    // room as it was. An edit under way is finished first.
    if (!kv::finishEdits(this))
        return;
    // Q2 defaults to 1.0 with kind 3 when the "other" choice is confirmed.
    double q2 = 1.0;
    int q2Kind = 3;
    if (rbtnQ2_1->isChecked() || rbtnQ2_2->isChecked()) {
        const bool shop = rbtnQ2_1->isChecked();
        // Q2 comes from the label, i.e. the two-decimal value the planner sees, not the raw ratio.
        q2 = kv::parseRealDef((shop ? labQ2_1 : labQ2_2)->text(), 0);
        if (q2 == 0) {
            kv::messageBox(kNoQ2, kv::MsgButtons::Ok, this);
            return;
        }
        q2Kind = shop ? 1 : 2;
    }
    // The hours as the box's rule reads them.
    if (!hoursRefusal(txtTime->text()).isEmpty()) {
        kv::messageBox(kNoHours, kv::MsgButtons::Ok, this);
        return;
    }
    // The text is read again under the same rule that refused or passed it, and truncated to an
    // int.
    const int hours = kv::truncToInt(kv::ruledNumber(kHours, txtTime->text()).value_or(0));
    if (room_) {
        room_->q2 = q2;
        room_->q2Kind = q2Kind;
        room_->hours = hours;
        // Ws is taken from the label, so it is whatever the current category last showed, category
        // 1's value if none was chosen.
        room_->ws = kv::parseRealDef(labWs->text(), 0);
        room_->spaceKind = rbtnIppan->isChecked() ? 0 : 1;
        const int i = checkedF();
        if (i >= 0) {
            room_->f = cecl::controlFactor(i);
            room_->fChoice = i;
        }
        // Only the two Q1 values are ever stored: 1.3 for the special-measure choice, otherwise
        // 1.0.
        room_->q1 = rbtnQ1_1->isChecked() ? 1.3 : 1.0;
    }
    // Result 1 is given even without a room to write into.
    done(1);
}

void TfmSetCecL::btnCancelClick()
{
    done(2);
}

void TfmSetCecL::hideEvent(QHideEvent* event)
{
    // A hide caused by the program, such as done(), finishes edits; a hide by the window system
    // does not.
    if (!event->spontaneous())
        kv::finishEdits(this);
    QDialog::hideEvent(event);
}

void TfmSetCecL::reject()
{
    // Escape and the window's close button end with 2 like Cancel, so the room stays unchanged.
    done(2);
}
