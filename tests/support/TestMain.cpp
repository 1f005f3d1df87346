#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

// Defaults of the sanitizers for every test program: leaks fail the run
// except those that system libraries keep for the life of the process, and
// undefined behaviour stops it with a stack trace.
extern "C" const char* __lsan_default_suppressions()
{
    return
#include "SanitizerDefaults.inc"
        ;
}
// use_tls=0: the leak checker's tracer crashes reading the dynamic TLS of a
// thread that a system library started and ended (seen in the sharing
// tests); not scanning TLS can only report more, never hide a leak.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0:use_tls=0"; }
extern "C" const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Every test program runs inside one QApplication, headless unless a platform
// was chosen: painting, fonts and picture codecs need the application object.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
