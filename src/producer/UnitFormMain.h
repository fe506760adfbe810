#pragma once

#include "ui_UnitFormMain.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class QMenu;
class QTreeWidget;
class TFrameInputItemList;
class TItemListBase;
class TProducerConfig;
class TProject;
class TProjectSnapshot;
class TFtpConfig;
class TWindowBounds;

// The designer's main window: one project at a time, edited on the item, template and FTP pages,
// filled in and previewed on the input page, and written to its project file only by Save or
// Save As. New, Open, re-open and closing the window first ask whether to save a project that
// has changed since it was opened or saved.
class TFormMain : public QMainWindow, public Ui::TFormMain
{
    Q_OBJECT

public:
    // Reads the settings, starts with a fresh empty project on page 0 and arms the one-shot
    // idle handler that restores the bounds and reopens the last project when so set.
    explicit TFormMain(QWidget *owner = nullptr);
    // Writes the settings file (its errors are shown, never thrown), then deletes the project
    // with its items and their frames.
    ~TFormMain() override;

    // Adopts `name` as the project's file (empty: none), sets the caption and refills every
    // page, showing page 0 with the item list.
    void SetFileName(const QString &name);
    // Opens the project file at path. A missing file gives a warning and changes nothing.
    // The file is read into a new project that replaces the open one only once it has loaded:
    // a failed read throws and leaves the project, its frames, the template choice, the file
    // name and the history as they were.
    void OpenProject(const QString &path);
    // The project's FTP settings into the FTP page, and the page back into the project
    // (a port that is not a number becomes 21).
    void ShowFtpConfig();
    void StoreFtpConfig();
    // Stores the window's outer bounds in the settings and writes the settings file; skipped
    // silently when the settings folder cannot be had. Throws when the file cannot be written.
    void SaveConfig();

    // Refill the two lists from the project; no row is selected afterwards.
    void ShowInputItemList();
    void ShowTemplateList();

    TProject &Project() const { return *FProject; }
    TProducerConfig &Config() const { return *FConfig; }
    const QString &FileName() const { return FFileName; }
    TFrameInputItemList &FrameInputItemList() const { return *FFrameInputItemList; }

    // The menu of item kinds that the insert button pops up; owned by the window.
    QMenu *PopupMenuInput = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ConnectActions();
    void OnIdle();
    // Reads a project file into a new project object; throws when it cannot be read.
    static std::unique_ptr<TProject> LoadProject(const QString &path);
    // True when the project, with the FTP page as it stands, differs from the project as it was
    // last opened, made new or saved.
    bool IsModified() const;
    // Before the project is put away: when it has changed, asks whether to save it first. True
    // when the caller may go on (unchanged, saved, or not to be saved); false when the user
    // cancelled the question or the save dialog. A failed save throws.
    bool ConfirmDiscard();
    // Save and Save As; false when the save dialog was cancelled. Throw when the file cannot be
    // written, with file name, caption and history unchanged.
    bool SaveProject();
    bool SaveProjectAs();
    // The project's FTP settings with the page's values in place of its own.
    TFtpConfig FtpConfigOfPage() const;

    // Project file and window commands.
    void ActionFileNewExecute();
    void ActionFileOpenExecute();
    void ActionFileSaveExecute();
    void ActionFileSaveAsExecute();
    void ActionFileCloseExecute();
    void ActionFileReOpenExecute(QAction *entry);
    void MainMenuFileClick();
    void ActionConfigGeneralExecute();
    void ActionHelpHelpExecute();
    void CheckBoxFtpUseClick();
    void ActionOutputFtpConnectExecute();
    void FormClose();

    // The item, template and input pages.
    void ActionInputInsertExecute();
    void ActionInputUpdateExecute();
    void ActionInputDeleteExecute();
    void ActionInputInsertEditExecute();
    void ActionInputInsertMemoExecute();
    void ActionInputInsertDateExecute();
    void ActionInputInsertComboBoxExecute();
    void ActionInputInsertImageExecute();
    void ActionInputItemMoveUpExecute();
    void ActionInputItemMoveDownExecute();
    void ActionTemplateInsertExecute();
    void ActionTemplateUpdateExecute();
    void ActionTemplateDeleteExecute();
    void ActionTemplateMoveUpExecute();
    void ActionTemplateMoveDownExecute();
    void ActionInputPreviewHtmlExecute();
    void PageControlMainChange(int index);

    // Runs the kind's item dialog with its defaults; on OK appends the new item and selects it.
    template <typename Dialog>
    void InsertInputItem();
    // Runs the kind's item dialog on the item at index; on OK replaces the item, keeping its row.
    template <typename Dialog>
    void UpdateInputItem(int index);
    // Deletes the selected element of `list` after the user has said Yes, then selects the row
    // that took its place, or the new last row.
    void DeleteSelectedItem(QTreeWidget *listView, TItemListBase &list, void (TFormMain::*refresh)());
    // Moves the selected element one place and keeps it selected; nothing when it cannot move.
    void MoveSelectedItem(QTreeWidget *listView, TItemListBase &list, void (TFormMain::*refresh)(), bool up);

    std::unique_ptr<TProject> FProject;
    std::unique_ptr<TProducerConfig> FConfig;
    QString FFileName;
    // The project as last opened, made new or saved.
    std::unique_ptr<TProjectSnapshot> FSavedState;
    TWindowBounds *FWindowBounds = nullptr;   // a child of the window
    TFrameInputItemList *FFrameInputItemList = nullptr;   // a child of ScrollBoxItems
};
