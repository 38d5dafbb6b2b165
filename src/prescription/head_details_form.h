#pragma once
#include <map>
#include <string>

// The Head Parameters dialog (123): one head's figures and those of its sources. For a bi-colour
// head the second source is the source of the head's other colour record.
namespace kelvora {

class Heads;

class HeadDetailsForm {
public:
    HeadDetailsForm(Heads& heads, const std::string& headName);

    // Field texts by control id (1800-1807, 1810-1817).
    const std::map<int, std::string>& fields() const { return fields_; }
    std::string field(int id) const;
    int source() const { return source_; }
    int sourceCount() const { return sourceCount_; }
    bool sourceSpinVisible() const { return sourceCount_ > 1; }
    // Moves to source `number` (kept within 1..source count).
    void setSource(int number);

private:
    void select(const std::string& name);
    Heads& heads_;
    std::string first_; // short name of the head opened
    std::string other_; // short name of its other colour record, "" when there is none
    std::map<int, std::string> fields_;
    int source_ = 1;
    int sourceCount_ = 1;
};

} // namespace kelvora
