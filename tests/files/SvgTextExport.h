#pragma once
// Shared by the tests of the SVG text export: a canvas with one 800 x 600
// slide, text boxes, tables and curved text placed on it, and an exporter
// whose text writers are opened for the tests.
#include "files/KRVExporter.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVFrame.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"

#include <QBuffer>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

class TTextTestExporter : public TKRVExporter {
public:
    using TKRVExporter::TKRVExporter;
    using TKRVExporter::CellFillToSvg;
    using TKRVExporter::CurvedTextToSVG;
    using TKRVExporter::WriteSVGText;

    // What the object writer writes for the text of Obj (without its group).
    QString TextOf(TKRVTextShape& obj, TSvgDocumentParts& parts)
    {
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        WriteSVGTextShape(body, obj, QStringLiteral("stroke=\"none\""), parts);
        return QString::fromUtf8(body.data());
    }
    QString TextOf(TKRVTextShape& obj)
    {
        TSvgDocumentParts parts;
        return TextOf(obj, parts);
    }
};

struct SvgTextFixture : ::testing::Test {
    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;

    SvgTextFixture()
    {
        canvas.SetSize(800, 600);
        slide = new TKRVFrame(&canvas);
        slide->SetName(QStringLiteral("Slide1"));
        slide->SetBoundsRect(QRectF(0, 0, 800, 600));
        slide->SetIsFrame(true);
    }

    template <class T>
    T* Place(T* o, const QRectF& bounds)
    {
        o->SetParent(slide);
        o->SetBoundsRect(bounds);
        return o;
    }
    TKRVText* AddText(const QString& html, const QRectF& bounds, bool isHTML = true)
    {
        auto* t = Place(new TKRVText(&canvas), bounds);
        t->SetHTML(html);
        t->SetIsHTML(isHTML);
        return t;
    }
    TKRVTable* AddTable(const QString& html, const QRectF& bounds)
    {
        auto* t = Place(new TKRVTable(&canvas), bounds);
        t->SetHTML(html);
        t->SetAutoSize(true);
        return t;
    }

    // The slide as the Save command writes it.
    QString ExportSlide(bool plainText = false)
    {
        TKRVExporter exporter(&canvas);
        exporter.SetExportHtmlPlaintext(plainText);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(exporter.SaveToSVG(out, 0, false));
        return QString::fromUtf8(out.data());
    }
    bool ExportSlideTo(const QString& file, bool plainText = false)
    {
        TKRVExporter exporter(&canvas);
        exporter.SetExportHtmlPlaintext(plainText);
        return exporter.SaveToSVG(file, 0);
    }
};
