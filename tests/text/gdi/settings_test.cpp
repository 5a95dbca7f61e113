// The Windows settings: the screen's pixels per inch and window-text colour,
// and the default face by the registry rule, its fallbacks tried on a key of
// the test's own under the current user.

#include <gtest/gtest.h>

#include <string>

#include "text/settings.h"
#include "gdi/registry_face.h"
#include "system_text.h"

namespace pinchart {
namespace {

TEST(WindowsSettings, AreTheSystemsOwn) {
    EXPECT_EQ(Settings().pixels_per_inch, test::ScreenPixelsPerInch());
    EXPECT_EQ(Settings().window_text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Settings().default_face,
              DefaultFaceFrom(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"));
    EXPECT_EQ(Settings().default_face, "Tahoma");  // as Wine's registry has it, and Windows'
}

// A key made for one test and deleted with everything in it afterwards,
// named for the process: the tests run side by side in processes of their own.
class FaceKey : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                                  nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    }

    void SetString(const std::wstring& value, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetValueExW(key_, L"MS Shell Dlg 2", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    std::string Face() const { return DefaultFaceFrom(HKEY_CURRENT_USER, path_.c_str()); }

    const std::wstring root_ = L"Software\\pinchart-test-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring path_ = root_ + L"\\FontSubstitutes";
    HKEY key_ = nullptr;
};

TEST_F(FaceKey, TheValueNamesTheFace) {
    SetString(L"Verdana");
    EXPECT_EQ(Face(), "Verdana");
    SetString(L"Segoe \u00DC\u4E2D");
    EXPECT_EQ(Face(), "Segoe \xC3\x9C\xE4\xB8\xAD");
}

TEST_F(FaceKey, AnEmptyMissingOrNonStringValueGivesMsSansSerif) {
    EXPECT_EQ(Face(), "MS Sans Serif");
    SetString(L"");
    EXPECT_EQ(Face(), "MS Sans Serif");
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key_, L"MS Shell Dlg 2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number),
              ERROR_SUCCESS);
    EXPECT_EQ(Face(), "MS Sans Serif");
}

// A value stored without its terminating zero is read to its end.
TEST_F(FaceKey, AValueWithoutItsTerminatingZeroIsReadWhole) {
    const std::wstring value = L"Arial";
    ASSERT_EQ(RegSetValueExW(key_, L"MS Shell Dlg 2", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                             static_cast<DWORD>(value.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    EXPECT_EQ(Face(), "Arial");
}

TEST(WindowsSettingsKey, AKeyThatCannotBeOpenedGivesMsSansSerif) {
    EXPECT_EQ(DefaultFaceFrom(HKEY_CURRENT_USER, L"Software\\pinchart-test-no-such-key"), "MS Sans Serif");
}

}  // namespace
}  // namespace pinchart
