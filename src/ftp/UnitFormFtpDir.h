#pragma once

#include "ftp/Tftpitem.h"
#include "ui_UnitFormFtpDir.h"

#include <QDialog>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class TFtpClient;
class TFtpConfig;

// The FTP folder dialog: connects with a project's FTP settings once it is on screen, lists one
// server folder at a time and lets the user move through the folders. In browse use it writes
// the chosen page or picture folder into the caller's settings; in upload use it first sends
// the queued files, then stays on the last target folder. Every server call blocks the window.
class TFormFtpDir : public QDialog, public Ui::TFormFtpDir
{
    Q_OBJECT

public:
    // One queued upload.
    class TUploadFile
    {
    public:
        TUploadFile(const QString &dir, const QString &localFile, const QString &fileName)
            : Dir(dir), LocalFile(localFile), FileName(fileName) {}

        QString Dir;        // a folder text (FtpNames::ToText): absolute, or relative to the folder current then
        QString LocalFile;
        QString FileName;   // the remote name; empty: the user is asked
    };

    // Connects at the first idle moment after the dialog is shown.
    explicit TFormFtpDir(QWidget *owner);
    // Ends the connection; queued files not yet sent are dropped.
    ~TFormFtpDir() override;

    // Takes the host, user, password and port (its low 16 bits) for the connect. The settings
    // are borrowed and must outlive the dialog: the folder choices write DirHtml and DirImage.
    void SetFtpConfig(TFtpConfig *config);
    // Shows or hides the two folder buttons and enables or disables their actions.
    void SetDirButtonVisible(bool visible);
    // Queues a file for upload once connected; call before the dialog is shown.
    void AddUploadFile(const QString &dir, const QString &localFile, const QString &fileName);

    // A close request (close button, close box, Esc) while the connect, the queue or a server
    // command runs takes effect when they have finished.
    void done(int result) override;

protected:
    bool event(QEvent *event) override;

private slots:
    void IdFTP1Status(const QString &text);
    void IdFTP1Waiting(const QString &activity);
    void ListView1ColumnClick(int column);
    void ActionDirMoveUpExecute();
    void ListView1DblClick();
    void ComboBoxDirChange(int index);
    void ActionDirHtmlExecute();
    void ActionDirImageExecute();

private:
    // Marks the time the dialog talks to the server; the last one to end clears the status
    // line and carries out a close request made meanwhile.
    class TBusy
    {
    public:
        explicit TBusy(TFormFtpDir *dialog) : FDialog(dialog) { ++FDialog->FBusy; }
        ~TBusy();
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TFormFtpDir *FDialog;
    };

    void IdleConnect();
    // Lists the server's current folder, moves it to the end of the history and shows it.
    void RefreshDir();
    void ShowFtpItems();
    void UploadFiles();
    // Sends one file; false when the queue is to stop.
    bool UploadFile(const TUploadFile &file);
    // Asks to confirm the current folder + `question`; its folder text when the user said Yes.
    std::optional<QString> ConfirmDir(const QString &question);

    // Destroyed before the form's widgets, so that its last status lines still find the log.
    std::unique_ptr<TFtpClient> IdFTP1;
    std::vector<TFtpItem> FFtpItems;
    int FSortColumn = 0;
    TFtpConfig *FFtpConfig = nullptr;
    std::deque<TUploadFile> FUploadFileList;

    bool FIdleDone = false;
    int FBusy = 0;
    std::optional<int> FPendingResult;
};
