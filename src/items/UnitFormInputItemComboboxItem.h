#pragma once

#include "items/TInputComboBox.h"
#include "ui_UnitFormInputItemComboboxItem.h"

#include <QDialog>

// The small dialog in which one choice of a pull-down item is entered. Any texts are accepted,
// empty ones too.
class TFormInputItemComboboxItem : public QDialog, public Ui::TFormInputItemComboboxItem
{
    Q_OBJECT

public:
    explicit TFormInputItemComboboxItem(QWidget *owner);
    ~TFormInputItemComboboxItem() override;

    // Shows the choice's display name and value; the choice is not kept.
    void SetItem(TInputComboBoxItem choice);
    QString GetCaption() const;
    QString GetValue() const;
};
