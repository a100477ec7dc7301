// SPDX-License-Identifier: GPL-3.0-or-later
// Registering rooms and luminaires on the sheet and the rule of one product
// per symbol, kept together with the luminaire list.
#include "sheet/kalvistaMain.h"

#include "catalogue/selectHinban.h"
#include "catalogue/web.h"
#include "charts/fmBunpu.h"
#include "charts/fmRoom.h"
#include "core/inputRules.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/sheetGrid.h"
#include "platform/gui/windows.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

using C = SheetColumns;

/** The name of the product field a comparison code reports. */
QString changedFieldName(int code)
{
    // Indexed by the code from `compareProduct`. Code 0 and any code out of range give an empty
    // name.
    static const char16_t* const names[] = { u"", u"品番", u"ランプ", u"登録ランプ", u"配光", u"消費電力",
        u"ランプ光束", u"保守率", u"定価", u"照明率" };
    if (code < 0 || code >= static_cast<int>(std::size(names)))
        return {};
    return QString::fromUtf16(names[code]);
}

/**
 * A row whose symbol stands for another product: says so and marks the symbol
 * with "*", in the record too, so a redraw keeps the mark.
 */
void markKigouConflict(QWidget* parent, SheetModel& sheet, luxData& rec, int row)
{
    // Called for a row that carries a symbol but a different product number. The "*" prefix keeps
    // `countKigou` from counting the row under that symbol afterwards.
    kv::messageBox(QString::number(row)
            + QStringLiteral("行の同記号登録品番が他と異なります\r\n記号の前に*を追記しますので\r\nご確認ください"),
        kv::MsgButtons::Ok, parent);
    rec.getHinban()->kigou = u'*' + rec.getHinban()->kigou;
    sheet.setCell(C::ColKigou, row, u'*' + sheet.cell(C::ColKigou, row));
}

/**
 * Refills the room combo box whenever the planner moves into it. Its own
 * drop-down list closing, or the window coming back to the front, gives it the
 * focus again too: a refill then would drop the room just picked.
 */
class ComboFocusFilter final : public QObject {
public:
    ComboFocusFilter(TfmKalvista* window, QObject* parent)
        : QObject(parent)
        , window_(window)
    {
    }

protected:
    // The filter never consumes the event: it returns the base filter's result, so the combo box
    // still takes the focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                window_->cmbBunpuEnter();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfmKalvista* window_;
};

} // namespace

// Connects the registration buttons and menu items found by name. An item or button that is not
// found is skipped. The delete and list menu items are also enabled; the web search item is only
// connected.
void TfmKalvista::wireRegistration()
{
    if (QPushButton* kigu = findChild<QPushButton*>(QStringLiteral("btnInputKigu")))
        connect(kigu, &QPushButton::clicked, this, &TfmKalvista::btnInputKiguClick);
    const auto wire = [this](const QString& caption, void (TfmKalvista::*slot)()) {
        if (QAction* a = menuAction(caption)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, slot);
        }
    };
    wire(QStringLiteral("部登録を消去"), &TfmKalvista::menuRoomDelClick);
    wire(QStringLiteral("器具登録を消去"), &TfmKalvista::menuKiguDelClick);
    wire(QStringLiteral("品番リストを表示"), &TfmKalvista::menuShowHinbanListClick);
    if (QAction* web = menuAction(QStringLiteral("登録品番をWEBで検索")))
        connect(web, &QAction::triggered, this, &TfmKalvista::menuWebSearchClick);
    if (QPushButton* bunpu = findChild<QPushButton*>(QStringLiteral("btnBunpu")))
        connect(bunpu, &QPushButton::clicked, this, &TfmKalvista::btnBunpuClick);
    cmbBunpu_->installEventFilter(new ComboFocusFilter(this, cmbBunpu_));
    // A button the program never shows: the list rebuilt from the sheet.
    auto* rebuild = new QPushButton(centralWidget());
    // The button is found by this object name. Clicking it clears the luminaire list, refills it
    // from the sheet's symbols and then shows the window.
    rebuild->setObjectName(QStringLiteral("btnRebuildList"));
    rebuild->setVisible(false);
    connect(rebuild, &QPushButton::clicked, this, [this] {
        rebuildListFromSheet();
        menuShowHinbanListClick();
    });
    connect(sg_, &SheetGrid::kigouEntered, this, [this](int row) {
        // A symbol typed while the grid does not have the focus is not applied here. The cell is
        // read again when the deferred call runs, so it gets the text the editor committed.
        if (!gridFocused())
            return;
        // The editor that took the Enter key is still at work: the symbol is applied after it.
        QTimer::singleShot(0, this, [this, row] { applyKigou(row, sheet_->cell(C::ColKigou, row)); });
    });
}

// ---- Room registration ----------------------------------------------------------

bool TfmKalvista::nextRegistrationRow(int& row, const QString& question, bool yesNo)
{
    // The next row takes a row of its own or pushes the rows below down.
    const bool growing = row + 1 >= sheet_->gridRowCount();
    // A row past the grid's end counts as beyond. Only an empty or beyond row is taken as it is;
    // any other row means a row must be inserted.
    const int kind = growing ? C::RowBeyond : sheet_->getRowKind(row + 1);
    const bool pushesDown = kind != C::RowEmpty && kind != C::RowBeyond;
    // Refused when the next row would pass `kMaxSheetRows` or the rows below cannot be pushed
    // down. The return is false and `row` is unchanged.
    if (row + 1 > kv::kMaxSheetRows || (pushesDown && !sheet_->roomForRows(row + 1, 1))) {
        kv::messageBox(kv::tooManyRowsMessage(QStringLiteral("登録できません")), kv::MsgButtons::Ok, this);
        return false;
    }
    if (growing) {
        // The loops never run past the end of the sheet: the last row gets one below it.
        sheet_->setGridRowCount(row + 2);
        sheet_->syncRowList();
        sheet_->numberRows();
    } else if (pushesDown) {
        // A decline returns false, leaving the taken row untouched and `row` unchanged. Callers
        // end their loops on false.
        const int answer = kv::messageBox(question, yesNo ? kv::MsgButtons::YesNo : kv::MsgButtons::OkCancel, this);
        if (answer != (yesNo ? kv::mrYes : kv::mrOk))
            return false;
        sheet_->insertGridRows(row + 1, 1);
        sheet_->dropRowsPastTheLast();
        sheet_->syncRowList();
        sheet_->numberRows();
    }
    // On success, `row` is the new row and the cursor is on its product column, where the next
    // luminaire is registered.
    ++row;
    selectCell(C::ColHinban, row);
    return true;
}

// The dialog is loaded once and keeps its values between rooms. In each pass, a cancel ends the
// loop. Otherwise the room is stored, and the row above is recalculated as well. Changing a row
// that already had a room, or a row that already has a luminaire, stops after that row. A new room
// leads into luminaire registration, then the planner is asked about another room on the next row.
// The row where the loop stops is recalculated last.
void TfmKalvista::btnInputRoomClick()
{
    if (!fmRoom)
        return;
    sheet_->syncRowList();
    int row = std::max(sg_->currentRow(), 1);
    // Without a record for the row, neither the room copy nor the dialog is used.
    if (!sheet_->record(row))
        return;
    scratchRoom_->copyRoom(*sheet_->record(row)->getRoom());
    fmRoom->loadRoomDialog(scratchRoom_.get());
    // Each further room starts from the values last entered: the dialog is not filled again.
    for (;;) {
        luxData* rec = sheet_->record(row);
        const bool hadRoom = rec->hasRoom();
        if (kv::execFrom(fmRoom, this) != kv::mrOk)
            break;
        rec->setRoom(*scratchRoom_);
        sheet_->showRoomCells(row);
        if (row > 1)
            sheet_->recalcRoom(row - 1);
        if (hadRoom) {
            sheet_->recalcRoom(row);
            break;
        }
        if (rec->hasKigu())
            break;
        continueKiguInput();
        // `continueKiguInput` may have moved the cursor down through `nextRegistrationRow`. The
        // next room goes after the last luminaire row.
        row = std::max(sg_->currentRow(), 1);
        if (kv::messageBox(QStringLiteral("続けて部屋登録しますか？"), kv::MsgButtons::YesNo, this) != kv::mrYes)
            break;
        if (!nextRegistrationRow(row, QStringLiteral("次の行にデータが登録されていますので\r\n１行挿入します"), false))
            break;
    }
    sheet_->recalcRoom(row);
}

// ---- Luminaire registration --------------------------------------------------

void TfmKalvista::prepareSelection(TfmSelectHinban& sel, bool withKigouList)
{
    // With the list, the window gets the symbols in use to choose from. Otherwise the
    // symbol-registration group is hidden. In both cases the lux and count group is shown.
    if (withKigouList && fmLuxList) {
        sel.setKiguList(fmLuxList->makeKigouListText());
        sel.setLiveKigouSet(fmLuxList->kigouSet());
    } else {
        sel.gboxKigouTouroku->hide();
    }
    sel.gboxKigou->hide();
    sel.txtLxRitu_other->setEnabled(true);
    sel.gboxSetLxDaisuu->show();
}

namespace {

/**
 * The target illuminance and count typed in the selection window go into the
 * row's product, read as the window judged them: whole numbers, full-width
 * digits as ASCII. The count goes in as the sheet shows it.
 */
void takeLxDaisuu(const TfmSelectHinban& sel, hinbanData& p)
{
    // Each value is taken only when the rule refuses nothing and yields a number, and it is cut to
    // a whole `int32_t`. For example, a typed "500" sets `targetLux` to 500. Text that is refused
    // or empty leaves the product's value as it was.
    const kv::NumberRule target = kv::numberRule(kv::InputKind::TargetLux);
    const kv::NumberRule count = kv::numberRule(kv::InputKind::Count);
    if (kv::typedRefusal(target, sel.txtSetLx->text()).isEmpty()) {
        if (const std::optional<double> lux = kv::ruledNumber(target, sel.txtSetLx->text()))
            p.targetLux = int32_t(*lux);
    }
    if (kv::typedRefusal(count, sel.txtSetDaisuu->text()).isEmpty()) {
        if (const std::optional<double> n = kv::ruledNumber(count, sel.txtSetDaisuu->text()))
            p.daisuuOverrideText = QString::number(int32_t(*n));
    }
}

} // namespace

// A symbol starting with "*" must be changed before registering. A symbol already in the list
// cannot be given to a row without a luminaire, or to a luminaire whose own symbol differs; in
// both cases the cell goes back to the record's symbol. After OK, one of two things happens. A
// symbol chosen in the window is applied to the row and nothing else is taken. Otherwise the
// product is compared and stored, the typed target and count are taken, and the row, its room, the
// price total and the list are updated.
void TfmKalvista::btnInputKiguClick()
{
    TfmSelectHinban* sel = fmSelectHinban;
    if (!sel)
        return;
    sheet_->syncRowList();
    const int r = std::max(sg_->currentRow(), 1);
    if (sheet_->cell(C::ColKigou, r).startsWith(u'*')) {
        kv::messageBox(QStringLiteral("先に記号を変更して再登録してください"), kv::MsgButtons::Ok, this);
        return;
    }
    // The button holds the focus: leaving the symbol column here applies nothing.
    {
        // `kigouHeld_` is true only while the cursor moves off the symbol column. The rollback
        // restores the earlier value at the end of the block.
        const QScopedValueRollback held(kigouHeld_, true);
        sg_->setCurrentCell(C::ColHinban, r);
    }
    luxData* rec = sheet_->record(r);
    if (!rec)
        return;
    const QString s = sheet_->cell(C::ColKigou, r);
    if (fmLuxList && fmLuxList->isKigouRegistered(s)) {
        if (!rec->hasKigu()) {
            kv::messageBox(s + QStringLiteral("には既に登録された型番があります。"), kv::MsgButtons::Ok, this);
            sheet_->setCell(C::ColKigou, r, rec->getHinban()->kigou);
            return;
        }
        if (rec->getHinban()->kigou != s) {
            kv::messageBox(s + QStringLiteral("には既に登録された型番があるため\r\nこの操作は行えません"),
                kv::MsgButtons::Ok, this);
            sheet_->setCell(C::ColKigou, r, rec->getHinban()->kigou);
            return;
        }
    }
    prepareSelection(*sel, true);
    if (rec->hasKigu()) {
        sel->setHinbanData(*rec->getHinban());
    } else {
        sel->clearHinbanData();
        sel->getHinbanData()->kigou = s;
    }
    if (kv::execFrom(sel, this) != kv::mrOk || !sel->getHinbanData())
        return;
    // The window may have been used from elsewhere meanwhile: take the row again.
    rec = sheet_->record(r);
    if (!sel->chosenKigou().isEmpty()) {
        sheet_->setCell(C::ColKigou, r, sel->chosenKigou());
        // Forcing lets `setKigouFromCell` apply the symbol although the button, not the grid,
        // holds the focus.
        const QScopedValueRollback forced(kigouForced_, true);
        setKigouFromCell(r, sel->chosenKigou());
        return;
    }
    const QString old = sheet_->cell(C::ColKigou, r);
    // The symbol group is hidden: the product is registered under the row's symbol, whichever
    // page of the window it came from.
    hinbanData result = *sel->getHinbanData();
    result.kigou = old;
    hinbanData& mine = *rec->getHinban();
    // Size and input watts are copied even when the product compares as unchanged.
    mine.size = result.size;
    mine.inputWatts = result.inputWatts;
    // The same product again changes nothing of it; a target or count typed
    // in the window is taken all the same.
    if (const int code = mine.compareProduct(&result); code >= 0) {
        // With no other row using the symbol, the product simply replaces the row's product. When
        // exactly one row (this one) uses it, the list entry is stored as well. With several rows,
        // `replaceKigu` asks first; a cancel returns before the typed target and count are taken.
        const int n = countKigou(old);
        if (n == 1 && fmLuxList)
            fmLuxList->storeHinban(result);
        if (n <= 1) {
            rec->setHinban(result);
        } else {
            const int answer = replaceKigu(mine, result, 1, code);
            if (answer == kv::mrCancel)
                return;
            if (answer == kv::mrYes && fmLuxList)
                fmLuxList->storeHinban(result);
        }
    }
    takeLxDaisuu(*sel, *rec->getHinban());
    sheet_->showKiguCells(r);
    sheet_->showRoomCells(r);
    sheet_->recalcRoom(r);
    if (sheet_->priceInNotes() == 1)
        sheet_->showTeikaTotal();
    if (fmLuxList)
        fmLuxList->recountList();
}

void TfmKalvista::continueKiguInput()
{
    TfmSelectHinban* sel = fmSelectHinban;
    if (!sel)
        return;
    prepareSelection(*sel, false);
    int row = std::max(sg_->currentRow(), 1);
    for (;;) {
        sel->clearHinbanData();
        if (kv::execFrom(sel, this) != kv::mrOk || !sel->getHinbanData())
            return;
        sheet_->syncRowList();
        luxData* rec = sheet_->record(row);
        if (!rec)
            return;
        rec->setHinban(*sel->getHinbanData());
        // Luminaires registered in a row get no symbol and stay out of the list.
        rec->getHinban()->kigou.clear();
        takeLxDaisuu(*sel, *rec->getHinban());
        sheet_->showKiguCells(row);
        sheet_->recalcRoom(row);
        if (kv::messageBox(QStringLiteral("同じ部屋に、続けて器具登録しますか？"), kv::MsgButtons::YesNo, this)
            != kv::mrYes)
            return;
        // No at a taken row ends the loop: that row is never overwritten.
        if (!nextRegistrationRow(row, QStringLiteral("次の行にデータが登録されています。\r\n１行挿入しますか？"), true))
            return;
    }
}

// ---- Symbols ------------------------------------------------------------------------

int TfmKalvista::countKigou(const QString& text) const
{
    // Cells are compared exactly, so "*A" and "a" are not counted as "A". Rows 1 to the grid's
    // last row are scanned.
    if (text.isEmpty())
        return 0;
    int n = 0;
    for (int r = 1; r < sheet_->gridRowCount(); ++r) {
        if (sheet_->cell(C::ColKigou, r) == text)
            ++n;
    }
    return n;
}

// Applies the symbol only while the grid has the focus or while `kigouForced_` is set.
void TfmKalvista::setKigouFromCell(int row, const QString& text)
{
    if (!gridFocused() && !kigouForced_)
        return;
    applyKigou(row, text);
}

// Setting the same symbol again does nothing. Clearing a symbol removes the old symbol from the
// list. A symbol already in the list gives the row that entry's product. A new symbol stays on the
// row's product, and it is added to the list only when the product has photometric data.
void TfmKalvista::applyKigou(int row, const QString& text)
{
    luxData* rec = row >= 1 ? sheet_->record(row) : nullptr;
    if (!rec)
        return;
    hinbanData& p = *rec->getHinban();
    if (text == p.kigou)
        return;
    if (text.isEmpty()) {
        if (!p.kigou.isEmpty() && fmLuxList) {
            fmLuxList->removeKigou(p.kigou);
            fmLuxList->recountList();
        }
        p.kigou.clear();
        return;
    }
    if (hinbanData* entry = fmLuxList ? fmLuxList->findKigou(text) : nullptr) {
        rec->assignHinban(*entry);
    } else {
        p.kigou = text;
        if (p.hasPhotometry() && fmLuxList)
            fmLuxList->addNewHinban(p);
    }
    if (fmLuxList)
        fmLuxList->recountList();
    refreshSheet();
}

// Returns `mrYes` without asking when either symbol is empty or no row carries `o`'s symbol. On
// Yes or OK, each row with that symbol and `o`'s product number (ignoring "*") gets `p`. A row
// with another number is marked instead: for example, with "A" on rows 3 and 7 and a different
// number on row 7, row 7 becomes "*A". On No, `o` takes `p`'s product under a "*" symbol. The
// price total is refreshed for every answer.
int TfmKalvista::replaceKigu(hinbanData& o, const hinbanData& p, int ask, int code, QWidget* asker)
{
    if (o.kigou.isEmpty() || p.kigou.isEmpty())
        return kv::mrYes;
    const int n = countKigou(o.kigou);
    if (n == 0)
        return kv::mrYes;
    QString question = QStringLiteral("記号が同じものが ") + QString::number(n)
        + QStringLiteral(" 箇所あります。\r\n全て置き換えますか？");
    if (code > 0)
        question = changedFieldName(code) + QStringLiteral("が変更されました\r\n") + question;
    const int answer = kv::messageBox(
        question, ask == 1 ? kv::MsgButtons::YesNoCancel : kv::MsgButtons::OkCancel, asker ? asker : this);
    if (answer == kv::mrYes || answer == kv::mrOk) {
        // o may be the product of one of the rows that change below.
        const hinbanData copy = o;
        for (int i = 1; i < sheet_->gridRowCount(); ++i) {
            if (sheet_->cell(C::ColKigou, i) != copy.kigou)
                continue;
            luxData* rec = sheet_->record(i);
            if (!rec)
                continue;
            QString number = sheet_->cell(C::ColHinban, i);
            number.remove(u'*');
            if (number != copy.hinban) {
                markKigouConflict(this, *sheet_, *rec, i);
                continue;
            }
            rec->assignHinban(p);
            sheet_->showKiguCells(i);
            sheet_->recalcRoom(i);
        }
    } else if (answer == kv::mrNo) {
        kv::messageBox(QStringLiteral("同じ記号に異なる品番は登録できません\r\n新しい記号で再度登録しなおして下さい"),
            kv::MsgButtons::Ok, this);
        o.assignProduct(p);
        o.kigou = u'*' + o.kigou;
    }
    if (sheet_->priceInNotes() == 1)
        sheet_->showTeikaTotal();
    return answer;
}

// The rows are scanned from the bottom up, so deleting row i does not shift rows not yet visited.
// Luminaire-only rows are removed. Other rows, such as room rows, keep the row and lose only the
// product. A row whose number differs is marked "*" instead. The sheet is refreshed and renumbered
// even when nothing was deleted.
void TfmKalvista::deleteKigu(const hinbanData& e)
{
    const int n = countKigou(e.kigou);
    bool go = false;
    if (n > 0) {
        go = kv::messageBox(QStringLiteral("記号が同じものが ") + QString::number(n)
                     + QStringLiteral(" 箇所あります。\r\n全て削除しますか？"),
                 kv::MsgButtons::YesNo, this)
            == kv::mrYes;
    }
    if (go) {
        for (int i = sheet_->gridRowCount() - 1; i >= 1; --i) {
            if (sheet_->cell(C::ColKigou, i) != e.kigou)
                continue;
            luxData* rec = sheet_->record(i);
            if (!rec || !rec->hasKigu())
                continue;
            if (sheet_->cell(C::ColHinban, i) != e.hinban) {
                markKigouConflict(this, *sheet_, *rec, i);
                continue;
            }
            if (rec->getKind() == C::RowKigu)
                deleteRows(i, i);
            else
                rec->getHinban()->resetProduct();
        }
    }
    refreshSheet();
    sheet_->numberRows();
}

// With symbols that differ only in case, the first row's product is the one listed. Rows whose
// `dbIndex` is below −1 are left out of the list.
void TfmKalvista::rebuildListFromSheet()
{
    if (!fmLuxList)
        return;
    fmLuxList->clearList();
    // Symbols by their case-folded text: each row is looked up once, and an
    // empty row is read without making a product record for it.
    QSet<QString> seen;
    const SheetModel& sheet = *sheet_;
    for (int i = 1; i < sheet.recordCount(); ++i) {
        const hinbanData& p = *sheet.record(i)->getHinban();
        if (p.kigou.isEmpty() || p.dbIndex < -1)
            continue;
        const QString key = p.kigou.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        fmLuxList->addHinban(p, 1);
    }
    fmLuxList->showList();
    fmLuxList->setListPath(documentPath_);
}

// ---- Clearing a row's room or luminaire -------------------------------------------

void TfmKalvista::menuRoomDelClick()
{
    // Only the room is reset. The row's luminaire and its cells stay.
    const int row = sg_->currentRow();
    luxData* rec = row >= 1 ? sheet_->record(row) : nullptr;
    if (!rec)
        return;
    rec->getRoom()->resetRoom();
    sheet_->clearRoomCells(row);
    sheet_->showRoomCells(row);
    refreshSheet();
}

// Only the product is reset; the row and its room stay.
void TfmKalvista::menuKiguDelClick()
{
    const int row = sg_->currentRow();
    luxData* rec = row >= 1 ? sheet_->record(row) : nullptr;
    if (!rec)
        return;
    rec->getHinban()->resetProduct();
    sheet_->showKiguCells(row);
    refreshSheet();
}

// ---- Distribution and web search ----------------------------------------------------

void TfmKalvista::cmbBunpuEnter()
{
    // The blocker keeps clearing and adding from sending change signals. Index −1 and the prompt
    // are set again after the loop, because adding the first item to an empty combo box makes it
    // current.
    const QSignalBlocker block(cmbBunpu_);
    cmbBunpu_->clear();
    cmbBunpu_->setEditText(QStringLiteral("部屋を選択してください"));
    const int used = sheet_->countUsedRows();
    for (int r = 1; r < used; ++r) {
        if (kv::isRoomKind(sheet_->getRowKind(r)))
            cmbBunpu_->addItem(QStringLiteral("[") + QString::number(r) + QStringLiteral("]")
                + sheet_->cell(C::ColFloor, r) + u' ' + sheet_->cell(C::ColRoomName, r));
    }
    cmbBunpu_->setCurrentIndex(-1);
    cmbBunpu_->setEditText(QStringLiteral("部屋を選択してください"));
}

// The row number is read back from the item text. For example, "[12]1F 事務室" gives row 12. Typed
// text without "[n]", or no selection, is refused. So is a room whose area is 0 or not a number,
// and a room with no luminaire that can go into the distribution list. `bunpuRequested` is emitted
// even when the distribution window is missing.
void TfmKalvista::btnBunpuClick()
{
    const QString text = cmbBunpu_->currentText();
    const qsizetype close = text.indexOf(u']');
    int row = 0;
    if (cmbBunpu_->currentIndex() < 0 || !text.startsWith(u'[') || close < 0
        || !kv::tryParseInt(QStringView(text).mid(1, close - 1), row)) {
        kv::messageBox(QStringLiteral("部屋を選択してください"), kv::MsgButtons::Ok, this);
        return;
    }
    if (kv::parseRealDef(sheet_->cell(C::ColArea, row), 0) == 0) {
        kv::messageBox(QStringLiteral("部屋形状の登録が正しくありません"), kv::MsgButtons::Ok, this);
        return;
    }
    if (makeBunpuList(row) == 0) {
        kv::messageBox(QStringLiteral("この部屋には分布計算可能な器具がありません"), kv::MsgButtons::Ok, this);
        return;
    }
    if (fmBunpu) {
        fmBunpu->projectName = kenmei();
        fmBunpu->personName = tantou();
        fmBunpu->dateText = dateText();
        fmBunpu->showBunpu(bunpuList_.get(), this);
        fmBunpu->documentPath = documentPath();
    }
    emit bunpuRequested(row);
}

// Product numbers are taken from luminaire rows, and repeats are dropped. They are sorted by
// locale without regard to case, and each is followed by a comma. For example, "B-2" and "a-1"
// give "a-1,B-2,".
QString TfmKalvista::makeHinbanListText() const
{
    QStringList numbers;
    const int used = sheet_->countUsedRows();
    for (int r = 1; r < used; ++r) {
        const luxData* rec = sheet_->record(r);
        if (!rec || !rec->hasKigu())
            continue;
        const QString& number = rec->getHinban()->hinban;
        if (!numbers.contains(number))
            numbers << number;
    }
    std::sort(numbers.begin(), numbers.end(),
        [](const QString& a, const QString& b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    QString text;
    for (const QString& n : numbers)
        text += n + u',';
    return text;
}

void TfmKalvista::menuWebSearchClick()
{
    if (web_)
        web_->openToolbox(makeHinbanListText());
}

// ---- The list window from the sheet -----------------------------------------------

void TfmKalvista::menuShowHinbanListClick()
{
    if (!fmLuxList)
        return;
    kv::showWindowFrom(fmLuxList, this);
    fmLuxList->raise();
}

// Unchecking also brings the main window back in front of the list window.
void TfmKalvista::menuZenmenClick()
{
    const bool on = menuZenmen_->isChecked();
    if (fmLuxList)
        fmLuxList->setTopMost(on);
    if (!on) {
        raise();
        activateWindow();
    }
}

// Choices other than the two list choices do nothing. Loading the list file happens after the
// window is shown.
void TfmKalvista::showListForChoice(int choice)
{
    if (!fmLuxList || (choice != TfmLuxStart::InputList && choice != TfmLuxStart::LoadList))
        return;
    kv::showWindowFrom(fmLuxList, this);
    if (choice == TfmLuxStart::LoadList)
        fmLuxList->loadListFile();
}
