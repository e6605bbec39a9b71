// settings.json: the link allow-list, then a link check for each host.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/app/Application.h"

using namespace droplet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpGame();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Application::LoadSettingsText(text, "settings.json");
    // The hosts come from the text just loaded, so the input decides how many links are checked.
    for (const std::string& host : Application::allowedLinkHosts()) {
        std::string opened, reason;
        fuzz::Require(!host.empty(), "an empty host on the allow-list");
        // The answer is ignored on purpose: any verdict will do, as long as the check returns.
        Application::CheckLink("https://" + host + "/page?x=1", opened, reason);
    }
    return 0;
}
