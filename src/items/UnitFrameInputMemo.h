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

    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    std::unique_ptr<TInputData> CreateInputData() override;

private:
    std::unique_ptr<TInputMemo> FInputItem;
};
