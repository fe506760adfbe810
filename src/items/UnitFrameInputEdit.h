#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputEdit.h"
#include "ui_UnitFrameInputEdit.h"

#include <QFrame>

class TEditInputLimit;

// The fill-in frame of a one-line item. It works on a private copy of its item.
class TFrameInputEdit : public QFrame, public TFrameInputBase, public Ui::TFrameInputEdit
{
    Q_OBJECT

public:
    TFrameInputEdit(QWidget *owner, const TInputEdit &item);
    ~TFrameInputEdit() override;

    // The copy's maximum length (0: none) and digits-only rule apply to further typing; the
    // text already in the field stays whole.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataEdit with the copy and the field's text.
    std::unique_ptr<TInputData> CreateInputData() override;

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();

private:
    std::unique_ptr<TInputEdit> FInputItem;
    TEditInputLimit *FEditLimit;
};
