/*
 * Checks TQtUiService, the Qt implementation of TUiService: message boxes, an input query, open
 * and save file dialogs, the help file and the replaceable service instance. Each dialog test
 * first arranges, through WhenModal, a callback that records what the dialog showed and then
 * answers it. Only then does it make the blocking call, which returns once the callback has closed
 * the dialog. initTestCase installs the Qt translation and sets the display name that titles are
 * checked against. Around help calls, the desktop's handler of file URLs is replaced by a
 * recorder.
 */
#include "platform/forms/QtTranslation.h"
#include "platform/forms/QtUiService.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using Answer = TUiService::Answer;
using Buttons = TUiService::Buttons;
using MsgType = TUiService::MsgType;

// Registering these types lets QTest table columns and QFETCH carry them.
Q_DECLARE_METATYPE(TUiService::Answer)
Q_DECLARE_METATYPE(TUiService::Buttons)
Q_DECLARE_METATYPE(TUiService::MsgType)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// What a test saw of a message box while it was open.
struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Text of the default button; stays empty when the box has none.
    QString defaultButton;
};

// Records the box and then closes it with `button` (Esc when NoButton).
void answerBox(SeenBox &seen, QMessageBox::StandardButton button)
{
    WhenModal<QMessageBox>([&seen, button](QMessageBox *box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        // The buttons are sorted because their order in the box follows the platform's layout, so
        // only the set is compared.
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(b->text());
        seen.buttons.sort();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        if (button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(button)->click();
    });
}

// Takes the list by value and returns it sorted, for comparison with SeenBox::buttons.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Stands in for the desktop's handler of local files, so that no viewer starts.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // URLs in the order the open slot received them.
    QList<QUrl> opened;

public slots:
    // Must be a slot, since QDesktopServices calls it by name for each file URL.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestQtUiService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the translation the buttons would carry untranslated texts, and the Japanese
        // button texts below would not match.
        QVERIFY(InstallQtTranslation(*qApp));
        // errorBox expects this display name as the title of an error box.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Sitewick Producer"));
    }

    void messageBox_data()
    {
        QTest::addColumn<MsgType>("type");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("pressed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QStringList>("buttonTexts");

        const QStringList ok{QStringLiteral("OK")};
        const QStringList yesNoCancel{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                                      QStringLiteral("キャンセル")};
        QTest::newRow("warning, OK") << MsgType::Warning << Buttons::Ok << QMessageBox::Ok << Answer::Ok
                                     << QStringLiteral("警告") << QMessageBox::Warning << ok;
        // Esc on a box with only OK still answers Ok; on a box with Yes, No and Cancel it answers
        // Cancel.
        QTest::newRow("warning, Esc on OK") << MsgType::Warning << Buttons::Ok << QMessageBox::NoButton << Answer::Ok
                                            << QStringLiteral("警告") << QMessageBox::Warning << ok;
        QTest::newRow("warning asks, Yes") << MsgType::Warning << Buttons::YesNoCancel << QMessageBox::Yes
                                           << Answer::Yes << QStringLiteral("警告") << QMessageBox::Warning
                                           << yesNoCancel;
        QTest::newRow("confirmation, Yes") << MsgType::Confirmation << Buttons::YesNoCancel << QMessageBox::Yes
                                           << Answer::Yes << QStringLiteral("確認") << QMessageBox::Question
                                           << yesNoCancel;
        QTest::newRow("confirmation, No") << MsgType::Confirmation << Buttons::YesNoCancel << QMessageBox::No
                                          << Answer::No << QStringLiteral("確認") << QMessageBox::Question
                                          << yesNoCancel;
        QTest::newRow("confirmation, Cancel") << MsgType::Confirmation << Buttons::YesNoCancel
                                              << QMessageBox::Cancel << Answer::Cancel << QStringLiteral("確認")
                                              << QMessageBox::Question << yesNoCancel;
        QTest::newRow("confirmation, Esc") << MsgType::Confirmation << Buttons::YesNoCancel
                                           << QMessageBox::NoButton << Answer::Cancel << QStringLiteral("確認")
                                           << QMessageBox::Question << yesNoCancel;
    }

    void messageBox()
    {
        QFETCH(MsgType, type);
        QFETCH(Buttons, buttons);
        QFETCH(QMessageBox::StandardButton, pressed);
        QFETCH(Answer, answer);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QStringList, buttonTexts);

        // Markup and a line break, as file names and server replies can bring them.
        const QString message = QStringLiteral("<b>a&amp;b</b>.html は既に存在します。\n上書きしますか？");
        TQtUiService ui;
        SeenBox seen;
        // The answer is arranged before MessageDlg, since that call does not return until the box
        // is closed.
        answerBox(seen, pressed);

        QCOMPARE(ui.MessageDlg(message, type, buttons), answer);

        QCOMPARE(seen.title, title);
        QCOMPARE(seen.icon, icon);
        // The text must arrive unchanged and be shown as plain text, so the markup and the entity
        // are not interpreted.
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, sorted(buttonTexts));
        // The default is OK when it is the only button, and Yes when the box asks a question.
        QCOMPARE(seen.defaultButton, buttons == Buttons::Ok ? QStringLiteral("OK") : QStringLiteral("はい(&Y)"));
    }

    void warningAndConfirmShortcuts()
    {
        TQtUiService ui;
        SeenBox warning;
        answerBox(warning, QMessageBox::Ok);
        ui.ShowWarning(QStringLiteral("項目名が入力されていません。"));
        QCOMPARE(warning.title, QStringLiteral("警告"));
        QCOMPARE(warning.buttons, QStringList({QStringLiteral("OK")}));

        SeenBox question;
        answerBox(question, QMessageBox::No);
        // Confirm offers Yes, No and Cancel; here it is answered with No.
        QCOMPARE(ui.Confirm(QStringLiteral("選択されている項目を削除します。\nよろしいですか？")), Answer::No);
        QCOMPARE(question.title, QStringLiteral("確認"));
        QCOMPARE(question.buttons.size(), 3);
    }

    void errorBox()
    {
        TQtUiService ui;
        SeenBox seen;
        answerBox(seen, QMessageBox::Ok);

        ui.ShowError(QStringLiteral("<i>拡張子から画像形式が判定できません。</i>"));

        // An error box is titled with the application's display name rather than a word for its
        // type.
        QCOMPARE(seen.title, QStringLiteral("Sitewick Producer"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("<i>拡張子から画像形式が判定できません。</i>"));
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("OK")}));
    }

    void inputBox_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("value");

        QTest::newRow("OK") << true << QStringLiteral("index.html") << true << QStringLiteral("index.html");
        QTest::newRow("OK with empty text") << true << QString() << true << QString();
        // The typed text holds a CR LF and a trailing LF; the expected value has the pair as one
        // space and the final break dropped.
        QTest::newRow("pasted lines are one line") << true << u"a\r\nb\n"_qs << true << u"a b"_qs;
        // A rejected dialog returns false and leaves the variable as it was, whatever was typed.
        QTest::newRow("cancel keeps the value") << false << QStringLiteral("x") << false << QStringLiteral("start");
    }

    void inputBox()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(bool, result);
        QFETCH(QString, value);

        TQtUiService ui;
        QString title, prompt, shown;
        Qt::TextFormat promptFormat = Qt::AutoText;
        WhenModal<QInputDialog>([&](QInputDialog *dialog) {
            title = dialog->windowTitle();
            shown = dialog->textValue();
            // The last label found is taken as the prompt.
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                prompt = label->text();
                promptFormat = label->textFormat();
            }
            // Typing replaces the value the dialog was opened with.
            dialog->findChild<QLineEdit *>()->setText(typed);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });

        QString text = QStringLiteral("start");
        QCOMPARE(ui.InputQuery(QStringLiteral("ファイル名"), QStringLiteral("<b>ファイル名を入力してください。</b>"), text),
                 result);

        QCOMPARE(text, value);
        QCOMPARE(title, QStringLiteral("ファイル名"));
        QCOMPARE(prompt, QStringLiteral("<b>ファイル名を入力してください。</b>"));
        QCOMPARE(promptFormat, Qt::PlainText);
        // The dialog opens showing the variable's current value.
        QCOMPARE(shown, QStringLiteral("start"));
    }

    void saveDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("chosen");

        // The default extension is added to a name typed without one, with a dot put in front when
        // it has none; a typed extension is not replaced.
        QTest::newRow("default extension added") << "page" << ".html" << "page.html";
        QTest::newRow("default extension without dot") << "page" << "QB" << "page.QB";
        QTest::newRow("typed extension kept") << "page.htm" << ".html" << "page.htm";
        QTest::newRow("no default extension") << "page" << "" << "page";
    }

    void saveDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, defaultExt);
        QFETCH(QString, chosen);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TQtUiService ui;
        QStringList filters;
        bool saving = false;
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // fileTypeCombo and fileNameEdit are object names of widgets in Qt's own file dialog;
            // types is checked for null, so a missing combo leaves filters empty.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; types && i < types->count(); ++i)
                filters.append(types->itemText(i));
            dialog->setDirectory(folder.path());
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            // accept is called by name through the meta-object, so the dialog's own override runs
            // and takes the typed name.
            QMetaObject::invokeMethod(dialog, "accept");
        });

        // The filter string alternates descriptions and patterns separated by |, and the dialog
        // must list only the descriptions as file types.
        const std::optional<QString> path = ui.SaveFile(
            {QStringLiteral("HTMLファイル(*.html)|*.html;*.htm|すべてのファイル(*.*)|*.*"), defaultExt});

        QVERIFY(saving);
        QCOMPARE(path, std::optional<QString>(QDir(folder.path()).filePath(chosen)));
        QCOMPARE(filters, QStringList({QStringLiteral("HTMLファイル(*.html)"), QStringLiteral("すべてのファイル(*.*)")}));
    }

    void openDialog()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString project = QDir(folder.path()).filePath(QStringLiteral("site.QB"));
        // An empty file is enough, since only its existence matters.
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TQtUiService ui;
        bool opening = false;
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            opening = dialog->acceptMode() == QFileDialog::AcceptOpen;
            dialog->setDirectory(folder.path());
            // The name is typed without an extension; the expected path is site.QB, with the
            // default extension added.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("site"));
            QMetaObject::invokeMethod(dialog, "accept");
        });

        const std::optional<QString> path =
            ui.OpenFile({QStringLiteral("テンプレートファイル(*.QB)|*.QB|すべてのファイル|*.*"), QStringLiteral(".QB")});

        QVERIFY(opening);
        QCOMPARE(path, std::optional<QString>(project));
    }

    void cancelledFileDialog()
    {
        TQtUiService ui;
        WhenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        // Empty options are enough; a rejected dialog gives an empty optional.
        QCOMPARE(ui.SaveFile({}), std::optional<QString>());
    }

    void helpFileOf_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("help");

        QTest::newRow("no extension") << "/usr/bin/producer" << "/usr/bin/producer.CHM";
        QTest::newRow("extension replaced") << "/opt/sitewick/writer.exe" << "/opt/sitewick/writer.CHM";
        // A dot in a folder name is not taken for an extension: only the extension of the last
        // path part is replaced with .CHM.
        QTest::newRow("dot in a folder") << "/opt/site.wick/producer" << "/opt/site.wick/producer.CHM";
    }

    void helpFileOf()
    {
        QFETCH(QString, program);
        QFETCH(QString, help);
        QCOMPARE(TUiService::HelpFileOf(program), help);
    }

    // Without a help file the user is told so, with the path where it is looked for; nothing
    // is handed to the desktop.
    void helpFileMissing_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("lookedFor");

        // The folder does not exist, so the file cannot be there.
        const QString missing = QDir::temp().filePath(QStringLiteral("no such folder/producer.CHM"));
        QTest::newRow("named, not there") << missing << missing;
        QTest::newRow("none named: the program's") << QString() << TUiService::ProgramHelpFile();
    }

    void helpFileMissing()
    {
        QFETCH(QString, helpFile);
        QFETCH(QString, lookedFor);
        UrlRecorder desktop;
        // File URLs go to the recorder instead of the desktop, and the recorder must stay empty.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        TQtUiService ui;
        ui.SetHelpFile(helpFile);
        SeenBox seen;
        answerBox(seen, QMessageBox::Ok);
        ui.ShowHelp(11);
        // The handler is removed before any check, since a failing QCOMPARE returns at once and
        // would leave Qt holding a pointer to the recorder destroyed at the end of the slot.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        QCOMPARE(seen.text, QStringLiteral("ヘルプファイルがインストールされていません。\n探した場所: ") + lookedFor);
        QCOMPARE(seen.title, QStringLiteral("警告"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(desktop.opened.isEmpty());
    }

    void helpOpensAnExistingFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        UrlRecorder desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        TQtUiService ui;
        ui.SetHelpFile(QDir(folder.path()).filePath(QStringLiteral("producer.CHM")));
        // The help file is created empty so that ShowHelp finds it.
        QFile help(ui.HelpFile());
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        ui.ShowHelp(25);

        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The help file must be opened once, as a local file URL, and no box is arranged for this
        // call.
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(ui.HelpFile())}));
    }

    void realServiceUntilReplaced()
    {
        // Until it is replaced, the instance is a TQtUiService.
        QVERIFY(dynamic_cast<TQtUiService *>(&TUiService::Instance()));
        TQtUiService other;
        TUiService *previous = TUiService::SetInstance(&other);
        QCOMPARE(&TUiService::Instance(), &other);
        // SetInstance returns the instance it replaced; restoring it before other goes out of
        // scope keeps Instance from referring to a destroyed service.
        TUiService::SetInstance(previous);
        QVERIFY(&TUiService::Instance() != &other);
    }
};

QTEST_MAIN(TestQtUiService)
#include "tst_qtuiservice.moc"
