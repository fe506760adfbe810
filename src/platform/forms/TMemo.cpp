/*
 * Keeps the memo's text in CR LF form and holds typing, input-method commits, pasting and drops to
 * MaxLength. Lengths count each line break as two, as Text() gives them. room() gives what may
 * still replace the selection. The input handlers refuse a key that does not fit, or cut a commit
 * or pasted text with fittingStart before the base editor inserts it.
 */
#include "platform/forms/TMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Length as Text() counts it: every line break two, whatever form it has here.
qsizetype memoLength(const QString &text)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR LF pair is stepped over as one break, so it costs two and not four.
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        length += isLineBreak(text.at(i)) ? 2 : 1;
    }
    return length;
}

// The longest start of `text` whose memo length is at most `room`, never splitting a line break
// or a surrogate pair.
QString fittingStart(const QString &text, qsizetype room)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        qsizetype cost = 1;
        // A CR LF pair moves two units at a cost of two; a surrogate pair moves and costs two, so
        // it is never split.
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            units = 2;
        else if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            units = cost = 2;
        if (isLineBreak(text.at(i)))
            cost = 2;
        // Example: "ab\r\nc" with room 3 takes "a" (1) and "b" (2), then the break would reach 4,
        // so the result is "ab".
        if (used + cost > room)
            break;
        used += cost;
        i += units;
    }
    return text.left(i);
}

} // namespace

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

QString TMemo::Text() const
{
    // The raw text keeps U+00A0; only the two separators of the document need mapping.
    QString raw = document()->toRawText();
    QString text;
    text.reserve(raw.size() + document()->blockCount());
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += CrLf;
        else
            text += c;
    }
    return text;
}

void TMemo::SetText(const QString &text)
{
    setPlainText(text);
}

QStringList TMemo::Lines() const
{
    QString text = Text();
    if (text.isEmpty())
        return {};
    if (text.endsWith(CrLf))
        text.chop(2);
    return text.split(CrLf);
}

qsizetype TMemo::room() const
{
    // What is typed replaces the selection, so its length is given back. Example: limit 10, text
    // of 8, selection of 3 gives room 5.
    return FMaxLength - (memoLength(document()->toRawText()) - memoLength(textCursor().selectedText()));
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (FMaxLength > 0 && !isReadOnly()) {
        qsizetype added = 0;
        // Return inserts a line break, which counts as two.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            added = 2;
        else if (event->key() == Qt::Key_Tab && !tabChangesFocus() && event->modifiers() == Qt::NoModifier)
            added = 1;
        else if (!event->text().isEmpty() && event->text().at(0).isPrint())
            added = event->text().size();
        if (added > 0 && added > room()) {
            event->accept();   // refused, as a full box refuses more
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (FMaxLength > 0 && !event->commitString().isEmpty()) {
        // A negative room is clamped to 0, so nothing of the commit fits.
        const QString fitting = fittingStart(event->commitString(), qMax<qsizetype>(room(), 0));
        if (fitting.size() < event->commitString().size()) {
            // The preedit and its attributes pass on unchanged; only the committed part is cut.
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Without a limit, or for data with no text, the base class inserts as usual.
    if (FMaxLength <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString fitting = fittingStart(source->text(), qMax<qsizetype>(room(), 0));
    if (!fitting.isEmpty())
        insertPlainText(fitting);
}
