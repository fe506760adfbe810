/*
 * Tests how TProject saves and loads a project file (an INI-style text with InputItem,
 * HtmlTemplate and FTP sections) and how THtmlTemplate normalises its character code. Helpers
 * build projects from each item kind, read and write raw file bytes, and collapse a project into a
 * one-line summary so whole projects can be compared. The tests cover the exact bytes of a fresh
 * save, a round trip that changes no byte, a save merged into an existing hand-written file, loads
 * from damaged or foreign files, and failed loads and saves that leave both project and file
 * untouched. Further tests check that the setters delete the element they replace, and check the
 * character code mapping.
 */
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"
#include "project/TProject.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <climits>

namespace {

// An unreadable or missing file gives an empty array, so comparisons still run instead of failing
// here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // On failure QVERIFY and QCOMPARE return from this helper only; the failure is recorded and
    // the calling test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The project in one line: items as type:name, templates as name:code, then the FTP fields.
QString summary(const TProject &project)
{
    QStringList items;
    for (const auto &item : project.InputItems.FElements)
        items.append(QStringLiteral("%1:%2").arg(item->GetInputType()).arg(item->GetName()));
    QStringList templates;
    for (const auto &htmlTemplate : project.HtmlTemplates.FElements)
        templates.append(QStringLiteral("%1:%2").arg(htmlTemplate->Name).arg(htmlTemplate->CharCode));
    const TFtpConfig &ftp = project.Ftp;
    // Each arg call fills the lowest unfilled markers: first %1 and %2 with the lists, then %3
    // with IsUse as 0 or 1, then the five strings into %4 to %8, and last Port into %9.
    return QStringLiteral("items=%1 templates=%2 ftp=%3,%4,%5,%6,%7,%8,%9")
        .arg(items.join(u','), templates.join(u','))
        .arg(int(ftp.IsUse))
        .arg(ftp.Host, ftp.User, ftp.Password, ftp.DirHtml, ftp.DirImage)
        .arg(ftp.Port);
}

// A new project has no items and no templates, FTP off, empty FTP strings and port 21.
const QString EmptyProject = QStringLiteral("items= templates= ftp=0,,,,,,21");

template<typename T>
T &append(TProject &project, const QString &name, const QString &caption)
{
    // The returned reference points at the heap object, which moving the unique_ptr into the
    // project does not move, so it stays valid while the project owns the item.
    auto item = std::make_unique<T>();
    item->SetName(name);
    item->SetCaption(caption);
    T &added = *item;
    project.InputItems.FElements.push_back(std::move(item));
    return added;
}

void appendTemplate(TProject &project, const QString &name, int32_t charCode, const QString &html)
{
    project.HtmlTemplates.FElements.push_back(std::make_unique<THtmlTemplate>(name, charCode, html));
}

// A project that uses every item kind, every character code and every FTP field.
void fillEveryKind(TProject &project)
{
    auto &title = append<TInputEdit>(project, QStringLiteral("title"), QStringLiteral("見出し"));
    title.SetBlankValue(QStringLiteral("（無題）"));
    title.SetMaxLength(40);
    title.SetRequired(true);
    auto &price = append<TInputEdit>(project, QStringLiteral("price"), QStringLiteral("価格"));
    price.FNumbersOnly = true;
    auto &body = append<TInputMemo>(project, QStringLiteral("body"), QStringLiteral("本文"));
    // A U+FEFF at the start of a text is text, not a byte-order mark.
    body.SetBlankValue(u"\uFEFF  一行目\r\n二行目 = [x] ; \r\n"_qs);
    body.SetConvertBr(true);
    body.SetAllowHtmlTag(true);
    auto &date = append<TInputDateTime>(project, QStringLiteral("date"), QStringLiteral("掲載日"));
    date.SetFormat(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    date.SetKind(2);
    auto &stock = append<TInputComboBox>(project, QStringLiteral("stock"), QStringLiteral("在庫"));
    stock.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"あり"_qs, u"<b>在庫あり</b>"_qs));
    stock.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"なし"_qs, u"品切れ"_qs));
    auto &photo = append<TInputImage>(project, QStringLiteral("photo"), QStringLiteral("写真"));
    photo.SetMaxImageWidth(320);
    photo.SetMaxImageHeight(240);
    photo.SetZoomOutImage(true);

    // Codes 0, 1 and 2 are the three codes characterCodes_data maps to UTF-8, Shift_JIS and
    // EUC-JP, matching the template names.
    appendTemplate(project, QStringLiteral("UTF-8版"), 0,
                   u"\uFEFF<html>\r\n<h1><#p name=title></h1>\n<p>価格 <#p name=price> 円 〜 ①</p>\r\n</html>\r\n"_qs);
    appendTemplate(project, QStringLiteral("Shift_JIS版"), 1, u"<p>＼表示 ～ <#p name=\"body\"></p>"_qs);
    appendTemplate(project, QStringLiteral("EUC-JP版"), 2, u"<img src=\"<#p name=photo>\">"_qs);

    project.Ftp.IsUse = true;
    project.Ftp.Host = QStringLiteral("ftp.example.jp");
    project.Ftp.User = QStringLiteral("shop");
    // The password holds "=" and ";", the INI key separator and comment mark, to show that values
    // containing them survive the file.
    project.Ftp.Password = QStringLiteral("p@ss=word;1");
    project.Ftp.DirHtml = QStringLiteral("/public_html/news");
    project.Ftp.DirImage = QStringLiteral("/public_html/news/img");
    // A port other than 21, so a load that fell back to the default would show.
    project.Ftp.Port = 2121;
}

QString loadMessage(TProject &project, const QString &path)
{
    // Gives an empty string on success and the exception's name on EFOpenError; any other
    // exception passes through and fails the test.
    try {
        project.LoadFromFile(path);
        return QString();
    } catch (const EFOpenError &e) {
        return QStringLiteral("EFOpenError");
    }
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void newProjectIsEmpty()
    {
        const TProject project;
        QCOMPARE(summary(project), EmptyProject);
    }

    void smallSaveGivesExactSectionsAndBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.QB"));
        TProject project;
        append<TInputEdit>(project, QStringLiteral("title"), QStringLiteral("見出し"));
        append<TInputEdit>(project, QStringLiteral("price"), QStringLiteral("価格"));
        appendTemplate(project, QStringLiteral("トップ"), 0, QStringLiteral("<p>"));
        project.SaveToFile(path);

        // The keys each TInputEdit writes after Name and Caption, with a blank line closing every
        // section.
        const QString edit = u"InputType=0\r\nBlankValue=\r\nAllowHtmlTag=0\r\nMaxLength=0\r\nRequired=0\r\nNumbersOnly=0\r\n\r\n"_qs;
        const QString expected = u"[InputItem]\r\nCount=2\r\n\r\n"
                                 u"[InputItem0]\r\nName=title\r\nCaption=見出し\r\n"_qs + edit
            + u"[InputItem1]\r\nName=price\r\nCaption=価格\r\n"_qs + edit
            + u"[HtmlTemplate]\r\nCount=1\r\n\r\n"
              u"[HtmlTemplate_0]\r\nName=トップ\r\nCharCode=0\r\nHtml=PHA+\r\n\r\n"
              u"[FTP]\r\nIsUse=0\r\nHost=\r\nUser=\r\nPassword=\r\nDirHtml=\r\nDirImage=\r\nPort=21\r\n\r\n"_qs;
        // A new file is written in the system ANSI code page (UTF-8 here), without a BOM.
        QCOMPARE(readAll(path), expected.toUtf8());
    }

    void everyKindAndCodeRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("every.QB"));
        TProject project;
        fillEveryKind(project);
        project.SaveToFile(path);

        TProject loaded;
        loaded.LoadFromFile(path);
        QCOMPARE(loaded.InputItems.Count(), project.InputItems.Count());
        for (int32_t i = 0; i < project.InputItems.Count(); ++i)
            QVERIFY2(loaded.GetInputItem(i)->IsEqual(*project.GetInputItem(i)), qPrintable(QString::number(i)));
        QCOMPARE(loaded.HtmlTemplates.Count(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            QCOMPARE(loaded.GetHtmlTemplate(i)->Name, project.GetHtmlTemplate(i)->Name);
            // The templates were appended with codes 0, 1 and 2 in order, so each code equals its
            // index.
            QCOMPARE(loaded.GetHtmlTemplate(i)->CharCode, i);
            QCOMPARE(loaded.GetHtmlTemplate(i)->Html, project.GetHtmlTemplate(i)->Html);
        }
        QCOMPARE(summary(loaded), summary(project));

        // Saving what was loaded over the file changes no byte.
        const QByteArray first = readAll(path);
        loaded.SaveToFile(path);
        QCOMPARE(readAll(path), first);
    }

    void saveMergesIntoTheExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("merge.QB"));
        // The file holds a foreign [Writer] section, comments, a key TProject does not know
        // (Passive) and a line without "=", all of which the merge has to cope with.
        writeAll(path,
                 "; written by hand\r\n"
                 "[Writer]\r\nLastTemplate=1\r\n"
                 "[InputItem]\r\nCount=5\r\n"
                 "[InputItem0]\r\nName=a\r\nCaption=A\r\nInputType=0\r\n"
                 "[InputItem1]\r\nName=b\r\nCaption=B\r\nInputType=1\r\nBlankValue=\r\nConvertBr=1\r\n"
                 "[InputItem2]\r\nName=c\r\nCaption=C\r\nInputType=3\r\nItemCount=3\r\n"
                 "ItemCaption_0=x\r\nItemValue_0=x\r\nItemCaption_1=y\r\nItemValue_1=y\r\nItemCaption_2=z\r\nItemValue_2=z\r\n"
                 "[InputItem3]\r\nName=d\r\nCaption=D\r\nInputType=2\r\n"
                 "[InputItem4]\r\nName=e\r\nCaption=E\r\nInputType=4\r\n"
                 "[FTP]\r\nHost=old\r\n; old comment\r\nPassive=1\r\na line without a key\r\n");

        TProject project;
        project.LoadFromFile(path);
        // The types show the file's order; the FTP host comes from the file while every other FTP
        // field takes its default.
        QCOMPARE(summary(project), QStringLiteral("items=0:a,1:b,3:c,2:d,4:e templates= ftp=0,old,,,,,21"));
        // Three items: the second becomes one-line, the pull-down keeps one choice.
        project.InputItems.Delete(4);
        project.InputItems.Delete(3);
        // The new one-line item starts empty, so the name has to be set again for the summary to
        // match.
        project.SetInputItem(1, std::make_unique<TInputEdit>());
        project.GetInputItem(1)->SetName(QStringLiteral("b"));
        // Removing choice 2 and then 1 leaves only choice x.
        static_cast<TInputComboBox *>(project.GetInputItem(2))->FItems->Delete(2);
        static_cast<TInputComboBox *>(project.GetInputItem(2))->FItems->Delete(1);
        project.SaveToFile(path);

        const QString text = QString::fromUtf8(readAll(path));
        // The foreign section keeps its place at the top, and a blank line now follows each
        // section.
        QVERIFY(text.startsWith(u"[Writer]\r\nLastTemplate=1\r\n\r\n[InputItem]\r\nCount=3\r\n\r\n"_qs));
        // Comment lines are not written back.
        QVERIFY(!text.contains(u';'));
        // Keys the new one-line item does not use, such as ConvertBr, stay in the section; its own
        // keys are updated in place or added after them.
        QVERIFY(text.contains(u"\r\nConvertBr=1\r\nAllowHtmlTag=0\r\nMaxLength=0\r\nRequired=0\r\nNumbersOnly=0\r\n"_qs));
        // The count drops to 1, but the keys of the removed choice y stay in the file.
        QVERIFY(text.contains(u"ItemCount=1\r\nItemCaption_0=x\r\nItemValue_0=x\r\nItemCaption_1=y\r\n"_qs));
        // Sections beyond the new count of 3 are left in the file, not removed.
        QVERIFY(text.contains(u"[InputItem3]\r\nName=d\r\n"_qs));
        QVERIFY(text.contains(u"[InputItem4]\r\nName=e\r\n"_qs));
        // Host stays in its place, the unknown key and the keyless line are kept, and the missing
        // FTP keys are appended after them.
        QVERIFY(text.contains(u"[FTP]\r\nHost=old\r\nPassive=1\r\na line without a key\r\nIsUse=0\r\nUser=\r\n"_qs));
        // A project without templates still writes the section with Count=0.
        QVERIFY(text.contains(u"[HtmlTemplate]\r\nCount=0\r\n\r\n"_qs));

        TProject reloaded;
        reloaded.LoadFromFile(path);
        // Only the three counted items load, the leftover sections are ignored, and item b now
        // reads as type 0.
        QCOMPARE(summary(reloaded), QStringLiteral("items=0:a,0:b,3:c templates= ftp=0,old,,,,,21"));
        // The leftover ItemCaption_1 key does not bring choice y back, since ItemCount is 1.
        QCOMPARE(static_cast<TInputComboBox *>(reloaded.GetInputItem(2))->FItems->Count(), 1);

        // The stray keys survive a further save unchanged.
        const QByteArray once = readAll(path);
        reloaded.SaveToFile(path);
        QCOMPARE(readAll(path), once);
    }

    // Each row: the bytes of a project file; the project that loads from them.
    void damagedAndForeignFilesLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("loaded");
        const QByteArray twoItems = "[InputItem0]\r\nName=a\r\nInputType=0\r\n[InputItem1]\r\nName=b\r\nInputType=1\r\n";
        const QByteArray oneTemplate = "[HtmlTemplate_0]\r\nName=t\r\nHtml=PHA+\r\n";

        QTest::newRow("0-byte file") << QByteArray() << EmptyProject;
        // Without count sections, nothing loads even though the item and template sections exist.
        QTest::newRow("no count sections") << twoItems + oneTemplate << EmptyProject;
        QTest::newRow("count -1") << "[InputItem]\r\nCount=-1\r\n[HtmlTemplate]\r\nCount=-1\r\n" + twoItems + oneTemplate
                                  << EmptyProject;
        QTest::newRow("count not a number")
            << "[InputItem]\r\nCount=two\r\n[HtmlTemplate]\r\nCount=\r\n" + twoItems + oneTemplate << EmptyProject;
        // A huge count still loads only the sections that exist, with no empty items or templates
        // added.
        QTest::newRow("largest count")
            << "[InputItem]\r\nCount=2147483647\r\n[HtmlTemplate]\r\nCount=2147483647\r\n" + twoItems + oneTemplate
            << u"items=0:a,1:b templates=t:0 ftp=0,,,,,,21"_qs;
        // The count "0x2" is read as 2.
        QTest::newRow("count in hex") << "[InputItem]\r\nCount=0x2\r\n" + twoItems
                                      << u"items=0:a,1:b templates= ftp=0,,,,,,21"_qs;
        QTest::newRow("count smaller than the sections") << "[InputItem]\r\nCount=1\r\n" + twoItems
                                                         << u"items=0:a templates= ftp=0,,,,,,21"_qs;
        // Missing sections are skipped, items load in index order rather than file order, and
        // [InputItem01] does not count as index 1.
        QTest::newRow("count with missing sections")
            << QByteArray("[InputItem]\r\nCount=5\r\n[InputItem3]\r\nName=d\r\nInputType=2\r\n"
                          "[InputItem1]\r\nName=b\r\nInputType=4\r\n[InputItem01]\r\nName=x\r\nInputType=0\r\n")
            << u"items=4:b,2:d templates= ftp=0,,,,,,21"_qs;
        // An item of unknown type is dropped while the items around it still load.
        QTest::newRow("unknown input type in the middle")
            << QByteArray("[InputItem]\r\nCount=3\r\n[InputItem0]\r\nName=a\r\nInputType=0\r\n"
                          "[InputItem1]\r\nName=b\r\nInputType=7\r\n[InputItem2]\r\nName=c\r\nInputType=3\r\n")
            << u"items=0:a,3:c templates= ftp=0,,,,,,21"_qs;
        // An item whose type is missing, negative or not a number is dropped; only d survives.
        QTest::newRow("input type missing, negative, not a number")
            << QByteArray("[InputItem]\r\nCount=4\r\n[InputItem0]\r\nName=a\r\n[InputItem1]\r\nName=b\r\nInputType=-1\r\n"
                          "[InputItem2]\r\nName=c\r\nInputType=memo\r\n[InputItem3]\r\nName=d\r\nInputType=1\r\n")
            << u"items=1:d templates= ftp=0,,,,,,21"_qs;
        // Section and key names match whatever their case.
        QTest::newRow("names in other case")
            << QByteArray("[inputitem]\r\ncount=1\r\n[INPUTITEM0]\r\nname=a\r\ninputtype=2\r\n"
                          "[htmltemplate]\r\nCOUNT=1\r\n[htmltemplate_0]\r\nNAME=t\r\ncharcode=1\r\nhtml=PHA+\r\n"
                          "[ftp]\r\nisuse=1\r\nHOST=h\r\nport=0x15\r\n")
            << u"items=2:a templates=t:1 ftp=1,h,,,,,21"_qs;
        // Templates with a blank-only name, an empty Html or no Name are left out, and codes 5 and
        // -1 become 0.
        QTest::newRow("templates left out and codes normalised")
            << QByteArray("[HtmlTemplate]\r\nCount=6\r\n"
                          "[HtmlTemplate_0]\r\nName=five\r\nCharCode=5\r\nHtml=PHA+\r\n"
                          "[HtmlTemplate_1]\r\nName=   \r\nCharCode=1\r\nHtml=PHA+\r\n"
                          "[HtmlTemplate_2]\r\nName=empty\r\nCharCode=1\r\nHtml=\r\n"
                          "[HtmlTemplate_3]\r\nName=euc\r\nCharCode=2\r\nHtml=PHA+\r\n"
                          "[HtmlTemplate_4]\r\nCharCode=2\r\nHtml=PHA+\r\n"
                          "[HtmlTemplate_5]\r\nName=minus\r\nCharCode=-1\r\nHtml=PHA+\r\n")
            << u"items= templates=five:0,euc:2,minus:0 ftp=0,,,,,,21"_qs;
        // The later [FTP] section replaces the earlier one whole: IsUse and User from the first do
        // not survive.
        QTest::newRow("FTP section twice, the last counts")
            << QByteArray("[FTP]\r\nIsUse=1\r\nHost=first\r\nUser=u\r\n[InputItem]\r\nCount=0\r\n[FTP]\r\nHost=second\r\n")
            << u"items= templates= ftp=0,second,,,,,21"_qs;
        // Values and key names are trimmed of blanks and tabs, IsUse=2 counts as on, and a port
        // that is not a number gives 21.
        QTest::newRow("FTP values trimmed and read with defaults")
            << QByteArray("[FTP]\r\nIsUse=2\r\nHost= ftp.example.jp \r\nUser=\tu \r\nPassword=  se cret  \r\n"
                          "DirHtml = /www/ \r\nDirImage=/www/img\r\nPort=twenty-one\r\n")
            << u"items= templates= ftp=1,ftp.example.jp,u,se cret,/www/,/www/img,21"_qs;
        // Lines before the first section, comment lines and blank lines are ignored, and blanks
        // inside the brackets and around "=" do not matter.
        QTest::newRow("comments, blank lines and lines before the first section")
            << QByteArray("Count=9\r\n; [InputItem]\r\n\r\n  [ InputItem ]  \r\n;Count=9\r\n  Count = 1  \r\n"
                          "[InputItem0]\r\n; InputType=0\r\nName=a\r\nInputType=1\r\n")
            << u"items=1:a templates= ftp=0,,,,,,21"_qs;
        QTest::newRow("LF line breaks only") << QByteArray("[InputItem]\nCount=1\n[InputItem0]\nName=a\nInputType=4\n")
                                             << u"items=4:a templates= ftp=0,,,,,,21"_qs;

        const QString japanese = u"[InputItem]\r\nCount=1\r\n[InputItem0]\r\nName=見出し\r\nInputType=0\r\n"
                                 u"[FTP]\r\nDirHtml=/ニュース～\r\n"_qs;
        const QString japaneseLoaded = u"items=0:見出し templates= ftp=0,,,,/ニュース～,,21"_qs;
        // The same text has to load alike from Shift_JIS bytes without a BOM and from each of the
        // three BOM encodings below.
        QTest::newRow("CP932 without a BOM") << CodePage::FromUnicode(japanese, CodePage::ShiftJis) << japaneseLoaded;
        QTest::newRow("UTF-8 with a BOM") << EncodeTextFile(japanese, TextFileEncoding::Utf8Bom) << japaneseLoaded;
        QTest::newRow("UTF-16 LE with a BOM") << EncodeTextFile(japanese, TextFileEncoding::Utf16Le) << japaneseLoaded;
        QTest::newRow("UTF-16 BE with a BOM") << EncodeTextFile(japanese, TextFileEncoding::Utf16Be) << japaneseLoaded;

        // A half-transparent 16 by 16 picture is saved as PNG into memory through QBuffer, so no
        // file is needed to build the row.
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(QColor(0x5b, 0x0a, 0x5d, 0x80));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QTest::newRow("a picture opened as a project") << png << EmptyProject;
        QByteArray binary;
        // Fills 4096 bytes with (i × 7919) % 251, all below 251; i = 1 gives 138. A file with no
        // text structure loads as an empty project rather than raising.
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) % 251));
        QTest::newRow("binary bytes") << binary << EmptyProject;
    }

    void damagedAndForeignFilesLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loaded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.QB"));
        writeAll(path, bytes);
        TProject project;
        // Each load starts from a full project, so every expected summary also shows that nothing
        // of the old project survives the load.
        fillEveryKind(project);
        project.LoadFromFile(path);
        QCOMPARE(summary(project), loaded);
    }

    // Damaged counts in many pull-downs must not fill memory: together the pull-downs of a file
    // make up at most one pull-down's worth of empty choices. The first pads in full, the
    // second gets what is left, and every choice and item the file holds is loaded.
    void pullDownsShareThePaddingOfTheirFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("counts.QB"));
        writeAll(path,
                 "[InputItem]\r\nCount=3\r\n"
                 "[InputItem0]\r\nName=a\r\nInputType=3\r\nItemCount=65536\r\nItemCaption_0=A\r\n"
                 "[InputItem1]\r\nName=b\r\nInputType=3\r\nItemCount=40000\r\nItemCaption_5=F\r\nItemValue_39999=z\r\n"
                 "[InputItem2]\r\nName=c\r\nInputType=0\r\n");
        TProject project;
        project.LoadFromFile(path);
        // The summary shows the padding did not bring in extra items; all three load.
        QCOMPARE(summary(project), u"items=3:a,3:b,0:c templates= ftp=0,,,,,,21"_qs);
        const auto &first = *static_cast<TInputComboBox *>(project.GetInputItem(0))->FItems;
        // 65536 choices with one held leaves 65535 empty ones; the second pull-down then gets one
        // empty choice, 65536 in all.
        QCOMPARE(first.Count(), 65536);
        QCOMPARE(first.FElements[0]->Caption, u"A"_qs);
        // One choice of padding was left: it fills index 0; the held choices close up behind it.
        const auto &second = *static_cast<TInputComboBox *>(project.GetInputItem(1))->FItems;
        QCOMPARE(second.Count(), 3);
        QCOMPARE(second.FElements[1]->Caption, u"F"_qs);
        QCOMPARE(second.FElements[2]->Value, u"z"_qs);
    }

    void missingFileLoadsAnEmptyProject()
    {
        QTemporaryDir dir;
        TProject project;
        fillEveryKind(project);
        // A missing file clears the project as though an empty file had been read.
        project.LoadFromFile(dir.filePath(QStringLiteral("none.QB")));
        QCOMPARE(summary(project), EmptyProject);
        // Loading never creates the file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.QB"))));
    }

    void unreadableFileLeavesTheProjectAlone()
    {
        QTemporaryDir dir;
        QWidget owner;
        TProject project;
        fillEveryKind(project);
        // The QPointer turns null if the frame is deleted, so it shows whether the item owning it
        // was replaced.
        QPointer<QFrame> frame = project.GetInputItem(0)->CreateFrame(&owner, QStringLiteral("Frame0"));
        const QString before = summary(project);

        // A folder exists but cannot be read as a file, whoever runs the test.
        QCOMPARE(loadMessage(project, dir.path()), QStringLiteral("EFOpenError"));
        QCOMPARE(summary(project), before);
        // The frame still exists, so the failed load did not delete or replace the items.
        QVERIFY(!frame.isNull());

        // Saving to a folder path raises the same open error, and the project stays as it was.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, project.SaveToFile(dir.path()));
        QCOMPARE(summary(project), before);
    }

    void unwritablePathRaisesAndCreatesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no folder/p.QB"));
        TProject project;
        fillEveryKind(project);
        // The parent folder does not exist, so the save raises EFCreateError before any file
        // appears.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, project.SaveToFile(path));
        QVERIFY(!QFile::exists(path));
    }

    // Each row puts a line break into one value of a project saved before; the save is refused
    // and the file keeps its bytes.
    void lineBreakInAValueKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("caption") << 0;
        QTest::newRow("tag name") << 1;
        QTest::newRow("one-line blank value") << 2;
        QTest::newRow("date format") << 3;
        QTest::newRow("choice value") << 4;
        QTest::newRow("template name") << 5;
        QTest::newRow("FTP folder") << 6;
    }

    void lineBreakInAValueKeepsTheOldFile()
    {
        QFETCH(int, place);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.QB"));
        TProject project;
        fillEveryKind(project);
        project.SaveToFile(path);
        const QByteArray before = readAll(path);

        // Written out unchanged, the value would end its line and begin an [FTP] section of its
        // own.
        const QString broken = u"Line1\r\n[FTP]"_qs;
        switch (place) {
        // The indexes follow fillEveryKind: item 0 is the title edit, 1 the price edit, 3 the
        // date, 4 the pull-down, and template 2 the EUC-JP one.
        case 0: project.GetInputItem(0)->SetCaption(broken); break;
        case 1: project.GetInputItem(1)->SetName(broken); break;
        case 2: static_cast<TInputEdit *>(project.GetInputItem(0))->SetBlankValue(broken); break;
        case 3: static_cast<TInputDateTime *>(project.GetInputItem(3))->SetFormat(broken); break;
        case 4: static_cast<TInputComboBox *>(project.GetInputItem(4))->GetItem(1)->Value = broken; break;
        case 5: project.GetHtmlTemplate(2)->Name = broken; break;
        default: project.Ftp.DirImage = broken; break;
        }
        // Any Exception will do; what counts is that the old file keeps every byte.
        QVERIFY_THROWS_EXCEPTION(Exception, project.SaveToFile(path));
        QCOMPARE(readAll(path), before);
    }

    void settersReplaceAndDeleteTheOldElement()
    {
        QWidget owner;
        TProject project;
        fillEveryKind(project);
        QPointer<QFrame> frame = project.GetInputItem(3)->CreateFrame(&owner, QStringLiteral("Frame3"));
        auto replacement = std::make_unique<TInputMemo>();
        replacement->SetName(QStringLiteral("new"));
        // Replacing item 3 deletes the old date item and the frame it created.
        project.SetInputItem(3, std::move(replacement));
        QVERIFY(frame.isNull());
        // The replacement takes the old slot, so the count stays at six.
        QCOMPARE(project.InputItems.Count(), 6);
        QCOMPARE(project.GetInputItem(3)->GetName(), QStringLiteral("new"));

        project.SetHtmlTemplate(1, std::make_unique<THtmlTemplate>(QStringLiteral("新"), 7, QStringLiteral("x")));
        QCOMPARE(project.HtmlTemplates.Count(), 3);
        // The constructor keeps the code as given; only loading and SetCharCode normalise it.
        QCOMPARE(project.GetHtmlTemplate(1)->CharCode, 7);
        project.GetHtmlTemplate(1)->SetCharCode(7);
        // SetCharCode(7) turns the out-of-range code into 0.
        QCOMPARE(project.GetHtmlTemplate(1)->CharCode, 0);

        frame = project.GetInputItem(0)->CreateFrame(&owner, QStringLiteral("Frame0"));
        // Clearing the list deletes each item, and with it the frame it created.
        project.InputItems.Clear();
        QVERIFY(frame.isNull());
    }

    void characterCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("normalised");
        QTest::addColumn<int>("codePage");
        QTest::newRow("UTF-8") << 0 << 0 << 65001;
        QTest::newRow("Shift_JIS") << 1 << 1 << 932;
        QTest::newRow("EUC-JP") << 2 << 2 << 20932;
        // Codes outside 0 to 2 normalise to 0, yet CodePageOf gives them 65535, not the code page
        // of code 0.
        QTest::newRow("3") << 3 << 0 << 65535;
        QTest::newRow("-1") << -1 << 0 << 65535;
        QTest::newRow("most negative") << INT_MIN << 0 << 65535;
    }

    void characterCodes()
    {
        QFETCH(int, code);
        QFETCH(int, normalised);
        QFETCH(int, codePage);
        QCOMPARE(THtmlTemplate::NormalizeCharCode(code), normalised);
        QCOMPARE(int(THtmlTemplate::CodePageOf(code)), codePage);
    }
};

// Uses QTEST_MAIN rather than the GUI-less form, since these tests create QWidget owners for item
// frames.
QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
