/*
 * Exercises static calls addressed by class, method name and JNI-style signature, from parsing the
 * signature string to reading a typed result. A handler put in the shared registry gets its
 * arguments as a vector of Value, and what it returns comes back through callStatic or a typed
 * helper such as callInt. The Signature tests need no state, while the BridgeTest ones share the
 * registry, the backend and the log sink, which the fixture resets around each test. The log tells
 * failures apart: an absent method is an empty result without an error line, while a malformed
 * call, registration or result leaves one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/javabridge/bridge.h"
#include "platform/javabridge/registry.h"

using namespace javabridge;

namespace {

const std::string kCls = "org/example/Bridge";

// Clears the registry and collects the error lines of the log.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry and the backend outlive a single test, so both are reset here and again in
        // TearDown; a handler or backend left behind would answer the next test's calls.
        registry().clear();
        setBackend(nullptr);
        // Only Error lines are kept, so the counts in the tests ignore lines of other levels.
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& msg) {
            if (level == engine::log::Level::Error) errors.push_back(msg);
        });
    }
    void TearDown() override {
        // The sink's lambda holds a pointer to this fixture, so it has to go before the fixture
        // does; a later log line would otherwise write into a destroyed vector.
        engine::log::setSink({});
        // Some handlers capture locals of the test body by reference, and those are gone by now.
        registry().clear();
        setBackend(nullptr);
    }
    std::vector<std::string> errors;
};

}  // namespace

TEST(Signature, ParsesTheTypesTheBridgeCarries) {
    struct Case {
        const char* sig;
        std::vector<JType> params;
        JType result;
    };
    const Case cases[] = {
        {"()V", {}, JType::Void},
        {"()Z", {}, JType::Boolean},
        {"(I)Ljava/lang/String;", {JType::Int}, JType::String},
        {"(Ljava/lang/String;)D", {JType::String}, JType::Double},
        {"(Ljava/lang/String;I)V", {JType::String, JType::Int}, JType::Void},
        {"(ZIDLjava/lang/String;)I", {JType::Boolean, JType::Int, JType::Double, JType::String}, JType::Int},
    };
    for (const auto& c : cases) {
        auto sig = parseSignature(c.sig);
        // The next lines dereference the result, so a row that fails to parse must end the test.
        ASSERT_TRUE(sig) << c.sig;
        EXPECT_EQ(sig->params, c.params) << c.sig;
        EXPECT_EQ(sig->result, c.result) << c.sig;
    }
}

TEST(Signature, RefusesWhatItCannotCarry) {
    // Besides broken syntax, this refuses long, float, array and object types other than String,
    // and void as a parameter. The rows with an extra V or a trailing space require the whole text
    // to be used up, not just a valid beginning.
    for (const char* sig : {"", "V", "()", "(I", "(V)V", "(J)V", "()F", "([I)V", "(Ljava/lang/Object;)V",
                            "(Ljava/lang/String)V", "()VV", "(I)V ", "I)V"}) {
        EXPECT_FALSE(parseSignature(sig)) << '"' << sig << '"';
    }
}

TEST(Signature, StringLiteralsBecomeTextValues) {
    // A string literal is a pointer, and C++ converts pointers to bool more readily than to
    // std::string, so without special care a literal could end up as a Boolean.
    Value v = "default";
    EXPECT_EQ(typeOf(v), JType::String);
    EXPECT_EQ(std::get<std::string>(v), "default");
}

TEST_F(BridgeTest, PresentMethodGetsItsArgumentsAndReturnsItsResult) {
    std::vector<Value> seen;
    registry().add(kCls, "show", "(Ljava/lang/String;I)Z", [&](const std::vector<Value>& args) {
        seen = args;
        return Value(true);
    });
    auto r = callStatic(kCls, "show", "(Ljava/lang/String;I)Z", {std::string("reward"), 7});
    ASSERT_TRUE(r);
    // std::get throws when another type is held, so this checks the result's type as well as its
    // value.
    EXPECT_EQ(std::get<bool>(*r), true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<std::string>(seen[0]), "reward");
    EXPECT_EQ(std::get<int32_t>(seen[1]), 7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BridgeTest, MissingMethodsReadAsMissingWithoutAnError) {
    // The handler can read a[0] as an int unchecked because a call's arguments are matched against
    // "(I)I" before it runs.
    registry().add(kCls, "value", "(I)I", [](const std::vector<Value>& a) { return Value(std::get<int32_t>(a[0]) * 2); });
    struct Case {
        const char* what;
        std::string cls, name, sig;
    };
    const Case cases[] = {
        {"other class", "org/example/Other", "value", "(I)I"},
        {"other name", kCls, "values", "(I)I"},
        {"same name, other signature", kCls, "value", "(Ljava/lang/String;)I"},
    };
    for (const auto& c : cases) {
        std::vector<Value> args;
        // The arguments fit the row's own signature, so the empty result comes from the lookup; a
        // mismatch would also log an error and fail the check below.
        if (c.sig == "(I)I") args = {3};
        else args = {std::string("x")};
        EXPECT_FALSE(callStatic(c.cls, c.name, c.sig, args)) << c.what;
    }
    EXPECT_TRUE(errors.empty());
    // The registered entry still answers after the failed lookups: 21 * 2 = 42.
    EXPECT_EQ(callInt(kCls, "value", "(I)I", {21}), 42);
}

TEST_F(BridgeTest, MalformedCallsAreLoggedAndNeverReachTheHandler) {
    int calls = 0;
    const std::string sig = "(Ljava/lang/String;I)V";
    registry().add(kCls, "show", sig, [&](const std::vector<Value>&) {
        ++calls;
        return Value(Void{});
    });
    struct Case {
        const char* what;
        std::string sig;
        std::vector<Value> args;
    };
    // Six rows keep the registered signature and vary the arguments, the last breaks the signature
    // itself. No numeric conversion is made: 1.0 and true are both refused for an int.
    const Case cases[] = {
        {"too few arguments", sig, {std::string("a")}},
        {"too many arguments", sig, {std::string("a"), 1, 2}},
        {"no arguments", sig, {}},
        {"types swapped", sig, {1, std::string("a")}},
        {"bool for int", sig, {std::string("a"), true}},
        {"double for int", sig, {std::string("a"), 1.0}},
        {"unparsable signature", "(Ljava/lang/String;I", {std::string("a"), 1}},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the count below belongs to that row alone.
        errors.clear();
        EXPECT_FALSE(callStatic(kCls, "show", c.sig, c.args)) << c.what;
        EXPECT_EQ(errors.size(), 1u) << c.what;
    }
    EXPECT_EQ(calls, 0);
    // A correct call raises the count from 0 to 1, which shows that the zero above was due to the
    // refusals and not to an unreachable handler.
    EXPECT_TRUE(callVoid(kCls, "show", sig, {std::string("a"), 1}));
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, HandlerResultOfTheWrongTypeReadsAsMissing) {
    // Here the call is well formed and the handler does run; its result is dropped because an int
    // is not the String that the signature promises.
    registry().add(kCls, "config", "(I)Ljava/lang/String;", [](const std::vector<Value>&) { return Value(5); });
    // A void method has to return Void{}; a bool is a wrong type too.
    registry().add(kCls, "quit", "()V", [](const std::vector<Value>&) { return Value(true); });
    EXPECT_FALSE(callString(kCls, "config", "(I)Ljava/lang/String;", {8}));
    EXPECT_FALSE(callVoid(kCls, "quit", "()V"));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(BridgeTest, TypedHelperOfTheWrongResultTypeIsRefused) {
    int calls = 0;
    registry().add(kCls, "ratio", "(Ljava/lang/String;)D", [&](const std::vector<Value>&) {
        ++calls;
        return Value(0.5);
    });
    // The helper compares its own type with the signature's result before calling, so the
    // handler's side effects do not happen: calls stays 0.
    EXPECT_FALSE(callInt(kCls, "ratio", "(Ljava/lang/String;)D", {std::string("k")}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(callDouble(kCls, "ratio", "(Ljava/lang/String;)D", {std::string("k")}), 0.5);
}

TEST_F(BridgeTest, RegistrationRefusesBadSignaturesAndEmptyHandlers) {
    EXPECT_FALSE(registry().add(kCls, "a", "(J)V", [](const std::vector<Value>&) { return Value(Void{}); }));
    EXPECT_FALSE(registry().add(kCls, "b", "()V", Handler{}));
    // A refused registration leaves no entry behind, and each of the two logs one error.
    EXPECT_EQ(registry().size(), 0u);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(BridgeTest, RegistrationReplacesAndRemoves) {
    registry().add(kCls, "n", "()I", [](const std::vector<Value>&) { return Value(1); });
    // The key is class, name and signature together, so this replaces the handler above, while the
    // same method in another class is a separate entry.
    registry().add(kCls, "n", "()I", [](const std::vector<Value>&) { return Value(2); });
    registry().add("org/example/Other", "n", "()I", [](const std::vector<Value>&) { return Value(3); });
    EXPECT_EQ(callInt(kCls, "n", "()I"), 2);
    registry().removeClass(kCls);
    EXPECT_FALSE(callInt(kCls, "n", "()I"));
    EXPECT_EQ(callInt("org/example/Other", "n", "()I"), 3);
    EXPECT_TRUE(registry().remove("org/example/Other", "n", "()I"));
    EXPECT_FALSE(registry().has("org/example/Other", "n", "()I"));
}

TEST_F(BridgeTest, HandlerMayChangeTheRegistryWhileItRuns) {
    // A host method that removes itself and calls another: must not deadlock
    // or run a destroyed handler.
    registry().add(kCls, "inner", "()I", [](const std::vector<Value>&) { return Value(9); });
    registry().add(kCls, "once", "()I", [](const std::vector<Value>&) {
        registry().remove(kCls, "once", "()I");
        return Value(*callInt(kCls, "inner", "()I") + 1);
    });
    // The first call gives 9 + 1 = 10 even though the entry is removed midway; the second finds
    // nothing.
    EXPECT_EQ(callInt(kCls, "once", "()I"), 10);
    EXPECT_FALSE(callInt(kCls, "once", "()I"));
}

TEST_F(BridgeTest, InstalledBackendTakesEveryCallUntilReset) {
    struct Fake : Backend {
        std::vector<std::string> calls;
        std::optional<Value> invoke(const std::string& cls, const std::string& name, const std::string& sig,
                                    const Signature&, const std::vector<Value>&) override {
            calls.push_back(cls + "." + name + sig);
            return Value(11);
        }
    };
    // The test keeps its own reference, so the recorded calls can be read whatever the bridge does
    // with its copy.
    auto fake = std::make_shared<Fake>();
    registry().add(kCls, "n", "()I", [](const std::vector<Value>&) { return Value(1); });
    setBackend(fake);
    EXPECT_EQ(callInt(kCls, "n", "()I"), 11);
    EXPECT_FALSE(callInt(kCls, "n", "(I)I", {true}));  // checked before the backend sees it
    // One entry only: the call with a bool for an int left no trace here.
    EXPECT_EQ(fake->calls, std::vector<std::string>{kCls + ".n()I"});
    setBackend(nullptr);
    // The registered handler stayed in place while the backend was installed and answers again
    // once it is reset.
    EXPECT_EQ(callInt(kCls, "n", "()I"), 1);
}
