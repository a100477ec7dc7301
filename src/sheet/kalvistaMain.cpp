// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of kalvista2014.
#include "sheet/kalvistaMain.h"

#include "catalogue/veskData.h"
#include "catalogue/web.h"
#include "charts/fmCECL.h"
#include "charts/fmRoom.h"
#include "core/eList.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/plainText.h"
#include "sheet/document/documentFile.h"
#include "sheet/hinbanBoxes.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/sheetGrid.h"
#include "platform/gui/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

// Set by the first TfmKalvista that is constructed, and cleared by its destructor only while it
// still points to that window.
TfmKalvista* fmKalvista = nullptr;

namespace {

constexpr int kGridLeft = 8;
constexpr int kGridTop = 112;

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h = 18)
{
    auto* l = kv::plainLabel(new QLabel(text, parent));
    // Every component of the window is placed with fixed geometry; h defaults to one text line of
    // 18 pixels.
    l->setGeometry(x, y, w, h);
    return l;
}

// A button of the window: what it does comes after the cell edit under way is finished.
QPushButton* pushButton(TfmKalvista* window, QWidget* parent, const QString& text, int x, int y, int w, int h = 28)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    // This slot is connected before the caller connects the button's own slot, and Qt calls the
    // slots of one signal in connection order, so the cell edit is finished first.
    QObject::connect(b, &QPushButton::clicked, window, [window] { window->finishCellEdit(); });
    return b;
}

} // namespace

QString TfmKalvista::title()
{
    return QString::fromUtf16(kv::kProgramTitle);
}

QString TfmKalvista::defaultDocumentPath()
{
    return QString::fromUtf16(kv::kDefaultDocumentPath);
}

TfmKalvista::TfmKalvista(QWidget* parent)
    : QMainWindow(parent)
{
    if (!fmKalvista)
        fmKalvista = this;
    setObjectName(QStringLiteral("fmKalvista"));
    setAcceptDrops(true);
    // The online window belongs to the main window; its update check may end
    // the program. The version file comes while the window is being built.
    web_ = std::make_unique<TfmWeb>(TfmWeb::Program::Kalvista);
    sheet_ = new SheetModel(this);
    buildComponents();
    buildMenus();
    initSheetGrid();
    wireRegistration();
    wireRowClipboard();
    // The flag starts false and the document menus start off; setDocumentIo(nullptr) also disables
    // Open until the document files are installed.
    setModified(false);
    enablePasteMenus(false, false);
    setDocumentIo(nullptr);
    // Only a check result of 1 asks the application to end; without an application object, the
    // window simply stays.
    if (web_->checkProgramUpdate(title()) == 1 && kv::app())
        kv::app()->requestTerminate();
}

TfmKalvista::~TfmKalvista()
{
    if (fmKalvista == this)
        fmKalvista = nullptr;
    // A cell editor still open as the window goes writes nothing into the sheet.
    sg_->itemDelegate()->disconnect(sg_);
}

// ---- Components -------------------------------------------------------------

void TfmKalvista::buildComponents()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    // The height is the client's 548 plus the menu bar's own height, so the client area keeps its
    // size whatever the style's menu bar height.
    resize(1181, 548 + menuBar()->sizeHint().height());

    auto* logo = label(client, QStringLiteral("VESK kalvista"), 8, 6, 150, 40);
    logo->setObjectName(QStringLiteral("imgLogo"));
    QFont lf = logo->font();
    lf.setPointSize(12);
    lf.setBold(true);
    logo->setFont(lf);

    label(client, QStringLiteral("件名："), 170, 8, 70)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtKenmei_ = new QLineEdit(client);
    txtKenmei_->setObjectName(QStringLiteral("txtKenmei"));
    txtKenmei_->setGeometry(242, 6, 300, 22);
    label(client, QStringLiteral("担当者名："), 170, 34, 70)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTantou_ = new QLineEdit(client);
    txtTantou_->setObjectName(QStringLiteral("txtTantou"));
    txtTantou_->setGeometry(242, 32, 160, 22);
    label(client, QStringLiteral("作成日："), 406, 34, 56)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDate_ = new QLineEdit(client);
    txtDate_->setObjectName(QStringLiteral("txtDate"));
    txtDate_->setGeometry(464, 32, 78, 22);
    // Any typed change to the three header texts marks the document modified; newSheet blocks
    // these signals while it clears them.
    connect(txtKenmei_, &QLineEdit::textChanged, this, [this] { setModified(true); });
    connect(txtTantou_, &QLineEdit::textChanged, this, [this] { setModified(true); });
    connect(txtDate_, &QLineEdit::textChanged, this, [this] { setModified(true); });
    for (QLineEdit* e : { txtKenmei_, txtTantou_, txtDate_ })
        kv::markFreeText(e);

    labRed_ = label(client, QStringLiteral("200行以下での使用をお勧めします"), 8, 90, 260);
    labRed_->setObjectName(QStringLiteral("labRed"));
    labRed_->setStyleSheet(QStringLiteral("color: red;"));

    auto* btnRoom = pushButton(this, client, QStringLiteral("部屋の登録"), 8, 58, 96);
    btnRoom->setObjectName(QStringLiteral("btnInputRoom"));
    connect(btnRoom, &QPushButton::clicked, this, &TfmKalvista::btnInputRoomClick);
    auto* btnKigu = pushButton(this, client, QStringLiteral("器具の登録"), 110, 58, 96);
    btnKigu->setObjectName(QStringLiteral("btnInputKigu"));
    auto* btnPrint = pushButton(this, client, QStringLiteral("印刷"), 212, 58, 64);
    btnPrint->setObjectName(QStringLiteral("btnInsatu"));
    connect(btnPrint, &QPushButton::clicked, this, &TfmKalvista::btnInsatuClick);

    auto* gboxBunpu = new QGroupBox(QStringLiteral("均等配置での照度分作成"), client);
    gboxBunpu->setObjectName(QStringLiteral("gboxBunpu"));
    gboxBunpu->setGeometry(290, 58, 260, 50);
    cmbBunpu_ = new QComboBox(gboxBunpu);
    cmbBunpu_->setObjectName(QStringLiteral("cmbBunpu"));
    cmbBunpu_->setEditable(true);
    cmbBunpu_->setGeometry(8, 20, 180, 24);
    // The rooms of the sheet by row and name, to be picked from the list.
    kv::markFreeText(cmbBunpu_);
    auto* btnBunpu = pushButton(this, gboxBunpu, QStringLiteral("分布"), 194, 18, 58);
    btnBunpu->setObjectName(QStringLiteral("btnBunpu"));
    // The distribution button is switched on and off together with the document menus through
    // docWidgets_.
    docWidgets_.push_back(btnBunpu);

    gboxHinban_ = new QGroupBox(QStringLiteral("品番"), client);
    gboxHinban_->setObjectName(QStringLiteral("gboxHinban"));
    gboxHinban_->setGeometry(560, 2, 440, 86);
    label(gboxHinban_, QStringLiteral("ランプ名："), 6, 22, 64);
    txtLamp_ = new QLineEdit(gboxHinban_);
    txtLamp_->setObjectName(QStringLiteral("txtLamp"));
    txtLamp_->setGeometry(72, 20, 190, 22);
    label(gboxHinban_, QStringLiteral("全光束："), 6, 52, 64);
    txtLumens_ = new QLineEdit(gboxHinban_);
    txtLumens_->setObjectName(QStringLiteral("txtLumens"));
    txtLumens_->setGeometry(72, 50, 70, 22);
    labLampCount_ = label(gboxHinban_, QString(), 146, 52, 60);
    labLampCount_->setObjectName(QStringLiteral("labLampCount"));
    label(gboxHinban_, QStringLiteral("保守率："), 206, 52, 56);
    txtHosyuritu_ = new QLineEdit(gboxHinban_);
    txtHosyuritu_->setObjectName(QStringLiteral("txtHosyuritu"));
    txtHosyuritu_->setGeometry(262, 50, 60, 22);
    auto* btnHensyuu = pushButton(this, gboxHinban_, QStringLiteral("変更"), 330, 16, 100, 26);
    btnHensyuu->setObjectName(QStringLiteral("btnHensyuuTouroku"));
    connect(btnHensyuu, &QPushButton::clicked, this, &TfmKalvista::btnHensyuuTourokuClick);
    auto* btnKitei = pushButton(this, gboxHinban_, QStringLiteral("規定値を表示"), 330, 48, 100, 26);
    btnKitei->setObjectName(QStringLiteral("btnSetKitei"));
    connect(btnKitei, &QPushButton::clicked, this, &TfmKalvista::btnSetKiteiClick);
    auto* labTeikaCaption = label(gboxHinban_, QStringLiteral("定価："), 270, 22, 40);
    labTeikaCaption->setVisible(false);
    txtTeika_ = new QLineEdit(gboxHinban_);
    txtTeika_->setObjectName(QStringLiteral("txtTeika"));
    txtTeika_->setGeometry(270, 20, 56, 22);
    txtTeika_->setVisible(false);
    // The product's numbers are judged as the list's entry editor judges them.
    kv::markFreeText(txtLamp_);
    kv::hinbanbox::watch(txtLumens_, kv::hinbanbox::lumensRule());
    kv::hinbanbox::watch(txtHosyuritu_, kv::hinbanbox::hosyurituRule());
    kv::hinbanbox::watch(txtTeika_, kv::hinbanbox::teikaRule());
    // The product box stays hidden until a row whose product has photometry is selected.
    gboxHinban_->setVisible(false);
    labHinbanNote_ = label(client,
        QStringLiteral("※同じ記号の器具を全て変更したい場合は、品番リストフォームで変更してください"), 560, 90, 600);
    labHinbanNote_->setObjectName(QStringLiteral("labHinbanNote"));
    labHinbanNote_->setVisible(false);

    // Ends at the grid's right edge, inside the window, its text beside the
    // product note when both are shown.
    labTeika_ = label(client, QString(), 873, 90, 300);
    labTeika_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labTeika_->setObjectName(QStringLiteral("labTeika"));
    QFont tf = labTeika_->font();
    tf.setUnderline(true);
    labTeika_->setFont(tf);

    // Components the program never shows.
    btnCecl_ = pushButton(this, client, QStringLiteral("CEC/L リスト表示"), 1010, 58, 120);
    btnCecl_->setObjectName(QStringLiteral("btnCECL"));
    btnCecl_->setVisible(false);
    connect(btnCecl_, &QPushButton::clicked, this, &TfmKalvista::showCeclList);
    auto* btnOneRow = pushButton(this, client, QStringLiteral("部屋と器具を１行に調整"), 1010, 24, 140);
    btnOneRow->setObjectName(QStringLiteral("btnOneRow"));
    btnOneRow->setVisible(false);
    connect(btnOneRow, &QPushButton::clicked, this, [this] {
        // Every row from 1 onwards is cleared inside one batch, and the sheet is then refreshed
        // once; row 0 is left as it is.
        sheet_->beginBatch();
        for (int r = 1; r < sheet_->gridRowCount(); ++r)
            sheet_->clearRow(r);
        sheet_->endBatch();
        refreshSheet();
    });
    labDaisuu_ = label(client, QString(), 1010, 40, 60);
    labDaisuu_->setObjectName(QStringLiteral("labDaisuu"));
    labDaisuu_->setVisible(false);

    sg_ = new SheetGrid(sheet_, client);
    connect(sg_, &SheetGrid::cellSelected, this, &TfmKalvista::sgSelectCell);
    connect(sg_, &SheetGrid::editTextChanged, this, &TfmKalvista::sgSetEditText);
    sg_->move(kGridLeft, kGridTop);
    connect(sheet_, &SheetModel::recalculated, this, [this] { setModified(true); });
    // The product box follows its row: a registration, a replacement from the
    // list or a paste that changes the current row shows up in the box at once.
    connect(sheet_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top, const QModelIndex& bottom) {
        const int row = sg_->currentRow();
        // Grid rows are one above model rows: a change to model rows 2 to 4 refreshes the box when
        // the grid's current row is 3, 4 or 5.
        if (row >= top.row() + 1 && row <= bottom.row() + 1)
            showCurrentHinban();
    });
    connect(sheet_, &SheetModel::ceclEnabled, btnCecl_, &QPushButton::setEnabled);
    connect(sheet_, &SheetModel::teikaLabelChanged, this, [this](const QString& text) {
        // The text is copied because QString::replace works in place; each backslash is shown as
        // the yen sign U+00A5.
        QString shown = text;
        labTeika_->setText(shown.replace(QLatin1Char('\\'), QChar(0x00A5)));
    });
    // The model's messages open as OK boxes over this window.
    sheet_->setMessageHandler([this](const QString& text) { kv::messageBox(text, kv::MsgButtons::Ok, this); });
}

void TfmKalvista::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Every command of the menus comes after the cell edit under way is
    // finished: the rows it works on hold what their cells show.
    auto add = [this](QMenu* m, const QString& caption) {
        QAction* a = m->addAction(caption);
        // The object name is the caption: menuAction and enableDocMenus find and tell the actions
        // apart by it.
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, [this] { finishCellEdit(); });
        return a;
    };
    auto disabled = [&](QMenu* m, const QString& caption) {
        QAction* a = add(m, caption);
        a->setEnabled(false);
        return a;
    };

    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    connect(add(file, QStringLiteral("新規作成(&N)")), &QAction::triggered, this, &TfmKalvista::New1Click);
    QAction* open = add(file, QStringLiteral("開く(&O)..."));
    connect(open, &QAction::triggered, this, &TfmKalvista::Open1Click);
    QAction* save = add(file, QStringLiteral("上書き保存(&S)"));
    connect(save, &QAction::triggered, this, &TfmKalvista::Save1Click);
    QAction* saveAs = add(file, QStringLiteral("名前を付けて保存(&A)..."));
    connect(saveAs, &QAction::triggered, this, &TfmKalvista::SaveAs1Click);
    file->addSeparator();
    QAction* estimate = add(file, QStringLiteral("見積用ファイルの作成"));
    QAction* excel = add(file, QStringLiteral("エクセル用csvファイルの作成"));
    file->addSeparator();
    QAction* print = add(file, QStringLiteral("印刷(&P)..."));
    QAction* kokudo = add(file, QStringLiteral("国交省フォーマット印刷 "));
    connect(print, &QAction::triggered, this, &TfmKalvista::Print1Click);
    connect(kokudo, &QAction::triggered, this, &TfmKalvista::printKokudoClick);
    add(file, QStringLiteral("印刷設定(&R)..."))->setVisible(false);
    file->addSeparator()->setVisible(false);
    connect(add(file, QStringLiteral("終了(&X)")), &QAction::triggered, this, &TfmKalvista::Exit1Click);

    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    QAction* undo = add(edit, QStringLiteral("元に戻す(&U)"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setVisible(false);
    edit->addSeparator()->setVisible(false);
    disabled(edit, QStringLiteral("選択行の切り取り(&T)"));
    disabled(edit, QStringLiteral("選択行のコピー(&C)"));
    pasteMain_ = add(edit, QStringLiteral("行の貼り付け(&P)"));
    insertMain_ = add(edit, QStringLiteral("コピーした行の挿入"));
    edit->addSeparator();
    disabled(edit, QStringLiteral("1行挿入（選択行上側）"));
    disabled(edit, QStringLiteral("1行挿入（選択行下側）"));
    disabled(edit, QStringLiteral("行削除"));
    edit->addSeparator();
    disabled(edit, QStringLiteral("部登録を消去"));
    disabled(edit, QStringLiteral("器具登録を消去"));

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    disabled(view, QStringLiteral("品番リストを表示"));
    menuZenmen_ = add(view, QStringLiteral("品番リストを常に最前面に表示"));
    menuZenmen_->setCheckable(true);
    connect(menuZenmen_, &QAction::triggered, this, &TfmKalvista::menuZenmenClick);
    view->addSeparator();
    QAction* outTeika = add(view, QStringLiteral("備考欄に定価表示"));
    connect(outTeika, &QAction::triggered, this, &TfmKalvista::menuOutTeikaClick);
    QAction* clearBikou = add(view, QStringLiteral("備考を表示"));
    connect(clearBikou, &QAction::triggered, this, &TfmKalvista::menuClearBikouClick);
    view->addSeparator();
    connect(add(view, QStringLiteral("再表示")), &QAction::triggered, this, &TfmKalvista::menuRedrawClick);

    QMenu* tools = bar->addMenu(QStringLiteral("ツール"));
    QAction* web = add(tools, QStringLiteral("登録品番をWEBで検索"));

    // These nine actions are the ones enableDocMenus switches; the rest of the menus keep the
    // state set here.
    docActions_ = { save, saveAs, estimate, excel, print, kokudo, outTeika, clearBikou, web };

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pmenuGrid"));
    disabled(popup_, QStringLiteral("切り取り"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    disabled(popup_, QStringLiteral("コピー"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pastePopup_ = add(popup_, QStringLiteral("貼り付け"));
    pastePopup_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    insertPopup_ = add(popup_, QStringLiteral("コピーした行の挿入"));
    popup_->addSeparator();
    disabled(popup_, QStringLiteral("１行挿入(上側）"));
    disabled(popup_, QStringLiteral("１行挿入(下側）"));
    disabled(popup_, QStringLiteral("行の削除"));
    sg_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { popup_->popup(sg_->viewport()->mapToGlobal(pos)); });
}

QAction* TfmKalvista::menuAction(const QString& caption) const
{
    // findChildren matches by object name, which add sets to the caption; the menu bar is searched
    // first, then the whole window, which also holds the grid's popup menu.
    for (QAction* a : menuBar()->findChildren<QAction*>(caption))
        return a;
    for (QAction* a : findChildren<QAction*>(caption))
        return a;
    return nullptr;
}

QPushButton* TfmKalvista::button(const QString& caption) const
{
    // Buttons are matched by their shown text, not by object name; the first match in findChildren
    // order is returned.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// ---- Sheet ----------------------------------------------------------------

void TfmKalvista::initSheetGrid()
{
    setWindowTitle(title());
    // The distribution list and the scratch room exist before newSheet, which the constructor
    // reaches only through here.
    bunpuList_ = std::make_unique<eList>();
    scratchRoom_ = std::make_unique<roomData>();
    newSheet();
}

void TfmKalvista::newSheet()
{
    sheet_->newSheet();
    // With no record, 変更 and 規定値を表示 do nothing until a row with a record is selected.
    currentRecord_ = nullptr;
    // The blockers keep the clearing and the date from marking the new sheet as modified.
    const QSignalBlocker b1(txtKenmei_), b2(txtTantou_), b3(txtDate_);
    txtKenmei_->clear();
    txtTantou_->clear();
    txtDate_->setText(TfmTau2012::formatToday());
    txtLamp_->clear();
    txtLumens_->clear();
    txtHosyuritu_->clear();
    sg_->resetCursorState();
    documentPath_ = defaultDocumentPath();
    // The flag is set directly; the menus are switched off by enableDocMenus just below.
    modified_ = false;
    cmbBunpu_->setEditText(QStringLiteral("部屋を選択してください"));
    enableDocMenus(false);
    enablePasteMenus(false, false);
    // The cursor starts on the symbol column of row 1, the first data row.
    sg_->setCurrentCell(SheetModel::ColKigou, 1);
    sheet_->numberRows();
}

bool TfmKalvista::finishCellEdit()
{
    return sg_->finishEdit();
}

void TfmKalvista::refreshSheet()
{
    sheet_->refreshSheet();
}

int TfmKalvista::makeBunpuList(int row)
{
    // The callback adds the IES lines to each product copy only when the catalogue window exists.
    return sheet_->makeBunpuList(row, *bunpuList_, [](hinbanData& copy) {
        if (fmVeskData)
            fmVeskData->getIesLines(copy);
    });
}

void TfmKalvista::selectCell(int col, int row)
{
    sg_->selectCell(col, row);
}

int TfmKalvista::currentRow() const
{
    return sg_->currentRow();
}

int TfmKalvista::currentEditColumn() const
{
    return sg_->currentEditColumn();
}

QRect TfmKalvista::selection() const
{
    return sg_->selection();
}

bool TfmKalvista::rowMode() const
{
    return sg_->rowMode();
}

bool TfmKalvista::gridFocused() const
{
    return sg_->hasInputFocus();
}

void TfmKalvista::sgSelectCell(int col, int row)
{
    // Leaving the symbol column applies the symbol typed there.
    const int leftCol = lastCol_;
    const int leftRow = lastRow_;
    lastCol_ = col;
    lastRow_ = row;
    if (leftCol == SheetModel::ColKigou && (leftRow != row || col != leftCol) && !kigouHeld_)
        setKigouFromCell(leftRow, sheet_->cell(SheetModel::ColKigou, leftRow));
    // A row without a record leaves currentRecord_ and the product box as they were.
    if (luxData* rec = sheet_->record(row)) {
        currentRecord_ = rec;
        showHinbanBox(row, *rec->getHinban());
    }
}

void TfmKalvista::sgSetEditText(int col, int row, const QString& text)
{
    // Names and symbols each go into one field of a document line.
    const bool lineField = col == SheetModel::ColFloor || col == SheetModel::ColRoomName || col == SheetModel::ColKigou;
    sheet_->setEditText(col, row, lineField ? kv::holdOutFieldBreaks(text) : text);
}

void TfmKalvista::showHinbanBox(int row, const hinbanData& product)
{
    // The box and note show only for a product with photometry, but the fields are filled either
    // way.
    const bool on = product.hasPhotometry();
    gboxHinban_->setVisible(on);
    labHinbanNote_->setVisible(on);
    gboxHinban_->setTitle(
        kv::plainCaption(QStringLiteral("[") + QString::number(row) + QStringLiteral("] ") + product.hinban));
    txtLamp_->setText(product.lampName);
    kv::hinbanbox::fill(txtLumens_, kv::hinbanbox::lumensText(product.lumens));
    // Two lamps show "lm x2" beside the flux box.
    labLampCount_->setText(QStringLiteral("lm x") + QString::number(product.lampCount));
    kv::hinbanbox::fill(txtHosyuritu_, kv::hinbanbox::hosyurituText(product.ownHosyuritu));
    kv::hinbanbox::fill(txtTeika_, kv::hinbanbox::teikaText(product.teika));
    labDaisuu_->setText(product.daisuuOverrideText);
}

void TfmKalvista::showCurrentHinban()
{
    // While 規定値を表示 redraws the row, the dataChanged handler lands here and returns, so the
    // catalogue values shown in the box are not overwritten by the record's.
    if (fillingHinbanBox_)
        return;
    luxData* rec = sheet_->record(sg_->currentRow());
    if (!rec)
        return;
    currentRecord_ = rec;
    showHinbanBox(sg_->currentRow(), *rec->getHinban());
}

void TfmKalvista::btnHensyuuTourokuClick()
{
    // With no selected record, there is nothing to take the values into.
    if (!currentRecord_)
        return;
    // An edit under way is finished first: a refused one was said already
    // and changes nothing.
    if (!kv::finishEdits(gboxHinban_))
        return;
    using namespace kv::hinbanbox;
    // The checks are chained, so a refused flux stops before the factor is judged and only one
    // message is shown; the hidden price box is neither judged nor taken here.
    if (!judge(txtLumens_, lumensRule()) || !judge(txtHosyuritu_, hosyurituRule()))
        return;
    hinbanData& p = *currentRecord_->getHinban();
    // The flux passes the record's own flux as none, so a flux text that gives no number keeps the
    // current flux.
    p.lumens = taken(txtLumens_, lumensRule(), p.lumens, p.lumens);
    p.lampName = kv::holdOutFieldBreaks(txtLamp_->text());
    // A factor of 規定値 or an empty box gives -1, the record's mark for no own factor, which
    // hosyurituText shows as 規定値 again.
    p.ownHosyuritu = taken(txtHosyuritu_, hosyurituRule(), p.ownHosyuritu, -1);
    const int row = sg_->currentRow();
    // The row's fixture cells are shown from the changed record first, then its room is
    // recalculated from it.
    sheet_->showKiguCells(row);
    sheet_->recalcRoom(row);
}

void TfmKalvista::btnSetKiteiClick()
{
    if (!currentRecord_)
        return;
    const hinbanData& p = *currentRecord_->getHinban();
    // Only the boxes change here; the record keeps its values until 変更 takes them.
    txtLamp_->setText(p.lampNameJp);
    kv::hinbanbox::fill(txtLumens_, kv::hinbanbox::lumensText(p.catalogueLumens));
    kv::hinbanbox::fill(txtHosyuritu_, kv::hinbanbox::hosyurituText(-1));
    // The box shows the catalogue values until 変更 takes them.
    fillingHinbanBox_ = true;
    sheet_->showKiguCells(sg_->currentRow());
    fillingHinbanBox_ = false;
}

void TfmKalvista::menuOutTeikaClick()
{
    sheet_->showTeikaTotal();
}

void TfmKalvista::menuClearBikouClick()
{
    sheet_->showNotesColumn();
}

void TfmKalvista::menuRedrawClick()
{
    refreshSheet();
}

// ---- Modified flag, menus, caption -----------------------------------------

void TfmKalvista::setModified(bool value)
{
    // Only the change from unmodified to modified turns the menus on; setModified(false) leaves
    // the menu states as they are.
    if (value && !modified_)
        enableDocMenus(true);
    modified_ = value;
}

void TfmKalvista::enableDocMenus(bool on)
{
    for (QAction* a : docActions_) {
        bool enable = on;
        const QString name = a->objectName();
        // Save, Save As and the two exports also need installed document files; print, the notes
        // commands and the web search follow @p on alone, and any other name is switched off.
        if (name == QStringLiteral("上書き保存(&S)") || name == QStringLiteral("名前を付けて保存(&A)...")
            || name == QStringLiteral("見積用ファイルの作成") || name == QStringLiteral("エクセル用csvファイルの作成"))
            enable = on && documentIo_;
        else if (name != QStringLiteral("備考欄に定価表示") && name != QStringLiteral("備考を表示")
            && name != QStringLiteral("印刷(&P)...") && name != QStringLiteral("国交省フォーマット印刷 ")
            && name != QStringLiteral("登録品番をWEBで検索"))
            enable = false;
        a->setEnabled(enable);
    }
    for (QWidget* w : docWidgets_)
        w->setEnabled(on);
    btnCecl_->setEnabled(on);
}

void TfmKalvista::enablePasteMenus(bool on, bool mainMenuOnly)
{
    // Nothing to paste while the row clipboard is empty.
    on = on && !rowClipboard_.empty();
    pasteMain_->setEnabled(on);
    insertMain_->setEnabled(on);
    // With @p mainMenuOnly, the popup's paste and insert keep their state.
    if (!mainMenuOnly) {
        pastePopup_->setEnabled(on);
        insertPopup_->setEnabled(on);
    }
}

void TfmKalvista::showFileTitle()
{
    // Only the file name, without its folder, is shown in the title.
    setWindowTitle(kv::plainWindowTitle(
        title() + QStringLiteral("  [") + QFileInfo(documentPath_).fileName() + QStringLiteral("]")));
}

QString TfmKalvista::kenmei() const
{
    return txtKenmei_->text();
}

QString TfmKalvista::tantou() const
{
    return txtTantou_->text();
}

QString TfmKalvista::dateText() const
{
    return txtDate_->text();
}

void TfmKalvista::setKenmei(const QString& text)
{
    txtKenmei_->setText(text);
}

void TfmKalvista::setTantou(const QString& text)
{
    txtTantou_->setText(text);
}

void TfmKalvista::setDateText(const QString& text)
{
    txtDate_->setText(text);
}

void TfmKalvista::setDocumentIo(SheetDocumentIo* io)
{
    documentIo_ = io;
    // Open is usable only while document files are installed.
    if (QAction* open = menuAction(QStringLiteral("開く(&O)...")))
        open->setEnabled(io != nullptr);
    // The start dialog may not exist yet; once it does, the app calls this again so its load
    // button follows as well.
    if (fmLuxStart && fmLuxStart->btnLoad())
        fmLuxStart->btnLoad()->setEnabled(io != nullptr);
    // Save, Save As and the exports depend on documentIo_, so the menus are switched again for the
    // current modified flag.
    enableDocMenus(modified_);
}

void TfmKalvista::Exit1Click()
{
    close();
}

// ---- Start-up and window events ---------------------------------------------

void TfmKalvista::showStartOnIdle()
{
    if (startShown_)
        return;
    // Nothing modal opens once the program is ending or its window was closed.
    if ((kv::app() && kv::app()->terminating()) || !isVisible())
        return;
    // The flag is set before the modal dialog runs, so a second queued call does nothing.
    startShown_ = true;
    if (!fmLuxStart)
        return;
    kv::execFrom(fmLuxStart, this);
    // The choice is read after the dialog closes; a document load opens the file dialog, and every
    // other choice goes to the list.
    runStartChoice(fmLuxStart->startChoice());
}

void TfmKalvista::runStartChoice(int choice)
{
    if (choice == TfmLuxStart::LoadDocument)
        openWithDialog();
    else
        showListForChoice(choice);
}

void TfmKalvista::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Until the start dialog has been shown, each show puts the cursor on the product column of
    // row 1.
    if (!startShown_) {
        selectCell(SheetModel::ColHinban, 1);
        // The zero timer runs the start dialog at the event loop's next pass, after the show has
        // finished; startHeld_ keeps it from being scheduled.
        if (!startHeld_)
            QTimer::singleShot(0, this, &TfmKalvista::showStartOnIdle);
    }
}

void TfmKalvista::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!sg_ || !centralWidget())
        return;
    const QSize client = centralWidget()->size();
    // A 1181 by 548 client gives a grid of 1165 by 406 (1181 minus 2×8, 548 minus 112 minus 30);
    // neither side goes below 50.
    sg_->resize(std::max(client.width() - 2 * kGridLeft, 50), std::max(client.height() - kGridTop - 30, 50));
}

void TfmKalvista::closeEvent(QCloseEvent* event)
{
    // A refused save question keeps the window open, and the list window with it.
    if (!confirmSave()) {
        event->ignore();
        return;
    }
    event->accept();
    // The list window goes with the sheet.
    if (fmLuxList)
        fmLuxList->close();
    QMainWindow::closeEvent(event);
}

void TfmKalvista::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag with URLs is accepted here; the drop decides whether there is a local file in it.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfmKalvista::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only when it is a local file; other drops are ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    raise();
    activateWindow();
    // The whole path: a document in a deep folder opens like any other.
    openDroppedFile(urls.first().toLocalFile());
}

void TfmKalvista::showCeclList()
{
    // The sheet is refreshed before its records are read for the list.
    refreshSheet();
    if (!fmCECL)
        return;
    kv::showWindowFrom(fmCECL, this);
    fmCECL->labKenmei->setText(QStringLiteral("件名：") + kenmei());
    fmCECL->labTantou->setText(QStringLiteral("担当者名：") + tantou());
    fmCECL->txtDate->setText(dateText());
    std::vector<const luxData*> rows;
    // Records 0 to recordCount−1 are passed in order, along with the number of used rows.
    rows.reserve(size_t(sheet_->recordCount()));
    for (int r = 0; r < sheet_->recordCount(); ++r)
        rows.push_back(sheet_->record(r));
    fmCECL->fillCecL(rows, sheet_->countUsedRows());
}
