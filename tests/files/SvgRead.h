/*
 * Wraps SVG fragments in a root element and hands the text to a reader that fills a canvas held in
 * the same struct, where a test can then look objects up by name. Messages the reader reports
 * collect in a list beside the canvas.
 */
#pragma once
// Reading editable SVG text into a fresh canvas, for the SVG reader tests.
#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVObject.h"

#include <QStringList>
#include <memory>
#include <gtest/gtest.h>

// An editable SVG document around the given definitions and body.
inline QString EditableSvg(const QString& body, const QString& defs = QString(),
                           const QString& rootAttributes = QStringLiteral("width=\"800\" height=\"600\""))
{
    // The three values go in with one arg() call, so a percent sign in the body or definitions is
    // not taken for a placeholder.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "xmlns:zto=\"http://example.invalid/zto\" %1><defs>%2</defs>%3</svg>")
        .arg(rootAttributes, defs, body);
}

struct TSvgReadCanvas {
    TKRVCanvas canvas;
    // Declared after the canvas it points to, so it is destroyed first.
    std::unique_ptr<TKRVReader> reader = std::make_unique<TKRVReader>(&canvas);
    QStringList errors;

    TSvgReadCanvas()
    {
        // The handler captures this, so the struct must stay at its address while the reader can
        // report.
        reader->OnReadError = [this](TComponent*, const QString& message) { errors.append(message); };
    }

    bool ReadText(const QString& svg, const QString& fileName = QString())
    {
        return reader->LoadFromSVGText(svg, fileName);
    }

    TKRVObject* Slide() const
    {
        for (TKRVObject* f : canvas.Frames())
            return f;
        return nullptr;
    }

    template <class T = TKRVObject> T* Object(const QString& name) const
    {
        // Null means no component of that name, or one of another type.
        return dynamic_cast<T*>(canvas.FindComponent(name));
    }
};
