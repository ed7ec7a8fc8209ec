#pragma once
// Checks a downloaded package against the signing keys the program carries, before
// anything opens it.
#include <optional>
#include <string>

#include "plugins/updater/appcast.h"

namespace zephra::plugins::updater {

// Nothing when `packagePath` holds exactly the enclosure's length in bytes and its
// signature verifies; otherwise why not, in words for the update window. An EdDSA
// signature is checked with the Ed25519 key, else a DSA signature (SHA-256 of the file)
// with the DSA key; `publicKeysPem` holds one or both public keys as PEM blocks.
std::optional<std::string> verifyPackage(const std::string& packagePath, const Enclosure& enclosure,
                                         const std::string& publicKeysPem);

}  // namespace zephra::plugins::updater
