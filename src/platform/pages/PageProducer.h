#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The page producer: copies a template to a page and hands every template tag, written
// "<#name parameters>", to a handler whose text replaces it.
//
// The template is scanned as if in its UTF-8 form with its line breaks made CR LF, but the page is
// made straight from the template's own text, without copies of it: line breaks are made CR LF
// as the page is written. A "<" starts
// a tag when the next character that is not blank (codes 1 to 32) is "#"; any other "<" is
// copied, the blanks after it are dropped and the next token is copied unexamined. The tag name
// is a token: a run of ASCII letters, digits and "_" that starts with a letter or "_", else one
// byte. The parameters run to the first ">" outside double quotes or apostrophes (or to the end)
// and are cut into fields at blanks, CR and LF, with double quotes grouping; quotes are then
// removed in pairs from the end and "+", "%%" and "%XX" are decoded in the system's ANSI code
// page. Replacement texts are not scanned again.
class TPageProducer
{
public:
    // tagString: the tag's name; tagParams: the decoded fields, in order, each normally
    // name=value; replaceText starts empty and is what the tag becomes.
    using THTMLTagEvent =
        std::function<void(const QString &tagString, const QStringList &tagParams, QString &replaceText)>;

    void SetOnHTMLTag(THTMLTagEvent handler) { FOnHTMLTag = std::move(handler); }
    // Takes the template (shared, not copied). In the page each CR LF, lone CR and lone LF ends a
    // line, a NUL ends the text, and every line, the last one included, is ended by CR LF. An
    // empty text gives an empty page.
    void SetHtmlDoc(const QString &text) { FDoc = text; }
    // The page. Throws Exception for a "%" that does not start "%%" or "%XX" in a tag's field,
    // and for a template line of 4094 UTF-8 bytes or more (the scanner's line limit); the error
    // met first in the text wins. Exceptions of the handler pass through.
    QString Content() const;

private:
    QString FDoc;
    THTMLTagEvent FOnHTMLTag;
};
