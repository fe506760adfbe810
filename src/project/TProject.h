#pragma once

#include "project/TFtpConfig.h"
#include "project/THtmlTemplateList.h"
#include "project/TInputItemList.h"

#include <QString>

#include <cstdint>
#include <memory>

// The document both programs work on: input items, page templates and FTP settings.
// Its only stored form is the project file (".QB", an INI file).
class TProject
{
public:
    TProject() = default;
    TProject(const TProject &) = delete;
    TProject &operator=(const TProject &) = delete;
    // Deletes the items (each with its input frame) first, then the templates.
    ~TProject();

    // The element at index (0 .. Count - 1, the caller's limit); the list keeps it.
    TInputBase *GetInputItem(int32_t index) const;
    // Deletes the item at index and puts `item` in its place; count and order stay.
    void SetInputItem(int32_t index, std::unique_ptr<TInputBase> item);
    THtmlTemplate *GetHtmlTemplate(int32_t index) const;
    void SetHtmlTemplate(int32_t index, std::unique_ptr<THtmlTemplate> htmlTemplate);

    // Merges the project into the file at path: what the file held and the project does
    // not write stays. Throws EFOpenError when an existing file cannot be read and
    // EFCreateError when it cannot be written; the old file is then left whole.
    void SaveToFile(const QString &path) const;
    // Replaces the whole project by the file's content; a missing file gives an empty project.
    // Throws EFOpenError, with the project unchanged, when the file exists but cannot be read.
    void LoadFromFile(const QString &path);

    TInputItemList InputItems;
    THtmlTemplateList HtmlTemplates;
    TFtpConfig Ftp;
};
