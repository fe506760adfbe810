#pragma once

#include <QComboBox>

// The drop-down list of the input frames. It takes the width its entries need when it is
// first laid out and, unlike QComboBox, does not measure them again when it is first shown:
// a frame's entries are set before it is shown, and a page of thousands of frames would be
// laid out a second time, all of it, for nothing. Entries set after that keep the width, as
// with QComboBox once it has been shown.
class TComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
