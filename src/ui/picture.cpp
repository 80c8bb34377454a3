#include "ui/picture.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>

#include <jpeglib.h>

#include "error/error.h"
#include "error/messages.h"

namespace ui {

namespace {

// Pictures are window backgrounds; anything bigger is not one of ours.
constexpr JDIMENSION kMaxSide = 8192;

// libjpeg's default error exit ends the process; ours jumps back so the caller can throw.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void emitMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning about corrupt data, such as a file cut short, which libjpeg would
    // otherwise paper over with grey rows: a picture like that is damaged.
    if (level < 0)
        errorExit(info);
}

// Four-colour pictures (print artwork, or a picture saved by a print-minded editor) come as ink
// amounts. Adobe's writers store them inverted (255 is no ink) and say so with their marker;
// without the marker, 0 is no ink.
void cmykToRgb(const JSAMPLE* cmyk, QRgb* pixels, JDIMENSION width, bool inverted)
{
    const auto times = [](int a, int b) { return (a * b + 127) / 255; };
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        pixels[x] = qRgb(times(c, k), times(m, k), times(y, k));
    }
}

// libjpeg-turbo writes the pixels as Qt's 32-bit RGB holds them in memory, opaque, so that the
// picture is painted as it is: a picture of three bytes a pixel is converted on every paint, on
// Qt's worker threads, which costs more in waking them than in the converting.
constexpr J_COLOR_SPACE kQtRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

}  // namespace

QImage decodeJpeg(std::span<const unsigned char> bytes, std::string_view name)
{
    const std::string failure = kitab::format(kitab::message::kDamagedPicture, name);
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = errorExit;
    errors.base.emit_message = emitMessage;
    // Nothing with a destructor is created on the stack between setjmp and a longjmp back to it,
    // since the jump would skip that destructor: the image is a volatile pointer to the heap,
    // deleted on either path.
    QImage* volatile image = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        throw kitab::Error(failure);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Before decompressing: libjpeg sets aside room for the whole declared size there, gigabytes
    // for a few hundred bytes that claim 65000 by 65000 pixels.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide)
        errorExit(reinterpret_cast<j_common_ptr>(&info));
    // libjpeg turns YCCK into CMYK but not either into RGB: that step is ours.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kQtRgb32;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        errorExit(reinterpret_cast<j_common_ptr>(&info));
    image = new QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    // In libjpeg's own pool, so a jump out of the decoder frees it with the rest.
    JSAMPARRAY inks =
        cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
             : nullptr;
    while (info.output_scanline < info.output_height) {
        unsigned char* line = image->scanLine(static_cast<int>(info.output_scanline));
        JSAMPROW row = cmyk ? inks[0] : line;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk)
            cmykToRgb(row, reinterpret_cast<QRgb*>(line), info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = std::move(*image);
    delete image;
    return result;
}

Picture::Picture(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::setImage(QImage image)
{
    image_ = std::move(image);
    resampled_ = QImage();
    resampledFrom_ = nullptr;
    if (!stretched_)
        resize(image_.size());
    update();
}

void Picture::setSharpImage(std::span<const unsigned char> jpeg, std::string_view name)
{
    sharpJpeg_ = jpeg;
    sharpName_ = name;
    sharp_ = QImage();
    sharpDecoded_ = false;
    resampled_ = QImage();
    resampledFrom_ = nullptr;
    update();
}

const QImage& Picture::sourceFor(qreal ratio)
{
    if (ratio <= 1 || sharpJpeg_.empty())
        return image_;
    if (!sharpDecoded_) {
        sharpDecoded_ = true;
        // Painting cannot report an error, and the natural picture still shows the window whole.
        try {
            sharp_ = decodeJpeg(sharpJpeg_, sharpName_);
        } catch (const kitab::Error&) {
            sharp_ = QImage();
        }
        if (sharp_.size() != image_.size() * 2)
            sharp_ = QImage();
    }
    return sharp_.isNull() ? image_ : sharp_;
}

// The source that suits the ratio, at exactly the target's size in device pixels.
const QImage& Picture::shownAt(qreal ratio, QSize target)
{
    const QImage& source = sourceFor(ratio);
    const QSize pixels = (QSizeF(target) * ratio).toSize();
    if (source.size() == pixels)
        return source;
    if (resampledFrom_ != &source || resampled_.size() != pixels) {
        resampled_ = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        resampledFrom_ = &source;
    }
    return resampled_;
}

void Picture::setStretched(bool stretched)
{
    stretched_ = stretched;
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull())
        return;
    const QRect target = stretched_ ? rect() : QRect(QPoint(0, 0), image_.size());
    // The ratio the painter draws at, not the widget's screen's: a grab or a render into an
    // image has its own.
    painter.drawImage(target, shownAt(painter.deviceTransform().m11(), target.size()));
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    // Queued: a handler that shows a modal window must not run inside the mouse delivery.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QMetaObject::invokeMethod(this, &Picture::clicked, Qt::QueuedConnection);
}

}  // namespace ui
