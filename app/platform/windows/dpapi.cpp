#include "platform/windows/dpapi.h"

#include <windows.h>

#include <dpapi.h>

namespace velmora::win {

namespace {

std::optional<Bytes> takeBlob(BOOL ok, DATA_BLOB &out)
{
    if (!ok)
        return std::nullopt;
    Bytes bytes(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

DATA_BLOB blobOf(const Bytes &bytes)
{
    // An empty vector has no data pointer, and the system refuses a null one even for no bytes: an
    // empty text (a blank remembered password) must still be stored.
    static BYTE nothing = 0;
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = bytes.empty() ? &nothing : const_cast<BYTE *>(bytes.data());
    return blob;
}

} // namespace

std::optional<Bytes> protectForUser(const Bytes &plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    const BOOL ok =
        CryptProtectData(&in, L"Velmora", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    return takeBlob(ok, out);
}

std::optional<Bytes> unprotectForUser(const Bytes &encrypted)
{
    DATA_BLOB in = blobOf(encrypted);
    DATA_BLOB out{};
    const BOOL ok =
        CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    return takeBlob(ok, out);
}

} // namespace velmora::win
