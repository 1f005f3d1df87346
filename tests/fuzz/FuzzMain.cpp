// Set-up of the libFuzzer program: one application object for the whole run
// (painting, fonts and picture codecs need it), headless, and the same leak
// suppressions as the test programs.
#include <QApplication>
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions()
{
    return
#include "SanitizerDefaults.inc"
        ;
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}
