// Decodes an input of bytes into a sequence of calls on the library's public interface
// (limits, paddings, colours, flags, axes, plot objects and their points, the object list
// with and without auto-deletion, tool-tip events, resizes, the plot mask and label
// placement) and renders the widget into an image after every call. Checks what the
// interface promises on the way and aborts when a promise is broken.
//
// Built as a libFuzzer target (curvo_fuzz, clang) and, with replay_main.cpp, as a plain
// program that runs a corpus of inputs (curvo_fuzz_replay).

// The harness lives in the files beside this one: the input decoder (fuzz_input), the
// checks (fuzz_checks) and one input's run with its calls by area (fuzz_session,
// fuzz_objects, fuzz_widgetcalls).

#include "fuzz_session.h"

#include <QtWidgets/QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

QApplication *app = nullptr;

void ensureApplication()
{
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("CURVO_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "curvo_fuzz";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

// Ends the application, for a caller with a main of its own (the replay program): libFuzzer
// never returns, so its QApplication stays to the end of the process.
extern "C" void curvoFuzzShutdown()
{
    delete app;
    app = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    CurvoFuzz::Session s(data, size);
    s.run();
    return 0;
}
