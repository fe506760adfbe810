// The project file: a project loaded from any bytes is saved over its file (merged, as the
// producer saves), loads back equal, and saving it again changes no byte.

#include "FuzzSupport.h"

#include "items/TInputBase.h"
#include "project/TProject.h"

namespace {

bool sameProject(const TProject &a, const TProject &b)
{
    if (a.InputItems.Count() != b.InputItems.Count() || a.HtmlTemplates.Count() != b.HtmlTemplates.Count())
        return false;
    for (int32_t i = 0; i < a.InputItems.Count(); ++i) {
        if (!a.GetInputItem(i)->IsEqual(*b.GetInputItem(i)))
            return false;
    }
    for (int32_t i = 0; i < a.HtmlTemplates.Count(); ++i) {
        const THtmlTemplate &x = *a.GetHtmlTemplate(i);
        const THtmlTemplate &y = *b.GetHtmlTemplate(i);
        if (x.Name != y.Name || x.CharCode != y.CharCode || x.Html != y.Html)
            return false;
    }
    const TFtpConfig &f = a.Ftp;
    const TFtpConfig &g = b.Ftp;
    return f.IsUse == g.IsUse && f.Host == g.Host && f.User == g.User && f.Password == g.Password
        && f.DirHtml == g.DirHtml && f.DirImage == g.DirImage && f.Port == g.Port;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::TempPath(QStringLiteral("fuzz.QB"));
    FuzzSupport::WriteFile(path, FuzzSupport::Bytes(data, size));

    TProject loaded;
    loaded.LoadFromFile(path);
    loaded.SaveToFile(path);
    const QByteArray saved = FuzzSupport::ReadFile(path);

    TProject reloaded;
    reloaded.LoadFromFile(path);
    FUZZ_CHECK(sameProject(loaded, reloaded));
    reloaded.SaveToFile(path);
    FUZZ_CHECK(FuzzSupport::ReadFile(path) == saved);
    return 0;
}
