/*
 * Logs each message, records it in a short history and passes it to the presenter if one is set.
 * One mutex guards both the history and the presenter.
 */
#include "MessageBox.h"

#include <deque>
#include <mutex>

#include "Log.h"

namespace engine {
namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxPresenter presenter;
    std::deque<ShownMessageBox> recent;
};

MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

}  // namespace

void messageBox(const std::string& text, const std::string& title) {
    log("MessageBox: %s: %s", title.c_str(), text.c_str());
    MessageBoxPresenter presenter;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().recent.push_back({text, title});
        // Messages arrive one at a time, so dropping one is enough: the 17th pushes out the first.
        if (state().recent.size() > kRecentMessageBoxes) state().recent.pop_front();
        // The copy lets the presenter be replaced or removed by another thread while this call
        // still uses the old one.
        presenter = state().presenter;
    }
    // Called outside the lock: a presenter may itself show or list messages.
    if (presenter) presenter(text, title);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().presenter = std::move(presenter);
}

std::vector<ShownMessageBox> recentMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return std::vector<ShownMessageBox>(state().recent.begin(), state().recent.end());
}

void clearRecentMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recent.clear();
}

}  // namespace engine
