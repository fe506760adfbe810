#pragma once

#include <QSize>

#include <functional>
#include <vector>

// The source columns and rows whose pixels make up a copy of a picture shrunk by whole pixels,
// in the copy's order; both empty when the picture is to be kept whole.
struct TPictureSampling
{
    std::vector<int> Columns;
    std::vector<int> Rows;

    bool IsEmpty() const { return Columns.empty() || Rows.empty(); }
};

// Asked by the picture loader, with a picture's size, which of its pixels to keep.
using TPictureSampler = std::function<TPictureSampling(QSize)>;
