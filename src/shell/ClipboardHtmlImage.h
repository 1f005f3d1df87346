#pragma once
// The first picture of clipboard HTML, found without the network: the img
// elements in document order, each taken only when its source is a data
// address holding a Base64 picture or a local regular file with a picture
// extension, and only when its bytes read as a picture. Remote addresses
// and other files are passed over; nothing is fetched and nothing blocks.
#include <QByteArray>
#include <QString>

// The bytes of that picture; empty when no img element gives one.
QByteArray FirstHtmlPicture(const QString& html);
