// The button that closed a dialog, and the standard button sets of a message box. Plain values.
#pragma once

#include <cstdint>

namespace stagehand {

enum class DialogResult : std::int32_t {
    Yes = 0,
    No = 1,
    OK = 2,
    Cancel = 3,
    Abort = 4,
    Retry = 5,
    Ignore = 6,
};

enum class MessageBoxButtons : std::int32_t {
    OK = 0,
    OKCancel = 1,
    YesNo = 2,
    YesNoCancel = 3,
    RetryCancel = 4,
    AbortRetryIgnore = 5,
};

}  // namespace stagehand
