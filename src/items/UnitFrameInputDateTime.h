#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputDateTime.h"
#include "ui_UnitFrameInputDateTime.h"

#include <QFrame>

// The fill-in frame of a date and time item. It works on a private copy of its item.
class TFrameInputDateTime : public QFrame, public TFrameInputBase, public Ui::TFrameInputDateTime
{
    Q_OBJECT

public:
    TFrameInputDateTime(QWidget *owner, const TInputDateTime &item);
    ~TFrameInputDateTime() override;

    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    std::unique_ptr<TInputData> CreateInputData() override;

private:
    std::unique_ptr<TInputDateTime> FInputItem;
};
