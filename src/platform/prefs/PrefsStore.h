#pragma once
#include <map>
#include <string>

namespace droplet {

// Every stored preference: key to 32-bit signed value, in key order.
using PrefsValues = std::map<std::string, int>;

// Where PlayerPrefs keeps its values between runs. One store per backing
// medium (a file natively, local storage on the web). Main thread only.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // Reads every stored value. Never fails: nothing stored gives an empty set,
    // and damaged data is logged by the store and also gives an empty set.
    virtual PrefsValues Load() = 0;

    // Replaces everything stored with `values`. Returns false when the write
    // did not happen (the store logs why); what was stored before stays whole,
    // and the caller keeps its values to try again later.
    virtual bool Save(const PrefsValues& values) = 0;
};

}  // namespace droplet
