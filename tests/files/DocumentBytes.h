#pragma once
// A canvas saved into container bytes and read back from them, for the
// round-trip tests. Failures are test failures with the component's message.
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"

#include <QBuffer>
#include <gtest/gtest.h>

inline QByteArray SaveCanvas(TKRVCanvas& canvas)
{
    TKRVWriter writer(&canvas);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.SaveToStream(buffer)) << writer.ErrorString().toStdString();
    return buffer.data();
}

// Reads with the reader's default parts (every slide, animations, background).
inline bool LoadCanvas(TKRVCanvas& canvas, QByteArray bytes)
{
    TKRVReader reader(&canvas);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = reader.LoadFromStream(buffer);
    EXPECT_TRUE(ok) << reader.ErrorString().toStdString();
    return ok;
}
