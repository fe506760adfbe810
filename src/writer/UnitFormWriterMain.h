#pragma once

#include "ui_UnitFormWriterMain.h"

#include <QMainWindow>

#include <memory>

class TFrameInputItemList;
class TProject;
class TWindowBounds;
class TWriterConfig;

// The writer's main window: the end user opens a project, fills in one frame per input item
// and previews the page, from where it is saved or uploaded. The writer never writes a
// project file. Its settings are read when the window is made and written when it goes.
class TFormWriterMain : public QMainWindow, public Ui::TFormWriterMain
{
    Q_OBJECT

public:
    // An empty project, no frames, no template; the settings file already read. The first
    // show arms a one-shot handler that restores the bounds and reopens the most recent
    // project or asks for one.
    explicit TFormWriterMain(QWidget *owner = nullptr);
    // Writes the settings file (see SaveConfig), then frees the project and its frames.
    ~TFormWriterMain() override;

    // Loads the project file into the open project and shows it: caption, history, one fresh
    // frame per item, its templates with the first chosen. Throws when the file cannot be
    // read; the open project, its frames and the caption then stay as they were.
    void OpenProject(const QString &path);
    // Stores the window's present outer bounds in the settings and writes the settings file.
    // Skipped silently when the settings folder cannot be made; throws the file errors of
    // TConfig::SaveToFile.
    void SaveConfig();

    // The project chooser; OK opens the chosen project, Cancel changes nothing.
    void ActionFileOpenExecute();
    // The general settings dialog; it changes the settings in memory only.
    void ActionConfigGeneralExecute();
    // One generation for the chosen template (none chosen: the preview driver's warning).
    void ActionFilePreviewExecute();
    void ActionHelpHelpExecute();

    TProject &Project() const { return *FProject; }
    TWriterConfig &Config() const { return *FConfig; }
    TFrameInputItemList &FrameInputItemList() const { return *FFrameInputItemList; }

private:
    // The first moment after the window is on screen.
    void OnIdle();

    std::unique_ptr<TProject> FProject;
    std::unique_ptr<TWriterConfig> FConfig;
    TFrameInputItemList *FFrameInputItemList = nullptr;
    TWindowBounds *FWindowBounds = nullptr;   // a child of the window
};
