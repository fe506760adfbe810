#include "items/UnitFormImagePreview.h"

#include "common/Tcursorhourglass.h"
#include "platform/runtime/Guard.h"
#include "platform/pictures/Picture.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "items/TImageFileMaker.h"

#include <QFileInfo>
#include <QKeyEvent>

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

} // namespace

TFormImagePreview::TFormImagePreview(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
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
