#pragma once

#include "items/TOutputData.h"

#include <memory>

// The value entered for one item, together with a private copy of the item's settings.
class TInputData
{
public:
    virtual ~TInputData() = default;
    // A new output for the entered value; the caller owns it.
    virtual std::unique_ptr<TOutputData> CreateOutputData() = 0;
};
