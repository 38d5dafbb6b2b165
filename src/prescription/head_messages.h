#pragma once

// The MCU's head messages: "HI" (1) head identity, "FP" (2) parameters, "DP" (3) calculation
// parameters, "SS" (4) source, "LH" (5) attached heads (handled by Heads).
namespace kelvora {

enum HeadMessage {
    kHeadIdentity = 1,
    kHeadParameters = 2,
    kHeadCrunch = 3,
    kHeadSource = 4,
    kAttachedHeads = 5
};

} // namespace kelvora
