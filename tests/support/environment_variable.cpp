/*
 * Sets an environment variable for the life of an object and then restores it, using one pair of
 * set and unset helpers per platform under the same class.
 */
#include "support/environment_variable.h"

#include <cstdlib>
#include <utility>

#ifdef _WIN32
namespace {
void setVariable(const std::string& name, const std::string& value) {
    _putenv_s(name.c_str(), value.c_str());
}
void unsetVariable(const std::string& name) {
    _putenv_s(name.c_str(), ""); // an empty value removes it
}
} // namespace
#else

namespace {
void setVariable(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}
void unsetVariable(const std::string& name) {
    ::unsetenv(name.c_str());
}
} // namespace
#endif

namespace kelvora::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // The old value is copied before the set, because getenv's pointer may not stay valid after
    // the environment changes.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    setVariable(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // Puts back the copied value, or removes the variable when none existed before.
    if (previous_)
        setVariable(name_, *previous_);
    else
        unsetVariable(name_);
}

} // namespace kelvora::test
