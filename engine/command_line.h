// The command line of a program that takes options: a table of options, each
// with the values it takes, one line of help and what it does with them.
// --help (or -h) prints the table, --version the program's name and version
// when it has one; a bad option or value is refused in one line naming the
// program, the option and what is wrong ("program: --seed: 'x' is not a
// whole number"), with exit code 2.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// "'text'", as refusals quote a value.
std::string quoted(const std::string& text);

// The range a number must be in, as help and refusals write it: "0 to 1",
// or "at least 1" when there is no upper end.
template <typename T>
std::string rangeText(T lo, T hi) {
    auto text = [](T v) {
        if constexpr (std::is_integral_v<T>) {
            return std::to_string(v);
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", double(v));
            return std::string(buf);
        }
    };
    bool open = std::is_integral_v<T> ? hi == std::numeric_limits<T>::max() && lo != std::numeric_limits<T>::min()
                                      : hi == std::numeric_limits<T>::infinity();
    return open ? "at least " + text(lo) : text(lo) + " to " + text(hi);
}

// A number as a person writes it, the one reading of the programs' options
// and the headless player's scripts alike: decimal digits with an optional
// minus in front and no zero before another digit ("0", "-12"; not "+3",
// " 3", "03" or "0x10"); any number but a whole one may go on with a point
// and more digits and an exponent ("0.5", "2.", ".5", "1e-3").
//
// Whether the text is a whole number.
bool isWholeNumber(const std::string& text);
// Reads a number into `out`; false when the text is none. The words strtod
// takes for infinity and not-a-number ("inf", "nan") are read too, as is an
// exponent too big for a double, so that they can be refused as not finite.
bool readNumber(const std::string& text, double& out);

// Reads a decimal number from lo to hi into `out`: "" when it is one,
// otherwise what is wrong ("'x' is not a whole number", "'0' is out of
// range (1 to 10)"). Numbers are read as above; a double must be finite.
std::string readDecimal(const std::string& text, double lo, double hi, double& out);
template <typename T>
std::string readDecimal(const std::string& text, T lo, T hi, T& out) {
    static_assert(std::is_integral_v<T>);
    if (!isWholeNumber(text)) return quoted(text) + " is not a whole number";
    T v{};
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A minus before an unsigned number, or too many digits: out of range.
    if (err != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return quoted(text) + " is out of range (" + rangeText(lo, hi) + ")";
    out = v;
    return "";
}

class CommandLine {
public:
    // What an option does with its values: "" when they are taken,
    // otherwise what is wrong with them.
    using Take = std::function<std::string(const std::vector<std::string>& values)>;
    struct Option {
        std::string name;                 // "--seed"
        std::vector<std::string> values;  // the values it takes, as help names them: {"FILE", "SECONDS"}
        std::string help;                 // one line
        Take take;
    };

    // `about`: one line under the usage line of --help.
    CommandLine(std::string program, std::string about);

    // One row of the table; --help lists them in the order they are added.
    CommandLine& add(Option option);
    // The common kinds. A number's range is checked and shown in its help.
    CommandLine& flag(const std::string& name, const std::string& help, bool& to);
    CommandLine& text(const std::string& name, const std::string& value, const std::string& help, std::string& to);
    template <typename T>
    CommandLine& number(const std::string& name, const std::string& value, const std::string& help, T& to, T lo, T hi) {
        return add(
            {name, {value}, help + " (" + rangeText(lo, hi) + ")", [&to, lo, hi](const std::vector<std::string>& v) {
                 return readDecimal(v[0], lo, hi, to);
             }});
    }
    CommandLine& choice(const std::string& name, const std::string& help, std::string& to,
                        std::vector<std::string> choices);
    // NAME=VALUE, as often as it is given; `check` ("" or what is wrong)
    // judges each pair as it is read.
    CommandLine& pairs(const std::string& name, const std::string& help,
                       std::vector<std::pair<std::string, std::string>>& to,
                       std::function<std::string(const std::string& name, const std::string& value)> check = {});
    // The option called `name` must be given.
    CommandLine& required(const std::string& name);
    // `also` runs when the last option added has taken its values.
    CommandLine& then(std::function<void()> also);
    // Takes --version, which says "program VERSION".
    CommandLine& version(std::string version);

    enum class Outcome { Run, Help, Version, Refused };
    // Reads the arguments after the program's name; after Help, said() is
    // the usage text, after Version the version's line, after Refused the
    // refusal's line (no newline).
    Outcome read(const std::vector<std::string>& args);
    const std::string& said() const { return said_; }

    // read() on main's arguments, with --help's text or --version's line
    // printed on standard output (exit code 0) or the refusal on standard error (exit code 2);
    // nothing when the program runs on.
    std::optional<int> parse(int argc, const char* const* argv);

    // A value found wrong after reading (a combination of options): the
    // refusal's line on standard error; returns exit code 2.
    int refuse(const std::string& option, const std::string& what) const;
    std::string refusal(const std::string& option, const std::string& what) const;
    std::string usage() const;

private:
    std::string program_, about_, version_;
    struct Row {
        Option option;
        bool required = false;
        std::function<void()> then;  // after its values are taken
    };
    std::vector<Row> rows_;
    std::string said_;
};

}  // namespace eng
