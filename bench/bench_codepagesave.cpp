// Saving a page in a Japanese code page as the preview window does
// (TFileUtility::SaveStringToFile with character references), in two parts:
// - a 50 MB page the page maker made, with both forms of the characters Linux and Windows write
//   differently, beside the iconv command turning the page's UTF-8 file into the same code page
//   (glibc's CP932 for 932, EUC-JP-MS for 20932);
// - a page of 1,000,000 characters that neither code page holds, so that each becomes a
//   character reference, beside python3 encoding the same text with "xmlcharrefreplace" (cp932
//   for 932, euc_jp for 20932; the page holds only characters on which Python's tables and
//   glibc's agree). Each side is a whole process here: reading the UTF-8 file, converting, writing.
// Both sides alternate, and each pair of files is checked to be the same bytes.
// Targets: at most twice iconv's time and 1.5 times python3's; the memory the save needs beyond
// the page the window holds at most 1.5 times the page's bytes. What a character costs, written
// as a reference or as itself, is printed for information.
//
//   bench_codepagesave [--iconv PATH] [--python PATH]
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
#include <stdexcept>
#include <string>

namespace {

constexpr int Runs = 7;
constexpr int ReferenceCharacters = 1000000;
constexpr int ReferencesPerLine = 100;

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

// Lines of markup, each with `perLine` characters from `characters` in turn between Japanese
// words that both code pages hold, `count` characters in all.
QString pageOf(const QList<char32_t> &characters, int count, int perLine)
{
    QString page;
    for (int c = 0; c < count; ++c) {
        if (c % perLine == 0)
            page += QStringLiteral("<p class=\"note\">お知らせ〜−: ");
        page += QString::fromUcs4(&characters[c % characters.size()], 1);
        if (c % perLine == perLine - 1 || c == count - 1)
            page += QStringLiteral(" 以上</p>\r\n");
    }
    return page;
}

// Characters neither code page holds, of the Basic Multilingual Plane and beyond: coffee,
// Hangul, no-break space, emoji.
QList<char32_t> unmappableCharacters()
{
    QList<char32_t> characters = {0x2615, 0x00A0, 0x1F600, 0x1F363};
    for (char32_t hangul = 0xAC00; hangul < 0xAC00 + 96; ++hangul)
        characters.append(hangul);
    return characters;
}

// Kanji that both code pages hold, as many as the characters above.
QList<char32_t> mappableCharacters()
{
    const qsizetype count = unmappableCharacters().size();
    QList<char32_t> characters;
    for (char32_t kanji = 0x4E00; characters.size() < count; ++kanji) {
        if (CodePage::FromUnicode(QString::fromUcs4(&kanji, 1), CodePage::ShiftJis) != "?"
            && CodePage::FromUnicode(QString::fromUcs4(&kanji, 1), CodePage::EucJp) != "?")
            characters.append(kanji);
    }
    return characters;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--save-once") == 0)
        return saveOnce(argv[2], unsigned(std::atoi(argv[3])), argv[4]);
    const std::string iconv = bench::option(argc, argv, "--iconv", "/usr/bin/iconv");
    const std::string python = bench::option(argc, argv, "--python", "/usr/bin/python3");
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();

    QTemporaryDir dir;
    const std::string utf8Page = dir.filePath("page.html").toStdString();
    const std::string referencePage = dir.filePath("references.html").toStdString();
    const std::string ourFile = dir.filePath("ours.html").toStdString();
    const std::string peerFile = dir.filePath("peer.html").toStdString();
    const std::string childFile = dir.filePath("child.txt").toStdString();
    QString page;
    QString references;
    QString plain;
    try {
        TOutputDataMap map;
        bench::fillOutputs(map);
        page = THtmlFileMaker::MakeHtml(map, bench::makeTemplate(10 * bench::TagsPer5MB));
        save(page, CodePage::Utf8, utf8Page);
        references = pageOf(unmappableCharacters(), ReferenceCharacters, ReferencesPerLine);
        plain = pageOf(mappableCharacters(), ReferenceCharacters, ReferencesPerLine);
        save(references, CodePage::Utf8, referencePage);
    } catch (const Exception &e) {
        std::fprintf(stderr, "cannot make the pages: %s\n", e.what());
        return 2;
    }
    const qint64 pageBytes = QFileInfo(QString::fromStdString(utf8Page)).size();
    std::printf("page: %.1f MB of UTF-8 (%d runs each, alternating)\n", double(pageBytes) / 1e6, Runs);

    bool met = true;
    const struct { unsigned codePage; const char *iconvName; const char *pythonName; } targets[] = {
        {932, "CP932", "cp932"}, {20932, "EUC-JP-MS", "euc_jp"}};
    for (const auto &target : targets) {
        const std::vector<std::string> peer = {iconv, "-f", "UTF-8", "-t", target.iconvName, utf8Page};
        std::pair<bench::Figures, bench::Figures> figures;
        const auto ours = [&] { return bench::secondsOf([&] { save(page, target.codePage, ourFile); }); };
        if (!bench::sameBytesAlternating(Runs, ours, ourFile, peer, peerFile, figures))
            return 2;
        bench::Measured measured;
        if (!bench::measuredChild({self, "--save-once", utf8Page, std::to_string(target.codePage), ourFile}, childFile,
                                  measured)) {
            std::fprintf(stderr, "the memory run of the save failed\n");
            return 2;
        }
        const bench::ChildRun iconvRun = bench::runChild(peer, peerFile, true);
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

    std::printf("page of %d characters written as references (%d runs each, alternating)\n", ReferenceCharacters, Runs);
    for (const auto &target : targets) {
        const std::string script = std::string("import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='utf-8', "
                                               "newline='').read().encode('")
                                   + target.pythonName + "', 'xmlcharrefreplace'))";
        const std::vector<std::string> peer = {python, "-c", script, referencePage};
        const std::vector<std::string> ourProcess = {self, "--save-once", referencePage, std::to_string(target.codePage),
                                                     ourFile};
        std::pair<bench::Figures, bench::Figures> figures;
        const auto ours = [&] {
            const bench::ChildRun run = bench::runChild(ourProcess, childFile);
            if (!run.ok)
                throw std::runtime_error("the save failed");
            return run.seconds;
        };
        if (!bench::sameBytesAlternating(Runs, ours, ourFile, peer, peerFile, figures))
            return 2;
        // The save alone, in this process, of that page and of one as long whose characters the
        // code page holds.
        const auto [referenceSave, plainSave] = bench::alternate(
            Runs, [&] { save(references, target.codePage, ourFile); }, [&] { save(plain, target.codePage, ourFile); });

        std::printf("code page %u (python3, %s): the same bytes\n", target.codePage, target.pythonName);
        bench::printFigures("save, whole process", figures.first);
        bench::printFigures("python3", figures.second);
        std::printf("  save alone, per character: %.0f ns written as a reference, %.0f ns written as itself "
                    "(for information)\n",
                    referenceSave.median / ReferenceCharacters * 1e9, plainSave.median / ReferenceCharacters * 1e9);
        const std::string ratio = "save / python3, " + std::to_string(target.codePage);
        met &= bench::checkRatio(ratio.c_str(), figures.first.median / figures.second.median, 1.5);
    }
    return met ? 0 : 1;
}
