// Opening a link (web page, store page, mailto) with the system's opener. openURL answers whether it
// opened. System mode hands the URL to xdg-open as one argument (no shell ever sees it); Record mode,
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
bool openURL(const std::string& url);

// Record mode: the answer for every link, or one decided per link (a machine with a browser but
// no mail program, say).
void setRecordedOpenAnswer(bool opened);
void setRecordedOpenRule(std::function<bool(const std::string& url)> answer);
std::vector<std::string> openedUrls();  // every URL handed over, refused ones excluded
void clearOpenedUrls();

}  // namespace engine
