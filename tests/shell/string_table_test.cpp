/*
 * Tests the text table looked up by number: the exact bytes of several texts, backslashes kept as
 * written, an empty result for an unknown id, and correct results under concurrent callers.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "shell/string_table.h"

using namespace kelvora;

TEST(StringTable, QuotedTextsAreWindows1252) {
    // The expected text contains a raw Windows-1252 byte, so LoadString returns the text in that
    // encoding without converting it.
    EXPECT_EQ(LoadString(1), "Kelvora\xAE Rezedodidedu 4.6");
    EXPECT_EQ(LoadString(10),
              "Kelvora\xAE is already running!\n\nIt is only possible to run a single instance.");
    EXPECT_EQ(LoadString(69), "KelvoraError.txt");
    EXPECT_EQ(LoadString(70), "patients\\");
    EXPECT_EQ(LoadString(233), " - ");
}

// Paths in the texts keep their separators, whether escaped or not.
TEST(StringTable, BackslashesInTextsSurvive) {
    EXPECT_NE(LoadString(906).find("(catalogues, patients\\, tutor\\)"), std::string::npos)
        << LoadString(906);
    EXPECT_NE(LoadString(1703).find("a \\ is added"), std::string::npos);
}

TEST(StringTable, MissingIdGivesNothing) {
    EXPECT_FALSE(hasString(99999));
    // An unknown id gives an empty string rather than an error.
    EXPECT_EQ(LoadString(99999), "");
}

TEST(StringTable, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < 2000; ++i) {
                // Each thread alternates between ids 256 and 257, offset by its index t so that
                // threads ask for different ids at the same step, and counts wrong texts in its
                // own slot, so no counter is shared.
                const int id = (i + t) % 2 ? 256 : 257;
                if (LoadString(id) != (id == 256 ? "Treatment stopped/completed." : "Treatment running."))
                    ++mismatches[t];
            }
        });
    for (auto& th : threads) th.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}
