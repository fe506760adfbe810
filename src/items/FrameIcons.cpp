#include "items/FrameIcons.h"

#include "platform/IconCache.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

constexpr int Size = 16;
const QColor Ink(0x50, 0x50, 0x50);

template <typename Draw>
QIcon drawn(Draw draw)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

QIcon themed(const char *name, const QIcon &fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon makeGear()
{
    const QIcon own = drawn([](QPainter &p) {
        // Eight teeth around a ring.
        QPainterPath path;
        const QPointF centre(Size / 2.0, Size / 2.0);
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
        path.addEllipse(centre, 2.2, 2.2);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawPath(path);
    });
    return themed("preferences-system", own);
}

QIcon makeBrowse()
{
    const QIcon own = drawn([](QPainter &p) {
        // An open folder.
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0xe8, 0xc0, 0x60));
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(QColor(0xf5, 0xd8, 0x80));
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {14.5, 13.5}, {1.5, 13.5}}));
    });
    return themed("document-open", own);
}

QIcon makePreview()
{
    const QIcon own = drawn([](QPainter &p) {
        // A magnifying glass.
        p.setPen(QPen(Ink, 1.6));
        p.setBrush(QColor(0xd8, 0xe8, 0xf8));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(Ink, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    });
    return themed("edit-find", own);
}

} // namespace

// Each picture is made once per program: a project of thousands of frames shares them.
QIcon FrameIcons::Gear()
{
    return IconCache::Get(QStringLiteral("frame:gear"), makeGear);
}

QIcon FrameIcons::Browse()
{
    return IconCache::Get(QStringLiteral("frame:browse"), makeBrowse);
}

QIcon FrameIcons::Preview()
{
    return IconCache::Get(QStringLiteral("frame:preview"), makePreview);
}
