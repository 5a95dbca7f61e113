#include "carried_attributes.h"

#include <aclapi.h>

namespace pinchart {

namespace {

// The attributes that a file's basic information can set (a read-only chart
// is never replaced); a folder's, a link's, compression and encryption
// belong to how the file is stored.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

DWORD ReadCarriedAttributes(HANDLE from, const BY_HANDLE_FILE_INFORMATION& info, CarriedAttributes& into) {
    into.attributes = info.dwFileAttributes & kSettableAttributes;
    into.creation = info.ftCreationTime;
    PSECURITY_DESCRIPTOR security = nullptr;
    const DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                        nullptr, &security);
    into.security.reset(security);
    return error;
}

DWORD ApplyCarriedAttributes(HANDLE to, const CarriedAttributes& attributes) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorDacl(attributes.security.get(), &present, &dacl, &defaulted) ||
        !GetSecurityDescriptorControl(attributes.security.get(), &control, &revision)) {
        return GetLastError();
    }
    // A DACL that takes nothing from the folder stays so; one that does takes
    // the folder's entries again, which are the old file's where it stood
    // in the same folder.
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (const DWORD error = SetSecurityInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
        error != ERROR_SUCCESS) {
        return error;
    }
    FILE_BASIC_INFO basic{};  // times left 0 stay as they are
    basic.CreationTime.LowPart = attributes.creation.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(attributes.creation.dwHighDateTime);
    basic.FileAttributes = attributes.attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes.attributes;
    return SetFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace pinchart
