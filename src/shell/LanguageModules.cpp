/*
 * Finds the translation module for German or French and keeps at most one QTranslator installed in
 * the application. Install goes from a language code through ModuleFile and Exists to the load,
 * and stores the translator only once it is installed; an empty answer means the built-in texts
 * stay. Uninstall, which the destructor also calls, takes it out again.
 */
#include "shell/LanguageModules.h"

#include "shell/DataPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

TLanguageModules::TLanguageModules() = default;
TLanguageModules::~TLanguageModules() { Uninstall(); }

QString TLanguageModules::ModuleFile(const QString& code)
{
    const QString lower = code.toLower();
    if (lower != QLatin1String("de") && lower != QLatin1String("fr"))
        return QString();
    return DataFolder() + QStringLiteral("/translations/pictova_") + lower + QStringLiteral(".qm");
}

bool TLanguageModules::Exists(const QString& code)
{
    const QString file = ModuleFile(code);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

bool TLanguageModules::AnyExists() { return Exists(QStringLiteral("DE")) || Exists(QStringLiteral("FR")); }

QString TLanguageModules::Install(const QString& storedLanguage)
{
    // The old translator goes first, so a failed load leaves none installed rather than the
    // previous language.
    Uninstall();
    QString code = storedLanguage.toUpper();
    if (code.isEmpty()) {
        const QLocale::Language system = QLocale::system().language();
        code = system == QLocale::German ? QStringLiteral("DE")
             : system == QLocale::French ? QStringLiteral("FR")
                                         : QString();
    }
    if (!Exists(code))
        return QString();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(ModuleFile(code)))
        return QString();
    // Qt does not take ownership, so translator_ must keep the object alive while it is installed.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return code;
}

void TLanguageModules::Uninstall()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
}
