// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's IES page, category-tree page and usage page.
#include "catalogue/selectHinban.h"

#include "catalogue/selectHinbanUtil.h"
#include "catalogue/veskData.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace selecthinban;

// ---- IES page ------------------------------------------------------------

void TfmSelectHinban::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only while drops are enabled, the IES page is current and the payload
    // carries URLs. Otherwise the event stays unaccepted and no drop follows.
    if (acceptDrops() && currentPage == PageIes && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// This handler checks only for URLs; the page and acceptDrops tests are repeated in dropIesFile.
void TfmSelectHinban::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // The drop is accepted before the file is examined, so a wrong file still counts as handled
    // and is answered by the message box in dropIesFile.
    event->acceptProposedAction();
    dropIesFile(event->mimeData()->urls());
}

void TfmSelectHinban::dropIesFile(const QList<QUrl>& urls)
{
    // These checks repeat dragEnterEvent's, so a drop does nothing once the page has changed or
    // drops are off. An empty URL list also returns here.
    if (!acceptDrops() || currentPage != PageIes || urls.isEmpty())
        return;
    // The window is brought to the front so the loaded values, or the message box, are seen after
    // dropping from another window.
    raise();
    activateWindow();
    // The first file of the drop, by its full local path; the others are ignored.
    const QString path = urls.first().toLocalFile();
    // Only the extension decides, compared in lower case: "Lamp.IES" loads. A URL that is not
    // local gives an empty path and falls to the message box.
    if (!path.isEmpty() && QFileInfo(path).suffix().toLower() == QStringLiteral("ies"))
        loadIesFile(path);
    else
        kv::messageBox(QStringLiteral("IESファイルではありません"), kv::MsgButtons::Ok, this);
}

void TfmSelectHinban::btnLoadIesClick()
{
    const QString path = kv::dialogs().openFileName(this, iesFilter(), QString());
    // An empty path loads nothing.
    if (!path.isEmpty())
        loadIesFile(path);
}

void TfmSelectHinban::showIesName(const QString& name)
{
    // The name is elided to the label's width at call time; a later resize does not elide it
    // again.
    const QString shown
        = labIesName_ies->fontMetrics().elidedText(name, Qt::ElideRight, labIesName_ies->contentsRect().width());
    labIesName_ies->setText(shown);
    // The tooltip carries the full name only when elision shortened it; a name that fits leaves no
    // tooltip.
    labIesName_ies->setToolTip(shown == name ? QString() : kv::plainToolTip(name));
}

void TfmSelectHinban::loadIesFile(const QString& path)
{
    // The record is loaded in place, and every field below is shown from it whether or not the
    // load succeeded.
    hinbanData& r = *currentRecord;
    // This is saved before clearPage and the disable below, so a failed load can put the buttons
    // back as they were.
    const bool wasEnabled = pageEnabled[static_cast<size_t>(currentPage)];
    clearPage(PageIes);
    setPageEnabled(currentPage, false);
    // Having no catalogue counts as a failed load.
    const bool ok = catalogue() && catalogue()->loadIesFile(path, r);

    showIesName(r.iesName);
    txtKataban_ies->setText(r.hinban);
    txtLampName_ies->setText(r.lampName);
    txtLampSuu_ies->setText(QString::number(r.lampCount));
    // The flux uses kIesFluxMask, the mask txtLampLm_iesChange compares against, so this text
    // reads back as the record's exact lumens.
    txtLampLm_ies->setText(kv::formatFloat(kIesFluxMask, r.lumens));
    txtWatt_ies->setText(kv::formatReal(r.inputWatts));
    txtTeika_ies->setText(QString::number(r.teika));
    txtW_ies->setText(QString::number(r.size[0]));
    txtL_ies->setText(QString::number(r.size[1]));
    txtH_ies->setText(QString::number(r.size[2]));
    txtHosyuritu_ies->setText(kv::formatFloat(QStringLiteral("0.00"), r.lampFactor));
    labKiguKouritu_ies->setText(
        QStringLiteral("器具効率：") + kv::formatFloat(QStringLiteral("0.####"), r.kiguKouritu));
    imgKakuPict_ies->show();
    TfmVeskData::drawKakuPict(imgKakuPict_ies, r.halfAngles, r.kelvin);
    labKakudo_ies->setText(r.formatHalfAngleText());
    showIesFluxTexts();
    // The illuminance is recomputed only while its group box is visible.
    if (!gboxCalcLx->isHidden())
        calcLxSingle();
    cmbRireki->setPlaceholderText(QStringLiteral("選択"));
    // Leaves the history combo with no selection, so it shows its placeholder.
    cmbRireki->setCurrentIndex(-1);
    if (!ok) {
        // A failed import leaves the buttons as they were: no empty luminaire can be confirmed.
        setPageEnabled(currentPage, wasEnabled);
        return;
    }
    // Only a successful load enables the page and calls updateSubForms.
    setPageEnabled(currentPage, true);
    updateSubForms();
}

void TfmSelectHinban::showPageRecordOnIes(const hinbanData& given)
{
    // pr is the IES page's record. It only gets its IES lines, and only when the catalogue knows
    // its IES name; the fields shown all come from given.
    hinbanData& pr = record(PageIes);
    // Asterisks are dropped from the shown model number: "AB*12" shows as "AB12".
    txtKataban_ies->setText(QString(given.hinban).remove(u'*'));
    txtLampName_ies->setText(given.lampName);
    txtLampLm_ies->setText(kv::formatFloat(kIesFluxMask, given.lumens));
    txtHosyuritu_ies->setText(kv::formatReal(given.lampFactor));
    txtTeika_ies->setText(QString::number(given.teika));
    if (catalogue() && catalogue()->indexOfIes(pr.iesName) >= 0)
        catalogue()->getIesLines(pr);
    txtLampSuu_ies->setText(QString::number(given.lampCount));
    showIesName(given.iesName);
    txtW_ies->setText(QString::number(given.size[0]));
    txtL_ies->setText(QString::number(given.size[1]));
    txtH_ies->setText(QString::number(given.size[2]));
    showIesFluxTexts();
    setPageEnabled(PageIes, true);
    // A zero or negative price overwrites the number set above with dashes.
    if (given.teika <= 0)
        txtTeika_ies->setText(QStringLiteral("---"));
}

void TfmSelectHinban::txtLampLm_iesChange()
{
    // Colour and hint are reset on each change. They are set again just below when the text does
    // not show the catalogue lumens.
    setFontColour(txtLampLm_ies, Qt::black);
    setShowHint(txtLampLm_ies, false);
    const QString text = txtLampLm_ies->text();
    // Empty text leaves the record unchanged.
    if (text.isEmpty())
        return;
    const double catalogueLumens = currentRecord->catalogueLumens;
    // Red text and a hint mark a flux that differs from the catalogue value, yet the edit still
    // goes on to change the record.
    if (!showsLumens(text, kIesFluxMask, catalogueLumens)) {
        setFontColour(txtLampLm_ies, Qt::red);
        setShowHint(txtLampLm_ies, true);
    }
    // A refused number leaves the record untouched.
    if (!numberRefusal(txtLampLm_ies, text).isEmpty()) {
        showHeldInput();
        return;
    }
    // The flux on screen is the one the results and the charts use at once,
    // as the lamp count and the maintenance factor are: the selection
    // program has no confirmation.
    const double before = currentRecord->lumens;
    // lumensOfText keeps the exact catalogue or record value while the text is only its rounded
    // form. With catalogue lumens 10579.94 the mask shows "10579.9", and that text yields
    // 10579.94, not 10579.9.
    currentRecord->lumens = lumensOfText(text, kIesFluxMask, catalogueLumens, currentRecord->lumens);
    // followRecordEdit is told whether the value really changed; the flux labels are redrawn only
    // then.
    const bool changed = currentRecord->lumens != before;
    if (changed)
        showIesFluxTexts();
    followRecordEdit(changed);
}

void TfmSelectHinban::txtLampSuu_iesChange()
{
    const QString text = txtLampSuu_ies->text();
    if (text.isEmpty())
        return;
    if (!numberRefusal(txtLampSuu_ies, text).isEmpty()) {
        showHeldInput();
        return;
    }
    // Read as the confirmation reads it.
    const int count = kv::truncToInt(numberOf(txtLampSuu_ies, 1));
    // An unchanged count returns before followRecordEdit runs.
    if (count == currentRecord->lampCount)
        return;
    currentRecord->lampCount = count;
    showIesFluxTexts();
    followRecordEdit(true);
}

void TfmSelectHinban::txtHosyuritu_iesChange()
{
    const QString text = txtHosyuritu_ies->text();
    // This is captured before the refusal check so the final comparison sees the factor from
    // before this edit.
    const double before = currentRecord->lampFactor;
    if (!numberRefusal(txtHosyuritu_ies, text).isEmpty()) {
        showHeldInput();
        return;
    }
    // Empty text keeps the old factor, so followRecordEdit receives false.
    if (!text.isEmpty())
        currentRecord->lampFactor = numberOf(txtHosyuritu_ies, 1.0);
    followRecordEdit(currentRecord->lampFactor != before);
}

void TfmSelectHinban::showIesFluxTexts()
{
    const hinbanData& r = *currentRecord;
    labLm_ies->setText(QStringLiteral("lm x ") + QString::number(r.lampCount));
    labKiguLm_ies->setText(
        QStringLiteral("器具光束：") + kv::formatFloat(QStringLiteral("0.0"), r.kiguKouritu * r.lumens * r.lampCount));
}

void TfmSelectHinban::setIesRireki()
{
    TfmVeskData* cat = catalogue();
    if (!cat)
        return;
    // Blocking signals keeps the refill and reset from running cmbRirekiChange.
    const QSignalBlocker block(cmbRireki);
    // IES names are merged with the existing items in case-insensitive order, and existing item
    // data is kept.
    insertSortedAll(cmbRireki, cat->iesNames());
    cmbRireki->setCurrentIndex(-1);
}

void TfmSelectHinban::clearIesRireki()
{
    {
        // The inner scope ends this blocker before the catalogue's list is cleared.
        const QSignalBlocker block(cmbRireki);
        cmbRireki->clear();
        cmbRireki->setPlaceholderText(QStringLiteral("選択してください"));
        cmbRireki->setCurrentIndex(-1);
    }
    if (catalogue())
        catalogue()->clearIesList();
}

void TfmSelectHinban::cmbRirekiChange()
{
    const QString name = cmbRireki->currentText();
    // Empty text, as after setCurrentIndex(-1), does nothing.
    if (name.isEmpty() || !catalogue())
        return;
    catalogue()->selectIes(name, *currentRecord);
    // The record is marked as coming from the IES page before setHinbanData receives it.
    currentRecord->sourcePage = PageIes;
    setHinbanData(*currentRecord);
}

// ---- Category tree page -------------------------------------------------

void TfmSelectHinban::loadCgrTree()
{
    // The tree loads once. Without a catalogue the flag stays false, so a later call can still
    // load it.
    if (cgrTreeLoaded_ || !catalogue())
        return;
    cgrTreeLoaded_ = true;
    // The blocker keeps tvChange from running while the tree is filled and its current item
    // cleared.
    const QSignalBlocker block(tv);
    catalogue()->loadCgrTree(tv);
    tv->setCurrentItem(nullptr);
}

int TfmSelectHinban::nodeIndex(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    int index = 0;
    // Items are counted in the iterator's pre-order over the whole tree, collapsed branches
    // included. nodeAt walks the same order, so nodeAt(nodeIndex(x)) returns x; both take linear
    // time.
    for (QTreeWidgetItemIterator it(tv); *it; ++it, ++index) {
        if (*it == item)
            return index;
    }
    return -1;
}

QTreeWidgetItem* TfmSelectHinban::nodeAt(int index) const
{
    if (index < 0)
        return nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(tv); *it; ++it, ++i) {
        if (i == index)
            return *it;
    }
    return nullptr;
}

void TfmSelectHinban::tvChange()
{
    QTreeWidgetItem* node = tv->currentItem();
    // Only leaf items show a lamp list; category nodes with children return.
    if (!node || node->childCount() > 0)
        return;
    labHinban_tv->setText(node->text(0));
    showLampListTree(node->text(0), lbLamp_tv);
}

void TfmSelectHinban::showLampListTree(const QString& key, QListWidget* list)
{
    TfmVeskData* cat = catalogue();
    QStringList rows;
    if (cat) {
        rows = cat->findLampRows(key);
        // If the exact key finds nothing, it is split at its first underscore and searched again:
        // "AB_12_3" becomes "AB" and "12_3".
        const qsizetype pos = key.indexOf(u'_');
        if (rows.isEmpty() && pos >= 0)
            rows = cat->findLampRowsEx(key.left(pos), key.mid(pos + 1));
    }
    // The list is shown even when rows is empty, which empties it.
    showLampRows(rows, list);
}

// ---- Usage page ----------------------------------------------------------

void TfmSelectHinban::cmbCgr1Change()
{
    QStringList items;
    // The second level's items come from the first-level text with an empty second level.
    if (catalogue())
        catalogue()->setCgrList(items, cmbCgr1->currentText(), QString());
    // Both lower combos are emptied with signals blocked, so their change handlers do not run. The
    // third stays empty until a second-level choice.
    for (QComboBox* c : { cmbCgr2, cmbCgr3 }) {
        const QSignalBlocker block(c);
        c->clear();
        c->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker block(cmbCgr2);
        cmbCgr2->addItems(items);
        cmbCgr2->setCurrentIndex(-1);
    }
    cmbCgr3->setToolTip(QString());
}

void TfmSelectHinban::cmbCgr2Change()
{
    QStringList items;
    if (catalogue())
        catalogue()->setCgrList(items, cmbCgr1->currentText(), cmbCgr2->currentText());
    const QSignalBlocker block(cmbCgr3);
    cmbCgr3->clear();
    cmbCgr3->addItems(items);
    cmbCgr3->setCurrentIndex(-1);
    cmbCgr3->setToolTip(QString());
}

void TfmSelectHinban::cmbCgr3Change()
{
    // An empty model number makes showYoutoHinban select the first row.
    showYoutoHinban(QString());
    cmbCgr3->setToolTip(kv::plainToolTip(cmbCgr3->currentText()));
}

void TfmSelectHinban::lbHinban_youtoClick()
{
    if (QListWidgetItem* item = lbHinban_youto->currentItem())
        showLampList(item->text(), lbLamp_youto);
}

void TfmSelectHinban::showYoutoHinban(const QString& hinban)
{
    TfmVeskData* cat = catalogue();
    if (!cat)
        return;
    QStringList items;
    cat->findYoutoHinban(items, cmbCgr1->currentText(), cmbCgr2->currentText(), cmbCgr3->currentText());
    int selected = -1;
    // If a model number appears more than once, the last match wins.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] == hinban)
            selected = static_cast<int>(i);
    }
    {
        const QSignalBlocker block(lbHinban_youto);
        lbHinban_youto->clear();
        lbHinban_youto->addItems(items);
    }
    // With no matches the list is already emptied; the page is cleared and a message box is shown.
    if (items.isEmpty()) {
        clearPage(currentPage);
        kv::messageBox(QStringLiteral("該当する品番がありません"), kv::MsgButtons::Ok, this);
        return;
    }
    // The first row is used when the wanted model number is not listed.
    const int index = selected < 0 ? 0 : selected;
    selectRow(lbHinban_youto, index);
    const QString lux = cat->youtoLux;
    showLampList(lbHinban_youto->item(index)->text(), lbLamp_youto);
    labLx_youto->setText(QStringLiteral("推奨照度：") + lux + QStringLiteral(" lx"));
}

void TfmSelectHinban::showYoutoUnavailable()
{
    TabSheet2->setEnabled(false);
    labLx_youto->setText(QStringLiteral("現在ご利用いただけません"));
    labLx_youto->show();
}

void TfmSelectHinban::setYoutoPage(const hinbanData& r)
{
    TfmVeskData* cat = catalogue();
    if (!cat)
        return;
    // The first level is filled only once, while it is still empty.
    if (cmbCgr1->count() == 0) {
        QStringList items;
        cat->setCgrList(items, QString(), QString());
        const QSignalBlocker block(cmbCgr1);
        cmbCgr1->addItems(items);
    }
    std::array<QString, 3> cats;
    QStringList items2;
    QStringList items3;
    // The usage code gives the three category texts and the items of the lower two levels.
    cat->setYoutoCgr(QString::number(r.youtoCode), cats, items2, items3);
    {
        const QSignalBlocker b2(cmbCgr2);
        const QSignalBlocker b3(cmbCgr3);
        cmbCgr2->clear();
        cmbCgr2->addItems(items2);
        cmbCgr3->clear();
        cmbCgr3->addItems(items3);
    }
    const std::array<QComboBox*, 3> combos { cmbCgr1, cmbCgr2, cmbCgr3 };
    for (size_t i = 0; i < combos.size(); ++i) {
        const QSignalBlocker block(combos[i]);
        // Categories must match exactly. A text not in its list leaves that combo at whatever
        // index its refill gave it.
        const int k = combos[i]->findText(cats[i], Qt::MatchExactly);
        if (k >= 0)
            combos[i]->setCurrentIndex(k);
    }
    // The record's model number is passed so that its row is preselected.
    showYoutoHinban(r.hinban);
}
