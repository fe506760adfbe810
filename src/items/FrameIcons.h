#pragma once

#include <QIcon>

// The small button pictures of the input frames: the desktop's icon theme where it has them,
// otherwise pictures drawn here, so the buttons never show empty.
namespace FrameIcons {

// The settings button.
QIcon Gear();
// Choosing a picture file.
QIcon Browse();
// Showing the chosen picture.
QIcon Preview();

} // namespace FrameIcons
