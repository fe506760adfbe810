/*
 * Drives the picture preview window through its actions and checks its state, the pixels it draws
 * and the requests it makes of TScriptedUiService. Each test builds its own window with no parent
 * and writes its pictures with writePicture into a QTemporaryDir, which removes them when the test
 * returns. The service answers file dialogs from a queue filled by QueueFile, where a path means a
 * chosen file and std::nullopt a cancel. It also records each request in Calls and each reported
 * text in Messages. A file answer must therefore be queued before the save action is triggered.
 */
#include "items/UnitFormImagePreview.h"

#include "platform/runtime/Exception.h"
#include "support/ScriptedUiService.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Pure colours compared with exact QColor equality; a flat RGB32 fill keeps them unchanged through
// lossless PNG and BMP files, so a drawn pixel can be matched exactly.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// A one-colour picture written by Qt in the format of the path's extension.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, const QColor &colour)
{
    // RGB32 has no alpha channel, so the file written is opaque whatever its format.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // QImage::save picks the writer from the suffix of path, so the name alone decides PNG or BMP.
    const QString path = dir.filePath(name);
    // qFatal ends the whole run; a QVERIFY here would only return from this helper and let the
    // test go on without its picture.
    if (!picture.save(path))
        qFatal("cannot write the test picture");
    return path;
}

// Reads one pixel of a grabbed widget image; exact equality works because every picture used is a
// single flat colour.
bool isColour(const QImage &shot, QPoint at, const QColor &colour)
{
    return shot.pixelColor(at) == colour;
}

} // namespace

class TestImagePreview : public QObject
{
    Q_OBJECT

private slots:
    void newWindowIsInRealSizeView()
    {
        // A null parent makes the window top-level, and it is destroyed when this stack frame
        // ends.
        TFormImagePreview window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("画像プレビュー"));
        QVERIFY(window.ActionShowRealSize->isChecked());
        QVERIFY(!window.ActionShowWindowSize->isChecked());
        QVERIFY(!window.Image1->Stretch());
        QVERIFY(window.Image1->Picture().isNull());
    }

    // The two view actions select one another off, and the picture on screen follows.
    void viewModesSwitchAndDraw()
    {
        QTemporaryDir dir;
        TFormImagePreview window(nullptr);
        // A 40x20 picture is far smaller than the view, which the next lines require to be over
        // 100x100, so at real size it covers only part of it.
        window.LoadFromFile(writePicture(dir, QStringLiteral("small.png"), QSize(40, 20), Red));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The size is read only after qWaitForWindowExposed, when the window is shown and Image1
        // has its laid-out size.
        const QSize view = window.Image1->size();
        QVERIFY(view.width() > 100 && view.height() > 100);
        // Worked example: with a 300x200 view the centre probe is (150,100) and the edge probe
        // (2,100); a 40x20 picture drawn centred covers x 130 to 169, so only the centre probe is
        // red.
        const QPoint centre(view.width() / 2, view.height() / 2);
        const QPoint nearLeftEdge(2, view.height() / 2);

        QImage shot = window.Image1->grab().toImage();
        QVERIFY(isColour(shot, centre, Red));
        QVERIFY(!isColour(shot, nearLeftEdge, Red));

        // The window-size mode stretches the picture over the whole view, so the probe two pixels
        // from the left edge turns red as well.
        window.ActionShowWindowSize->trigger();
        QVERIFY(window.Image1->Stretch());
        QVERIFY(window.ActionShowWindowSize->isChecked());
        QVERIFY(!window.ActionShowRealSize->isChecked());
        shot = window.Image1->grab().toImage();
        QVERIFY(isColour(shot, nearLeftEdge, Red));

        // Switching back must undo the stretch and redraw; the edge probe showing no red proves
        // both.
        window.ActionShowRealSize->trigger();
        QVERIFY(!window.Image1->Stretch());
        QVERIFY(window.ActionShowRealSize->isChecked());
        QVERIFY(!window.ActionShowWindowSize->isChecked());
        shot = window.Image1->grab().toImage();
        QVERIFY(!isColour(shot, nearLeftEdge, Red));
    }

    void failedLoadKeepsPictureAndName()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        window.LoadFromFile(writePicture(dir, QStringLiteral("shown.bmp"), QSize(8, 8), Blue));
        // The extension is a picture's but the content is text, so this load fails in decoding,
        // not in finding the file.
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        // Both a broken and a missing file must throw; neither may replace the blue picture loaded
        // first.
        QVERIFY_THROWS_EXCEPTION(Exception, window.LoadFromFile(broken));
        QVERIFY_THROWS_EXCEPTION(Exception, window.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))));

        QCOMPARE(window.Image1->Picture().pixelColor(0, 0), Blue);
        // A cancelled save dialog is still recorded, so its default extension shows the file name
        // the window kept: .bmp from the first load, not .png from the failed ones.
        ui.QueueFile(std::nullopt);
        window.ActionSaveToFile->trigger();
        QCOMPARE(ui.Calls().back().fileOptions.DefaultExt, QStringLiteral(".bmp"));
    }

    void saveInAnotherFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");

        QTest::newRow("gif") << QStringLiteral("copy.gif") << QByteArray("gif");
        // Upper-case suffix: the save must pick the format regardless of case, and the content
        // check below means a wrongly written file cannot pass on its name.
        QTest::newRow("jpeg, upper case") << QStringLiteral("copy.JPEG") << QByteArray("jpeg");
        QTest::newRow("bmp") << QStringLiteral("copy.bmp") << QByteArray("bmp");
        // The target is the very file that was loaded, so the save must overwrite it in place.
        QTest::newRow("png over the loaded file") << QStringLiteral("shown.png") << QByteArray("png");
    }

    void saveInAnotherFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        window.LoadFromFile(writePicture(dir, QStringLiteral("shown.png"), QSize(30, 20), Red));
        const QString target = dir.filePath(name);
        ui.QueueFile(target);

        window.ActionSaveToFile->trigger();

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::SaveFile);
        // The default extension comes from the loaded file, .png, whatever name is then chosen,
        // and the dialog must ask before overwriting.
        QCOMPARE(ui.Calls().front().fileOptions.DefaultExt, QStringLiteral(".png"));
        QVERIFY(ui.Calls().front().fileOptions.OverwritePrompt);
        QImageReader reader(target);
        // Content sniffing makes the format check real: a PNG written under a .gif name would
        // report png and fail.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(30, 20));
    }

    // A 1-bit bitmap that declares 16 colours shows, and saves as PNG with the same pixels.
    void savesOneBitBitmapOfSixteenColoursAsPng()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        // SITEWICK_TEST_DATA is a string-literal macro joined at compile time with the name of a
        // fixed test file.
        window.LoadFromFile(QStringLiteral(SITEWICK_TEST_DATA "/one-bit-sixteen-colours.bmp"));
        const QString target = dir.filePath(QStringLiteral("copy.png"));
        ui.QueueFile(target);

        window.ActionSaveToFile->trigger();

        // No messages means the save reported no error; joining them into the failure text shows
        // any that appeared.
        QVERIFY2(ui.Messages().isEmpty(), qPrintable(ui.Messages().join(u'\n')));
        // Both sides are converted to RGB32 so only pixels are compared, not the QImage format
        // each decode chose.
        QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32),
                 window.Image1->Picture().convertToFormat(QImage::Format_RGB32));
    }

    void saveToUnknownExtensionIsReported()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        // Shown so that the check below can confirm a failed save leaves the window open.
        window.show();
        window.LoadFromFile(writePicture(dir, QStringLiteral("shown.png"), QSize(4, 4), Red));
        const QString target = dir.filePath(QStringLiteral("copy.xyz"));
        ui.QueueFile(target);

        window.ActionSaveToFile->trigger();

        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("拡張子から画像形式が判定できません。")});
        QCOMPARE(ui.Calls().back().kind, TScriptedUiService::Kind::Error);
        // The extension is checked before writing: an error is reported and no file may appear.
        QVERIFY(!QFile::exists(target));
        QVERIFY(window.isVisible());
        QVERIFY(!window.Image1->Picture().isNull());
    }

    void cancelledSaveWritesNothing()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        // No picture is loaded; the dialog is still requested, with an empty default extension,
        // and the cancel must leave the folder empty.
        ui.QueueFile(std::nullopt);

        window.ActionSaveToFile->trigger();

        QCOMPARE(ui.Calls().size(), size_t(1));
        QVERIFY(ui.Calls().front().fileOptions.DefaultExt.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void f1ShowsItsHelpTopic()
    {
        TScriptedUiService ui;
        TFormImagePreview window(nullptr);
        window.show();
        // The window must be active for the F1 key click to reach it; the key must produce exactly
        // one help request with context 25.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_F1);

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Help);
        QCOMPARE(ui.Calls().front().helpContext, 25);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot; the moc
// include supplies Q_OBJECT's meta-object for a class defined in a .cpp file.
QTEST_MAIN(TestImagePreview)
#include "tst_imagepreview.moc"
