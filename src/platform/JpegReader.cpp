#include "platform/JpegReader.h"

#include <QColorSpace>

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

struct ErrorManager : jpeg_error_mgr
{
    std::jmp_buf jump;
    bool dataEndedEarly = false;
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

// No object with a destructor may live in this function's frame: a decoding error jumps out of
// libjpeg back to the setjmp below.
Fault decode(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &bytes, QImage &image)
{
    if (setjmp(errors.jump))
        return Fault::Damaged;

    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);   // colour profile
    jpeg_read_header(&info, TRUE);

    // Before anything large is made: the whole coded picture must be there, and its data must
    // be able to fill the picture its header claims.
    if (!PictureChecks::JpegHasEndMarker(bytes))
        return Fault::CutOff;
    if (const Fault fault = PictureChecks::CheckDecodedSize(info.image_width, info.image_height);
        fault != Fault::None)
        return fault;
    if (!info.arith_code && qint64(info.image_width) * info.image_height > MaxHuffmanPixelsPerByte * bytes.size())
        return Fault::CutOff;

    // Qt's colour pictures are 32-bit words 0xffRRGGBB: in memory the order libjpeg calls BGRA,
    // whose alpha bytes it sets to 0xff.
    QImage::Format format = QImage::Format_RGB32;
    if (info.out_color_space == JCS_RGB)
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    else if (info.out_color_space == JCS_GRAYSCALE)
        format = QImage::Format_Grayscale8;
    else if (info.out_color_space != JCS_CMYK)
        return Fault::Damaged;
    jpeg_calc_output_dimensions(&info);
    image = QImage(int(info.output_width), int(info.output_height), format);
    if (image.isNull())
        return Fault::TooLarge;
    keepResolutionAndComments(image, info);
    jpeg_read_icc_profile(&info, &errors.profile, &errors.profileLength);

    const bool cmyk = info.out_color_space == JCS_CMYK;
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                          info.output_width * 4, 1)
                              : nullptr;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        uchar *line = image.scanLine(int(info.output_scanline));
        JSAMPROW row = cmyk ? cmykRow[0] : line;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {   // Adobe's inverted CMYK, turned to colour as Qt's reader does
            auto *out = reinterpret_cast<QRgb *>(line);
            for (JDIMENSION x = 0; x < info.output_width; ++x, row += 4) {
                const int k = row[3];
                out[x] = qRgb(k * row[0] / 255, k * row[1] / 255, k * row[2] / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return errors.dataEndedEarly ? Fault::CutOff : Fault::None;
}

} // namespace

namespace JpegReader {

Fault Read(const QByteArray &bytes, QImage &image)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = errorExit;
    errors.emit_message = emitMessage;
    jpeg_create_decompress(&info);
    const Fault fault = decode(info, errors, bytes, image);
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
