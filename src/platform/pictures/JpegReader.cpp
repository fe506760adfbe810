#include "platform/pictures/JpegReader.h"

#include <QColorSpace>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

using PictureChecks::Fault;

namespace {

// Huffman coding spends at least one bit on every 8 x 8 block of the full-size component.
constexpr qint64 MaxHuffmanPixelsPerByte = 8 * 64;

// A progressive picture is gathered scan by scan, and each scan passes over every pixel of its
// components, whether its data say much or nothing: a few bytes can ask for hundreds of scans.
// The scans together may pass over the components' pixels this many times (ordinary progressive
// pictures take 5 to 10), or over this many pixels in all, so that a small picture may have as
// many scans as the format allows.
constexpr qint64 MaxScanPassesPerPixel = 16;
constexpr qint64 FreeScanPixels = qint64(16) << 20;

struct ErrorManager : jpeg_error_mgr
{
    std::jmp_buf jump;
    bool dataEndedEarly = false;
    bool tooManyScans = false;
    JOCTET *profile = nullptr;   // the colour profile, malloc'ed by libjpeg
    unsigned int profileLength = 0;
};

extern "C" void errorExit(j_common_ptr info)
{
    std::longjmp(static_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings are not printed; the two that mean the coded data stopped short are remembered.
extern "C" void emitMessage(j_common_ptr info, int level)
{
    auto *errors = static_cast<ErrorManager *>(info->err);
    if (level >= 0)
        return;
    ++errors->num_warnings;
    if (errors->msg_code == JWRN_JPEG_EOF || errors->msg_code == JWRN_HIT_MARKER)
        errors->dataEndedEarly = true;
}

// Counts the pixels that the scans of a progressive picture pass over while they are gathered
// (called before each row of blocks of a scan), and stops the decoder beyond the limit.
struct ScanWork : jpeg_progress_mgr
{
    qint64 pixels = 0;
    qint64 limit = 0;
};

extern "C" void countScanWork(j_common_ptr common)
{
    auto *info = reinterpret_cast<j_decompress_ptr>(common);
    auto *work = static_cast<ScanWork *>(info->progress);
    for (int c = 0; c < info->comps_in_scan; ++c) {
        const jpeg_component_info &component = *info->cur_comp_info[c];
        work->pixels += qint64(component.width_in_blocks) * component.v_samp_factor * DCTSIZE2;
    }
    if (work->pixels > work->limit) {
        auto *errors = static_cast<ErrorManager *>(info->err);
        errors->tooManyScans = true;
        std::longjmp(errors->jump, 1);
    }
}

// Resolution and comments as Qt's reader keeps them; a comment is "key: value", or the whole
// text under "Description".
void keepResolutionAndComments(QImage &image, const jpeg_decompress_struct &info)
{
    if (info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * info.X_density));
        image.setDotsPerMeterY(int(100. * info.Y_density));
    }
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_COM)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(marker->data), marker->data_length);
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        if (colon == -1 || text.indexOf(u' ') < colon)
            image.setText(QStringLiteral("Description"), text);
        else
            image.setText(text.left(colon), text.mid(colon + 2));
    }
}

// The functions below that call libjpeg keep no object with a destructor in their frames: a
// decoding error jumps out of libjpeg back to their setjmp.

Fault readHeader(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes)
{
    if (setjmp(errors.jump))
        return Fault::Damaged;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);   // colour profile
    jpeg_read_header(&info, TRUE);
    // Qt's colour pictures are 32-bit words 0xffRRGGBB: in memory the order libjpeg calls BGRA,
    // whose alpha bytes it sets to 0xff.
    if (info.out_color_space == JCS_RGB)
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    return Fault::None;
}

Fault readProfile(jpeg_decompress_struct &info, ErrorManager &errors)
{
    if (setjmp(errors.jump))
        return Fault::Damaged;
    jpeg_read_icc_profile(&info, &errors.profile, &errors.profileLength);
    return Fault::None;
}

bool isColour(const jpeg_decompress_struct &info)
{
    return info.out_color_space == JCS_EXT_BGRA || info.out_color_space == JCS_EXT_ARGB
           || info.out_color_space == JCS_CMYK;
}

// Adobe's inverted CMYK, turned to colour as Qt's reader does.
QRgb fromCmyk(const JSAMPLE *cmyk)
{
    const int k = cmyk[3];
    return qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
}

// Decodes every row; keeps the whole picture in `image`, or with `sampling` only its pixels.
Fault decodeRows(jpeg_decompress_struct &info, ErrorManager &errors, ScanWork &work, QImage &image,
                 const TPictureSampling *sampling)
{
    if (setjmp(errors.jump)) {
        info.progress = nullptr;
        return errors.tooManyScans ? Fault::TooLarge : Fault::Damaged;
    }
    const bool cmyk = info.out_color_space == JCS_CMYK;
    const bool whole = !sampling;
    JSAMPARRAY buffer = cmyk || !whole ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                                   info.image_width * 4, 1)
                                       : nullptr;
    size_t next = 0;   // the next sampled row
    info.progress = &work;   // while the scans are gathered
    jpeg_start_decompress(&info);
    info.progress = nullptr;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = buffer ? buffer[0] : image.scanLine(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (whole) {
            if (cmyk) {
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (JDIMENSION x = 0; x < info.output_width; ++x)
                    out[x] = fromCmyk(row + 4 * x);
            }
            continue;
        }
        for (; next < sampling->Rows.size() && sampling->Rows[next] == y; ++next) {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(next)));
            const auto *pixels = reinterpret_cast<const QRgb *>(row);
            for (size_t x = 0; x < sampling->Columns.size(); ++x)
                out[x] = cmyk ? fromCmyk(row + 4 * sampling->Columns[x]) : pixels[sampling->Columns[x]];
        }
    }
    jpeg_finish_decompress(&info);
    return errors.dataEndedEarly ? Fault::CutOff : Fault::None;
}

// The sampling when it can be used: rows in decoding order, every index within the picture.
bool usable(const TPictureSampling &sampling, QSize size)
{
    const auto within = [](const std::vector<int> &indices, int limit) {
        return std::all_of(indices.begin(), indices.end(), [limit](int i) { return i >= 0 && i < limit; });
    };
    return !sampling.IsEmpty() && within(sampling.Columns, size.width()) && within(sampling.Rows, size.height())
           && std::is_sorted(sampling.Rows.begin(), sampling.Rows.end());
}

Fault decode(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, QImage &image,
             const TPictureSampler &sampler)
{
    if (const Fault fault = readHeader(info, errors, bytes); fault != Fault::None)
        return fault;
    // Before anything large is made: the whole coded picture must be there, and its data must
    // be able to fill the picture its header claims.
    if (!PictureChecks::JpegHasEndMarker(bytes))
        return Fault::CutOff;
    const QSize size(int(info.image_width), int(info.image_height));
    if (const Fault fault = PictureChecks::CheckDecodedSize(size.width(), size.height()); fault != Fault::None)
        return fault;
    if (!info.arith_code && qint64(size.width()) * size.height() > MaxHuffmanPixelsPerByte * bytes.size())
        return Fault::CutOff;
    // Each component is decoded as a picture of its own (a CMYK one has four of full size), and
    // the file must back them all.
    qint64 componentPixels = 0;
    for (int c = 0; c < info.num_components; ++c)
        componentPixels += qint64(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks * DCTSIZE2;
    if (componentPixels > PictureChecks::PixelsBackedBy(bytes.size()))
        return Fault::TooLarge;
    if (!isColour(info) && info.out_color_space != JCS_GRAYSCALE)
        return Fault::Damaged;

    ScanWork work{};
    work.progress_monitor = countScanWork;
    work.limit = std::max(FreeScanPixels, MaxScanPassesPerPixel * componentPixels);

    const TPictureSampling sampling = sampler && isColour(info) ? sampler(size) : TPictureSampling();
    if (usable(sampling, size)) {
        image = QImage(int(sampling.Columns.size()), int(sampling.Rows.size()), QImage::Format_RGB32);
        return image.isNull() ? Fault::TooLarge : decodeRows(info, errors, work, image, &sampling);
    }
    image = QImage(size, isColour(info) ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    if (image.isNull())
        return Fault::TooLarge;
    keepResolutionAndComments(image, info);
    if (const Fault fault = readProfile(info, errors); fault != Fault::None)
        return fault;
    return decodeRows(info, errors, work, image, nullptr);
}

} // namespace

namespace JpegReader {

Fault Read(const QByteArray &bytes, QImage &image, const TPictureSampler &sampler)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = errorExit;
    errors.emit_message = emitMessage;
    jpeg_create_decompress(&info);
    const Fault fault = decode(info, errors, bytes, image, sampler);
    jpeg_destroy_decompress(&info);
    if (fault == Fault::None && errors.profile)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char *>(errors.profile), int(errors.profileLength))));
    std::free(errors.profile);
    if (fault != Fault::None)
        image = QImage();
    return fault;
}

} // namespace JpegReader
