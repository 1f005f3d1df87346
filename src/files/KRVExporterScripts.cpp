// The script functions of exported SVG files and the toggle map that
// attaches them to trigger objects.
#include "files/KRVExporter.h"

#include "model/KRVObject.h"

#include <QFile>

// Outside any namespace: the resource initialiser is a global function.
static void InitSvgScriptResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(SvgScripts);
        return true;
    }();
    (void)done;
}

namespace {

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A script kept readable in the resources, as one line: comment lines and
// blank lines go, every line is trimmed and the lines are run together
// (with one blank only where two words would otherwise merge). The scripts
// end every statement with a semicolon or a brace, so nothing else changes.
QString OneLineScript(const QString& resource)
{
    InitSvgScriptResources();
    QFile file(QStringLiteral(":/pictova/svg/") + resource);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Script resource " + resource.toStdString() + " not found");
    QString out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        if (!out.isEmpty() && IsIdentChar(out.back()) && IsIdentChar(line.front()))
            out += QLatin1Char(' ');
        out += line;
    }
    return out;
}

struct TScriptSource {
    const char* Resource;
    const char* Marker; // present in the scripts once the function was added
};

TScriptSource SourceOf(TSvgScript script)
{
    switch (script) {
    case TSvgScript::ToggleClass:
        return {"ztoToggleClass.js", "function ztoToggleClass("};
    case TSvgScript::InitSvg:
        return {"initsvg.js", "function initsvg()"};
    case TSvgScript::Lightbox:
        break;
    }
    return {"lightbox.js", "function ztoShowLightbox("};
}

} // namespace

QString TKRVExporter::ScriptLine(TSvgScript script)
{
    static const QString lines[] = {
        OneLineScript(QLatin1String(SourceOf(TSvgScript::ToggleClass).Resource)),
        OneLineScript(QLatin1String(SourceOf(TSvgScript::InitSvg).Resource)),
        OneLineScript(QLatin1String(SourceOf(TSvgScript::Lightbox).Resource)),
    };
    return lines[int(script)];
}

bool TKRVExporter::AddScript(TSvgDocumentParts& parts, TSvgScript script)
{
    if (parts.ScriptsContain(QLatin1String(SourceOf(script).Marker)))
        return false;
    parts.Scripts.append(ScriptLine(script));
    return true;
}

bool TKRVExporter::IsExportableTrigger(const QString& trigger)
{
    return trigger.isEmpty() || trigger == QLatin1String("*") || TComponent::IsValidIdent(trigger);
}

void TKRVExporter::CollectToggleScripts(const TControl* parent, TSvgToggleMap& map) const
{
    for (const TControl* child : parent->Controls()) {
        const auto* obj = dynamic_cast<const TKRVObject*>(child);
        if (!obj)
            continue;
        for (const TKRVAnimationItem* item : obj->AnimationStack()) {
            // A trigger that is no object name would break out of the
            // script; WriteSVGAnimationStyles reports it.
            if (!IsExportableTrigger(item->Trigger))
                continue;
            if (item->Scope == TAnimationScope::Hover && !item->Trigger.isEmpty()
                && item->Trigger != QLatin1String("*")) {
                map.AddScript(item->Trigger + QLatin1String(".onhover"),
                              QStringLiteral("ztoToggleClass('%1','%2-hover');").arg(obj->Name(), item->Trigger));
            } else if (item->Scope == TAnimationScope::Click) {
                const QString t = item->Trigger.isEmpty() ? obj->Name() : item->Trigger;
                map.AddScript(t + QLatin1String(".onclick"),
                              QStringLiteral("ztoToggleClass('%1','%2-click');").arg(obj->Name(), t));
            }
        }
        if (!obj->Controls().empty())
            CollectToggleScripts(obj, map);
    }
}
