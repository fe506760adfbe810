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
    // are left free over the full date range, whatever the kinds before. Picker2 is made the
    // first time a kind shows it.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataDateTime with the copy and the two pickers' values as serial dates (a Picker2
    // not made yet holds 0).
    std::unique_ptr<TInputData> CreateInputData() override;

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();

    // The time picker of kind 2, beside Picker; null until a kind first shows it (of thousands
    // of date frames, most never need it, and each picker takes long to make).
    TDateTimePicker *Picker2 = nullptr;

private:
    void CreatePicker2();

    std::unique_ptr<TInputDateTime> FInputItem;
};
