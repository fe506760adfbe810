#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputEdit.h"
#include "ui_UnitFrameInputEdit.h"

#include <QFrame>

// The fill-in frame of a one-line item. It works on a private copy of its item.
class TFrameInputEdit : public QFrame, public TFrameInputBase, public Ui::TFrameInputEdit
{
    Q_OBJECT

public:
    TFrameInputEdit(QWidget *owner, const TInputEdit &item);
    ~TFrameInputEdit() override;

    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    std::unique_ptr<TInputData> CreateInputData() override;

private:
    std::unique_ptr<TInputEdit> FInputItem;
};
