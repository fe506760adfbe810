#include "platform/pictures/ColourPalette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int MaxColours = 256;
constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

// At most MaxColours colours with their indices, in an open-addressed table; full beyond that.
class SmallColourSet
{
public:
    // The colour's index, adding it when new; -1 when the set is full.
    int IndexOf(QRgb colour)
    {
        size_t slot = hash(colour);
        while (FKeys[slot] != 0) {
            if (FKeys[slot] == colour)
                return FIndices[slot];
            slot = (slot + 1) % Slots;
        }
        if (int(FColours.size()) == MaxColours)
            return -1;
        FKeys[slot] = colour;
        FIndices[slot] = uchar(FColours.size());
        FColours.push_back(colour);
        return FIndices[slot];
    }
    const QList<QRgb> &Colours() const { return FColours; }

private:
    static constexpr size_t Slots = 4 * MaxColours;
    static size_t hash(QRgb colour) { return (colour * 2654435761u) >> 22; }   // top 10 bits

    std::array<QRgb, Slots> FKeys{};   // opaque colours are never 0, which marks a free slot
    std::array<uchar, Slots> FIndices{};
    QList<QRgb> FColours;
};

// The picture's pixels as indices into its own colours, when it has at most MaxColours.
QImage exactPalette(const QImage &rgb)
{
    SmallColourSet colours;
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            if (in[x] != last || lastIndex < 0) {
                last = in[x] | Black;   // opaque, whatever a 32-bit picture holds in its alpha byte
                lastIndex = colours.IndexOf(last);
                if (lastIndex < 0)
                    return {};
            }
            out[x] = uchar(lastIndex);
        }
    }
    indexed.setColorTable(colours.Colours());
    return indexed;
}

// Colours gathered in cells of 6 bits per channel, each with the exact sum of its colours, so
// that palette entries are true 8-bit means while the cut works on at most 2^18 cells.
struct Cell
{
    uint64_t count = 0;
    uint64_t sum[3] = {};
    int Mean(int channel) const { return int((sum[channel] + count / 2) / count); }
};

int channelOf(QRgb colour, int channel)
{
    return channel == 0 ? qRed(colour) : channel == 1 ? qGreen(colour) : qBlue(colour);
}

// A box of the median cut: a range of cells.
struct Box
{
    size_t begin, end;
    uint64_t count;
    int widestChannel;
    int range;   // of the widest channel's cell means
};

Box makeBox(const std::vector<Cell> &cells, size_t begin, size_t end)
{
    Box box{begin, end, 0, 0, -1};
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        box.count += cells[i].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], cells[i].Mean(c));
            high[c] = std::max(high[c], cells[i].Mean(c));
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.range) {
            box.range = high[c] - low[c];
            box.widestChannel = c;
        }
    }
    return box;
}

// Median cut over the cells: the box that weighs most (pixels times spread) is split along its
// widest channel where half its pixels lie on each side, until `wanted` boxes or no box can be
// split. Returns each box's mean colour.
QList<QRgb> medianCut(std::vector<Cell> cells, int wanted)
{
    std::vector<Box> boxes{makeBox(cells, 0, cells.size())};
    while (int(boxes.size()) < wanted) {
        auto heaviest = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            if (it->end - it->begin > 1 && it->range > 0
                && (heaviest == boxes.end() || it->count * uint64_t(it->range) > heaviest->count * uint64_t(heaviest->range)))
                heaviest = it;
        }
        if (heaviest == boxes.end())
            break;
        const Box box = *heaviest;
        const int channel = box.widestChannel;
        std::sort(cells.begin() + box.begin, cells.begin() + box.end,
                  [channel](const Cell &a, const Cell &b) { return a.Mean(channel) < b.Mean(channel); });
        size_t split = box.begin;
        uint64_t below = 0;
        while (split < box.end - 1 && (below + cells[split].count) * 2 <= box.count)
            below += cells[split++].count;
        if (split == box.begin)
            split = box.begin + 1;
        *heaviest = makeBox(cells, box.begin, split);
        boxes.push_back(makeBox(cells, split, box.end));
    }
    QList<QRgb> palette;
    for (const Box &box : boxes) {
        uint64_t sum[3] = {};
        for (size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += cells[i].sum[c];
        }
        palette.append(qRgb(int((sum[0] + box.count / 2) / box.count), int((sum[1] + box.count / 2) / box.count),
                            int((sum[2] + box.count / 2) / box.count)));
    }
    return palette;
}

// The nearest palette colour of each colour met, remembered in a small direct-mapped cache.
class NearestColour
{
public:
    explicit NearestColour(const QList<QRgb> &palette) : FPalette(palette), FCache(size_t(1) << CacheBits) {}

    uchar IndexOf(QRgb colour)
    {
        Entry &entry = FCache[(colour * 2654435761u) >> (32 - CacheBits)];
        if (entry.colour != colour) {
            entry.colour = colour;
            entry.index = search(colour);
        }
        return entry.index;
    }

private:
    static constexpr int CacheBits = 16;
    struct Entry
    {
        QRgb colour = 0;   // never an opaque colour: marks an empty entry
        uchar index = 0;
    };

    uchar search(QRgb colour) const
    {
        int best = std::numeric_limits<int>::max();
        uchar bestIndex = 0;
        for (qsizetype i = 0; i < FPalette.size(); ++i) {
            const int r = qRed(colour) - qRed(FPalette[i]);
            const int g = qGreen(colour) - qGreen(FPalette[i]);
            const int b = qBlue(colour) - qBlue(FPalette[i]);
            const int distance = r * r + g * g + b * b;
            if (distance < best) {
                best = distance;
                bestIndex = uchar(i);
            }
        }
        return bestIndex;
    }

    QList<QRgb> FPalette;
    std::vector<Entry> FCache;
};

QImage reducedPalette(const QImage &rgb)
{
    std::vector<Cell> grid(size_t(1) << 18);
    bool hasBlack = false;
    bool hasWhite = false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = in[x] | Black;
            if (colour == Black || colour == White) {   // kept exact, outside the cut
                (colour == Black ? hasBlack : hasWhite) = true;
                continue;
            }
            Cell &cell = grid[(qRed(colour) >> 2) << 12 | (qGreen(colour) >> 2) << 6 | qBlue(colour) >> 2];
            ++cell.count;
            for (int c = 0; c < 3; ++c)
                cell.sum[c] += uint64_t(channelOf(colour, c));
        }
    }
    std::vector<Cell> cells;
    std::copy_if(grid.begin(), grid.end(), std::back_inserter(cells), [](const Cell &c) { return c.count > 0; });
    grid = {};

    QList<QRgb> palette = cells.empty() ? QList<QRgb>() : medianCut(std::move(cells), MaxColours - hasBlack - hasWhite);
    if (hasBlack)
        palette.append(Black);
    if (hasWhite)
        palette.append(White);

    NearestColour nearest(palette);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = nearest.IndexOf(in[x] | Black);
    }
    indexed.setColorTable(palette);
    return indexed;
}

} // namespace

namespace ColourPalette {

QImage WithWholeColourTable(QImage picture)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
        if (picture.colorCount() == 2)
            return picture;
        QList<QRgb> table = picture.colorTable().mid(0, 2);
        if (table.isEmpty())
            table.append(Black);
        if (table.size() == 1)
            table.append(White);
        picture.setColorTable(table);
        return picture;
    }
    if (format != QImage::Format_Indexed8)
        return picture;
    uchar highest = 0;
    for (int y = 0; y < picture.height() && highest < 255; ++y)
        highest |= IndexBound(picture.constScanLine(y), picture.width());
    if (highest < picture.colorCount())
        return picture;
    QList<QRgb> table = picture.colorTable();
    if (table.isEmpty()) {   // as Qt turns a palette picture without colours into grey levels
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, i));
    }
    while (table.size() <= highest)
        table.append(Black);
    picture.setColorTable(table);
    return picture;
}

uchar IndexBound(const uchar *indices, qsizetype count)
{
    quint64 bits = 0;
    qsizetype i = 0;
    for (; i + 64 <= count; i += 64) {
        quint64 w[8];
        std::memcpy(w, indices + i, sizeof w);
        bits |= w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7];
    }
    for (; i < count; ++i)
        bits |= indices[i];
    bits |= bits >> 32;
    bits |= bits >> 16;
    bits |= bits >> 8;
    return uchar(bits);
}

QImage ToIndexed8(const QImage &picture)
{
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono
        || picture.format() == QImage::Format_MonoLSB) {
        QImage indexed = WithWholeColourTable(picture).convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = indexed.colorTable();
        for (QRgb &colour : table)
            colour |= Black;
        indexed.setColorTable(table);
        return indexed;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage exact = exactPalette(rgb);
    return exact.isNull() ? reducedPalette(rgb) : exact;
}

} // namespace ColourPalette
