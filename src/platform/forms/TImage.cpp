/*
 * Draws one picture in the control. paintEvent asks DrawRect where the picture goes for the
 * widget's current size and stretch flag; the setters only store their value and ask for a
 * repaint.
 */
#include "platform/forms/TImage.h"

#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
}

void TImage::SetPicture(const QImage &picture)
{
    FPicture = picture;
    update();
}

void TImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

QRect TImage::DrawRect(QSize picture, QSize view, bool stretch)
{
    int w = picture.width();
    int h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    const int cw = view.width();
    const int ch = view.height();
    // Example: a 200x100 picture in a 100x100 view without stretch has aspect 2 and is wider than
    // tall, so w=100 and h=50, drawn at offset (0,25).
    if (stretch || w > cw || h > ch) {
        const double aspect = double(w) / double(h);
        if (w > h) {
            w = cw;
            h = int(cw / aspect);
            if (h > ch) {
                h = ch;
                w = int(ch * aspect);
            }
        } else {
            h = ch;
            w = int(ch * aspect);
            if (w > cw) {
                w = cw;
                h = int(cw / aspect);
            }
        }
    }
    // Integer division truncates toward zero, as the offsets must.
    return QRect((cw - w) / 2, (ch - h) / 2, w, h);
}

void TImage::paintEvent(QPaintEvent *)
{
    const QRect target = DrawRect(FPicture.size(), size(), FStretch);
    // A zero-sized control also gives an empty target, so nothing is drawn.
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, FPicture);
}
