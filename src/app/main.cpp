#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/registration/RegisterComponents.h"

int main(int argc, char** argv) {
    using namespace droplet;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opts;
    std::string error;
    if (!CommandLine::Parse(args, opts, error)) {
        std::fprintf(stderr, "droplet: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (opts.help) {
        std::printf("%s", CommandLine::Usage());
        return 0;
    }
    if (opts.assets.empty()) opts.assets = Commands::DefaultAssets(argc > 0 ? argv[0] : nullptr);
    RegisterGameTypes();
    if (opts.validate) return Commands::Validate(opts);
    if (!opts.drive.empty()) return Commands::Drive(opts);
    if (opts.headless) return Commands::Headless(opts);
    std::fprintf(stderr, "droplet: no window in this build yet; running in real time without one\n");
    return Commands::RealTime(opts);
}
