#pragma once

// File names are bytes; Qt controls hold QStrings. These are the only crossings
// between the two for paths.

#include <QString>

#include <string>
#include <string_view>

class QLineEdit;
class QListWidgetItem;

// Reversible: valid UTF-8 decodes as itself; every byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 + byte, which no decoded file name can hold.
// PathFromText(PathToText(b)) == b for every byte string without NUL.
QString PathToText(std::string_view bytes);
std::string PathFromText(const QString& text);

// What the user reads, each part between slashes on its own: valid UTF-8 as itself, else
// the whole part as Shift-JIS when it is valid Shift-JIS with kana or kanji lead bytes,
// else each stray byte as its Latin-1 character. Not reversible.
QString PathDisplayText(std::string_view bytes);

// A path field: shows the readable form and keeps the bytes. What the user types
// replaces them.
void SetPathText(QLineEdit* field, std::string_view bytes);
std::string PathText(const QLineEdit* field);

// A list row naming a file: the readable form shown, the bytes kept in the row.
void SetItemPath(QListWidgetItem* item, std::string_view bytes);
std::string ItemPath(const QListWidgetItem* item);
