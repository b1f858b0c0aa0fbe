// Haptic requests: what reaches the motor after clamping, the log line without a device,
// and the record hook the game's tests count pulses with.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

using namespace puff;

namespace {

// A row carries the input pair, whether a request is expected, and the expected pair. The expected
// numbers are compared only when sent is true, so the zeros in the two unsent rows are never read.
struct VibrateCase {
    const char* label;
    int durationMs, amplitude;
    bool sent;
    int expectMs, expectAmplitude;
};

class Vibrate : public ::testing::TestWithParam<VibrateCase> {};

TEST_P(Vibrate, ClampsToWhatTheMotorTakes) {
    const auto& c = GetParam();
    // The record has to exist before vibrate is called, since the test learns what was requested
    // from it alone.
    HapticsRecord record;
    Haptics::vibrate(c.durationMs, c.amplitude);
    if (!c.sent) {
        EXPECT_EQ(record.count(), 0);
        return;
    }
    // A fatal check, because the next line indexes the list and an empty one has no element 0.
    ASSERT_EQ(record.count(), 1);
    const HapticRequest& r = record.requests()[0];
    EXPECT_EQ(r.kind, HapticRequest::Kind::Vibrate);
    EXPECT_EQ(r.durationMs, c.expectMs);
    EXPECT_EQ(r.amplitude, c.expectAmplitude);
}

// The rows pin both ends of each range: amplitude 300 becomes 255, while 0 and -4 become 1; a
// duration of 60000 becomes 10000, while 0 and -5 send nothing. The label becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, Vibrate,
                         ::testing::Values(VibrateCase{"plain", 100, 60, true, 100, 60},
                                           VibrateCase{"amplitudeZeroIsWeakest", 50, 0, true, 50, 1},
                                           VibrateCase{"amplitudeAboveScale", 50, 300, true, 50, 255},
                                           VibrateCase{"negativeAmplitude", 50, -4, true, 50, 1},
                                           VibrateCase{"zeroDurationAsksNothing", 0, 60, false, 0, 0},
                                           VibrateCase{"negativeDurationAsksNothing", -5, 60, false, 0, 0},
                                           VibrateCase{"overlongIsCapped", 60000, 60, true, 10000, 60}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Haptics, ImpactsKeepTheirStrengthAndUnknownOnesPlayLight) {
    HapticsRecord record;
    Haptics::impact(Impact::Light);
    Haptics::impact(Impact::Heavy);
    // The cast passes a number the test treats as no named strength. It must still be recorded, as
    // Light, so the count below is 3 and not 2.
    Haptics::impact(static_cast<Impact>(7));
    ASSERT_EQ(record.impacts(), 3);
    EXPECT_EQ(record.vibrations(), 0);
    EXPECT_EQ(record.requests()[0].strength, Impact::Light);
    EXPECT_EQ(record.requests()[1].strength, Impact::Heavy);
    EXPECT_EQ(record.requests()[2].strength, Impact::Light);
    // Stronger impacts ask for a longer, harder tap.
    EXPECT_LT(record.requests()[0].durationMs, record.requests()[1].durationMs);
    EXPECT_LT(record.requests()[0].amplitude, record.requests()[1].amplitude);
}

TEST(Haptics, WithoutADeviceEachRequestIsADebugLine) {
    ASSERT_FALSE(Haptics::hasDevice());  // nothing opened the device in this process
    // The capture starts before the two calls so that their lines fall inside its lifetime.
    log::Capture capture;
    Haptics::vibrate(200, 100);
    Haptics::impact(Impact::Medium);
    EXPECT_TRUE(capture.contains("haptics: vibrate 200 ms at 100", log::Level::Debug));
    EXPECT_TRUE(capture.contains("haptics: impact medium", log::Level::Debug));
}

TEST(Haptics, RecordsNestAndTheOuterOneResumesAfterTheInner) {
    HapticsRecord outer;
    Haptics::vibrate(10, 10);
    {
        // The inner braces end this record's life before the third vibrate. The 20 ms request and
        // the impact therefore count for inner alone, and outer holds just the 10 ms and 30 ms
        // requests.
        HapticsRecord inner;
        Haptics::vibrate(20, 20);
        Haptics::impact(Impact::Light);
        EXPECT_EQ(inner.count(), 2);
    }
    Haptics::vibrate(30, 30);
    ASSERT_EQ(outer.count(), 2);
    EXPECT_EQ(outer.requests()[0].durationMs, 10);
    EXPECT_EQ(outer.requests()[1].durationMs, 30);
    outer.clear();
    EXPECT_EQ(outer.count(), 0);
}

TEST(Haptics, InitAndShutdownAreSafeToRepeatAndRequestsStillArrive) {
    const bool ok = initHaptics();
    // Compared with the first result rather than with true, so the test holds on machines with and
    // without a haptic device.
    EXPECT_EQ(initHaptics(), ok);  // a second init changes nothing
    HapticsRecord record;
    Haptics::vibrate(100, 60);  // whether or not a device is attached here
    EXPECT_EQ(record.count(), 1);
    shutdownHaptics();
    shutdownHaptics();
    EXPECT_FALSE(Haptics::hasDevice());
}

}  // namespace
