/*
 * Makes and checks libsodium Argon2id hash strings of passwords. Both calls start libsodium
 * through SodiumReady and hold the typed text as UTF-8 in a ClearBytes buffer, which is zeroed
 * when the call ends, also when it throws.
 */
#include "data/password_hash.h"

#include <QByteArray>
#include <sodium.h>

namespace vmk {
namespace {

bool SodiumReady()
{
    // The function-local static runs sodium_init once per process; a failed start is kept, so
    // every later call refuses as well.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Clears the clear-text copy as soon as the hash call is done with it.
class ClearBytes {
public:
    explicit ClearBytes(const QString &text) : bytes_(text.toUtf8()) {}
    ~ClearBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    const char *data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

} // namespace

QString HashPassword(const QString &password)
{
    if (!SodiumReady())
        throw PasswordHashError("The password could not be protected: the hash routine could not be started.");
    ClearBytes clear(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw PasswordHashError("The password could not be protected: not enough memory.");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    if (stored.isEmpty() || !SodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing NUL, so a text this long or longer cannot be a
    // hash string.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    ClearBytes clear(password);
    return crypto_pwhash_str_verify(hash.constData(), clear.data(), clear.size()) == 0;
}

} // namespace vmk
