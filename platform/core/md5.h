// MD5 (RFC 1321), written out here so that the preference store's tamper check works on
// every system: a crypto library under a policy that forbids MD5 (FIPS mode) would refuse it,
// and every stored value would then read as tampered. Not for security, only for that check.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace puff {

std::array<std::uint8_t, 16> md5(std::string_view bytes);
// Lower-case hexadecimal, 32 digits.
std::string md5Hex(std::string_view bytes);

}  // namespace puff
