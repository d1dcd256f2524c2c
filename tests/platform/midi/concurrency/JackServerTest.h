#pragma once
// The fixture of the tests against a JACK server: each test gets a private server of its own,
// and is skipped where none can run.
#include <gtest/gtest.h>

#include "platform/midi/concurrency/JackTestServer.h"

namespace velmora::midi::testing {

class JackServerTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        // The library's client thread prefaults a stack larger than ThreadSanitizer leaves it.
        GTEST_SKIP() << "the JACK client library cannot run under ThreadSanitizer";
#endif
        if (!server_.Running())
            GTEST_SKIP() << "no JACK server for this test: " << server_.WhyNot();
    }
    JackTestServer server_;
};

}  // namespace velmora::midi::testing
