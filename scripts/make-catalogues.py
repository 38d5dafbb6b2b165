#!/usr/bin/env python3
"""Writes the demonstration treatment catalogues content/treatmnt.kvd and content/treatmntbc.kvd.

The protocols are fictional; heads and powers match content/headinfo.kvd. Run from the repository
root; the output is deterministic.
"""
import os

# Maximum power of each head in tenths of mW (headinfo.kvd's total optical power × 10).
MAX_POWER = {
    "QX-R40": 400, "QX-I80": 800, "QX-I200": 2000, "QX-I500": 5000, "QA-R12": 600, "QA-R36": 1800,
    "QA-R70": 1500, "QA-I36": 3600, "QA-I120": 12000, "QA-B90R": 4500, "QA-B90I": 4500,
    "QX-B50R": 500, "QX-B50I": 500,
}


def step(head, seconds, percent=100, mode=0, a=0, b=0, pause=0, waveform=0, optional=0):
    peak = MAX_POWER[head] * percent // 100
    if mode == 1:
        average = (peak * b + 50) // 100
    elif mode == 2:
        average = (peak * a + (a + b) // 2) // (a + b)
    else:
        average = peak
    return f"\t\t\t{head} {seconds} {mode} {pause} {percent} {peak} {average} {a} {b} {waveform} {optional}"


def cw(head, seconds, percent=100, **kw):
    return step(head, seconds, percent, 0, **kw)


def mod(head, seconds, hz100, duty, percent=100, waveform=0, **kw):
    return step(head, seconds, percent, 1, hz100, duty, waveform=waveform, **kw)


def pulsed(head, seconds, on, off, percent=100, **kw):
    return step(head, seconds, percent, 2, on, off, **kw)


def entry(name, repeat, count, tutor, steps):
    lines = [f"\t\t{name}", f"\t\t\t{repeat} {count} {len(steps)}", f"\t\t\t{tutor}"]
    return lines + steps


def tips(name, tutor):
    return entry(name, 0, 0, tutor, [])


def write(path, tree):
    out = []
    for a, groups in tree:
        out.append(a)
        for b, entries in groups:
            out.append("\t" + b)
            for e in entries:
                out.extend(e)
    with open(path, "w", newline="\n", encoding="cp1252") as f:
        f.write("\n".join(out) + "\n")


T = "kelvora\\"  # tutor links are relative to the tutor folder

STANDARD = [
    ("Musculoskeletal", [
        ("Knee", [
            entry("Osteoarthritis", 2, 10, T + "knee_oa.tut", [cw("QA-I120", 180, 80), cw("QX-I200", 60, pause=1)]),
            entry("Ligament strain", 1, 8, T + "knee_lig.tut", [mod("QA-I36", 120, 1000, 50), cw("QX-I80", 45)]),
            entry("Patellar tendinopathy", 2, 6, "", [pulsed("QX-I500", 90, 200, 800)]),
            tips("Knee treatment tips", T + "kneetips.tut"),
        ]),
        ("Shoulder", [
            entry("Rotator cuff tendinopathy", 2, 10, T + "shoulder.tut", [cw("QA-I120", 240, 70), mod("QX-I200", 60, 500, 50)]),
            entry("Frozen shoulder", 3, 12, T + "shoulder.tut", [cw("QA-I36", 300), cw("QX-I80", 60, optional=1)]),
            entry("Bursitis", 2, 8, "", [mod("QA-I120", 180, 1000, 30, waveform=1)]),
        ]),
        ("Back and Neck", [
            entry("Lower back pain", 2, 10, T + "back.tut", [cw("QA-I120", 300, 90), cw("QA-I120", 300, 90, pause=1)]),
            entry("Neck stiffness", 2, 8, T + "neck.tut", [mod("QA-I36", 180, 1000, 50), cw("QX-I200", 60)]),
            entry("Sciatica", 1, 10, "", [pulsed("QX-I500", 120, 500, 500), cw("QA-I120", 240)]),
            entry("Muscle spasm", 1, 6, "", [mod("QA-R36", 180, 1000, 50, waveform=2)]),
        ]),
    ]),
    ("Skin and Wounds", [
        ("Wound Healing", [
            entry("Venous leg ulcer", 2, 12, T + "ulcer.tut", [cw("QA-R36", 240, 60), cw("QA-R12", 120, 80, optional=1)]),
            entry("Diabetic foot ulcer", 2, 15, T + "ulcer.tut", [cw("QA-R36", 300, 50)]),
            entry("Surgical incision", 1, 6, "", [cw("QA-R12", 120), mod("QX-R40", 60, 1000, 50)]),
            entry("Pressure sore", 2, 12, "", [cw("QA-R70", 240, 70)]),
        ]),
        ("Dermatology", [
            entry("Acne", 3, 8, T + "acne.tut", [cw("QA-R36", 180, 80)]),
            entry("Herpes simplex", 1, 4, "", [cw("QX-R40", 60), cw("QX-R40", 60, pause=1, optional=1)]),
            entry("Psoriasis plaque", 3, 10, "", [mod("QA-R70", 240, 1000, 50)]),
            tips("Skin care tips", T + "skintips.tut"),
        ]),
        ("Scars", [
            entry("Hypertrophic scar", 3, 12, T + "scar.tut", [cw("QA-R12", 180), cw("QX-R40", 30)]),
            entry("Burn scar", 3, 12, "", [cw("QA-R36", 240, 60)]),
            entry("Post-surgical scar", 7, 6, "", [mod("QX-R40", 90, 500, 50)]),
        ]),
    ]),
    ("Pain Relief", [
        ("Nerve Pain", [
            entry("Trigeminal neuralgia", 2, 10, T + "nerve.tut", [pulsed("QX-I80", 60, 100, 900)]),
            entry("Carpal tunnel", 2, 12, T + "carpal.tut", [cw("QX-I200", 90), mod("QA-I36", 120, 1000, 50)]),
            entry("Post-herpetic pain", 2, 10, "", [mod("QA-I120", 240, 1000, 50)]),
        ]),
        ("Joint Pain", [
            entry("Rheumatoid hand", 2, 12, T + "rheuma.tut", [cw("QA-I36", 180, 70), cw("QX-I80", 30, pause=1),
                                                               cw("QX-I80", 30)]),
            entry("Temporomandibular joint", 2, 8, "", [cw("QX-I80", 60)]),
            entry("Gout flare", 1, 5, "", [pulsed("QX-I500", 60, 1000, 1000)]),
        ]),
        ("Headache", [
            entry("Tension headache", 1, 6, T + "headache.tut", [mod("QA-R36", 180, 1000, 50)]),
            entry("Cervicogenic headache", 2, 8, "", [cw("QX-I200", 60), mod("QA-I36", 120, 500, 50)]),
            tips("Headache tips", T + "headtips.tut"),
        ]),
    ]),
    ("Sports Injuries", [
        ("Ankle and Foot", [
            entry("Ankle sprain", 1, 6, T + "ankle.tut", [cw("QA-I36", 180), cw("QX-I200", 45)]),
            entry("Plantar fasciitis", 2, 10, T + "plantar.tut", [pulsed("QX-I500", 120, 400, 600), cw("QA-I120", 180)]),
            entry("Achilles tendinopathy", 2, 10, "", [mod("QX-I200", 90, 1000, 50)]),
        ]),
        ("Muscle", [
            entry("Hamstring strain", 1, 8, T + "muscle.tut", [cw("QA-I120", 240, 80)]),
            entry("Calf tear", 1, 8, "", [cw("QA-I120", 240), cw("QX-I500", 60, 60, optional=1)]),
            entry("Delayed onset soreness", 1, 3, "", [mod("QA-I120", 180, 1000, 70)]),
        ]),
        ("Elbow and Wrist", [
            entry("Tennis elbow", 2, 10, T + "elbow.tut", [cw("QX-I200", 60), pulsed("QX-I80", 60, 250, 750)]),
            entry("Golfer's elbow", 2, 10, T + "elbow.tut", [cw("QX-I200", 60)]),
            entry("De Quervain's tenosynovitis", 2, 8, "", [cw("QX-I80", 90)]),
        ]),
    ]),
]

BICOLOUR = [
    ("Dual Colour Wound Care", [
        ("Chronic Wounds", [
            entry("Venous ulcer, dual colour", 2, 12, T + "bc_ulcer.tut",
                  [cw("QA-B90R", 120, 70), cw("QA-B90I", 120, 70, pause=1)]),
            entry("Diabetic ulcer, dual colour", 2, 15, T + "bc_ulcer.tut",
                  [cw("QA-B90R", 180), cw("QA-B90I", 180, pause=1)]),
            entry("Pressure sore, dual colour", 2, 12, "",
                  [mod("QA-B90R", 120, 1000, 50), mod("QA-B90I", 120, 1000, 50, pause=1)]),
        ]),
        ("Acute Wounds", [
            entry("Surgical wound", 1, 6, T + "bc_wound.tut", [cw("QA-B90R", 90), cw("QA-B90I", 90, pause=1)]),
            entry("Abrasion", 1, 4, "", [cw("QA-B90R", 60)]),
            tips("Dual colour wound tips", T + "bc_tips.tut"),
        ]),
    ]),
    ("Dual Colour Pain", [
        ("Joints", [
            entry("Knee osteoarthritis, dual colour", 2, 10, T + "bc_knee.tut",
                  [cw("QA-B90R", 120), cw("QA-B90I", 180, pause=1), cw("QX-B50R", 30), cw("QX-B50I", 30, pause=1)]),
            entry("Hand arthritis, dual colour", 2, 10, "",
                  [pulsed("QX-B50R", 60, 200, 800), pulsed("QX-B50I", 60, 200, 800, pause=1)]),
        ]),
        ("Soft Tissue", [
            entry("Lower back, dual colour", 2, 10, T + "bc_back.tut",
                  [mod("QA-B90R", 150, 500, 50), mod("QA-B90I", 150, 500, 50, pause=1)]),
            entry("Shoulder, dual colour", 2, 10, "",
                  [cw("QA-B90R", 120), cw("QA-B90I", 120, pause=1, optional=1)]),
        ]),
    ]),
]

if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    write(os.path.join(root, "treatmnt.kvd"), STANDARD)
    write(os.path.join(root, "treatmntbc.kvd"), BICOLOUR)
