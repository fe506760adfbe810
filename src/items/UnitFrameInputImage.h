#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputImage.h"
#include "ui_UnitFrameInputImage.h"

#include <QFrame>

class QAction;

// The fill-in frame of a picture item: the picture file's path and the name under which
// the picture goes beside the page. It works on a private copy of its item.
class TFrameInputImage : public QFrame, public TFrameInputBase, public Ui::TFrameInputImage
{
    Q_OBJECT

public:
    TFrameInputImage(QWidget *owner, const TInputImage &item);
    ~TFrameInputImage() override;

    // Nothing: the copy's settings change no control.
    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    // TInputDataImage with the copy, the path as the source and the output file name.
    std::unique_ptr<TInputData> CreateInputData() override;

    // Throws Exception, the group box caption first, for the first of: no path, no file at
    // the path (a folder is no file), no output file name, an output file name that is or
    // holds a folder ("/", "\", ".", "..").
    void Validate();

    // The settings dialog on the private copy; see RunFrameConfigDialog.
    void BtnConfigClick();
    // Browse: the chosen picture's path goes into EditPath, and its file name into EditFilename
    // when that is empty. Cancel changes nothing.
    void EditPathRightButtonClick();
    // Preview: shows the file at EditPath in the picture preview window; nothing when there is
    // no such file. A picture that cannot be shown gives a warning box with the reason.
    void EditPathLeftButtonClick();

    // The buttons inside EditPath: preview on the left, browse on the right.
    QAction *EditPathLeftButton;
    QAction *EditPathRightButton;

private:
    std::unique_ptr<TInputImage> FInputItem;
};
