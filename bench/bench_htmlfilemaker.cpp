// The page maker and the page's save as the programs run them (THtmlFileMaker::MakeHtml, then
// TFileUtility::SaveStringToFile in the template's code page, nothing set that the programs do
// not set) on 5 MB and 50 MB templates, beside `perl -p` doing the same substitution on the same
// template file, alternating; both pages are checked to be the same bytes.
//
// Each of our runs is a process of its own, as each of perl's is: it reads the template, as the
// program holds it once the project is open, then times making and saving the page and measures
// its peak memory beyond the template. Runs repeated in one process would let a 5 MB page reuse
// the memory of the page before it, which a 50 MB page never does (the C library gives blocks
// that large fresh from the system each time), and so compare unlike things.
//
// Targets: 50 MB costs at most 12 times 5 MB; at most 1.5 times perl at each size; the peak
// memory beyond the template at most twice the page's bytes.
//
//   bench_htmlfilemaker [--perl PATH]
#include "BenchPages.h"
#include "BenchSupport.h"
#include "ChildProcess.h"

#include "common/Tfileutility.h"
#include "platform/text/CodePage.h"
#include "project/THtmlFileMaker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int Runs = 11;

// Child: holds the template, then makes and saves the page.
int makeOnce(const std::string &templatePath, const std::string &pagePath)
{
    TOutputDataMap map;
    bench::fillOutputs(map);
    const QString html = CodePage::ToUnicode(bench::fileBytes(templatePath), CodePage::Utf8);
    return bench::reportMeasured([&] {
        const QString page = THtmlFileMaker::MakeHtml(map, html);
        TFileUtility::SaveStringToFile(QString::fromStdString(pagePath), page, CodePage::Utf8,
                                       CodePage::Unmappable::CharacterReference);
    });
}

struct Size
{
    const char *name;
    int tags;
    std::pair<bench::Figures, bench::Figures> figures;   // ours, perl's
    long beyondKiB = 0;                                  // our highest peak beyond the template
    qint64 pageBytes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-once") == 0)
        return makeOnce(argv[2], argv[3]);
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    const std::string perl = bench::option(argc, argv, "--perl", "/usr/bin/perl");

    QTemporaryDir dir;
    const std::string script = dir.filePath("fill.pl").toStdString();
    const std::string ourPage = dir.filePath("ours.html").toStdString();
    const std::string perlPage = dir.filePath("perl.html").toStdString();
    const std::string childOutput = dir.filePath("child.txt").toStdString();
    if (!bench::writeFileBytes(script, bench::PerlScript)) {
        std::fprintf(stderr, "cannot write the perl script\n");
        return 2;
    }

    Size sizes[] = {{"5 MB", bench::TagsPer5MB}, {"50 MB", 10 * bench::TagsPer5MB}};
    for (Size &size : sizes) {
        const std::string templatePath = dir.filePath(QStringLiteral("template-%1.html").arg(size.tags)).toStdString();
        const QByteArray templateBytes = bench::makeTemplate(size.tags).toUtf8();
        if (!bench::writeFileBytes(templatePath, templateBytes)) {
            std::fprintf(stderr, "cannot write the template\n");
            return 2;
        }
        const auto ours = [&] {
            bench::Measured measured;
            if (!bench::measuredChild({self, "--make-once", templatePath, ourPage}, childOutput, measured))
                throw std::runtime_error("the page maker's process failed");
            size.beyondKiB = std::max(size.beyondKiB, measured.peakKiB - measured.heldKiB);
            return measured.seconds;
        };
        if (!bench::sameBytesAlternating(Runs, ours, ourPage, {perl, "-p", script, templatePath}, perlPage, size.figures))
            return 2;
        size.pageBytes = QFileInfo(QString::fromStdString(ourPage)).size();
        std::printf("template %s: %.1f MB, %d tags -> page %.1f MB, the same bytes as perl's (%d runs each, alternating)\n",
                    size.name, double(templateBytes.size()) / 1e6, size.tags, double(size.pageBytes) / 1e6, Runs);
        bench::printFigures("page maker and save", size.figures.first);
        bench::printFigures("perl -p", size.figures.second);
        std::printf("  peak memory beyond the template: %.1f MiB\n", bench::mebibytes(size.beyondKiB));
    }

    const Size &small = sizes[0];
    const Size &large = sizes[1];
    const std::string largeTemplate = dir.filePath(QStringLiteral("template-%1.html").arg(large.tags)).toStdString();
    const bench::ChildRun perlRun = bench::runChild({perl, "-p", script, largeTemplate}, perlPage, true);
    if (!perlRun.ok) {
        std::fprintf(stderr, "the memory run of perl failed\n");
        return 2;
    }
    std::printf("peak memory of perl -p, 50 MB: %.1f MiB in all\n", bench::mebibytes(perlRun.peakKiB));

    bool met = true;
    met &= bench::checkRatio("growth, 50 MB / 5 MB (page maker and save)",
                             large.figures.first.median / small.figures.first.median, 12.0);
    met &= bench::checkRatio("page maker and save / perl -p, 5 MB", small.figures.first.median / small.figures.second.median, 1.5);
    met &= bench::checkRatio("page maker and save / perl -p, 50 MB", large.figures.first.median / large.figures.second.median, 1.5);
    met &= bench::checkRatio("peak memory beyond the template / page bytes, 50 MB",
                             double(large.beyondKiB) * 1024.0 / double(large.pageBytes), 2.0);
    return met ? 0 : 1;
}
