// SPDX-License-Identifier: GPL-3.0-or-later
// The room dialog "部屋の登録": floor, name, size, working plane,
// reflectances and environment of one room.
#pragma once

#include <QDialog>

class QButtonGroup;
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
 */
class TfmRoom : public QDialog {
    Q_OBJECT
public:
    explicit TfmRoom(QWidget* parent = nullptr);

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
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* labCEC_L = nullptr;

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

private:
    void resetRoomDialog();
    void fillRoomDialog(const roomData& room);
    void refuse(const QString& text);

    roomData* room_ = nullptr;
};

/** The room dialog (nullptr before it is created). */
extern TfmRoom* fmRoom;
