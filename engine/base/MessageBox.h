// A message box that never blocks: it writes one log line, hands the message to the presenter hook if
// one is installed (the window backend shows an overlay) and returns at once. The last few messages are
// kept for tests and the driver.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

void messageBox(const std::string& text, const std::string& title);

using MessageBoxPresenter = std::function<void(const std::string& text, const std::string& title)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);  // nullptr removes it

struct ShownMessageBox {
    std::string text;
    std::string title;
};
constexpr size_t kRecentMessageBoxes = 16;
std::vector<ShownMessageBox> recentMessageBoxes();  // oldest first, at most kRecentMessageBoxes
void clearRecentMessageBoxes();

}  // namespace engine
