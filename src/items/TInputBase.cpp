/*
 * Implements the shared part of every form item: its three stored keys, the factory that builds
 * the right kind from an INI section, and the life of the item's one frame. The frame is held
 * through a QPointer and reached as a TFrameInputBase, so entered and output data come from the
 * current frame, and with no frame those calls give null.
 */
#include "items/TInputBase.h"

#include "common/Tstringutility.h"
#include "items/TFrameInputBase.h"
#include "items/TInputComboBox.h"
#include "items/TInputData.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QWidget>

TInputBase::TInputBase(int32_t inputType)
    : FInputType(inputType)
{
}

// The frame is left out, so a copy never shares or deletes its source's frame.
TInputBase::TInputBase(const TInputBase &other)
    : FName(other.FName), FCaption(other.FCaption), FInputType(other.FInputType)
{
}

TInputBase::~TInputBase()
{
    DeleteFrame();
}

void TInputBase::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    ini.WriteString(section, QStringLiteral("Name"), FName);
    ini.WriteString(section, QStringLiteral("Caption"), FCaption);
    // InputType is written for CreateFromIni to read; LoadFromIni skips it because the constructor
    // of each kind fixes it.
    ini.WriteInteger(section, QStringLiteral("InputType"), FInputType);
}

void TInputBase::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    FName = ini.ReadString(section, QStringLiteral("Name"), QString());
    FCaption = ini.ReadString(section, QStringLiteral("Caption"), QString());
}

std::unique_ptr<TInputData> TInputBase::CreateInputData()
{
    TFrameInputBase *frame = GetFrameInputBase();
    return frame ? frame->CreateInputData() : nullptr;
}

std::unique_ptr<TOutputData> TInputBase::CreateOutputData()
{
    // Checked first so that without a frame no input data is asked for; the temporary input data
    // is freed once its output is made.
    if (!GetFrameInputBase())
        return nullptr;
    const std::unique_ptr<TInputData> data = CreateInputData();
    return data ? data->CreateOutputData() : nullptr;
}

QFrame *TInputBase::CreateFrame(QWidget *owner, const QString &name)
{
    // Dropping the old frame before the name check means a refused name leaves the item with no
    // frame; only the owner's direct children are searched.
    DeleteFrame();
    if (name.isEmpty() || (owner && owner->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)))
        throw Exception(QStringLiteral("コンポーネント名 \"%1\" は使用できません。").arg(name));
    return CreateFrameNamedUniquely(owner, name);
}

QFrame *TInputBase::CreateFrameNamedUniquely(QWidget *owner, const QString &name)
{
    DeleteFrame();
    QFrame *frame = NewFrame(owner);
    frame->setObjectName(name);
    FFrame = frame;
    return frame;
}

void TInputBase::DeleteFrame()
{
    // When the owner has already destroyed the frame, the QPointer reads null and the delete does
    // nothing.
    delete FFrame.data();
    FFrame.clear();
}

TFrameInputBase *TInputBase::GetFrameInputBase() const
{
    // A frame that does not derive from TFrameInputBase gives null, as does no frame.
    return dynamic_cast<TFrameInputBase *>(FFrame.data());
}

void TInputBase::CheckRequiredText(const QString &text, const QString &caption)
{
    if (text.isEmpty())
        throw Exception(caption + QStringLiteral("が入力されていません。"));
}

QString TInputBase::EscapeHtml(const QString &text)
{
    return TStringUtility::HtmlEscape(text);
}

QString TInputBase::ConvertLineBreakToBr(const QString &text)
{
    using F = TStringUtility;
    const QString br = QStringLiteral("<br />");
    // CR LF goes first so it becomes one break, not two: "a\r\nb\rc\nd" turns into "a<br />b<br
    // />c<br />d".
    QString result = F::Replace(text, QStringLiteral("\r\n"), br, F::rfReplaceAll);
    result = F::Replace(result, QStringLiteral("\r"), br, F::rfReplaceAll);
    return F::Replace(result, QStringLiteral("\n"), br, F::rfReplaceAll);
}

QString TInputBase::GetInputTypeName(const TInputBase &item)
{
    // The numbers match the kinds that CreateFromIni builds.
    switch (item.GetInputType()) {
    case 0:
        return QStringLiteral("一行入力欄");
    case 1:
        return QStringLiteral("複数行入力欄");
    case 2:
        return QStringLiteral("日時選択欄");
    case 3:
        return QStringLiteral("プルダウンメニュー");
    case 4:
        return QStringLiteral("画像");
    default:
        return QString();
    }
}

std::unique_ptr<TInputBase> TInputBase::CreateFromIni(const TMemIniFile &ini, const QString &section)
{
    int32_t choicePadding = TInputComboBox::PaddedChoicesLimit;
    return CreateFromIni(ini, section, choicePadding);
}

std::unique_ptr<TInputBase> TInputBase::CreateFromIni(const TMemIniFile &ini, const QString &section,
                                                      int32_t &choicePadding)
{
    std::unique_ptr<TInputBase> item;
    // A missing key reads as -1 and falls to the default case.
    switch (ini.ReadInteger(section, QStringLiteral("InputType"), -1)) {
    case 0:
        item = std::make_unique<TInputEdit>();
        break;
    case 1:
        item = std::make_unique<TInputMemo>();
        break;
    case 2:
        item = std::make_unique<TInputDateTime>();
        break;
    // The pull-down loads through its own overload, which takes the shared padding, so it returns
    // here and skips the common load below.
    case 3: {
        auto comboBox = std::make_unique<TInputComboBox>();
        comboBox->LoadFromIni(ini, section, choicePadding);
        return comboBox;
    }
    case 4:
        item = std::make_unique<TInputImage>();
        break;
    default:
        return nullptr;
    }
    item->LoadFromIni(ini, section);
    return item;
}

bool TInputBase::IsEqualBase(const TInputBase &a, const TInputBase &b)
{
    return a.FCaption == b.FCaption && a.FName == b.FName && a.FInputType == b.FInputType;
}
