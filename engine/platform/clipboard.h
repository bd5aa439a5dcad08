// Putting text on the system's clipboard, for the user to paste elsewhere (a notch setting into a
// console's editor, say). The system's clipboard (a backend, chosen by the app at start) does the
// copying. Main thread only; the clipboard in use is process-wide and owned here.
#pragma once

#include <memory>
#include <string>

namespace stagehand::platform {

// What a system provides to hold copied text. Implementations live under backends/.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // True when the system took the text.
    virtual bool copyText(const std::string& text) = 0;
};

// Copies text; false (logged) when there is no clipboard or the system refused it.
bool copyToClipboard(const std::string& text);

// The clipboard in use from now on (null: none). Returns the one it replaces.
std::unique_ptr<Clipboard> useClipboard(std::unique_ptr<Clipboard> clipboard);

}  // namespace stagehand::platform
