#pragma once
#include <optional>
#include <string>

#include "catalogue/catalogue_dialog.h"
#include "prescription/treatment_records.h"

// The rules of the two custom-treatment dialogs: Create New Treatment (124), which names the
// prescription just made and adds it to "treatmnt.aux", and Edit/delete Custom Treatment Names
// (132), which renames or removes the deepest selected category and changes the tutor link.
namespace kelvora {

struct CatalogueSession;

inline constexpr int kNameBoxA = 1085;
inline constexpr int kNameBoxB = 1086;
inline constexpr int kNameBoxC = 1087;
inline constexpr int kTutorBox = 1088;
// Room of the edit boxes (the text without its terminator).
inline constexpr std::size_t kCategoryNameMax = 58;
inline constexpr std::size_t kTutorNameMax = 122;

// Replaces "~" and ">" by a space and the "-" of every " - " by a space: names must not hold the
// separators of the MCU's text fields and of joined treatment names.
std::string cleanCategoryName(std::string text);

// 8.3 file name parts separated by ":" or "\", without the characters "*+,/;<=>?|". Empty is valid.
bool validTutorFileName(const std::string& name);
// A name without "." gets ".tut".
std::string withTutorExtension(const std::string& name);

struct CategoryNames {
    std::string a, b, c;
};

// Adds `edited` under `names` to the custom file and selects it in the session dialog's lists, or,
// without names, selects it as an unnamed custom treatment. The text of the message to show, or none.
std::optional<std::string> addTreatmentToList(CatalogueSession& session, const std::string& tutor,
                                              const std::optional<CategoryNames>& names,
                                              const Prescription& edited);

// Edit/delete Custom Treatment Names over the selection of the Prescribe Treatment dialog.
class EditCustomNames {
public:
    explicit EditCustomNames(CatalogueSession& session);

    int editLevel() const { return editLevel_; }
    // The texts the boxes show at opening (levels 0-2, and the tutor box).
    std::string name(int level) const;
    const std::string& tutor() const { return tutor_; }

    enum class Outcome { Done, CorrectName, CorrectTutor };
    // Accept (level -1) or the Delete button of `level`, with the boxes' texts.
    Outcome apply(int deleteLevel, const std::string& levelText, const std::string& tutorText);

private:
    CatalogueSession& session_;
    CatalogueDialog& dialog_;
    int editLevel_ = 0;
    std::string tutor_;
};

} // namespace kelvora
