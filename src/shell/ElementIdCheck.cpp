#include "shell/ElementIdCheck.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <QCoreApplication>

namespace {

QString Text(const char* text) { return QCoreApplication::translate("TfrmMAIN", text); }

bool IsIdCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

TElementIdCheck Refused(const QString& name, const QString& message)
{
    return {TElementIdVerdict::Refuse, name, message};
}

} // namespace

TElementIdCheck CheckElementId(const TKRVObject& object, const QString& entry)
{
    const QString name = entry.trimmed();
    if (name.isEmpty() || name == object.Name())
        return {TElementIdVerdict::Keep, name, {}};
    if (name.at(0).unicode() >= '0' && name.at(0).unicode() <= '9')
        return Refused(name, Text(QT_TRANSLATE_NOOP("TfrmMAIN", "Element IDs must start with a letter A..Z.")));
    for (QChar c : name)
        if (!IsIdCharacter(c))
            return Refused(name, Text(QT_TRANSLATE_NOOP(
                                     "TfrmMAIN", "Element IDs may only contain the letters A..Z, the digits 0..9 "
                                                 "and the underscore \"_\".")));
    if (name.startsWith(QLatin1String("zto"), Qt::CaseInsensitive))
        return Refused(name, Text(QT_TRANSLATE_NOOP("TfrmMAIN", "Element IDs with the prefix \"zto...\" are reserved "
                                                                "for internal objects. Please choose a different name!")));
    if (name.compare(object.Name(), Qt::CaseInsensitive) == 0)
        return {TElementIdVerdict::Accept, name, {}};
    const TKRVCanvas* canvas = object.Base();
    if (canvas && canvas->FindUniqueName(name).compare(name, Qt::CaseInsensitive) != 0)
        return Refused(name, Text(QT_TRANSLATE_NOOP("TfrmMAIN", "The element ID \"%1\" is already used for another "
                                                                "element. Please choose a different name!"))
                                 .arg(name));
    return {TElementIdVerdict::Accept, name, {}};
}
