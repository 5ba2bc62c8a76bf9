// The string ids that more than one of the user page's files use, and its
// number texts.
#pragma once

#include "core/Types.h"

#include <string>

namespace userpage {

constexpr UINT kLoginTitle = 502;      // log-in popups
constexpr UINT kCreateTitle = 543;     // creation-form popups
constexpr UINT kNoResponseText = 564;  // the cloud cannot be asked now
constexpr UINT kPromptXid = 529, kPromptPin = 530, kPromptEmail = 531;
constexpr UINT kLabelFirstName = 185, kLabelLastName = 527, kLabelBirthday = 186, kLabelWeight = 60;
constexpr UINT kShareLabel = 557, kTermsLabel = 558;
constexpr UINT kTitleUserPage = 533;
constexpr wchar_t kNoCloudAccount[] = L"00000000000000";

// `value` in decimal, zero-filled to `width` digits.
inline std::wstring ZeroPadded(int value, int width) {
    std::wstring text = std::to_wstring(value < 0 ? 0 : value);
    if ((int)text.size() < width) text.insert(0, (size_t)(width - (int)text.size()), L'0');
    return text;
}

// "mm/dd/yyyy".
inline std::wstring DateText(const SYSTEMTIME& date) {
    return ZeroPadded(date.wMonth, 2) + L"/" + ZeroPadded(date.wDay, 2) + L"/" + ZeroPadded(date.wYear, 4);
}

inline bool HasCloudAccount(const std::wstring& xid) { return !xid.empty() && xid != kNoCloudAccount; }

}  // namespace userpage
