#pragma once
// The interface languages: "pictova_de.qm" and "pictova_fr.qm" in the data
// folder's "translations", loaded through a QTranslator. English is built in.
#include <QString>
#include <memory>

class QTranslator;

class TLanguageModules {
public:
    TLanguageModules();
    ~TLanguageModules();

    // The module file of a language code ("DE", "FR"); empty for "EN".
    static QString ModuleFile(const QString& code);
    static bool Exists(const QString& code);
    static bool AnyExists();

    // Installs the module of the stored language; with no stored language,
    // that of the system's language when a module exists for it. Answers the
    // code installed ("" for none).
    QString Install(const QString& storedLanguage);
    void Uninstall();

private:
    std::unique_ptr<QTranslator> translator_;
};
