// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window: confirming a luminaire, the registered symbols, the
// bare utilisation-factor page, the room inputs, the IES export and the
// calling protocol of the sheet.
#include "catalogue/selectHinban.h"

#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinbanUtil.h"
#include "catalogue/veskData.h"
#include "catalogue/web.h"
#include "charts/bunpuBasket.h"
#include "charts/fmBunpu.h"
#include "charts/fmLxCalc.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "core/haikouTool.h"
#include "core/iesData.h"
#include "core/iesText.h"
#include "core/inputRules.h"
#include "core/photometry.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/numberFit.h"
#include "platform/gui/windows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>
#include <limits>

using namespace selecthinban;

namespace {

// The one message shown whether the download or check of the IES text fails in btnIesClick or the
// later LM-63 rewrite fails.
const QString kIesFailed = QStringLiteral("ネットの接続されていない、またはIESファイルが見つかりません");

// True when @p lines read as IES text whose head gives a lamp flux (lamps x lumens) above 0.
bool isIesWithLampFlux(const QStringList& lines)
{
    iesData check;
    // Only a parse result of exactly 1 counts as IES text; any other result refuses the lines at
    // once.
    if (check.parseIesLines(lines) != 1)
        return false;
    // Index of the first tilt line, or lines.size() when no line is one; readIesHead starts
    // reading from this index.
    qsizetype tilt = 0;
    while (tilt < lines.size() && !haikou::isTiltLine(lines[tilt]))
        ++tilt;
    // The head as the photometric reader takes it: after any tilt data of TILT=INCLUDE.
    haikou::IesTokens tokens;
    haikou::IesBlock block;
    // A non-empty return from readIesHead is a message, so any message at all refuses the text.
    if (!haikou::readIesHead(lines, tilt, tokens, block).isEmpty())
        return false;
    double lamps = 0;
    // The lamp count is the token at block.index(1), read as a real number: 2 lamps of 3000 lm
    // give 6000 and pass, while an unreadable count, 0 lamps or 0 lumens fail.
    return kv::tryParseReal(tokens.at(block.index(1)), lamps) && lamps * block.lumens > 0;
}

} // namespace

// ---- Calling protocol ------------------------------------------------------

void TfmSelectHinban::clearHinbanData()
{
    txtHinban->clear();
    txtKigou->clear();
    {
        // The blocker keeps the list's change signals quiet while it empties, so no selection
        // handler runs partway through the reset.
        const QSignalBlocker block(lbHinban);
        lbHinban->clear();
    }
    // The product page is emptied and then disabled; the target and count boxes and the current
    // record follow.
    clearPage(PageHinban);
    clearWebPage(false);
    setPageEnabled(PageHinban, false);
    txtSetLx->clear();
    txtSetDaisuu->clear();
    currentRecord->resetProduct();
}

void TfmSelectHinban::freeData()
{
    // The sheet's buttons are freed only when that form exists.
    if (fmSetCecL)
        fmSetCecL->freeFButtons();
    selectionList.clearHinban(0);
    selectionRoom.resetRoom();
    // Each page's lamp rows are emptied and each page record is reset rather than removed, so the
    // containers keep one slot per page.
    for (QStringList& rows : pageLampRows)
        rows.clear();
    lampItemRows.clear();
    for (hinbanData& r : pageRecords)
        r.resetProduct();
}

void TfmSelectHinban::showEvent(QShowEvent* event)
{
    // Each showing starts with no chosen symbol and result 0, so a choice from an earlier showing
    // cannot come back.
    chosenKigou_.clear();
    setResult(0);
    // Without the calculation group, the window ends 10 px below the symbol list group under the
    // confirm button: 250 + 25 + 43 + 10 gives a height of 328 with the form's sizes.
    if (gboxCalcLx->isHidden())
        resize(width(), btnKiguSet->y() + btnKiguSet->height() + gboxKigouTouroku->height() + 10);
    // The planner types a product number first: the window opens with the
    // focus in its box, not on the page tabs.
    if (pCtrlData->currentWidget() == TabSheetAimai && txtHinban->isEnabled())
        txtHinban->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void TfmSelectHinban::hideEvent(QHideEvent* event)
{
    // Only hides the program makes (done, hide) finish pending edits; a spontaneous hide from the
    // window system does not.
    if (!event->spontaneous())
        kv::finishEdits(this);
    QDialog::hideEvent(event);
}

void TfmSelectHinban::reject()
{
    // Closing by the frame counts as cancel; the main window closes for good.
    if (isMainWindow())
        FormClose();
    // Both the main window and a child dialog end with the cancel result; only the main window
    // frees the calculator data first.
    done(kv::mrCancel);
}

void TfmSelectHinban::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels the dialog, but does not close the main window.
    if (isMainWindow() && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmSelectHinban::FormClose()
{
    // Frees the calculator's data only when the calculator exists; reject calls this only for the
    // main window.
    if (fmLxCalc)
        fmLxCalc->freeLxCalcData();
}

void TfmSelectHinban::btnCancelClick()
{
    // Unlike reject, this cancel never calls FormClose.
    done(kv::mrCancel);
}

// ---- Registered symbols ---------------------------------------------------

void TfmSelectHinban::setKiguList(const QString& text)
{
    // The raw text is kept for kigouSet before any parsing, even when it turns out to hold no
    // entries.
    kigouListText = text;
    cmbKiguList->clear();
    // Spaces and commas inside entries are escaped as /s/ and /c/ first, so after "]/" becomes ","
    // the only commas left mark entry ends; each field is unescaped again below.
    QString t = text;
    t.replace(u' ', QStringLiteral("/s/"));
    t.replace(u',', QStringLiteral("/c/"));
    t.replace(QStringLiteral("]/"), QStringLiteral(","));
    // A text of just "/" leaves the combo empty and the group as it was.
    if (text == QStringLiteral("/"))
        return;
    const QStringList fields = kv::splitCommaText(t);
    for (const QString& field : fields) {
        if (field.isEmpty())
            continue;
        QString plain = field;
        plain.replace(QStringLiteral("/s/"), QStringLiteral(" "));
        plain.replace(QStringLiteral("/c/"), QStringLiteral(","));
        // The real symbol stands between the entry's first "/" and its last "/[".
        QString symbol = plain.startsWith(u'/') ? plain.mid(1) : plain;
        const qsizetype cut = symbol.lastIndexOf(QStringLiteral("/["));
        if (cut >= 0)
            symbol.truncate(cut);
        // The shown text drops every "/" and spaces out the bracket: the field "/A1/[L1" gives the
        // item data "A1" and the text "A1  [ L1 ]".
        QString shown = plain;
        shown.remove(u'/');
        shown.replace(u'[', QStringLiteral("  [ "));
        shown += QStringLiteral(" ]");
        cmbKiguList->addItem(shown, symbol);
    }
    // The group is only ever shown here, never hidden, so an empty list keeps whatever state the
    // group had.
    if (cmbKiguList->count() > 0) {
        gboxKigouTouroku->show();
        cmbKiguList->setCurrentIndex(0);
    }
}

QStringList TfmSelectHinban::kigouSet() const
{
    // Symbols set directly in liveKigou_ take precedence over those parsed from the stored list
    // text.
    if (!liveKigou_.isEmpty())
        return liveKigou_;
    QStringList symbols;
    // No escape pass is needed here, so symbols keep their own spaces and commas:
    // "/A1/[L1]/B2/[L2]/" splits into "/A1/[L1", "B2/[L2" and "", giving "A1" and "B2"; a piece
    // without "/[" adds nothing.
    const QStringList entries = kigouListText.split(QStringLiteral("]/"));
    for (QString entry : entries) {
        if (entry.startsWith(u'/'))
            entry.remove(0, 1);
        const qsizetype cut = entry.lastIndexOf(QStringLiteral("/["));
        if (cut >= 0)
            symbols << entry.left(cut);
    }
    return symbols;
}

void TfmSelectHinban::Button2Click()
{
    // The item data is the symbol setKiguList stored; with no current item the QVariant is
    // invalid.
    const QVariant data = cmbKiguList->currentData();
    if (data.isValid()) {
        chosenKigou_ = data.toString();
    } else {
        const QString text = cmbKiguList->currentText();
        const qsizetype bracket = text.indexOf(u'[');
        // The fallback takes the shown text before "[", trimmed; a text without "[" gives an empty
        // symbol, which is still accepted.
        chosenKigou_ = bracket < 0 ? QString() : text.left(bracket).trimmed();
    }
    done(kv::mrOk);
}

// ---- Confirmation ----------------------------------------------------------

void TfmSelectHinban::btnKiguSetClick()
{
    // An edit under way is finished first: a refused one was said already.
    if (!kv::finishEdits(this))
        return;
    // A reference, so every step below writes straight into the current record.
    hinbanData& c = *currentRecord;
    const int p = currentPage;
    // The symbol is judged before the target and count; each refusal has already shown its own
    // message.
    if (kigouRefused(c) || lxDaisuuRefused())
        return;
    // The target and count go along as the texts they were judged as: the
    // full-width digits become the ASCII ones they stand for.
    for (QLineEdit* box : { txtSetLx, txtSetDaisuu }) {
        const QString half = TfmTau2012::toHalfWidthDigits(box->text());
        if (half != box->text())
            box->setText(half);
    }
    // The tree node and usage code are reset before takePageInput, which sets them only on the
    // tree and usage pages, so every other page leaves them at -1.
    c.sourcePage = p;
    // A count text that does not read as a whole number stores 0.
    c.daisuuOverride = kv::truncToInt(kv::typedNumber(txtDaisuu->text(), kv::NumberReading::Whole).value_or(0));
    c.cgrNodeIndex = -1;
    c.youtoCode = -1;
    takePageInput(c, p);
    // A hidden symbol group leaves the record's symbol as it was.
    if (!gboxKigou->isHidden())
        c.kigou = txtKigou->text();
    if (p == PageHinban || p == PageTree || p == PageYouto)
        takeCatalogueData(c, p);
    // The comma check runs after the record is filled, so a refusal leaves the record changed
    // while the dialog stays open.
    const QString field = c.findFieldWithComma();
    if (!field.isEmpty()) {
        kv::messageBox(field + QStringLiteral("にカンマ(,)は使用出来ません"), kv::MsgButtons::Ok, this);
        return;
    }
    done(kv::mrOk);
}

bool TfmSelectHinban::kigouRefused(const hinbanData& c)
{
    if (gboxKigou->isHidden())
        return false;
    const QString symbol = txtKigou->text();
    if (symbol.isEmpty()) {
        kv::messageBox(QStringLiteral("記号を登録してください"), kv::MsgButtons::Ok, this);
        return true;
    }
    // The entry's own symbol may stay; any other symbol in use refuses, whatever its letter case.
    if (symbol.compare(c.kigou, Qt::CaseInsensitive) != 0) {
        for (const QString& used : kigouSet()) {
            if (used.compare(symbol, Qt::CaseInsensitive) == 0) {
                kv::messageBox(symbol + QStringLiteral("は既に登録されています"), kv::MsgButtons::Ok, this);
                return true;
            }
        }
    }
    return false;
}

bool TfmSelectHinban::lxDaisuuRefused()
{
    // The target and the count the sheet takes along, also when the program
    // put them there: the wrong text stays, selected for correction.
    if (gboxSetLxDaisuu->isHidden())
        return false;
    for (QLineEdit* box : { txtSetLx, txtSetDaisuu }) {
        // The first box whose rule returns a message stops the check: the target box before the
        // count box.
        const QString message = kv::finishedEditOf(box)->refusal(box->text());
        if (!message.isEmpty()) {
            kv::refuseBoxInput(box, message, box->text());
            return true;
        }
    }
    return false;
}

void TfmSelectHinban::takePageInput(hinbanData& c, int page)
{
    // Without a catalogue, the IES history and the usage-page values are left untouched.
    TfmVeskData* cat = catalogue();
    // Each number as its box shows it, read as its rule judged it; a price
    // loses its grouping commas on screen too.
    const auto readPrice = [this](QLineEdit* edit) {
        // The price is read while the box still shows its grouping, then the box is rewritten:
        // "12,800" is stored as 12800 and shown as "12800".
        const int32_t price = kv::truncToInt(numberOf(edit, 0));
        QString text = edit->text();
        text.remove(u',');
        edit->setText(text);
        return price;
    };
    // The second argument is the value numberOf falls back to: 1 for lamp counts, 0 for sizes.
    const auto whole = [this](const QLineEdit* edit, int none) { return kv::truncToInt(numberOf(edit, none)); };
    switch (page) {
    case PageHinban:
        c.lumens = lumensOfText(txtLm->text(), kLampFluxMask, c.catalogueLumens, c.lumens);
        c.inputWatts = numberOf(txtWatt, 0);
        break;
    case PageIes:
        c.hinban = txtKataban_ies->text();
        c.lampName = txtLampName_ies->text();
        c.lampCount = whole(txtLampSuu_ies, 1);
        c.lumens = lumensOfText(txtLampLm_ies->text(), kIesFluxMask, c.catalogueLumens, c.lumens);
        c.inputWatts = numberOf(txtWatt_ies, 0);
        c.teika = readPrice(txtTeika_ies);
        c.lampFactor = numberOf(txtHosyuritu_ies, 1.0);
        c.size = { whole(txtW_ies, 0), whole(txtL_ies, 0), whole(txtH_ies, 0) };
        // The history combo changes only when addIesData reports true; the blocker keeps the new
        // current item from firing the combo's change signal.
        if (cat && cat->addIesData(c.iesName, c.iesLines)) {
            const QSignalBlocker block(cmbRireki);
            cmbRireki->setCurrentIndex(insertSorted(cmbRireki, c.iesName));
        }
        break;
    case PageTree:
        c.lumens = numberOf(txtLm_tv, 0);
        c.inputWatts = numberOf(txtWatt_tv, 0);
        c.cgrNodeIndex = nodeIndex(tv->currentItem());
        break;
    case PageYouto:
        c.lumens = numberOf(txtLm_youto, 0);
        c.inputWatts = numberOf(txtWatt_youto, 0);
        if (cat) {
            // A target text that is not a number gives 0 lx.
            c.targetLux = kv::parseIntDef(cat->youtoLux, 0);
            // A usage key that is not a number reads as none.
            c.youtoCode = kv::parseIntDef(cat->youtoKey, -1);
        }
        break;
    case PageOther:
        c.hinban = txtKataban_other->text();
        c.lampName = txtLampName_other->text();
        c.lampCount = whole(txtLampSuu_other, 1);
        c.lumens = numberOf(txtLampLm_other, 0);
        c.inputWatts = numberOf(txtWatt_other, 0);
        c.teika = readPrice(txtTeika_other);
        c.lampFactor = numberOf(txtHosyuritu_other, 1.0);
        c.ownRitu = numberOf(txtLxRitu_other, 0);
        // On this page no catalogue supplies a flux, so the typed lamp flux also serves as the
        // catalogue flux.
        c.catalogueLumens = c.lumens;
        c.takeShownName(txtMeisyou_other->text());
        break;
    default:
        break;
    }
}

void TfmSelectHinban::takeCatalogueData(hinbanData& c, int page)
{
    if (TfmVeskData* cat = catalogue())
        cat->setSpecData(c);
    // A first dimension of 0 after the spec data means no size came, and all three become 100.
    if (c.size[0] == 0)
        c.size = { 100, 100, 100 };
    // The page's language radio picks which lamp name the record keeps.
    c.lampName = englishChecked(page) ? c.lampNameEn : c.lampNameJp;
}

// ---- Page 4 ---------------------------------------------------------------

bool TfmSelectHinban::checkOtherInput()
{
    // Each value given, as its rule takes it.
    for (const QLineEdit* e : { txtLampLm_other, txtHosyuritu_other, txtLxRitu_other, txtLampSuu_other }) {
        // Each of the four boxes must be filled and accepted by its rule, and the model number
        // must not be empty.
        if (e->text().isEmpty() || !numberRefusal(e, e->text()).isEmpty())
            return false;
    }
    return !txtKataban_other->text().isEmpty();
}

void TfmSelectHinban::otherInputChange()
{
    // Only page 4 derives the buttons from its inputs; other pages keep their remembered state.
    if (currentPage != PageOther)
        return;
    // Confirm and cancel are enabled or disabled together, from the same check.
    const bool ok = checkOtherInput();
    btnKiguSet->setEnabled(ok);
    btnCancel->setEnabled(ok);
}

// ---- Single-type calculation group --------------------------------------

void TfmSelectHinban::showHeldInput()
{
    // Only the main window shows the quick calculation results.
    if (!isMainWindow())
        return;
    // With a product the result shows the unshowable-count text, without one it is empty; the
    // second line is always cleared.
    kv::setFittedNumber(labLx, currentRecord->hinban.isEmpty() ? QString() : kv::unshowableCountText());
    kv::setFittedNumber(labLx_daisuu, QString());
}

void TfmSelectHinban::cboxKankyouChange()
{
    // std::max maps the combo's -1 for no selection to condition 0.
    selectionRoom.condition = std::max(0, cboxKankyou->currentIndex());
    calcLxSingle();
}

QuickLxTexts TfmSelectHinban::quickLxTexts(
    int mode, const QString& input, const std::function<double(int32_t)>& illuminance)
{
    const QString dash = QStringLiteral("---");
    if (mode == 0) {
        // Mode 0 takes the box as a luminaire count; an unreadable count becomes 0, and a result
        // that is not above 0 or not finite shows "---".
        const double e = illuminance(kv::truncToInt(kv::typedNumber(input, kv::NumberReading::Whole).value_or(0)));
        return { e > 0 && std::isfinite(e) ? kv::formatFloat(QStringLiteral("0.#"), e) : dash, QString() };
    }
    // Mode 1 takes the box as a target lux and works from the illuminance of one luminaire.
    const double target = kv::typedNumber(input, kv::NumberReading::Real).value_or(0);
    const double e1 = illuminance(1);
    double n = 0;
    if (e1 > 0 && std::isfinite(e1)) {
        // A target of 500 lx with 120 lx for one luminaire gives q 4.17, so n is 5, shown as "5"
        // and "600 lx".
        const double q = target / e1;
        // The quotient of an exact multiple may come out a hair above the
        // whole number: that hair needs no extra luminaire.
        n = std::isfinite(q) ? std::ceil(q - std::abs(q) * 1e-12) : 0;
    }
    // The negated test also catches a NaN count, which compares false with 0.
    if (!(n > 0) || !kv::isShowableCount(n))
        return { dash, QString() };
    return { kv::formatFloat(QStringLiteral("0"), n), kv::formatFloat(QStringLiteral("0.# lx"), n * e1) };
}

void TfmSelectHinban::calcLxSingle()
{
    if (!isMainWindow())
        return;
    // The result label is cleared first, so with no product it stays empty while the second line
    // keeps its old text.
    kv::setFittedNumber(labLx, QString());
    if (currentRecord->hinban.isEmpty())
        return;
    const QuickLxTexts texts = quickLxTexts(calcMode, txtDaisuu->text(), [this](int32_t n) {
        // Without a calculator object every illuminance is 0, and both modes show "---".
        return eHaikou ? eHaikou->calcAverageIlluminance(selectionRoom, *currentRecord, n) : 0.0;
    });
    kv::setFittedNumber(labLx, texts.lx);
    kv::setFittedNumber(labLx_daisuu, texts.lxDaisuu);
    // A list of the calculator on screen follows the changed room or product.
    if (fmLxCalc && fmLxCalc->isVisible())
        fmLxCalc->refreshLxCalc();
}

void TfmSelectHinban::txtDaisuuChange()
{
    // Without a rule the text always goes on; a text the rule refuses shows the held-input state
    // and skips calculation.
    const kv::FinishedEdit* check = kv::finishedEditOf(txtDaisuu);
    if (check && !check->allows(txtDaisuu->text())) {
        showHeldInput();
        return;
    }
    // The calculation runs only while its group is visible.
    if (!gboxCalcLx->isHidden())
        calcLxSingle();
}

void TfmSelectHinban::switchCalcMode()
{
    // Each mode keeps its own text: leaving count mode saves the box in modeTexts[0] and brings
    // back modeTexts[1], so "10" typed as a count returns on switching back.
    if (rbtnLx->isChecked()) {
        labCalc1->setText(QStringLiteral("台"));
        labTanni->setText(QStringLiteral("lx"));
        modeTexts[1] = txtDaisuu->text();
        txtDaisuu->setText(modeTexts[0]);
        calcMode = 0;
    } else {
        labCalc1->setText(QStringLiteral("lx"));
        labTanni->setText(QStringLiteral("台"));
        modeTexts[0] = txtDaisuu->text();
        txtDaisuu->setText(modeTexts[1]);
        calcMode = 1;
    }
    calcLxSingle();
}

void TfmSelectHinban::storeDaisuu()
{
    // In count mode the typed count is stored; in lx mode the computed count from the result
    // label, and "---" or any text that is not a whole number stores 0.
    const QString count = calcMode == 0 ? txtDaisuu->text() : kv::fittedNumberText(labLx);
    currentRecord->daisuuOverride = kv::truncToInt(kv::typedNumber(count, kv::NumberReading::Whole).value_or(0));
}

void TfmSelectHinban::btnTourokuClick()
{
    // The count is stored even when no calculator exists.
    storeDaisuu();
    if (!fmLxCalc)
        return;
    // The product goes into the list before the room question, so the calculator has it whatever
    // the answer.
    fmLxCalc->putHinban(*currentRecord);
    askRoomToLxList();
    kv::showWindowFrom(fmLxCalc, this);
    fmLxCalc->refreshLxCalc();
}

void TfmSelectHinban::btnLxAveOutClick()
{
    if (!fmLxCalc)
        return;
    askRoomToLxList();
    kv::showWindowFrom(fmLxCalc, this);
    fmLxCalc->refreshLxCalc();
}

void TfmSelectHinban::askRoomToLxList()
{
    // The question is asked only when the calculator's room differs from this window's room.
    if (!fmLxCalc || !fmLxCalc->room().differsFrom(selectionRoom))
        return;
    if (kv::messageBox(
            QStringLiteral("現在の部屋形状を\r\n平均照度リストページに登録しますか？"), kv::MsgButtons::YesNo, this)
        == kv::mrYes)
        fmLxCalc->room().copyRoom(selectionRoom);
}

void TfmSelectHinban::btnBunpuOutClick()
{
    storeDaisuu();
    if (catalogue())
        catalogue()->setSpecData(*currentRecord);
    // The list is emptied so the distribution shows this one record, with this window's room.
    selectionList.clearHinban(0);
    selectionList.setRoom(selectionRoom);
    selectionList.addHinban(currentRecord);
    if (fmBunpu)
        fmBunpu->showBunpu(&selectionList, this);
}

void TfmSelectHinban::btnInsatuClick()
{
    if (catalogue())
        catalogue()->printSpecSheet(*currentRecord);
}

void TfmSelectHinban::btnRoomSetClick()
{
    if (!fmRoom)
        return;
    fmRoom->loadRoomDialog(&selectionRoom);
    // The room is applied to the labels, calculation and basket only when the dialog ends with OK.
    if (kv::execFrom(fmRoom, this) != kv::mrOk)
        return;
    labRoomData->setText(selectionRoom.formatSizeText());
    labHansyaData->setText(selectionRoom.formatReflectanceText());
    labKankyouData->setText(QStringLiteral("設置環境：") + selectionRoom.formatConditionText());
    // The calculation runs only when the group was already showing; the first showing leaves the
    // result empty.
    if (!gboxCalcLx->isHidden())
        calcLxSingle();
    // Moved up from its built position of y 280 to y 242.
    gboxCalcLx->move(gboxCalcLx->x(), 242);
    gboxCalcLx->show();
    if (fmBasket)
        fmBasket->setRoom(selectionRoom);
}

// ---- IES export ------------------------------------------------------------

void TfmSelectHinban::btnIesClick()
{
    hinbanData& c = *currentRecord;
    TfmVeskData* cat = catalogue();
    // The catalogue's web object is used when there is a catalogue, otherwise the window's own.
    TfmWeb* web = cat ? cat->web() : fmWeb;
    QStringList lines;
    // Only a text that reads as IES with a lamp flux above 0 goes on.
    if (!web || !web->downloadIes(c.haikouCode, lines) || !isIesWithLampFlux(lines)) {
        kv::messageBox(kIesFailed, kv::MsgButtons::Ok, this);
        return;
    }
    // The downloaded lines go into the record before the save dialog, so they stay even when the
    // user cancels it.
    c.iesLines = lines;
    const QString path = kv::chooseSaveFile(this, iesFilter(), c.iesFileName + QStringLiteral(".ies"));
    if (path.isEmpty())
        return;
    // The file gets c.iesLines as the LM-63 rewrite leaves them; a failed rewrite saves nothing.
    if (!haikou::rewriteIesLm63(c)) {
        kv::messageBox(kIesFailed, kv::MsgButtons::Ok, this);
        return;
    }
    const kv::SaveResult saved = kv::saveLines(path, c.iesLines);
    // A failed save shows the message the save returned.
    if (!saved.ok)
        kv::messageBox(saved.message, kv::MsgButtons::Ok, this);
}
