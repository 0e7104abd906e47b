/*
 * Reads a program's arguments into variables the caller owns, and words the help, version and
 * refusal texts. Each option is a row holding its name, the names of its values and a function
 * that takes the values and returns "" or the reason they are refused. The builder methods add
 * rows and return the object, so calls chain. read() then matches arguments to rows from left to
 * right, and parse() prints what read() left in said_ and turns the outcome into an exit code. The
 * rows keep references to the caller's variables, which must outlive every read.
 */
#include "engine/command_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace eng {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Digits with an optional minus and no leading zeros: "0", "-0" and "-12" pass, "007" and "+5" do
// not. Size is not checked, so a number too long for an int passes too.
bool isWholeNumber(const std::string& text) {
    size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // The length test refuses "" and "-", so text[first] below is a real character.
    if (text.size() == first || text.find_first_not_of("0123456789", first) != std::string::npos) return false;
    return text[first] != '0' || text.size() == first + 1;
}

bool readNumber(const std::string& text, double& out) {
    // strtod also skips spaces, takes a plus and reads hexadecimal: only
    // what a person writes gets as far as it.
    size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == first || text.find_first_of("xX") != std::string::npos) return false;
    unsigned char c = static_cast<unsigned char>(text[first]);
    // "0.5" and ".5" go on to strtod, "05" is refused. A space or a plus in front lands in the
    // else branch and fails as a word.
    if (std::isdigit(c) || c == '.') {
        if (c == '0' && text.size() > first + 1 && std::isdigit(static_cast<unsigned char>(text[first + 1])))
            return false;
    } else {
        // Nothing but the words for infinity and not-a-number.
        std::string word;
        for (char ch : text.substr(first)) word += char(std::tolower(static_cast<unsigned char>(ch)));
        if (word != "inf" && word != "infinity" && word != "nan") return false;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Refuses trailing text such as "12abc", and a lone ".", where strtod converts nothing.
    // "1e999" passes as infinity; readDecimal() turns that away.
    if (end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

// Returns "" and sets `out`, or returns the reason and leaves `out` alone. Both ends of the range
// are allowed.
std::string readDecimal(const std::string& text, double lo, double hi, double& out) {
    double v = 0;
    if (!readNumber(text, v)) return quoted(text) + " is not a number";
    // Must come before the range test: a NaN compares false with both ends and would pass it.
    if (!std::isfinite(v)) return quoted(text) + " is not a finite number";
    if (v < lo || v > hi) return quoted(text) + " is out of range (" + rangeText(lo, hi) + ")";
    out = v;
    return "";
}

CommandLine::CommandLine(std::string program, std::string about)
    : program_(std::move(program)), about_(std::move(about)) {}

CommandLine& CommandLine::add(Option option) {
    Row row;
    row.option = std::move(option);
    rows_.push_back(std::move(row));
    return *this;
}

CommandLine& CommandLine::flag(const std::string& name, const std::string& help, bool& to) {
    return add({name, {}, help, [&to](const std::vector<std::string>&) {
                    to = true;
                    return std::string();
                }});
}

CommandLine& CommandLine::text(const std::string& name, const std::string& value, const std::string& help,
                               std::string& to) {
    return add({name, {value}, help, [&to](const std::vector<std::string>& v) {
                    // v[0] exists because read() passes exactly as many values as the option
                    // names.
                    to = v[0];
                    return std::string();
                }});
}

CommandLine& CommandLine::choice(const std::string& name, const std::string& help, std::string& to,
                                 std::vector<std::string> choices) {
    std::string list, meta;
    for (const std::string& c : choices) {
        // Choices "a" and "b" give "a, b" for the refusal and "a|b" for the usage text.
        list += (list.empty() ? "" : ", ") + c;
        meta += (meta.empty() ? "" : "|") + c;
    }
    return add({name, {meta}, help, [&to, choices = std::move(choices), list](const std::vector<std::string>& v) {
                    for (const std::string& c : choices)
                        if (v[0] == c) {
                            to = c;
                            return std::string();
                        }
                    return quoted(v[0]) + " is not one of " + list;
                }});
}

CommandLine& CommandLine::pairs(const std::string& name, const std::string& help,
                                std::vector<std::pair<std::string, std::string>>& to,
                                std::function<std::string(const std::string&, const std::string&)> check) {
    return add({name, {"NAME=VALUE"}, help, [&to, check = std::move(check)](const std::vector<std::string>& v) {
                    // Splits at the first '=': "A=b=c" gives "A" and "b=c", "A=" gives an empty
                    // value, "=b" is refused.
                    auto eq = v[0].find('=');
                    if (eq == std::string::npos || eq == 0) return quoted(v[0]) + " is not NAME=VALUE";
                    std::string key = v[0].substr(0, eq), value = v[0].substr(eq + 1);
                    if (check) {
                        std::string why = check(key, value);
                        if (!why.empty()) return why;
                    }
                    // A repeated name is appended, not replaced, so the pairs keep the order
                    // given.
                    to.emplace_back(key, value);
                    return std::string();
                }});
}

// Marks rows already added; a name with no row changes nothing.
CommandLine& CommandLine::required(const std::string& name) {
    for (Row& r : rows_)
        if (r.option.name == name) r.required = true;
    return *this;
}

CommandLine& CommandLine::then(std::function<void()> also) {
    // Belongs to the row added last, so at least one option must have been added before.
    rows_.back().then = std::move(also);
    return *this;
}

CommandLine& CommandLine::version(std::string version) {
    version_ = std::move(version);
    return *this;
}

// Values are stored as they are read, so those ahead of a refused argument have already been set.
CommandLine::Outcome CommandLine::read(const std::vector<std::string>& args) {
    said_.clear();
    std::set<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            said_ = usage();
            return Outcome::Help;
        }
        if (a == "--version" && !version_.empty()) {
            said_ = program_ + " " + version_ + "\n";
            return Outcome::Version;
        }
        const Row* row = nullptr;
        for (const Row& r : rows_)
            if (r.option.name == a) row = &r;
        if (!row) {
            said_ = refusal(a, "unknown option (--help lists the options)");
            return Outcome::Refused;
        }
        const Option* o = &row->option;
        size_t n = o->values.size();
        if (args.size() - i - 1 < n) {
            std::string names;
            for (const std::string& v : o->values) names += (names.empty() ? "" : " ") + v;
            said_ = refusal(a, (n == 1 ? "needs a value (" : "needs " + std::to_string(n) + " values (") + names + ")");
            return Outcome::Refused;
        }
        std::vector<std::string> values(args.begin() + long(i) + 1, args.begin() + long(i + n) + 1);
        // Steps over the values, so one that looks like an option, even "--help", is taken as a
        // value.
        i += n;
        std::string why = o->take(values);
        if (!why.empty()) {
            said_ = refusal(a, why);
            return Outcome::Refused;
        }
        if (row->then) row->then();
        given.insert(a);
    }
    // Checked only after the whole line is read, so help and version work without the required
    // options.
    for (const Row& r : rows_)
        if (r.required && !given.count(r.option.name)) {
            said_ = refusal(r.option.name, "is required");
            return Outcome::Refused;
        }
    return Outcome::Run;
}

// Empty means carry on; otherwise the exit code, 0 after help or version and 2 after a refusal.
std::optional<int> CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (read(args)) {
        case Outcome::Run: return std::nullopt;
        case Outcome::Help:
        case Outcome::Version: std::fputs(said_.c_str(), stdout); return 0;
        case Outcome::Refused: std::fprintf(stderr, "%s\n", said_.c_str()); return 2;
    }
    return 2;
}

std::string CommandLine::refusal(const std::string& option, const std::string& what) const {
    return program_ + ": " + option + ": " + what;
}

int CommandLine::refuse(const std::string& option, const std::string& what) const {
    std::fprintf(stderr, "%s\n", refusal(option, what).c_str());
    return 2;
}

std::string CommandLine::usage() const {
    auto left = [](const Option& o) {
        std::string s = o.name;
        for (const std::string& v : o.values) s += " " + v;
        return s;
    };
    std::string line = "usage: " + program_;
    for (const Row& r : rows_)
        if (r.required) line += " " + left(r.option);
    line += " [OPTION]...\n";
    const std::string help = "-h, --help";
    size_t width = help.size();
    // No left column is wider than `width` ("--version" is shorter than the help entry it starts
    // from), so the padding below is at least two spaces and its unsigned subtraction cannot wrap.
    for (const Row& r : rows_) width = std::max(width, left(r.option).size());
    std::string text = line + about_ + "\n\n";
    auto row = [&](const std::string& l, const std::string& h) {
        text += "  " + l + std::string(width + 2 - l.size(), ' ') + h + "\n";
    };
    for (const Row& r : rows_) row(left(r.option), r.option.help);
    if (!version_.empty()) row("--version", "print the version and exit");
    row(help, "this text");
    return text;
}

}  // namespace eng
