/*
 * Stores entered data and outputs by tag name. Building the output map asks each non-null input
 * for its output and inserts it under the same name. Insertion never overwrites an existing entry.
 */
#include "items/TInputDataMap.h"

const TOutputData *TOutputDataMap::Find(const QString &name) const
{
    const auto it = FItems.find(name);
    // Returns null rather than inserting a new entry, so a lookup leaves the map unchanged.
    return it == FItems.end() ? nullptr : it->second.get();
}

TInputData *TInputDataMap::Find(const QString &name) const
{
    const auto it = FItems.find(name);
    return it == FItems.end() ? nullptr : it->second.get();
}

std::unique_ptr<TOutputDataMap> TInputDataMap::CreateOutputDataMap() const
{
    auto result = std::make_unique<TOutputDataMap>();
    for (const auto &[name, data] : FItems) {
        // A null entry marks an item that gave no data and produces no output.
        if (data)
            InsertOutputData(*result, name, data->CreateOutputData());
    }
    return result;
}

void InsertInputData(TInputDataMap &map, const QString &name, std::unique_ptr<TInputData> data)
{
    // try_emplace leaves `data` untouched when the name is present; it is deleted on return.
    map.FItems.try_emplace(name, std::move(data));
}

void InsertOutputData(TOutputDataMap &map, const QString &name, std::unique_ptr<TOutputData> data)
{
    // Skipping null here keeps the map's rule that every stored output is non-null.
    if (!data)
        return;
    map.FItems.try_emplace(name, std::move(data));
}
