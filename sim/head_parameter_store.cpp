/*
 * Keeps, per head model, ten threshold values that the simulated unit reports for "HC" commands.
 * answer() reads a model and up to ten numbers from the argument; only a full ten are stored in
 * kept_. Every call then formats the stored values, or the factory ones through values(), leaving
 * out the fields this kind of head has no use for.
 */
#include "head_parameter_store.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace kelvora::sim {
namespace {

// Returned for every model that was never written; the order is that of the Values field list.
constexpr HeadParameterStore::Values kFactory{200, 100, 150, 50, 100, 30, 120, 80, 90, 100};
// Indices into Values of the fields that some head kinds leave out of the reply.
constexpr int kAmbient = 5, kOn = 6, kOff = 7;

} // namespace

HeadParameterStore::Values HeadParameterStore::values(const std::string& model) const {
    const auto it = kept_.find(model);
    return it == kept_.end() ? kFactory : it->second;
}

std::string HeadParameterStore::answer(const std::string& argument) {
    std::istringstream in(argument);
    std::string model;
    in >> model;
    std::vector<int> numbers;
    // Stops at ten numbers or at the first token that is not a number; e.g. "QX-R40 1 2" reads
    // two, stores nothing and is a plain read-out, and an eleventh number is ignored.
    for (int v; numbers.size() < 10 && in >> v;) numbers.push_back(v);
    if (numbers.size() == 10) {
        Values v{};
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = numbers[i];
        kept_[model] = v;
    }
    // A model whose second letter is 'X' drops the ambient value, giving nine numbers; any other
    // model, including one shorter than two characters, drops ON and OFF, giving eight.
    const bool laserDiode = model.size() > 1 && model[1] == 'X';
    const Values v = values(model);
    std::string out = "HC" + model;
    char buf[8];
    for (int i = 0; i < 10; ++i) {
        if (laserDiode ? i == kAmbient : (i == kOn || i == kOff)) continue;
        // Clamped so each field is a space and three digits and fits buf: 1234 prints " 999", -5
        // prints " 000".
        std::snprintf(buf, sizeof buf, " %03d", std::clamp(v[static_cast<std::size_t>(i)], 0, 999));
        out += buf;
    }
    return out;
}

} // namespace kelvora::sim
