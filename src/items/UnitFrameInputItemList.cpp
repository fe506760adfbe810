#include "items/UnitFrameInputItemList.h"

#include "items/TFrameInputBase.h"
#include "items/TInputBase.h"
#include "items/TInputDataMap.h"

TFrameInputItemList::TFrameInputItemList(QWidget *owner)
    : QFrame(owner)
{
    setupUi(this);
    setFixedHeight(0);
}

TFrameInputItemList::~TFrameInputItemList() = default;

void TFrameInputItemList::SetInputItemList(const TItemList<TInputBase> &items)
{
    FInputItems.clear();
    for (const auto &item : items.FElements) {
        if (item)
            item->DeleteFrame();
    }
    // Frames still here belong to items of another list that are still alive (an owner that
    // shows a new project before it deletes the old one). They would stay on screen among the
    // new frames and hold the new frames' names; their items hold them through guarded
    // pointers, so deleting them here leaves those items without a frame and nothing dangling.
    const QList<QFrame *> leftovers = findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *frame : leftovers) {
        if (dynamic_cast<TFrameInputBase *>(frame))
            delete frame;
    }
    int height = 0;
    int index = 0;
    for (const auto &item : items.FElements) {
        const int i = index++;
        if (!item)
            continue;
        QFrame *frame = item->CreateFrame(this, QStringLiteral("Frame%1").arg(i));
        FrameLayout->addWidget(frame);
        // A frame is as high as its content needs in the desktop's font and style.
        frame->ensurePolished();
        height += frame->sizeHint().height();
        FInputItems.push_back(item.get());
    }
    setFixedHeight(height);
}

std::unique_ptr<TInputDataMap> TFrameInputItemList::CreateInputDataMap() const
{
    auto map = std::make_unique<TInputDataMap>();
    for (TInputBase *item : FInputItems)
        InsertInputData(*map, item->GetName(), item->CreateInputData());
    return map;
}

void TFrameInputItemList::ValidateInputs() const
{
    for (TInputBase *item : FInputItems)
        item->Validate();
}
