/*
 * Copies a project's items, templates and FTP settings at construction and later compares a live
 * project against those copies. Items are copied through Clone and compared through IsEqual;
 * templates and FTP settings are copied and compared by value.
 */
#include "project/TProjectSnapshot.h"

#include "project/TProject.h"

namespace {

// Equal lengths and, position by position, both null or both equal.
template <typename T, typename Equal>
bool sameElements(const std::vector<std::unique_ptr<T>> &a, const std::vector<std::unique_ptr<T>> &b, Equal equal)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // When both are non-null the elements themselves are compared; otherwise the pointers must
        // be equal, which can only mean both null.
        if (a[i] && b[i] ? !equal(*a[i], *b[i]) : a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

TProjectSnapshot::TProjectSnapshot(const TProject &project)
    : FFtp(project.Ftp)
{
    for (const auto &item : project.InputItems.FElements)
        FItems.push_back(item ? item->Clone() : nullptr);
    for (const auto &htmlTemplate : project.HtmlTemplates.FElements)
        FTemplates.push_back(htmlTemplate ? std::make_unique<THtmlTemplate>(*htmlTemplate) : nullptr);
}

TProjectSnapshot::~TProjectSnapshot() = default;

bool TProjectSnapshot::Matches(const TProject &project, const TFtpConfig &ftp) const
{
    // The FTP settings are compared first, so the lists are only walked when those agree.
    return ftp == FFtp
        && sameElements(project.InputItems.FElements, FItems,
                        [](const TInputBase &a, const TInputBase &b) { return a.IsEqual(b); })
        && sameElements(project.HtmlTemplates.FElements, FTemplates,
                        [](const THtmlTemplate &a, const THtmlTemplate &b) { return a == b; });
}
