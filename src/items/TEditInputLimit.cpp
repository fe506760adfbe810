#include "items/TEditInputLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// `text` cut to at most `room` code units, never between the two halves of a surrogate pair.
QString cutTo(const QString &text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    qsizetype end = std::max<qsizetype>(room, 0);
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

} // namespace

TEditInputLimit::TEditInputLimit(QLineEdit *edit)
    : QObject(edit), FEdit(edit), FLastText(edit->text())
{
    // textChanged follows every change, the program's included; read the field itself, since a
    // correction made while the edit is being reported is followed by the edit's stale signal.
    connect(edit, &QLineEdit::textChanged, this, [this] { FLastText = FEdit->text(); });
    // textEdited comes before textChanged, so FLastText still holds the text before the edit.
    connect(edit, &QLineEdit::textEdited, this, [this] { TextEdited(); });
}

void TEditInputLimit::SetNumbersOnly(bool numbersOnly)
{
    FNumbersOnly = numbersOnly;
    FEdit->setInputMethodHints(numbersOnly ? Qt::ImhDigitsOnly : Qt::ImhNone);
}

void TEditInputLimit::TextEdited()
{
    const QString before = FLastText;
    const QString after = FEdit->text();
    // The edit replaced the part between the common start and the common end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    const QString added = after.mid(head, after.size() - head - tail);

    QString allowed = FNumbersOnly ? digitsOf(added) : added;
    if (FMaxLength > 0)
        allowed = cutTo(allowed, FMaxLength - (head + tail));
    if (allowed == added) {
        FLastText = after;
        return;
    }
    if (allowed.isEmpty()) {
        // Nothing of it may go in: the edit is refused whole, as a full field refuses a key,
        // and what it would have replaced stays.
        FEdit->setText(before);
        FEdit->setCursorPosition(int(before.size() - tail));
        return;
    }
    FEdit->setText(before.left(head) + allowed + before.right(tail));
    FEdit->setCursorPosition(int(head + allowed.size()));
}
