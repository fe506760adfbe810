// Saving a 50 MB page in a Japanese code page as the preview window does
// (TFileUtility::SaveStringToFile with character references), beside the iconv command turning
// the same page's UTF-8 file into the same code page, alternating; both files are checked to be
// the same bytes (glibc's CP932 for 932, EUC-JP-MS for 20932). The page is one the page maker
// made, with both forms of the characters Linux and Windows write differently.
// Targets: at most twice iconv's time; the memory the save needs beyond the page the window
// holds at most 1.5 times the page's bytes.
//
//   bench_codepagesave [--iconv PATH]
#include "BenchPages.h"
#include "BenchSupport.h"
#include "ChildProcess.h"

#include "common/Tfileutility.h"
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"
#include "project/THtmlFileMaker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int Runs = 7;

void save(const QString &page, unsigned codePage, const std::string &path)
{
    TFileUtility::SaveStringToFile(QString::fromStdString(path), page, codePage, CodePage::Unmappable::CharacterReference);
}

// Child: holds the page as the preview window does, then saves it.
int saveOnce(const std::string &pagePath, unsigned codePage, const std::string &outputPath)
{
    const QString page = CodePage::ToUnicode(bench::fileBytes(pagePath), CodePage::Utf8);
    return bench::reportMeasured([&] { save(page, codePage, outputPath); });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--save-once") == 0)
        return saveOnce(argv[2], unsigned(std::atoi(argv[3])), argv[4]);
    const std::string iconv = bench::option(argc, argv, "--iconv", "/usr/bin/iconv");

    QTemporaryDir dir;
    const std::string utf8Page = dir.filePath("page.html").toStdString();
    const std::string ourFile = dir.filePath("ours.html").toStdString();
    const std::string iconvFile = dir.filePath("iconv.html").toStdString();
    QString page;
    try {
        TOutputDataMap map;
        bench::fillOutputs(map);
        page = THtmlFileMaker::MakeHtml(map, bench::makeTemplate(10 * bench::TagsPer5MB));
        save(page, CodePage::Utf8, utf8Page);
    } catch (const Exception &e) {
        std::fprintf(stderr, "cannot make the page: %s\n", e.what());
        return 2;
    }
    const qint64 pageBytes = QFileInfo(QString::fromStdString(utf8Page)).size();
    std::printf("page: %.1f MB of UTF-8 (%d runs each, alternating)\n", double(pageBytes) / 1e6, Runs);

    bool met = true;
    const struct { unsigned codePage; const char *iconvName; } targets[] = {{932, "CP932"}, {20932, "EUC-JP-MS"}};
    for (const auto &target : targets) {
        const std::vector<std::string> peer = {iconv, "-f", "UTF-8", "-t", target.iconvName, utf8Page};
        std::pair<bench::Figures, bench::Figures> figures;
        const auto ours = [&] { return bench::secondsOf([&] { save(page, target.codePage, ourFile); }); };
        if (!bench::sameBytesAlternating(Runs, ours, ourFile, peer, iconvFile, figures))
            return 2;
        bench::Measured measured;
        if (!bench::measuredChild({QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString(), "--save-once",
                                   utf8Page, std::to_string(target.codePage), ourFile},
                                  dir.filePath("child.txt").toStdString(), measured)) {
            std::fprintf(stderr, "the memory run of the save failed\n");
            return 2;
        }
        const bench::ChildRun iconvRun = bench::runChild(peer, iconvFile, true);
        if (!iconvRun.ok) {
            std::fprintf(stderr, "the memory run of iconv failed\n");
            return 2;
        }

        std::printf("code page %u (iconv -t %s): the same bytes\n", target.codePage, target.iconvName);
        bench::printFigures("save", figures.first);
        bench::printFigures("iconv", figures.second);
        const long beyond = measured.peakKiB - measured.heldKiB;
        std::printf("  peak memory: save %.1f MiB beyond the page it holds (the process: %.1f MiB holding the page, "
                    "%.1f MiB at its peak); iconv %.1f MiB in all\n",
                    bench::mebibytes(beyond), bench::mebibytes(measured.heldKiB), bench::mebibytes(measured.peakKiB),
                    bench::mebibytes(iconvRun.peakKiB));
        const std::string ratio = "save / iconv, " + std::to_string(target.codePage);
        met &= bench::checkRatio(ratio.c_str(), figures.first.median / figures.second.median, 2.0);
        const std::string memory = "memory beyond the page / page bytes, " + std::to_string(target.codePage);
        met &= bench::checkRatio(memory.c_str(), double(beyond) * 1024.0 / double(pageBytes), 1.5);
    }
    return met ? 0 : 1;
}
