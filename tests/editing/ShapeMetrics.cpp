/*
 * Turns outlines into polygons, hands them to a Python script as JSON on its standard input and
 * reads back one JSON object per line of output. Measurements belong to outlines by position
 * alone, so callers index both lists alike. A missing interpreter or a failed script is reported
 * as a failure of the running test and gives an empty list, so the size has to be checked before
 * indexing.
 */
#include "ShapeMetrics.h"

#include "editing/ShapeCombiner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

std::vector<TShapeMetrics> MeasureOutlines(const std::vector<TPathData>& outlines)
{
    // The nesting is outline, figure, point, and for each point the pair [x, y].
    QJsonArray input;
    for (const TPathData& outline : outlines) {
        QJsonArray figures;
        for (const ShapeCombiner::TFigure& figure : ShapeCombiner::FlattenPathToFigures(outline)) {
            QJsonArray points;
            for (const QPointF& p : figure)
                points.append(QJsonArray{p.x(), p.y()});
            figures.append(points);
        }
        input.append(figures);
    }
    // Debian's interpreter, which has python3-shapely (a python3 of another
    // installation earlier on the path may not).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
        ? QStringLiteral("/usr/bin/python3")
        : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 is not installed";
        return {};
    }
    QProcess process;
    process.start(python, {QStringLiteral(PICTOVA_EDITING_TESTS "/shape_metrics.py")});
    process.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    // Marks the end of the input; a script that reads up to it would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    // A process that could not be started ends up here too, because waiting for it returns false.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "shape_metrics.py failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    std::vector<TShapeMetrics> result;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        result.push_back({o.value(QStringLiteral("area")).toDouble(), o.value(QStringLiteral("parts")).toInt(),
                          o.value(QStringLiteral("holes")).toInt()});
    }
    EXPECT_EQ(result.size(), outlines.size());
    return result;
}
