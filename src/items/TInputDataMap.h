#pragma once

#include "items/TInputData.h"
#include "items/TOutputData.h"

#include <QString>

#include <map>
#include <memory>

// Both maps are keyed by an item's tag name and ordered by the UTF-16 code units of the name,
// case-sensitive (QString's operator<): upper-case ASCII sorts before lower-case, and a name
// before every longer name that begins with it. Lookups are exact. Each map owns its values.

// The outputs of one generation, read by the page maker and the picture file maker.
class TOutputDataMap
{
public:
    using Container = std::map<QString, std::unique_ptr<TOutputData>>;

    TOutputDataMap() = default;
    TOutputDataMap(const TOutputDataMap &) = delete;
    TOutputDataMap &operator=(const TOutputDataMap &) = delete;

    // The output stored under the name, or null when the name is absent.
    const TOutputData *Find(const QString &name) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Entries in key order; every value is non-null.
    Container::const_iterator begin() const { return FItems.begin(); }
    Container::const_iterator end() const { return FItems.end(); }

private:
    friend void InsertOutputData(TOutputDataMap &map, const QString &name,
                                 std::unique_ptr<TOutputData> data);
    Container FItems;
};

// The entered values of one generation, made by the frame list.
class TInputDataMap
{
public:
    using Container = std::map<QString, std::unique_ptr<TInputData>>;

    TInputDataMap() = default;
    TInputDataMap(const TInputDataMap &) = delete;
    TInputDataMap &operator=(const TInputDataMap &) = delete;

    // True when the name is present, also when its value is empty.
    bool Contains(const QString &name) const { return FItems.count(name) != 0; }
    // The value stored under the name; null when absent or stored empty.
    TInputData *Find(const QString &name) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Entries in key order; a value may be null (an item that gave no data).
    Container::const_iterator begin() const { return FItems.begin(); }
    Container::const_iterator end() const { return FItems.end(); }

    // A new output map (caller owns) with the output of every non-empty entry, made in key
    // order under the same names. Picture entries do their file work here and may throw; the
    // outputs made so far are then deleted and no map is returned.
    std::unique_ptr<TOutputDataMap> CreateOutputDataMap() const;

private:
    friend void InsertInputData(TInputDataMap &map, const QString &name,
                                std::unique_ptr<TInputData> data);
    Container FItems;
};

// Adds the pair when the name is new. Otherwise the existing entry stays and `data` is deleted,
// so of two items with one tag name the first inserted wins. `data` may be null.
void InsertInputData(TInputDataMap &map, const QString &name, std::unique_ptr<TInputData> data);
// As InsertInputData, for outputs. A null `data` is not stored, so every stored output is real.
void InsertOutputData(TOutputDataMap &map, const QString &name, std::unique_ptr<TOutputData> data);
