#pragma once

#include "ui_UnitFormWriterSelectProject.h"

#include <QDialog>

class QAction;
class TConfig;

// The writer's project chooser: the user browses for a project file or picks one of the
// recent projects. It ends with the OK result only when the chosen file exists.
class TFormWriterSelectProject : public QDialog, public Ui::TFormWriterSelectProject
{
    Q_OBJECT

public:
    // A chooser centred on `owner`, with an empty path and an empty list.
    explicit TFormWriterSelectProject(QWidget *owner);
    ~TFormWriterSelectProject() override;

    // Lists the settings' recent projects, most recent first, missing files included. The
    // settings are borrowed and must outlive the dialog; the chooser removes from their
    // history the entries it finds missing.
    void SetConfig(TConfig *config);
    // The chosen path; after the OK result it names an existing file.
    QString GetFileName() const;

    // Browse (the path's button or Ctrl+O): the file dialog's choice becomes the path;
    // nothing changes when it is cancelled.
    void ActionSelectProjectExecute();
    // A recent entry chosen: an existing file becomes the path; a missing one silently
    // leaves the history (the list on screen keeps it).
    void ListBoxProjectClick();
    // OK: closes with the OK result when the path names an existing file, otherwise warns
    // and stays open.
    void BtnOkClick();

    // The button at the right end of the path, which browses.
    QAction *EditPathButton() const { return FEditPathButton; }

private:
    TConfig *FConfig = nullptr;
    QAction *FEditPathButton = nullptr;
};
