#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// The multi-line text box of the forms, with the text rules the items and pages rely on:
// lines are joined with CR LF, every character is kept as typed (QPlainTextEdit::toPlainText
// would turn no-break spaces into blanks), and an optional limit on the length that typing and
// pasting may reach. Tab moves the focus unless tabChangesFocus is turned off.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // The whole text: lines joined with CR LF, nothing added at the end; a soft line break
    // (Shift+Enter) counts as a line break too.
    QString Text() const;
    // Replaces the whole text; each CR LF, lone CR and lone LF ends a line. MaxLength does
    // not apply.
    void SetText(const QString &text);
    // The lines of Text(); a line break at the very end adds no empty last line, and an empty
    // text has no lines.
    QStringList Lines() const;

    // The length, counted as in Text() (a line break is two), up to which typing, input methods,
    // pasting and dropping may bring the text; what does not fit is refused or cut off.
    // 0 or less: no limit. Setting it never cuts text already there.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int maxLength) { FMaxLength = maxLength; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters may still replace the selection; negative when the text is over
    // the limit already. Only meaningful when there is a limit.
    qsizetype room() const;

    int FMaxLength = 0;
};
