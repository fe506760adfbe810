#include "platform/pictures/GifCodec.h"

#include "platform/pictures/ColourPalette.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using PictureChecks::Fault;

namespace {

// A code of at most 12 bits spells at most 4096 pixels.
constexpr qint64 MaxLzwPixelsPerByte = (4096 * 8 + 11) / 12;

// The logical screen around the first picture is painted by no data; one larger than four times
// the picture and than this many pixels is a claim its data cannot back.
constexpr qint64 MaxUnbackedScreenPixels = qint64(4) << 20;

struct MemorySource
{
    const QByteArray &bytes;
    qsizetype at = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *out, int count)
{
    auto *source = static_cast<MemorySource *>(gif->UserData);
    const int n = int(std::min<qsizetype>(count, source->bytes.size() - source->at));
    std::memcpy(out, source->bytes.constData() + source->at, size_t(n));
    source->at += n;
    return n;
}

Fault faultOf(int error)
{
    switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return Fault::CutOff;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return Fault::TooLarge;
    default:
        return Fault::Damaged;
    }
}

struct GifCloser
{
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};

// The colours as Qt's reader gives them: the active colour map, any index beyond it clear white,
// and the transparent index clear; without transparency every colour is opaque.
QList<QRgb> colourTable(const ColorMapObject *map, int transparent)
{
    QList<QRgb> table(256, map ? 0x00ffffff : 0);
    for (int i = 0; map && i < std::min(map->ColorCount, 256); ++i)
        table[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    for (int i = 0; i < 256; ++i) {
        if (transparent < 0)
            table[i] |= 0xff000000;
        else if (i == transparent)
            table[i] &= 0x00ffffff;
    }
    return table;
}

// The index that fills the screen around the first picture: as Qt's reader, the transparent
// colour, else the background colour of the global map, else black.
int backgroundIndex(const GifFileType &gif, int transparent, QList<QRgb> &table, int used)
{
    if (transparent >= 0)
        return transparent;
    if (gif.SColorMap)
        return gif.SBackGroundColor;
    const auto black = std::find(table.begin(), table.begin() + used, qRgb(0, 0, 0));
    if (black != table.begin() + used)
        return int(black - table.begin());
    const int index = std::min(used, 255);
    table[index] = qRgb(0, 0, 0);
    return index;
}

Fault readFirstPicture(GifFileType &gif, const MemorySource &source, int transparent, QImage &image)
{
    if (DGifGetImageDesc(&gif) == GIF_ERROR)
        return faultOf(gif.Error);
    const GifImageDesc frame = gif.Image;
    if (frame.Width <= 0 || frame.Height <= 0)
        return Fault::Damaged;
    const qint64 framePixels = qint64(frame.Width) * frame.Height;
    if (framePixels > MaxLzwPixelsPerByte * (source.bytes.size() - source.at))
        return Fault::CutOff;
    // Every pixel of the picture is decoded, also those beyond the screen that are then dropped.
    if (const Fault fault = PictureChecks::CheckFileBacksSize(frame.Width, frame.Height, source.bytes.size());
        fault != Fault::None)
        return fault;

    // The screen's size as Qt's reader takes it: ridiculous sizes disbelieved, none at all
    // taken from the picture.
    int width = gif.SWidth;
    int height = gif.SHeight;
    if (width / 10 > std::max(frame.Width, 16384))
        width = 0;
    if (height / 10 > std::max(frame.Height, 16384))
        height = 0;
    if (width <= 0)
        width = frame.Left + frame.Width;
    if (height <= 0)
        height = frame.Top + frame.Height;
    if (const Fault fault = PictureChecks::CheckDecodedSize(width, height); fault != Fault::None)
        return fault;
    const qint64 screenPixels = qint64(width) * height;
    if (screenPixels > 4 * framePixels && screenPixels > MaxUnbackedScreenPixels)
        return Fault::Damaged;
    if (const Fault fault = PictureChecks::CheckFileBacksSize(width, height, source.bytes.size());
        fault != Fault::None)
        return fault;

    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
    QList<QRgb> table = colourTable(map, transparent);
    int used = map ? std::min(map->ColorCount, 256) : 0;   // entries the picture needs
    image = QImage(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return Fault::TooLarge;
    const bool covered = frame.Left <= 0 && frame.Top <= 0 && frame.Left + frame.Width >= width
                         && frame.Top + frame.Height >= height;
    if (!covered) {   // else every pixel comes from the picture
        const int background = backgroundIndex(gif, transparent, table, used);
        image.fill(uint(background));
        used = std::max(used, background + 1);
    }

    std::vector<GifPixelType> row(size_t(frame.Width));
    const auto readRow = [&](int y) {
        if (DGifGetLine(&gif, row.data(), frame.Width) == GIF_ERROR)
            return false;
        if (frame.Top + y >= height || frame.Left >= width)
            return true;
        const int count = std::min(frame.Width, width - frame.Left);
        std::memcpy(image.scanLine(frame.Top + y) + frame.Left, row.data(), size_t(count));
        used = std::max(used, 1 + int(ColourPalette::IndexBound(row.data(), count)));
        return true;
    };
    if (frame.Interlace) {   // rows 0, 8, 16..., then 4, 12..., then 2, 6..., then 1, 3...
        static const int First[4] = {0, 4, 2, 1};
        static const int Step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = First[pass]; y < frame.Height; y += Step[pass]) {
                if (!readRow(y))
                    return faultOf(gif.Error);
            }
        }
    } else {
        for (int y = 0; y < frame.Height; ++y) {
            if (!readRow(y))
                return faultOf(gif.Error);
        }
    }
    table.resize(used);
    image.setColorTable(table);
    return Fault::None;
}

int writeToDevice(GifFileType *gif, const GifByteType *bytes, int count)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(bytes), count));
}

} // namespace

namespace GifCodec {

Fault Read(const QByteArray &bytes, QImage &image)
{
    image = QImage();
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return Fault::Damaged;
    MemorySource source{bytes};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readFromMemory, &error));
    if (!gif)
        return faultOf(error);

    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return faultOf(gif->Error);
        if (record == IMAGE_DESC_RECORD_TYPE) {
            const Fault fault = readFirstPicture(*gif, source, transparent, image);
            if (fault != Fault::None)
                image = QImage();
            return fault;
        }
        if (record != EXTENSION_RECORD_TYPE)
            return Fault::Damaged;   // the file ends without a picture
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return faultOf(gif->Error);
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block
            && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return faultOf(gif->Error);
        }
    }
}

QString Write(QIODevice &device, const QImage &picture)
{
    const QImage indexed = ColourPalette::ToIndexed8(picture);
    const int width = indexed.width();
    const int height = indexed.height();
    if (width > 0xFFFF || height > 0xFFFF)
        return QStringLiteral("GIF の幅と高さは 65535 ピクセルまでです。");

    int error = 0;
    GifFileType *gif = EGifOpen(&device, writeToDevice, &error);
    if (!gif)
        return QString::fromLatin1(GifErrorString(error));
    // Closing also frees the file structure; a failure of its own counts only when the
    // writing went well so far.
    struct Closer {
        GifFileType *gif;
        int *error;
        bool close()
        {
            GifFileType *g = std::exchange(gif, nullptr);
            return EGifCloseFile(g, error) == GIF_OK;
        }
        ~Closer()
        {
            if (gif)
                EGifCloseFile(gif, nullptr);
        }
    } closer{gif, &error};

    // The file's palette holds a power of two of colours, at least two.
    const QList<QRgb> table = indexed.colorTable();
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colours(size_t(mapSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(GifMakeMapObject(mapSize, colours.data()),
                                                                     GifFreeMapObject);
    if (!map)
        return QString::fromLatin1(GifErrorString(E_GIF_ERR_NOT_ENOUGH_MEM));
    if (EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return QString::fromLatin1(GifErrorString(gif->Error));
    // giflib masks the line it is given in place, so each row goes through a copy.
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::memcpy(row.data(), indexed.constScanLine(y), size_t(width));
        if (EGifPutLine(gif, row.data(), width) == GIF_ERROR)
            return QString::fromLatin1(GifErrorString(gif->Error));
    }
    if (!closer.close())
        return QString::fromLatin1(GifErrorString(error));
    return {};
}

} // namespace GifCodec
