// A project made in the producer is the writer's input: the writer's window opens the file the
// producer saved, and its preview fills the producer's template with every kind of entry.

#include "ProducerTestSupport.h"

#include "items/UnitFrameInputComboBox.h"
#include "items/UnitFrameInputDateTime.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputImage.h"
#include "items/UnitFrameInputItemList.h"
#include "items/UnitFrameInputMemo.h"
#include "preview/UnitFormHtmlPreview.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"
#include "writer/UnitFormWriterMain.h"

#include <QComboBox>
#include <QImage>
#include <QTest>

namespace {

// Returns the direct child of the list with the object name "Frame" followed by index, or null if
// there is none or it is not of type Frame.
template <typename Frame>
Frame *frameOf(TFrameInputItemList &frames, int index)
{
    return frames.findChild<Frame *>(QStringLiteral("Frame%1").arg(index), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestWriterOpens : public QObject
{
    Q_OBJECT

private slots:
    void producerProjectIsFilledInAndPreviewedByTheWriter()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(QStringLiteral("shop.qb"));
        {
            const auto producer = StartWindow();
            InsertEditItem(*producer, QStringLiteral("商品名"), QStringLiteral("name"));
            InsertMemoItem(*producer, QStringLiteral("説明"), QStringLiteral("text"));
            InsertDateItem(*producer, QStringLiteral("発売日"), QStringLiteral("date"), QStringLiteral("yyyy/mm/dd"));
            InsertComboBoxItem(*producer, QStringLiteral("色"), QStringLiteral("color"),
                               {{QStringLiteral("赤"), QStringLiteral("red")}, {QStringLiteral("青"), QStringLiteral("blue")}});
            InsertImageItem(*producer, QStringLiteral("写真"), QStringLiteral("photo"), 64, 48);
            InsertTemplate(*producer, QStringLiteral("短い"), 0, QStringLiteral("<#p name=name>"));
            InsertTemplate(*producer, QStringLiteral("全部"), 1,
                           QStringLiteral("<h1><#p name=name></h1>\n<div><#p name=text></div>\n<#p name=date> <#p name=color>\n"
                                          "<img src=\"<#p name=photo>\">"));
            ui.QueueFile(path);
            producer->ActionFileSave->trigger();
            // The only recorded call is the queued file choice for the save, so the producer
            // showed no message.
            QVERIFY(ui.Calls().size() == 1);
        }

        const QString picture = sandbox.FilePath(QStringLiteral("camera.png"));
        // The picture is larger than the 64 by 48 limit set on the image item, and the preview is
        // still expected to list it.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture));

        TFormWriterMain writer;
        writer.OpenProject(path);
        QCOMPARE(writer.ComboBoxPreviewTemplate->count(), 2);
        // Index 1 selects the second template, "全部", which uses every entry.
        writer.ComboBoxPreviewTemplate->setCurrentIndex(1);
        TFrameInputItemList &frames = writer.FrameInputItemList();
        auto *edit = frameOf<TFrameInputEdit>(frames, 0);
        auto *memo = frameOf<TFrameInputMemo>(frames, 1);
        auto *date = frameOf<TFrameInputDateTime>(frames, 2);
        auto *comboBox = frameOf<TFrameInputComboBox>(frames, 3);
        auto *photo = frameOf<TFrameInputImage>(frames, 4);
        QVERIFY(edit && memo && date && comboBox && photo);
        edit->Edit->setText(QStringLiteral("緑茶"));
        memo->Memo->SetText(QStringLiteral("一行目\r\n二行目"));
        date->Picker->setDate(QDate(2024, 5, 6));
        comboBox->ComboBox->setCurrentIndex(1);
        // The picture is read from EditPath, but the page and the picture list use the name in
        // EditFilename.
        photo->EditPath->setText(picture);
        photo->EditFilename->setText(QStringLiteral("tea.png"));

        QString page;
        QStringList pictures;
        WhenModal<TFormHtmlPreview>([&](TFormHtmlPreview *preview) {
            page = preview->RichEditHtml->Text();
            for (int i = 0; i < preview->ListViewImage->topLevelItemCount(); ++i)
                pictures << preview->ListViewImage->topLevelItem(i)->text(0);
            // The preview is read and then rejected inside the handler, which ends its modal run
            // so that ActionFilePreviewExecute returns.
            preview->reject();
        });
        writer.ActionFilePreviewExecute();

        QVERIFY2(ui.Messages().isEmpty(), qPrintable(ui.Messages().join(u'\n')));
        // The template's LF breaks come out as CRLF with a final CRLF added, the memo keeps its
        // own break, the date follows yyyy/mm/dd, and the list puts the value of entry 1, "blue",
        // into the page rather than its caption.
        QCOMPARE(page, QStringLiteral("<h1>緑茶</h1>\r\n<div>一行目\r\n二行目</div>\r\n2024/05/06 blue\r\n"
                                      "<img src=\"tea.png\">\r\n"));
        QCOMPARE(pictures, QStringList{QStringLiteral("tea.png")});
    }
};

QTEST_MAIN(TestWriterOpens)
#include "tst_writeropens.moc"
