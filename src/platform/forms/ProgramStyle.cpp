/*
 * Installs a proxy style whose toolbar extension arrows are made by the base style only when first
 * painted or measured. TDeferredIconEngine wraps a maker function, and each QIcon call passes on
 * to the icon it makes. Copies of the engine share that one result through a shared_ptr. Every
 * other standard icon goes straight to QProxyStyle.
 */
#include "platform/forms/ProgramStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {

// An icon made by `make` when it is first painted or measured; its copies share what is made.
class TDeferredIconEngine : public QIconEngine
{
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make)
        : FShared(std::make_shared<Shared>())
    {
        FShared->make = std::move(make);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        // Adding a picture makes the icon first, so the addition lands on the made icon and every
        // copy sees it.
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asking whether there is a picture at all does not load it.
    bool isNull() override { return FShared->made && FShared->icon.isNull(); }
    QIconEngine *clone() const override { return new TDeferredIconEngine(*this); }

private:
    struct Shared
    {
        std::function<QIcon()> make;
        QIcon icon;
        bool made = false;
    };

    QIcon &icon()
    {
        if (!FShared->made) {
            FShared->made = true;
            // `made` is set before make runs, so a make that reaches back into this icon gets the
            // still-empty icon instead of recursing.
            FShared->icon = FShared->make();
        }
        return FShared->icon;
    }

    std::shared_ptr<Shared> FShared;
};

class TProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The bars give a plain option, for the direction of the text.
        return QIcon(new TDeferredIconEngine([base = QPointer<QStyle>(baseStyle()), which,
                                              copy = option ? std::optional<QStyleOption>(*option) : std::nullopt,
                                              widget = QPointer<const QWidget>(widget)] {
            // The option is copied because the one passed in lives only through the call. If the
            // base style is gone by the first paint, the icon is empty; if the widget is gone,
            // null is passed for it.
            return base ? base->standardIcon(which, copy ? &*copy : nullptr, widget) : QIcon();
        }));
    }
};

} // namespace

void InstallProgramStyle()
{
    // The proxy builds its own base style from the current style's name, so it looks like the
    // style it replaces.
    QApplication::setStyle(new TProgramStyle(QApplication::style()->name()));
}
