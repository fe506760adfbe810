#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputImage.h"
#include "ui_UnitFrameInputImage.h"

#include <QFrame>

// The fill-in frame of a picture item: the picture file's path and the name under which
// the picture goes beside the page. It works on a private copy of its item.
class TFrameInputImage : public QFrame, public TFrameInputBase, public Ui::TFrameInputImage
{
    Q_OBJECT

public:
    TFrameInputImage(QWidget *owner, const TInputImage &item);
    ~TFrameInputImage() override;

    void UpdateControls() override;
    void SetInputItem(const TInputBase &item) override;
    TInputBase *GetInputItem() override;
    std::unique_ptr<TInputData> CreateInputData() override;

    // Throws Exception, the group box caption first, for the first of: no path, no file at
    // the path (a folder is no file), no output file name, an output file name that is or
    // holds a folder ("/", "\", ".", "..").
    void Validate();

private:
    std::unique_ptr<TInputImage> FInputItem;
};
