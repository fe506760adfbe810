#pragma once

#include <QIcon>
#include <QStyle>

#include <functional>

// Pictures made once per program and shared: thousands of frames, or two windows that show the
// same button, do not draw or look up a picture again. The cache is emptied as the application
// ends, since pictures must go before it does.
namespace IconCache {

// The picture kept under `key`, made by `make` on the first request.
QIcon Get(const QString &key, const std::function<QIcon()> &make);
// The application style's standard picture.
QIcon Standard(QStyle::StandardPixmap picture);

} // namespace IconCache
