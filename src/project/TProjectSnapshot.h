#pragma once

#include "project/TFtpConfig.h"
#include "project/THtmlTemplate.h"

#include <memory>
#include <vector>

class TInputBase;
class TProject;

// What a project holds (its items, templates and FTP settings) at one moment, copied, so that
// the producer can tell later whether the project has changed since it was opened or saved.
// A change undone by hand is no change.
class TProjectSnapshot
{
public:
    explicit TProjectSnapshot(const TProject &project);
    ~TProjectSnapshot();

    // True when `project`, with `ftp` in place of its own FTP settings, holds equal items and
    // templates in the same order and equal FTP settings.
    bool Matches(const TProject &project, const TFtpConfig &ftp) const;

private:
    // Copies, null where the project's list holds null.
    std::vector<std::unique_ptr<TInputBase>> FItems;
    std::vector<std::unique_ptr<THtmlTemplate>> FTemplates;
    TFtpConfig FFtp;
};
