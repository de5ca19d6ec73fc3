// Reading the committed picture fixtures (see fixtures/README.md).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/test_support.h"

// Fixture names are joined to the fixtures folder and files are read whole in binary mode; one
// that cannot be opened gives an empty vector, no error.
inline std::string Fixture(const std::string& name) {
    return test::sourcePath("platform/picture/tests/fixtures/") + name;
}

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
