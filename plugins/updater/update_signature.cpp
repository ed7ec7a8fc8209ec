/*
 * Verifies a downloaded package with OpenSSL against the public keys carried as PEM. verifyPackage
 * maps the file, compares its size with the enclosure's length and reads every key. It chooses
 * Ed25519 when any key has that type and DSA otherwise, then takes the matching signature from the
 * enclosure. It decodes that signature from base64 and tries each key of the chosen type in turn.
 * Every failure returns one of the fixed messages defined at the top.
 */
#include "plugins/updater/update_signature.h"

#include <glib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

namespace zephra::plugins::updater {
namespace {

constexpr const char* notSigned = "The update is not signed, so it cannot be trusted.";
constexpr const char* notEdSigned = "The update has no EdDSA signature, which this copy of Zephra AI requires.";
constexpr const char* badSignature = "The update's signature does not match. It may have been damaged or tampered with.";
constexpr const char* wrongSize = "The downloaded update does not have the size the feed announced.";
constexpr const char* noKey = "This copy of Zephra AI has no key to check updates with.";
constexpr const char* unreadable = "The downloaded update could not be read.";

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Reads PEM public keys one after another from a memory BIO until a read yields no key; an empty
// string gives no keys.
std::vector<Key> readKeys(const std::string& pem) {
    std::vector<Key> keys;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    // The loop also ends at once when the BIO could not be made, giving an empty list.
    while (bio) {
        EVP_PKEY* key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
        if (!key) break;
        keys.emplace_back(key, EVP_PKEY_free);
    }
    return keys;
}

bool hasKeyOfType(const std::vector<Key>& keys, int type) {
    for (const auto& key : keys) {
        if (EVP_PKEY_get_base_id(key.get()) == type) return true;
    }
    return false;
}

// Bytes in a string: GCC 12 misreads a vector built from a range here (free-nonheap-object).
std::optional<std::string> decodeBase64(const std::string& text) {
    // g_base64_decode skips what is not base64; a signature must be nothing else.
    for (char c : text) {
        // Newlines are allowed, so a signature wrapped over several lines still passes.
        if (!(g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=' || c == '\n' || c == '\r')) return std::nullopt;
    }
    gsize size = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &size);
    std::string result(reinterpret_cast<const char*>(bytes), size);
    g_free(bytes);
    // Text that decodes to zero bytes is refused.
    if (result.empty()) return std::nullopt;
    return result;
}

// Sets up a verification context with the given digest and runs a one-shot verify over the whole
// buffer; any setup failure counts as not verified.
bool verifies(const EVP_PKEY* key, const EVP_MD* digest, const std::string& signature,
              const unsigned char* data, std::size_t size) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, const_cast<EVP_PKEY*>(key)) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(), data, size) == 1;
}

}  // namespace

std::optional<std::string> verifyPackage(const std::string& packagePath, const Enclosure& enclosure,
                                         const std::string& publicKeysPem) {
    GError* error = nullptr;
    // The file is mapped read-only, so the checked bytes come straight from the file without being
    // copied into a buffer.
    GMappedFile* mapped = g_mapped_file_new(packagePath.c_str(), FALSE, &error);
    if (!mapped) {
        g_error_free(error);
        return unreadable;
    }
    std::unique_ptr<GMappedFile, decltype(&g_mapped_file_unref)> file(mapped, g_mapped_file_unref);
    const auto* data = reinterpret_cast<const unsigned char*>(g_mapped_file_get_contents(mapped));
    const std::size_t size = g_mapped_file_get_length(mapped);
    // An enclosure with no announced length is refused as the wrong size, before any key work.
    if (!enclosure.length || *enclosure.length != size) return wrongSize;

    const auto keys = readKeys(publicKeysPem);
    // A DSA signature is no way around Ed25519 once an Ed25519 key is installed.
    const bool ed = hasKeyOfType(keys, EVP_PKEY_ED25519);
    if (!ed && !hasKeyOfType(keys, EVP_PKEY_DSA)) return noKey;
    const std::string& encoded = ed ? enclosure.edSignature : enclosure.dsaSignature;
    // With no signature of the chosen kind, the message says why. Ed25519 keys with only a DSA
    // signature give notEdSigned. DSA keys with only an EdDSA signature give noKey, since no
    // installed key could check it. No signature at all gives notSigned.
    if (encoded.empty()) {
        if (ed && !enclosure.dsaSignature.empty()) return notEdSigned;
        return !ed && !enclosure.edSignature.empty() ? noKey : notSigned;
    }
    const auto signature = decodeBase64(encoded);
    // A signature with characters outside base64, or one that decodes to nothing, counts as a
    // mismatch.
    if (!signature) return badSignature;
    // Every installed key of the type: a release signed with the next key verifies while
    // the previous one is still installed.
    const int type = ed ? EVP_PKEY_ED25519 : EVP_PKEY_DSA;
    for (const auto& key : keys) {
        // Ed25519 signs the message itself; DSA signs its SHA-256 digest.
        if (EVP_PKEY_get_base_id(key.get()) == type && verifies(key.get(), ed ? nullptr : EVP_sha256(), *signature, data, size)) {
            return std::nullopt;
        }
    }
    // No key of the chosen type accepted the signature.
    return badSignature;
}

}  // namespace zephra::plugins::updater
