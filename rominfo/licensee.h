#pragma once

#include <cstdint>
#include <string>

// The publisher named by a header's licensee code; "Unknown" for a code without a name.
std::string LicenseeName(std::uint8_t code);
