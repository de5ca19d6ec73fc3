// Wires answer with their default until an object is installed, and say
// so; stubs raise "not available yet" with their name and are listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/errors.h"
#include "platform/tests/test_support.h"
#include "platform/trace.h"
#include "platform/wiring.h"

namespace {

// Not abstract, because the wire needs a working object to answer with while none is installed.
class Greeter {
  public:
    virtual ~Greeter() = default;
    virtual int greet(int times) { return 0 * times; }
};

class LoudGreeter final : public Greeter {
  public:
    int greet(int times) override { return 10 * times; }
};

// Global, so whatever a test installs stays in place for later tests unless it is taken out again.
Wire<Greeter> g_greeter("Greeter");

// The arguments are the return type, the name, the parameter types and the value the stub returns;
// a void stub leaves the last one empty.
JW_STUB(int, Test_NotBuiltAnswer, (int), 7)
JW_STUB(void, Test_NotBuiltAction, (), )
JW_STUB_QUIET(int, Test_NotBuiltStep, (int), 5)

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

TEST(WiringTest, AWireAnswersWithItsDefaultUntilAnObjectIsInstalled) {
    EXPECT_EQ(g_greeter->greet(3), 0);
    EXPECT_TRUE(listed(Wiring_DefaultWires(), "Greeter"));
    LoudGreeter loud;
    g_greeter.install(&loud);
    EXPECT_EQ(g_greeter->greet(3), 30);
    EXPECT_FALSE(listed(Wiring_DefaultWires(), "Greeter"));
    // Installing null brings the default back. It also has to happen before the test returns,
    // since the wire outlives the local object it points to.
    g_greeter.install(nullptr);
    EXPECT_EQ(g_greeter->greet(3), 0);
    EXPECT_TRUE(listed(Wiring_DefaultWires(), "Greeter"));
}

TEST(WiringTest, AStubSaysNotAvailableYetWithItsNameAndTracesIt) {
    // Clears errors left by earlier code, so that exactly two are counted below.
    test::drainErrors();
    std::vector<std::string> traces;
    L20_SetTraceSink([&](std::string_view line) { traces.emplace_back(line); });
    EXPECT_EQ(Test_NotBuiltAnswer(1), 7);
    Test_NotBuiltAction();
    // The sink holds a reference to the local vector, so it is removed before that vector goes
    // away.
    L20_SetTraceSink({});
    const auto errors = test::drainErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (test::Error{kErrFeatureUnavailable, "Test_NotBuiltAnswer"}));
    EXPECT_EQ(errors[1], (test::Error{kErrFeatureUnavailable, "Test_NotBuiltAction"}));
    EXPECT_EQ(traces, (std::vector<std::string>{"not built yet: Test_NotBuiltAnswer",
                                                "not built yet: Test_NotBuiltAction"}));
    const auto linked = Wiring_LinkedStubs();
    EXPECT_TRUE(listed(linked, "Test_NotBuiltAnswer"));
    EXPECT_TRUE(listed(linked, "Test_NotBuiltAction"));
    // The names come back in sorted order, whatever order the stubs were defined in.
    EXPECT_TRUE(std::ranges::is_sorted(linked));
}

// Unlike the other kind, a quiet stub leaves no pending error. Two calls give two trace lines, so
// repeated calls are not merged.
TEST(WiringTest, AQuietStubOnlyTracesAndIsListed) {
    test::drainErrors();
    std::vector<std::string> traces;
    L20_SetTraceSink([&](std::string_view line) { traces.emplace_back(line); });
    EXPECT_EQ(Test_NotBuiltStep(1), 5);
    EXPECT_EQ(Test_NotBuiltStep(2), 5);
    L20_SetTraceSink({});
    EXPECT_TRUE(test::drainErrors().empty());
    EXPECT_EQ(traces, (std::vector<std::string>{"not built yet: Test_NotBuiltStep",
                                                "not built yet: Test_NotBuiltStep"}));
    EXPECT_TRUE(listed(Wiring_LinkedStubs(), "Test_NotBuiltStep"));
}

}  // namespace
