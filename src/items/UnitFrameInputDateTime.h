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

    // Lays the pickers out by the copy's Kind (0: a date picker, 1: a time picker, 2: a date
    // picker and a time picker, the settings button right beside the last one shown) and
    // resets them: Picker to today at 00:00, Picker2 to 00:00 of the serial date's day 0. Both
    // are left free over the full date range, whatever the kinds before.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataDateTime with the copy and the two pickers' values as serial dates.
    std::unique_ptr<TInputData> CreateInputData() override;

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();

private:
    std::unique_ptr<TInputDateTime> FInputItem;
};
