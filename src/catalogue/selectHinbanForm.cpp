// SPDX-License-Identifier: GPL-3.0-or-later
// The components of the selection window, at the places of its form.
#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinban.h"
#include "platform/fonts/fonts.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/plainText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// A plain label of 60 by 16 unless sized; it gets no object name, so callers that need one set it
// afterwards.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 60, int h = 16)
{
    auto* l = kv::plainLabel(new QLabel(text, parent));
    l->setGeometry(x, y, w, h);
    return l;
}

// Each edit gets the object name passed in and a default height of 21.
QLineEdit* edit(QWidget* parent, const QString& name, int x, int y, int w, int h = 21)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, h);
    return e;
}

// Auto-default is turned off, so Enter pressed in an edit of the dialog does not press whichever
// button last had focus.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 25)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

// Every sketch picture is a fixed 40 by 40 label.
QLabel* picture(QWidget* parent, const QString& name, int x, int y)
{
    auto* p = new QLabel(parent);
    p->setObjectName(name);
    p->setGeometry(x, y, 40, 40);
    return p;
}

QListWidget* list(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// Combos are always 21 high, matching the edits.
QComboBox* combo(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 21);
    return c;
}

// The language radios of a page: "A" for English, "あ" for Japanese.
std::pair<QRadioButton*, QRadioButton*> languageGroup(
    QWidget* parent, const QString& suffix, int x, int y, bool englishChecked)
{
    // Both radios share this box as parent, so checking one unchecks the other; their object names
    // carry the page suffix.
    auto* box = new QGroupBox(QStringLiteral("ランプ表示"), parent);
    box->setGeometry(x, y, 90, 38);
    auto* eng = new QRadioButton(QStringLiteral("A"), box);
    eng->setObjectName(QStringLiteral("rbtnEng") + suffix);
    eng->setGeometry(8, 16, 36, 18);
    auto* jap = new QRadioButton(QStringLiteral("あ"), box);
    jap->setObjectName(QStringLiteral("rbtnJap") + suffix);
    jap->setGeometry(48, 16, 36, 18);
    (englishChecked ? eng : jap)->setChecked(true);
    return { eng, jap };
}

} // namespace

void TfmSelectHinban::buildForm()
{
    setWindowTitle(QStringLiteral("品番検索"));
    setFont(kv::windowFont());
    // The full height of 640 holds the lower groups; showEvent shrinks it when the calculation
    // group is hidden.
    resize(637, 640);

    pCtrlData = new QTabWidget(this);
    pCtrlData->setObjectName(QStringLiteral("pCtrlData"));
    pCtrlData->setGeometry(11, 8, 446, 233);
    TabSheetAimai = new QWidget;
    TabSheetIES = new QWidget;
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    // The tabs are added in this order, so their indexes run 0 to 4 as listed; page 4 is the
    // utilisation-factor page.
    pCtrlData->addTab(TabSheetAimai, QStringLiteral("品番から検索"));
    pCtrlData->addTab(TabSheetIES, QStringLiteral("IES読み込み"));
    pCtrlData->addTab(TabSheet1, QStringLiteral("器具形状から検索"));
    pCtrlData->addTab(TabSheet2, QStringLiteral("用途・空間"));
    pCtrlData->addTab(TabSheet3, QStringLiteral("照明率で登録"));

    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildCommon();
}

void TfmSelectHinban::buildPage0()
{
    QWidget* p = TabSheetAimai;
    label(p, QStringLiteral("品番："), 8, 10, 40);
    txtHinban = edit(p, QStringLiteral("txtHinban"), 46, 6, 110);
    btnSearch = button(p, QStringLiteral("btnSearch"), QStringLiteral("検索"), 160, 5, 44, 23);
    lbHinban = list(p, QStringLiteral("lbHinban"), 8, 32, 196, 170);
    lbLamp = list(p, QStringLiteral("lbLamp"), 210, 6, 222, 76);
    std::tie(rbtnEng, rbtnJap) = languageGroup(p, QString(), 210, 86, true);
    // The three check boxes start checked, and their group starts hidden.
    gboxRad = new QGroupBox(p);
    gboxRad->setGeometry(304, 86, 128, 38);
    cbR = new QCheckBox(gboxRad);
    cbR->setObjectName(QStringLiteral("cbR"));
    cbR->setGeometry(4, 14, 42, 18);
    cbF = new QCheckBox(gboxRad);
    cbF->setObjectName(QStringLiteral("cbF"));
    cbF->setGeometry(44, 14, 42, 18);
    cbS = new QCheckBox(gboxRad);
    cbS->setObjectName(QStringLiteral("cbS"));
    cbS->setGeometry(84, 14, 42, 18);
    for (QCheckBox* c : { cbR, cbF, cbS })
        c->setChecked(true);
    gboxRad->hide();
    imgKakuPict = picture(p, QStringLiteral("imgKakuPict"), 210, 130);
    labKakudo = label(p, QString(), 254, 130, 90);
    labKiguKouritu = label(p, QString(), 330, 130, 102);
    // The efficiency text is right-aligned within its 102 px.
    labKiguKouritu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtWatt = edit(p, QStringLiteral("txtWatt"), 254, 150, 60);
    label(p, QStringLiteral("W"), 318, 153, 12);
    txtLm = edit(p, QStringLiteral("txtLm"), 254, 176, 60);
    // The flux box is hidden on this page, unlike the flux boxes of the tree and usage pages.
    txtLm->hide();
    labLmK = label(p, QString(), 318, 179, 114);
}

void TfmSelectHinban::buildPage1()
{
    QWidget* p = TabSheetIES;
    labIesName_ies = label(p, QString(), 8, 4, 250, 18);
    QFont big = labIesName_ies->font();
    // The IES name is shown at 10 pt.
    big.setPointSize(10);
    labIesName_ies->setFont(big);
    labIesRireki = label(p, QStringLiteral("登録済IES："), 262, 6, 64);
    // This label is given an object name after creation, since the label helper sets none.
    labIesRireki->setObjectName(QStringLiteral("labIesRireki"));
    cmbRireki = combo(p, QStringLiteral("cmbRireki"), 326, 3, 108);
    // The placeholder shows while the history has no current item.
    cmbRireki->setPlaceholderText(QStringLiteral("選択してください"));
    label(p, QStringLiteral("型　番："), 8, 30, 60);
    txtKataban_ies = edit(p, QStringLiteral("txtKataban_ies"), 70, 27, 150);
    label(p, QStringLiteral("ラ ン プ："), 8, 54, 60);
    txtLampName_ies = edit(p, QStringLiteral("txtLampName_ies"), 70, 51, 120);
    label(p, QStringLiteral("×"), 192, 54, 12);
    txtLampSuu_ies = edit(p, QStringLiteral("txtLampSuu_ies"), 204, 51, 30);
    label(p, QStringLiteral("全光束："), 8, 78, 60);
    txtLampLm_ies = edit(p, QStringLiteral("txtLampLm_ies"), 70, 75, 70);
    labLm_ies = label(p, QString(), 144, 78, 80);
    label(p, QStringLiteral("保守率："), 8, 102, 60);
    txtHosyuritu_ies = edit(p, QStringLiteral("txtHosyuritu_ies"), 70, 99, 50);
    label(p, QStringLiteral("器具価格："), 8, 126, 60);
    txtTeika_ies = edit(p, QStringLiteral("txtTeika_ies"), 70, 123, 80);
    label(p, QStringLiteral("消費電力："), 8, 150, 60);
    txtWatt_ies = edit(p, QStringLiteral("txtWatt_ies"), 70, 147, 60);
    label(p, QStringLiteral("W"), 134, 150, 12);
    // The size boxes sit hidden at the origin; takePageInput still reads them as whole-number
    // width, length and height.
    txtW_ies = edit(p, QStringLiteral("txtW_ies"), 0, 0, 30);
    txtL_ies = edit(p, QStringLiteral("txtL_ies"), 0, 0, 30);
    txtH_ies = edit(p, QStringLiteral("txtH_ies"), 0, 0, 30);
    for (QLineEdit* e : { txtW_ies, txtL_ies, txtH_ies })
        e->hide();
    imgKakuPict_ies = picture(p, QStringLiteral("imgKakuPict_ies"), 244, 30);
    labKakudo_ies = label(p, QString(), 290, 30, 140);
    labKiguKouritu_ies = label(p, QString(), 290, 50, 140);
    labKiguLm_ies = label(p, QString(), 290, 70, 140);
    // The fixture lumen label starts hidden.
    labKiguLm_ies->hide();
    // The instructions take the width free beside the edits: at 10 pt they are
    // wider than the 208 px right of the sketch.
    QFont note = labIesName_ies->font();
    // Both lines are 236 px wide from x 200 and take the name label's 10 pt font.
    auto* l6 = label(p, QStringLiteral("ここにIESファイルをドラッグ、または"), 200, 96, 236, 18);
    auto* l54 = label(p, QStringLiteral("\"ﾌｧｲﾙ読み込み\"ボタンを押してください"), 200, 114, 236, 18);
    for (QLabel* l : { l6, l54 })
        l->setFont(note);
    btnLoadIes = button(p, QStringLiteral("btnLoadIes"), QStringLiteral("ファイル読み込み"), 300, 138, 120);
    auto* l8 = label(p, QStringLiteral("※登録内容にカンマ(,)は使用できません"), 8, 178, 300);
    // The comma warning is drawn in dark red.
    l8->setStyleSheet(QStringLiteral("color: #800000;"));
}

void TfmSelectHinban::buildPage2()
{
    QWidget* p = TabSheet1;
    tv = new QTreeWidget(p);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setGeometry(8, 6, 196, 196);
    // The header is hidden, so the tree shows only its nodes on a white background.
    tv->setHeaderHidden(true);
    tv->setStyleSheet(QStringLiteral("QTreeWidget { background: white; }"));
    labHinban_tv = label(p, QString(), 210, 4, 222, 18);
    QFont big = labHinban_tv->font();
    big.setPointSize(10);
    labHinban_tv->setFont(big);
    label(p, QStringLiteral("ランプ選択"), 210, 24, 80);
    lbLamp_tv = list(p, QStringLiteral("lbLamp_tv"), 210, 40, 222, 52);
    // The tree page starts with Japanese lamp names, page 0 with English.
    std::tie(rbtnEng_tv, rbtnJap_tv) = languageGroup(p, QStringLiteral("_tv"), 210, 94, false);
    imgKakuPict_tv = picture(p, QStringLiteral("imgKakuPict_tv"), 210, 136);
    labKakudo_tv = label(p, QString(), 254, 136, 80);
    labKiguKouritu_tv = label(p, QString(), 334, 136, 98);
    txtWatt_tv = edit(p, QStringLiteral("txtWatt_tv"), 254, 154, 60);
    label(p, QStringLiteral("W"), 318, 157, 12);
    txtLm_tv = edit(p, QStringLiteral("txtLm_tv"), 254, 178, 60);
    labLmK_tv = label(p, QString(), 318, 181, 114);
}

void TfmSelectHinban::buildPage3()
{
    QWidget* p = TabSheet2;
    label(p, QStringLiteral("区分"), 8, 8, 30);
    cmbCgr1 = combo(p, QStringLiteral("cmbCgr1"), 40, 5, 160);
    label(p, QStringLiteral("領域"), 8, 32, 30);
    cmbCgr2 = combo(p, QStringLiteral("cmbCgr2"), 40, 29, 160);
    cmbCgr3 = combo(p, QStringLiteral("cmbCgr3"), 40, 53, 160);
    // Each category combo shows its placeholder until an item is chosen.
    for (QComboBox* c : { cmbCgr1, cmbCgr2, cmbCgr3 })
        c->setPlaceholderText(QStringLiteral("選択してください"));
    lbHinban_youto = list(p, QStringLiteral("lbHinban_youto"), 8, 80, 192, 122);
    lbLamp_youto = list(p, QStringLiteral("lbLamp_youto"), 210, 6, 222, 64);
    std::tie(rbtnEng_youto, rbtnJap_youto) = languageGroup(p, QStringLiteral("_youto"), 210, 72, false);
    // The usage page's lux is shown at 12 pt in blue.
    labLx_youto = label(p, QString(), 304, 80, 130, 22);
    QFont big = labLx_youto->font();
    big.setPointSize(12);
    labLx_youto->setFont(big);
    labLx_youto->setStyleSheet(QStringLiteral("color: blue;"));
    imgKakuPict_youto = picture(p, QStringLiteral("imgKakuPict_youto"), 210, 114);
    labKakudo_youto = label(p, QString(), 254, 114, 80);
    labKiguKouritu_youto = label(p, QString(), 334, 114, 98);
    txtWatt_youto = edit(p, QStringLiteral("txtWatt_youto"), 254, 134, 60);
    label(p, QStringLiteral("W"), 318, 137, 12);
    txtLm_youto = edit(p, QStringLiteral("txtLm_youto"), 254, 160, 60);
    labLmK_youto = label(p, QString(), 318, 163, 114);
}

void TfmSelectHinban::buildPage4()
{
    // takePageInput and checkOtherInput read these boxes; the model number, lamp count, flux,
    // maintenance factor and utilisation factor must all be filled before confirm is enabled.
    QWidget* p = TabSheet3;
    label(p, QStringLiteral("型　番："), 8, 10, 70);
    txtKataban_other = edit(p, QStringLiteral("txtKataban_other"), 80, 7, 160);
    label(p, QStringLiteral("ラ ン プ："), 8, 36, 70);
    txtLampName_other = edit(p, QStringLiteral("txtLampName_other"), 80, 33, 130);
    label(p, QStringLiteral("×"), 212, 36, 12);
    txtLampSuu_other = edit(p, QStringLiteral("txtLampSuu_other"), 224, 33, 30);
    label(p, QStringLiteral("ランプ光束："), 8, 62, 70);
    txtLampLm_other = edit(p, QStringLiteral("txtLampLm_other"), 80, 59, 70);
    labLm_other = label(p, QStringLiteral("lm"), 154, 62, 20);
    label(p, QStringLiteral("保守率："), 8, 88, 70);
    txtHosyuritu_other = edit(p, QStringLiteral("txtHosyuritu_other"), 80, 85, 50);
    label(p, QStringLiteral("照明率："), 150, 88, 50);
    txtLxRitu_other = edit(p, QStringLiteral("txtLxRitu_other"), 200, 85, 50);
    label(p, QStringLiteral("消費電力："), 8, 114, 70);
    txtWatt_other = edit(p, QStringLiteral("txtWatt_other"), 80, 111, 60);
    label(p, QStringLiteral("W"), 144, 114, 12);
    label(p, QStringLiteral("器具価格："), 8, 140, 70);
    txtTeika_other = edit(p, QStringLiteral("txtTeika_other"), 80, 137, 80);
    label(p, QStringLiteral("名称："), 8, 166, 70);
    txtMeisyou_other = edit(p, QStringLiteral("txtMeisyou_other"), 80, 163, 250);
}

void TfmSelectHinban::buildCommon()
{
    // The output buttons share one row at y 247, below the tabs.
    btnCd = button(this, QStringLiteral("btnCd"), QStringLiteral("CD"), 11, 247, 40);
    btnRitu = button(this, QStringLiteral("btnRitu"), QStringLiteral("%"), 55, 247, 40);
    btnLx = button(this, QStringLiteral("btnLx"), QStringLiteral("Lx"), 99, 247, 40);
    btnInsatu = button(this, QStringLiteral("btnInsatu"), QStringLiteral("印刷"), 143, 247, 56);
    btnIes = button(this, QStringLiteral("btnIes"), QStringLiteral("IES出力"), 203, 247, 60);
    // The IES export button starts hidden.
    btnIes->hide();
    btnRoomSet = button(this, QStringLiteral("btnRoomSet"), QStringLiteral("部屋形状設定"), 267, 247, 90);
    btnKiguSet = button(this, QStringLiteral("btnKiguSet"), QStringLiteral("器具の登録"), 463, 250, 80);
    // The confirm button starts hidden and disabled; otherInputChange enables it from page 4's
    // inputs.
    btnKiguSet->hide();
    btnKiguSet->setEnabled(false);
    btnCancel = button(this, QStringLiteral("btnCancel"), QStringLiteral("キャンセル"), 547, 250, 80);
    kv::markDiscardsInput(btnCancel);
    btnTouroku = button(this, QStringLiteral("btnTouroku"), QStringLiteral("平均照度リストに追加"), 463, 280, 164);
    btnTouroku->hide();
    btnLxAveOut = button(this, QStringLiteral("btnLxAveOut"), QStringLiteral("平均照度リストを表示"), 463, 335, 164);
    btnLxAveOut->hide();

    CppWebBrowser1 = new TProductPagePanel(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setGeometry(463, 30, 145, 218);
    Image1 = new QLabel(this);
    Image1->setGeometry(463, 480, 164, 150);

    // The group is built at y 280 and hidden; btnRoomSetClick moves it to y 242 and shows it.
    gboxCalcLx = new QGroupBox(QStringLiteral("平均照度(単体） "), this);
    gboxCalcLx->setGeometry(11, 280, 449, 125);
    QWidget* g = gboxCalcLx;
    auto* l34 = label(g, QStringLiteral("形状(m)"), 8, 16, 60);
    QFont bold = l34->font();
    bold.setBold(true);
    l34->setFont(bold);
    label(g, QStringLiteral("間口："), 8, 36, 40);
    txtMaguchi = edit(g, QStringLiteral("txtMaguchi"), 48, 33, 40);
    label(g, QStringLiteral("奥行："), 92, 36, 40);
    txtOkuyuki = edit(g, QStringLiteral("txtOkuyuki"), 132, 33, 40);
    label(g, QStringLiteral("高さ："), 8, 60, 40);
    txtTakasa = edit(g, QStringLiteral("txtTakasa"), 48, 57, 40);
    label(g, QStringLiteral("計算高さ："), 92, 60, 60);
    txtCalcH = edit(g, QStringLiteral("txtCalcH"), 150, 57, 40);
    auto* l35 = label(g, QStringLiteral("反射率(%)"), 200, 16, 70);
    l35->setFont(bold);
    label(g, QStringLiteral("天井："), 200, 36, 36);
    cboxTen = combo(g, QStringLiteral("cboxTen"), 236, 33, 48);
    // The ceiling starts at 70 %, the wall at 50 % and the floor at 10 %, the second floor item.
    cboxTen->addItems({ QStringLiteral("70"), QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("0") });
    cboxTen->setCurrentIndex(0);
    label(g, QStringLiteral("壁："), 290, 36, 30);
    cboxKabe = combo(g, QStringLiteral("cboxKabe"), 320, 33, 48);
    cboxKabe->addItems({ QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") });
    cboxKabe->setCurrentIndex(0);
    label(g, QStringLiteral("床："), 200, 60, 36);
    cboxYuka = combo(g, QStringLiteral("cboxYuka"), 236, 57, 48);
    cboxYuka->addItems({ QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") });
    cboxYuka->setCurrentIndex(1);
    label(g, QStringLiteral("環境："), 290, 60, 30);
    cboxKankyou = combo(g, QStringLiteral("cboxKankyou"), 320, 57, 60);
    // cboxKankyouChange takes the item index as the condition, so this order fixes the values 0 to
    // 3; "普通" at index 1 is the default.
    cboxKankyou->addItems(
        { QStringLiteral("良い"), QStringLiteral("普通"), QStringLiteral("劣る"), QStringLiteral("初期値") });
    cboxKankyou->setCurrentIndex(1);
    // The reflectance combos accept typed values, but NoInsert keeps typed text out of their
    // lists.
    for (QComboBox* c : { cboxTen, cboxKabe, cboxYuka }) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    // Starting with rbtnLx checked matches calcMode 0, where the box holds a count and the result
    // is lux.
    rbtnLx = new QRadioButton(QStringLiteral("照度計算"), g);
    rbtnLx->setGeometry(8, 86, 80, 18);
    rbtnLx->setChecked(true);
    rbtnDaisuu = new QRadioButton(QStringLiteral("台数計算"), g);
    rbtnDaisuu->setGeometry(8, 104, 80, 18);
    // The count box is 24 high, uses 10 pt and is right-aligned.
    txtDaisuu = edit(g, QStringLiteral("txtDaisuu"), 92, 90, 60, 24);
    QFont ten = txtDaisuu->font();
    ten.setPointSize(10);
    txtDaisuu->setFont(ten);
    txtDaisuu->setAlignment(Qt::AlignRight);
    labCalc1 = label(g, QStringLiteral("台"), 156, 94, 24);
    // quickLxTexts fills this label with the lux or the count, and the line below with the lux
    // that count gives.
    labLx = label(g, QString(), 190, 88, 80, 24);
    QFont eleven = labLx->font();
    eleven.setPointSize(11);
    labLx->setFont(eleven);
    labLx->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labTanni = label(g, QStringLiteral("lx"), 274, 94, 24);
    labLx_daisuu = label(g, QString(), 190, 108, 120);
    btnBunpuOut = button(g, QStringLiteral("btnBunpuOut"), QStringLiteral("分布をみる"), 360, 92, 80);
    gboxCalcLx->hide();
    // btnRoomSetClick fills these three room texts; all of them start hidden.
    labRoomData = label(this, QString(), 11, 540, 300);
    labHansyaData = label(this, QString(), 11, 556, 300);
    labKankyouData = label(this, QString(), 11, 572, 300);
    for (QLabel* l : { labRoomData, labHansyaData, labKankyouData })
        l->hide();

    // lxDaisuuRefused checks the target and count only while this group is visible, and it starts
    // hidden.
    gboxSetLxDaisuu = new QGroupBox(QStringLiteral("同時に登録"), this);
    gboxSetLxDaisuu->setGeometry(200, 276, 216, 45);
    label(gboxSetLxDaisuu, QStringLiteral("設定照度："), 6, 20, 56);
    txtSetLx = edit(gboxSetLxDaisuu, QStringLiteral("txtSetLx"), 60, 17, 40);
    label(gboxSetLxDaisuu, QStringLiteral("lx"), 102, 20, 14);
    label(gboxSetLxDaisuu, QStringLiteral("計算台数："), 116, 20, 56);
    txtSetDaisuu = edit(gboxSetLxDaisuu, QStringLiteral("txtSetDaisuu"), 170, 17, 26);
    label(gboxSetLxDaisuu, QStringLiteral("台"), 198, 20, 14);
    gboxSetLxDaisuu->hide();

    // setKiguList shows this group once it has added at least one symbol.
    gboxKigouTouroku = new QGroupBox(QStringLiteral("登録リストから選ぶ"), this);
    gboxKigouTouroku->setGeometry(11, 280, 184, 43);
    cmbKiguList = combo(gboxKigouTouroku, QStringLiteral("cmbKiguList"), 6, 17, 120);
    Button2 = button(gboxKigouTouroku, QStringLiteral("Button2"), QStringLiteral("登録"), 130, 15, 48, 24);
    gboxKigouTouroku->hide();

    // The symbol group starts visible, so kigouRefused checks the symbol unless the group is later
    // hidden.
    gboxKigou = new QGroupBox(this);
    gboxKigou->setGeometry(463, 282, 164, 36);
    label(gboxKigou, QStringLiteral("記号登録："), 6, 12, 60);
    txtKigou = edit(gboxKigou, QStringLiteral("txtKigou"), 66, 8, 90);
}
