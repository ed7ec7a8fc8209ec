#pragma once
// Checks a downloaded package against the signing keys the program carries, before
// anything opens it.
#include <optional>
#include <string>

#include "plugins/updater/appcast.h"

namespace zephra::plugins::updater {

// Nothing when `packagePath` holds exactly the enclosure's length in bytes and its
// signature verifies with one of the installed keys; otherwise why not, in words for the
// update window. `publicKeysPem` holds the public keys as PEM blocks. When one of them is
// an Ed25519 key, only the EdDSA signature counts (Ed25519 over the file); a set of DSA keys
// alone checks the DSA signature (over SHA-256 of the file).
std::optional<std::string> verifyPackage(const std::string& packagePath, const Enclosure& enclosure,
                                         const std::string& publicKeysPem);

}  // namespace zephra::plugins::updater
