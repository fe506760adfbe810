#pragma once

#include "ui_UnitFormConfigGenera.h"

#include <QDialog>

class TConfig;

// The general settings dialog: the two start-up options of a settings object. It changes
// the object in memory only; the settings file is written when the program ends.
class TFormConfigGenera : public QDialog, public Ui::TFormConfigGenera
{
    Q_OBJECT

public:
    explicit TFormConfigGenera(QWidget *owner);
    ~TFormConfigGenera() override;

    // Shows the object's options in the check boxes. The object is borrowed and must
    // outlive the dialog.
    void SetConfig(TConfig *config);

private slots:
    // OK: the check boxes go back into the settings object, then the dialog closes
    // with the OK result. Cancel leaves the object untouched.
    void BitBtn1Click();

private:
    TConfig *FConfig = nullptr;
};
