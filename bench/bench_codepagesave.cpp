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
#include "ProcessMemory.h"

#include "common/Tfileutility.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "project/THtmlFileMaker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int Runs = 7;

void save(const QString &page, unsigned codePage, const QString &path)
{
    TFileUtility::SaveStringToFile(path, page, codePage, CodePage::Unmappable::CharacterReference);
}

// Child: holds the page as the preview window does, then saves it; prints what it held before
// and its peak while saving, in KiB.
int saveOnce(const char *pagePath, const char *codePage, const char *outputPath)
{
    const QString page = CodePage::ToUnicode(bench::readBytes(QString::fromLocal8Bit(pagePath)), CodePage::Utf8);
    const long held = bench::statusKiB("VmRSS");
    if (!bench::resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak memory of the process\n");
        return 2;
    }
    save(page, unsigned(std::atoi(codePage)), QString::fromLocal8Bit(outputPath));
    std::printf("%ld %ld\n", held, bench::statusKiB("VmHWM"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--save-once") == 0)
        return saveOnce(argv[2], argv[3], argv[4]);
    std::string iconv = "/usr/bin/iconv";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--iconv") == 0)
            iconv = argv[i + 1];
    }

    QTemporaryDir dir;
    const std::string utf8Page = dir.filePath("page.html").toStdString();
    const std::string ourFile = dir.filePath("ours.html").toStdString();
    const std::string iconvFile = dir.filePath("iconv.html").toStdString();
    const std::string childOutput = dir.filePath("child.txt").toStdString();
    QString page;
    try {
        TOutputDataMap map;
        bench::fillOutputs(map);
        page = THtmlFileMaker::MakeHtml(map, bench::makeTemplate(10 * bench::TagsPer5MB));
        save(page, CodePage::Utf8, QString::fromStdString(utf8Page));
    } catch (const Exception &e) {
        std::fprintf(stderr, "cannot make the page: %s\n", e.what());
        return 2;
    }
    const qint64 pageBytes = QFileInfo(QString::fromStdString(utf8Page)).size();
    std::printf("page: %.1f MB of UTF-8 (%d runs each, alternating)\n", double(pageBytes) / 1e6, Runs);

    bool met = true;
    const struct { unsigned codePage; const char *iconvName; } targets[] = {{932, "CP932"}, {20932, "EUC-JP-MS"}};
    for (const auto &target : targets) {
        bool iconvFailed = false;
        const auto ours = [&] { save(page, target.codePage, QString::fromStdString(ourFile)); };
        const auto peer = [&] {
            if (!bench::runChild({iconv, "-f", "UTF-8", "-t", target.iconvName, utf8Page}, iconvFile).ok)
                iconvFailed = true;
        };
        std::pair<bench::Figures, bench::Figures> figures;
        try {
            ours();
            peer();
            const QByteArray saved = bench::readBytes(QString::fromStdString(ourFile));
            if (iconvFailed || saved.isEmpty() || saved != bench::readBytes(QString::fromStdString(iconvFile))) {
                std::fprintf(stderr, "%u: the saved page and iconv's differ (or iconv failed)\n", target.codePage);
                return 2;
            }
            figures = bench::alternate(Runs, ours, peer);
        } catch (const Exception &e) {
            std::fprintf(stderr, "the save failed: %s\n", e.what());
            return 2;
        }
        if (iconvFailed) {
            std::fprintf(stderr, "iconv failed\n");
            return 2;
        }

        const bench::ChildRun child = bench::runChild(
            {QFileInfo(argv[0]).absoluteFilePath().toStdString(), "--save-once", utf8Page,
             std::to_string(target.codePage), ourFile}, childOutput);
        long held = 0, peak = 0;
        if (!child.ok || std::sscanf(bench::readBytes(QString::fromStdString(childOutput)).constData(), "%ld %ld", &held, &peak) != 2) {
            std::fprintf(stderr, "the memory run of the save failed\n");
            return 2;
        }
        const bench::ChildRun iconvRun = bench::runChild({iconv, "-f", "UTF-8", "-t", target.iconvName, utf8Page}, iconvFile, true);
        if (!iconvRun.ok) {
            std::fprintf(stderr, "the memory run of iconv failed\n");
            return 2;
        }

        std::printf("code page %u (iconv -t %s): same bytes\n", target.codePage, target.iconvName);
        bench::printFigures("save", figures.first);
        bench::printFigures("iconv", figures.second);
        std::printf("  peak memory: save %.1f MiB beyond the page it holds (the process: %.1f MiB holding the page, "
                    "%.1f MiB at its peak); iconv %.1f MiB in all\n",
                    bench::mebibytes(peak - held), bench::mebibytes(held), bench::mebibytes(peak),
                    bench::mebibytes(iconvRun.peakKiB));
        const std::string ratio = "save / iconv, " + std::to_string(target.codePage);
        met &= bench::checkRatio(ratio.c_str(), figures.first.median / figures.second.median, 2.0);
        const std::string memory = "memory beyond the page / page bytes, " + std::to_string(target.codePage);
        met &= bench::checkRatio(memory.c_str(), double(peak - held) * 1024.0 / double(pageBytes), 1.5);
    }
    return met ? 0 : 1;
}
