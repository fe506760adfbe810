#pragma once

#include <QLineEdit>
#include <QString>

// The one-line text box of the forms. A line break never enters it, whatever brings one
// (pasting, dropping, an input method, the program): breaks at the ends of the text are dropped
// and every other one (CR LF, a lone CR or a lone LF) becomes one blank, which is how the box
// shows a break anyway. So what the user sees is what a one-line value stores, and a value
// written into an INI file never breaks its line. The box sets no length limit of its own
// (QLineEdit cuts text at 32,767 characters); limits on typing are TEditInputLimit's.
//
// The rule is the box's validator: a validator set in its place must keep line breaks out
// itself, as the digit fields' does.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // Lets line breaks in, for a one-line view of a value that may hold them (such as the
    // multi-line item's blank value, which its file keeps whole): what is loaded comes back.
    void AllowLineBreaks();

    // Gives a line edit that is not a TEdit (such as the one inside Qt's input box) the same
    // rule for line breaks, in place of its validator.
    static void KeepLineBreaksOut(QLineEdit *edit);

    // `text` as the box keeps it. `pos`, when given, is a position in `text` and is moved to
    // the same place in the result.
    static QString OneLine(const QString &text, int *pos = nullptr);
};
