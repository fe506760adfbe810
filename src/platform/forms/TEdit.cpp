/*
 * Keeps line breaks out of one-line boxes. A validator set on each box rewrites any text holding
 * CR or LF through OneLine, which trims breaks at both ends, turns each inner break into one blank
 * and carries the cursor position along.
 */
#include "platform/forms/TEdit.h"

#include <QValidator>

#include <limits>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Applies TEdit::OneLine to every text the box is given; it never refuses one.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        if (input.contains(u'\r') || input.contains(u'\n'))
            input = TEdit::OneLine(input, &pos);
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    KeepLineBreaksOut(this);
}

void TEdit::KeepLineBreaksOut(QLineEdit *edit)
{
    // The validator is parented to the edit, which owns it, and it takes the place of any
    // validator set before.
    edit->setValidator(new OneLineValidator(edit));
}

void TEdit::AllowLineBreaks()
{
    setValidator(nullptr);
}

QString TEdit::OneLine(const QString &text, int *pos)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only CR and LF are trimmed; a position inside the trimmed leading breaks ends up at 0.
    while (begin < end && isLineBreak(text.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(text.at(end - 1)))
        --end;

    QString result;
    result.reserve(end - begin);
    int newPos = 0;
    for (qsizetype i = begin; i < end; ++i) {
        // Example: "a\r\nb" with pos 3, before "b": the CR LF becomes one blank, giving "a b", and
        // pos becomes 2.
        if (pos && i == *pos)
            newPos = int(result.size());
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < end && text.at(i + 1) == u'\n') {
            // A position between the two halves of CR LF goes behind the blank.
            if (pos && i + 1 == *pos)
                newPos = int(result.size()) + 1;
            ++i;
        }
        result += isLineBreak(c) ? QChar(u' ') : c;
    }
    if (pos) {
        // A position at or past the trimmed end goes to the end of the result.
        if (*pos >= end)
            newPos = int(result.size());
        *pos = newPos;
    }
    return result;
}
