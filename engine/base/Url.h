// Opening a link (web page, store page, mailto) with the system's opener, without ever waiting for
// it. System mode hands the URL to xdg-open as one argument (no shell ever sees it); Record mode,
// for tests and headless runs, only records it and answers what the test set (true by default).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class UrlOpenerMode { System, Record };

void setUrlOpenerMode(UrlOpenerMode mode);
UrlOpenerMode getUrlOpenerMode();

// Empty URLs, URLs with control characters and URLs that would read as an option ("-...") are refused.
// Answers at once: false when refused or when the opener cannot start (in Record mode: the recorded
// answer). Whether the system opener then succeeded is logged, and handed to `done` on the main
// thread on a later frame (an opener still running after 3 s has found a handler: true).
bool openURL(const std::string& url);
bool openURL(const std::string& url, std::function<void(bool opened)> done);

// Record mode: the answer for every link, or one decided per link (a machine with a browser but
// no mail program, say).
void setRecordedOpenAnswer(bool opened);
void setRecordedOpenRule(std::function<bool(const std::string& url)> answer);
std::vector<std::string> openedUrls();  // every URL handed over, refused ones excluded
void clearOpenedUrls();

}  // namespace engine
