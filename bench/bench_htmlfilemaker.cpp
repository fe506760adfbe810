// The page maker on a 5 MB template with 20,000 tags: prints its throughput, then the time of
// the same template taken twice. Twice the template should cost about twice the time; a ratio
// far above 2 would show work that grows faster than the template.
#include "items/TInputDataMap.h"
#include "project/THtmlFileMaker.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

constexpr int Tags = 20000;
constexpr int Items = 200;
constexpr int Runs = 21;

void fillOutputs(TOutputDataMap &map)
{
    for (int i = 0; i < Items; ++i) {
        const QString text = QStringLiteral("項目 %1 の値 &amp; 説明<br />second line").arg(i);
        InsertOutputData(map, QStringLiteral("item%1").arg(i), std::make_unique<TOutputData>(text, QString(), QString()));
    }
}

// Lines of ordinary HTML with one tag in each block of about 262 bytes, in the forms
// that templates use: plain, upper case, quoted, encoded, and tags that vanish.
QString makeTemplate()
{
    QString html;
    html.reserve(Tags * 270);
    for (int t = 0; t < Tags; ++t) {
        const int item = t % Items;
        QString tag;
        switch (t % 5) {
        case 0: tag = QStringLiteral("<#p name=item%1>").arg(item); break;
        case 1: tag = QStringLiteral("<#P NAME=\"item%1\">").arg(item); break;
        case 2: tag = QStringLiteral("<# p id=x name=item%1 class='a b'>").arg(item); break;
        case 3: tag = QStringLiteral("<#p name=%69tem%1>").arg(item); break;
        default: tag = QStringLiteral("<#comment text=\"a > b\">"); break;
        }
        QString block = QStringLiteral("<div class=\"entry\"><span>お知らせ</span> Lorem ipsum dolor sit amet, ")
                        + tag + QStringLiteral(" consectetur adipiscing elit, a < b, sed do eiusmod</div>\n");
        while (block.toUtf8().size() < 262)
            block.insert(block.size() - 7, u'.');
        html += block;
    }
    return html;
}

double seconds(const TOutputDataMap &map, const QString &html)
{
    QElapsedTimer timer;
    timer.start();
    const QString page = THtmlFileMaker::MakeHtml(map, html);
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    if (page.isEmpty())
        std::abort();
    return elapsed;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    // glibc hands large freed blocks back to the system or keeps them depending on their size,
    // so one template size paid for fresh pages on every run and the other did not. Keeping
    // freed memory makes the runs of both sizes alike, and the ratio shows the page maker's work.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    TOutputDataMap map;
    fillOutputs(map);
    const QString once = makeTemplate();
    const QString twice = once + once;
    const double onceMB = double(once.toUtf8().size()) / (1024.0 * 1024.0);
    const double twiceMB = double(twice.toUtf8().size()) / (1024.0 * 1024.0);

    seconds(map, once);   // warm-up
    seconds(map, twice);
    // Alternating runs, so that a change of the machine's pace touches both sizes alike.
    std::vector<double> onceTimes, twiceTimes;
    for (int r = 0; r < Runs; ++r) {
        onceTimes.push_back(seconds(map, once));
        twiceTimes.push_back(seconds(map, twice));
    }
    const double t1 = median(onceTimes);
    const double t2 = median(twiceTimes);

    std::printf("page maker: template %.2f MB, %d tags: %.3f s, %.1f MB/s (median of %d)\n",
                onceMB, Tags, t1, onceMB / t1, Runs);
    std::printf("page maker: template twice, %.2f MB, %d tags: %.3f s, %.1f MB/s\n",
                twiceMB, 2 * Tags, t2, twiceMB / t2);
    std::printf("growth ratio (twice / once): %.2f (2.00 is linear)\n", t2 / t1);
    return 0;
}
