#pragma once

#include <memory>

class TInputBase;
class TInputData;

// What every input frame offers its item and the frame list.
class TFrameInputBase
{
public:
    virtual ~TFrameInputBase() = default;
    // A new entered-data object for the frame's current entry; the caller owns it.
    virtual std::unique_ptr<TInputData> CreateInputData() = 0;
    // Replaces the frame's private item copy by a clone of `item` (of the frame's kind).
    virtual void SetInputItem(const TInputBase &item) = 0;
    // The frame's private copy; the frame keeps it.
    virtual TInputBase *GetInputItem() = 0;
    // Applies the private copy's settings to the value controls.
    virtual void UpdateControls() = 0;
};
