/*
 * Keeps a list of timed calls and runs those that are due by the shared clock. Add stores a
 * handle, an operation name and an absolute due time; Tick compares that time with the clock and
 * calls the operation by name. Cancel and CancelAll only mark entries, and Tick erases the marked
 * ones after its walk, so indices stay valid while calls are running.
 */
#include "platform/scene/Invoker.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace droplet {

namespace {
// Lets a call run when rounding puts its due time a hair after the current time, instead of a
// frame late.
constexpr double TIME_EPSILON = 1e-5;
// A guard against a period so small that catching up would never end.
constexpr int MAX_CATCH_UP = 10000;
constexpr double MIN_PERIOD = 1e-4;
}  // namespace

void Invoker::Add(Component& target, const std::string& operation, float delay, float period) {
    const TypeInfo* type = target.type();
    if (!type || !type->FindOperation(operation)) {
        Log::Write("Invoke: " + (type ? type->name : std::string("component")) + " has no operation '" + operation +
                   "'");
        return;
    }
    double p = period > 0 ? std::max(static_cast<double>(period), MIN_PERIOD) : 0.0;
    // A negative delay counts as 0. An entry added by a running call waits for the next Tick even
    // then, since Tick fixes its count beforehand.
    entries.push_back({target.GetHandle(), operation, time.timeAsDouble() + std::max(0.0f, delay), p, false});
}

void Invoker::Cancel(const Component& target, const std::string& operation) {
    for (auto& e : entries)
        if (e.target == target.GetHandle() && e.operation == operation) e.cancelled = true;
}

void Invoker::CancelAll(const Component& target) {
    for (auto& e : entries)
        if (e.target == target.GetHandle()) e.cancelled = true;
}

bool Invoker::IsInvoking(const Component& target, const std::string& operation) const {
    for (const auto& e : entries)
        if (!e.cancelled && e.target == target.GetHandle() && e.operation == operation) return true;
    return false;
}

void Invoker::Tick() {
    double now = time.timeAsDouble() + TIME_EPSILON;
    // Calls may add or cancel entries: walk by index over what was there.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        int runs = 0;
        // Due at 1.00 with a period of 0.01 and now at 1.035, an entry runs four times: 1.00,
        // 1.01, 1.02 and 1.03. Runs beyond MAX_CATCH_UP stay due for the next Tick.
        while (!entries[i].cancelled && entries[i].due <= now && runs < MAX_CATCH_UP) {
            auto* target = static_cast<Component*>(HandleTable::Resolve(entries[i].target));
            if (!target) {
                entries[i].cancelled = true;
                break;
            }
            // Copied, because the call may add entries and so move the vector's storage.
            std::string operation = entries[i].operation;
            // Settled before the call, so that during it IsInvoking no longer counts a one-shot
            // entry.
            if (entries[i].period > 0)
                entries[i].due += entries[i].period;
            else
                entries[i].cancelled = true;
            ++runs;
            CallOperation(*target, operation);
        }
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.cancelled; }),
                  entries.end());
}

}  // namespace droplet
