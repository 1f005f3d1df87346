#pragma once
// The document as the writer saves it (without slide previews), for tests
// that compare a document before and after an undo to the byte: each entry
// of the container as its name and its bytes, in the container's order.
#include "files/KRVWriter.h"
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"

#include <QBuffer>
#include <algorithm>
#include <gtest/gtest.h>

inline QByteArray CanvasBytes(TKRVCanvas& canvas)
{
    TKRVWriter writer(&canvas);
    writer.SetWritePreviews(false);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.SaveToStream(buffer)) << writer.ErrorString().toStdString();
    TZipReader zip;
    EXPECT_TRUE(zip.Open(buffer.data())) << zip.ErrorString().toStdString();
    QByteArray out;
    for (const QString& name : zip.EntryNames()) {
        const TZipExtract entry = zip.Extract(name);
        out += name.toUtf8() + '\n' + entry.Data + '\n';
    }
    return out;
}

// Equal bytes, or a failure that shows where the two first differ.
inline ::testing::AssertionResult SameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    return ::testing::AssertionFailure() << "the bytes differ at " << at << " of " << actual.size() << " / "
                                         << expected.size() << ":\n  got      ..." << actual.mid(from, 600).toStdString()
                                         << "\n  expected ..." << expected.mid(from, 600).toStdString();
}
