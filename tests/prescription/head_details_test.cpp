/*
 * Checks the figures HeadDetailsForm shows for sample catalogue heads, each read by numeric field
 * id, and the source selector that appears only when a head has more than one source. Changing the
 * source with setSource reads that source's figures into the same field ids.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "prescription/head_details_form.h"
#include "prescription/head_records.h"

namespace kelvora {
namespace {

TEST(HeadDetails, FiguresOfATwoSourceHead) {
    test::SampleHeads heads;
    const HeadDetailsForm form(heads, "QX-I500");
    EXPECT_EQ(form.field(1801), "1.05");
    EXPECT_EQ(form.field(1802), "3B");
    EXPECT_EQ(form.field(1803), "multi");
    EXPECT_EQ(form.field(1804), "2");
    EXPECT_EQ(form.field(1805), "500");
    EXPECT_EQ(form.field(1806), "3.00");
    EXPECT_EQ(form.field(1807), "166.6"); // truncated, not rounded
    EXPECT_EQ(form.field(1811), "LD");
    EXPECT_EQ(form.field(1812), "InGaAs");
    EXPECT_EQ(form.field(1814), "980");
    EXPECT_EQ(form.field(1815), "4.0");
    EXPECT_EQ(form.field(1816), "12,36");
    EXPECT_EQ(form.field(1817), "250.0");
    EXPECT_TRUE(form.sourceSpinVisible());
}

TEST(HeadDetails, SingleSourceHasNoSpin) {
    test::SampleHeads heads;
    const HeadDetailsForm form(heads, "QX-R 160 - Red Laser");
    EXPECT_EQ(form.field(1800), "QX-R 160 - Red Laser");
    EXPECT_EQ(form.field(1807), "400.0");
    EXPECT_FALSE(form.sourceSpinVisible());
}

TEST(HeadDetails, NoDensityWithoutArea) {
    test::SampleHeads heads;
    // Fills the first slot past count() with a head built in the test; each line after the two
    // names carries a leading tab, the same form the catalogue file is rewritten with in the head
    // update tests.
    HeadRecord& r = heads.headCatalogue().slots[static_cast<std::size_t>(heads.headCatalogue().count())];
    r = {"QX-Z10", "QX-Z10", "\t1.00", "\t1 3R 0 40 0", "\t0A", "\t1 1 AlGaInP 3 660 20 8 30 400"};
    const HeadDetailsForm form(heads, "QX-Z10");
    EXPECT_EQ(form.field(1806), "0.00");
    EXPECT_EQ(form.field(1807), "");
}

TEST(HeadDetails, SecondSourceOfABiColourHeadIsItsOtherColour) {
    test::SampleHeads heads;
    HeadDetailsForm form(heads, "QX-B50R");
    EXPECT_EQ(form.sourceCount(), 2);
    EXPECT_EQ(form.field(1814), "650");
    form.setSource(2);
    EXPECT_EQ(form.field(1808), "2");
    EXPECT_EQ(form.field(1814), "810");
    EXPECT_EQ(form.field(1812), "GaAlAs");
    form.setSource(1);
    EXPECT_EQ(form.field(1814), "650");
    // A request beyond sourceCount() is clamped to the last source: starting from source 1, asking
    // for 5 selects 2.
    form.setSource(5);
    EXPECT_EQ(form.source(), 2);
}

} // namespace
} // namespace kelvora
