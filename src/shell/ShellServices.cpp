/*
 * Provides message prompts that print to the standard error, created on the first call of Prompts
 * that finds none installed and kept from then on.
 */
#include "shell/ShellServices.h"

#include <cstdio>

namespace {
class TStandardErrorPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void Error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool Confirm(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        // Nobody can answer here, so every question counts as declined.
        return false;
    }
};
} // namespace

UserPrompts& TShellServices::Prompts()
{
    if (!prompts)
        prompts = std::make_unique<TStandardErrorPrompts>();
    return *prompts;
}
