#include "items/UnitFormImagePreview.h"

#include "common/Tcursorhourglass.h"
#include "platform/forms/ButtonIcons.h"
#include "platform/runtime/Guard.h"
#include "platform/pictures/Picture.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "items/TImageFileMaker.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

namespace {

const int HelpContextImagePreview = 25;

// The formats a shown picture can be saved in, every file last so that any name can be typed.
const QString SavePictureFilter = QStringLiteral(
    "画像ファイル(*.png;*.gif;*.jpg;*.jpeg;*.bmp)|*.png;*.gif;*.jpg;*.jpeg;*.bmp"
    "|PNGファイル(*.png)|*.png|GIFファイル(*.gif)|*.gif|JPEGファイル(*.jpg;*.jpeg)|*.jpg;*.jpeg"
    "|ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*");

// The file's extension with its dot, or empty when its name has none.
QString ExtensionOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The tool bar's pictures. Without one a tool button shows its caption instead, and the captions
// of the three need more room than the window has.
QIcon RealSizeIcon()
{
    return ButtonIcons::Cached(QStringLiteral("real size"), [] {
        return ButtonIcons::Themed("zoom-original", [](QPainter &p) {
            // A magnifying glass over a small square: the picture as it is.
            p.setPen(QPen(ButtonIcons::Ink(), 1.6));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
            p.setPen(Qt::NoPen);
            p.setBrush(ButtonIcons::Ink());
            p.drawRect(QRectF(4.5, 4.5, 4, 4));
            p.setPen(QPen(ButtonIcons::Ink(), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
        });
    });
}

QIcon WindowSizeIcon()
{
    return ButtonIcons::Cached(QStringLiteral("window size"), [] {
        return ButtonIcons::Themed("zoom-fit-best", [](QPainter &p) {
            // A frame with arrows out to its four corners: the picture grown to fill it.
            p.setPen(QPen(ButtonIcons::Ink(), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(ButtonIcons::Ink(), 1.4, Qt::SolidLine, Qt::RoundCap));
            const QPointF centre(8, 8);
            for (const QPointF corner : {QPointF(4, 4), QPointF(12, 4), QPointF(4, 12), QPointF(12, 12)}) {
                const QPointF out = corner - centre;
                p.drawLine(centre + out / 4, corner);
                p.drawLine(corner, corner - QPointF(out.x() / 2, 0));
                p.drawLine(corner, corner - QPointF(0, out.y() / 2));
            }
        });
    });
}

} // namespace

TFormImagePreview::TFormImagePreview(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    ActionShowRealSize->setIcon(RealSizeIcon());
    ActionShowWindowSize->setIcon(WindowSizeIcon());
    ActionSaveToFile->setIcon(ButtonIcons::Save());
    ConnectGuarded(ActionShowRealSize, &QAction::triggered, this, [this] { ActionShowRealSizeExecute(); });
    ConnectGuarded(ActionShowWindowSize, &QAction::triggered, this, [this] { ActionShowWindowSizeExecute(); });
    ConnectGuarded(ActionSaveToFile, &QAction::triggered, this, [this] { ActionSaveToFileExecute(); });
    ActionShowRealSizeExecute();
    TFormUtils::ApplyDesignSizes(this);
}

TFormImagePreview::~TFormImagePreview() = default;

void TFormImagePreview::LoadFromFile(const QString &path)
{
    Image1->SetPicture(TPicture::LoadFromFile(path));
    FFileName = path;
}

void TFormImagePreview::ActionShowRealSizeExecute()
{
    Image1->SetStretch(false);
    ActionShowRealSize->setChecked(true);
}

void TFormImagePreview::ActionShowWindowSizeExecute()
{
    Image1->SetStretch(true);
    ActionShowWindowSize->setChecked(true);
}

void TFormImagePreview::ActionSaveToFileExecute()
{
    TFileDialogOptions options;
    options.Filter = SavePictureFilter;
    options.DefaultExt = ExtensionOf(FFileName);
    options.OverwritePrompt = true;
    const std::optional<QString> path = TUiService::Instance().SaveFile(options, this);
    if (!path)
        return;
    TCursorHourGlass busy;
    TImageFileMaker::SaveGraphicToFile(*path, Image1->Picture());
}

void TFormImagePreview::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        Guard([] { TUiService::Instance().ShowHelp(HelpContextImagePreview); });
        return;
    }
    QDialog::keyPressEvent(event);
}
