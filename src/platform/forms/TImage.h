#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// The picture control of the forms: shows one picture centred and scaled proportionally, at its
// own size when it fits and shrunk when it does not, or, with Stretch, always fitted to the
// control. An empty picture draws nothing.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    // Shows `picture` (a copy is kept) and repaints.
    void SetPicture(const QImage &picture);

    bool Stretch() const { return FStretch; }
    // Switches fitting to the control on or off and repaints.
    void SetStretch(bool stretch);

    // Where a picture of `picture` size is drawn in a view of `view` size. With stretch, or when
    // the picture is wider or taller than the view, it is scaled with its aspect kept (sizes
    // truncated toward zero) along its longer side first; otherwise it keeps its size. The result
    // is centred, the offsets truncated toward zero. An empty picture gives an empty rectangle.
    static QRect DrawRect(QSize picture, QSize view, bool stretch);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
    bool FStretch = false;
};
