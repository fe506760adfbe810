#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputMemo.h"
#include "ui_UnitFrameInputMemo.h"

#include <QFrame>

// The fill-in frame of a multi-line item. It works on a private copy of its item.
class TFrameInputMemo : public QFrame, public TFrameInputBase, public Ui::TFrameInputMemo
{
    Q_OBJECT

public:
    TFrameInputMemo(QWidget *owner, const TInputMemo &item);
    ~TFrameInputMemo() override;

    // The copy's maximum length (0: none) applies to further typing; the text stays whole.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataMemo with the copy and the memo's whole text, its lines joined by CR LF.
    std::unique_ptr<TInputData> CreateInputData() override;

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();

private:
    std::unique_ptr<TInputMemo> FInputItem;
};
