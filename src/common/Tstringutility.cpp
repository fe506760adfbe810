/*
 * Escapes text for HTML and converts text to and from Base64 of its UTF-8 bytes. HtmlEscape runs
 * four passes of Replace, one per character.
 */
#include "common/Tstringutility.h"

#include "common/Tbase64.h"
#include "platform/text/CodePage.h"

QString TStringUtility::HtmlEscape(const QString &text)
{
    // The ampersand must go first: done after "<", the "&lt;" just made would become "&amp;lt;".
    // For example, "a<b&c" becomes "a<b&amp;c", then "a&lt;b&amp;c".
    QString result = Replace(text, QStringLiteral("&"), QStringLiteral("&amp;"), rfReplaceAll);
    result = Replace(result, QStringLiteral("\""), QStringLiteral("&quot;"), rfReplaceAll);
    result = Replace(result, QStringLiteral("<"), QStringLiteral("&lt;"), rfReplaceAll);
    return Replace(result, QStringLiteral(">"), QStringLiteral("&gt;"), rfReplaceAll);
}

QString TStringUtility::Replace(const QString &text, const QString &oldPattern, const QString &newPattern,
                                TReplaceFlags flags)
{
    if (oldPattern.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldPattern, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(text).sliced(from, at - from);
        result += newPattern;
        // The search goes on after the match in the source text, so "aaa" with "aa" to "b" gives
        // "ba": the search restarts at index 2 and finds no second match.
        from = at + oldPattern.size();
        if (!flags.testFlag(rfReplaceAll))
            break;
    }
    // The rest after the last match is appended; with no match at all, this copies the whole text.
    result += QStringView(text).sliced(from);
    return result;
}

QString TStringUtility::EncodeBase64Utf8(const QString &text)
{
    // indexOf gives -1 when there is no U+0000, and then the whole text is encoded.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QString upToNul = nul < 0 ? text : text.left(nul);
    return QString::fromLatin1(TBase64::Encode(upToNul.toUtf8()));
}

QString TStringUtility::DecodeBase64Utf8(const QString &base64)
{
    const QByteArray bytes = CodePage::FromUnicode(base64, CodePage::SystemAnsi());
    return CodePage::ToUnicode(TBase64::Decode(bytes), CodePage::Utf8);
}
