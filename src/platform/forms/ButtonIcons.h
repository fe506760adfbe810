#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// The small pictures of the programs' buttons: the desktop's icon theme where it has them,
// otherwise pictures drawn here, so that no button shows empty. Each is made once per program
// and then shared: thousands of frames, or two windows with the same button, cost one picture,
// and no picture is decoded from files of several sizes while a window is being built.
namespace ButtonIcons {

// A new, empty document.
QIcon New();
// An open folder: opening a file, choosing one.
QIcon Open();
// Saving to a file.
QIcon Save();

// For the pictures of other units: the picture kept under `key`, made by `make` the first time.
// The pictures are let go as the application ends: a picture must not outlive it.
QIcon Cached(const QString &key, const std::function<QIcon()> &make);
// The desktop theme's picture `name` where the theme has one, otherwise a 16 x 16 picture drawn
// by `draw` on a transparent, smoothed square.
QIcon Themed(const char *name, const std::function<void(QPainter &)> &draw);
// The colour of the drawn pictures' outlines and marks.
QColor Ink();

} // namespace ButtonIcons
