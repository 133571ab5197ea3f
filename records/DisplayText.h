#pragma once
// Texts of a record shown on screen: a field may be of any length (a record file may hold a title
// of a megabyte), but laying out such a text takes the window seconds. What is shown is the
// field's beginning, cut with an ellipsis; the field itself stays whole wherever it is kept.

#include <QString>

// About as much as a panel, a list cell or a caption can show, and quick to lay out.
inline constexpr qsizetype DisplayTextLength = 2000;

// `text` itself when it is at most `length` characters long; otherwise its first `length`
// characters (never half of a surrogate pair) followed by "…".
QString DisplayText(const QString& text, qsizetype length = DisplayTextLength);
