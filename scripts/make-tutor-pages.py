#!/usr/bin/env python3
"""Writes the help pages content/tutor/kelvora/*.tut: the start page, the main information page,
one page for every dialog's help key and one page for every tutor link of the sample catalogues
(the protocol pages are described from the catalogue itself, so their figures always agree).

Page file: title, picture (relative to tutor\\), previous page, next page, then the body. Body
lines join with a blank; a line starting with a blank starts a new line; an empty line separates
paragraphs. Run from anywhere; the output is deterministic (Windows-1252, LF line ends).
"""
import importlib.util
import os
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "tutor" / "kelvora"
P = "kelvora\\"

loader = importlib.util.spec_from_file_location("catalogues", ROOT / "scripts" / "make-catalogues.py")
catalogues = importlib.util.module_from_spec(loader)
loader.loader.exec_module(catalogues)


def body_lines(paragraphs):
    """Paragraphs are strings; a paragraph given as a list is a list of items, one per line."""
    lines = []
    for i, para in enumerate(paragraphs):
        if isinstance(para, list):
            # Each item starts with a blank, which starts a new line; one file line per item.
            lines.extend(" - " + item for item in para)
        else:
            if i:
                lines.append("")
            lines.extend(textwrap.wrap(para, 96))
    return [l.replace("\\", "\\\\") for l in lines]


def write_page(name, title, picture, previous, nxt, paragraphs):
    text = "\n".join([title, picture, previous, nxt] + body_lines(paragraphs)) + "\n"
    (OUT / name).write_bytes(text.encode("cp1252"))


# Dialog pages, in the order the Next button walks them.
GUIDE = [
    ("kelvora.tut", "Kelvora\u00ae Tutor: getting started", "", [
        "Welcome to Kelvora\u00ae Rezedodidedu, the practitioner's program of the Kelvora light and laser "
        "therapy system. These pages explain each window of the program. Use \"Next page >>\" and "
        "\"<< Previous page\" to walk through them, and \"Close Tutor\" to return to your work.",
        "The \"Help\" button of a dialog opens the page that belongs to that dialog. \"INFO\" in the "
        "main window opens an overview of the main window, and the \"Info...\" button under "
        "Prescription Details opens the page of the current treatment, when the catalogue gives it one.",
        "A typical session:",
        ["Select the patient with \"Existing...\" (or create one with \"New...\").",
         "Choose a treatment with \"Prescribe treatment\" and accept it.",
         "Plug in the head that the status line names and press \"Enable\".",
         "When the treatment ends, add a comment if you wish; the application is written to the patient's history."],
        "Kelvora\u00ae is for use by qualified practitioners only. The sample treatments that come with "
        "this demonstration are examples of how the catalogue is organised, not clinical advice.",
    ]),
    ("maininfo.tut", "The main window", "kelvora\\mainwin.bmp", [
        "The main window fills the screen. Along the top are the command buttons EXIT, DOWNLOAD, "
        "INFO, HELP, CONFIG and ABOUT; Alt and the underlined letter (Alt+X, Alt+D, Alt+I, Alt+H, "
        "Alt+C, Alt+A) work as well.",
        "Treatment Control shows what the Professional Unit reports: the status line, the elapsed time "
        "of the treatment and the Enable, Pause and End Treatment buttons. The panel turns orange while "
        "a treatment runs.",
        "Patient Profile holds the patient buttons and the name, code number and date of birth of the "
        "selected patient.",
        "Prescription Details holds \"Prescribe treatment\", \"Info...\", \"View prescription\" and the "
        "three prescription slots A, B and C, and describes the prescription of the current slot.",
        "While a dialog is open the command buttons are disabled; they return when it closes.",
    ]),
    ("patient.tut", "New Patient and Edit Patient", "", [
        "This dialog creates a patient record, or changes the record of the selected patient.",
        ["Name: up to 50 characters; no two patients may have the same name.",
         "Code number: up to 8 characters, stored in capitals. It names the patient's files, so it must "
         "start with a letter or digit and may not contain * + , . / : ; < = > ? \\ or |. A code never "
         "changes once the patient exists.",
         "Date of birth: month, day and year. An impossible day is corrected to the last day of the month; "
         "years are kept between 1870 and 2047.",
         "Factors: opens the patient factors (age, complexion, build)."],
        "\"Accept\" becomes available once both name and code are filled in. Check the spelling of the "
        "name and the code before accepting: a new patient's history file is created at once and asks "
        "for the \"New Patient Record\" comment.",
    ]),
    ("existing.tut", "Select Existing Patient", "", [
        "Choose the patient to treat. The list shows every patient of the index, sorted, by name or by "
        "code number: choose \"name\" or \"code\" under \"Select by\". The choice is remembered.",
        "Type the first letters or pick a line, then \"Accept\". The patient's history is opened and "
        "slot A becomes the current prescription. Only one station can hold a patient's history at a "
        "time; if another station has the patient open you are told so.",
        "\"Delete patient\" removes the chosen patient from the index after you confirm with OK. Make "
        "sure the name and code in the question are the patient you mean: this cannot be undone from "
        "the program.",
    ]),
    ("editpat.tut", "Keeping patient records", "", [
        "Patient records are kept in the history folder (\"patients\\\" unless the configuration "
        "names another): the patient index and one history file per patient code.",
        ["\"New...\" creates a patient; \"Edit...\" (shown once a patient is selected) changes name, "
         "date of birth and factors.",
         "\"Clear\" closes the current patient's history and empties the prescription slots.",
         "\"History...\" shows the patient's history.",
         "A change of factors is written to the history, with the factors that applied before."],
        "Backups of the patient files are offered according to the configuration.",
    ]),
    ("factor.tut", "Patient factors", "", [
        "The patient factor scales the durations of a prescription. It is made of three choices: age "
        "(Juvenille, Adult, Senior), complexion (Caucasian, Asian, African) and build (Ectomorph, "
        "Mesomorph, Endomorph).",
        "Each choice stands for a percentage; the dialog shows how far each one lies from 100 and the "
        "resulting factor. Adult, Caucasian and Mesomorph give 1.00. The percentages themselves are set "
        "in the configuration file, section \"patient factors\".",
        "Opened from the main window for the selected patient, the dialog only shows the factors; "
        "change them with \"Edit...\". After a change the current prescription is selected again, so "
        "its durations follow the new factor.",
    ]),
    ("comment.tut", "Comments in the history", "", [
        "The program asks for a comment when a patient record is created, after a treatment and on "
        "other occasions. The comment is stored with that entry of the patient's history.",
        "Type the comment and choose \"Accept comment\", or \"Reject/no comment\" to store nothing. "
        "Whether comments are asked for at all is set in the configuration.",
    ]),
    ("viewhist.tut", "View Patient History", "", [
        "Lists the selected patient's history, one line per entry: prescriptions, applications with "
        "their elapsed time and energy, completed treatments, factor changes and comments.",
        ["\"Current treatment\" or \"All treatments\" chooses how much is listed.",
         "\"View treatment...\" shows the prescription behind the chosen line.",
         "\"View comment...\" shows the comment of the chosen line.",
         "\"Print history\" prints the list, and on request the details of the prescriptions and heads."],
    ]),
    ("histdet.tut", "Patient History Comment", "", [
        "Shows the comment stored with one entry of the patient's history. Comments are kept beside "
        "the history file, under the patient's code.",
    ]),
    ("treatmnt.tut", "Prescribe Treatment", "", [
        "Choose a treatment from the catalogue in three steps: category A (for example a body region), "
        "category B within it, and the treatment (category C). The supplied catalogue and your own "
        "custom treatments are listed together.",
        ["\"Info...\" opens the tutor page of the chosen treatment, when it has one.",
         "A different head can be chosen for the steps when the treatment allows it.",
         "\"Create prescription\" opens the chosen treatment step by step, to adjust it.",
         "\"Edit/delete...\" renames or removes your own custom treatments."],
        "\"Accept\" makes the treatment the prescription of the current slot. It is logged in the "
        "patient's history and sent to the Professional Unit.",
    ]),
    ("params.tut", "Create Prescription", "", [
        "Shows a prescription step by step and lets you adjust it before it is prescribed: the repeat "
        "interval in days, the number of treatments recommended, the number of steps and, for each "
        "step, the head, power, duration and the light: continuous, modulated (frequency and duty cycle) "
        "or pulsed (time on and time off).",
        "The power density and energy density are worked out from the head's power and area, and the "
        "durations are scaled by the patient factor. \"Head details...\" describes the chosen head.",
        "Opened from \"View prescription\" the dialog only shows the prescription. Check every step's "
        "head and duration against your own assessment before accepting.",
    ]),
    ("fixed.tut", "Head Parameters", "kelvora\\probe.bmp", [
        "Describes a treatment head from the head catalogue: its model and name, its sources "
        "(wavelength and type), the maximum optical power and the treated area, and the figures "
        "derived from them. The same description can be printed with the patient history.",
    ]),
    ("newtreat.tut", "Create New Treatment", "", [
        "Names a prescription you have just built so that it can be chosen again: give the category A, "
        "B and C names and choose \"Add treatment to list\". It is added to the custom treatment file "
        "in the history folder, shared by the stations of the practice.",
        "A category A name may not be one of the supplied catalogue, and the three names together must "
        "differ from every custom treatment. \"Do not add to list\" keeps the prescription for the "
        "current patient without naming it.",
    ]),
    ("custedit.tut", "Edit/delete Custom Treatment Names", "", [
        "Renames or deletes the deepest selected name of a custom treatment (category A, B or C), and "
        "sets the tutor page of a custom treatment.",
        "A tutor page name has at most 8 characters before the dot (\".tut\" is added when you give no "
        "dot); it is a page under the tutor folder. Deleting a category asks for confirmation and "
        "removes everything beneath it.",
    ]),
    ("download.tut", "Download Treatments - Professional Unit", "", [
        "Builds a list of treatments to store in the Professional Unit, so they can be run from the "
        "unit itself. Add single treatments or whole groups from the catalogue; the list is kept from "
        "one session to the next.",
        "The unit holds a limited number of treatments and steps; the dialog shows what is left. "
        "\"Download List\" clears the unit's stored treatments and writes the list.",
    ]),
    ("config.tut", "Configuration", "", [
        "The practice's settings:",
        ["the COM port of the Professional Unit (a change takes effect at the next start);",
         "the printer for reports;",
         "whether history comments are asked for;",
         "how backups of the patient files are offered;",
         "the folder of the patient files;",
         "whether the bi-colour array features are used."],
        "\"Professional Unit\" opens the unit's own head parameters. Changes are saved when you accept.",
    ]),
    ("procfg.tut", "Professional Unit Configuration", "", [
        "Lists the head models the Professional Unit keeps thresholds for. Choose a head and edit its "
        "parameters, reset all heads to the factory defaults, or clear the treatments stored in the "
        "unit. \"Display Data\" asks the unit to show its data.",
    ]),
    ("headcfg.tut", "Head-Specific Parameters", "", [
        "Edits the operating thresholds the Professional Unit keeps for one head model, such as the ON "
        "and OFF thresholds. The ON threshold must be greater than the OFF threshold. The values are "
        "sent to the unit when you accept; the defaults come from the file headparm.def.",
    ]),
    ("precfg.tut", "Prescription Unit", "", [
        "A Prescription Unit can record comments of its own with a treatment; they appear in the "
        "patient's history as \"Prescription Unit treatment comments\". This version has no settings "
        "for the Prescription Unit.",
    ]),
]

HEAD_KIND = {"QX": "laser probe", "QA": "LED array"}


def head_text(head):
    wavelength = catalogues_heads[head]
    kind = HEAD_KIND[head[:2]]
    colour = "red" if wavelength < 700 else ("deep red" if wavelength < 750 else "infrared")
    mw = catalogues.MAX_POWER[head] / 10
    return f"{head} ({kind}, {colour} {wavelength} nm, {mw:g} mW at full power)"


def read_heads():
    heads = {}
    lines = (ROOT / "content" / "headinfo.kvd").read_text(encoding="cp1252").splitlines()
    for i, line in enumerate(lines):
        if line and not line.startswith("\t"):
            heads[line.strip()] = int(lines[i + 4].split()[4])
    return heads


catalogues_heads = read_heads()

MODES = {0: "continuous", 1: "modulated", 2: "pulsed"}


def step_text(line):
    head, seconds, mode, _pause, percent, _peak, _avg, a, b, _wave, optional = line.split()
    mode = int(mode)
    light = MODES[mode]
    if mode == 1:
        light += f" at {int(a) / 100:g} Hz, {b}% duty cycle"
    elif mode == 2:
        light += f", {a} \u00b5s on and {b} \u00b5s off"
    text = f"{head}, {int(seconds) // 60}:{int(seconds) % 60:02d} min, {percent}% power, {light}"
    if optional == "1":
        text += " (optional step)"
    return text


# What each protocol page says about the indication, written for this demonstration.
PROTOCOLS = {
    "knee_oa": ("Knee osteoarthritis", "For the practitioner's treatment of a knee with osteoarthritis. The array is "
                "placed over the joint line; the probe step treats tender points."),
    "knee_lig": ("Knee ligament strain", "For a strained ligament of the knee. The array is placed over the ligament, "
                 "the probe on tender points."),
    "kneetips": ("Knee treatment tips", None),
    "shoulder": ("Shoulder", "For the shoulder entries of the catalogue: rotator cuff tendinopathy and frozen "
                 "shoulder. Position the patient so that the area stays still for the whole step."),
    "back": ("Lower back pain", "For lower back pain. The array lies flat on the lumbar area; the second step "
             "repeats the first, and the unit pauses in between so the array can be moved to the other side."),
    "neck": ("Neck stiffness", "For a stiff neck. The array covers the back of the neck; the probe step treats "
             "the most tender points."),
    "ulcer": ("Leg and foot ulcers", "For the venous leg ulcer and diabetic foot ulcer entries. Keep the head "
              "clean and covered with a hygienic film; it does not touch the wound."),
    "acne": ("Acne", "For areas of acne on the face or back. Protect the patient's eyes."),
    "skintips": ("Skin care tips", None),
    "scar": ("Hypertrophic scar", "For a raised scar. The array treats the whole scar, the probe its margins."),
    "nerve": ("Trigeminal neuralgia", "For points along the course of the trigeminal nerve. Protect the "
              "patient's eyes when treating the face."),
    "carpal": ("Carpal tunnel", "For the carpal tunnel at the wrist: the probe over the tunnel, the array over "
               "the palm side of the wrist."),
    "rheuma": ("Rheumatoid hand", "For the small joints of a rheumatoid hand. The probe steps are applied joint "
               "by joint; the unit pauses between them for the head's button."),
    "headache": ("Tension headache", "For muscular tension of the neck and shoulders that comes with a tension "
                 "headache. Do not shine light towards the eyes."),
    "headtips": ("Headache tips", None),
    "ankle": ("Ankle sprain", "For a sprained ankle: the array over the swollen area, the probe on tender points."),
    "plantar": ("Plantar fasciitis", "For the sole of the foot at the heel, where the plantar fascia attaches."),
    "muscle": ("Hamstring strain", "For a strained hamstring muscle, applied over the painful area."),
    "elbow": ("Tennis and golfer's elbow", "For the tendon attachments at the outer (tennis) or inner (golfer's) "
              "elbow."),
    "bc_ulcer": ("Ulcers, dual colour", "For the dual colour venous and diabetic ulcer entries: the red source "
                 "first, then the infrared source of the same array."),
    "bc_wound": ("Surgical wound, dual colour", "For a closed surgical wound, red first and infrared second, with "
                 "the head kept clear of the wound."),
    "bc_tips": ("Dual colour wound tips", None),
    "bc_knee": ("Knee osteoarthritis, dual colour", "For a knee with osteoarthritis, using both dual colour heads: "
                "the array over the joint, then the probe on tender points."),
    "bc_back": ("Lower back, dual colour", "For the lower back with the dual colour array, modulated light from "
                "both sources."),
}

TIPS = {
    "kneetips": [
        "Knee treatments in this catalogue use an infrared array over the joint and a laser probe on "
        "tender points.",
        ["Treat with the knee slightly bent and supported, so the array lies flat.",
         "Skin should be clean and dry; remove creams before treatment.",
         "Record in the comment how the patient responded, to compare at the next visit."],
    ],
    "skintips": [
        "Skin and wound treatments in this catalogue use the red arrays.",
        ["Clean the head before and after each patient.",
         "Protect the patient's eyes whenever the face is treated.",
         "Never place a head on an open wound; hold it just above, or use a hygienic film."],
    ],
    "headtips": [
        "Headache treatments in this catalogue treat the muscles of the neck and shoulders.",
        ["Never shine a head towards the eyes; both patient and practitioner wear protective glasses "
         "with the laser probes.",
         "Treat with the patient seated and supported, the head held still against the skin."],
    ],
    "bc_tips": [
        "The dual colour heads hold a red and an infrared source. Each source is a step of its own, so "
        "the catalogue lists them as separate steps; the two colours of one head follow each other "
        "without a pause.",
        ["Keep the head clean and hold it just above a wound, never on it.",
         "The dual colour features must be switched on in the configuration."],
    ],
}


def catalogue_pages():
    """The entries of both catalogues by their tutor page, in catalogue order."""
    pages = {}
    for tree in (catalogues.STANDARD, catalogues.BICOLOUR):
        for a, groups in tree:
            for b, entries in groups:
                for e in entries:
                    name = e[0].strip()
                    link = e[2].strip()
                    if link:
                        page = link.replace(P, "").replace(".tut", "")
                        pages.setdefault(page, []).append((f"{a} - {b} - {name}", e[1].split(), e[3:]))
    return pages


def protocol_paragraphs(page, entries):
    title, indication = PROTOCOLS[page]
    if indication is None:
        return TIPS[page]
    paras = [indication]
    for full, header, steps in entries:
        repeat, count, n = header
        paras.append(f"{full}: {count} treatments, one every {repeat} day{'s' if repeat != '1' else ''}, "
                     f"{n} step{'s' if n != '1' else ''}:")
        paras.append([step_text(s.strip()) for s in steps])
    heads = sorted({s.split()[0] for _, _, steps in entries for s in steps})
    paras.append("Heads: " + "; ".join(head_text(h) for h in heads) + ".")
    paras.append("The unit pauses after each step, so the head can be moved or changed; the two "
                 "colours of one dual colour head follow each other without a pause.")
    paras.append("Durations shown are before the patient factor, which scales them. The figures are "
                 "those of the sample catalogue; check them against your own assessment in Create "
                 "Prescription before you accept.")
    return paras


def picture_for(entries):
    heads = {s.split()[0] for _, _, steps in entries for s in steps}
    if any(h.startswith(("QA-B", "QX-B")) for h in heads):
        return P + "duo.bmp"
    if all(h.startswith("QX") for h in heads):
        return P + "probe.bmp"
    if all(h.startswith("QA") for h in heads):
        return P + "array.bmp"
    return ""


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.tut"):
        old.unlink()
    names = [g[0] for g in GUIDE]
    protocols = catalogue_pages()
    missing = set(protocols) - set(PROTOCOLS)
    if missing:
        raise SystemExit(f"no text for {sorted(missing)}")
    order = list(protocols)
    for i, (name, title, picture, paras) in enumerate(GUIDE):
        prev = P + names[i - 1] if i else ""
        nxt = P + names[i + 1] if i + 1 < len(names) else ""
        if name == "treatmnt.tut":
            paras = paras + ["The treatments of the sample catalogue have pages of their own, after this one."]
            nxt = P + order[0] + ".tut"
        if names[i - 1] == "treatmnt.tut" and i:
            prev = P + order[-1] + ".tut"
        write_page(name, title, picture, prev, nxt, paras)
    for i, page in enumerate(order):
        entries = protocols[page]
        prev = P + (order[i - 1] + ".tut" if i else "treatmnt.tut")
        nxt = P + (order[i + 1] + ".tut" if i + 1 < len(order) else "params.tut")
        picture = "" if PROTOCOLS[page][1] is None else picture_for(entries)
        write_page(page + ".tut", PROTOCOLS[page][0], picture, prev, nxt, protocol_paragraphs(page, entries))


if __name__ == "__main__":
    main()
