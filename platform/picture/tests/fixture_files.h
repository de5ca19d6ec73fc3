// Reading the committed picture fixtures (see fixtures/README.md).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string Fixture(const std::string& name) {
    return std::string(JW_PICTURE_FIXTURES) + name;
}

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
