// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor: symbol, lamp name, lumens, own maintenance factor, name
// and list price of one entry of the luminaire list, on a copy of the entry.
#pragma once

#include "core/hinbanData.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class TfmChangeHinbanData : public QDialog {
    Q_OBJECT
public:
    explicit TfmChangeHinbanData(QWidget* parent = nullptr);
    ~TfmChangeHinbanData() override;

    /** Fills the dialog from @p entry; the working record becomes a full copy of it. */
    void setHinbanData(const hinbanData& entry);
    /** The edited result (owned by the dialog; nullptr after freeData). */
    hinbanData* workData() { return data_.get(); }
    /** Checks the inputs and writes them into the working record; true when the dialog may close. */
    bool saveHinbanData();
    /** Releases the working record. */
    void freeData();

    /** The message of a symbol the list holds already. */
    static QString duplicateMessage(const QString& symbol);

    QLabel* labHinban = nullptr;
    QLineEdit* txtKigou = nullptr;
    QLineEdit* txtLampName = nullptr;
    QLineEdit* txtLm = nullptr;
    QLineEdit* txtHosyuritu = nullptr;
    QLineEdit* txtMeisyou = nullptr;
    QLineEdit* txtTeika = nullptr;
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void btnTourokuClick();
    void btnCancelClick();

private:
    void clearControls();

    std::unique_ptr<hinbanData> data_;
};

/** The program's entry editor (nullptr before it is created). */
extern TfmChangeHinbanData* fmChangeHinbanData;
