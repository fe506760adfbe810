#include "items/UnitFrameInputDateTime.h"

#include "items/FrameConfigDialog.h"
#include "items/FrameIcons.h"
#include "items/TInputData.h"
#include "items/UnitFormInputItemDate.h"
#include "platform/text/DateTime.h"
#include "platform/runtime/Guard.h"

#include <QLocale>

namespace {

QString longDateFormat()
{
    return QLocale().dateFormat(QLocale::LongFormat);
}

// The locale's long time format without its time zone, which a time of day does not have.
QString timeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

TFrameInputDateTime::TFrameInputDateTime(QWidget *owner, const TInputDateTime &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputDateTime *>(item.Clone().release()))
{
    setupUi(this);
    BtnConfig->setIcon(FrameIcons::Gear());
    ConnectGuarded(BtnConfig, &QToolButton::clicked, this, [this] { BtnConfigClick(); });
    GroupBox->setTitle(FInputItem->GetCaption());
    UpdateControls();
}

TFrameInputDateTime::~TFrameInputDateTime() = default;

void TFrameInputDateTime::UpdateControls()
{
    const int32_t kind = FInputItem->GetKind();
    Picker->setDisplayFormat(kind == 1 ? timeFormat() : longDateFormat());
    if (kind == 2 && !Picker2)
        CreatePicker2();
    // Hidden, Picker2 takes no room, so the settings button stands right beside the last picker.
    if (Picker2)
        Picker2->setVisible(kind == 2);
    // A picker with a time-only format pins its date range to the day it is given, and a later
    // format with a date does not free it: a time-only picker gets the full range back, so that
    // it is not stuck on one day when it shows a date again. (A picker that shows a date has
    // never been pinned since it was last freed; freeing it again would only cost time.)
    const auto reset = [](QDateTimeEdit *picker, double value, bool timeOnly) {
        picker->setDateTime(SerialDate::ToDateTime(value));
        if (timeOnly) {
            picker->clearMinimumDateTime();
            picker->clearMaximumDateTime();
        }
    };
    reset(Picker, SerialDate::Date(), kind == 1);
    if (Picker2)
        reset(Picker2, 0, true);
}

void TFrameInputDateTime::CreatePicker2()
{
    Picker2 = new TDateTimePicker(GroupBox);
    Picker2->setObjectName(QStringLiteral("Picker2"));
    Picker2->setDisplayFormat(timeFormat());
    Picker2->hide();
    GroupBoxLayout->insertWidget(GroupBoxLayout->indexOf(Picker) + 1, Picker2, 0, Qt::AlignTop);
    // Made after the frames that follow, it would come last in the window's tab order.
    setTabOrder(Picker, Picker2);
}

void TFrameInputDateTime::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputDateTime *>(item.Clone().release()));
}

TInputBase *TFrameInputDateTime::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputDateTime::CreateInputData()
{
    return std::make_unique<TInputDataDateTime>(FInputItem.get(), SerialDate::FromDateTime(Picker->dateTime()),
                                                Picker2 ? SerialDate::FromDateTime(Picker2->dateTime()) : 0);
}

void TFrameInputDateTime::BtnConfigClick()
{
    RunFrameConfigDialog<TFormInputItemDate>(this, *this);
}
