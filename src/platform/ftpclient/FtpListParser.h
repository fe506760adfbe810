#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One entry of a remote folder as the server's LIST reply describes it.
struct TFtpListEntry
{
    QByteArray Name;     // the server's own bytes, every blank kept; a link's " -> target" is cut off
    QDateTime Date;      // the listing's own clock, to the minute (00:00 where only a year is given)
    int64_t Size = 0;    // bytes; 0 for MS-DOS folders
    QString Attribute;   // the first ten characters of a Unix line (type and permissions); empty for MS-DOS
    bool IsDir = false;  // only real folders: a link to a folder is not one
};

// Reads LIST replies of Unix servers ("ls -l" lines) and of MS-DOS style servers (IIS), in time
// linear in their length. Names are taken byte for byte: the listing says nothing of their encoding.
//
// Unix lines give the year only for old entries ("Mmm dd  YYYY", taken as 00:00); recent ones
// give "Mmm dd HH:MM", whose year is the latest one that does not put the entry more than a day
// after `now` (a day's grace for servers in other time zones). The name starts after the one
// blank that follows the time.
// MS-DOS lines are "MM-DD-YY  hh:mmAM  <DIR>|size  name"; two-digit years 69..99 are 19xx, 00..68
// are 20xx. After a size the name starts after exactly one blank. After "<DIR>" it starts in the
// listing's name column, where the names of its size lines start (without a size line: after at
// most ten blanks, as IIS pads "<DIR>"); blanks beyond that belong to the name. Blanks at the end
// of a name belong to it too.
class TFtpListParser
{
public:
    // The entries of every line that is a Unix or MS-DOS entry, in the listing's order.
    // Lines are split at LF (a CR before it is dropped); "total N" and lines that are neither
    // kind of entry are skipped, so an empty or unknown listing gives no entries.
    static std::vector<TFtpListEntry> Parse(QByteArrayView listing, const QDateTime &now);

    // The entry of one line without its line break, or nothing when the line is not an entry.
    static std::optional<TFtpListEntry> ParseLine(QByteArrayView line, const QDateTime &now);
};
