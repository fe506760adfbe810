/*
 * Tests TEdit, a one-line text box: the static OneLine turns line breaks into blanks, drops breaks
 * at both ends and moves a given position along with the text, and every way text can enter the
 * box goes through that rule. Text may also be longer than QLineEdit's limit, and AllowLineBreaks
 * turns the rule off.
 */
#include "platform/forms/TEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    // Each row: a text with a position in it, and both as the box keeps them.
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedPos");
        QTest::newRow("no break") << u"abc"_qs << 1 << u"abc"_qs << 1;
        // CR LF becomes one blank, so position 4, after b, becomes 3.
        QTest::newRow("CR LF is one blank") << u"a\r\nb"_qs << 4 << u"a b"_qs << 3;
        QTest::newRow("lone CR and lone LF") << u"a\rb\nc"_qs << 3 << u"a b c"_qs << 3;
        // LF then CR are two breaks, hence two blanks.
        QTest::newRow("LF CR is two") << u"a\n\rb"_qs << 0 << u"a  b"_qs << 0;
        // The breaks at both ends are dropped but the inner blanks stay; position 7 at the end
        // maps to the new end 3.
        QTest::newRow("breaks at the ends dropped, blanks kept") << u"\r\n a \r\n"_qs << 7 << u" a "_qs << 3;
        QTest::newRow("only breaks") << u"\r\n\n"_qs << 2 << QString() << 0;
        // A position between CR and LF lands after the single blank, at 2.
        QTest::newRow("position between CR and LF") << u"a\r\nb"_qs << 2 << u"a b"_qs << 2;
        // A position inside dropped leading breaks moves to 0.
        QTest::newRow("position in leading breaks") << u"\n\nab"_qs << 1 << u"ab"_qs << 0;
        QTest::newRow("a line that looks like a section") << u"x\r\n[FTP]"_qs << 0 << u"x [FTP]"_qs << 0;
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(QString, expected);
        QFETCH(int, expectedPos);
        QCOMPARE(TEdit::OneLine(text), expected);
        // The text must be the same with and without a position to track.
        QCOMPARE(TEdit::OneLine(text, &pos), expected);
        QCOMPARE(pos, expectedPos);
    }

    // Each row: how text with line breaks reaches a box holding "XY" with the cursor after "X".
    void everyWayInKeepsBreaksOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        // The inserted "a\r\nb\n" becomes "a b " here, its trailing LF showing as the blank before
        // Y, so the cursor ends at 1 + 4 = 5; setText replaces the whole text and gives "a b" with
        // the cursor at 3.
        QTest::newRow("pasted") << u"paste"_qs << u"Xa b Y"_qs << 5;
        QTest::newRow("from an input method") << u"input method"_qs << u"Xa b Y"_qs << 5;
        // Only the text is checked after a drop, shown by a cursor of -1.
        QTest::newRow("dropped") << u"drop"_qs << u"Xa b Y"_qs << -1;
        QTest::newRow("set by the program") << u"program"_qs << u"a b"_qs << 3;
    }

    void everyWayInKeepsBreaksOut()
    {
        QFETCH(QString, way);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        const QString lines = u"a\r\nb\n"_qs;
        TEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(u"XY"_qs);
        edit.setCursorPosition(1);

        if (way == u"paste"_qs) {
            QApplication::clipboard()->setText(lines);
            edit.paste();
        } else if (way == u"input method"_qs) {
            QInputMethodEvent event;
            event.setCommitString(lines);
            QApplication::sendEvent(&edit, &event);
        } else if (way == u"drop"_qs) {
            QMimeData mime;
            mime.setText(lines);
            // Dropping at the cursor rectangle's centre puts the text between X and Y.
            const QPointF at = edit.inputMethodQuery(Qt::ImCursorRectangle).toRectF().center();
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // Handed to the box directly: outside a drag, the application lets no drop through.
            static_cast<QObject &>(edit).event(&drop);
        } else {
            edit.setText(lines);
        }

        QCOMPARE(edit.text(), expected);
        if (cursor >= 0)
            QCOMPARE(edit.cursorPosition(), cursor);
    }

    // QLineEdit cuts text at 32,767 characters; the box keeps what it is given.
    void longTextStaysWhole()
    {
        // 40000 characters are past QLineEdit's 32,767, so a cut would show here.
        const QString text(40000, u'x');
        TEdit edit;
        edit.setText(text);
        QCOMPARE(edit.text(), text);
        // Moving to the end without selecting makes the paste append, giving 80000 characters.
        edit.end(false);
        QApplication::clipboard()->setText(text);
        edit.paste();
        QCOMPARE(edit.text().size(), 80000);
    }

    void lineBreaksWhereAllowed()
    {
        TEdit edit;
        // With line breaks allowed, CR LF is kept as given.
        edit.AllowLineBreaks();
        edit.setText(u"a\r\nb"_qs);
        QCOMPARE(edit.text(), u"a\r\nb"_qs);
    }
};

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
