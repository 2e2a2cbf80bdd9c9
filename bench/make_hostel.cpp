// Writes a large, realistic hostel into the main database and the activity log under $HOME, through
// the program's own schema. Deterministic for a given seed and scale.
//
//   make_hostel [--scale N] [--seed S]

#include <iostream>
#include <string>

#include "hostel_generator.h"

int main(int argc, char** argv) {
    int scale = 1;
    std::uint64_t seed = 20261216;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::stoi(argv[++i]));
        else if (a == "--seed" && i + 1 < argc) seed = std::stoull(argv[++i]);
        else {
            std::cerr << "usage: make_hostel [--scale N] [--seed S]\n";
            return 2;
        }
    }
    bunkhold::bench::make_hostel(scale, seed);
    return 0;
}
