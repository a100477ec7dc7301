// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L settings dialog: space category (Ws), control factor F,
// equipment factor Q1, illuminance factor Q2 and annual lighting hours of one room.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class roomData;

namespace cecl {

/** Number of space categories (1..7). */
inline constexpr int kCategoryCount = 7;
/** Number of control-factor choices (0..7). */
inline constexpr int kControlCount = 8;

/** Standard lighting power Ws (W/㎡) of category 1..7 (index 0 unused). */
double categoryWs(int category);
/** Caption of control-factor choice @p index, trailing blanks included. */
QString controlCaption(int index);
/** Control factor F of choice @p index. */
double controlFactor(int index);
/** Example lines of category 1..7 for space kind 0 (general) or any other (special). */
QStringList categoryExamples(int spaceKind, int category);

} // namespace cecl

/**
 * Edits the CEC/L inputs of a room the caller owns: setCecLData remembers it
 * (not owned), the caller shows the dialog modally, and a confirmation whose
 * inputs all pass writes them into the room (result 1). Cancel or the frame
 * give 2 and leave the room as it was.
 */
class TfmSetCecL : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetCecL(QWidget* parent = nullptr);
    ~TfmSetCecL() override;

    void FormCreate();
    /** Remembers @p room and shows its CEC/L inputs. */
    void setCecLData(roomData* room);
    /** Destroys the control-factor radios and labels created at start-up. */
    void freeFButtons();

    /** Example text of category @p category (1..7) as the grid shows it now. */
    QString exampleText(int category) const { return examples_[category]; }

    // Components, by their own names.
    QGroupBox* gboxWs = nullptr;
    QRadioButton* rbtnIppan = nullptr;
    QRadioButton* rbtnTokusyu = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* labWs = nullptr;
    QTableWidget* sgWs = nullptr;
    QGroupBox* gboxF = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* rbtnQ1_1 = nullptr;
    QRadioButton* rbtnQ1_2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* rbtnQ2_1 = nullptr;
    QLineEdit* txtQ2_1 = nullptr;
    QLabel* labQ2_1 = nullptr;
    QRadioButton* rbtnQ2_2 = nullptr;
    QLineEdit* txtQ2_2 = nullptr;
    QLabel* labQ2_2 = nullptr;
    QRadioButton* rbtnQ2_3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* txtTime = nullptr;
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnCancel = nullptr;

    /** The control-factor radios and labels created at start-up (index 0..7). */
    std::array<QRadioButton*, cecl::kControlCount> fButtons {};
    std::array<QLabel*, cecl::kControlCount> fLabels {};

public slots:
    void rbtnIppanClick();
    void rbtnTokusyuClick();
    void sgWsSelectCell(int row);
    void txtQ2_1Change();
    void txtQ2_2Change();
    void btnTourokuClick();
    void btnCancelClick();

protected:
    void reject() override;
    void hideEvent(QHideEvent* event) override;

private:
    void initWsGrid();
    void setWsRows(int spaceKind);
    void createFButtons();
    int checkedF() const;

    std::array<QString, cecl::kCategoryCount + 1> examples_;
    roomData* room_ = nullptr;
};

/** The CEC/L settings dialog (nullptr before it is created). */
extern TfmSetCecL* fmSetCecL;
