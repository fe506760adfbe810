/*
 * Shows and stores the two start-up options of a settings object. SetConfig copies them into the
 * check boxes, and the OK handler copies them back before it accepts.
 */
#include "common/UnitFormConfigGenera.h"

#include "common/Tconfig.h"
#include "platform/forms/TFormUtils.h"

TFormConfigGenera::TFormConfigGenera(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormConfigGenera::BitBtn1Click);
    TFormUtils::ApplyDesignSizes(this);
}

TFormConfigGenera::~TFormConfigGenera() = default;

void TFormConfigGenera::SetConfig(TConfig *config)
{
    FConfig = config;
    CheckBoxIsOpenLastProject->setChecked(FConfig->IsOpenLastProject);
    CheckBoxIsSaveWindowState->setChecked(FConfig->IsSaveWindowState);
}

void TFormConfigGenera::BitBtn1Click()
{
    // Without SetConfig the pointer stays null, and OK only closes the dialog.
    if (FConfig) {
        FConfig->IsOpenLastProject = CheckBoxIsOpenLastProject->isChecked();
        FConfig->IsSaveWindowState = CheckBoxIsSaveWindowState->isChecked();
    }
    accept();
}
