// The page maker and the page's save as the programs run them (THtmlFileMaker::MakeHtml, then
// TFileUtility::SaveStringToFile in the template's code page, nothing set that the programs do
// not set) on 5 MB and 50 MB templates, beside `perl -p` doing the same substitution on the same
// template file in the same run, alternating; both pages are checked to be the same bytes.
// Targets: 50 MB costs at most 12 times 5 MB; at most 1.5 times perl at each size; the peak
// memory of making and saving a 50 MB page, beyond the template the program already holds, at
// most twice the page's bytes.
//
//   bench_htmlfilemaker [--perl PATH]
#include "BenchPages.h"
#include "BenchSupport.h"
#include "ProcessMemory.h"

#include "common/Tfileutility.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "project/THtmlFileMaker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int Runs = 7;

void makeAndSave(const TOutputDataMap &map, const QString &html, const QString &path)
{
    const QString page = THtmlFileMaker::MakeHtml(map, html);
    TFileUtility::SaveStringToFile(path, page, CodePage::Utf8, CodePage::Unmappable::CharacterReference);
}

// Child: holds the template as the program does once a project is open, then makes and saves
// the page; prints what it held before and its peak while making and saving, in KiB.
int makeOnce(const char *templatePath, const char *pagePath)
{
    TOutputDataMap map;
    bench::fillOutputs(map);
    QString html = CodePage::ToUnicode(bench::readBytes(QString::fromLocal8Bit(templatePath)), CodePage::Utf8);
    const long held = bench::statusKiB("VmRSS");
    if (!bench::resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak memory of the process\n");
        return 2;
    }
    makeAndSave(map, html, QString::fromLocal8Bit(pagePath));
    std::printf("%ld %ld\n", held, bench::statusKiB("VmHWM"));
    return 0;
}

struct Size
{
    const char *name;
    int tags;
    bench::Figures ours, perl;
    qint64 templateBytes = 0, pageBytes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-once") == 0)
        return makeOnce(argv[2], argv[3]);
    std::string perl = "/usr/bin/perl";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--perl") == 0)
            perl = argv[i + 1];
    }

    QTemporaryDir dir;
    const std::string script = dir.filePath("fill.pl").toStdString();
    const std::string ourPage = dir.filePath("ours.html").toStdString();
    const std::string perlPage = dir.filePath("perl.html").toStdString();
    if (!bench::writeBytes(QString::fromStdString(script), bench::PerlScript)) {
        std::fprintf(stderr, "cannot write the perl script\n");
        return 2;
    }
    TOutputDataMap map;
    bench::fillOutputs(map);

    Size sizes[] = {{"5 MB", bench::TagsPer5MB, {}, {}}, {"50 MB", 10 * bench::TagsPer5MB, {}, {}}};
    std::string largeTemplate;
    for (Size &size : sizes) {
        const std::string templatePath = dir.filePath(QStringLiteral("template-%1.html").arg(size.tags)).toStdString();
        largeTemplate = templatePath;
        const QString html = bench::makeTemplate(size.tags);
        size.templateBytes = html.toUtf8().size();
        if (!bench::writeBytes(QString::fromStdString(templatePath), html.toUtf8())) {
            std::fprintf(stderr, "cannot write the template\n");
            return 2;
        }
        bool perlFailed = false;
        const auto ours = [&] { makeAndSave(map, html, QString::fromStdString(ourPage)); };
        const auto peer = [&] {
            if (!bench::runChild({perl, "-p", script, templatePath}, perlPage).ok)
                perlFailed = true;
        };
        try {
            ours();
            peer();
            const QByteArray page = bench::readBytes(QString::fromStdString(ourPage));
            if (perlFailed || page.isEmpty() || page != bench::readBytes(QString::fromStdString(perlPage))) {
                std::fprintf(stderr, "%s: the page maker's page and perl's differ (or perl failed)\n", size.name);
                return 2;
            }
            size.pageBytes = page.size();
            std::tie(size.ours, size.perl) = bench::alternate(Runs, ours, peer);
        } catch (const Exception &e) {
            std::fprintf(stderr, "the page maker failed: %s\n", e.what());
            return 2;
        }
        if (perlFailed) {
            std::fprintf(stderr, "perl failed\n");
            return 2;
        }
        std::printf("template %s: %.1f MB, %d tags -> page %.1f MB, identical to perl's (%d runs each, alternating)\n",
                    size.name, double(size.templateBytes) / 1e6, size.tags, double(size.pageBytes) / 1e6, Runs);
        bench::printFigures("page maker and save", size.ours);
        bench::printFigures("perl -p", size.perl);
    }

    // Peak memory for the 50 MB template, each side in a process of its own.
    const std::string childOutput = dir.filePath("child.txt").toStdString();
    const bench::ChildRun child = bench::runChild({QFileInfo(argv[0]).absoluteFilePath().toStdString(),
                                                   "--make-once", largeTemplate, ourPage}, childOutput);
    long held = 0, peak = 0;
    if (!child.ok || std::sscanf(bench::readBytes(QString::fromStdString(childOutput)).constData(), "%ld %ld", &held, &peak) != 2) {
        std::fprintf(stderr, "the memory run of the page maker failed\n");
        return 2;
    }
    const bench::ChildRun perlRun = bench::runChild({perl, "-p", script, largeTemplate}, perlPage, true);
    if (!perlRun.ok) {
        std::fprintf(stderr, "the memory run of perl failed\n");
        return 2;
    }
    const Size &large = sizes[1];
    const double beyond = double(peak - held) * 1024.0;
    std::printf("peak memory, 50 MB: page maker and save %.1f MiB beyond the template it holds (the process: "
                "%.1f MiB holding the template, %.1f MiB at its peak); perl -p %.1f MiB in all\n",
                bench::mebibytes(peak - held), bench::mebibytes(held), bench::mebibytes(peak),
                bench::mebibytes(perlRun.peakKiB));

    bool met = true;
    met &= bench::checkRatio("growth, 50 MB / 5 MB (page maker and save)", large.ours.median / sizes[0].ours.median, 12.0);
    met &= bench::checkRatio("page maker and save / perl -p, 5 MB", sizes[0].ours.median / sizes[0].perl.median, 1.5);
    met &= bench::checkRatio("page maker and save / perl -p, 50 MB", large.ours.median / large.perl.median, 1.5);
    met &= bench::checkRatio("peak memory beyond the template / page bytes, 50 MB", beyond / double(large.pageBytes), 2.0);
    return met ? 0 : 1;
}
