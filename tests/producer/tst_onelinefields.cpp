// What a one-line field holds is what a one-line value stores: no line breaks, whatever is
// pasted, and no length cap. Every form of both programs is looked through, so that a field
// added later gets the same rule.

#include "ProducerTestSupport.h"

#include "common/UnitFormConfigGenera.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/UnitFormImagePreview.h"
#include "platform/forms/TEdit.h"
#include "project/TProject.h"
#include "project/TProjectSnapshot.h"
#include "support/ScriptedUiService.h"
#include "writer/UnitFormWriterMain.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include <functional>

namespace {

const QString Pasted = QStringLiteral("Line1\r\nLine2\r\n");
const QString AsOneLine = QStringLiteral("Line1 Line2");

// Fields that take digits only refuse a paste holding anything else, and keep their text.
const QStringList DigitFields{u"EditMaxLength"_qs, u"EditFtpPort"_qs, u"EditMaxHeight"_qs, u"EditMaxWidth"_qs};

// The one-line fields of a form; the line edits inside pickers and drop-down lists are parts of
// those controls, not fields.
QList<QLineEdit *> oneLineFields(const QWidget &form)
{
    QList<QLineEdit *> fields;
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) && !qobject_cast<QComboBox *>(edit->parentWidget()))
            fields.append(edit);
    }
    return fields;
}

// Replaces the field's text with `text` as a paste from the clipboard does.
void paste(QLineEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

// Every input frame, each made by its item as the frame list makes them.
class Frames : public QWidget
{
public:
    Frames()
    {
        for (TInputBase *item : std::initializer_list<TInputBase *>{&FEdit, &FMemo, &FDate, &FComboBox, &FImage})
            item->CreateFrame(this, QStringLiteral("Frame%1").arg(item->GetInputType()));
    }

private:
    TInputEdit FEdit;
    TInputMemo FMemo;
    TInputDateTime FDate;
    TInputComboBox FComboBox;
    TInputImage FImage;
};

using FormMaker = std::function<std::unique_ptr<QWidget>()>;

template <typename Form>
FormMaker maker()
{
    return [] { return std::make_unique<Form>(nullptr); };
}

} // namespace

Q_DECLARE_METATYPE(FormMaker)

class TestOneLineFields : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldKeepsOneLineAndAnyLength_data()
    {
        QTest::addColumn<FormMaker>("make");
        QTest::addColumn<bool>("hasFields");
        QTest::newRow("one-line item dialog") << maker<TFormInputItemEdit>() << true;
        QTest::newRow("multi-line item dialog") << maker<TFormInputItemMemo>() << true;
        QTest::newRow("date item dialog") << maker<TFormInputItemDate>() << true;
        QTest::newRow("pull-down item dialog") << maker<TFormInputItemCombobox>() << true;
        QTest::newRow("choice dialog") << maker<TFormInputItemComboboxItem>() << true;
        QTest::newRow("image item dialog") << maker<TFormInputItemImage>() << true;
        QTest::newRow("input frames") << FormMaker([] { return std::make_unique<Frames>(); }) << true;
        QTest::newRow("picture preview") << maker<TFormImagePreview>() << false;
        QTest::newRow("general settings") << maker<TFormConfigGenera>() << false;
        QTest::newRow("FTP folder dialog") << maker<TFormFtpDir>() << false;
        QTest::newRow("producer window with its FTP page") << maker<TFormMain>() << true;
        QTest::newRow("template dialog") << maker<TFormTemplateEdit>() << true;
        QTest::newRow("writer window") << maker<TFormWriterMain>() << false;
        QTest::newRow("project chooser") << maker<TFormWriterSelectProject>() << true;
    }

    void everyFieldKeepsOneLineAndAnyLength()
    {
        QFETCH(FormMaker, make);
        QFETCH(bool, hasFields);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const std::unique_ptr<QWidget> form = make();
        const QString veryLong(40000, u'7');

        const QList<QLineEdit *> fields = oneLineFields(*form);
        if (hasFields)
            QVERIFY(!fields.isEmpty());
        for (QLineEdit *edit : fields) {
            const QString name = edit->objectName();
            QVERIFY2(qobject_cast<TEdit *>(edit), qPrintable(name));
            const QString before = edit->text();
            paste(edit, Pasted);
            if (DigitFields.contains(name))
                QVERIFY2(edit->text() == before, qPrintable(name));
            else if (name == u"EditBlankValue"_qs && qobject_cast<TFormInputItemMemo *>(form.get()))
                // The multi-line item's blank value is stored whole, line breaks and all.
                QCOMPARE(edit->text(), Pasted);
            else
                QVERIFY2(edit->text() == AsOneLine, qPrintable(name + u": "_qs + edit->text()));

            edit->setText(veryLong);
            QVERIFY2(edit->text() == veryLong, qPrintable(name));
        }
    }

    // Multi-line text pasted into the fields of the dialogs and the FTP page is saved as the
    // fields show it, and a project read back from the file is the project that was saved.
    void pastedTextRoundTripsThroughTheProjectFile()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(u"pasted.qb"_qs);
        const auto window = StartWindow();

        WhenDialogOk<TFormInputItemEdit>([](TFormInputItemEdit *d) {
            paste(d->EditCaption, Pasted);
            paste(d->EditName, u"tag\r\n"_qs);
            paste(d->EditBlankValue, u"\r\n[FTP]\r\nHost=elsewhere"_qs);
        });
        window->ActionInputInsertEdit->trigger();
        WhenDialogOk<TFormInputItemDate>([](TFormInputItemDate *d) {
            paste(d->EditCaption, u"date"_qs);
            paste(d->EditName, u"date"_qs);
            paste(d->EditFormat, u"yyyy\nmm"_qs);
        });
        window->ActionInputInsertDate->trigger();
        WhenDialogOk<TFormInputItemCombobox>([](TFormInputItemCombobox *d) {
            paste(d->EditCaption, u"choice"_qs);
            paste(d->EditName, u"choice"_qs);
            WhenDialogOk<TFormInputItemComboboxItem>([](TFormInputItemComboboxItem *item) {
                paste(item->EditCaption, u"x\r\n[FTP]"_qs);
                paste(item->EditValue, Pasted);
            });
            d->BtnComboboxOptionsInsert->click();
        });
        window->ActionInputInsertComboBox->trigger();
        WhenDialogOk<TFormTemplateEdit>([](TFormTemplateEdit *d) {
            paste(d->EditName, u"\r\npage\r\none\r\n"_qs);
            d->RichEditHtml->SetText(u"<#p name=tag>"_qs);
        });
        window->ActionTemplateInsert->trigger();
        window->CheckBoxFtpUse->setChecked(true);
        for (QLineEdit *edit : {window->EditFtpHost, window->EditFtpUser, window->EditFtpPassword,
                                window->EditFtpDirHtml, window->EditFtpDirImage})
            paste(edit, Pasted);
        ui.QueueFile(path);
        window->ActionFileSave->trigger();
        QVERIFY(ui.Messages().isEmpty());

        const TProject &saved = window->Project();
        QCOMPARE(saved.InputItems.Count(), 3);
        QCOMPARE(saved.GetInputItem(0)->GetCaption(), AsOneLine);
        QCOMPARE(saved.GetInputItem(0)->GetName(), u"tag"_qs);
        QCOMPARE(static_cast<const TInputEdit *>(saved.GetInputItem(0))->GetBlankValue(), u"[FTP] Host=elsewhere"_qs);
        QCOMPARE(static_cast<const TInputDateTime *>(saved.GetInputItem(1))->GetFormat(), u"yyyy mm"_qs);
        const TInputComboBoxItem *choice = static_cast<const TInputComboBox *>(saved.GetInputItem(2))->GetItem(0);
        QCOMPARE(choice->Caption, u"x [FTP]"_qs);
        QCOMPARE(choice->Value, AsOneLine);
        QCOMPARE(saved.GetHtmlTemplate(0)->Name, u"page one"_qs);
        QCOMPARE(saved.Ftp.DirImage, AsOneLine);

        TProject loaded;
        loaded.LoadFromFile(path);
        QVERIFY(TProjectSnapshot(saved).Matches(loaded, loaded.Ftp));
    }
};

QTEST_MAIN(TestOneLineFields)
#include "tst_onelinefields.moc"
