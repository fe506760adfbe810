/*
 * Gives the input frames' three button pictures, each from ButtonIcons with a theme name and a
 * drawing for when the theme lacks it; Gear and Preview draw on a 16-unit square.
 */
#include "items/FrameIcons.h"

#include "platform/forms/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// Each picture is made once per program: a project of thousands of frames shares them.
QIcon FrameIcons::Gear()
{
    return ButtonIcons::Cached(QStringLiteral("gear"), [] {
        return ButtonIcons::Themed("preferences-system", [](QPainter &p) {
            // Eight teeth around a ring.
            constexpr double Size = 16;
            QPainterPath path;
            const QPointF centre(Size / 2, Size / 2);
            // Sixteen segments alternate between tips at radius 7.5 and gaps at 5.5, each with two
            // corners: segment 0 spans 7.2° to 15.3°, segment 1 spans 29.7° to 37.8°, and the
            // joining lines form the flanks.
            for (int i = 0; i < 16; ++i) {
                const double radius = (i % 2 == 0) ? 7.5 : 5.5;
                for (double step : {-0.18, 0.18}) {
                    const double angle = (i + 0.5 + step) * M_PI / 8;
                    const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
                    if (path.elementCount() == 0)
                        path.moveTo(point);
                    else
                        path.lineTo(point);
                }
            }
            path.closeSubpath();
            // The path's default odd-even fill makes this circle a hole in the hub.
            path.addEllipse(centre, 2.2, 2.2);
            p.setPen(Qt::NoPen);
            p.setBrush(ButtonIcons::Ink());
            p.drawPath(path);
        });
    });
}

QIcon FrameIcons::Browse()
{
    return ButtonIcons::Open();
}

QIcon FrameIcons::Preview()
{
    return ButtonIcons::Cached(QStringLiteral("preview"), [] {
        return ButtonIcons::Themed("edit-find", [](QPainter &p) {
            // A magnifying glass.
            p.setPen(QPen(ButtonIcons::Ink(), 1.6));
            p.setBrush(QColor(0xd8, 0xe8, 0xf8));
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.setPen(QPen(ButtonIcons::Ink(), 2.4, Qt::SolidLine, Qt::RoundCap));
            // The point (10,10) lies about 4.95 from the lens centre, so the handle starts at the
            // ring's outer edge.
            p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        });
    });
}
