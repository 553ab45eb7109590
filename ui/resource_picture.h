#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The program's own pictures, carried as 8-bit bitmap files in its resources, decoded by
// the few lines they need. Going through Qt's image readers instead would look up (and
// load) every image format plugin on the machine for the first picture of the start.

// The picture of an uncompressed 8-bit bitmap file, as Qt's reader gives it (indexed, with
// the file's colours); a null image for any other or damaged file.
QImage DecodeIndexedBitmap(const QByteArray& bytes);

// A picture of the resources (":/pictures/..."); one that the decoder above does not take
// goes through Qt's readers, so nothing but the speed depends on it.
QPixmap ResourcePicture(const QString& resource);

// The program's icon, the desktop entry's own at each size it is drawn at, so that the
// window shows what the menu shows.
QIcon ProgramIcon();
