// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window: creation, the page machinery, the product-number
// search, the lamp list and the result display.
#include "catalogue/selectHinban.h"

#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinbanUtil.h"
#include "catalogue/veskData.h"
#include "charts/roomBoxes.h"
#include "core/haikouTool.h"
#include "core/inputRules.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/plainText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

TfmSelectHinban* fmSelectHinban = nullptr;

using namespace selecthinban;

namespace {

int rowNumber(const QString& text)
{
    return kv::parseIntDef(text, -1);
}

} // namespace

TfmSelectHinban::TfmSelectHinban(QWidget* parent, TfmWeb::Program program)
    : QDialog(parent)
    , program_(program)
{
    if (!fmSelectHinban)
        fmSelectHinban = this;
    FormCreate();
    if (isMainWindow())
        FormCreateMain();
}

TfmSelectHinban::~TfmSelectHinban()
{
    if (fmSelectHinban == this)
        fmSelectHinban = nullptr;
}

void TfmSelectHinban::FormCreate()
{
    buildForm();
    {
        const QSignalBlocker block(pCtrlData);
        pCtrlData->setCurrentIndex(PageHinban);
    }
    currentPage = PageHinban;
    currentRecord = &record(PageHinban);
    initControls();
    selectionRoom.resetRoom();
    for (hinbanData& r : pageRecords)
        r.resetProduct();
    currentRecord = &record(PageHinban);
    QPalette pal = labLx->palette();
    pal.setColor(QPalette::WindowText, QColor(153, 0, 0));
    labLx->setPalette(pal);
    loadCgrTree();
    if (catalogue() && !catalogue()->isYoutoAvailable())
        showYoutoUnavailable();
    {
        const QSignalBlocker block(pCtrlData);
        pCtrlData->setTabVisible(PageYouto, false);
        pCtrlData->setTabVisible(PageTree, false);
    }
    cbR->setText(QStringLiteral("RAD"));
    cbF->setText(QStringLiteral("FAD"));
    cbS->setText(QStringLiteral("SAD"));

    connect(btnSearch, &QPushButton::clicked, this, &TfmSelectHinban::btnSearchClick);
    connect(txtHinban, &QLineEdit::returnPressed, this, &TfmSelectHinban::btnSearchClick);
    connect(lbHinban, &QListWidget::currentRowChanged, this, &TfmSelectHinban::lbHinbanClick);
    connect(lbLamp, &QListWidget::currentRowChanged, this, &TfmSelectHinban::lbLampClick);
    for (QRadioButton* r : { rbtnEng, rbtnEng_tv, rbtnEng_youto })
        connect(r, &QRadioButton::clicked, this, &TfmSelectHinban::rbtnEngClick);
    for (QRadioButton* r : { rbtnJap, rbtnJap_tv, rbtnJap_youto })
        connect(r, &QRadioButton::clicked, this, &TfmSelectHinban::rbtnJapClick);
    connect(cbR, &QCheckBox::clicked, this, &TfmSelectHinban::cbRClick);
    connect(cbF, &QCheckBox::clicked, this, &TfmSelectHinban::cbFClick);
    connect(cbS, &QCheckBox::clicked, this, &TfmSelectHinban::cbSClick);
    connect(pCtrlData, &QTabWidget::currentChanged, this, &TfmSelectHinban::pCtrlDataChange);
    connect(txtLm, &QLineEdit::textChanged, this, &TfmSelectHinban::txtLmChange);
    connect(btnCd, &QPushButton::clicked, this, &TfmSelectHinban::btnCdClick);
    connect(btnLx, &QPushButton::clicked, this, &TfmSelectHinban::btnLxClick);
    connect(btnRitu, &QPushButton::clicked, this, &TfmSelectHinban::btnRituClick);
    connect(btnKiguSet, &QPushButton::clicked, this, &TfmSelectHinban::btnKiguSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSelectHinban::btnCancelClick);
    connect(Button2, &QPushButton::clicked, this, &TfmSelectHinban::Button2Click);
    connect(btnTouroku, &QPushButton::clicked, this, &TfmSelectHinban::btnTourokuClick);
    connect(btnLxAveOut, &QPushButton::clicked, this, &TfmSelectHinban::btnLxAveOutClick);
    connect(btnBunpuOut, &QPushButton::clicked, this, &TfmSelectHinban::btnBunpuOutClick);
    connect(btnIes, &QPushButton::clicked, this, &TfmSelectHinban::btnIesClick);
    connect(btnInsatu, &QPushButton::clicked, this, &TfmSelectHinban::btnInsatuClick);
    connect(btnRoomSet, &QPushButton::clicked, this, &TfmSelectHinban::btnRoomSetClick);
    kv::connectRoomBoxes({ txtMaguchi, txtOkuyuki, txtTakasa, txtCalcH, cboxTen, cboxKabe, cboxYuka }, selectionRoom,
        true, { [this] { calcLxSingle(); }, [this] { showHeldInput(); } });
    connect(cboxKankyou, &QComboBox::currentIndexChanged, this, &TfmSelectHinban::cboxKankyouChange);
    connect(txtDaisuu, &QLineEdit::textChanged, this, &TfmSelectHinban::txtDaisuuChange);
    connect(rbtnLx, &QRadioButton::clicked, this, &TfmSelectHinban::switchCalcMode);
    connect(rbtnDaisuu, &QRadioButton::clicked, this, &TfmSelectHinban::switchCalcMode);
    for (QLineEdit* e : { txtKataban_other, txtLampSuu_other, txtLampLm_other, txtHosyuritu_other, txtLxRitu_other })
        connect(e, &QLineEdit::textChanged, this, &TfmSelectHinban::otherInputChange);
    connect(btnLoadIes, &QPushButton::clicked, this, &TfmSelectHinban::btnLoadIesClick);
    connect(txtLampLm_ies, &QLineEdit::textChanged, this, &TfmSelectHinban::txtLampLm_iesChange);
    connect(txtLampSuu_ies, &QLineEdit::textChanged, this, &TfmSelectHinban::txtLampSuu_iesChange);
    connect(txtHosyuritu_ies, &QLineEdit::textChanged, this, &TfmSelectHinban::txtHosyuritu_iesChange);
    connect(cmbRireki, &QComboBox::activated, this, &TfmSelectHinban::cmbRirekiChange);
    connect(tv, &QTreeWidget::currentItemChanged, this, &TfmSelectHinban::tvChange);
    connect(lbLamp_tv, &QListWidget::currentRowChanged, this, &TfmSelectHinban::lbLamp_tvClick);
    connect(cmbCgr1, &QComboBox::activated, this, &TfmSelectHinban::cmbCgr1Change);
    connect(cmbCgr2, &QComboBox::activated, this, &TfmSelectHinban::cmbCgr2Change);
    connect(cmbCgr3, &QComboBox::activated, this, &TfmSelectHinban::cmbCgr3Change);
    connect(lbHinban_youto, &QListWidget::currentRowChanged, this, &TfmSelectHinban::lbHinban_youtoClick);
    connect(lbLamp_youto, &QListWidget::currentRowChanged, this, &TfmSelectHinban::lbLamp_youtoClick);

    // Full-width digits turn into ASCII when these edits are left; the
    // number edits of page 4 convert too.
    leaveConverted_ = { txtWatt, txtLm, txtWatt_tv, txtLm_tv, txtWatt_youto, txtLm_youto, txtDaisuu, txtLampSuu_ies,
        txtLampLm_ies, txtHosyuritu_ies, txtWatt_ies, txtTeika_ies, txtLampSuu_other, txtLampLm_other,
        txtHosyuritu_other, txtLxRitu_other, txtWatt_other, txtTeika_other };
    for (QLineEdit* e : leaveConverted_)
        e->installEventFilter(this);
    // The count or target and the values the sheet takes along are judged
    // when their edit is finished, as the number the leave conversion makes.
    // The quick calculation reads a count whole and a target as any number;
    // the sheet takes the target and the count whole.
    const auto refusal = [](kv::InputKind kind, kv::NumberReading reading) {
        return [kind, reading](const QString& text) {
            return kv::typedRefusal(kind, TfmTau2012::toHalfWidthDigits(text), reading);
        };
    };
    new kv::FinishedEdit(txtDaisuu, [this, refusal](const QString& text) {
        return calcMode == 0 ? refusal(kv::InputKind::Count, kv::NumberReading::Whole)(text)
                             : refusal(kv::InputKind::TargetLux, kv::NumberReading::Real)(text);
    });
    new kv::FinishedEdit(txtSetLx, refusal(kv::InputKind::TargetLux, kv::NumberReading::Whole));
    new kv::FinishedEdit(txtSetDaisuu, refusal(kv::InputKind::Count, kv::NumberReading::Whole));
    watchPageBoxes();
    // A file dropped on the window goes to the IES import also over an edit
    // box: the boxes take no dropped text of their own.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setAcceptDrops(false);
}

void TfmSelectHinban::watchPageBoxes()
{
    // Every number of the product a page shows reaches the record, the
    // results, the prints and the files: each box is judged by its physical
    // range when its edit is finished, and read as it was judged. The
    // catalogue and IES pages show a product whose flux, lamp count and
    // factor are needed; the page of a product of its own starts empty and
    // takes its confirmation only when all are given. An empty power is none
    // given; a price may show the word for none and grouping commas.
    using kv::InputKind;
    const auto needed = kv::neededRule;
    const kv::NumberRule price = kv::priceRule();
    const kv::NumberRule watt = kv::numberRule(InputKind::Watt);
    const kv::NumberRule size = kv::numberRule(InputKind::SizeMm);
    numberBoxes_ = {
        { txtWatt, watt },
        { txtLm, needed(InputKind::Flux) },
        { txtWatt_tv, watt },
        { txtLm_tv, needed(InputKind::Flux) },
        { txtWatt_youto, watt },
        { txtLm_youto, needed(InputKind::Flux) },
        { txtLampSuu_ies, needed(InputKind::LampCount) },
        { txtLampLm_ies, needed(InputKind::Flux) },
        { txtHosyuritu_ies, needed(InputKind::MaintenanceFactor) },
        { txtTeika_ies, price },
        { txtWatt_ies, watt },
        { txtW_ies, size },
        { txtL_ies, size },
        { txtH_ies, size },
        { txtLampSuu_other, kv::numberRule(InputKind::LampCount) },
        { txtLampLm_other, kv::numberRule(InputKind::Flux) },
        { txtHosyuritu_other, kv::numberRule(InputKind::MaintenanceFactor) },
        { txtLxRitu_other, kv::numberRule(InputKind::UtilisationFactor) },
        { txtWatt_other, watt },
        { txtTeika_other, price },
    };
    for (const NumberBox& n : numberBoxes_) {
        QLineEdit* box = n.box;
        new kv::FinishedEdit(box, [this, box](const QString& text) { return numberRefusal(box, text); });
    }
    // A power or price the planner types is the product's at once, as its
    // flux is: whatever the product goes to next (the calculator, the sheet)
    // takes the number the box shows.
    const auto follow = [this](QLineEdit* box, void (*apply)(hinbanData&, double)) {
        connect(box, &QLineEdit::textChanged, this, [this, box, apply](const QString& text) {
            if (currentRecord && numberRefusal(box, text).isEmpty())
                apply(*currentRecord, numberOf(box, 0));
        });
    };
    for (QLineEdit* box : { txtWatt, txtWatt_tv, txtWatt_youto, txtWatt_ies })
        follow(box, [](hinbanData& r, double watts) { r.inputWatts = watts; });
    follow(txtTeika_ies, [](hinbanData& r, double price) { r.teika = kv::truncToInt(price); });
    for (QLineEdit* e :
        { txtHinban, txtKataban_ies, txtLampName_ies, txtKataban_other, txtLampName_other, txtMeisyou_other, txtKigou })
        kv::markFreeText(e);
}

const kv::NumberRule& TfmSelectHinban::numberRuleOf(const QLineEdit* box) const
{
    const auto it
        = std::find_if(numberBoxes_.begin(), numberBoxes_.end(), [box](const NumberBox& n) { return n.box == box; });
    Q_ASSERT(it != numberBoxes_.end());
    return it->rule;
}

QString TfmSelectHinban::ruledText(const QLineEdit* box, const QString& text) const
{
    if (numberRuleOf(box).kind != kv::InputKind::Price)
        return text;
    QString digits = text;
    digits.remove(u',');
    return digits;
}

QString TfmSelectHinban::numberRefusal(const QLineEdit* box, const QString& text) const
{
    return kv::typedRefusal(numberRuleOf(box), ruledText(box, text));
}

double TfmSelectHinban::numberOf(const QLineEdit* box, double none) const
{
    return kv::ruledNumber(numberRuleOf(box), ruledText(box, box->text())).value_or(none);
}

void TfmSelectHinban::FormCreateMain()
{
    // A main window: an ordinary top-level window, which the window manager
    // raises and lowers with the program's others (one of the dialog type
    // would be kept above them all).
    setWindowFlags(Qt::Window);
    {
        const QSignalBlocker block(pCtrlData);
        pCtrlData->setTabVisible(PageOther, false);
    }
    // The online window belongs to the main window; its creation fetches the
    // version file. Choosing the download page ends the program as soon as
    // its loop runs; the window is still made whole.
    web_ = new TfmWeb(TfmWeb::Program::Radaredo, this);
    if (web_->checkProgramUpdate(radaredoTitle()) == 1 && kv::app())
        kv::app()->requestTerminate();
    gboxCalcLx->show();
    const QString mask = QStringLiteral("0.##");
    txtMaguchi->setText(kv::formatFloat(mask, selectionRoom.width));
    txtOkuyuki->setText(kv::formatFloat(mask, selectionRoom.depth));
    txtTakasa->setText(kv::formatFloat(mask, selectionRoom.height));
    txtCalcH->setText(kv::formatFloat(mask, selectionRoom.workPlane));
    resize(width(), 444);
    setWindowTitle(radaredoTitle());
    for (QWidget* w : std::initializer_list<QWidget*> {
             btnCancel, btnKiguSet, cmbRireki, labIesRireki, gboxKigouTouroku, gboxKigou, gboxSetLxDaisuu })
        w->hide();
    for (QWidget* w : { btnTouroku, btnLxAveOut, btnIes })
        w->show();
    if (!web_->isOnline()) {
        kv::messageBox(offlineNotice(), kv::MsgButtons::Ok, this);
        btnIes->setEnabled(false);
    } else {
        // Product pages will come: the main window is made once, ready for them.
        CppWebBrowser1->prepareWindowForBrowser();
    }
}

TfmVeskData* TfmSelectHinban::catalogue() const
{
    return fmVeskData;
}

void TfmSelectHinban::initControls()
{
    for (QLineEdit* e : { txtDaisuu, txtHinban, txtKataban_ies, txtLampName_ies, txtLampLm_ies, txtLampSuu_ies,
             txtHosyuritu_ies, txtTeika_ies, txtWatt_ies })
        e->clear();
    for (QLabel* l : { labLx, labRoomData, labIesName_ies, labKiguKouritu_ies, labKiguLm_ies, labLm_ies })
        l->clear();
    labIesName_ies->setToolTip(QString());
    for (QLineEdit* e : { txtW_ies, txtL_ies, txtH_ies })
        e->setText(QStringLiteral("100"));

    for (QLineEdit* e : { txtKataban_other, txtLampName_other, txtLampLm_other, txtHosyuritu_other, txtTeika_other,
             txtWatt_other, txtLxRitu_other, txtMeisyou_other })
        e->clear();
    txtLampSuu_other->setText(QStringLiteral("1"));
    labLm_other->clear();
    labHinban_tv->clear();
    labLx_youto->clear();
    for (QComboBox* c : { cmbCgr1, cmbCgr2, cmbCgr3 }) {
        c->clear();
        c->setCurrentIndex(-1);
    }

    if (!isVisible())
        setDialogMode();
    calcMode = 0;
    modeTexts = {};

    pageLampLists = { lbLamp, nullptr, lbLamp_tv, lbLamp_youto, nullptr };
    pageKakuPicts = { imgKakuPict, imgKakuPict_ies, imgKakuPict_tv, imgKakuPict_youto, nullptr };
    pageWattEdits = { txtWatt, txtWatt_ies, txtWatt_tv, txtWatt_youto, txtWatt_other };
    pageLmEdits = { txtLm, txtLampLm_ies, txtLm_tv, txtLm_youto, txtLampLm_other };
    pageKoorituLabels = { labKiguKouritu, labKiguKouritu_ies, labKiguKouritu_tv, labKiguKouritu_youto, nullptr };
    pageLmKLabels = { labLmK, nullptr, labLmK_tv, labLmK_youto, nullptr };
    pageKakudoLabels = { labKakudo, labKakudo_ies, labKakudo_tv, labKakudo_youto, nullptr };
    pageEngRadios = { rbtnEng, nullptr, rbtnEng_tv, rbtnEng_youto, nullptr };

    for (int p = 0; p < kPageCount; ++p) {
        const auto up = static_cast<size_t>(p);
        if (p != PageIes) {
            setText(pageKoorituLabels[up], QString());
            setText(pageWattEdits[up], QString());
            setText(pageLmEdits[up], QString());
            setText(pageLmKLabels[up], QStringLiteral("lm"));
        }
        pageEnabled[up] = false;
        setText(pageKakudoLabels[up], QString());
    }
    setPageEnabled(PageHinban, false);
    txtSetLx->clear();
    txtSetDaisuu->clear();
    txtKigou->clear();
    gboxKigouTouroku->move(gboxKigouTouroku->x(), gboxCalcLx->y());
    gboxKigou->move(gboxKigou->x(), btnTouroku->y() + 2);
}

void TfmSelectHinban::setDialogMode()
{
    btnInsatu->setEnabled(false);
    btnBunpuOut->setEnabled(false);
    btnRoomSet->hide();
    gboxCalcLx->hide();
    Image1->hide();
    btnKiguSet->show();
    btnCancel->show();
    resize(width(), 370);
}

void TfmSelectHinban::setPageEnabled(int page, bool on)
{
    for (QPushButton* b : { btnKiguSet, btnCancel, btnCd, btnLx, btnRitu, btnInsatu, btnTouroku, btnBunpuOut })
        b->setEnabled(on);
    // The main window's IES export goes with the page buttons: a successful
    // search enables it again after the offline notice disabled it.
    if (isMainWindow())
        btnIes->setEnabled(on);
    labLx->setVisible(on);
    labLx_daisuu->setVisible(on);
    if (page >= 0 && page < kPageCount)
        pageEnabled[static_cast<size_t>(page)] = on;
}

void TfmSelectHinban::changePage()
{
    currentPage = std::clamp(pCtrlData->currentIndex(), 0, kPageCount - 1);
    currentRecord = &record(currentPage);
    if (!gboxCalcLx->isHidden())
        calcLxSingle();
    if (currentPage == PageIes) {
        setAcceptFiles(true);
        btnIes->hide();
    } else {
        setAcceptFiles(false);
        if (isMainWindow())
            btnIes->show();
    }
    if (currentPage == PageTree)
        loadCgrTree();
    if (currentPage == PageYouto && cmbCgr1->count() == 0 && catalogue()) {
        QStringList items;
        catalogue()->setCgrList(items, QString(), QString());
        const QSignalBlocker block(cmbCgr1);
        cmbCgr1->addItems(items);
        cmbCgr1->setCurrentIndex(-1);
    }
    showWebPage();
    if (currentPage == PageOther) {
        const bool ok = checkOtherInput();
        btnKiguSet->setEnabled(ok);
        btnCancel->setEnabled(ok);
    } else {
        setPageEnabled(currentPage, pageEnabled[static_cast<size_t>(currentPage)]);
    }
    if (!currentRecord->hinban.isEmpty())
        updateSubForms();
}

void TfmSelectHinban::pCtrlDataChange()
{
    changePage();
}

void TfmSelectHinban::clearPage(int page)
{
    if (page < 0 || page >= kPageCount)
        return;
    const auto up = static_cast<size_t>(page);
    if (page != PageIes) {
        if (QListWidget* list = pageLampLists[up]) {
            const QSignalBlocker block(list);
            list->clear();
        }
        setText(pageLmKLabels[up], QString());
    }
    setText(pageKoorituLabels[up], QString());
    setText(pageWattEdits[up], QString());
    setText(pageLmEdits[up], QString());
    if (pageKakuPicts[up])
        pageKakuPicts[up]->hide();
    setText(pageKakudoLabels[up], QString());
}

QListWidget* TfmSelectHinban::lampListOf(int page) const
{
    return page >= 0 && page < kPageCount ? pageLampLists[static_cast<size_t>(page)] : nullptr;
}

bool TfmSelectHinban::englishChecked(int page) const
{
    const QRadioButton* r = page >= 0 && page < kPageCount ? pageEngRadios[static_cast<size_t>(page)] : nullptr;
    return r && r->isChecked();
}

void TfmSelectHinban::setAcceptFiles(bool on)
{
    setAcceptDrops(on);
}

// Selects the item of @p page's lamp list that shows catalogue row @p row (none when it is not listed).
static void selectItemOfRow(QListWidget* list, const QStringList& rows, const std::vector<int>& itemRows, int row)
{
    int found = -1;
    for (size_t k = 0; k < itemRows.size() && k < static_cast<size_t>(list->count()); ++k) {
        const int pos = itemRows[k];
        if (pos >= 0 && pos < rows.size() && rowNumber(rows[pos]) == row) {
            found = static_cast<int>(k);
            break;
        }
    }
    selectRow(list, found);
}

void TfmSelectHinban::setHinbanData(hinbanData& r)
{
    // The caller may hand in the page record itself: work from a copy of what came in.
    const hinbanData given = r;
    const int p = std::clamp(given.sourcePage, 0, kPageCount - 1);
    hinbanData& pr = record(p);
    if (&pr != &r)
        pr.copyProduct(given);
    currentRecord = &pr;

    setAcceptFiles(false);
    {
        const QSignalBlocker block(pCtrlData);
        pCtrlData->setCurrentIndex(p);
    }
    currentPage = p;

    r.hinban.remove(u'*');
    const QString hinban = given.hinban.isEmpty() ? QString() : QString(given.hinban).remove(u'*');

    switch (p) {
    case PageHinban: {
        txtHinban->setText(hinban);
        if (!searchHinban(hinban)) {
            changePage();
            return;
        }
        {
            const QSignalBlocker block(lbHinban);
            lbHinban->clear();
            lbHinban->addItem(hinban);
            lbHinban->setCurrentRow(0);
        }
        if (catalogue())
            pageLampRows[0] = catalogue()->findLampRows(hinban);
        fillLampList();
        selectItemOfRow(lbLamp, pageLampRows[0], lampItemRows, given.dbIndex);
        break;
    }
    case PageIes:
        showPageRecordOnIes(given);
        break;
    case PageTree: {
        loadCgrTree();
        if (QTreeWidgetItem* item = nodeAt(pr.cgrNodeIndex))
            tv->setCurrentItem(item);
        labHinban_tv->setText(pr.hinban);
        if (catalogue())
            pageLampRows[2] = catalogue()->findLampRows(hinban);
        fillLampList();
        selectItemOfRow(lbLamp_tv, pageLampRows[2], lampItemRows, given.dbIndex);
        break;
    }
    case PageYouto:
        setYoutoPage(pr);
        break;
    case PageOther:
        txtKataban_other->setText(pr.hinban);
        txtLampName_other->setText(pr.lampName);
        txtLampLm_other->setText(kv::formatReal(pr.lumens));
        txtLampSuu_other->setText(QString::number(pr.lampCount));
        txtTeika_other->setText(QString::number(pr.teika));
        txtHosyuritu_other->setText(kv::formatReal(pr.lampFactor));
        txtLxRitu_other->setText(kv::formatReal(pr.ownRitu));
        txtWatt_other->setText(kv::formatReal(pr.inputWatts));
        txtMeisyou_other->setText(pr.shownName());
        if (given.teika <= 0)
            txtTeika_other->setText(QStringLiteral("---"));
        break;
    default:
        break;
    }

    changePage();

    if (p == PageHinban || p == PageTree || p == PageYouto) {
        QListWidget* list = lampListOf(p);
        if (list && list->currentRow() >= 0)
            selectLamp();
        if (given.isFluxChanged())
            showRegisteredLm(given);
    }
}

void TfmSelectHinban::btnSearchClick()
{
    searchHinban(txtHinban->text());
}

bool TfmSelectHinban::searchHinban(const QString& text)
{
    {
        const QSignalBlocker block(lbHinban);
        lbHinban->clear();
        if (catalogue())
            lbHinban->addItems(catalogue()->searchHinban(text));
    }
    if (lbHinban->count() > 0) {
        selectRow(lbHinban, 0);
        setPageEnabled(currentPage, true);
        showLampList(lbHinban->item(0)->text(), lbLamp);
        return true;
    }
    kv::messageBox(QStringLiteral("該当する品番が見つかりません"), kv::MsgButtons::Ok, this);
    setPageEnabled(currentPage, false);
    clearPage(PageHinban);
    clearWebPage(false);
    return false;
}

void TfmSelectHinban::lbHinbanClick()
{
    if (QListWidgetItem* item = lbHinban->currentItem())
        showLampList(item->text(), lbLamp);
}

void TfmSelectHinban::showLampList(const QString& hinban, QListWidget* list)
{
    QStringList rows;
    if (TfmVeskData* cat = catalogue()) {
        cat->lampFilter.clear();
        rows = cat->findLampRows(hinban);
    }
    showLampRows(rows, list);
}

void TfmSelectHinban::showLampRows(const QStringList& rows, QListWidget* list)
{
    if (rows.isEmpty()) {
        kv::messageBox(QStringLiteral("この型番のデータはありません"), kv::MsgButtons::Ok, this);
        clearPage(currentPage);
        setPageEnabled(currentPage, false);
        return;
    }
    pageLampRows[static_cast<size_t>(currentPage)] = rows;
    fillLampList();
    if (list)
        selectRow(list, 0);
    selectLamp();
    setPageEnabled(currentPage, true);
    showWebPage();
}

void TfmSelectHinban::fillLampList()
{
    QListWidget* list = lampListOf(currentPage);
    TfmVeskData* cat = catalogue();
    if (!list || !cat)
        return;
    QStringList& rows = pageLampRows[static_cast<size_t>(currentPage)];
    const int oldIndex = list->currentRow();
    const int language = englishChecked(currentPage) ? 1 : 0;
    {
        const QSignalBlocker block(list);
        list->clear();
    }

    // Order the rows by their English lamp names.
    bool hasR = false;
    bool hasF = false;
    bool hasS = false;
    QStringList sorted;
    sorted.reserve(rows.size());
    for (const QString& entry : std::as_const(rows)) {
        const int row = rowNumber(entry);
        const QString name = row < 0 ? QString() : cat->getLampName(row, 1);
        hasR = hasR || name.startsWith(QStringLiteral("RA"));
        hasF = hasF || name.startsWith(QStringLiteral("FAD"));
        hasS = hasS || name.startsWith(QStringLiteral("SAD"));
        sorted << name + u',' + QString::number(row);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (qsizetype j = 0; j < sorted.size(); ++j) {
        // The row number follows the last comma: a comma inside a lamp name stays in the name.
        rows[j] = sorted[j].mid(sorted[j].lastIndexOf(u',') + 1);
    }

    const bool showFilter = hasR || hasF || hasS;
    if (showFilter && !cbR->isChecked() && !cbF->isChecked() && !cbS->isChecked()) {
        for (QCheckBox* c : { cbR, cbF, cbS })
            c->setChecked(true);
    }
    const int count
        = (cbR->isChecked() && hasR ? 1 : 0) + (cbF->isChecked() && hasF ? 1 : 0) + (cbS->isChecked() && hasS ? 1 : 0);
    if (count == 0) {
        for (QCheckBox* c : { cbR, cbF, cbS })
            c->setChecked(true);
    }
    cbR->setHidden(!hasR);
    cbF->setHidden(!hasF);
    cbS->setHidden(!hasS);
    gboxRad->setHidden(!showFilter);

    lampItemRows.clear();
    {
        const QSignalBlocker block(list);
        for (qsizetype l = 0; l < rows.size(); ++l) {
            const int row = rowNumber(rows[l]);
            if (row < 0)
                continue;
            const QString en = cat->getLampName(row, 1);
            bool stays = cat->lampFilter.isEmpty() || cat->lampFilter == en;
            if (stays && showFilter) {
                if ((!cbR->isChecked() && en.startsWith(QStringLiteral("RA")))
                    || (!cbF->isChecked() && en.startsWith(QStringLiteral("FAD")))
                    || (!cbS->isChecked() && en.startsWith(QStringLiteral("SAD"))))
                    stays = false;
            }
            if (!stays)
                continue;
            list->addItem(cat->getLampName(row, language));
            lampItemRows.push_back(static_cast<int>(l));
        }
    }
    if (oldIndex < list->count()) {
        selectRow(list, oldIndex);
        if (oldIndex >= 0)
            selectLamp();
    }
}

void TfmSelectHinban::rbtnEngClick()
{
    fillLampList();
}

void TfmSelectHinban::rbtnJapClick()
{
    fillLampList();
}

bool TfmSelectHinban::checkLampFilter()
{
    int count = 0;
    for (const QCheckBox* c : { cbR, cbF, cbS })
        count += c->isChecked() && !c->isHidden() ? 1 : 0;
    if (gboxRad->isHidden() || count > 0)
        return true;
    kv::messageBox(QStringLiteral("いずれかにチェックを入れてください"), kv::MsgButtons::Ok, this);
    return false;
}

void TfmSelectHinban::cbRClick()
{
    if (checkLampFilter())
        fillLampList();
    else
        cbR->setChecked(true);
}

void TfmSelectHinban::cbFClick()
{
    if (checkLampFilter())
        fillLampList();
    else
        cbF->setChecked(true);
}

void TfmSelectHinban::cbSClick()
{
    if (checkLampFilter())
        fillLampList();
    else
        cbS->setChecked(true);
}

void TfmSelectHinban::lbLampClick()
{
    selectLamp();
}

void TfmSelectHinban::lbLamp_tvClick()
{
    selectLamp();
}

void TfmSelectHinban::lbLamp_youtoClick()
{
    selectLamp();
}

void TfmSelectHinban::selectLamp()
{
    QListWidget* list = lampListOf(currentPage);
    if (!list || list->currentRow() < 0)
        return;
    const auto item = static_cast<size_t>(list->currentRow());
    const QStringList& rows = pageLampRows[static_cast<size_t>(currentPage)];
    int row = -1;
    if (item < lampItemRows.size()) {
        const int pos = lampItemRows[item];
        if (pos >= 0 && pos < rows.size())
            row = rowNumber(rows[pos]);
    }
    list->setToolTip(list->currentItem() ? kv::plainToolTip(list->currentItem()->text()) : QString());
    if (row < 0 || !catalogue())
        return;
    catalogue()->setHinbanRow(row, *currentRecord);
    // The lamp name in the language of the list, as the confirmation sets it:
    // the selection program passes the record on without one.
    currentRecord->lampName = englishChecked(currentPage) ? currentRecord->lampNameEn : currentRecord->lampNameJp;
    showHinbanData();
}

void TfmSelectHinban::showHinbanData()
{
    hinbanData& c = *currentRecord;
    if (c.dbIndex < 0)
        return;
    const auto up = static_cast<size_t>(currentPage);
    btnKiguSet->setEnabled(true);
    btnCancel->setEnabled(true);
    setText(
        pageKoorituLabels[up], QStringLiteral("器具効率：") + kv::formatFloat(QStringLiteral("0.##"), c.kiguKouritu));
    showRegisteredLm(c);
    QString flux = QStringLiteral("Lm ");
    if (c.kelvin > 0)
        flux += u'(' + QString::number(c.kelvin) + QStringLiteral("K) ");
    flux += u'x' + QString::number(c.lampCount);
    setText(pageLmKLabels[up], flux);
    if (catalogue())
        catalogue()->setSpecData(c);
    setText(pageWattEdits[up], kv::formatFloat(QStringLiteral("0.0#"), c.getPowerWatts()));
    if (QLabel* pict = pageKakuPicts[up]) {
        pict->show();
        TfmVeskData::drawKakuPict(pict, c.halfAngles, c.kelvin);
    }
    setText(pageKakudoLabels[up], c.formatHalfAngleText());
    calcLxSingle();
    updateSubForms();
    txtSetLx->setText(c.targetLux >= 1 ? QString::number(c.targetLux) : QString());
    txtSetDaisuu->setText(c.daisuuOverrideText);
    if (eHaikou)
        eHaikou->loadDistribution(c);
}

void TfmSelectHinban::showRegisteredLm(const hinbanData& r)
{
    QLineEdit* edit = pageLmEdits[static_cast<size_t>(currentPage)];
    if (!edit)
        return;
    // r may be the page record, which the change handler of txtLm writes into.
    const double catalogueLumens = r.catalogueLumens;
    const bool changed = r.isFluxChanged();
    edit->show();
    edit->setText(kv::formatFloat(kLampFluxMask, r.lumens));
    setHint(edit, changed ? kv::formatFloat(QStringLiteral("登録値：0"), catalogueLumens) : QString());
}

void TfmSelectHinban::txtLmChange()
{
    setFontColour(txtLm, Qt::black);
    setShowHint(txtLm, false);
    const QString text = txtLm->text();
    if (text.isEmpty())
        return;
    if (!showsLumens(text, kLampFluxMask, currentRecord->catalogueLumens)) {
        setFontColour(txtLm, Qt::red);
        setShowHint(txtLm, true);
    }
    // A text the rule refuses is held: the record keeps its flux until the
    // edit is finished and the text before comes back; the result waits.
    if (!numberRefusal(txtLm, text).isEmpty()) {
        showHeldInput();
        return;
    }
    // Typed back to the catalogue value, the record takes the catalogue flux again.
    const double before = currentRecord->lumens;
    currentRecord->lumens = lumensOfText(text, kLampFluxMask, currentRecord->catalogueLumens, currentRecord->lumens);
    followRecordEdit(currentRecord->lumens != before);
}

void TfmSelectHinban::followRecordEdit(bool changed)
{
    if (!gboxCalcLx->isHidden())
        calcLxSingle();
    if (changed)
        refreshOpenCharts();
}

void TfmSelectHinban::refreshOpenCharts()
{
    TfmVeskData* cat = catalogue();
    if (!cat)
        return;
    hinbanData& c = *currentRecord;
    cat->refreshCd(c);
    if (c.lumens > 0)
        cat->refreshLxLine(c, c.lumens);
    cat->refreshRitu(c);
}

void TfmSelectHinban::updateSubForms()
{
    refreshOpenCharts();
    if (catalogue() && currentRecord->lumens <= 0)
        kv::messageBox(QStringLiteral("全光束を正しく入力してください"), kv::MsgButtons::Ok, this);
}

void TfmSelectHinban::btnCdClick()
{
    if (catalogue())
        catalogue()->showCd(*currentRecord);
}

void TfmSelectHinban::btnRituClick()
{
    if (catalogue())
        catalogue()->showRitu(*currentRecord);
}

void TfmSelectHinban::btnLxClick()
{
    if (currentRecord->lumens > 0) {
        if (catalogue())
            catalogue()->showLxLine(*currentRecord, currentRecord->lumens);
    } else {
        kv::messageBox(QStringLiteral("全光束を正しく入力してください"), kv::MsgButtons::Ok, this);
    }
}

void TfmSelectHinban::showWebPage()
{
    if (!currentRecord->hinban.isEmpty()) {
        if (catalogue())
            catalogue()->showHinbanPage(*CppWebBrowser1, currentRecord->hinban);
    } else {
        clearWebPage(false);
    }
}

void TfmSelectHinban::clearWebPage(bool keep)
{
    if (!keep && catalogue())
        catalogue()->showHinbanPage(*CppWebBrowser1, QString());
}

bool TfmSelectHinban::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (QLineEdit* e : leaveConverted_) {
            if (e == watched) {
                const QString converted = TfmTau2012::toHalfWidthDigits(e->text());
                if (converted != e->text())
                    e->setText(converted);
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
