/*
 * Checks TMemo, a text editor whose text uses CR LF breaks: SetText normalises lone CR and LF, and
 * Lines splits the text without adding a line for one trailing break. A maximum length, counted in
 * UTF-16 units with each break as two, limits typing, pasting and input-method commits. Additions
 * are cut to the room left, a break or surrogate pair is never split, and text already over the
 * limit is kept. Tests that type show the widget and wait for it to be exposed before sending
 * keys; the paste and input-method tests work on a hidden memo.
 */
#include "platform/forms/TMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace {

// The no-break space must pass through normalisation and cutting as an ordinary character, not
// turned into a blank.
const QChar Nbsp(0x00A0);

} // namespace

class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    void setText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("empty") << "" << "" << QStringList();
        QTest::newRow("one line") << "a" << "a" << QStringList({"a"});
        QTest::newRow("CR LF joins") << "a\r\nb" << "a\r\nb" << QStringList({"a", "b"});
        // A final break only ends the last line, so only a second break adds an empty line.
        QTest::newRow("one trailing break adds no line") << "a\r\nb\r\n" << "a\r\nb\r\n" << QStringList({"a", "b"});
        QTest::newRow("second trailing break is an empty line") << "a\r\n\r\n" << "a\r\n\r\n" << QStringList({"a", ""});
        QTest::newRow("only a break") << "\r\n" << "\r\n" << QStringList({""});
        QTest::newRow("empty lines between") << "a\r\n\r\nb" << "a\r\n\r\nb" << QStringList({"a", "", "b"});
        QTest::newRow("lone LF and lone CR become CR LF") << "a\nb\rc" << "a\r\nb\r\nc" << QStringList({"a", "b", "c"});
        // Each lone LF or CR becomes its own CR LF; only the order CR then LF is a single break.
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << "a\r\n\r\nb" << QStringList({"a", "", "b"});
        QTest::newRow("no-break space kept") << QStringLiteral("a") + Nbsp + QStringLiteral("b")
                                             << QStringLiteral("a") + Nbsp + QStringLiteral("b")
                                             << QStringList({QStringLiteral("a") + Nbsp + QStringLiteral("b")});
        QTest::newRow("blanks and tabs kept") << " \tx \r\n " << " \tx \r\n " << QStringList({" \tx ", " "});
        QTest::newRow("Japanese") << QStringLiteral("日本語\r\nテキスト") << QStringLiteral("日本語\r\nテキスト")
                                  << QStringList({QStringLiteral("日本語"), QStringLiteral("テキスト")});
    }

    void setText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QStringList, lines);

        TMemo memo;
        memo.SetText(text);
        QCOMPARE(memo.Text(), expected);
        QCOMPARE(memo.Lines(), lines);
    }

    // What the user types arrives as the memo holds it: Enter and Shift+Enter give CR LF.
    void typedText()
    {
        TMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));

        QTest::keyClicks(&memo, QStringLiteral("ab"));
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, QStringLiteral("c") + Nbsp + QStringLiteral("d"));
        QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&memo, QStringLiteral("e"));
        // Key_Enter from the keypad must give the same CR LF as Return, and that trailing break
        // adds no line to Lines.
        QTest::keyClick(&memo, Qt::Key_Enter);

        QCOMPARE(memo.Text(), QStringLiteral("ab\r\nc") + Nbsp + QStringLiteral("d\r\ne\r\n"));
        QCOMPARE(memo.Lines(), QStringList({QStringLiteral("ab"), QStringLiteral("c") + Nbsp + QStringLiteral("d"),
                                            QStringLiteral("e")}));
    }

    void tabMovesTheFocus()
    {
        QWidget window;
        auto *memo = new TMemo(&window);
        auto *next = new TMemo(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->setFocus();

        // Tab must move the focus instead of being inserted, so the text stays empty.
        QTest::keyClick(memo, Qt::Key_Tab);

        QCOMPARE(memo->Text(), QString());
        QVERIFY(next->hasFocus());
    }

    void typingUpToMaxLength_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");   // "|" stands for Enter
        QTest::addColumn<QString>("expected");

        QTest::newRow("0 is no limit") << "" << 0 << "abcdefghijklmnop|q" << "abcdefghijklmnop\r\nq";
        QTest::newRow("negative is no limit") << "" << -1 << "abcdef" << "abcdef";
        QTest::newRow("stops at the limit") << "" << 3 << "abcde" << "abc";
        // ab plus a CR LF would make 4, over the limit of 3, so the break is refused and c still
        // fits.
        QTest::newRow("a line break counts two") << "ab" << 3 << "|c" << "abc";
        // ab plus CR LF is exactly 4, after which c has no room.
        QTest::newRow("a line break that fits") << "ab" << 4 << "|c" << "ab\r\n";
        // Setting a limit does not cut text already there; it only blocks additions.
        QTest::newRow("existing text over the limit is kept") << "abcdef" << 2 << "xy" << "abcdef";
    }

    void typingUpToMaxLength()
    {
        QFETCH(QString, before);
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        TMemo memo;
        memo.SetText(before);
        memo.SetMaxLength(maxLength);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        // Typing goes to the end, so it adds to the text that SetText put in.
        memo.moveCursor(QTextCursor::End);

        for (const QChar c : typed) {
            if (c == u'|')
                QTest::keyClick(&memo, Qt::Key_Return);
            else
                QTest::keyClicks(&memo, QString(c));
        }

        QCOMPARE(memo.Text(), expected);
        // MaxLength returns the value as set, even zero or negative.
        QCOMPARE(memo.MaxLength(), maxLength);
    }

    // Lowering the limit below the text keeps the text; deleting works, adding does not until
    // the text is under the limit again.
    void lowerLimitThanText()
    {
        TMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QTest::keyClicks(&memo, QStringLiteral("abcd"));
        memo.SetMaxLength(2);
        QCOMPARE(memo.Text(), QStringLiteral("abcd"));

        // abcd is over the limit of 2: Backspace leaves abc, still over, so x is refused.
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QTest::keyClicks(&memo, QStringLiteral("x"));
        QCOMPARE(memo.Text(), QStringLiteral("abc"));

        // Once the text is down to a, one character of xy fits and the second is refused, giving
        // ax.
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QTest::keyClicks(&memo, QStringLiteral("xy"));
        QCOMPARE(memo.Text(), QStringLiteral("ax"));
    }

    void typingOverASelection()
    {
        TMemo memo;
        memo.SetText(QStringLiteral("abc"));
        memo.SetMaxLength(3);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.selectAll();

        // The selected three characters are replaced, so the room is 3: xyz goes in and w is
        // refused.
        QTest::keyClicks(&memo, QStringLiteral("xyzw"));

        QCOMPARE(memo.Text(), QStringLiteral("xyz"));
    }

    void pasteIsCutToFit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no limit") << "a" << false << 0 << "bc\r\nd" << "abc\r\nd";
        QTest::newRow("cut at the limit") << "" << false << 3 << "12345" << "123";
        // xyz takes 3 of 4, and the CR LF would need 2 more, so neither half of it is pasted and w
        // never comes.
        QTest::newRow("line break not split") << "" << false << 4 << "xyz\r\nw" << "xyz";
        // The lone LF becomes CR LF, filling 5 exactly, so w is dropped.
        QTest::newRow("line break that fits") << "" << false << 5 << "xyz\nw" << "xyz\r\n";
        QTest::newRow("replaces the selection") << "abcd" << true << 4 << "123456" << "1234";
        QTest::newRow("full memo takes nothing") << "abcd" << false << 4 << "x" << "abcd";
        // a takes 1 of 2, and the emoji needs two UTF-16 units, so it is left out whole.
        QTest::newRow("surrogate pair not split") << "" << false << 2 << QStringLiteral("a😀") << "a";
        QTest::newRow("no-break space kept") << "" << false << 3 << QStringLiteral("a") + Nbsp + QStringLiteral("bc")
                                             << QStringLiteral("a") + Nbsp + QStringLiteral("b");
    }

    void pasteIsCutToFit()
    {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(int, maxLength);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);

        TMemo memo;
        memo.SetText(before);
        memo.SetMaxLength(maxLength);
        memo.moveCursor(QTextCursor::End);
        if (selectAll)
            memo.selectAll();
        // The clipboard is shared by the whole application, so each row sets it just before
        // pasting.
        QApplication::clipboard()->setText(pasted);

        memo.paste();

        QCOMPARE(memo.Text(), expected);
    }

    void inputMethodCommitIsCutToFit()
    {
        TMemo memo;
        memo.SetMaxLength(2);
        // A commit string with no preedit stands for text the input method has finished; the memo
        // is not shown, so the event is sent to it directly.
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("日本語"));

        QApplication::sendEvent(&memo, &event);

        // Only the first two characters fit the limit of 2.
        QCOMPARE(memo.Text(), QStringLiteral("日本"));
    }
};

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
