#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputComboBox.h"
#include "ui_UnitFrameInputComboBox.h"

#include <QFrame>

// The fill-in frame of a pull-down item. It works on a private copy of its item and tells
// the item it was made for when it goes, so that the item never keeps a frame that is gone.
class TFrameInputComboBox : public QFrame, public TFrameInputBase, public Ui::TFrameInputComboBox
{
    Q_OBJECT

public:
    // `item` must outlive the frame; it does, since an item deletes its frame.
    TFrameInputComboBox(QWidget *owner, TInputComboBox &item);
    ~TFrameInputComboBox() override;

    // Refills the list with the captions of the copy's choices and selects the first, if any;
    // the former selection is lost.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataComboBox with the copy and the selected index, -1 when nothing is selected.
    std::unique_ptr<TInputData> CreateInputData() override;

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();

private:
    std::unique_ptr<TInputComboBox> FInputItem;
    TInputComboBox *FSourceItem;
};
