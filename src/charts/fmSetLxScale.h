// SPDX-License-Identifier: GPL-3.0-or-later
// The range dialog "照度レンジの設定": the six illuminance levels of the
// distribution picture beside their colours.
#pragma once

#include <QColor>
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

/**
 * Edits the engine's six levels: setLxLevels remembers the level array (not
 * owned) and shows it; only a confirmation that passes the checks writes the
 * six new values into it.
 */
class TfmSetLxScale : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetLxScale(QWidget* parent = nullptr);

    void FormCreate();
    /** Shows colour i beside level i (truncated to an integer) and remembers @p levels. */
    void setLxLevels(const std::array<QColor, 6>& colours, std::array<double, 7>* levels);

    QLabel* imgLx1 = nullptr;
    QLabel* imgLx2 = nullptr;
    QLabel* imgLx3 = nullptr;
    QLabel* imgLx4 = nullptr;
    QLabel* imgLx5 = nullptr;
    QLabel* imgLx6 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;

    /** Edits and swatches in order 1..6. */
    std::array<QLineEdit*, 6> edits {};
    std::array<QLabel*, 6> images {};

public slots:
    void btnSetClick();
    void btnCancelClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::array<double, 7>* levels_ = nullptr;
};

/** The range dialog (nullptr before it is created). */
extern TfmSetLxScale* fmSetLxScale;
