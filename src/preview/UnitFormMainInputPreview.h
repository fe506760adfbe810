#pragma once

#include <cstdint>

class QWidget;
class TFrameInputItemList;
class TProject;

// Runs one page generation for a preview: checks the template choice and the entries, makes
// the page and its pictures in a temporary folder and shows them in the HTML preview window.
// Nothing outlives a call: the folder and everything in it are gone when Preview returns.
class TFormMainInputPreview
{
public:
    TFormMainInputPreview() = delete;

    // True when a generation may go on. Otherwise a warning box has said why: no template
    // chosen (any negative index), or else the first entry that fails its item's check.
    // The project is not known here; Preview refuses an index past its templates the same way.
    static bool CheckInput(int32_t templateIndex, TFrameInputItemList &frameList);

    // Checks, generates and shows the preview window modally over `owner`. Returns after the
    // window has closed. A failure while generating throws Exception (no window is shown);
    // the temporary folder is removed in either case. The frames and the project are only read.
    static void Preview(QWidget *owner, int32_t templateIndex, TFrameInputItemList &frameList,
                        TProject &project);
};
