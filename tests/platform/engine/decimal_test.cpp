// Decimal numbers from text, the same on every platform.
#include <gtest/gtest.h>

#include "platform/engine/decimal.h"

namespace {

TEST(DecimalTest, TakesPlainDecimalsAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        // Read only when ok is true; the zeros of the refused texts are filler.
        double value;
    } cases[] = {
        {"0", true, 0},        {"12", true, 12},     {"-3.25", true, -3.25}, {".5", true, 0.5},
        {"5.", true, 5},       {"1e3", true, 1000},  {"2.5E-1", true, 0.25}, {"-0", true, 0},
        {"", false, 0},        {"-", false, 0},      {".", false, 0},        {"+1", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},     {"1e", false, 0},       {"1e+", false, 0},
        {"0x10", false, 0},    {"inf", false, 0},    {"nan", false, 0},      {"1,5", false, 0},
        {"1e999", false, 0},   {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value. A refused text must leave the output as it was, so 42 has to be still
        // there.
        double d = 42;
        EXPECT_EQ(engine::parseDecimal(c.text, d), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(d, c.ok ? c.value : 42) << c.text;
    }
    float f = 1;
    // 1e300 is a valid double, so the float form needs a range check of its own. On failure it too
    // leaves its output at the old value.
    EXPECT_FALSE(engine::parseDecimal("1e300", f)) << "beyond float";
    EXPECT_FLOAT_EQ(f, 1);
    // 0.1 has no exact binary form, so the result is compared with the nearest float.
    EXPECT_TRUE(engine::parseDecimal("0.1", f));
    EXPECT_FLOAT_EQ(f, 0.1f);
}

}  // namespace
