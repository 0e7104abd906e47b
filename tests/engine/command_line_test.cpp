/*
 * Holds the command line reader to its exact words and results. `toy` builds a reader with options
 * of several kinds over a `Read`; a list of arguments goes in through `read` or, as main gets
 * them, `parse`; and the tests compare the outcome, the text left in `said` and the fields
 * written. The options write straight into the `Read` they were built over, so it has to be
 * declared before the reader and outlive it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/command_line.h"

using eng::CommandLine;

namespace {

// A program with one option of each kind, read into `Read`.
struct Read {
    bool quiet = false;
    // The target of both --count and --after, so whichever is given writes here. 5 is within both
    // ranges, and an empty command line must leave it as it is.
    long count = 5;
    uint64_t seed = 1;
    double part = 0;
    std::string mode = "fast", file;
    int w = 0, h = 0;
    std::vector<std::pair<std::string, std::string>> sets;
    int thens = 0;
};

CommandLine toy(Read& r) {
    CommandLine cl("toy", "Does toy things.");
    // Order counts in this chain: `then` belongs to the option just before it, so it runs for
    // --seed alone, and the help lists the options as they are added here.
    cl.flag("--quiet", "say nothing", r.quiet)
        .number("--count", "N", "how many", r.count, 1L, 10L)
        .number("--seed", "N", "the seed", r.seed, uint64_t(0), std::numeric_limits<uint64_t>::max())
        .then([&r] { ++r.thens; })
        .number("--part", "FRACTION", "how much", r.part, 0.0, 1.0)
        .number("--after", "N", "from when", r.count, 2L, std::numeric_limits<long>::max())
        .choice("--mode", "how", r.mode, {"fast", "slow"})
        .text("--file", "FILE", "where", r.file)
        .add({"--size",
              {"W", "H"},
              "how big",
              [&r](const std::vector<std::string>& v) {
                  // An empty answer from `readDecimal` means the value was taken, and only then is
                  // the second one read. So "300 3" is refused for its 300, while "3 x" gets past
                  // the 3 and is refused for its x.
                  std::string why = eng::readDecimal(v[0], 1, 100, r.w);
                  return why.empty() ? eng::readDecimal(v[1], 1, 100, r.h) : why;
              }})
        .pairs("--set", "set one", r.sets, [](const std::string& name, const std::string&) {
            // The text returned is the refusal itself, and an empty one accepts the pair. Only the
            // name is judged: "NO=1" is refused, "A=1" is taken.
            return name == "NO" ? "no such name" : std::string();
        });
    return cl;
}

}  // namespace

// The rows separate text that is no number from a number that does not fit. Twenty nines overflow
// a long and still read as out of range, and for the unsigned --seed both -1 and
// 18446744073709551616, one above its maximum, are refused instead of wrapping round.
TEST(CommandLine, RefusesABadOptionOrValueInOneLineNamingTheProgramAndTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* refusal;
    } cases[] = {
        {{"--loud"}, "toy: --loud: unknown option (--help lists the options)"},
        {{"extra"}, "toy: extra: unknown option (--help lists the options)"},
        {{"--quiet", "-q"}, "toy: -q: unknown option (--help lists the options)"},
        {{"--count"}, "toy: --count: needs a value (N)"},
        {{"--size", "3"}, "toy: --size: needs 2 values (W H)"},
        {{"--count", "x"}, "toy: --count: 'x' is not a whole number"},
        {{"--count", ""}, "toy: --count: '' is not a whole number"},
        {{"--count", "2.5"}, "toy: --count: '2.5' is not a whole number"},
        {{"--count", "+3"}, "toy: --count: '+3' is not a whole number"},
        {{"--count", " 3"}, "toy: --count: ' 3' is not a whole number"},
        {{"--count", "-"}, "toy: --count: '-' is not a whole number"},
        {{"--count", "0"}, "toy: --count: '0' is out of range (1 to 10)"},
        {{"--count", "11"}, "toy: --count: '11' is out of range (1 to 10)"},
        {{"--count", "99999999999999999999"}, "toy: --count: '99999999999999999999' is out of range (1 to 10)"},
        {{"--after", "1"}, "toy: --after: '1' is out of range (at least 2)"},
        {{"--seed", "-1"}, "toy: --seed: '-1' is out of range (0 to 18446744073709551615)"},
        {{"--seed", "18446744073709551616"},
         "toy: --seed: '18446744073709551616' is out of range (0 to 18446744073709551615)"},
        {{"--part", "x"}, "toy: --part: 'x' is not a number"},
        {{"--part", ""}, "toy: --part: '' is not a number"},
        {{"--part", "0x1"}, "toy: --part: '0x1' is not a number"},
        {{"--part", "0.5s"}, "toy: --part: '0.5s' is not a number"},
        {{"--part", "1.5"}, "toy: --part: '1.5' is out of range (0 to 1)"},
        {{"--part", "-0.1"}, "toy: --part: '-0.1' is out of range (0 to 1)"},
        {{"--part", "inf"}, "toy: --part: 'inf' is not a finite number"},
        {{"--part", "nan"}, "toy: --part: 'nan' is not a finite number"},
        {{"--part", "1e999"}, "toy: --part: '1e999' is not a finite number"},
        {{"--mode", "medium"}, "toy: --mode: 'medium' is not one of fast, slow"},
        {{"--size", "3", "x"}, "toy: --size: 'x' is not a whole number"},
        {{"--size", "300", "3"}, "toy: --size: '300' is out of range (1 to 100)"},
        {{"--set", "A"}, "toy: --set: 'A' is not NAME=VALUE"},
        {{"--set", "=1"}, "toy: --set: '=1' is not NAME=VALUE"},
        {{"--set", "NO=1"}, "toy: --set: no such name"},
        // The first wrong thing is the one named.
        {{"--count", "0", "--loud"}, "toy: --count: '0' is out of range (1 to 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Read r;
        CommandLine cl = toy(r);
        EXPECT_EQ(cl.read(c.args), CommandLine::Outcome::Refused);
        EXPECT_EQ(cl.said(), c.refusal);
        // The refusal carries no line end of its own; `parse` prints it with one.
        EXPECT_EQ(cl.said().find('\n'), std::string::npos);
    }
}

TEST(CommandLine, TakesEveryKindOfValue) {
    Read r;
    CommandLine cl = toy(r);
    // One pass takes values at the edges: the largest seed, 100 as the highest size, a lone dash
    // that is a value here and not an option, and --count and --set given more than once.
    ASSERT_EQ(cl.read({"--quiet", "--count", "3",      "--count", "7",      "--seed", "18446744073709551615",
                       "--part",  "0.25",    "--mode", "slow",    "--file", "-",      "--size",
                       "4",       "100",     "--set",  "A=1",     "--set",  "B=x=y",  "--set",
                       "A=2"}),
              CommandLine::Outcome::Run)
        << cl.said();
    EXPECT_TRUE(r.quiet);
    EXPECT_EQ(r.count, 7) << "the last one given counts";
    EXPECT_EQ(r.seed, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(r.thens, 1);
    EXPECT_EQ(r.part, 0.25);
    EXPECT_EQ(r.mode, "slow");
    EXPECT_EQ(r.file, "-");
    EXPECT_EQ(r.w, 4);
    EXPECT_EQ(r.h, 100);
    using Sets = std::vector<std::pair<std::string, std::string>>;
    // A pair is split at its first equals sign, so "B=x=y" gives B the value "x=y". Pairs stay in
    // the order given, and a name given twice is kept twice, unlike --count.
    EXPECT_EQ(r.sets, (Sets{{"A", "1"}, {"B", "x=y"}, {"A", "2"}}));

    Read none;
    CommandLine untouched = toy(none);
    EXPECT_EQ(untouched.read({}), CommandLine::Outcome::Run);
    EXPECT_EQ(none.count, 5);
    EXPECT_EQ(none.thens, 0);
}

TEST(CommandLine, HelpListsEveryOptionOnALineOfItsOwn) {
    Read r;
    CommandLine cl = toy(r);
    // Puts "--file FILE" in the first usage line and makes leaving it out a refusal, so it has to
    // come before `usage` is asked for.
    cl.required("--file");
    // The descriptions start in one column, set by the widest left part: "--mode fast|slow" and
    // "--set NAME=VALUE" have 16 characters, with two spaces before and two after.
    const char* usage =
        "usage: toy --file FILE [OPTION]...\n"
        "Does toy things.\n"
        "\n"
        "  --quiet           say nothing\n"
        "  --count N         how many (1 to 10)\n"
        "  --seed N          the seed (0 to 18446744073709551615)\n"
        "  --part FRACTION   how much (0 to 1)\n"
        "  --after N         from when (at least 2)\n"
        "  --mode fast|slow  how\n"
        "  --file FILE       where\n"
        "  --size W H        how big\n"
        "  --set NAME=VALUE  set one\n"
        "  -h, --help        this text\n";
    EXPECT_EQ(cl.usage(), usage);
    // Asked for anywhere, help wins over a required option left out.
    for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"-h"}, {"--count", "2", "--help"}}) {
        EXPECT_EQ(cl.read(args), CommandLine::Outcome::Help) << args[0];
        EXPECT_EQ(cl.said(), usage);
    }
    EXPECT_EQ(cl.read({"--count", "2"}), CommandLine::Outcome::Refused);
    EXPECT_EQ(cl.said(), "toy: --file: is required");
}

TEST(CommandLine, VersionSaysTheProgramAndItsVersionWhenItHasOne) {
    Read r;
    CommandLine cl = toy(r);
    // Without a version, --version is an option like any unknown one.
    EXPECT_EQ(cl.read({"--version"}), CommandLine::Outcome::Refused);
    EXPECT_EQ(cl.said(), "toy: --version: unknown option (--help lists the options)");
    cl.version("1.2.3");
    for (std::vector<std::string> args : {std::vector<std::string>{"--version"}, {"--count", "2", "--version"}}) {
        EXPECT_EQ(cl.read(args), CommandLine::Outcome::Version) << args[0];
        EXPECT_EQ(cl.said(), "toy 1.2.3\n");
    }
    // Help lists it just above itself.
    const std::string usage = cl.usage();
    EXPECT_NE(usage.find("  --set NAME=VALUE  set one\n"
                         "  --version         print the version and exit\n"
                         "  -h, --help        this text\n"),
              std::string::npos)
        << usage;
}

TEST(CommandLine, MainsArgumentsGiveTheExitCodeAndPrintWhatWasSaid) {
    struct Case {
        std::vector<const char*> argv;
        // Empty means the program should go on and run; a number is the code to leave with, 0
        // after help and 2 after a refusal.
        std::optional<int> code;
        bool out, err;  // something on standard output, on standard error
    } cases[] = {
        {{"toy"}, std::nullopt, false, false},
        {{"toy", "--count", "3"}, std::nullopt, false, false},
        {{"toy", "--help"}, 0, true, false},
        {{"toy", "--count", "30"}, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        Read r;
        CommandLine cl = toy(r);
        // Both streams are captured before `parse` prints and released before the checks, as a
        // failed check reports on standard output and would otherwise land in the captured text.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The first argument is the program's own name and is skipped: "toy" alone is no unknown
        // option.
        std::optional<int> code = cl.parse(int(c.argv.size()), c.argv.data());
        std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(out.empty(), !c.out) << out;
        EXPECT_EQ(err.empty(), !c.err) << err;
        if (c.out) {
            EXPECT_EQ(out, cl.usage());
        }
        if (c.err) {
            EXPECT_EQ(err, "toy: --count: '30' is out of range (1 to 10)\n");
        }
    }
    Read r;
    CommandLine cl = toy(r);
    testing::internal::CaptureStderr();
    // Lets a program turn down a value it only finds bad after reading, in the same form and with
    // the same exit code as `parse`.
    EXPECT_EQ(cl.refuse("--file", "cannot read 'a'"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "toy: --file: cannot read 'a'\n");
}
