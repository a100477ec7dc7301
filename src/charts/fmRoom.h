// SPDX-License-Identifier: GPL-3.0-or-later
// The room dialog "部屋の登録": floor, name, size, working plane,
// reflectances and environment of one room.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class roomData;

/**
 * Edits a room the caller owns: loadRoomDialog remembers it (not owned, not
 * freed), the caller shows the dialog modally, and only a confirmation that
 * passes every check writes into it. The dialog keeps its choices between
 * uses.
 *
 * The sheet's dialog chooses the reflectances from presets and marks the
 * room registered. The selection program's dialog chooses the reflectances
 * and the environment from editable combo boxes, stores any whole
 * reflectance from 0 to 100 %, and leaves the preset and the registered mark
 * alone.
 *
 * Both take their numbers by the room dialogs' rule (kv::roomDialogRefusal):
 * a room registered for the calculations to come needs a floor and a height,
 * which the boxes that compute at once do not. The sheet's custom
 * reflectances stay within the limits of a room the lumen method works with
 * (roomData::kMaxCeilingReflectance and its neighbours). Each number box is
 * judged when its edit is finished, and the confirmation judges them all
 * again, in the order ceiling, wall, floor, width, depth, height, working
 * plane.
 */
class TfmRoom : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Sheet, Selection };

    explicit TfmRoom(QWidget* parent = nullptr, Variant variant = Variant::Sheet);

    Variant variant() const { return variant_; }

    /** Remembers @p room and shows its values. */
    void loadRoomDialog(roomData* room);

    // Components, by their own names.
    QLineEdit* txtFloor = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLineEdit* txtMaguchi = nullptr;
    QLineEdit* txtOkuyuki = nullptr;
    QLineEdit* txtTakasa = nullptr;
    QLineEdit* txtCalcH = nullptr;
    QRadioButton* rbtnHansya1 = nullptr;
    QRadioButton* rbtnHansya2 = nullptr;
    QRadioButton* rbtnHansya3 = nullptr;
    QRadioButton* rbtnHansya0 = nullptr;
    QLineEdit* txtTen = nullptr;
    QLineEdit* txtKabe = nullptr;
    QLineEdit* txtYuka = nullptr;
    QRadioButton* rbtnKankyouG = nullptr;
    QRadioButton* rbtnKankyouN = nullptr;
    QRadioButton* rbtnKankyouB = nullptr;
    QRadioButton* rbtnKankyouS = nullptr;
    // The selection program's dialog instead of the radios and custom edits.
    QComboBox* cmbTen = nullptr;
    QComboBox* cmbKabe = nullptr;
    QComboBox* cmbYuka = nullptr;
    QComboBox* cmbKankyou = nullptr;
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* labCEC_L = nullptr;

    // The presets and radios below belong to the sheet's dialog; the selection
    // program's dialog has no preset (0) and reads its combo boxes.
    /** 1, 2 or 3 for the presets, 0 for the custom reflectances. */
    int getReflectancePreset() const;
    /** Ceiling, wall and floor percent; a custom text that is not an integer gives -1. */
    void getReflectances(int& ceiling, int& wall, int& floorPercent);
    /** 0 good, 1 normal, 2 poor, 3 initial value. */
    int getEnvironment() const;
    void setReflectancePreset(const roomData& room);
    void setEnvironment(int condition);

public slots:
    void btnTourokuClick();
    void btnCancelClick();
    void Button1Click();
    void enableCustomReflectances();

protected:
    void reject() override;
    /** An edit under way goes back when it is refused: nobody is left to tell. */
    void hideEvent(QHideEvent* event) override;

private:
    void buildPresets();
    void buildCombos();
    /** Judges each number box when its edit is finished, by the rule the confirmation applies. */
    void watchNumberBoxes();
    void resetRoomDialog();
    void fillRoomDialog(const roomData& room);
    /** Shows @p text and gives @p box, the one to correct, the focus with its text selected. */
    void refuse(const QString& text, QWidget* box);
    /** The whole reflectances typed into the combo boxes; false when one is not a whole number. */
    bool comboReflectances(int& ceiling, int& wall, int& floorPercent) const;
    /** The chosen environment; a typed text that names none keeps the room's condition. */
    int comboEnvironment() const;

    Variant variant_;
    roomData* room_ = nullptr;
};

/** The room dialog (nullptr before it is created). */
extern TfmRoom* fmRoom;
