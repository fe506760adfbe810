/*
 * Builds the folder dialog's entries from a parsed FTP listing, sorts them by a list column and
 * fills a tree widget with them. CreateFtpItems turns the listing into values, SortFtpItems picks
 * one of four comparators that all put folders first, TDisplayFtpItem appends rows while redrawing
 * is off, and ExistFtpItem finds an entry by its UTF-8 bytes and kind.
 */
#include "ftp/Tftpitem.h"

#include "platform/ftpclient/FtpNames.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

const QString DirSizeText = QStringLiteral("<DIR>");
const QString DatePattern = QStringLiteral("yyyy/mm/dd hh:nn:ss");

// By UTF-16 code units as unsigned numbers, a prefix first: the same order on every machine,
// whatever its locale. (A character outside the BMP thus goes before U+E000..U+FFFF.)
bool ordinalLess(const QString &a, const QString &b)
{
    const QStringView first(a);
    const QStringView second(b);
    // char16_t units compare unsigned, so "é" (0xE9) sorts after "z" (0x7A), and "ab" comes before
    // "abc".
    return std::lexicographical_compare(first.utf16(), first.utf16() + first.size(), second.utf16(),
                                        second.utf16() + second.size());
}

// Folders first; within a kind, the key decides.
template <typename KeyLess>
bool lessByKind(const TFtpItem &a, const TFtpItem &b, KeyLess keyLess)
{
    // When the kinds differ, the folder is less whichever side it is on. This keeps a strict weak
    // order for std::sort.
    if (a.IsDir != b.IsDir)
        return a.IsDir;
    return keyLess(a, b);
}

} // namespace

TFtpItem::TFtpItem(const QString &name, double date, int64_t size, const QString &attribute, bool isDir,
                   const QByteArray &rawName)
    : Name(name), Date(date), Size(size), Attribute(attribute), IsDir(isDir),
      RawName(rawName.isEmpty() ? name.toUtf8() : rawName)
{
}

bool TFtpItem::TExistItem::operator()(const TFtpItem &item) const
{
    // Both the bytes and the kind must match, so a folder with the file's name does not count.
    return item.RawName == FRawName && item.IsDir == IsDir;
}

TFtpItem::TDisplayFtpItem::TDisplayFtpItem(QTreeWidget *listView)
    : FListView(listView)
{
    FListView->clear();
    FListView->setUpdatesEnabled(false);
}

TFtpItem::TDisplayFtpItem::~TDisplayFtpItem()
{
    FListView->setUpdatesEnabled(true);
}

void TFtpItem::TDisplayFtpItem::operator()(const TFtpItem &item)
{
    // A row made with the view as parent is appended and owned by the view.
    auto *row = new QTreeWidgetItem(FListView);
    row->setText(0, item.Name);
    row->setText(1, FormatDateTime(DatePattern, item.Date));
    row->setText(2, item.IsDir ? DirSizeText : QString::number(item.Size));
    row->setText(3, item.Attribute);
    // Alignment is copied only for the header columns that set one; the others keep the default.
    if (const QTreeWidgetItem *header = FListView->headerItem()) {
        for (int column = 0; column < 4; ++column) {
            const QVariant alignment = header->data(column, Qt::TextAlignmentRole);
            if (alignment.isValid())
                row->setData(column, Qt::TextAlignmentRole, alignment);
        }
    }
}

bool TFtpItem::TLessName::operator()(const TFtpItem &a, const TFtpItem &b) const
{
    return lessByKind(a, b, [](const TFtpItem &x, const TFtpItem &y) { return ordinalLess(x.Name, y.Name); });
}

bool TFtpItem::TLessDate::operator()(const TFtpItem &a, const TFtpItem &b) const
{
    return lessByKind(a, b, [](const TFtpItem &x, const TFtpItem &y) { return x.Date < y.Date; });
}

bool TFtpItem::TLessSize::operator()(const TFtpItem &a, const TFtpItem &b) const
{
    return lessByKind(a, b, [](const TFtpItem &x, const TFtpItem &y) { return x.Size < y.Size; });
}

bool TFtpItem::TLessAttribute::operator()(const TFtpItem &a, const TFtpItem &b) const
{
    return lessByKind(a, b,
                      [](const TFtpItem &x, const TFtpItem &y) { return ordinalLess(x.Attribute, y.Attribute); });
}

std::vector<TFtpItem> CreateFtpItems(const std::vector<TFtpListEntry> &listing)
{
    std::vector<TFtpItem> items;
    items.reserve(listing.size());
    // entry.Name goes in twice: decoded for display as Name, and unchanged as RawName for later
    // commands.
    for (const TFtpListEntry &entry : listing) {
        // The listing's clock as it reads, without time-zone conversion.
        items.emplace_back(FtpNames::Display(entry.Name), SerialDate::FromDate(entry.Date.date(), entry.Date.time()),
                           entry.Size, entry.Attribute, entry.IsDir, entry.Name);
    }
    return items;
}

void SortFtpItems(std::vector<TFtpItem> &items, int column)
{
    switch (column) {
    case 0:
        std::sort(items.begin(), items.end(), TFtpItem::TLessName());
        break;
    case 1:
        std::sort(items.begin(), items.end(), TFtpItem::TLessDate());
        break;
    case 2:
        std::sort(items.begin(), items.end(), TFtpItem::TLessSize());
        break;
    case 3:
        std::sort(items.begin(), items.end(), TFtpItem::TLessAttribute());
        break;
    // Columns such as -1 or 4 leave the vector untouched.
    default:
        break;
    }
}

bool ExistFtpItem(const std::vector<TFtpItem> &items, const QString &name, bool isDir)
{
    return std::find_if(items.begin(), items.end(), TFtpItem::TExistItem(name, isDir)) != items.end();
}
