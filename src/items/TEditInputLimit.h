#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// The typing rules of a one-line fill-in field: an optional maximum length and digits only.
// They apply to what the user adds (typing, input methods, pasting, dropping); text already in
// the field, or set by the program, is kept whole when the rules change, as QLineEdit's own
// limit would not do (it cuts the text, and a limit of 0 would refuse everything).
class TEditInputLimit : public QObject
{
    Q_OBJECT

public:
    // Watches `edit`, whose child it becomes; no limit and any text until told otherwise.
    explicit TEditInputLimit(QLineEdit *edit);

    // The length in UTF-16 code units that added text may bring the field to; 0 or less: none.
    // A field already longer accepts no additions, only removals.
    void SetMaxLength(int maxLength) { FMaxLength = maxLength; }
    int MaxLength() const { return FMaxLength; }
    // Only the digits 0 to 9 of an addition are kept.
    void SetNumbersOnly(bool numbersOnly);
    bool NumbersOnly() const { return FNumbersOnly; }

private:
    // Compares the edited text with the text before the edit and puts back the text with the
    // added part reduced to what the rules allow.
    void TextEdited();

    QLineEdit *FEdit;
    QString FLastText;
    int FMaxLength = 0;
    bool FNumbersOnly = false;
};
