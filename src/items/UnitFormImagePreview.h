#pragma once

#include "ui_UnitFormImagePreview.h"

#include <QDialog>
#include <QString>

// The modal window that shows one picture file, at its own size or fitted to the window, and
// saves the shown picture under another name and format.
class TFormImagePreview : public QDialog, public Ui::TFormImagePreview
{
    Q_OBJECT

public:
    // A window centred on `owner`, empty, in the real-size view.
    explicit TFormImagePreview(QWidget *owner);
    ~TFormImagePreview() override;

    // Shows the picture of the file, its format chosen by the extension. Throws the picture
    // loader's exception when the file cannot be read or decoded; the window then keeps the
    // picture and file name it had.
    void LoadFromFile(const QString &path);

    void ActionShowRealSizeExecute();
    void ActionShowWindowSizeExecute();
    // Asks for a path (offering the loaded file's extension as the default) and writes the shown
    // picture there in the format of the path's extension. Cancel does nothing; a failure
    // throws and leaves the window as it was.
    void ActionSaveToFileExecute();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The path of the picture shown; empty until one is loaded.
    QString FFileName;
};
