#pragma once

#include "ui_UnitFormHtmlPreview.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>

class QKeyEvent;
class QLabel;
class TFtpConfig;

// The modal window that shows one generation: the page source, the page as a browser renders
// it and the pictures written for it. From here the page is saved in its template's code page,
// a picture viewed or copied, and the page or all pictures handed to the FTP folder dialog.
// The window never deletes a picture file: whoever made them removes them after it closes.
class TFormHtmlPreview : public QDialog, public Ui::TFormHtmlPreview
{
    Q_OBJECT

public:
    // An empty window centred on `owner`, on the source tab.
    explicit TFormHtmlPreview(QWidget *owner);
    // Also destroys every picture window opened from the picture list.
    ~TFormHtmlPreview() override;

    // Shows the page as source and, once the browse tab is first opened, rendered without a
    // base address where the browser engine can start, else the reason it cannot. `codePage`
    // (65001, 932 or 20932) is the one the page is saved and uploaded in.
    void SetHtml(const QString &html, uint16_t codePage);
    // Keeps a copy of the picture paths and lists those whose file exists, in order.
    void SetImageFiles(const QStringList &paths);
    // Borrows the project's FTP settings for the uploads; they must outlive the window.
    void SetFtpConfig(TFtpConfig *config);

    // Asks for a path and writes the page there in the code page, without a BOM, line breaks as
    // they are; a character the code page cannot hold is written as a numeric character reference
    // ("&#9749;"), so the published page shows what the preview shows. Cancel writes nothing; a
    // failed write throws and leaves an existing file whole.
    void ActionHtmlSaveToFileExecute();
    // Writes the page to a temporary file as the save does and uploads it to the page folder; the FTP dialog
    // asks for the remote name. The temporary file is gone afterwards.
    void ActionHtmlUploadFtpExecute();
    // Opens the selected row's picture in a picture window that this window keeps until it is
    // destroyed. Nothing when no row is selected; a picture that cannot be read throws.
    void ActionImagePreviewExecute();
    // Asks for a path (offering only the picture's extension) and copies the selected row's file
    // there byte for byte, replacing an existing file. Nothing when no row is selected or the
    // dialog is cancelled; a failed copy throws and leaves an existing file whole.
    void ActionImageSaveExecute();
    // Uploads every picture path, in order and under its own file name, to the picture folder.
    void ActionImageFtpUploadExecute();

    // The rendered view (a web view from the browser module); null until the browse tab has
    // been opened.
    QWidget *WebBrowser1 = nullptr;
    // Says in the browse tab why the page is not rendered, where the browser engine cannot
    // start in this process (BrowserSandbox); null otherwise and until the tab is opened.
    QLabel *LabelBrowseNotice = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PageControlMainChange(int index);
    // The full path of the selected row's file; empty when no row is selected.
    QString SelectedImageFile() const;

    uint16_t FCodePage = 0;
    QString FHtml;
    TFtpConfig *FFtpConfig = nullptr;
    QStringList FImageFiles;
};
