#pragma once

#include <QStringView>
#include <cstdint>

// Integer parsing as every stored value and entry check of the system expects it:
// optional leading blanks, an optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "0X"; nothing may follow, and the value must fit in
// 32 signed bits. QString::toInt accepts other forms, so it is not used.

// True and the value in `value` when the whole text is such an integer; `value` is untouched otherwise.
bool TryStrToInt(QStringView text, int32_t &value);

// The integer, or `defaultValue` when the text is not one.
int32_t StrToIntDef(QStringView text, int32_t defaultValue);
