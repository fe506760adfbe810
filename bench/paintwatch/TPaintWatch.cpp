// A Qt plugin that the start benchmark has each program it launches load (through
// QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS), so that the programs are timed as they are built,
// unchanged. It watches for the first paint of the window whose class SITEWICK_PAINTED_WINDOW
// names, and once that paint is done, prints "painted" and the class on the standard output
// and ends the process at once.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QByteArray windowClass)
        : FWindowClass(std::move(windowClass))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !FSeen && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && watched->inherits(FWindowClass.constData())) {
            FSeen = true;
            // The window's children are painted after it in the same pass; the timer fires once
            // the whole window is painted and handed to the screen.
            QTimer::singleShot(0, [className = QByteArray(watched->metaObject()->className())] {
                std::printf("painted %s\n", className.constData());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QByteArray FWindowClass;
    bool FSeen = false;
};

} // namespace

class TPaintWatchPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "paintwatch.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        auto *watch = new TPaintWatch(qgetenv("SITEWICK_PAINTED_WINDOW"));
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "TPaintWatch.moc"
