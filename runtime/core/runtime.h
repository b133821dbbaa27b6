// The services the program takes from its host: modal message and input boxes,
// the per-user settings store, the clipboard and the application object, plus
// the host's reading and writing of numbers in text.
//
// The interface names no Qt type, so the arithmetic and vantorel-calc build
// without Qt. Three implementations exist: QtRuntime (qt_runtime.h) for the
// window, StreamRuntime (stream_runtime.h) for vantorel-calc, and
// ScriptedRuntime (scripted_runtime.h) for tests; the window's commands reach
// its QtRuntime from their worker thread through UiRuntime
// (calculator/window/ui_runtime.h), which hands each call to the user-interface
// thread.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantorel::runtime {

// Message box styles.
inline constexpr int kStyleOkOnly = 0;        // an OK button, no icon
inline constexpr int kStyleInformation = 64;  // an OK button and the information icon

// Mouse pointers.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

struct Application {
    std::string title = "Vantorel";
    std::string helpFile;  // absolute path of the help file; empty: no help
    int major = 1;
    int minor = 0;
    int revision = 0;
};

class Runtime {
public:
    explicit Runtime(Application app = {}) : m_app(std::move(app)) {}
    virtual ~Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Modal; returns when the user has closed it. Without a title the
    // application title is shown.
    virtual void msgBox(const std::string& prompt, int style = kStyleOkOnly,
                        const std::optional<std::string>& title = std::nullopt) = 0;

    // Modal; returns the typed text, or the empty text when the user cancels.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText = {}) = 0;

    // Per user and kept between runs; a missing key reads as defaultValue.
    virtual std::string getSetting(const std::string& appName, const std::string& section, const std::string& key,
                                   const std::string& defaultValue) = 0;
    virtual void saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                             const std::string& value) = 0;

    virtual void setClipboardText(const std::string& text) = 0;
    // The clipboard is ours from now on, with a text that `render` makes when
    // a program first asks for it: for a text of millions of characters whose
    // making takes a while, so that a program reading right after the copy
    // waits for the new text instead of getting the old one. By default the
    // text is made at once.
    virtual void offerClipboardText(std::function<std::string()> render) { setClipboardText(render()); }
    virtual std::string clipboardText() = 0;  // empty when the clipboard holds no text

    const Application& app() const { return m_app; }
    Application& app() { return m_app; }

private:
    Application m_app;
};

// Thrown by readNumber for a number beyond the range of a double.
class NumberOverflow : public std::overflow_error {
public:
    NumberOverflow() : std::overflow_error("Overflow") {}
};

// Reads the leading decimal number of a text: blanks (space, tab, CR, LF) are
// skipped anywhere; then an optional sign, digits with at most one point and
// an optional exponent (E or D, optional sign, digits). Reading stops at the
// first character that cannot continue the number; a text that does not start
// with a number reads as 0. Throws NumberOverflow beyond the range of a double.
double readNumber(std::string_view text);

// The whole number nearest to a value, a half going to the even neighbour
// (what the C library's rounding gives in its default mode), done in plain
// arithmetic: vantorel-calc loads no maths library, which would cost each
// command a tenth of its start.
double roundHalfEven(double value);

// Plain writing (write_number.cpp): the shortest text that reads back as the same value
// ("1000", "1234.5", "-7"), without a leading blank.
std::string writeNumber(double value);
std::string writeNumber(float value);

// Writing a whole number with a sign position: one blank before a
// non-negative number (" 7"), the minus sign before a negative one ("-7").
// Whole numbers only, so that a program that writes no fractions (the
// command-line tool) links no floating-point writing, which needs the maths
// library.
std::string writeNumberSigned(long long value);

}  // namespace vantorel::runtime
