#pragma once

#include "items/TInputData.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class TFrameInputBase;
class TMemIniFile;

// One field of a project's fill-in form: a tag name, a caption and the settings of its kind.
// An item owns the input frame it creates. The frame is also a child of the widget it was made
// for, so the item holds it through a guarded pointer: whichever of the two goes first, the
// frame is deleted once.
class TInputBase
{
public:
    virtual ~TInputBase();

    // Writes "Name", "Caption", "InputType", then the kind's own keys.
    virtual void SaveToIni(TMemIniFile &ini, const QString &section) const;
    // Reads the same keys but "InputType"; missing or unreadable values take their defaults.
    virtual void LoadFromIni(const TMemIniFile &ini, const QString &section);
    // True when the other item is of the same kind with equal settings; frames take no part.
    virtual bool IsEqual(const TInputBase &other) const = 0;
    // The entered data of the frame's current entry (caller owns); null without a frame.
    virtual std::unique_ptr<TInputData> CreateInputData();
    // The output of the frame's current entry (caller owns); null without a frame.
    virtual std::unique_ptr<TOutputData> CreateOutputData();
    // Returns when the frame's entry is acceptable, throws Exception (caption first) otherwise.
    // Reads this item's settings, not those of the frame's copy. Without a frame, accepts.
    virtual void Validate() = 0;
    // Replaces the item's frame by a new one on `owner`, named `name`; the item keeps it.
    // Throws Exception for an empty name or one already used among the owner's children;
    // the item then has no frame.
    QFrame *CreateFrame(QWidget *owner, const QString &name);
    // As CreateFrame, for an owner that keeps its children's names distinct itself (the frame
    // list numbers its frames): the name is not looked for among the owner's children, so that
    // making n frames does not cost n searches of n siblings.
    QFrame *CreateFrameNamedUniquely(QWidget *owner, const QString &name);
    // A copy with every setting and no frame; the caller owns it.
    virtual std::unique_ptr<TInputBase> Clone() const = 0;
    // Deletes the frame, if any.
    void DeleteFrame();
    // The frame seen through its interface, or null.
    TFrameInputBase *GetFrameInputBase() const;

    QString GetName() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }
    int32_t GetInputType() const { return FInputType; }

    // Throws Exception "<caption>が入力されていません。" for an empty text (blanks are not empty).
    static void CheckRequiredText(const QString &text, const QString &caption);
    static QString EscapeHtml(const QString &text);
    // CR LF, then lone CR, then lone LF become "<br />".
    static QString ConvertLineBreakToBr(const QString &text);
    // The kind's name as the producer's item list shows it; empty for an unknown type.
    static QString GetInputTypeName(const TInputBase &item);
    // A new item of the section's "InputType" loaded from the section (caller owns);
    // null when the type is missing, not a number or outside 0 to 4.
    static std::unique_ptr<TInputBase> CreateFromIni(const TMemIniFile &ini, const QString &section);
    // As above, for one of the items of a file: a pull-down takes the empty choices it makes up
    // for missing keys from `choicePadding`, which the file's items share
    // (TInputComboBox::PaddedChoicesLimit at the start of the file).
    static std::unique_ptr<TInputBase> CreateFromIni(const TMemIniFile &ini, const QString &section,
                                                     int32_t &choicePadding);
    // Caption, name and input type are equal, compared exactly.
    static bool IsEqualBase(const TInputBase &a, const TInputBase &b);

protected:
    explicit TInputBase(int32_t inputType);
    TInputBase(const TInputBase &other);
    TInputBase &operator=(const TInputBase &) = delete;

    // Makes the kind's frame on `owner`, holding a clone of this item.
    virtual QFrame *NewFrame(QWidget *owner) = 0;
    QFrame *Frame() const { return FFrame.data(); }
    // The item no longer refers to its frame, which it does not delete.
    void ForgetFrame() { FFrame.clear(); }

private:
    QPointer<QFrame> FFrame;
    QString FName;
    QString FCaption;
    const int32_t FInputType;
};
