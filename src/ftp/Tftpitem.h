#pragma once

#include "platform/text/DateTime.h"
#include "platform/ftpclient/FtpListParser.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QTreeWidget;

// One entry of a remote folder as the folder dialog lists it: a plain value, copied freely.
class TFtpItem
{
public:
    // The date is a serial date; the default is today at 00:00. `rawName` is the name's bytes
    // on the server; without it they are the name's UTF-8.
    explicit TFtpItem(const QString &name = QString(), double date = SerialDate::Date(), int64_t size = 0,
                      const QString &attribute = QString(), bool isDir = false,
                      const QByteArray &rawName = QByteArray());

    // Matches an entry of exactly this name and kind. The name is what the upload sends, its
    // UTF-8, so it is compared with the listed bytes (for UTF-8 names the same as comparing the
    // UTF-16 code units; letter case counts): a name listed in another code page is another file.
    class TExistItem
    {
    public:
        TExistItem(const QString &name, bool isDir) : Name(name), IsDir(isDir), FRawName(name.toUtf8()) {}
        bool operator()(const TFtpItem &item) const;

        QString Name;
        bool IsDir;

    private:
        QByteArray FRawName;
    };

    // Refills a report list view with one row per entry. The constructor deletes every row and
    // suspends the view's redrawing; each call appends a row; the end of its life redraws.
    // Row i shows the i-th entry passed, so one functor must serve the whole refill: it is
    // neither copied nor moved. The view is not owned and must outlive the functor.
    class TDisplayFtpItem
    {
    public:
        explicit TDisplayFtpItem(QTreeWidget *listView);
        ~TDisplayFtpItem();
        TDisplayFtpItem(const TDisplayFtpItem &) = delete;
        TDisplayFtpItem &operator=(const TDisplayFtpItem &) = delete;

        // Columns: name, date "yyyy/mm/dd hh:nn:ss" with the locale's separators, "<DIR>" or the
        // size, permission text. Each cell takes the alignment the form gives its column header.
        void operator()(const TFtpItem &item);

    private:
        QTreeWidget *FListView;
    };

    // The orders of the list's columns: every folder before every other entry, then ascending
    // by the column's key; names and permission texts compare by UTF-16 code units.
    struct TLessName {
        bool operator()(const TFtpItem &a, const TFtpItem &b) const;
    };
    struct TLessDate {
        bool operator()(const TFtpItem &a, const TFtpItem &b) const;
    };
    struct TLessSize {
        bool operator()(const TFtpItem &a, const TFtpItem &b) const;
    };
    struct TLessAttribute {
        bool operator()(const TFtpItem &a, const TFtpItem &b) const;
    };

    QString Name;        // shown: the bytes as UTF-8 when valid, else as code page 932
    double Date;
    int64_t Size;
    QString Attribute;
    bool IsDir;
    QByteArray RawName;  // the server's own bytes, which every command about the entry sends
};

// One entry per entry of the client's listing, in its order, nothing left out (".", ".." too).
// Only real folders are folders: a link to a folder counts as a file. Names keep their bytes.
std::vector<TFtpItem> CreateFtpItems(const std::vector<TFtpListEntry> &listing);

// Sorts in place by the list column: 0 name, 1 date, 2 size, 3 permission text; any other
// column leaves the order as it is. Entries with equal keys may come out in any order.
void SortFtpItems(std::vector<TFtpItem> &items, int column);

// True when an entry has exactly this name (letter case counts) and this kind.
bool ExistFtpItem(const std::vector<TFtpItem> &items, const QString &name, bool isDir);
