#pragma once

#include "items/TFrameInputBase.h"
#include "items/TInputBase.h"

#include <QDialog>
#include <QWidget>

// The settings button of an input frame: the kind's item dialog, owned by the frame, shows the
// frame's private item copy with the caption and tag name locked. On OK the copy is replaced by
// the dialog's new item and the value controls follow it; the project's item is never touched.
// Cancel changes nothing.
template <typename Dialog>
void RunFrameConfigDialog(QWidget *frame, TFrameInputBase &input)
{
    Dialog dialog(frame);
    dialog.LoadInputItem(*input.GetInputItem());
    dialog.SetNameLocked(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto item = dialog.CreateInputItem();
    input.SetInputItem(*item);
    input.UpdateControls();
}
