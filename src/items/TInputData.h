#pragma once

#include "items/TOutputData.h"

#include <QString>

#include <cstdint>
#include <memory>

// The item headers include this one (an item makes entered data), so the kinds are only
// declared here.
class TInputEdit;
class TInputMemo;
class TInputDateTime;
class TInputComboBox;
class TInputImage;

// The value entered for one item, together with a private copy of the item's settings.
class TInputData
{
public:
    virtual ~TInputData() = default;
    // A new output for the entered value; the caller owns it.
    virtual std::unique_ptr<TOutputData> CreateOutputData() = 0;
};

// Each kind below keeps its own clone of the item it was given, so a later change to the item
// does not change data already made. Without an item (null), the output is the entered text
// unchanged for the two text kinds and empty for the others. A data object never changes.

// The text of a one-line field.
class TInputDataEdit : public TInputData
{
public:
    TInputDataEdit(const TInputEdit *item, const QString &text);
    ~TInputDataEdit() override;

    // An empty text gives the item's BlankValue as stored; any other text is HTML-escaped
    // unless the item allows HTML tags. Never throws.
    std::unique_ptr<TOutputData> CreateOutputData() override;

private:
    std::unique_ptr<TInputEdit> FItem;
    QString FText;
};

// The text of a multi-line field, its lines joined by CR LF.
class TInputDataMemo : public TInputData
{
public:
    TInputDataMemo(const TInputMemo *item, const QString &text);
    ~TInputDataMemo() override;

    // An empty text gives the item's BlankValue as stored. Any other text is HTML-escaped
    // unless the item allows HTML tags, and then, with ConvertBr, its line breaks become
    // "<br />": escaping first, so only the inserted breaks are real tags. Never throws.
    std::unique_ptr<TOutputData> CreateOutputData() override;

private:
    std::unique_ptr<TInputMemo> FItem;
    QString FText;
};

// The two picked values of a date field, as serial dates.
class TInputDataDateTime : public TInputData
{
public:
    TInputDataDateTime(const TInputDateTime *item, double value1, double value2);
    ~TInputDataDateTime() override;

    // The item's Format applied (an empty one formats as "c") to the date and time chosen by its
    // Kind: 0 the date of value1 at 00:00, 1 today's date with the time of value1, 2 the date
    // of value1 with the time of value2. Throws Exception only for a value that names no date
    // (the pickers never give one).
    std::unique_ptr<TOutputData> CreateOutputData() override;

private:
    std::unique_ptr<TInputDateTime> FItem;
    double FValue1;
    double FValue2;
};

// The selected index of a pull-down field.
class TInputDataComboBox : public TInputData
{
public:
    // `index` is -1 when nothing is selected.
    TInputDataComboBox(const TInputComboBox *item, int32_t index);
    ~TInputDataComboBox() override;

    // The Value of the item's choice at the index, as stored; empty text when the index is not
    // one of the choices. Never throws.
    std::unique_ptr<TOutputData> CreateOutputData() override;

private:
    std::unique_ptr<TInputComboBox> FItem;
    int32_t FIndex;
};

// The picture file and the output file name of a picture field.
class TInputDataImage : public TInputData
{
public:
    TInputDataImage(const TInputImage *item, const QString &sourcePath, const QString &fileName);
    ~TInputDataImage() override;

    // The picture under the output file name, made in a temporary folder of its own that is
    // deleted before this returns: with ZoomOutImage decoded, shrunk to the item's maximum and
    // encoded anew by the name's extension (also when it already fits), otherwise copied byte
    // for byte. Text and FileName are the output name, FileData the file's bytes as Base64.
    // Throws Exception when the output name is empty or not a bare file name (it would leave
    // the folder), for a source the loader refuses (unknown extension, damaged, cut off, not a
    // picture, unreadable), and for an output extension that names no format it writes;
    // EFOpenError when the copy could not be made (a missing or unreadable source).
    std::unique_ptr<TOutputData> CreateOutputData() override;

private:
    std::unique_ptr<TInputImage> FItem;
    QString FSourcePath;
    QString FFileName;
};
