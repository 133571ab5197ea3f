#pragma once
// The numbers that records hold in their texts: card numbers, counts, money, scores.

#include <QStringView>

// A whole number of the 32-bit range, with an optional sign and surrounding blanks; false when
// the text is not one.
bool ReadWhole(QStringView text, int& out);

// A finite number, whole or with a fraction (money, the stake per point); false when the text is
// not one.
bool ReadDecimal(QStringView text, double& out);

// ReadDecimal's value, 0 when the text is not a number.
double ReadNumber(QStringView text);

// The whole number a text starts with (after blanks and a sign), 0 when it starts with none:
// "12.5" reads 12.
int LeadingWhole(QStringView text);
