#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The list operations that the producer's pages apply to either project list
// without knowing the element type.
class TItemListBase
{
public:
    // Deletes the element at index (0 .. Count - 1, the caller's limit) and closes the gap.
    virtual void Delete(int32_t index) = 0;
    virtual int32_t Count() const = 0;
    // Swaps the element with the one before it; false and no change for 0 or beyond the end.
    // The index is taken as unsigned, so -1 counts as beyond the end.
    virtual bool MoveUp(int32_t index) = 0;
    // Swaps the element with the one after it; false and no change unless index + 1 < Count.
    virtual bool MoveDown(int32_t index) = 0;
    // Deletes every element, first to last; the list stays usable.
    virtual void Clear() = 0;

protected:
    // Lists are deleted through their own class, never through this interface.
    ~TItemListBase() = default;
};

// An ordered list that owns its elements. Owners read, append to and replace through
// FElements; a null element is allowed and skipped by every deleting operation.
template<typename T>
class TItemList : public TItemListBase
{
public:
    TItemList() = default;
    TItemList(const TItemList &) = delete;
    TItemList &operator=(const TItemList &) = delete;
    virtual ~TItemList() { Clear(); }

    void Delete(int32_t index) override
    {
        FElements.erase(FElements.begin() + index);
    }

    int32_t Count() const override { return static_cast<int32_t>(FElements.size()); }

    bool MoveUp(int32_t index) override
    {
        const auto i = static_cast<uint32_t>(index);
        if (i == 0 || i >= FElements.size())
            return false;
        std::swap(FElements[i - 1], FElements[i]);
        return true;
    }

    bool MoveDown(int32_t index) override
    {
        const auto i = static_cast<uint32_t>(index);
        if (uint64_t(i) + 1 >= FElements.size())
            return false;
        std::swap(FElements[i], FElements[i + 1]);
        return true;
    }

    void Clear() override
    {
        // Front to back, as the elements were shown; then drop the emptied slots.
        for (auto &element : FElements)
            element.reset();
        FElements.clear();
    }

    std::vector<std::unique_ptr<T>> FElements;
};
