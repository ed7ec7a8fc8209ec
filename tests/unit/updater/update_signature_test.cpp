/*
 * Tests verifyPackage, which checks a package file against the size and signatures an Enclosure
 * carries and a text of installed public keys in PEM form. The fixture loads a DSA and an Ed25519
 * private key, generates one more key of each kind and reads the fixture package. signedBy()
 * builds an Enclosure with either or both base64 signatures over those bytes. The cases show the
 * rule: when an Ed25519 key is installed, only the EdDSA signature counts and it must match one of
 * those keys; otherwise DSA is checked against the DSA keys.
 */
#include "plugins/updater/update_signature.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include "devserver/route_updates.h"

namespace zephra::plugins::updater {
namespace {

namespace fs = std::filesystem;

// Reads a whole file in binary mode; a missing file gives an empty string, which SetUp's checks
// then catch.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key privateKey(const std::string& pem) {
    // The BIO reads straight from the string's buffer, so `pem` must outlive it; the BIO is freed
    // on return.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    // No password callback is given, so the key files must be unencrypted; a parse failure leaves
    // the Key empty.
    return Key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

std::string publicPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key);
    char* data = nullptr;
    // The BIO owns the memory `data` points at, so the bytes are copied into the string before the
    // BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Signs as the release tooling does: Ed25519 over the file, DSA over its SHA-256.
std::string signBase64(EVP_PKEY* key, const std::string& data) {
    const bool ed = EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest is null; DSA signs a SHA-256 digest of the
    // data.
    EVP_DigestSignInit(context.get(), nullptr, ed ? nullptr : EVP_sha256(), nullptr, key);
    std::size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first call, with a null buffer, only reports the maximum signature size. The second call
    // signs, and resize trims to the actual length, which for DSA can be shorter than the maximum.
    EVP_DigestSign(context.get(), nullptr, &size, bytes, data.size());
    std::string signature(size, '\0');
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, bytes, data.size());
    signature.resize(size);
    // Base64 text, the form in which the Enclosure carries signatures.
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(signature.data()), signature.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

// Another key of the same kind as `key` (for DSA, on its parameters).
Key nextKey(EVP_PKEY* key) {
    // A context built from an existing key reuses its algorithm and, for DSA, its domain
    // parameters, so the new key fits the same kind of verifier.
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                                        EVP_PKEY_CTX_free);
    EVP_PKEY* next = nullptr;
    // On failure `next` stays null and the returned Key is empty, which SetUp reports.
    if (context && EVP_PKEY_keygen_init(context.get()) == 1) EVP_PKEY_keygen(context.get(), &next);
    return Key(next, EVP_PKEY_free);
}

struct UpdateSignatureTest : ::testing::Test {
    const std::string keys = std::string(ZEPHRA_UPDATE_FIXTURES_DIR) + "/keys/";
    Key dsa = privateKey(readFile(keys + "dsa.pem"));
    Key ed = privateKey(readFile(keys + "ed25519.pem"));
    // Declared after `ed` and `dsa`, so those keys are already loaded when these are generated.
    Key otherEd = nextKey(ed.get());
    Key otherDsa = nextKey(dsa.get());
    const std::string carried = readFile(keys + "public.pem");  // both public keys, as installed
    const std::string package = readFile(devserver::buildUpdateFixtures().next.path);
    fs::path dir = fs::temp_directory_path() / ("zephra-signature-" + std::to_string(getpid()));
    std::string path = (dir / devserver::updatePackageName()).string();

    void SetUp() override {
        ASSERT_TRUE(dsa && ed && otherEd && otherDsa) << "test keys in " << keys;
        ASSERT_FALSE(package.empty());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each write replaces the whole file, so a case never sees an earlier case's bytes.
    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    Enclosure signedBy(EVP_PKEY* dsaKey, EVP_PKEY* edKey) const {
        Enclosure e;
        e.url = "https://dl.example/" + devserver::updatePackageName();
        // The length is the true package size, so only the cases that change the bytes or the
        // length fail the size check.
        e.length = package.size();
        if (dsaKey) e.dsaSignature = signBase64(dsaKey, package);
        if (edKey) e.edSignature = signBase64(edKey, package);
        return e;
    }
};

TEST_F(UpdateSignatureTest, ChecksTheStrongestKindOfKeyInstalledWithEveryKeyOfIt) {
    // A key text with the DSA public key alone, for cases where no Ed25519 key is installed.
    const std::string dsaOnly = publicPem(dsa.get());
    struct Case {
        const char* name;
        Enclosure enclosure;
        std::string keys;
        const char* refusal;  // nullptr: verifies
    };
    const Case cases[] = {
        {"Ed25519 with both kinds installed", signedBy(nullptr, ed.get()), carried, nullptr},
        {"both signatures with both kinds installed", signedBy(dsa.get(), ed.get()), carried, nullptr},
        {"DSA with DSA keys alone installed", signedBy(dsa.get(), nullptr), dsaOnly, nullptr},
        // Once an Ed25519 key is installed, a DSA signature is no way around it.
        {"only DSA while an Ed25519 key is installed", signedBy(dsa.get(), nullptr), carried, "no EdDSA signature"},
        {"only DSA while Ed25519 keys alone are installed", signedBy(dsa.get(), nullptr), publicPem(ed.get()), "no EdDSA signature"},
        {"a good DSA signature beside a wrong EdDSA one", signedBy(dsa.get(), otherEd.get()), carried, "does not match"},
        {"a wrong DSA signature beside a good EdDSA one", signedBy(otherDsa.get(), ed.get()), carried, nullptr},
        // Rotation: the release is signed with the next key while both are installed, in
        // either order.
        {"the next Ed25519 key, installed after the current one", signedBy(nullptr, otherEd.get()), carried + publicPem(otherEd.get()),
         nullptr},
        {"the next Ed25519 key, installed before the current one", signedBy(nullptr, otherEd.get()), publicPem(otherEd.get()) + carried,
         nullptr},
        {"the current Ed25519 key beside the next one", signedBy(nullptr, ed.get()), publicPem(otherEd.get()) + carried, nullptr},
        {"the next DSA key of a DSA-only set", signedBy(otherDsa.get(), nullptr), dsaOnly + publicPem(otherDsa.get()), nullptr},
        {"an Ed25519 key that is not installed", signedBy(nullptr, otherEd.get()), carried, "does not match"},
        {"a DSA key that is not installed", signedBy(otherDsa.get(), nullptr), dsaOnly, "does not match"},
        {"only EdDSA while DSA keys alone are installed", signedBy(nullptr, ed.get()), dsaOnly, "no key"},
    };
    // All cases here use the unchanged package; only the enclosure and the key text differ.
    write(package);
    for (const auto& c : cases) {
        const auto verdict = verifyPackage(path, c.enclosure, c.keys);
        if (!c.refusal) {
            EXPECT_EQ(verdict, std::nullopt) << c.name;
        } else {
            EXPECT_NE(verdict.value_or("").find(c.refusal), std::string::npos) << c.name << ": " << verdict.value_or("verified");
        }
    }
}

TEST_F(UpdateSignatureTest, RefusesWhatDoesNotVerify) {
    struct Case {
        const char* name;
        std::function<void(std::string& bytes, Enclosure& e, std::string& keys)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"one byte changed (Ed25519)", [](std::string& b, Enclosure&, std::string&) { b[b.size() / 2] ^= 1; }, "does not match"},
        {"one byte changed (DSA)",
         [this](std::string& b, Enclosure& e, std::string& k) {
             // Switches to DSA signing with only the DSA key installed, so just DSA is checked;
             // flipping the top bit of the first byte keeps the size but spoils the signature.
             e = signedBy(dsa.get(), nullptr);
             k = publicPem(dsa.get());
             b[0] ^= 0x80;
         },
         "does not match"},
        {"a DSA signature moved to the EdDSA attribute",
         [this](std::string&, Enclosure& e, std::string&) { e.edSignature = signedBy(dsa.get(), nullptr).dsaSignature; },
         "does not match"},
        {"no signature at all",
         [](std::string&, Enclosure& e, std::string&) {
             // With both signatures empty, the refusal must say "not signed" rather than report a
             // mismatch.
             e.dsaSignature.clear();
             e.edSignature.clear();
         },
         "not signed"},
        {"a signature that is not base64", [](std::string&, Enclosure& e, std::string&) { e.edSignature = "%%%%"; }, "does not match"},
        {"a longer download than announced", [](std::string& b, Enclosure&, std::string&) { b += "x"; }, "size"},
        {"a shorter download than announced", [](std::string& b, Enclosure&, std::string&) { b.pop_back(); }, "size"},
        {"no length in the feed", [](std::string&, Enclosure& e, std::string&) { e.length.reset(); }, "size"},
        {"an empty download", [](std::string& b, Enclosure&, std::string&) { b.clear(); }, "size"},
        {"the program carries no key file", [](std::string&, Enclosure&, std::string& k) { k.clear(); }, "no key"},
    };
    for (const auto& c : cases) {
        std::string bytes = package;
        // Each case starts from a valid Ed25519 enclosure, the full installed key text and the
        // real bytes, so each failure comes from the spoil alone.
        Enclosure e = signedBy(nullptr, ed.get());
        std::string keys = carried;
        c.spoil(bytes, e, keys);
        write(bytes);
        const auto verdict = verifyPackage(path, e, keys);
        // ASSERT stops at the first case that verifies, since *verdict below would otherwise read
        // an empty optional.
        ASSERT_TRUE(verdict) << c.name;
        EXPECT_NE(verdict->find(c.reason), std::string::npos) << c.name << ": " << *verdict;
    }
    // A missing file must give some refusal; its wording is not checked.
    EXPECT_TRUE(verifyPackage((dir / "missing.deb").string(), signedBy(nullptr, ed.get()), carried)) << "a missing file";
}

}  // namespace
}  // namespace zephra::plugins::updater
