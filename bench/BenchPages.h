#pragma once

// The pages the page benchmarks make: a template of ordinary HTML lines, each with one tag in
// one of the forms templates use, and the outputs the tags name.

#include "items/TInputDataMap.h"

#include <QByteArray>
#include <QString>

namespace bench {

constexpr int PageItems = 200;
// About 262 bytes of template per tag: 20,000 tags make 5 MB, 200,000 make 50 MB.
constexpr int TagsPer5MB = 20000;

inline void fillOutputs(TOutputDataMap &map)
{
    for (int i = 0; i < PageItems; ++i) {
        const QString text = QStringLiteral("項目 %1 の値 &amp; 説明<br />second line").arg(i);
        InsertOutputData(map, QStringLiteral("item%1").arg(i), std::make_unique<TOutputData>(text, QString(), QString()));
    }
}

// Lines of HTML of 262 bytes with one tag each, in turn: plain, upper case, quoted, among other
// parameters, percent-encoded, and one that vanishes. The text holds both forms of the wave dash
// and the minus, which Linux and Windows write differently, and a "<" that starts no tag.
inline QString makeTemplate(int tags)
{
    QString html;
    html.reserve(qsizetype(tags) * 250);
    for (int t = 0; t < tags; ++t) {
        const int item = t % PageItems;
        QString tag;
        switch (t % 5) {
        case 0: tag = QStringLiteral("<#p name=item%1>").arg(item); break;
        case 1: tag = QStringLiteral("<#P NAME=\"item%1\">").arg(item); break;
        case 2: tag = QStringLiteral("<# p id=x name=item%1 class='a b'>").arg(item); break;
        case 3: tag = QStringLiteral("<#p name=%69tem%1>").arg(item); break;
        default: tag = QStringLiteral("<#comment text=\"a > b\">"); break;
        }
        QString block = QStringLiteral("<div class=\"entry\"><span>お知らせ 〜～−－</span> Lorem ipsum dolor sit amet, ")
                        + tag + QStringLiteral(" consectetur adipiscing elit, a < b, sed do eiusmod</div>\n");
        const qsizetype pad = 262 - block.toUtf8().size();
        if (pad > 0)
            block.insert(block.size() - 7, QString(pad, u'.'));
        html += block;
    }
    return html;
}

// `perl -p` with this script does what the page maker does to the template above: fills the
// p tags from the same outputs, drops the other tags and the blanks after a "<", ends lines with
// CR LF. It knows no more of the template language than that template needs.
inline const char *PerlScript = R"perl(
BEGIN { %v = map { ("item$_" => "項目 $_ の値 &amp; 説明<br />second line") } 0 .. 199; }
sub tag {
    my ($name, $params) = @_;
    return "" unless lc $name eq "p";
    for my $field ($params =~ /("[^"]*"|[^ "]+"[^"]*"|[^ "]+)/g) {
        (my $f = $field) =~ tr/"'//d;
        next unless $f =~ /^name=(.*)/si;
        my $n = $1;
        $n =~ tr/+/ /;
        $n =~ s/%([0-9A-Fa-f]{2})/chr hex $1/ge;
        return $v{$n} // "";
    }
    return "";
}
s{<\s*(?:#\s*(\w+|.)((?:[^>"']|"[^"]*"|'[^']*')*)>)?}{defined $1 ? tag($1, $2) : "<"}ge;
s/\n\z/\r\n/;
)perl";

} // namespace bench
