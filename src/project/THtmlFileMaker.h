#pragma once

#include <QString>
#include <QStringList>

class TOutputDataMap;

// Makes the page of one generation from a template: every tag "<#p name=X>" becomes the output
// text of the item whose tag name is X, and every other tag vanishes.
class THtmlFileMaker
{
public:
    // The page for the template over the outputs; the map is only read. Throws Exception for a
    // tag field with a bad "%" escape and for a template line too long to scan; no page then.
    static QString MakeHtml(const TOutputDataMap &map, const QString &html);

    // The map must outlive the maker.
    explicit THtmlFileMaker(const TOutputDataMap &map);
    THtmlFileMaker(const THtmlFileMaker &) = delete;
    THtmlFileMaker &operator=(const THtmlFileMaker &) = delete;

    // As MakeHtml, over this maker's map.
    QString Make(const QString &html);
    // The tag handler: for a tag named p (any case), the Text of the output named by the
    // parameter "name", looked up exactly; replaceText stays empty for every other tag and
    // for a name the map does not hold.
    void PageProducerHTMLTag(const QString &tagString, const QStringList &tagParams, QString &replaceText);
    // The part after the first "=" of the first parameter whose part before it equals `name`
    // ignoring ASCII case; empty when none does.
    static QString GetTagParam(const QStringList &tagParams, const QString &name);

private:
    const TOutputDataMap &FOutputDataMap;
};
