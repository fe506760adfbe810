/*
 * Makes each button picture once and keeps it in a table for the rest of the program. Every public
 * picture goes through Cached under its key, and Themed either takes the theme's picture or paints
 * a fallback. The table is emptied by a post routine, so no QIcon outlives the application.
 */
#include "platform/forms/ButtonIcons.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int Size = 16;

QHash<QString, QIcon> Icons;

void forgetIcons()
{
    Icons.clear();
}

} // namespace

QIcon ButtonIcons::Cached(const QString &key, const std::function<QIcon()> &make)
{
    const auto found = Icons.constFind(key);
    if (found != Icons.constEnd())
        return *found;
    // The routine is registered only while the table is empty, so it is added once per filling
    // rather than once per picture.
    if (Icons.isEmpty())
        qAddPostRoutine(forgetIcons);
    const QIcon icon = make();
    Icons.insert(key, icon);
    return icon;
}

QIcon ButtonIcons::Themed(const char *name, const std::function<void(QPainter &)> &draw)
{
    // The fallback is always drawn, even when the theme has the picture, because QIcon::fromTheme
    // takes it as an argument.
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon::fromTheme(QString::fromLatin1(name), QIcon(pixmap));
}

QColor ButtonIcons::Ink()
{
    return QColor(0x50, 0x50, 0x50);
}

QIcon ButtonIcons::New()
{
    return Cached(QStringLiteral("new"), [] {
        return Themed("document-new", [](QPainter &p) {
            // A sheet with its top right corner folded.
            p.setPen(QPen(Ink(), 1));
            p.setBrush(Qt::white);
            // Half-pixel coordinates put the 1-pixel outlines on whole pixels instead of across
            // two.
            p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}));
            p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
        });
    });
}

QIcon ButtonIcons::Open()
{
    return Cached(QStringLiteral("open"), [] {
        return Themed("document-open", [](QPainter &p) {
            // An open folder.
            p.setPen(QPen(Ink(), 1));
            p.setBrush(QColor(0xe8, 0xc0, 0x60));
            // The back of the folder is drawn with its tab, then its lighter front flap is drawn
            // over it, slanted.
            p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
            p.setBrush(QColor(0xf5, 0xd8, 0x80));
            p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {14.5, 13.5}, {1.5, 13.5}}));
        });
    });
}

QIcon ButtonIcons::Save()
{
    return Cached(QStringLiteral("save"), [] {
        return Themed("document-save", [](QPainter &p) {
            // A diskette: its label above, its shutter below.
            p.setPen(QPen(Ink(), 1));
            p.setBrush(QColor(0x58, 0x78, 0xb0));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(0xc8, 0xc8, 0xc8));
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
        });
    });
}
