/*
 * Moves a picture item's caption, name, shrink flag and maximum height and width between a
 * TInputImage and the dialog's controls. LoadInputItem fills the controls, and the shrink box's
 * toggled signal enables or disables the size edits. BtnOkClick checks the names and, only when
 * shrinking is ticked, the sizes, then accepts. CreateInputItem builds a new item from the
 * controls.
 */
#include "items/UnitFormInputItemImage.h"

#include "items/ItemDialogSupport.h"
#include "platform/runtime/Guard.h"
#include "platform/text/StrToInt.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

namespace {

constexpr int HelpContext = 15;
const QString BadHeightMessage = QStringLiteral("最大高さは1以上の数値を入力してください。");
const QString BadWidthMessage = QStringLiteral("最大幅は1以上の数値を入力してください。");

// A size the picture makers can shrink to: a whole number of at least one pixel.
bool IsSize(const QString &text)
{
    int32_t value = 0;
    // For example, "0" parses as a number but is below 1, so it is refused.
    return TryStrToInt(text, value) && value >= 1;
}

} // namespace

TFormInputItemImage::TFormInputItemImage(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    ItemDialog::MakeNumberEdit(EditMaxHeight);
    ItemDialog::MakeNumberEdit(EditMaxWidth);
    // toggled, not clicked: the edits follow the box also when loading an item sets it.
    ConnectGuarded(CheckBoxZoomOutImage, &QCheckBox::toggled, this, [this] { CheckBoxZoomOutImageClick(); });
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemImage::~TFormInputItemImage() = default;

void TFormInputItemImage::LoadInputItem(const TInputBase &item)
{
    const auto &image = dynamic_cast<const TInputImage &>(item);
    EditCaption->setText(image.GetCaption());
    EditName->setText(image.GetName());
    // setChecked emits toggled only when the state really changes, so the size edits are updated
    // here only if the loaded flag differs from the box's current state.
    CheckBoxZoomOutImage->setChecked(image.GetZoomOutImage());
    EditMaxHeight->setText(QString::number(image.GetMaxImageHeight()));
    EditMaxWidth->setText(QString::number(image.GetMaxImageWidth()));
}

std::unique_ptr<TInputImage> TFormInputItemImage::CreateInputItem() const
{
    auto item = std::make_unique<TInputImage>();
    item->SetCaption(EditCaption->text());
    item->SetName(EditName->text());
    item->SetZoomOutImage(CheckBoxZoomOutImage->isChecked());
    // With shrinking unticked the sizes are never checked, so whatever number the edits hold, even
    // 0 or a negative one, is stored.
    item->SetMaxImageHeight(StrToIntDef(EditMaxHeight->text(), 0));
    item->SetMaxImageWidth(StrToIntDef(EditMaxWidth->text(), 0));
    return item;
}

void TFormInputItemImage::SetNameLocked(bool locked)
{
    EditCaption->setEnabled(!locked);
    EditName->setEnabled(!locked);
}

void TFormInputItemImage::BtnOkClick()
{
    if (!ItemDialog::CheckNames(this, EditCaption, EditName))
        return;
    if (CheckBoxZoomOutImage->isChecked()) {
        // Height is checked before width, so when both are bad only the height is refused and
        // focused.
        if (!IsSize(EditMaxHeight->text())) {
            ItemDialog::Refuse(this, EditMaxHeight, BadHeightMessage);
            return;
        }
        if (!IsSize(EditMaxWidth->text())) {
            ItemDialog::Refuse(this, EditMaxWidth, BadWidthMessage);
            return;
        }
    }
    accept();
}

void TFormInputItemImage::CheckBoxZoomOutImageClick()
{
    const bool zoomOut = CheckBoxZoomOutImage->isChecked();
    EditMaxHeight->setEnabled(zoomOut);
    EditMaxWidth->setEnabled(zoomOut);
}
